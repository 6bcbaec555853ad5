/*
 * Turns a text data table into a picture of shaded cells in a plotter window, with thresholds,
 * zoom, cell selection and export. Reading goes from file to layout scan, to the question for the
 * range, to the values, and then straight into drawing. Two pictures are kept: plotBitmap holds
 * the plot as drawn, and shown is the copy on view, which takes the thresholds and the selection
 * frame. Table positions are counted from 0 in the code, while the range's first and last rows and
 * columns count from 1. While loading is set, closing the window only requests a stop. A small
 * examiner window reports the cell under the mouse and switches between colour and grey.
 */
#include "matrixplot/TdPlotForm.h"

#include "documents/mappedfile.h"
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/datatable.h"
#include "matrixplot/shading.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/picturewindow.h"
#include "platform/startfolder.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

// One link serves all plotters, so a plot whose mouse moves fills the linked examiner. The
// examiner deletes itself on closing, and QPointer then turns null by itself instead of dangling.
QPointer<TdataExamForm> TdPlotForm::dataExaminerLink;

namespace {

constexpr int kStripHeight = 64;

// Up to 15 significant digits, so a stored 0.1 reads as 0.1 and not as its long binary
// approximation.
QString valueText(double v) { return QString::number(v, 'g', 15); }

// An index outside the labels, including the -1 used for no cell, gives an empty text.
QString labelText(const std::vector<int32_t>& labels, int i) {
  return i >= 0 && size_t(i) < labels.size() ? QString::number(labels[size_t(i)]) : QString();
}

}  // namespace

// ---- data examiner

TdataExamForm::TdataExamForm(TdPlotForm* owner) : QDialog(owner, Qt::Tool), plot(owner) {
  plat::keepPaletteWith(this, owner);
  setObjectName("dataExamForm");
  setWindowTitle("Data Examiner");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(260, 150);
  colorCheck = new QRadioButton("Color", this);
  colorCheck->setObjectName("colorCheck");
  colorCheck->move(10, 8);
  grayCheck = new QRadioButton("Grayscale", this);
  grayCheck->setObjectName("grayCheck");
  grayCheck->move(110, 8);
  auto caption = [this](const char* text, int y) {
    auto* l = new QLabel(text, this);
    l->move(10, y);
  };
  caption("X, Y Position:", 40);
  caption("Value:", 62);
  caption("Pixel (x,y):", 84);
  auto readOut = [this](const char* name, int y) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setGeometry(100, y, 150, 18);
    return l;
  };
  posLabel = readOut("posLabel", 40);
  valueLabel = readOut("valueLabel", 62);
  pixelLabel = readOut("pixelLabel", 84);
  Button3 = new QPushButton("Close", this);
  Button3->setObjectName("Button3");
  Button3->move(90, 114);
  connect(colorCheck, &QRadioButton::clicked, this, [this] { plat::guard([this] { colorCheckClick(); }); });
  connect(grayCheck, &QRadioButton::clicked, this, [this] { plat::guard([this] { grayCheckClick(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  // This is the 150 set above, kept so that captionDoubleClick can unroll the window to its full
  // height again.
  heightAtCreation = height();
}

// The buttons are set from the plot's present mode. setChecked does not emit clicked, so showing
// the window does not redraw the plot.
void TdataExamForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (plot) (plot->colourMode ? colorCheck : grayCheck)->setChecked(true);
}

// plot is null here when the plotter itself is closing, since formClose clears it first; then
// there is nobody to tell.
void TdataExamForm::closeEvent(QCloseEvent* e) {
  if (plot) plot->DataExaminerClosed();
  QDialog::closeEvent(e);
}

// The mode test keeps a click on the button already chosen from redrawing, which would also reset
// zoom, thresholds and selection. With no table loaded the mode is merely stored and used by the
// next plot.
void TdataExamForm::colorCheckClick() {
  if (plot && !plot->colourMode) {
    plot->colourMode = true;
    if (plot->tableLoaded) plot->PlotMatrix();
  }
}

void TdataExamForm::grayCheckClick() {
  if (plot && plot->colourMode) {
    plot->colourMode = false;
    if (plot->tableLoaded) plot->PlotMatrix();
  }
}

// Rolls the window up to a 32-pixel height or back: 150 becomes 32, and 32 becomes 150. The height
// has to be a fixed one, because the constructor fixed the size.
void TdataExamForm::captionDoubleClick() {
  const int h = height() <= 32 ? heightAtCreation : 32;
  setFixedHeight(h);
}

// A double click on the title bar arrives as a non-client event, not as an ordinary mouse event.
// Returning true ends its handling here.
bool TdataExamForm::event(QEvent* e) {
  if (e->type() == QEvent::NonClientAreaMouseButtonDblClick) {
    captionDoubleClick();
    return true;
  }
  return QDialog::event(e);
}

// ---- plotter

TdPlotForm::TdPlotForm(QWidget* owner, ChartHost host) : plat::ChildForm(owner), host_(std::move(host)) {
  setObjectName("dPlotForm");
  setWindowTitle("Matrix Plotter");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(560, 480);
  // The form comes before the menus: buildForm hands MainMenu to the layout, and buildMenus then
  // fills it.
  buildForm();
  buildMenus();
  // A new plotter ends the row graph's following.
  TcForm::ClearRowGraphLink();
  plat::placeInFrame(this, host_.addChildWindow, host_.hasActiveChild);
}

TdPlotForm::~TdPlotForm() = default;

void TdPlotForm::buildForm() {
  QVBoxLayout* root = plat::menuBarLayout(this, MainMenu);
  auto* strip = new QWidget(this);
  strip->setObjectName("strip");
  strip->setFixedHeight(kStripHeight);
  root->addWidget(strip);
  auto* client = new QWidget(this);
  client->setObjectName("client");
  root->addWidget(client, 1);

  auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    return l;
  };
  zoomLabel = label(strip, "zoomLabel", "Zoom:", 6, 8);
  zoomBox = new QComboBox(strip);
  zoomBox->setObjectName("zoomBox");
  for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400, 500, 600, 700, 800}) zoomBox->addItem(QString::number(z));
  zoomBox->setGeometry(44, 4, 64, 24);
  replot = new QPushButton("Re-plot", strip);
  replot->setObjectName("replot");
  replot->setGeometry(112, 4, 64, 24);
  // Zoom and re-plot mean nothing without a picture; PlotMatrix shows them once the first one is
  // drawn.
  for (QWidget* w : {static_cast<QWidget*>(zoomLabel), static_cast<QWidget*>(zoomBox), static_cast<QWidget*>(replot)})
    w->hide();
  force = new QCheckBox("Force point size", strip);
  force->setObjectName("force");
  force->move(6, 36);
  forcedSize = new QComboBox(strip);
  forcedSize->setObjectName("forcedSize");
  for (int i = 1; i <= 20; ++i) forcedSize->addItem(QString::number(i));
  // Index 3 is the entry "4". PlotMatrix relies on entries running from 1 without gaps, as it
  // takes the index plus 1 as the point size.
  forcedSize->setCurrentIndex(3);
  forcedSize->setGeometry(124, 34, 48, 24);
  label(strip, "pixelsLabel", "Pixels", 176, 38);
  xVal = label(strip, "xVal", "", 220, 4);
  yVal = label(strip, "yVal", "", 220, 22);
  dataVal = label(strip, "dataVal", "", 220, 40);
  Label1 = label(strip, "Label1", "Gathering data ... Please be patient", 330, 40);
  Label1->hide();
  lowLabel = label(strip, "lowLabel", "Low threshold:", 330, 4);
  highLabel = label(strip, "highLabel", "High threshold:", 330, 22);
  auto bar = [strip](const char* name, int y) {
    auto* b = new QScrollBar(Qt::Horizontal, strip);
    b->setObjectName(name);
    // Positions run to 256, one past the 255 steps into which PlotMatrix divides the maximum, so
    // the high threshold can stand above the largest value.
    b->setRange(0, 256);
    b->setGeometry(430, y, 100, 16);
    return b;
  };
  lowThreshScroll = bar("lowThreshScroll", 4);
  highThreshScroll = bar("highThreshScroll", 22);
  auto box = [strip](const char* name, int y) {
    auto* e = new QLineEdit("0.0000", strip);
    e->setObjectName(name);
    e->setGeometry(534, y, 70, 18);
    return e;
  };
  lowThreshBox = box("lowThreshBox", 2);
  highThreshBox = box("highThreshBox", 21);
  for (QWidget* w : std::initializer_list<QWidget*>{lowLabel, highLabel, lowThreshScroll, highThreshScroll,
                                                    lowThreshBox, highThreshBox})
    w->hide();
  setReadOuts(false);

  Panel1 = new QWidget(client);
  Panel1->setObjectName("Panel1");
  Panel1->setCursor(Qt::CrossCursor);
  Panel1->setGeometry(0, 0, 300, 300);
  vertBar = new QScrollBar(Qt::Vertical, client);
  vertBar->setObjectName("vertBar");
  vertBar->setPageStep(20);
  vertBar->hide();
  horizBar = new QScrollBar(Qt::Horizontal, client);
  horizBar->setObjectName("horizBar");
  horizBar->setPageStep(20);
  horizBar->hide();

  // activated is emitted for the user's choice only, so PlotMatrix can set the box back to 100
  // without starting a zoom.
  connect(zoomBox, &QComboBox::activated, this, [this] { plat::guard([this] { zoomBoxChange(); }); });
  connect(replot, &QPushButton::clicked, this, [this] { plat::guard([this] { PlotMatrix(); }); });
  // valueChanged also fires when code moves the bar, which is why PlotMatrix blocks signals while
  // it resets both thresholds.
  connect(lowThreshScroll, &QScrollBar::valueChanged, this,
          [this] { plat::guard([this] { lowThreshScrollChange(); }); });
  connect(highThreshScroll, &QScrollBar::valueChanged, this,
          [this] { plat::guard([this] { highThreshScrollChange(); }); });
  // Scrolling moves the picture inside Panel1, which clips it: a value of 30 puts its top at -30.
  // The null test covers the time before a plot exists.
  connect(vertBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (plotImage) plotImage->move(plotImage->x(), -v);
  });
  connect(horizBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (plotImage) plotImage->move(-v, plotImage->y());
  });
}

void TdPlotForm::buildMenus() {
  using plat::MenuDecl;
  using chartmenu::item;
  // Takes a pointer to one of the host's function members, so that a menu entry can be bound to a
  // frame command by naming it.
  auto frame = [this](std::function<void()> ChartHost::*f) { return chartmenu::frame(host_, f); };
  const MenuDecl sep = chartmenu::separator();
  MenuDecl file{"&File", "File1"};
  file.items = {item("&New Alignment", "NewAlignment1", frame(&ChartHost::newAlignment), "Ctrl+N"),
                item("&Open ...", "Open1", frame(&ChartHost::openAlignment), plat::kOpenShortcut),
                item("New from Clipboard", "NewfromClipboard1", frame(&ChartHost::newFromClipboard)),
                item("Save &As ...", "Save1", [this] { Save1Click(); }),
                item("New Text", "NewText1", frame(&ChartHost::newText)),
                item("Open as &Text", "OpenasText1", frame(&ChartHost::openAsText)),
                sep,
                item("Close", "Close1", [this] { close(); }),
                item("&Exit", "Exit1", frame(&ChartHost::exitProgram))};
  MenuDecl plot{"Plot", "Plot1"};
  MenuDecl graph = item("Line graph of rows", "Linegraphofrows1", [this] { Linegraphofrows1Click(); });
  // Starts disabled; PlotMatrix finds the entry by its name "Linegraphofrows1" and enables it, so
  // the two names must agree.
  graph.enabled = false;
  plot.items = {item("&Plot a Matrix", "CreatePlotFromFile1", [this] { CreatePlotFromFile1Click(); }), graph};
  MenuDecl edit{"Edit", "Edit1"};
  edit.items = {item("&Copy Image", "CopyImage1", [this] { CopyImage1Click(); })};
  MenuDecl view{"View", "View1"};
  view.items = {item("&Data Examiner", "DataExaminer1", [this] { DataExaminer1Click(); })};
  const MenuDecl window = chartmenu::windowMenu(
      "Window", {item("Tile", "Tile1", frame(&ChartHost::tile)), item("Cascade", "Cascade1", frame(&ChartHost::cascade))});
  const MenuDecl help = chartmenu::helpMenu("Help", {item("&Contents", "Contents1", frame(&ChartHost::contents)),
                                                     item("&About", "About1", frame(&ChartHost::about))});
  items_ = plat::buildMenuBar(MainMenu, {file, plot, edit, view, window, help});
}

QAction* TdPlotForm::item(const std::string& name) const { return plat::findItem(items_, name); }

void TdPlotForm::showEvent(QShowEvent* e) {
  plat::ChildForm::showEvent(e);
  // Later shows, such as after hiding, must not cut the link to an examiner opened since the first
  // one.
  if (shownOnce_) return;
  shownOnce_ = true;
  // A new plotter takes over the examiner's read-out: the open one is no longer filled.
  dataExaminerLink = nullptr;
}

// Refuses to close during loading, because the reading or drawing code is still running further up
// the call stack. The flag makes the read callback return false or ends the row loop. A stop
// during reading leaves the window open; a stop during drawing makes PlotMatrix close it.
bool TdPlotForm::closeQuery() {
  if (loading) {
    stopRequested = true;
    return false;
  }
  return true;
}

void TdPlotForm::formClose() {
  // plot is cleared before close so that the examiner's closeEvent does not call back into this
  // closing plotter. An examiner tied to another plotter is left alone.
  if (dataExaminerLink && dataExaminerLink->plot == this) {
    dataExaminerLink->plot = nullptr;
    dataExaminerLink->close();
    dataExaminerLink = nullptr;
  }
  // The graph was created without an owner, so it would outlive this window unless closed here.
  // Its sourcePlot is cleared first, so that it holds no pointer to a plotter that is going away.
  if (ownGraph_) {
    if (TcForm::rowGraphLink == ownGraph_) TcForm::ClearRowGraphLink();
    ownGraph_->sourcePlot = nullptr;
    ownGraph_->close();
  }
}

void TdPlotForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  FormResize();
}

void TdPlotForm::setReadOuts(bool visible) {
  for (QLabel* l : {xVal, yVal, dataVal}) l->setVisible(visible);
}

void TdPlotForm::learnDecimalSeparator() {
  // Formats a known number and takes its second character: "8.345" gives a point, "8,345" a comma.
  // A text too short for that falls back to the point.
  const QString n = QLocale::system().toString(8.345, 'f', 3);
  decimalSeparator = n.size() > 1 ? char(n.at(1).toLatin1()) : '.';
}

// ---- reading

bool TdPlotForm::ReadDataTable(const std::string& fileName) {
  // Returns false when the file is missing, altered during reading or not a table, and when the
  // question is cancelled, the read stopped or the plot refused. Up to the point where the new
  // values are moved into table, these exits leave the earlier table and its picture as they were.
  Label1->setText("Gathering data ... Please be patient");
  Label1->adjustSize();
  Label1->show();
  // Lets the message appear before the scan, which does not return to the event loop.
  plat::processMessages();
  learnDecimalSeparator();
  // Every way out leaves the window closable and without the progress text.
  struct Reset {
    TdPlotForm* f;
    ~Reset() {
      f->loading = false;
      f->stopRequested = false;
    }
  } reset{this};

  docs::MappedFile file(fileName);
  // Set before the open is checked; the open and save dialogs derive their starting folder from
  // it.
  tableFile = fileName;
  if (!file.ok()) {
    Label1->hide();
    plat::showMessage("File not found");
    return false;
  }
  const std::string_view text = file.text();
  mplot::TableLayout layout;
  mplot::ReadStatus st;
  {
    plat::BusyCursor busy;
    st = mplot::scanLayout(text, decimalSeparator, layout);
  }
  // A file cut short under the scan read as zeros: nothing of it is used.
  if (file.changed()) {
    Label1->hide();
    plat::showMessage(docs::changedWhileReadMessage(fileName));
    return false;
  }
  if (layout.mutualInformation) setWindowTitle(plat::fromDocText("Matrix Plot: " + layout.secondLine + " " + fileName));
  if (st != mplot::ReadStatus::Ok) {
    Label1->hide();
    // A column number or row label that is no whole number is refused as plainly as a
    // missing header, rather than ending without a word.
    plat::showMessage("This is not a data table");
    return false;
  }

  TaskPlotForm ask(this);
  ask.setCounts(int(layout.rowLabels.size()), int(layout.columnNumbers.size()));
  ask.showModal();
  // Closing the question hands the focus back to the window that was active before the plotter
  // opened, which would hide the new plot behind it: the plot takes the focus, so that is where
  // it returns.
  activateInFrame();
  // result starts as 2, so closing the question by its frame counts as Cancel just like the
  // button.
  if (ask.result != 1) {
    Label1->hide();
    return false;
  }
  const mplot::PlotRange range = ask.range();

  // The values go into a local table first, so that a stopped or failed read cannot leave a
  // half-filled one behind the plot on show.
  analysis::MatrixTable t;
  loading = true;
  stopRequested = false;
  // Only texts above 500000 bytes process window messages while being read. A smaller table is
  // read without pausing, so a click on Close is handled after the read rather than stopping it.
  const bool pump = text.size() > 500000;
  {
    plat::BusyCursor busy;
    st = mplot::readValues(text, layout, range, decimalSeparator, t, [&](int k) {
      Label1->setText("Gathering data ... " + QString::number(std::min(k, 100)) + "% ... Please be patient");
      Label1->adjustSize();
      Label1->repaint();
      if (pump) plat::processMessages();
      // Returning false makes readValues end with Stopped; closeQuery sets the flag while the
      // messages above are processed.
      return !stopRequested;
    });
  }
  if (st == mplot::ReadStatus::Stopped) {
    Label1->setText("Loading terminated by user");
    Label1->adjustSize();
    return false;
  }
  // The file may have changed while the question was open, or under the read.
  if (file.changed()) {
    Label1->hide();
    plat::showMessage(docs::changedWhileReadMessage(fileName));
    return false;
  }
  if (st != mplot::ReadStatus::Ok) {
    Label1->hide();
    // A range too large to hold, or no memory for it, is said as plainly as a bad table.
    const std::string why = mplot::valueStatusMessage(st);
    if (!why.empty()) plat::showMessage(why);
    return false;
  }
  table = std::move(t);
  // The selection belonged to the old table. The frame is only marked as gone, not inverted away,
  // since PlotMatrix replaces the picture it was drawn on.
  selColumn = selRow = -1;
  frameDrawn_ = false;
  setReadOuts(false);
  tableLoaded = true;
  // Cleared before PlotMatrix, whose early refusals show a message; it sets the flag again itself
  // when drawing starts.
  loading = false;
  if (!PlotMatrix()) {
    // Neither the new table, its progress, nor a picture of the one before stays on show.
    Label1->hide();
    tableLoaded = false;
    table = analysis::MatrixTable{};
    delete plotImage;
    plotImage = nullptr;
    plotBitmap = QImage();
    shown = QImage();
    return false;
  }
  return true;
}

// ---- drawing

bool TdPlotForm::PlotMatrix() {
  // Builds both pictures anew from table, at the current mode and point size, and resets zoom,
  // thresholds and selection. It returns false if there is no table, the picture is too large or
  // memory is lacking. A stop during drawing returns true, so ReadDataTable does not treat it as a
  // failed plot.
  if (table.empty()) return false;
  // A table whose maximum is zero would give shading and thresholds a scale of zero; a tiny
  // positive maximum stands in for it.
  if (table.maxValue == 0) table.maxValue = 1e-15;
  const int n = table.plottedColumns(), m = table.plottedRows();
  const int s = mplot::cellSize(n, m, force->isChecked(), forcedSize->currentIndex() + 1);
  // A picture too large (a forced point size on a big table asks for gigabytes) is refused
  // before the plot on show is touched, and so is one that cannot be had.
  int width = 0, height = 0;
  if (!mplot::plotPictureFits(s, n, m, width, height)) {
    plat::showMessage(mplot::plotTooLargeMessage(s, n, m));
    return false;
  }
  zoomFactor = 1.0;
  // Cells are drawn square; both sizes are unzoomed pixels, which the hit test and the frame build
  // on.
  cellWidth = cellHeight = s;

  replot->hide();
  delete plotImage;
  plotImage = nullptr;
  Panel1->resize(300, 300);
  // The old pictures go first: two new ones of up to a gigabyte each may follow.
  plotBitmap = QImage();
  shown = QImage();
  baseWidth = width;
  baseHeight = height;
  // Two pictures of up to tens of MB each, drawn at once: large pages spare their first touch.
  plotBitmap = plat::makeImage(baseWidth, baseHeight);
  // The second picture is obtained before any drawing, so a lack of memory shows up now and not
  // after the work is done.
  QImage view = plotBitmap.isNull() ? QImage() : plat::makeImage(baseWidth, baseHeight);
  if (plotBitmap.isNull() || view.isNull()) {
    plotBitmap = QImage();
    plat::showMessage("There is not enough memory to draw this plot.");
    return false;
  }
  plotBitmap.fill(Qt::white);
  {
    QPainter p(&plotBitmap);
    p.setPen(Qt::black);
    // An outline drawn with a one-pixel pen covers one pixel more than the given size, so a width
    // of 300 needs 299 to end on the last column.
    p.drawRect(0, 0, baseWidth - 1, baseHeight - 1);
  }
  // The control reads shown, which is still empty here; the plot appears when shown is filled
  // after the cells are drawn.
  makePlotImage();
  plotImage->setGeometry(0, 0, baseWidth, baseHeight);
  plotImage->show();
  if (QAction* a = item("Linegraphofrows1")) a->setEnabled(true);

  const int colStep = mplot::tickStep(table.firstColumn, table.lastColumn);
  const int rowStep = mplot::tickStep(table.firstRow, table.lastRow);
  loading = true;
  // The range counts from 1 and the vectors from 0, so a first column of 1 becomes index 0.
  const int c0 = table.firstColumn - 1, r0 = table.firstRow - 1;
  // Tells whether the numbering reaches 0; looking at the last label as well covers labels that
  // run downwards. It decides where ticks fall: with a step of 10, labels 1, 2, 3 put one at index
  // 9, labels 0, 1, 2 at index 10, so both mark the label 10.
  const int colBase = std::min(table.columnLabels[size_t(c0)], table.columnLabels.back());
  const int rowBase = std::min(table.rowLabels[size_t(r0)], table.rowLabels.back());

  // Ticks and labels first, through the painter; the cells then go straight into the
  // pixel rows.
  {
    QPainter p(&plotBitmap);
    QFont f("Arial");
    f.setPixelSize(10);
    p.setFont(f);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setPen(Qt::black);
    const int fh = p.fontMetrics().height();
    for (int k = 0; k < m; ++k) {
      const int r = r0 + k, y0 = 40 + k * s;
      if ((rowBase != 0 && (r + 1) % rowStep == 0) || (rowBase == 0 && r % rowStep == 0) || r == 0) {
        // A cell covers the pixels y0 + 1 to y0 + s, so this is its middle: the first row at size
        // 4 covers 41 to 44 and gets its tick at 43.
        p.drawLine(39, y0 + s / 2 + 1, 30, y0 + s / 2 + 1);
        p.drawText(QRect(2, y0 + 1, 28, fh), Qt::AlignLeft | Qt::AlignTop, QString::number(table.rowLabels[size_t(r)]));
      }
    }
    for (int i = 0; i < n; ++i) {
      const int c = c0 + i, x0 = 40 + i * s;
      if ((colBase != 0 && (c + 1) % colStep == 0) || (colBase == 0 && c % colStep == 0) || c == 0) {
        p.drawLine(x0 + s / 2 + 1, 39, x0 + s / 2 + 1, 30);
        const QString t = QString::number(table.columnLabels[size_t(c)]);
        p.drawText(QRect(x0 + 1, 3, p.fontMetrics().horizontalAdvance(t) + 1, fh), Qt::AlignLeft | Qt::AlignTop, t);
      }
    }
  }
  // One pixel row of cells, built once for a table row and copied s times, so shading is computed
  // once per cell and not once per pixel.
  std::vector<uint32_t> rowPixels(size_t(n) * size_t(s));
  for (int k = 0; k < m && !stopRequested; ++k) {
    const int r = r0 + k, y0 = 40 + k * s;
    for (int i = 0; i < n; ++i) {
      const uint32_t px = mplot::cellPixel(mplot::shade(table.at(r, c0 + i), table.maxValue), colourMode);
      std::fill_n(rowPixels.begin() + ptrdiff_t(i) * s, s, px);
    }
    for (int j = 0; j < s; ++j) {
      auto* line = reinterpret_cast<uint32_t*>(plotBitmap.scanLine(y0 + j + 1));
      std::copy(rowPixels.begin(), rowPixels.end(), line + 41);
    }
    const int pct = k * 100 / m;
    // Shows each multiple of ten once. With 300 rows, rows 30 to 32 all give 10%, but only row 30
    // follows a row with another percentage.
    if (pct % 10 == 0 && (k == 0 || (k - 1) * 100 / m != pct)) {
      Label1->setText("Plotting: " + QString::number(pct) + "%");
      Label1->adjustSize();
      Label1->show();
      Label1->repaint();
    }
  }
  Label1->clear();
  shown = std::move(view);
  // A real copy: plotBitmap must stay as drawn, since recolour reads the original colours from it.
  // The byte count fits because both pictures were made with the same size by the same call.
  std::memcpy(shown.bits(), plotBitmap.constBits(), size_t(plotBitmap.sizeInBytes()));
  zoomBox->setCurrentText("100");
  for (QWidget* w : {static_cast<QWidget*>(zoomLabel), static_cast<QWidget*>(zoomBox), static_cast<QWidget*>(replot)})
    w->show();
  loading = false;
  // Carries out the close that closeQuery refused. loading has to be cleared first, or closeQuery
  // would refuse again.
  if (stopRequested) {
    stopRequested = false;
    close();
    return true;
  }
  selColumn = selRow = -1;
  frameDrawn_ = false;
  setReadOuts(false);

  // Without the blockers, resetting the bars would run their handlers, which recolour the picture
  // and narrow each other's range halfway through the reset.
  const QSignalBlocker b1(lowThreshScroll), b2(highThreshScroll);
  // Full ranges come before the values, because earlier threshold moves may have narrowed them and
  // the values would then be clamped.
  lowThreshScroll->setRange(0, 256);
  highThreshScroll->setRange(0, 256);
  lowThreshScroll->setValue(0);
  highThreshScroll->setValue(256);
  lowThreshBox->setText(QString::fromStdString(plat::formatFloat("0.0000", 0, decimalSeparator)));
  // Position 256 lies one step of maximum/255 above the largest value: a maximum of 2.55 is shown
  // as 2.5600.
  highThreshBox->setText(
      QString::fromStdString(plat::formatFloat("0.0000", table.maxValue / 255.0 * 256.0, decimalSeparator)));
  for (QWidget* w : std::initializer_list<QWidget*>{lowLabel, highLabel, lowThreshScroll, highThreshScroll,
                                                    lowThreshBox, highThreshBox})
    w->show();
  FormResize();
  plotImage->update();
  return true;
}

// ---- thresholds

void TdPlotForm::recolour(bool low) {
  // Reworks the cell area of shown after one threshold moved. The threshold functions get both the
  // original pixel and the one on view, so the result can depend on what the other threshold has
  // done. It works at unzoomed size, as zoom is applied when the control paints.
  if (shown.isNull() || plotBitmap.size() != shown.size()) return;
  const int L = lowThreshScroll->value(), H = highThreshScroll->value();
  const bool framed = frameDrawn_;
  // The frame is taken off first and put back afterwards; its inverted pixels would otherwise be
  // handed to the threshold functions as cell colours.
  if (framed) toggleFrame();
  // For 10 columns of size 4 the columns 41 to 80 are treated. The limit of baseWidth - 1 keeps
  // the outer border out.
  const int x0 = 41, x1 = std::min(baseWidth - 1, 41 + table.plottedColumns() * cellWidth);
  const int y0 = 41, y1 = std::min(baseHeight - 1, 41 + table.plottedRows() * cellHeight);
  for (int y = y0; y < y1; ++y) {
    const auto* st = reinterpret_cast<const uint32_t*>(plotBitmap.constScanLine(y));
    auto* sh = reinterpret_cast<uint32_t*>(shown.scanLine(y));
    if (low)
      for (int x = x0; x < x1; ++x) sh[x] = mplot::lowThresholdPixel(st[x], sh[x], L, H, colourMode);
    else
      for (int x = x0; x < x1; ++x) sh[x] = mplot::highThresholdPixel(st[x], sh[x], L, H);
  }
  if (framed) toggleFrame();
  if (plotImage) plotImage->update();
}

void TdPlotForm::lowThreshScrollChange() {
  const int L = lowThreshScroll->value();
  lowThreshBox->setText(QString::fromStdString(
      plat::formatFloat("0.0000", mplot::thresholdValue(L, table.maxValue), decimalSeparator)));
  recolour(true);
  // Together with the maximum set in highThreshScrollChange this keeps low at or below high: with
  // low at 100, the high bar runs from 100 to 256.
  highThreshScroll->setMinimum(L);
}

void TdPlotForm::highThreshScrollChange() {
  const int H = highThreshScroll->value();
  highThreshBox->setText(QString::fromStdString(
      plat::formatFloat("0.0000", mplot::thresholdValue(H, table.maxValue), decimalSeparator)));
  recolour(false);
  lowThreshScroll->setMaximum(H);
}

// ---- cells

bool TdPlotForm::cellAt(int x, int y, int& column, int& row) const {
  // Converts a position in the zoomed picture to table indices counted from 0. Both axes are
  // judged separately, so one may be valid while the other is -1; the result is true only if both
  // hit. At zoom 2, cell size 4 and first column 1, x = 100 gives (100 - 82) / 2 / 4 = 2.25, so
  // column 2.
  const double z = zoomFactor;
  const int w = plotImage ? plotImage->width() : baseWidth, h = plotImage ? plotImage->height() : baseHeight;
  bool in = true;
  if (x > 41 * z && x < w - 39 * z)
    column = int((x - 41 * z) / z / cellWidth) + table.firstColumn - 1;
  else
    in = false, column = -1;
  if (y > 41 * z && y < h - 39 * z)
    row = int((y - 41 * z) / z / cellHeight) + table.firstRow - 1;
  else
    in = false, row = -1;
  // Space to the right of the last cell can still pass the margin test, so the index is checked
  // against the plotted range too.
  if (column > table.lastColumn - 1) in = false, column = -1;
  if (row > table.lastRow - 1) in = false, row = -1;
  return in;
}

void TdPlotForm::toggleFrame() {
  // Inverting the outline twice gives the picture back, as a not-xor pen does.
  const int X = (frameColumn_ - table.firstColumn + 1) * cellWidth + 40;
  const int Y = (frameRow_ - table.firstRow + 1) * cellHeight + 40;
  const int X2 = X + cellWidth + 1, Y2 = Y + cellHeight + 1;
  auto inv = [this](int x, int y) {
    if (x < 0 || y < 0 || x >= shown.width() || y >= shown.height()) return;
    auto* line = reinterpret_cast<uint32_t*>(shown.scanLine(y));
    // Flips the three colour bytes and leaves the top byte as it is.
    line[x] ^= 0x00FFFFFFu;
  };
  for (int x = X; x <= X2; ++x) inv(x, Y), inv(x, Y2);
  // Starts and ends one pixel short, since the horizontal lines already inverted the corners; a
  // second inversion would undo them.
  for (int y = Y + 1; y < Y2; ++y) inv(X, y), inv(X2, y);
  frameDrawn_ = !frameDrawn_;
  if (plotImage) plotImage->update();
}

// A click in the margins clears the selection and hides the read-outs.
void TdPlotForm::SelectCellAt(int x, int y) {
  if (!tableLoaded) return;
  int c = -1, r = -1;
  if (cellAt(x, y, c, r)) {
    SelectCell(c, r);
    return;
  }
  if (frameDrawn_) toggleFrame();
  selColumn = selRow = -1;
  setReadOuts(false);
}

void TdPlotForm::SelectCell(int column, int row) {
  if (!tableLoaded) return;
  // Indices count from 0 and the range from 1, hence the - 1. Cells outside the plotted range are
  // ignored, and the present selection stays.
  if (column < table.firstColumn - 1 || column > table.lastColumn - 1 || row < table.firstRow - 1 ||
      row > table.lastRow - 1)
    return;
  // The old frame must go before frameColumn_ and frameRow_ change, because toggleFrame erases at
  // the position they hold.
  if (frameDrawn_) toggleFrame();
  frameColumn_ = column;
  frameRow_ = row;
  toggleFrame();
  selColumn = column;
  selRow = row;
  xVal->setText("X: " + labelText(table.columnLabels, column));
  yVal->setText("Y: " + labelText(table.rowLabels, row));
  dataVal->setText("Data: " + valueText(table.at(row, column)));
  for (QLabel* l : {xVal, yVal, dataVal}) l->adjustSize();
  setReadOuts(true);
  // A linked graph that belongs to another plotter must not follow this selection.
  if (TcForm* g = TcForm::rowGraphLink; g && g->sourcePlot == this) g->FollowPlot();
}

void TdPlotForm::plotImageMouseMove(int x, int y) {
  if (!tableLoaded || !dataExaminerLink) return;
  int c = -1, r = -1;
  // The return value is not needed: a negative index already tells which axis is outside, so the
  // position can read "out, 12" while the value reads "outside".
  cellAt(x, y, c, r);
  const QString cx = c < 0 ? "out" : labelText(table.columnLabels, c);
  const QString ry = r < 0 ? "out" : labelText(table.rowLabels, r);
  TdataExamForm* ex = dataExaminerLink;
  ex->posLabel->setText(cx + ", " + ry);
  ex->valueLabel->setText(c < 0 || r < 0 ? QString("outside") : valueText(table.at(r, c)));
  ex->pixelLabel->setText(QString::number(x) + ", " + QString::number(y));
  for (QLabel* l : {ex->posLabel, ex->valueLabel, ex->pixelLabel}) l->repaint();
}

void TdPlotForm::DataExaminerClosed() { dataExaminerLink = nullptr; }

void TdPlotForm::makePlotImage() {
  plotImage = new plat::PictureControl(Panel1, "plotImage");
  plotImage->setMouseTracking(true);
  plotImage->setCursor(Qt::CrossCursor);
  plotImage->setAttribute(Qt::WA_OpaquePaintEvent);
  // Returns a reference to the member, so the control picks up a replaced or recoloured picture
  // after a plain update, with no copy handed over.
  plotImage->source = [this]() -> const QImage& { return shown; };
  // Zooming depends on this: zoomBoxChange resizes the control and leaves the picture itself
  // unchanged.
  plotImage->stretched = true;
  auto inside = [this](const QPoint& q) {
    return q.x() > 0 && q.y() > 0 && q.x() < plotImage->width() - 1 && q.y() < plotImage->height() - 1;
  };
  plotImage->moved = [this, inside](QMouseEvent* e) {
    const QPoint q = e->position().toPoint();
    if (inside(q)) plotImageMouseMove(q.x(), q.y());
  };
  plotImage->released = [this, inside](QMouseEvent* e) {
    const QPoint q = e->position().toPoint();
    // Selection happens on release. The control keeps receiving the mouse while a button is held,
    // so a release may come from beyond its edges, and inside rejects it.
    if (e->button() == Qt::LeftButton && inside(q)) SelectCellAt(q.x(), q.y());
  };
}

// ---- commands

void TdPlotForm::CreatePlotFromFile1Click() {
  // Asked again on each use, as the system setting may have changed since. A comma brings a
  // warning, but the dialog still opens, because tab-delimited files remain readable.
  learnDecimalSeparator();
  if (decimalSeparator == ',')
    plat::showMessage(
        "Your decimal separator is a comma.\n(as set in your 'Regional Settings').\nYou will not be able to open a "
        ".csv (comma-delimited) file correctly.\nYou may use tab-delimited files only.");
  plat::FileRequest r;
  r.title = "Open";
  r.filter = "Text Files (*.txt)|*.txt|Comma-delimited (*.csv)|*.csv|All Files (*.*)|*.*";
  r.initialDir = plat::documentFolder(tableFile);
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  if (!a.files.empty()) ReadDataTable(a.files.front());
}

void TdPlotForm::CopyImage1Click() {
  if (!shown.isNull()) plat::copyBitmap(shown);
}

void TdPlotForm::Save1Click() {
  static constexpr const char* kTypes =
      "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Metafile (*.wmf)|*.wmf|PNG Images (*.png)|*.png|"
      "SVG Drawings (*.svg)|*.svg";
  // Must stay in the order of kTypes: the dialog's filter number, counted from 1, picks the
  // extension and the encoder.
  static constexpr const char* kExtensions[] = {".bmp", ".emf", ".wmf", ".png", ".svg"};
  // Picture formats the types leave out: a name typed with one would get a picture of
  // another format under its name, so the user is told and chooses again.
  static constexpr const char* kOtherPictures[] = {".jpg", ".jpeg", ".jpe", ".gif", ".tif", ".tiff", ".webp",
                                                   ".ico", ".ppm", ".pgm", ".pbm", ".xpm", ".xbm", ".pdf",
                                                   ".eps", ".ps"};
  plat::FileRequest r;
  r.title = "Save As";
  r.filter = kTypes;
  r.initialDir = plat::documentFolder(tableFile);
  std::string file;
  int type = 1;
  for (;;) {
    const plat::FileAnswer a = plat::dialogs().saveFile(r);
    if (a.files.empty()) return;
    // A typed extension of one of the types chooses it; any other name gets the type's.
    file = a.files.front();
    // An answer outside 1 to 5 falls back to bitmap, which also keeps the index into kExtensions
    // valid.
    type = a.filterIndex >= 1 && a.filterIndex <= 5 ? a.filterIndex : 1;
    if (const int k = plat::filterForName(kTypes, file)) {
      type = k;
      break;
    }
    const std::string e = plat::extensionOf(file);
    if (std::find(std::begin(kOtherPictures), std::end(kOtherPictures), e) == std::end(kOtherPictures)) {
      // Avoids a doubled point: "plot." saved as PNG becomes "plot.png". An unknown ending stays
      // part of the name, so "plot.v2" becomes "plot.v2.bmp" for a bitmap.
      if (!file.empty() && file.back() == '.') file.pop_back();
      file += kExtensions[type - 1];
      break;
    }
    std::string format = e.substr(1);
    for (char& c : format) c = char(std::toupper(static_cast<unsigned char>(c)));
    plat::showMessage("Pictures cannot be saved as " + format + " (" + e +
                      ") here.\nPlease choose one of the types in the \"Save as type\" drop-down.");
    // The dialog comes back with the same folder, name and type, so that only the ending needs
    // correcting.
    r.initialDir = plat::folderOf(file);
    r.fileName = plat::fileNameOf(file);
    r.filterIndex = type;
  }
  if (type == 2 || type == 3) {
    plat::showMessage("Not yet implemented, Sorry");
    return;
  }
  if (shown.isNull()) return;
  // The picture as shown, in every format.
  QByteArray bytes;
  if (type == 4) {
    bytes = plat::encodeImage(shown, "PNG");
  } else if (type == 5) {
    const int dpi = plat::screenDpi();
    plat::Metafile svg(shown.size(), dpi, dpi, true);
    {
      QPainter p(&svg);
      p.drawImage(0, 0, shown);
    }
    bytes = svg.toSvg();
  } else {
    // Converting to 24-bit colour drops the fourth byte of the pixels before the bitmap is
    // written.
    bytes = plat::encodeImage(shown.convertToFormat(QImage::Format_RGB888), "BMP");
  }
  plat::writePictureFile(file, bytes);
}

void TdPlotForm::DataExaminer1Click() {
  // With an examiner already linked the command does nothing; a second one would take over the
  // link and leave the first without updates.
  if (dataExaminerLink) return;
  auto* ex = new TdataExamForm(this);
  dataExaminerLink = ex;
  ex->show();
}

void TdPlotForm::zoomBoxChange() {
  if (!plotImage) return;
  zoomFactor = zoomBox->currentText().toInt() / 100.0;
  plotImage->setGeometry(0, 0, int(baseWidth * zoomFactor), int(baseHeight * zoomFactor));
  // The picture has just been placed at 0, 0, so the bars go back to the start without their
  // handlers moving it again.
  const QSignalBlocker b1(vertBar), b2(horizBar);
  vertBar->setValue(0);
  horizBar->setValue(0);
  FormResize();
}

void TdPlotForm::FormResize() {
  if (!plotImage) return;
  QWidget* client = Panel1->parentWidget();
  const int cw = client->width(), ch = client->height();
  const int vw = vertBar->sizeHint().width(), hh = horizBar->sizeHint().height();
  // Each bar takes room from the other, so the vertical one is decided twice. In a 400 by 400
  // client with 16-pixel bars, a picture 398 wide and 390 high fits in height at first, needs the
  // horizontal bar, and with 380 pixels left then needs the vertical one too.
  bool showV = plotImage->height() >= ch - 4;
  const bool showH = plotImage->width() >= cw - 4 - (showV ? vw : 0);
  showV = plotImage->height() >= ch - 4 - (showH ? hh : 0);
  const int pw = std::max(1, cw - 4 - (showV ? vw : 0)), ph = std::max(1, ch - 4 - (showH ? hh : 0));
  Panel1->setGeometry(0, 0, pw, ph);
  vertBar->setGeometry(pw, 0, vw, ph);
  horizBar->setGeometry(0, ph, pw, hh);
  vertBar->setVisible(showV);
  horizBar->setVisible(showH);
  // At its maximum the bar aligns the picture's bottom with the panel's: 390 pixels in a panel of
  // 380 scroll by 10. If the maximum drops below the present value, Qt clamps the value and the
  // handler moves the picture along.
  vertBar->setMaximum(std::max(0, plotImage->height() - ph));
  horizBar->setMaximum(std::max(0, plotImage->width() - pw));
}

void TdPlotForm::Linegraphofrows1Click() {
  if (!tableLoaded) return;
  auto* g = new TcForm(nullptr, host_);
  // Remembered so that formClose can close the graph, which has no owner. The shared link lets
  // SelectCell reach it, and sourcePlot is set before the graph is opened.
  ownGraph_ = g;
  TcForm::rowGraphLink = g;
  g->sourcePlot = this;
  g->OpenRowGraph();
}
