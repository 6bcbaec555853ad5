#pragma once
// Folder src/analysis: sequence analyses (composition, translation, pairwise, profiles, six frames) and their chart windows.
// The chart window: a strip of controls over one chart. The composition commands fill it
// with a bar series, the entropy plot with an area series, the profile window with one
// line series per profile (PlotProfiles) and its legend window.
#include "analysis/entropy.h"
#include "analysis/matrixtable.h"
#include "platform/chart.h"
#include "platform/forms.h"
#include "platform/menus.h"

#include <QPointer>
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
  // A text window holding a report (word wrap off).
  std::function<void(const std::string& caption, const std::string& text)> showReport;
  std::string versionText;  // the program's version text, creator of pictures
};

// Menu pieces the chart, matrix plotter and helical wheel windows share.
namespace chartmenu {
// An item whose handler runs guarded (a failure is reported, never thrown into Qt).
plat::MenuDecl item(const char* caption, const char* name, std::function<void()> handler, const char* key = "");
// A handler that runs one of the frame's commands, when the host has it.
std::function<void()> frame(const ChartHost& host, std::function<void()> ChartHost::*command);
plat::MenuDecl separator();
// The File menu of the chart and the wheel: the frame's new and open commands, Close, the
// window's print items, Exit.
plat::MenuDecl fileMenu(const ChartHost& host, std::function<void()> close, std::vector<plat::MenuDecl> printItems);
// The Window and Help menus take the frame's own groups, so they stand in for the frame's
// Window and Help rather than appearing beside them.
plat::MenuDecl windowMenu(const char* caption, std::vector<plat::MenuDecl> items);
plat::MenuDecl helpMenu(const char* caption, std::vector<plat::MenuDecl> items);
}  // namespace chartmenu

// What a row graph reads of the matrix plotter it was opened from, and how it moves the
// plotter's framed cell (0-based column and row; -1 when none is framed).
class MatrixPlotSource {
 public:
  virtual ~MatrixPlotSource() = default;
  virtual const analysis::MatrixTable& matrixTable() const = 0;
  virtual int selectedColumn() const = 0;
  virtual int selectedRow() const = 0;
  virtual void SelectCell(int column, int row) = 0;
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
    plat::SeriesValues values;
  };
  // The profiles' values move into the curves.
  void PlotProfiles(const std::string& titleText, const std::string& bottom, int count, const std::string& left,
                    std::vector<Profile> profiles, int windowSize);
  // Positions first, first + 1, ... for the curves of one plot: one run that they all
  // share, made longer when a curve needs more.
  class ProfilePositions {
   public:
    plat::SeriesValues take(int first, size_t n);

   private:
    int first_ = 0;
    plat::SeriesValues run_;
  };
  // A profile's curve: the points w/2 + 1 .. length - w/2 of values (indexed by position).
  // Its positions come from positions when given.
  static void fillProfileSeries(plat::ChartSeries& s, plat::SeriesValues values, int length, int windowSize,
                                ProfilePositions* positions = nullptr);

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

  // Row and column graph of a matrix plotter. The chart window "Line graph of rows" opened
  // last follows its plotter until any row graph closes.
  MatrixPlotSource* sourcePlot = nullptr;
  static QPointer<TcForm> rowGraphLink;
  static void ClearRowGraphLink();
  void OpenRowGraph();
  void PlotMatrixLine(bool columnMode, const std::string& title, int line, const std::string& left,
                      const std::string& bottom);
  // The plotter framed a cell: show its row (or column).
  void FollowPlot();
  void FormKeyDown(int key);
  void rowNumBoxChange();
  void rowScrollChange();
  void horizCheckClick();
  void vertCheckClick();

  // Handlers.
  void colorCheckClick();
  void Print1Click();
  void CopytoClipboard1Click();
  void CopytoClipboardasanEnhancedWindowsMetafile1Click();
  void legendButtonClick();
  void Chart1ClickSeries(int series, int index);
  void FormResize();
  void formClose() override;

  QAction* item(const std::string& name) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void buildForm();
  void buildMenus();
  void placeZeroLine();
  void hideMarkers();
  void moveToLine(int line, bool fromPlot);
  std::string lineLabel(int line) const;
  bool syncing_ = false;
  ChartHost host_;
  std::map<std::string, QAction*> items_;
};
