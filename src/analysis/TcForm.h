#pragma once
// The chart window: a strip of controls over one chart. The composition commands fill it
// with a bar series, the entropy plot with an area series, the profile window with one
// line series per profile (PlotProfiles) and its legend window.
#include "analysis/entropy.h"
#include "platform/chart.h"
#include "platform/forms.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QAction;

// The frame's commands the chart window's menus run; unset ones do nothing.
struct ChartHost {
  std::function<void(QWidget*)> addChildWindow;  // shows the window inside the frame
  std::function<bool()> hasActiveChild;
  std::function<void()> newAlignment, openAlignment, newFromClipboard, newText, openAsText, tile, cascade, contents,
      about, exitProgram;
  std::function<void(QMenu*)> setWindowListMenu;  // nullptr gives the frame's own back
  // A text window holding a report (word wrap off).
  std::function<void(const std::string& caption, const std::string& text)> showReport;
};

// The profile legend: a colour swatch and a name per profile.
class TlegendForm : public QWidget {
  Q_OBJECT
 public:
  explicit TlegendForm(QWidget* owner);
  std::vector<QLabel*> swatches, names;
};

class TcForm : public plat::ChildForm {
  Q_OBJECT
 public:
  TcForm(QWidget* owner, ChartHost host);
  ~TcForm() override;

  // Strip controls.
  QCheckBox* colorCheck;
  QPushButton* legendButton;
  QLabel *xPosLabel, *yPosLabel, *valLabel, *extraLab, *gcLab, *auLab;
  QWidget* matrixPanel;
  QLabel* rowLabel;
  QLineEdit* rowNumBox;
  QScrollBar* rowScroll;
  QRadioButton *horizCheck, *vertCheck;
  plat::ChartView* Chart1;
  QWidget *marker, *valMarker, *zeroLine;
  QMenuBar* MainMenu;

  plat::ChartSeries* barSeries = nullptr;
  plat::ChartSeries* areaSeries = nullptr;
  std::vector<plat::ChartSeries*> lineSeries;
  std::vector<std::string> seriesTitles;
  int seriesCount = 0;
  int pointCount = 0;
  int zeroSeries = -1;
  bool laidOut = false;
  bool matrixMode = false;
  bool columnMode = false;
  bool profileMode = false;
  int currentLine = 0;
  std::string graphTitle, bottomCaption, leftCaption;
  int chartTop = 45;
  TlegendForm* legendWindow = nullptr;

  plat::Chart& chart() { return Chart1->chart(); }

  // One profile of the profile view: values by sequence position (index 1..length).
  struct Profile {
    std::string title;
    plat::WinColor color = 0;
    int length = 0;
    std::vector<double> values;
  };
  void PlotProfiles(const std::string& titleText, const std::string& bottom, int count, const std::string& left,
                    const std::vector<Profile>& profiles, int windowSize);
  // A profile's curve: the points w/2 + 1 .. length - w/2 of values (indexed by position).
  static void fillProfileSeries(plat::ChartSeries& s, const std::vector<double>& values, int length, int windowSize);

  // The entropy plot's input: the selected rows in document order and what the report needs.
  struct EntropySource {
    std::vector<std::string_view> rows;  // all rows of the document when counting for "no alignment"
    int sequenceCount = 0;
    int length = 0;
    std::string documentName;
    const entropy::MaskInfo* mask = nullptr;
  };
  // False after a message, when the window has been closed.
  bool PlotPositionalEntropy(const EntropySource& src);

  // Composition view: the bar chart and the read-out labels.
  void showComposition(const std::string& titleText, const std::string& left, const std::string& bottom);

  // Handlers.
  void colorCheckClick();
  void Print1Click();
  void CopytoClipboard1Click();
  void CopytoClipboardasanEnhancedWindowsMetafile1Click();
  void legendButtonClick();
  void Chart1ClickSeries(int series, int index);
  void FormResize();
  void formActivate() override;
  void formClose() override;

  QAction* item(const std::string& name) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildForm();
  void buildMenus();
  void placeZeroLine();
  void hideMarkers();
  ChartHost host_;
  std::map<std::string, QAction*> items_;
};
