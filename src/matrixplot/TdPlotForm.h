#pragma once
// Folder src/matrixplot: the dot plot and the matrix plotter windows.
// The matrix plotter: a table shown as shaded square cells with row and column numbers on
// the edges, a framed cell with its read-out, zoom, two thresholds, copy and save, the
// data examiner and the row graph. The table itself comes from matrixplot/datatable.
#include "analysis/TcForm.h"
#include "analysis/matrixtable.h"
#include "platform/forms.h"
#include "platform/picturewindow.h"

#include <QImage>
#include <QPointer>
#include <map>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QRadioButton;
class TdPlotForm;

// "Data Examiner": grey or colour shading and the read-out under the mouse.
class TdataExamForm : public QDialog {
  Q_OBJECT
 public:
  explicit TdataExamForm(TdPlotForm* plot);
  QRadioButton *colorCheck, *grayCheck;
  QLabel *posLabel, *valueLabel, *pixelLabel;
  QPushButton* Button3;
  TdPlotForm* plot;
  int heightAtCreation = 0;

  void colorCheckClick();
  void grayCheckClick();
  void Button3Click() { close(); }
  // A double click on the caption rolls the dialog up to 32 pixels and back.
  void captionDoubleClick();

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  bool event(QEvent*) override;
};

class TdPlotForm : public plat::ChildForm, public MatrixPlotSource {
  Q_OBJECT
 public:
  TdPlotForm(QWidget* owner, ChartHost host);
  ~TdPlotForm() override;

  // Controls.
  QComboBox* zoomBox;
  QLabel* zoomLabel;
  QPushButton* replot;
  QCheckBox* force;
  QComboBox* forcedSize;
  QLabel *xVal, *yVal, *dataVal, *Label1;
  QLabel *lowLabel, *highLabel;
  QScrollBar *lowThreshScroll, *highThreshScroll;
  QLineEdit *lowThreshBox, *highThreshBox;
  QWidget* Panel1;
  plat::PictureControl* plotImage = nullptr;
  QScrollBar *vertBar, *horizBar;
  QMenuBar* MainMenu;

  // The loaded table and the picture.
  analysis::MatrixTable table;
  char decimalSeparator = '.';
  int cellWidth = 0, cellHeight = 0;
  double zoomFactor = 1.0;
  int baseWidth = 0, baseHeight = 0;
  int selColumn = -1, selRow = -1;
  bool colourMode = true;
  bool tableLoaded = false;
  bool loading = false;
  bool stopRequested = false;
  QImage plotBitmap;  // as drawn, before any threshold
  QImage shown;       // what the picture control shows

  // One examiner and one row graph for the whole program.
  static QPointer<TdataExamForm> dataExaminerLink;

  // Reads a matrix data table and plots it; false when nothing was plotted.
  bool ReadDataTable(const std::string& fileName);
  std::string tableFile;  // the file last read: the window's file dialogs start beside it
  bool PlotMatrix();  // false (after saying why) when no picture could be drawn
  // By position in the shown (zoomed) picture.
  void SelectCellAt(int x, int y);
  // By 0-based column and row.
  void SelectCell(int column, int row) override;
  void plotImageMouseMove(int x, int y);
  void DataExaminerClosed();

  const analysis::MatrixTable& matrixTable() const override { return table; }
  int selectedColumn() const override { return selColumn; }
  int selectedRow() const override { return selRow; }

  // Commands.
  void CreatePlotFromFile1Click();
  void Linegraphofrows1Click();
  void CopyImage1Click();
  void Save1Click();
  void DataExaminer1Click();
  void zoomBoxChange();
  void lowThreshScrollChange();
  void highThreshScrollChange();
  void FormResize();

  QAction* item(const std::string& name) const;
  bool closeQuery() override;
  std::string busyWith() const override { return loading ? "gathering its data" : std::string(); }
  void formClose() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void buildForm();
  // The picture control: the picture stretched to its size; mouse moves and left releases
  // inside its frame go to the plotter.
  void makePlotImage();
  void buildMenus();
  void toggleFrame();
  void setReadOuts(bool visible);
  void learnDecimalSeparator();
  // The cell under a picture position, or false when it lies outside the cells.
  bool cellAt(int x, int y, int& column, int& row) const;
  void recolour(bool low);
  ChartHost host_;
  std::map<std::string, QAction*> items_;
  bool frameDrawn_ = false;
  int frameColumn_ = -1, frameRow_ = -1;
  bool shownOnce_ = false;
  QPointer<TcForm> ownGraph_;
};
