/*
 * Shows one ABI or SCF chromatogram in a child window where its bases can be selected, searched,
 * overtyped, exported and saved back. A read fills `trace` and resets `view`; LayoutTraceWindow
 * then sizes the two images, the scroll range and the fitted scale, and PaintTrace redraws both
 * images from `trace` and `view`. Menus, sliders, mouse and keys change those two and then
 * repaint, with a fresh layout where sizes or scales depend on the change. Selections are held in
 * unscrolled pixels and bases are counted from 1. The about box and its drawn pictures stand at
 * the end.
 */
#include "traces/TABIForm.h"

#include "platform/atomicfile.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/finddialog.h"
#include "platform/menus.h"
#include "platform/picturewindow.h"
#include "platform/startfolder.h"
#include "platform/text.h"
#include "traces/replacefile.h"
#include "traces/scf.h"
#include "traces/tracefile.h"
#include "traces/tracepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

using traces::TraceView;


// A widget whose events go to hooks: the client area, the tool panel and the image views.
class HookWidget : public QWidget {
 public:
  using QWidget::QWidget;
  // A hook left empty hands its event to QWidget, so a widget sets just the ones it needs. The
  // press and release hooks see the left button alone.
  std::function<void(QMouseEvent*)> onPress, onMove, onRelease;
  std::function<void(QPainter&)> onPaint;
  std::function<void()> onResize, onLeave;

 protected:
  void leaveEvent(QEvent* e) override {
    QWidget::leaveEvent(e);
    if (onLeave) onLeave();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResize) onResize();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (onPress && e->button() == Qt::LeftButton) onPress(e);
    else QWidget::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (onMove) onMove(e);
    else QWidget::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (onRelease && e->button() == Qt::LeftButton) onRelease(e);
    else QWidget::mouseReleaseEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!onPaint) return QWidget::paintEvent(e);
    QPainter p(this);
    onPaint(p);
  }
};

// Blue one-pixel dots every third pixel, along the widget's long side.
void paintDots(QWidget* w, QPainter& p) {
  p.setPen(QColor(0, 0, 255));
  if (w->width() >= w->height())
    for (int x = 0; x < w->width(); x += 3) p.drawPoint(x, 0);
  else
    for (int y = 0; y < w->height(); y += 3) p.drawPoint(0, y);
}

// The date stamp that both SCF saves pass to the writer.
std::string windowsDate() {
  return QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")).toStdString();
}

}  // namespace

// Text drawn once per font into an image and kept as the runs of pixels it set; text with
// smoothed edges keeps its image instead.
struct TABIForm::PaintCache {
  // A horizontal stretch of equal pixels. Its coordinates count from the corner of the padded
  // glyph image, so the pad has to come off when it is placed.
  struct Run {
    int16_t y, x, length;
    uint32_t pixel;
  };
  struct Glyph {
    QImage image;  // with a margin of `pad` on every side for ink outside the advance
    std::vector<Run> runs;
    // Turns false at the first partly transparent pixel: runs overwrite what lies under them, and
    // such a pixel has to be blended.
    bool runsOnly = true;
    int advance = 0, pad = 0;
  };
  QFont font;
  // Empty until the first setFont; PaintTrace tests this so that the first paint fills the cache
  // whatever the font is.
  std::optional<QFontMetrics> metrics;
  // Indexed by character code. The entries below 32 stay 0, and callers must keep the index under
  // 127.
  std::array<int, 127> charWidths{};
  // The colour is part of the key because the runs hold finished pixels: colour 0x0000FF with 'A'
  // (0x41) gives key 0xFF41.
  std::unordered_map<uint64_t, Glyph> letters;  // colour << 8 | letter
  std::unordered_map<size_t, Glyph> numbers;
  // Point buffer that PaintTrace fills anew for each channel, kept here so its memory is reused
  // between paints.
  std::vector<traces::Point> curve;

  void setFont(const QFont& f) {
    font = f;
    metrics.emplace(f);
    for (int c = 32; c < 127; ++c) charWidths[size_t(c)] = metrics->horizontalAdvance(QChar(c));
    // The kept images belong to the old font, so they must go whenever the font changes.
    letters.clear();
    numbers.clear();
  }
  // Draws the text once into a transparent image and then collects its inked pixels row by row as
  // runs. setFont must have run before, as the metrics are read unchecked.
  Glyph make(const QString& text, uint32_t colour) const {
    Glyph g;
    g.advance = metrics->horizontalAdvance(text);
    // Half the line height plus two: a height of 16 gives a margin of 10 on each side.
    g.pad = metrics->height() / 2 + 2;
    g.image = QImage(g.advance + 2 * g.pad, metrics->height() + 2 * g.pad, QImage::Format_ARGB32_Premultiplied);
    g.image.fill(Qt::transparent);
    {
      // The painter lives in its own block so that it has finished with the image before the
      // pixels are read below.
      QPainter p(&g.image);
      p.setFont(font);
      p.setPen(plat::toQColor(colour));
      p.drawText(g.pad, g.pad + metrics->ascent(), text);
    }
    for (int y = 0; y < g.image.height(); ++y) {
      const auto* line = reinterpret_cast<const uint32_t*>(g.image.constScanLine(y));
      for (int x = 0; x < g.image.width(); ++x) {
        // In this premultiplied format the top byte is the alpha: 0 means no ink and 255 a pixel
        // that can be copied as it is.
        const uint32_t px = line[x], alpha = px >> 24;
        if (alpha == 0) continue;
        if (alpha != 255) g.runsOnly = false;
        // A pixel joins the last run only on the same row, directly to its right and with the same
        // value. Equal pixels at x 5, 6 and 7 become one run at 5 of length 3.
        if (!g.runs.empty() && g.runs.back().y == y && g.runs.back().x + g.runs.back().length == x &&
            g.runs.back().pixel == px)
          ++g.runs.back().length;
        else
          g.runs.push_back({int16_t(y), int16_t(x), 1, px});
      }
    }
    return g;
  }
  // try_emplace puts in an empty glyph when the key is new, and only then is the text drawn; later
  // calls cost a lookup.
  const Glyph& letter(unsigned char c, uint32_t colour) {
    auto [it, added] = letters.try_emplace((uint64_t(colour) << 8) | c);
    if (added) it->second = make(QString(QChar(c)), colour);
    return it->second;
  }
  const Glyph& number(size_t i) {
    // Scrolling through a long trace would otherwise add a glyph for every tenth base. The
    // clearing comes before the insertion, so the returned reference is good until a later call
    // clears the map again.
    if (numbers.size() > 4096) numbers.clear();
    auto [it, added] = numbers.try_emplace(i);
    if (added) it->second = make(QString::number(i), 0);
    return it->second;
  }
};

namespace {

// Puts cached text into an RGB32 image: the runs straight into the pixels, or the image
// through a painter when its edges are smoothed.
class StripBlitter {
 public:
  // The pixel pointer is fetched once, so the image must outlive the blitter and must not be
  // replaced or resized while it is in use.
  explicit StripBlitter(QImage& img)
      : img_(img), bits_(img.bits()), stride_(img.bytesPerLine()), w_(img.width()), h_(img.height()) {}
  template <class Glyph>
  void operator()(const Glyph& g, int x, int y) {
    // Callers give the corner of the text cell; the glyph image begins `pad` pixels further left
    // and higher.
    x -= g.pad;
    y -= g.pad;
    if (!g.runsOnly) {
      // Opened at the first smoothed glyph and kept for the following ones; a strip made of runs
      // alone never needs a painter.
      if (!painter_) painter_.emplace(&img_);
      painter_->drawImage(x, y, g.image);
      return;
    }
    for (const auto& r : g.runs) {
      const int py = y + r.y;
      if (py < 0 || py >= h_) continue;
      // Clips the run to the image, since the loop below writes without a check. A run from x -3
      // of length 5 leaves pixels 0 and 1.
      const int x0 = std::max(0, x + r.x), x1 = std::min(w_, x + r.x + r.length);
      auto* line = reinterpret_cast<uint32_t*>(bits_ + py * stride_);
      for (int px = x0; px < x1; ++px) line[px] = r.pixel;
    }
  }

 private:
  QImage& img_;
  uchar* bits_;
  qsizetype stride_;
  int w_, h_;
  std::optional<QPainter> painter_;
};

}  // namespace

TABIForm::TABIForm(QWidget* owner, traces::TraceHost* mw) : plat::ChildForm(owner), mainWindow(mw) {
  setObjectName(QStringLiteral("ABIForm"));
  setWindowTitle(QStringLiteral("ABI Trace Display"));
  // Its save question names its caption: no two open windows share one.
  keepCaptionUnique();
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  resize(768, 176 + 24);
  seqFont = QFont(QStringLiteral("Times New Roman"));
  seqFont.setPixelSize(13);
  printFont = QFont(QStringLiteral("Arial"));
  printFont.setPixelSize(12);
  paint_ = std::make_unique<PaintCache>();
  // tickAutoScroll asks this for the pointer in client coordinates, because a pointer resting
  // outside the window sends no move events.
  pointerPosition = [this] { return client->mapFromGlobal(QCursor::pos()); };
  autoScroll_ = new QTimer(this);
  autoScroll_->setInterval(30);
  connect(autoScroll_, &QTimer::timeout, this, [this] { tickAutoScroll(); });
  // Controls come first: they create MainMenu, which buildMenus fills.
  buildControls();
  buildMenus();
  posLabel->setText(QStringLiteral("none"));
}

TABIForm::~TABIForm() = default;

void TABIForm::addToFrame() {
  // The host may put the window into its MDI frame. Without a host, or when no sub-window was made
  // around it, the window shows itself below.
  if (mainWindow) mainWindow->addTraceWindow(this);
  if (!qobject_cast<QMdiSubWindow*>(parentWidget())) show();
}

// ---------------------------------------------------------------- controls and menus

void TABIForm::buildControls() {
  QVBoxLayout* outer = plat::menuBarLayout(this, MainMenu);

  auto* area = new HookWidget(this);
  client = area;
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  QPalette pal = client->palette();
  pal.setColor(QPalette::Window, Qt::white);
  client->setPalette(pal);
  // Without tracking, moves arrive only while a button is held, and the crosshairs could not
  // follow a free pointer.
  client->setMouseTracking(true);
  outer->addWidget(client, 1);
  area->onPress = [this](QMouseEvent* e) { MouseDownAt(int(e->position().x()), int(e->position().y())); };
  area->onMove = [this](QMouseEvent* e) { MouseMoveAt(int(e->position().x()), int(e->position().y())); };
  area->onRelease = [this](QMouseEvent* e) { MouseUpAt(int(e->position().x()), int(e->position().y())); };
  area->onResize = [this] { FormResize(); };
  // The pointer left the window: no move will come to hide the read-out.
  area->onLeave = [this] { hideCrosshairs(); };

  auto* tp = new HookWidget(client);
  toolPanel = tp;
  toolPanel->setObjectName(QStringLiteral("toolPanel"));
  toolPanel->setAutoFillBackground(true);
  toolPanel->setPalette(QApplication::palette());
  toolPanel->setMouseTracking(true);
  // Moves over the panel are delivered to the panel and not to the client, so the crosshairs have
  // to be hidden from here.
  tp->onMove = [this](QMouseEvent*) { hideCrosshairs(); };

  xTrack = new QSlider(Qt::Horizontal, toolPanel);
  xTrack->setObjectName(QStringLiteral("xTrack"));
  xTrack->setRange(1, 9);
  xTrack->setValue(5);
  xTrack->setToolTip(QStringLiteral("Horizontal Scale"));
  // The sliders and the scroll bar take no focus, so the arrow keys stay with the form, where they
  // move the edit cursor.
  xTrack->setFocusPolicy(Qt::NoFocus);
  xTrack->setGeometry(4, 5, 120, 24);
  // Connected after the value is set: the handler looks up menu items, which do not exist until
  // buildMenus has run.
  connect(xTrack, &QSlider::valueChanged, this, [this] { xTrackChange(); });

  Label1 = new QLabel(QStringLiteral("Selected:"), toolPanel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(132, 9, 56, 16);
  posLabel = new QLabel(toolPanel);
  posLabel->setObjectName(QStringLiteral("posLabel"));
  posLabel->setGeometry(190, 9, 90, 16);

  auto bevel = [this](const char* name) {
    auto* b = new QLabel(toolPanel);
    b->setObjectName(QString::fromLatin1(name));
    b->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return b;
  };
  Bevel1 = bevel("Bevel1");
  Bevel2 = bevel("Bevel2");
  QFont labelFont(QStringLiteral("Times New Roman"));
  labelFont.setPixelSize(11);
  titleLabel = new QLabel(toolPanel);
  titleLabel->setObjectName(QStringLiteral("titleLabel"));
  titleLabel->setFont(labelFont);
  fileLabel = new QLabel(toolPanel);
  fileLabel->setObjectName(QStringLiteral("fileLabel"));
  fileLabel->setFont(labelFont);

  auto* strip = new HookWidget(client);
  baseStrip = strip;
  baseStrip->setObjectName(QStringLiteral("baseStrip"));
  // The strip, the trace area and the crosshair parts let the mouse through, so the client's hooks
  // get all positions in client coordinates.
  baseStrip->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Painting just copies the finished image; its content changes only when PaintTrace or
  // invertStrip draws into it.
  strip->onPaint = [this](QPainter& p) { p.drawImage(0, 0, baseImage); };
  auto* trace = new HookWidget(client);
  traceArea = trace;
  traceArea->setObjectName(QStringLiteral("traceArea"));
  traceArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  trace->onPaint = [this](QPainter& p) { p.drawImage(0, 0, traceImage); };

  Panel1 = new QWidget(client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  Panel1->setPalette(pal);
  Panel1->setAttribute(Qt::WA_TransparentForMouseEvents);

  yTrack = new QSlider(Qt::Vertical, client);
  yTrack->setObjectName(QStringLiteral("yTrack"));
  yTrack->setRange(1, 25);
  yTrack->setValue(19);
  // Puts 1 at the top and 25 at the bottom, the reverse of Qt's usual vertical slider.
  yTrack->setInvertedAppearance(true);
  yTrack->setToolTip(QStringLiteral("Vertical Scale"));
  yTrack->setFocusPolicy(Qt::NoFocus);
  connect(yTrack, &QSlider::valueChanged, this, [this] { yTrackChange(); });

  horizScroll = new QScrollBar(Qt::Horizontal, client);
  horizScroll->setObjectName(QStringLiteral("horizScroll"));
  horizScroll->setSingleStep(10);
  horizScroll->setPageStep(50);
  horizScroll->setRange(0, 0);
  horizScroll->setFocusPolicy(Qt::NoFocus);
  // Any change of the bar's value repaints. Code that moves the bar and paints by itself blocks
  // the signals to avoid a second paint.
  connect(horizScroll, &QScrollBar::valueChanged, this, [this] { PaintTrace(); });

  auto dots = [this](const char* name) {
    auto* w = new HookWidget(client);
    w->setObjectName(QString::fromLatin1(name));
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->onPaint = [w](QPainter& p) { paintDots(w, p); };
    w->hide();
    return w;
  };
  hLine = dots("hLine");
  vLine = dots("vLine");
  trackLabel = new QLabel(client);
  trackLabel->setObjectName(QStringLiteral("trackLabel"));
  trackLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  trackLabel->setAutoFillBackground(true);
  trackLabel->hide();

  FindDialog1 = new plat::FindDialog(this);
  // FindInSequence is given the text alone, so the dialog's option boxes would have no effect
  // here.
  for (QCheckBox* b : FindDialog1->findChildren<QCheckBox*>()) b->hide();
  connect(FindDialog1, &plat::FindDialog::find, this, [this] { FindAgain1Click(); });
}

void TABIForm::buildMenus() {
  using plat::MenuDecl;
  auto it = [](std::string caption, std::string name, std::function<void()> h, std::string shortcut = {}) {
    return plat::menuItem(std::move(caption), std::move(name), std::move(h), std::move(shortcut));
  };
  const auto sep = plat::menuSeparator;
  const auto sub = plat::subMenu;
  // Wraps a host method as a menu handler. The host is tested when the item is chosen, so in a
  // window without one the item does nothing.
  auto host = [this](void (traces::TraceHost::*f)()) {
    return [this, f] {
      if (mainWindow) (mainWindow->*f)();
    };
  };
  std::vector<MenuDecl> scales, zooms;
  // The order is a contract: position i goes to setHorizontalScale, which uses it for its own name
  // list, for kHorizontalScales and, plus one, for the slider.
  const char* scaleNames[] = {"N162", "N141", "N131", "N121", "N112", "N212", "N312", "N411", "N11"};
  const char* scaleCaptions[] = {"1:5", "1:4", "1:3", "1:2", "1:1", "2:1", "3:1", "4:1", "5:1"};
  for (int i = 0; i < 9; ++i) scales.push_back(it(scaleCaptions[i], scaleNames[i], [this, i] { setHorizontalScale(i); }));
  // Position i is likewise the index setZoom uses for kZooms and for its own list of names.
  const char* zoomNames[] = {"N122", "N142", "N111", "N211", "N311", "N412", "N4001"};
  const char* zoomCaptions[] = {"25%", "50%", "100%", "150%", "200%", "300%", "400%"};
  for (int i = 0; i < 7; ++i) zooms.push_back(it(zoomCaptions[i], zoomNames[i], [this, i] { setZoom(i); }));

  std::vector<MenuDecl> menus = {
      sub("&File", "File1", 0,
          {it("&Open ...", "Open1", host(&traces::TraceHost::openFiles), plat::kOpenShortcut),
           it("&New Alignment", "NewAlignment1", host(&traces::TraceHost::newAlignment), "Ctrl+N"),
           it("New from Clipboard", "NewfromClipboard1", host(&traces::TraceHost::newFromClipboard)),
           it("New Text", "NewText1", host(&traces::TraceHost::newText)),
           it("Open as Text", "OpenasText1", host(&traces::TraceHost::openAsText)), sep(),
           it("&Save", "Save1", [this] { Save1Click(); }, "Ctrl+S"),
           it("Save &As", "SaveAs1", [this] { SaveAs1Click(); }),
           it("Export as Text", "SaveasText1", [this] { SaveasText1Click(); }),
           it("Export as Fasta", "SaveasFasta1", [this] { SaveasFasta1Click(); }),
           it("Export trace values (tab-delimited text)", "Exporttracevalues1", [this] { Exporttracevalues1Click(); }),
           sep(), it("&Info", "Info1", [this] { Info1Click(); }), sep(),
           sub("Print Scaling", "PrintScaling1", 0,
               {sub("X scaling", "Xscaling1", 0,
                    {it("25 %", "N0251", [this] { setPrintXScaling(0); }),
                     it("50 %", "N051", [this] { setPrintXScaling(1); }),
                     it("100 %", "N12", [this] { setPrintXScaling(2); }),
                     it("200 %", "N41", [this] { setPrintXScaling(3); }),
                     it("400 %", "N4002", [this] { setPrintXScaling(4); }),
                     it("other", "other1", [this] { other1Click(); })}),
                sub("Y scaling", "Yscaling1", 0,
                    {it("25 %", "N251", [this] { setPrintYScaling(0); }),
                     it("50 %", "N501", [this] { setPrintYScaling(1); }),
                     it("100 %", "N1001", [this] { setPrintYScaling(2); }),
                     it("200 %", "N2001", [this] { setPrintYScaling(3); }),
                     it("400 %", "N4003", [this] { setPrintYScaling(4); }),
                     it("other", "other2", [this] { other2Click(); })})}),
           it("Print Setup", "PrintSetup1", [this] { PrintSetup1Click(); }),
           it("&Print", "Print1", [this] { Print1Click(); }, "Ctrl+P"), sep(),
           it("Batch ABI to SCF trace file conversion", "BatchABItoSCFtracefileconversion1",
              host(&traces::TraceHost::batchAbiToScf)),
           it("Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1",
              host(&traces::TraceHost::batchExportTraces)),
           sep(),
           it("Close", "Close1", [this] { Close1Click(); }),
           it("Exit", "Exit1", host(&traces::TraceHost::exitProgram))}),
      sub("&Edit", "Edit1", 1,
          {it("Copy sequence as raw text", "Copy1", [this] { Copy1Click(); }),
           it("Copy Fasta formatted", "CopyFastaformatted1", [this] { CopyFastaformatted1Click(); }),
           it("Copy selection", "Copyselection1", [this] { Copyselection1Click(); }, "Ctrl+C"), sep(),
           it("Copy trace as a Metafile", "CopyasMetafile1", [this] { CopyasMetafile1Click(); }),
           it("Copy trace window as a bitmap", "Copytracewindowasabitmap1", [this] { Copytracewindowasabitmap1Click(); }),
           sep(),
           it("&Find", "Find1", [this] { Find1Click(); }, "Ctrl+F"),
           it("Find &Again", "FindAgain1", [this] { FindAgain1Click(); }, "F3"), sep(),
           it("Revert edited to non-editable sequence", "Reverteditedtononeditablesequence1",
              [this] { Reverteditedtononeditablesequence1Click(); })}),
      sub("&View", "View1", 2,
          {it("Non-editable sequence", "Noneditablesequence1", [this] { Noneditablesequence1Click(); }),
           it("Editable sequence", "Editablesequence1", [this] { Editablesequence1Click(); }), sep(),
           it("Reverse Complement", "ReverseComplement1", [this] { ReverseComplement1Click(); }),
           it("Raw Data (DATA tags 1-4)", "RawData1", [this] { RawData1Click(); }), sep(),
           it("Positional Crosshairs", "PositionalCrosshairs1", [this] { PositionalCrosshairs1Click(); })}),
      sub("Horizontal &Scale", "HorizontalScale1", 2, scales),
      sub("&Zoom", "Zoom1", 2, zooms),
      sub("&Window", "Window1", 4,
          {it("Tile", "Tile1", host(&traces::TraceHost::tile)), it("Cascade", "Cascade1", host(&traces::TraceHost::cascade))}),
      sub("&Help", "Help1", 5,
          {it("Contents", "Contents1", host(&traces::TraceHost::helpContents)), it("About", "About1", [this] { About1Click(); })}),
  };
  items_ = plat::buildMenuBar(MainMenu, menus);
  // These are guarded against a missing name; the lists below dereference the result, so a renamed
  // item must be renamed there too.
  for (const char* n : {"Noneditablesequence1", "Editablesequence1", "ReverseComplement1", "RawData1",
                        "PositionalCrosshairs1"})
    if (QAction* a = item(n)) a->setCheckable(true);
  for (auto* n : scaleNames) item(n)->setCheckable(true);
  for (auto* n : zoomNames) item(n)->setCheckable(true);
  for (auto* n : {"N0251", "N051", "N12", "N41", "N4002", "other1", "N251", "N501", "N1001", "N2001", "N4003", "other2"})
    item(n)->setCheckable(true);
  // Checking an item here runs none of the scale or mode code, so these marks have to agree with
  // the starting values of the view and the sliders.
  item("N12")->setChecked(true);
  item("N1001")->setChecked(true);
  item("Noneditablesequence1")->setChecked(true);
  item("PositionalCrosshairs1")->setChecked(true);
  item("N112")->setChecked(true);
  item("N111")->setChecked(true);
}

QAction* TABIForm::item(const std::string& name) const { return plat::findItem(items_, name); }

QMenu* TABIForm::menu(const std::string& name) const {
  // Null for an unknown name as well as for an item that opens no submenu.
  QAction* a = item(name);
  return a ? a->menu() : nullptr;
}

void TABIForm::refreshItems() {
  // A trace without called bases (SCF) would be left without bases by a revert.
  item("Reverteditedtononeditablesequence1")->setEnabled(!trace.calledSequence.empty());
  // The view's modes as the menu shows them. An SCF window shows and saves only the editable
  // calls, so neither text item can be chosen there.
  item("Noneditablesequence1")->setChecked(!view.editableShown);
  item("Editablesequence1")->setChecked(view.editableShown);
  item("Noneditablesequence1")->setEnabled(!trace.fromScf);
  item("Editablesequence1")->setEnabled(!trace.fromScf && !view.rawMode);
  item("ReverseComplement1")->setChecked(view.reverseComplemented);
  item("ReverseComplement1")->setEnabled(!view.rawMode);
  // The item keeps its enabled state while raw data are shown, whatever the counts, because it is
  // also the way back to the analysed view.
  QAction* raw = item("RawData1");
  raw->setChecked(view.rawMode);
  raw->setText(view.rawMode ? QStringLiteral("Analyzed data and Sequence") : QStringLiteral("Raw Data (DATA tags 1-4)"));
  // SCF files carry no raw channels.
  raw->setEnabled(view.rawMode || trace.rawCounts[0] > 0);
}

// ---------------------------------------------------------------- reading

bool TABIForm::acceptRead(traces::TraceRead r, bool scf) {
  // A refused read returns before anything is assigned, so a window already showing a trace keeps
  // it, edits included.
  if (!r.ok) {
    plat::showMessage(traces::refusalMessage(r.record.fileName.empty() ? std::string() : r.record.fileName, r.reason));
    return false;
  }
  trace = std::move(r.record);
  // Set before refreshItems, which decides from it which sequence items can be chosen.
  trace.fromScf = scf;
  modified = false;
  // A reused window starts the new trace as a new window would: forward, analysed data, and
  // the text the file kind offers (an SCF file holds only the editable calls).
  view.reverseComplemented = false;
  view.rawMode = false;
  view.editableShown = scf;
  trace.shownSequence = traces::shownText(trace, view.editableShown, false);
  view.selectionStart = view.selectionWidth = 0;
  view.cursorShown = false;
  view.cursorBase = 0;
  view.findPosition = 0;
  posLabel->setText(QStringLiteral("none"));
  // A smaller maximum alone would not bring the bar back to the start: an old position still
  // inside the new range would remain.
  horizScroll->setValue(0);
  refreshItems();
  LayoutTraceWindow();
  return true;
}

bool TABIForm::ReadAbiFile(const std::string& path) {
  traces::TraceRead r = traces::readTraceFile(path, traces::TraceKind::Abi);
  // A failed read may come back without a name, and the refusal message needs one.
  if (!r.ok) r.record.fileName = path;
  return acceptRead(std::move(r), false);
}

bool TABIForm::ReadScfFile(const std::string& path) {
  traces::TraceRead r = traces::readTraceFile(path, traces::TraceKind::Scf);
  if (!r.ok) r.record.fileName = path;
  return acceptRead(std::move(r), true);
}

// ---------------------------------------------------------------- layout and painting

int TABIForm::clientWidth() const { return client->width(); }
int TABIForm::clientHeight() const { return client->height(); }
int TABIForm::scrollPosition() const { return horizScroll->value(); }
// The bar clamps the position to its range, and a real change paints at once through valueChanged
// unless the caller blocks signals.
void TABIForm::setScrollPosition(int pos) { horizScroll->setValue(pos); }

void TABIForm::showEvent(QShowEvent* e) {
  // formClose clears `painted`, after which FormResize does nothing, so a window shown again needs
  // its layout from here.
  plat::ChildForm::showEvent(e);
  LayoutTraceWindow();
}

void TABIForm::LayoutTraceWindow() {
  // 1-2. Colours and slots.
  auto colour = [this](char c) -> uint32_t {
    // The value 1 from the host's table is drawn as 0, which is black; black is also used for
    // every letter when there is no host.
    const uint32_t v = mainWindow ? mainWindow->nucleotideColour(static_cast<unsigned char>(c)) : 0;
    return v == 1 ? 0 : v;
  };
  // Slots 0 to 4 hold the colours of G, A, T, C and N, and slots 6 to 10 those of their
  // complements. In a reversed view PaintTrace adds 6, so the G channel (slot 0) takes slot 6, the
  // colour of C.
  const char fwd[] = {'G', 'A', 'T', 'C', 'N'}, cmp[] = {'C', 'T', 'A', 'G', 'N'};
  for (int i = 0; i < 5; ++i) {
    baseColors[size_t(i)] = colour(fwd[i]);
    baseColors[size_t(i + 6)] = colour(cmp[i]);
  }
  baseColors[5] = baseColors[11] = 0;
  // Letters without a slot of their own are coloured as N; U shares the slot of T.
  baseSlot.fill(4);
  for (char c : {'G', 'g'}) baseSlot[size_t(c)] = 0;
  for (char c : {'A', 'a'}) baseSlot[size_t(c)] = 1;
  for (char c : {'T', 't', 'U', 'u'}) baseSlot[size_t(c)] = 2;
  for (char c : {'C', 'c'}) baseSlot[size_t(c)] = 3;

  // At least one pixel, since an image of width 0 would be null and PaintTrace would return
  // without drawing.
  const int w = std::max(1, clientWidth());
  const int scrollH = horizScroll->sizeHint().height();
  // 3-4. The two areas.
  toolPanel->setGeometry(0, 0, w, kToolPanelHeight);
  baseStrip->setGeometry(0, kToolPanelHeight + 1, w, kStripHeight);
  baseImage = QImage(w, kStripHeight, QImage::Format_RGB32);
  baseImage.fill(Qt::white);
  Panel1->setGeometry(0, kToolPanelHeight + 1, view.leftMargin, kStripHeight);
  Panel1->raise();
  // What remains of the client between the base strip and the scroll bar, again at least one
  // pixel; the extra 1 is the gap under the tool panel.
  const int th = std::max(1, clientHeight() - kToolPanelHeight - kStripHeight - scrollH - 1);
  traceArea->setGeometry(0, traceAreaTop(), w, th);
  traceImage = QImage(w, th, QImage::Format_RGB32);
  traceImage.fill(Qt::white);
  horizScroll->setGeometry(0, clientHeight() - scrollH, w, scrollH);
  // 5. Scroll range.
  horizScroll->setMaximum(traces::scrollMaximum(trace, view, w));
  // 6.
  view.baselineY = th - 5;
  // With an area 100 pixels high the baseline lies at 95 and the top at 1, which leaves 94 pixels
  // for the curves. Both must be set before the fitted scale is computed from them.
  view.traceTopY = 1;
  // 7. Labels.
  titleLabel->setText(plat::fromDocText("Sample: " + trace.sampleName));
  fileLabel->setText(plat::fromDocText("File: " + trace.fileName));
  titleLabel->adjustSize();
  fileLabel->adjustSize();
  const int bevelLeft = 290;
  Bevel1->setGeometry(bevelLeft, 6, titleLabel->width() + 6, 22);
  titleLabel->move(bevelLeft + 3, 6 + (22 - titleLabel->height()) / 2);
  // QRect::right() is the last pixel inside. A title 120 wide gives a first bevel from 290 to 415,
  // so the second starts at 418.
  Bevel2->setGeometry(Bevel1->geometry().right() + 1 + 2, 6, fileLabel->width() + 6, 22);
  fileLabel->move(Bevel2->x() + 3, 6 + (22 - fileLabel->height()) / 2);
  // The frames overlap their labels and have to lie behind them.
  Bevel1->lower();
  Bevel2->lower();
  // 9. The fitted scale; in raw mode the raw range fits the area.
  view.fittedVerticalScale = traces::fittedScale(trace, view.rawMode, view.baselineY, view.traceTopY);
  // 10.
  yTrack->setGeometry(0, traceAreaTop(), view.leftMargin - 2, std::min(th, 160));
  yTrack->raise();
  // 11. Crosshairs: placed anew and hidden, lines and read-out together, until the next move
  // over the trace shows them where the pointer is.
  hideCrosshairs();
  // Only the fixed coordinate and the length matter here; MouseMoveAt later moves this line in y
  // and the vertical one in x.
  hLine->setGeometry(view.leftMargin, 0, std::max(1, w - view.leftMargin), 1);
  vLine->setGeometry(0, traceAreaTop(), 1, std::max(1, clientHeight() - traceAreaTop()));
  trackLabel->raise();
  hLine->raise();
  vLine->raise();
  // Turns the new fitted scale into the scale in use and paints. A lowered scroll maximum may
  // already have caused a paint with the old baseline, so this last one is needed.
  yTrackChange();
}

void TABIForm::PaintTrace() {
  // Sliders and the scroll bar can ask for a paint before the first layout has made the images.
  if (traceImage.isNull() || baseImage.isNull()) return;
  const int pos = scrollPosition();
  const std::string& text = trace.shownSequence;
  const size_t n = text.size();
  const int iw = baseImage.width();
  // Raw channels are drawn forward, so the reversed colours and positions must not apply to them.
  const bool rc = view.reverseComplemented && !view.rawMode;

  // Base strip: letters and numbers from a cache of drawn glyphs, copied as pixel runs.
  {
    baseImage.fill(Qt::white);
    PaintCache& cache = *paint_;
    QFont f = seqFont;
    // A size of 0 means that the font keeps its own pixel size at this scale.
    if (const int size = traces::baseFontSize(view.horizontalScale)) f.setPointSize(size);
    // Hard edges let the glyphs be copied as pixel runs, without a painter.
    f.setStyleStrategy(QFont::NoAntialias);
    // The font changes with the horizontal scale; while it stays the same, scrolling reuses the
    // drawn glyphs.
    if (f != cache.font || !cache.metrics) cache.setFont(f);
    charWidths = cache.charWidths;
    if (!view.rawMode) {
      StripBlitter blit(baseImage);
      // Says at which base to start for this scroll position, and whether the positions then rise
      // from base to base.
      const traces::BaseLoop loop = traces::baseLoop(trace, view, n, pos);
      for (size_t i = loop.first; i <= n; ++i) {
        const int64_t s = traces::baseSample(trace, rc, i, n);
        // A negative sample means that the base has no place on the trace. Forward, the loop ends
        // there; reversed, the base is skipped and the loop goes on.
        if (s < 0) {
          if (!rc) break;
          continue;
        }
        const int wx = int(traces::sampleOffset(view, double(s)) - pos);
        // Past the right edge nothing further can show as long as positions rise. In a reversed
        // view without that order, later bases may still fall inside, so only this one is skipped.
        if (wx + view.leftMargin > iw) {
          if (!rc || loop.ascending) break;
          continue;
        }
        if (wx < 0) continue;
        if (i % 10 == 0) {
          const PaintCache::Glyph& g = cache.number(i);
          // Centres the number over its base: one 14 pixels wide starts 7 to the left of the peak.
          blit(g, wx + view.leftMargin - g.advance / 2, numberY);
        }
        const unsigned char letter = static_cast<unsigned char>(text[i - 1]);
        // Keeps the index inside the width table, which ends at 126, and leaves out control codes
        // and non-ASCII letters.
        if (letter < 32 || letter >= 127) continue;
        const uint32_t colour = baseColors[size_t(baseSlot[letter])];
        blit(cache.letter(letter, colour), wx + view.leftMargin - charWidths[letter] / 2, letterY);
      }
    }
  }

  // Trace area.
  {
    traceImage.fill(Qt::white);
    {
      // The canvas is confined to this block so that it is done with the image before drawCurve
      // writes to it.
      plat::Canvas cv(traceImage);
      cv.line(view.leftMargin, view.traceTopY, view.leftMargin, view.baselineY, 0);
      const uint32_t count = traces::drawnCount(trace, view.rawMode);
      cv.line(view.leftMargin, view.baselineY, int(view.leftMargin + count / view.horizontalScale * view.zoom),
              view.baselineY, 0);
    }
      for (int c = 0; c < 4; ++c) {
      traces::curvePoints(trace, view, c, pos, traceImage.width(), paint_->curve);
      // A channel without an entry in the base order is treated as N and gets that colour.
      const char letter = size_t(c) < trace.baseOrder.size() ? trace.baseOrder[size_t(c)] : 'N';
      const int slot = static_cast<unsigned char>(letter) < 127 ? baseSlot[static_cast<unsigned char>(letter)] : 4;
      traces::drawCurve(traceImage, paint_->curve, plat::toQColor(baseColors[size_t(slot + (rc ? 6 : 0))]).rgb() & 0xFFFFFF);
    }
  }

  if (!view.rawMode) {
    // Selection.
    if (view.selectionWidth > 0) {
      // Unscrolled pixels become screen pixels here, and the part under the left margin is cut
      // off. A start of 500 and width of 80 at scroll 450 inverts 50 to 130, if the margin is no
      // wider than 50.
      const int x1 = std::max(view.selectionStart - pos, view.leftMargin);
      const int x2 = std::max(view.selectionStart + view.selectionWidth - pos, view.leftMargin);
      if (x2 > x1) {
        plat::Canvas(traceImage).invertRect(QRect(x1, 0, x2 - x1, traceImage.height()));
        plat::Canvas(baseImage).invertRect(QRect(x1, 0, x2 - x1, baseImage.height()));
      }
    }
    // Edit cursor.
    if (view.cursorShown && view.editableShown && view.cursorBase >= 1 && size_t(view.cursorBase) <= n) {
      const int64_t s = traces::baseSample(trace, rc, size_t(view.cursorBase), n);
      if (s >= 0) {
        const unsigned char letter = static_cast<unsigned char>(text[size_t(view.cursorBase) - 1]);
        const int cw = letter < 127 ? charWidths[letter] : 0;
        // The same centring as for the letters above, so the inverted block falls on the letter it
        // marks.
        const int x = int(traces::sampleOffset(view, double(s)) - pos) + view.leftMargin - cw / 2;
        plat::Canvas cv(baseImage);
        QFont f = seqFont;
        // The cursor's height must come from the same font size as the letters at this scale.
        if (const int size = traces::baseFontSize(view.horizontalScale)) f.setPointSize(size);
        cv.setFont(f);
        cv.invertRect(QRect(x, letterY, cw, cv.textHeight("A")));
      }
    }
  }
  traceArea->update();
  // Raw data have no base calls, so the strip and the white panel over its margin disappear with
  // them.
  baseStrip->setVisible(!view.rawMode);
  Panel1->setVisible(!view.rawMode);
  baseStrip->update();
  painted = true;
}

void TABIForm::FormResize() {
  // Resizes before the first paint, or after the window was closed, need no layout; reading a
  // trace and showing the window each make their own.
  if (painted) LayoutTraceWindow();
}

// Set by overtyping and by a revert that changed something; cleared by a successful save or by
// reading a new trace.
bool TABIForm::hasUnsavedWork() const { return modified; }

// A save that failed keeps the window and its edits.
void TABIForm::saveWork() { Save1Click(); }

void TABIForm::formClose() {
  // Stopped here so that no tick scrolls or paints a closed window.
  autoScroll_->stop();
  painted = false;
  if (FindDialog1) FindDialog1->hide();
}

// ---------------------------------------------------------------- mouse

void TABIForm::SelectionToBases(int& first, int& last) const {
  traces::selectionToBases(trace, view, trace.shownSequence.size(), first, last);
}

void TABIForm::MouseDownAt(int x, int y) {
  setFocus();  // the keys that move and type at the cursor come to the window
  // Any press drops the old selection, even one outside the trace that begins no drag.
  view.selectionWidth = 0;
  PaintTrace();
  if (y > kToolPanelHeight && y < clientHeight() && x > view.leftMargin) {
    dragging = true;
    // The anchor includes the scroll position, so it stays on the same place of the trace while
    // the view scrolls under the drag.
    dragAnchor = dragCurrent = x + scrollPosition();
  }
}

void TABIForm::invertStrip(int x1, int x2) {
  // Inverting a band twice restores it. A drag therefore only has to invert what lies between its
  // old and its new end, without a full paint.
  if (x2 <= x1) return;
  plat::Canvas(traceImage).invertRect(QRect(x1, 0, x2 - x1, traceImage.height()));
  traceArea->update();
  if (!view.rawMode) {
    plat::Canvas(baseImage).invertRect(QRect(x1, 0, x2 - x1, baseImage.height()));
    baseStrip->update();
  }
}

void TABIForm::MouseMoveAt(int x, int y) {
  if (dragging) {
    // Positions outside -50 to 10000 count as a point left of the window, and so may set off
    // scrolling to the left.
    if (x < -50 || x > 10000) x = -50;
    // The first step is taken at once, and the call starts the timer that continues while the
    // pointer rests outside.
    if (x > clientWidth() && scrollPosition() < horizScroll->maximum()) {
      AutoScrollRight();
    } else if (x < view.leftMargin && scrollPosition() > 0) {
      AutoScrollLeft();
    }
    const int c = std::max(x, view.leftMargin);
    // The old end of the drag in screen pixels, computed after the possible scroll above, since
    // that changes what it maps to.
    const int d = dragCurrent - scrollPosition();
    // Moving from 300 to 320 inverts those 20 pixels; coming back to 310 inverts 310 to 320 again,
    // which restores them.
    if (!view.rawMode) invertStrip(std::min(d, c), std::max(c, d));
    dragCurrent = scrollPosition() + c;
    view.selectionStart = std::min(dragAnchor, dragCurrent);
    view.selectionWidth = std::abs(dragCurrent - dragAnchor);
  }
  const int stripBottom = kToolPanelHeight + 1 + kStripHeight;
  // The read-out has a meaning only over the curves, so above them or in the margin it is hidden;
  // the drag has been handled before this.
  if (y < stripBottom || x < view.leftMargin) {
    hideCrosshairs();
    return;
  }
  if (!crosshairs_) return;
  client->setCursor(Qt::CrossCursor);
  const double hs = view.horizontalScale, zoom = view.zoom;
  // The reverse of the drawing: scroll 300 and 100 pixels past the margin at scale 2 and zoom 1
  // give sample 800.
  const int sample = int((scrollPosition() + x - view.leftMargin) * hs / zoom);
  // Height above the baseline, turned back into a signal value: 50 pixels at vertical scale 12 and
  // zoom 2 read as 300.
  int value = int((traceAreaTop() + view.baselineY - y) * view.verticalScale / zoom);
  std::string text;
  if (view.rawMode) {
    // In raw mode the readings count from the lowest raw value, which has to be added back.
    value += trace.rawMin;
    text = std::to_string(sample) + ", " + std::to_string(value);
  } else {
    const double p = scrollPosition() + x - view.leftMargin;
    const size_t n = trace.shownSequence.size();
    text = std::to_string(sample) + ", " + std::to_string(value) + ": " +
           std::to_string(traces::baseUnderPointer(trace, view, n, p));
  }
  trackLabel->setText(QString::fromStdString(text));
  trackLabel->adjustSize();
  int lx = x + 10;
  // Near the right edge the label changes sides. In a client 600 wide, a label of 80 at pointer
  // 520 would end at 610, past 590, so it starts at 430 instead.
  if (lx + trackLabel->width() > clientWidth() - 10) lx = x - 10 - trackLabel->width();
  trackLabel->move(lx, y - trackLabel->height() / 2);
  hLine->move(hLine->x(), y);
  vLine->move(x, vLine->y());
  hLine->show();
  vLine->show();
  trackLabel->show();
}

void TABIForm::hideCrosshairs() {
  trackLabel->hide();
  hLine->hide();
  vLine->hide();
  client->unsetCursor();
}

void TABIForm::updateSelectionLabel(int first, int last) {
  posLabel->setText(QString::fromStdString(traces::selectionText(first, last)));
}

void TABIForm::MouseUpAt(int x, int y) {
  // The timer stops before the final move, so that no tick shifts the end of the drag in between.
  autoScroll_->stop();
  autoDirection_ = 0;
  if (dragging) {
    // Carries the selection to the release point, which may differ from the last move received.
    MouseMoveAt(x, y);
    view.selectionStart = std::min(dragAnchor, dragCurrent);
    view.selectionWidth = std::max(dragAnchor, dragCurrent) - view.selectionStart;
    int first = 1, last = 1;
    SelectionToBases(first, last);
    if (view.editableShown) {
      // One base, or an empty range lying between two bases, counts as a click: it places the edit
      // cursor instead of selecting.
      if (first == last || last + 1 == first) {
        view.cursorShown = true;
        // A click beyond the last base puts the cursor on the last one.
        view.cursorBase = std::min<int>(first, int(trace.shownSequence.size()));
        view.selectionWidth = 0;
        posLabel->setText(QString::number(view.cursorBase));
      } else {
        view.cursorShown = false;
        posLabel->setText(QStringLiteral("%1-%2").arg(first).arg(last));
      }
      PaintTrace();
    } else {
      updateSelectionLabel(first, last);
    }
  }
  // The final move may have started the scroll timer again; with `dragging` false its next tick
  // stops it.
  dragging = false;
}

// Edge scrolling runs from a timer that reads the pointer, so the window stays responsive.
void TABIForm::AutoScrollRight() {
  // Ten pixels at once, held at the maximum; the timer then takes over with steps that depend on
  // the pointer's distance.
  setScrollPosition(std::min(scrollPosition() + 10, horizScroll->maximum()));
  autoDirection_ = 1;
  if (!autoScroll_->isActive()) autoScroll_->start();
}

// Mirror of the scroll to the right, with 0 as its limit; the sign of autoDirection_ tells the
// timer which way to go on.
void TABIForm::AutoScrollLeft() {
  setScrollPosition(std::max(scrollPosition() - 10, 0));
  autoDirection_ = -1;
  if (!autoScroll_->isActive()) autoScroll_->start();
}

void TABIForm::tickAutoScroll() {
  // Covers a drag that ended while the timer was still running.
  if (!dragging || autoDirection_ == 0) {
    autoScroll_->stop();
    return;
  }
  const QPoint ptr = pointerPosition();
  int pos = scrollPosition();
  if (autoDirection_ > 0) {
    const int e = ptr.x() - clientWidth();
    // Scrolling goes on only while the pointer is at least three pixels past the right edge and
    // there is something left to scroll.
    if (e < 3 || pos >= horizScroll->maximum()) {
      autoScroll_->stop();
      autoDirection_ = 0;
      return;
    }
    pos = traces::autoScrollRightStep(pos, horizScroll->maximum(), e);
    // With signals on, the bar would paint here with the old selection; the one paint at the end
    // of the tick shows both changes.
    horizScroll->blockSignals(true);
    setScrollPosition(pos);
    horizScroll->blockSignals(false);
    // The drag's end follows the right edge of the view, so the selection grows by what is
    // scrolled in.
    dragCurrent = clientWidth() + scrollPosition();
  } else {
    const int e = view.leftMargin - ptr.x();
    if (e <= 0 || pos <= 0) {
      autoScroll_->stop();
      autoDirection_ = 0;
      return;
    }
    pos = traces::autoScrollLeftStep(pos, e);
    horizScroll->blockSignals(true);
    setScrollPosition(pos);
    horizScroll->blockSignals(false);
    dragCurrent = std::max(scrollPosition(), view.leftMargin);
  }
  view.selectionStart = std::min(dragAnchor, dragCurrent);
  view.selectionWidth = std::abs(dragCurrent - dragAnchor);
  PaintTrace();
}

// ---------------------------------------------------------------- scale, zoom, modes

void TABIForm::setHorizontalScale(int index) {
  static const char* names[] = {"N162", "N141", "N131", "N121", "N112", "N212", "N312", "N411", "N11"};
  // The items are not made exclusive by the menu, so the old mark has to be taken off by hand.
  for (auto* nm : names) item(nm)->setChecked(false);
  view.horizontalScale = traces::kHorizontalScales[size_t(index)];
  item(names[index])->setChecked(true);
  // The scale changes the scroll range and the letter size, so a plain repaint would not be
  // enough.
  LayoutTraceWindow();
  // The slider's own handler calls this method, so its signal is held back while it is brought
  // into line.
  xTrack->blockSignals(true);
  xTrack->setValue(index + 1);
  xTrack->blockSignals(false);
}

void TABIForm::setZoom(int index) {
  static const char* names[] = {"N122", "N142", "N111", "N211", "N311", "N412", "N4001"};
  for (auto* nm : names) item(nm)->setChecked(false);
  view.zoom = traces::kZooms[size_t(index)];
  item(names[index])->setChecked(true);
  // Zoom also changes how far the trace extends, so the scroll range has to be computed anew.
  LayoutTraceWindow();
}

// Slider values 1 to 9 are indexes 0 to 8: the starting value 5 gives index 4, the item "N112"
// captioned 1:1.
void TABIForm::xTrackChange() { setHorizontalScale(xTrack->value() - 1); }

void TABIForm::yTrackChange() {
  // The slider is a factor on the fitted scale, so its position keeps its meaning when the trace
  // or the window height changes.
  view.verticalScale = view.fittedVerticalScale * traces::verticalFactor(yTrack->value());
  PaintTrace();
}

void TABIForm::ReverseComplement1Click() {
  view.reverseComplemented = !view.reverseComplemented;
  item("ReverseComplement1")->setChecked(view.reverseComplemented);
  trace.shownSequence = traces::shownText(trace, view.editableShown, view.reverseComplemented);
  const int len = int(trace.shownSequence.size());
  // Keeps the cursor on the same base counted from the other end: in 100 bases, base 10 becomes
  // base 91.
  if (view.editableShown && view.cursorShown && view.cursorBase <= len) view.cursorBase = len - view.cursorBase + 1;
  LayoutTraceWindow();
}

void TABIForm::Noneditablesequence1Click() {
  view.editableShown = false;
  // The cursor state is left alone; PaintTrace draws a cursor only over the editable text, so it
  // reappears when that is shown again.
  trace.shownSequence = traces::shownText(trace, false, view.reverseComplemented);
  item("Noneditablesequence1")->setChecked(true);
  item("Editablesequence1")->setChecked(false);
  LayoutTraceWindow();
}

void TABIForm::Editablesequence1Click() {
  view.editableShown = true;
  trace.shownSequence = traces::shownText(trace, true, view.reverseComplemented);
  item("Noneditablesequence1")->setChecked(false);
  item("Editablesequence1")->setChecked(true);
  LayoutTraceWindow();
}

void TABIForm::Reverteditedtononeditablesequence1Click() {
  if (trace.calledSequence.empty()) return;
  // Compared before the copy below, so a revert that changes nothing does not make the window ask
  // for a save.
  if (trace.editableSequence != trace.calledSequence) modified = true;
  trace.editableSequence = trace.calledSequence;
  // Both strands are replaced together, because the reversed view and the forward view must show
  // the same calls.
  trace.editableSequenceRC = trace.calledSequenceRC;
  if (view.editableShown) {
    trace.shownSequence = traces::shownText(trace, true, view.reverseComplemented);
    PaintTrace();
  }
}

void TABIForm::RawData1Click() {
  QAction* raw = item("RawData1");
  // Changed before the calls below, since each of them ends in a layout that must already use the
  // raw mode.
  view.rawMode = !view.rawMode;
  if (view.rawMode) {
    raw->setChecked(true);
    raw->setText(QStringLiteral("Analyzed data and Sequence"));
    // Going through the handler turns the flag, the menu mark and the shown text back to forward
    // in one go. Leaving raw mode does not bring the reversed view back.
    if (item("ReverseComplement1")->isChecked()) ReverseComplement1Click();
    item("ReverseComplement1")->setEnabled(false);
    // An SCF window has no other text to fall back on.
    if (item("Editablesequence1")->isChecked() && !trace.fromScf) Noneditablesequence1Click();
    item("Editablesequence1")->setEnabled(false);
  } else {
    raw->setChecked(false);
    raw->setText(QStringLiteral("Raw Data (DATA tags 1-4)"));
    item("ReverseComplement1")->setEnabled(true);
    // Makes the item available again but does not select it; an ABI window comes back with the
    // non-editable text.
    item("Editablesequence1")->setEnabled(!trace.fromScf);
  }
  LayoutTraceWindow();
}

void TABIForm::PositionalCrosshairs1Click() {
  QAction* a = item("PositionalCrosshairs1");
  crosshairs_ = !crosshairs_;
  // Switching off hides them at once, whereas switching on waits for the next move over the trace.
  if (!crosshairs_) hideCrosshairs();
  a->setChecked(crosshairs_);
}

// ---------------------------------------------------------------- copy and export

void TABIForm::Copy1Click() { plat::services().setClipboardText(trace.shownSequence); }

void TABIForm::CopyFastaformatted1Click() {
  plat::services().setClipboardText(traces::fastaText(trace.sampleName, trace.shownSequence));
}

void TABIForm::Copyselection1Click() {
  // Without a selection the clipboard keeps what it had.
  if (view.selectionWidth <= 0) return;
  int first = 1, last = 1;
  SelectionToBases(first, last);
  std::string out;
  if (last >= first && first >= 1)
    out = trace.shownSequence.substr(size_t(first) - 1, size_t(last - first + 1));
  // Bases 3 to 5 are copied as three characters from index 2. A selection that covers no base puts
  // an empty text on the clipboard.
  plat::services().setClipboardText(out);
}

bool TABIForm::writeExport(const std::string& text, const std::string& extension, const std::string& filter) {
  plat::FileRequest r;
  r.title = "Save As";
  // Beside the trace, named after it, as the kind of file written.
  r.initialDir = plat::documentFolder(trace.fileName);
  // A trace without a file name leaves the proposed name empty.
  if (!trace.fileName.empty()) r.fileName = plat::changeExtension(plat::fileNameOf(trace.fileName), extension);
  r.filter = filter;
  r.filterIndex = 1;
  plat::FileAnswer a = plat::dialogs().saveFile(r);
  // A cancelled dialog returns false silently, while a failed write also shows its reason.
  if (a.files.empty()) return false;
  if (!traces::replaceFile(a.files.front(), text, true)) {
    plat::showMessage(plat::saveFailedText(a.files.front(), plat::lastWriteFailure()));
    return false;
  }
  return true;
}

void TABIForm::SaveasText1Click() {
  writeExport(traces::wrapFifty(trace.shownSequence), ".txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
}
void TABIForm::SaveasFasta1Click() {
  writeExport(traces::fastaText(trace.sampleName, trace.shownSequence), ".fasta",
              "Fasta Files (*.fasta;*.fas;*.fa)|*.fasta;*.fas;*.fa|All Files (*.*)|*.*");
}

// ---------------------------------------------------------------- find

void TABIForm::Find1Click() {
  if (view.selectionWidth < 1) {
    // Position 0 starts the search from the beginning of the text.
    view.findPosition = 0;
  } else {
    int first = 1, last = 1;
    SelectionToBases(first, last);
    view.findPosition = first;
  }
  // The dialog's find signal runs FindAgain1Click, which works out the start position again from
  // the selection.
  FindDialog1->execute();
}

void TABIForm::FindAgain1Click() {
  if (view.selectionWidth <= 0) {
    view.findPosition = 0;
  } else {
    int first = 1, last = 1;
    SelectionToBases(first, last);
    // A hit is left selected, so repeating the search starts from that hit's first base.
    view.findPosition = first;
  }
  FindInSequence(plat::toDocText(FindDialog1->findText()));
}

void TABIForm::FindInSequence(const std::string& t) {
  if (t.empty()) return;
  const std::string& text = trace.shownSequence;
  const size_t n = text.size();
  const size_t i = traces::findInText(text, t, size_t(std::max(0, view.findPosition)));
  // A hit of three letters at base 12 ends at base 14. For i equal to 0 the value is meaningless,
  // and the test below looks at i first.
  const size_t last = i + t.size() - 1;
  const bool rc = view.reverseComplemented;
  // A hit whose first or last base has no sample cannot be marked on the trace and is reported as
  // not found.
  if (i == 0 || traces::baseSample(trace, rc, i, n) < 0 || traces::baseSample(trace, rc, last, n) < 0) {
    plat::showMessage("No more occurrences found");
    return;
  }
  // Serves only to measure letter widths; nothing is drawn through it.
  plat::Canvas cv(traceImage);
  auto half = [&](size_t k) { return cv.textWidth(std::string_view(&text[k - 1], 1)) / 2; };
  // Half a letter is added at each end, so the marked band covers the outer letters whole and not
  // just from peak to peak.
  const int start = int(traces::sampleOffset(view, double(traces::baseSample(trace, rc, i, n))) - half(i) + view.leftMargin);
  const int end = int(traces::sampleOffset(view, double(traces::baseSample(trace, rc, last, n))) + half(last) + view.leftMargin);
  view.selectionStart = start;
  // The end pixel belongs to the band: start 1000 and end 1040 give a width of 41.
  view.selectionWidth = end - start + 1;
  view.findPosition = int(i);
  updateSelectionLabel(int(i), int(last));
  // The view moves only when the hit lies wholly outside it, and then leaves 80 pixels before it:
  // a start of 1000 scrolls to 920.
  if (start > clientWidth() + scrollPosition() || end < scrollPosition()) {
    horizScroll->blockSignals(true);
    setScrollPosition(std::max(0, start - 80));
    horizScroll->blockSignals(false);
  }
  PaintTrace();
}

// ---------------------------------------------------------------- keys and editing

void TABIForm::keyPressEvent(QKeyEvent* e) {
  // The arrows are taken here even when no cursor is shown, and do not reach the base class.
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    keyDown(e->key());
    return;
  }
  const QString t = e->text();
  // One typed character without Ctrl or Alt is an edit; shortcuts and keys without text go on to
  // the base class.
  if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    keyPress(plat::toCp1252(t)[0]);
    return;
  }
  plat::ChildForm::keyPressEvent(e);
}

void TABIForm::keyDown(int key) {
  // Moving and typing both need the editable text and a cursor placed by a click.
  if (!view.editableShown || !view.cursorShown) return;
  if (key == Qt::Key_Right && view.cursorBase < int(trace.shownSequence.size())) {
    ++view.cursorBase;
    PaintTrace();
  } else if (key == Qt::Key_Left && view.cursorBase > 0) {
    --view.cursorBase;
    PaintTrace();
  }
}

void TABIForm::keyPress(char c) {
  if (!view.editableShown || !view.cursorShown) return;
  // A refused character leaves the window unmodified and unpainted. The strand is passed along
  // because the cursor counts along the text as shown.
  if (!traces::overtypeBase(trace, view.reverseComplemented, view.cursorBase, c)) return;
  modified = true;
  PaintTrace();
}

// ---------------------------------------------------------------- saving

void TABIForm::Save1Click() {
  // The kind of the trace decides the writer: an SCF file is written anew, while for an ABI trace
  // the bases are saved into its file.
  if (trace.fromScf) {
    if (!traces::writeScfFile(trace, trace.fileName, mainWindow ? mainWindow->versionText() : "", windowsDate()))
      plat::showMessage(plat::saveFailedText(trace.fileName, plat::lastWriteFailure()));
    else
      modified = false;
    return;
  }
  std::string reason;
  // Source and target are the same file here; Save As passes a different target. After a failure
  // `modified` stays set, so closing still asks.
  if (!traces::saveAbiBases(trace, trace.fileName, trace.fileName, &reason))
    plat::showMessage(plat::saveFailedText(trace.fileName, reason));
  else
    modified = false;
}

void TABIForm::SaveAs1Click() {
  plat::FileRequest r;
  r.title = "Save As";
  // Beside the trace and under its name, its own kind of file chosen.
  r.initialDir = plat::documentFolder(trace.fileName);
  r.fileName = plat::fileNameOf(trace.fileName);
  r.filterIndex = 1;
  // The order of the filters matters: the index chosen here decides the file format below.
  r.filter = trace.fromScf ? "SCF Files (*.scf)|*.scf|All Files (*.*)|*.*"
                           : "ABI Files (*.abi)|*.abi|SCF Files (*.scf)|*.scf|All Files (*.*)|*.*";
  plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  const std::string target = a.files.front();
  // For an ABI trace, filters 1 (ABI) and 3 (all files) keep the format and 2 converts to SCF; the
  // typed extension plays no part.
  const bool abiCopy = !trace.fromScf && (a.filterIndex == 1 || a.filterIndex == 3);
  if (abiCopy) {
    std::string reason;
    if (!traces::saveAbiBases(trace, trace.fileName, target, &reason)) {
      plat::showMessage(plat::saveFailedText(target, reason));
      return;
    }
    // From here on the window belongs to the new file, so the next Save goes there.
    trace.fileName = target;
    modified = false;
    setWindowTitle(plat::fromDocText("ABI Chromatogram: " + target));
    return;
  }
  // The writer takes the new name only when it wrote the file.
  traces::TraceRecord copy = trace;
  if (!traces::writeScfFile(copy, target, mainWindow ? mainWindow->versionText() : "", windowsDate())) {
    plat::showMessage(plat::saveFailedText(target, plat::lastWriteFailure()));
    return;
  }
  trace = std::move(copy);
  // Must be set before refreshItems, which then disables both sequence items as for any SCF
  // window.
  trace.fromScf = true;
  modified = false;
  // From now on Save writes the editable calls as SCF, so that is what the window shows,
  // under the new file's name.
  if (!view.editableShown) {
    view.editableShown = true;
    // A cursor left from earlier editing is not carried into the newly shown text; a click sets a
    // new one.
    view.cursorShown = false;
    trace.shownSequence = traces::shownText(trace, true, view.reverseComplemented);
  }
  setWindowTitle(plat::fromDocText("SCF Chromatogram: " + target));
  refreshItems();
  // Ends in a paint, and renews the file label with the new name.
  LayoutTraceWindow();
}

// ---------------------------------------------------------------- window commands

void TABIForm::Close1Click() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TABIForm::About1Click() {
  TtraceAbout about(this);
  about.setWindowTitle(plat::fromDocText("About " + (mainWindow ? mainWindow->versionText() : std::string())));
  // Called by hand before the dialog opens, so the figures are those of this moment.
  about.FormShow();
  about.showModal();
}

// ---------------------------------------------------------------- about box

namespace traces {

std::string physicalMemoryText(uint64_t kb) {
  std::string digits = std::to_string(kb), out;
  const std::string sep = QLocale().groupSeparator().toStdString();
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: 16384256 becomes 16,384,256
    // with a comma locale. The test for i > 0 keeps one from leading a number such as 512.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out + " KB";
}

std::string memoryLoadText(int percent) { return std::to_string(percent) + " %"; }

// The about box's pictures are drawn here rather than shipped as files: the printed page's
// logo (the two words beside the five-coloured triangle), and four curves under base letters.
QPixmap aboutLogoPicture() {
  QPixmap pm(233, 116);
  pm.fill(Qt::black);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(34);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(12, 48, QString::fromLatin1(kLogoWord1));
  p.drawText(12, 96, QString::fromLatin1(kLogoWord2));
  // Five bands up the triangle, red at the base to purple at the apex, as printed pages show.
  const QPointF a(150, 100), c(222, 100), apex(186, 100 - 72 * 0.866);
  const QColor bands[] = {Qt::red, Qt::yellow, QColor(0, 128, 0), Qt::blue, QColor(128, 0, 128)};
  for (int k = 0; k < 5; ++k) {
    // Walks from a base corner towards the apex: t 0 is the corner and t 1 the apex.
    auto at = [&](const QPointF& from, double t) { return from + (apex - from) * t; };
    // Band k lies between the fractions k/5 and (k+1)/5 of both sides. For k = 4 the upper corners
    // meet in the apex, so the last band is a triangle.
    const QPointF poly[] = {at(a, k / 5.0), at(c, k / 5.0), at(c, (k + 1) / 5.0), at(a, (k + 1) / 5.0)};
    p.setPen(Qt::NoPen);
    p.setBrush(bands[k]);
    p.drawPolygon(poly, 4);
  }
  return pm;
}

QPixmap aboutTracePicture() {
  QPixmap pm(129, 66);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[] = {Qt::black, QColor(0, 160, 0), Qt::red, Qt::blue};  // G, A, T, C
  const char letters[] = "GATC";
  QFont f(QStringLiteral("Times New Roman"));
  f.setPixelSize(11);
  p.setFont(f);
  // One peak per base, each channel peaking under its letter.
  const int peaks = 8;
  for (int c = 0; c < 4; ++c) {
    QPainterPath path;
    path.moveTo(0, 63);
    for (int x = 0; x <= 128; ++x) {
      double y = 0;
      for (int k = 0; k < peaks; ++k) {
        // Channel 0 takes peaks 0 and 4, centred at x 8 and 72; the remaining channels follow 16
        // pixels apart.
        if (k % 4 != c) continue;
        const double centre = 8 + k * 16.0, d = (x - centre) / 4.0;
        // A bell curve with slightly uneven heights: 44 pixels for peaks 0, 3 and 6, and 36 for
        // the others.
        y += (k % 3 == 0 ? 44 : 36) * std::exp(-d * d);
      }
      // Rows count downwards, so a height of 44 over the baseline at 63 is drawn at row 19.
      path.lineTo(x, 63 - y);
    }
    p.setPen(QPen(colours[c], 1));
    p.drawPath(path);
  }
  for (int k = 0; k < peaks; ++k) {
    p.setPen(colours[k % 4]);
    // A box 12 pixels wide around the peak's centre: for the second peak, at 24, it runs from 18
    // to 30.
    p.drawText(QRectF(8 + k * 16.0 - 6, 1, 12, 12), Qt::AlignCenter, QString(QChar(letters[k % 4])));
  }
  return pm;
}

}  // namespace traces

TtraceAbout::TtraceAbout(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName(QStringLiteral("traceAbout"));
  setFixedSize(609, 308);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::red);
  setPalette(pal);
  setAutoFillBackground(true);
  QFont labelFont(QStringLiteral("MS Sans Serif"));
  labelFont.setPixelSize(12);
  setFont(labelFont);
  auto picture = [this](const char* name, const QPixmap& pm, int x, int y) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setGeometry(x, y, pm.width(), pm.height());
    return l;
  };
  picture("Image1", traces::aboutLogoPicture(), 0, 0);
  picture("Image2", traces::aboutTracePicture(), 8, 136);
  auto label = [this](const char* name, const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 16);
    return l;
  };
  label("Label1", QStringLiteral("Velmora alignment and multiple contig editor"), 250, 16, 340);
  label("Label2", QStringLiteral("Chromatogram viewer and editor"), 250, 36, 340);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Bevel1"));
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(8, 128, 593, 2);
  label("Label8", QStringLiteral("Trace display: ABI and SCF chromatograms"), 150, 140, 440);
  label("Label9", QStringLiteral("ABI files read from their published tag directory layout"), 150, 158, 440);
  label("Label10", QStringLiteral("SCF files read in every version, written as version 3.00"), 150, 176, 440);
  label("Label11", QStringLiteral("Edits of the base calls are saved into the trace file"), 150, 194, 440);
  // The figure is the system's total memory (MemTotal), so the caption says so.
  label("Label3", QStringLiteral("Total Physical Memory:"), 16, 226, 260);
  // Left empty, like the other two figures, until FormShow fills them.
  PhysMem = label("PhysMem", {}, 280, 226, 200);
  label("Label4", QStringLiteral("Memory in Use:"), 16, 246, 260);
  FreeRes = label("FreeRes", {}, 280, 246, 200);
  label("Label7", QStringLiteral("Remaining Stack:"), 16, 266, 260);
  stackLabel = label("stackLabel", {}, 280, 266, 200);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  ok->setGeometry(520, 270, 75, 25);
  connect(ok, &QPushButton::clicked, this, [this] { setModalResult(plat::mrOk); });
}

void TtraceAbout::FormShow() {
  // Total and available memory from /proc/meminfo; the load is the share in use.
  uint64_t total = 0, available = 0;
  // When the file cannot be opened the loop does not run, and the box shows 0 KB and 0 %.
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    // Takes the rest of the line with its unit, so the next round starts at a key.
    std::getline(in, unit);
    if (key == "MemTotal:") total = value;
    else if (key == "MemAvailable:") available = value;
  }
  PhysMem->setText(QString::fromStdString(traces::physicalMemoryText(total)));
  // The minimum keeps the unsigned subtraction from wrapping, and a total of 0 avoids the
  // division. A total of 16000000 with 4000000 available gives 75.
  const int load = total ? int((total - std::min(total, available)) * 100 / total) : 0;
  FreeRes->setText(QString::fromStdString(traces::memoryLoadText(load)));
  // Free stack: from this frame down to the low end of the thread's stack.
  uint64_t freeStack = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0) {
      char here = 0;
      // The stack grows downwards and `low` is its lowest address, so the distance from a local
      // variable is what is still unused.
      freeStack = uint64_t(&here - static_cast<char*>(low));
    }
    // Outside the inner test, because the attributes have to be released even when the stack
    // bounds could not be read.
    pthread_attr_destroy(&attr);
  }
  stackLabel->setText(QString::number(qulonglong(freeStack)));
}
