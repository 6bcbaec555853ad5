/*
 * Builds and runs a chart window: a strip of controls and readouts above the chart, and a menu bar
 * whose frame commands call the functions held in ChartHost. The form draws composition bars, an
 * entropy area or a set of profile curves, and its click readout also serves graphs of matrix rows
 * and columns. A click on a point writes its values to the labels and moves two marker widgets to
 * it. The chart holds the series while the form keeps plain pointers, which must be dropped when a
 * series is removed.
 */
#include "analysis/TcForm.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->move(x, y);
  l->hide();
  return l;
}

// A child widget used as a coloured bar. Without autoFillBackground it would not paint its own
// Window colour and could not be seen.
QWidget* shape(QWidget* parent, const char* name, const QColor& c) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->hide();
  return w;
}

}  // namespace

namespace chartmenu {
namespace {
// The main frame's groups of its Window and Help menus.
constexpr int FrameWindowGroup = 4, FrameHelpGroup = 5;

plat::MenuDecl menu(const char* caption, const char* name, int group, std::vector<plat::MenuDecl> items) {
  return plat::subMenu(caption, name, group, std::move(items));
}
}  // namespace

// The handler runs inside plat::guard, as the form's signal handlers do. An empty handler makes an
// item that does nothing.
plat::MenuDecl item(const char* caption, const char* name, std::function<void()> handler, const char* key) {
  return plat::menuItem(caption, name, [h = std::move(handler)] { plat::guard([&h] { if (h) h(); }); }, key);
}

// Copies the command out of the host when the menu is built, so the item does not depend on the
// host's lifetime, and a command assigned to the host later does not reach it.
std::function<void()> frame(const ChartHost& host, std::function<void()> ChartHost::*command) {
  return [run = host.*command] {
    if (run) run();
  };
}

plat::MenuDecl separator() { return plat::menuSeparator(); }

plat::MenuDecl fileMenu(const ChartHost& host, std::function<void()> close, std::vector<plat::MenuDecl> printItems) {
  plat::MenuDecl file{"&File", "File1"};
  file.items = {item("&New Alignment", "NewAlignment1", frame(host, &ChartHost::newAlignment), "Ctrl+N"),
                item("&Open Alignment", "OpenAlignment1", frame(host, &ChartHost::openAlignment), plat::kOpenShortcut),
                item("New from Clipboard", "NewfromClipboard1", frame(host, &ChartHost::newFromClipboard)),
                item("New Text", "NewText1", frame(host, &ChartHost::newText)),
                item("Open as &Text", "OpenasText1", frame(host, &ChartHost::openAsText)),
                separator(),
                item("&Close", "Close1", std::move(close)),
                separator()};
  for (plat::MenuDecl& d : printItems) file.items.push_back(std::move(d));
  file.items.push_back(separator());
  file.items.push_back(item("&Exit", "Exit1", frame(host, &ChartHost::exitProgram)));
  return file;
}

plat::MenuDecl windowMenu(const char* caption, std::vector<plat::MenuDecl> items) {
  return menu(caption, "Window1", FrameWindowGroup, std::move(items));
}

plat::MenuDecl helpMenu(const char* caption, std::vector<plat::MenuDecl> items) {
  return menu(caption, "Help1", FrameHelpGroup, std::move(items));
}

}  // namespace chartmenu

TlegendForm::TlegendForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("legendForm");
  setWindowTitle("Plot Legend");
  setGeometry(348, 63, 114, 375);
}

// buildForm comes before buildMenus, which fills the MainMenu laid out there. From here on host_
// must be used, as host has been moved from. With WA_DeleteOnClose a close() also leads Qt to
// delete the form, so nobody may keep using the pointer after it.
TcForm::TcForm(QWidget* owner, ChartHost host) : plat::ChildForm(owner), host_(std::move(host)) {
  setObjectName("cForm");
  setWindowTitle("Tervala Graph");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 480);
  buildForm();
  buildMenus();
  plat::placeInFrame(this, host_.addChildWindow, host_.hasActiveChild);
}

TcForm::~TcForm() = default;

void TcForm::buildForm() {
  QVBoxLayout* root = plat::menuBarLayout(this, MainMenu);

  auto* strip = new QWidget(this);
  strip->setObjectName("strip");
  strip->setFixedHeight(chartTop);
  root->addWidget(strip);
  colorCheck = new QCheckBox("Color", strip);
  colorCheck->setObjectName("colorCheck");
  colorCheck->setChecked(true);
  colorCheck->move(8, 12);
  connect(colorCheck, &QCheckBox::clicked, this, [this] { plat::guard([this] { colorCheckClick(); }); });
  legendButton = new QPushButton("Legend", strip);
  legendButton->setObjectName("legendButton");
  legendButton->move(8, 8);
  legendButton->hide();
  connect(legendButton, &QPushButton::clicked, this, [this] { plat::guard([this] { legendButtonClick(); }); });
  xPosLabel = label(strip, "xPosLabel", 100, 4);
  yPosLabel = label(strip, "yPosLabel", 100, 24);
  valLabel = label(strip, "valLabel", 360, 4);
  extraLab = label(strip, "extraLab", 360, 24);
  gcLab = label(strip, "gcLab", 680, 4);
  auLab = label(strip, "auLab", 680, 24);

  matrixPanel = new QWidget(strip);
  matrixPanel->setObjectName("matrixPanel");
  matrixPanel->setGeometry(400, 0, 440, chartTop);
  matrixPanel->hide();
  rowLabel = new QLabel("Column:", matrixPanel);
  rowLabel->setObjectName("rowLabel");
  rowLabel->move(4, 14);
  rowNumBox = new QLineEdit("1", matrixPanel);
  rowNumBox->setObjectName("rowNumBox");
  rowNumBox->setGeometry(60, 10, 50, 22);
  rowScroll = new QScrollBar(Qt::Vertical, matrixPanel);
  rowScroll->setObjectName("rowScroll");
  rowScroll->setGeometry(112, 8, 16, 28);
  auto* axis = new QGroupBox("X axis", matrixPanel);
  axis->setGeometry(136, 0, 300, chartTop);
  horizCheck = new QRadioButton("Horizontal (rows)", axis);
  horizCheck->setObjectName("horizCheck");
  horizCheck->setChecked(true);
  horizCheck->move(6, 16);
  vertCheck = new QRadioButton("Vertical (columns)", axis);
  vertCheck->setObjectName("vertCheck");
  vertCheck->move(150, 16);
  // textChanged and valueChanged also fire when code changes the text or the value, so these two
  // handlers must expect calls that no user caused. The clicked signals used for the buttons do
  // not fire on setChecked.
  connect(rowNumBox, &QLineEdit::textChanged, this, [this] { plat::guard([this] { rowNumBoxChange(); }); });
  connect(rowScroll, &QScrollBar::valueChanged, this, [this] { plat::guard([this] { rowScrollChange(); }); });
  connect(horizCheck, &QRadioButton::clicked, this, [this] { plat::guard([this] { horizCheckClick(); }); });
  connect(vertCheck, &QRadioButton::clicked, this, [this] { plat::guard([this] { vertCheckClick(); }); });

  Chart1 = new plat::ChartView(this);
  Chart1->setObjectName("Chart1");
  root->addWidget(Chart1, 1);
  connect(Chart1, &plat::ChartView::clickSeries, this,
          [this](int s, int i) { plat::guard([this, s, i] { Chart1ClickSeries(s, i); }); });
  // Marks on the chart: the point's column, its height, and the profile's zero.
  marker = shape(Chart1, "marker", plat::toQColor(10485760));
  valMarker = shape(Chart1, "valMarker", plat::toQColor(10485760));
  zeroLine = shape(Chart1, "zeroLine", QColor(0, 255, 255));
}

void TcForm::buildMenus() {
  using plat::MenuDecl;
  using chartmenu::item;
  auto frame = [this](std::function<void()> ChartHost::*f) { return chartmenu::frame(host_, f); };
  const MenuDecl file =
      chartmenu::fileMenu(host_, [this] { close(); }, {item("&Print", "Print1", [this] { Print1Click(); }, "Ctrl+P")});
  MenuDecl edit{"&Edit", "Edit1"};
  edit.items = {item("Copy to Clipboard as a BitMap", "CopytoClipboard1", [this] { CopytoClipboard1Click(); }),
                item("Copy to Clipboard as an Enhanced Windows Metafile",
                     "CopytoClipboardasanEnhancedWindowsMetafile1",
                     [this] { CopytoClipboardasanEnhancedWindowsMetafile1Click(); })};
  const MenuDecl window = chartmenu::windowMenu(
      "&Window", {item("Tile", "Tile1", frame(&ChartHost::tile)), item("Cascade", "Cascade1", frame(&ChartHost::cascade))});
  const MenuDecl help = chartmenu::helpMenu("&Help", {item("Contents", "Contents1", frame(&ChartHost::contents)),
                                                      item("About", "About1", frame(&ChartHost::about))});
  items_ = plat::buildMenuBar(MainMenu, {file, edit, window, help});
}

QAction* TcForm::item(const std::string& name) const { return plat::findItem(items_, name); }

void TcForm::formClose() {
  // Closing any row graph ends the following.
  if (matrixMode) ClearRowGraphLink();
  // The series belong to the chart; the legend window goes with this window.
  if (legendWindow) {
    // The null pointer turns a later legendButtonClick into a no-op and keeps PlotProfiles from
    // deleting the same window again.
    legendWindow->close();
    legendWindow->deleteLater();
    legendWindow = nullptr;
  }
}

void TcForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  FormResize();
}

void TcForm::FormResize() {
  if (!laidOut) return;
  if (profileMode && zeroSeries >= 0 && zeroSeries < int(lineSeries.size())) {
    // The bottom increment keeps about 25 pixels a label; a chart narrower than that keeps
    // the automatic step.
    const int labelSlots = Chart1->width() / 25;
    if (labelSlots > 0) {
      // A 500-pixel chart has 20 slots, so 1230 points give 61 a label, rounded down to 60, a
      // multiple of 5. Fewer than 5 points a label give 0.
      const int v = pointCount / labelSlots;
      chart().bottom.increment = v - v % 5;
    }
    placeZeroLine();
  }
  Chart1->update();
}

// The line is a widget at fixed pixels and does not follow the chart, so this must run again
// whenever the chart's size or the zero series changes.
void TcForm::placeZeroLine() {
  if (zeroSeries < 0 || zeroSeries >= int(lineSeries.size())) return;
  const plat::ChartSeries& s = *lineSeries[size_t(zeroSeries)];
  if (s.count() == 0) return;
  // The ends are the first and last position at height 0. With a.x() 40 and b.x() 540 the line is
  // 501 pixels wide, both ends included.
  const QPoint a = Chart1->toScreen(s.xs.front(), 0), b = Chart1->toScreen(s.xs.back(), 0);
  zeroLine->setGeometry(a.x(), a.y() - 1, std::max(1, b.x() - a.x() + 1), 2);
  zeroLine->show();
}

void TcForm::hideMarkers() {
  marker->hide();
  valMarker->hide();
}

void TcForm::colorCheckClick() {
  chart().monochrome = !colorCheck->isChecked();
  Chart1->update();
}

void TcForm::Print1Click() {
  if (!plat::Printer::get().choose(this)) return;
  Chart1->print(plat::toDocText(windowTitle()));
}

void TcForm::CopytoClipboard1Click() { Chart1->copyBitmap(); }

void TcForm::CopytoClipboardasanEnhancedWindowsMetafile1Click() { Chart1->copyMetafile(); }

void TcForm::legendButtonClick() {
  if (legendWindow) {
    legendWindow->show();
    legendWindow->raise();
  }
}

// Works in three steps: check the indexes, fill the three labels for the current mode, place the
// markers. Each early return comes before the first label is set, so a refused click leaves the
// last readout standing.
void TcForm::Chart1ClickSeries(int series, int index) {
  const auto& all = chart().series();
  if (series < 0 || series >= int(all.size())) return;
  const plat::ChartSeries* s = all[size_t(series)].get();
  if (index < 0 || index >= s->count()) return;
  if (profileMode) {
    // Only the profile curves answer a click. A curve's place in lineSeries also picks its title,
    // as both lists follow the order of the profiles.
    const auto it = std::find(lineSeries.begin(), lineSeries.end(), s);
    if (it == lineSeries.end()) return;
    const size_t k = size_t(it - lineSeries.begin());
    xPosLabel->setText(plat::fromDocText(k < seriesTitles.size() ? seriesTitles[k] : s->title));
    yPosLabel->setText("Position = " + QString::number(index));
    valLabel->setText("Value = " + QString::number(s->ys[size_t(index)], 'g', 15));
    for (QLabel* l : {xPosLabel, yPosLabel, valLabel}) l->adjustSize();
  } else if (matrixMode) {
    if (!sourcePlot) return;
    const analysis::MatrixTable& t = sourcePlot->matrixTable();
    // currentLine fixes one coordinate and the clicked point gives the other. firstRow counts from
    // 1 and the table's indexes from 0: in column mode with firstRow 5, point 2 is row index 6.
    int r = currentLine, c = currentLine;
    if (columnMode) r = t.firstRow - 1 + index;
    else c = t.firstColumn - 1 + index;
    // Must stay ahead of the label and value lookups, which use r and c as indexes; it also
    // catches a currentLine outside the table's range.
    if (r < t.firstRow - 1 || r > t.lastRow - 1 || c < t.firstColumn - 1 || c > t.lastColumn - 1) return;
    xPosLabel->setText("X = " + QString::number(t.columnLabels[size_t(c)]));
    yPosLabel->setText("Y = " + QString::number(t.rowLabels[size_t(r)]));
    valLabel->setText("Value = " + QString::number(t.at(r, c), 'g', 15));
    for (QLabel* l : {xPosLabel, yPosLabel, valLabel}) l->adjustSize();
  } else {
    return;
  }
  const QPoint p = Chart1->toScreen(s->xs[size_t(index)], s->ys[size_t(index)]);
  // In a chart 400 high with the point at y = 100, the upright mark starts at 90 and is 280 long,
  // ending 30 above the bottom edge. The value mark reaches 9 pixels to either side of the point.
  const int bottom = Chart1->height() - 30;
  marker->setGeometry(p.x(), p.y() - 10, 1, std::max(1, bottom - (p.y() - 10)));
  valMarker->setGeometry(p.x() - 9, p.y(), 19, 2);
  marker->show();
  valMarker->show();
}

void TcForm::showComposition(const std::string& titleText, const std::string& left, const std::string& bottom) {
  chart().setTitle(titleText);
  chart().left.caption = left;
  chart().bottom.caption = bottom;
  barSeries = &chart().addSeries(plat::SeriesKind::Bar);
  barSeries->marksVisible = false;
  colorCheck->hide();
  laidOut = true;
  FormResize();
}

// False means that a message was shown and the form closed, so the caller must not use it again.
bool TcForm::PlotPositionalEntropy(const EntropySource& src) {
  if (src.sequenceCount == 0) {
    plat::showMessage("There is no alignment!");
    close();
    return false;
  }
  // Drops the area of an earlier call, so a second plot replaces it instead of lying over it.
  if (areaSeries) {
    chart().removeSeries(areaSeries);
    areaSeries = nullptr;
  }
  laidOut = true;
  if (src.rows.size() < 2) {
    plat::showMessage("Less than 2 sequences selected!");
    close();
    return false;
  }
  const std::vector<double> hx = entropy::columnEntropy(src.rows, src.length);
  chart().title1 = "Entropy (Hx) Plot";
  chart().title2 = "Alignment: " + src.documentName;
  chart().left.caption = "Entropy (Hx)";
  chart().bottom.caption = "Alignment Position (residue number)";
  const int L = src.length;
  // Short alignments get more pixels a column: 400 columns give 1350, 800 give 1750 and 2000 give
  // 2150.
  const int chartWidth = L < 500 ? 3 * L + 150 : L < 1000 ? 2 * L + 150 : L + 150;
  const int menuHeight = MainMenu->sizeHint().height();
  const QSize want(chartWidth + 40, menuHeight + chartTop + Chart1->height() + 20);
  // sub->size() - size() is the subwindow's border and caption, which is kept around the wanted
  // size: a subwindow 656 wide around a form of 640 adds 16. A maximized subwindow is left as it
  // is.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
    sub->resize(sub->size() - size() + want);
  else if (!parentWidget())
    resize(want);
  areaSeries = &chart().addSeries(plat::SeriesKind::Area, "Entropy");
  areaSeries->color = 0xFF0000;
  const entropy::Plot plot = entropy::positionalEntropy(hx, src.documentName, src.mask);
  areaSeries->xs.reserve(plot.points.size());
  for (const auto& [x, y] : plot.points) areaSeries->add(x, y);
  Chart1->update();
  if (host_.showReport) {
    std::string text;
    for (const std::string& line : plot.report) text += line + "\n";
    host_.showReport("Positional Entropy " + src.documentName, text);
  }
  return true;
}

// Replaces the legend window and the curves of an earlier call, so it can run again on the same
// form. profiles is taken by value because its value lists are moved into the curves.
void TcForm::PlotProfiles(const std::string& titleText, const std::string& bottom, int count, const std::string& left,
                          std::vector<Profile> profiles, int windowSize) {
  const int n = std::min<int>(count, int(profiles.size()));
  delete legendWindow;
  legendWindow = new TlegendForm(this);
  legendWindow->resize(legendWindow->width(), n < 19 ? 19 * n + 10 : 360);
  chart().title1.clear();
  chart().title2.clear();
  chart().setTitle(titleText);
  chart().left.caption = left;
  chart().bottom.caption = bottom;
  for (plat::ChartSeries* s : lineSeries) chart().removeSeries(s);
  lineSeries.clear();
  int widest = 0;
  // One cache serves all curves: they share windowSize and so start at the same position, which
  // lets take() reuse its run.
  ProfilePositions positions;
  for (int i = 0; i < n; ++i) {
    Profile& pr = profiles[size_t(i)];
    plat::ChartSeries& s = chart().addSeries(plat::SeriesKind::Line, pr.title);
    s.color = pr.color;
    s.penWidth = 2;
    lineSeries.push_back(&s);
    auto* sw = new QLabel("        ", legendWindow);
    sw->setGeometry(3, 5 + 19 * i, 27, 17);
    sw->setAutoFillBackground(true);
    QPalette pal = sw->palette();
    pal.setColor(QPalette::Window, plat::toQColor(pr.color));
    sw->setPalette(pal);
    legendWindow->swatches.push_back(sw);
    const std::string title = size_t(i) < seriesTitles.size() ? seriesTitles[size_t(i)] : pr.title;
    auto* name = new QLabel(plat::fromDocText(title), legendWindow);
    name->move(32, 5 + 19 * i);
    name->adjustSize();
    name->setFixedHeight(17);
    legendWindow->names.push_back(name);
    widest = std::max(widest, name->geometry().right() + 1);
    fillProfileSeries(s, std::move(pr.values), pr.length, windowSize, &positions);
  }
  placeZeroLine();
  Chart1->update();
  FormResize();
  // The markers and labels describe a point of a curve that has just been removed.
  if (marker->isVisible()) {
    hideMarkers();
    for (QLabel* l : {xPosLabel, yPosLabel, valLabel}) l->clear();
  }
  legendWindow->resize(std::max(legendWindow->width(), widest), legendWindow->height());
  legendWindow->show();
}

plat::SeriesValues TcForm::ProfilePositions::take(int first, size_t n) {
  if (first != first_ || run_.size() < n) {
    // For the same start the run at least doubles: 1000 held and 1200 asked gives 2000, so curves
    // of slowly rising length do not each cause a rebuild. A new start gets exactly n.
    const size_t longer = first == first_ ? std::max(n, 2 * run_.size()) : n;
    plat::SeriesValues run;
    run.resize(longer);
    for (size_t i = 0; i < longer; ++i) run[i] = double(first) + double(i);
    run_ = std::move(run);
    first_ = first;
  }
  return run_.share(n);
}

// values[i] belongs to position i, and half a window is cut off at either end. With length 100,
// windowSize 9 and 101 values, first is 5, last is 96 and n is 92.
void TcForm::fillProfileSeries(plat::ChartSeries& s, plat::SeriesValues values, int length, int windowSize,
                               ProfilePositions* positions) {
  // Long profiles have a point per residue: the values become the curve where they are
  // rather than being copied into fresh memory (first touches of new pages dominate here),
  // and the curves share their positions.
  const int first = std::max(0, windowSize / 2 + 1);
  // The cap keeps last inside values when they are fewer than length promises. Empty values give
  // last = -1 and so n = 0.
  const int last = std::min(length - windowSize / 2, int(values.size()) - 1);
  const size_t n = last >= first ? size_t(last - first + 1) : 0;
  if (positions && n) {
    s.xs = positions->take(first, n);
  } else {
    s.xs.clear();
    s.xs.resize(n);
    for (size_t i = 0; i < n; ++i) s.xs[i] = double(first) + double(i);
  }
  // Drops the entries before first, so that ys[i] stays paired with xs[i], which is first + i. The
  // offset is capped for values shorter than first; n is then 0 and the curve is left empty.
  values.keep(std::min(size_t(first), values.size()), n);
  s.ys = std::move(values);
  s.colors.clear();  // series colour, no labels
  s.labels.clear();
}
