/*
 * Shows where a contig's reads lie on it and opens their trace panels, stacked below a clickable
 * map, a contig strip and a shared position bar. The panel and rectangle lists hold one slot per
 * read, and openReads names those on show in rising order. Map clicks, Prev, Next and automatic
 * opening all hand a flag per read to ShowTracePanels, which rebuilds that set. Positions go from
 * the bar to the panels through SyncPanelsToStrip and back through SyncToPanel, with syncFromPanel
 * stopping the echo. Settings must be read before the form is built, and closing ends the link to
 * the host.
 */
#include "tracereview/TtraceSummaryForm.h"

#include "contig/contigdocument.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "tracereview/jumps.h"
#include "platform/text.h"
#include "tracereview/TSeqLabel3.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/reviewhost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tracereview {

namespace {

constexpr const char* kIni = "Velmora.ini";
constexpr const char* kSection = "phrap contig editor";
constexpr const char* kNoReadOpen = "No read is open.\nClick a read in the map above to show its trace.";

// Shows the form's prepared map image and passes clicks back to the form. Because it declares
// itself opaque, Qt does not clear it first, so each paint must fill the whole widget, including
// the part beyond the image.
class MapWidget : public QWidget {
 public:
  explicit MapWidget(TtraceSummaryForm* f) : QWidget(f), form(f) { setAttribute(Qt::WA_OpaquePaintEvent); }
  TtraceSummaryForm* form;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    g.drawImage(0, 0, form->mapImage);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form->seqImageMouseUp(int(e->position().x()), int(e->position().y()));
  }
};

// The starting state is set before the caller connects the button, so building the bar runs no
// handler.
QToolButton* toggle(QWidget* parent, const char* text, bool down) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setCheckable(true);
  b->setChecked(down);
  return b;
}

}  // namespace

// The settings come first because buildForm takes the button states, the numbering choice and the
// bar's minimum from them.
TtraceSummaryForm::TtraceSummaryForm(QWidget* owner, contig::seqStruct* row, ReviewHost* h)
    : plat::ChildForm(owner), contigRow(row), host(h) {
  setAttribute(Qt::WA_DeleteOnClose);
  readSettings();
  buildForm();
}

// Raising closing first makes the resize handlers do nothing from here on. After formClose the
// host is null, so the host is not told of the closing twice.
TtraceSummaryForm::~TtraceSummaryForm() {
  closing = true;
  if (host) host->reviewClosed(this);
}

void TtraceSummaryForm::readSettings() {
  plat::IniFile ini(kIni);
  syncScrolling = ini.readBool(kSection, "auto-synchronize trace scrolling", false);
  // The number of contig positions from the bar's value to the place where the panels are aligned.
  syncPoint = ini.readInteger(kSection, "synchronization point", 10);
  autoOpen = ini.readBool(kSection, "auto open and close traces", false);
  traceHeight = ini.readInteger(kSection, "default trace height (pixels)", 200);
  if (traceHeight <= 0) traceHeight = 200;  // a divisor and a height: never zero
  showAbiCalls = ini.readBool(kSection, "show ABI base calls on traces", true);
  showPhredCalls = ini.readBool(kSection, "show phred base calls on traces", true);
  showContig = ini.readBool(kSection, "show contig on traces", true);
  showTitleBar = ini.readBool(kSection, "show title bar on traces", true);
  showQualityBars = ini.readBool(kSection, "show quality bars on traces", true);
  // Modes 1 to 4 follow the order of the numbering buttons: ABI, PHRED, Contig, Alignment.
  numberingMode = ini.readInteger(kSection, "trace numbering mode", 1);
  // Auto needs Sync
  if (!syncScrolling) autoOpen = false;
}

void TtraceSummaryForm::buildForm() {
  resize(900, 640);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* menuBar = new QMenuBar(this);
  plat::keepAccessKeys(menuBar);
  QMenu* file = menuBar->addMenu("&File");
  QMenu* edit = menuBar->addMenu("&Edit");
  EditUndo = edit->addAction("&Undo");
  EditUndo->setShortcut(QKeySequence("Ctrl+Z"));
  EditUndo->setEnabled(host && host->undoEnabled());
  connect(EditUndo, &QAction::triggered, this, [this] { EditUndoClick(); });
  // Items that run the contig window's item of the given name (the main window's through it).
  auto forward = [this](QMenu* m, const char* caption, const char* name, const char* target) {
    QAction* a = m->addAction(plat::captionText(caption));
    a->setObjectName(QString::fromLatin1(name));
    // The list lets UpdateForwardedItems find each item's target again. The target is kept by name
    // and looked up at every click, so no pointer to another window's action is held.
    forwarded.push_back({a, target});
    connect(a, &QAction::triggered, this, [this, target = std::string(target)] {
      QAction* t = host ? host->forwardedItem(target) : nullptr;
      // Tested again at the click, because the target may have been disabled since this menu was
      // last updated.
      if (t && t->isEnabled()) t->trigger();
    });
  };
  forward(file, "&New Alignment", "FileNew", "FileNew");
  forward(file, "&Open ...", "FileOpen", "FileOpen");
  // This uses the last entry of forwarded, so it must stay directly after the line that adds the
  // Open item.
  plat::setShortcutText(forwarded.back().item, plat::kOpenShortcut);
  forward(file, "Open As &Text", "OpenAs1", "OpenAs1");
  forward(file, "New Text", "NewText1", "NewText1");
  forward(file, "New from Clipboard", "NewfromClipboard1", "NewfromClipboard1");
  file->addSeparator();
  // The item's own name and its target may differ: Save1 here runs FileSave there.
  forward(file, "&Save", "Save1", "FileSave");
  forward(file, "Save &As...", "FileSaveAs", "FileSaveAs");
  file->addSeparator();
  forward(file, "Create a contig alignment from .ace files", "Createacontigalignmentfromacefiles1",
          "Createacontigalignmentfromacefiles1");
  forward(file, "Add contig(s) to current alignment", "Importandalignintocurrentdocument1",
          "Importandalignintocurrentdocument1");
  forward(file, "Run phred-phrap", "Runphredphrap1", "Runphredphrap1");
  forward(file, "Batch ABI to SCF trace file conversion", "BatchABItoSCFtracefileconversion1",
          "BatchABItoSCFtracefileconversion1");
  forward(file, "Batch Export of Raw Sequence Trace Data", "BatchExportofRawSequenceTraceData1",
          "BatchExportofRawSequenceTraceData1");
  file->addSeparator();
  QMenu* exports = file->addMenu("Export");
  for (const char* n : {"ExportFinalData1", "ExportstandardasVelmoracontigstandardtemplatefile1",
                        "ExportSequenceAlignment1", "Exportsplicedalignmentspliceexons1", "Exporttranslatedalignment1",
                        "SequenceAlignment1", "RawText1", "RichTextwithcurrentshadedviewsettingspreferences1"}) {
    // at() throws for a missing key, so a name added to the loop needs a caption in this map as
    // well.
    static const std::map<std::string, const char*> captions = {
        {"ExportFinalData1", "Export final data"},
        {"ExportstandardasVelmoracontigstandardtemplatefile1", "Export standard as Velmora contig standard template file"},
        {"ExportSequenceAlignment1", "Export sequence alignment"},
        {"Exportsplicedalignmentspliceexons1", "Export spliced alignment (splice exons)"},
        {"Exporttranslatedalignment1", "Export translated alignment"},
        {"SequenceAlignment1", "Export additional sequence alignment formats"},
        {"RawText1", "Raw Text"},
        {"RichTextwithcurrentshadedviewsettingspreferences1", "Rich Text with current shaded view settings"}};
    forward(exports, captions.at(n), n, n);
  }
  file->addSeparator();
  // Named as in the program's other windows: FileExit closes this window, Exit1 ends the program.
  QAction* closeItem = file->addAction("&Close", this, [this] { close(); });
  closeItem->setObjectName("FileExit");
  forward(file, "Exit", "Exit1", "Exit1");  // as from the contig window
  QMenu* scan = menuBar->addMenu("&Quality Scan");
  forward(scan, "&Scan for Low Quality (all sequences)", "ScanforLowQualityallsequences1",
          "ScanforLowQualityallsequences1");
  forward(scan, "Scan S&elected Sequences for Low Quality", "ScanSelectedSequencesforLowQuality1",
          "ScanSelectedSequencesforLowQuality1");
  // an item is enabled while its target exists and is enabled
  for (QMenu* m : {file, exports, scan})
    connect(m, &QMenu::aboutToShow, this, [this] { UpdateForwardedItems(); });
  // Run once now, so the items have the right state before a menu is first opened.
  UpdateForwardedItems();
  QMenu* jump = menuBar->addMenu("&Jump");
  // The position in this list, counted from 1, is the kind that JumpToNextFlaggedBase receives, so
  // the order carries meaning.
  const char* jumps[] = {"Next highlighted difference from standard", "Next highlighted difference from consensus",
                         "Next low warning difference from standard", "Next low warning difference from consensus",
                         "Next highlighted base", "Next low warning base"};
  for (int k = 1; k <= 6; ++k)
    jump->addAction(jumps[k - 1], this, [this, k] { plat::guard([&] { JumpToNextFlaggedBase(k); }); });
  v->setMenuBar(menuBar);

  auto* bar = new QWidget(this);
  auto* hb = new QHBoxLayout(bar);
  hb->setContentsMargins(2, 2, 2, 2);
  prevBtn = new QPushButton("Prev", bar);
  nextBtn = new QPushButton("Next", bar);
  syncBtn = toggle(bar, "Sync", syncScrolling);
  autoBtn = toggle(bar, "Auto", autoOpen);
  showABIBtn = toggle(bar, "ABI", showAbiCalls);
  showPhredBtn = toggle(bar, "Phred", showPhredCalls);
  showContigBtn = toggle(bar, "Contig", showContig);
  showTitlesBtn = toggle(bar, "Titles", showTitleBar);
  showQualBtn = toggle(bar, "Qual", showQualityBars);
  abiNumCheck = new QRadioButton("ABI", bar);
  phredNumCheck = new QRadioButton("PHRED", bar);
  contigNumCheck = new QRadioButton("Contig", bar);
  alignmentNumCheck = new QRadioButton("Alignment", bar);
  (numberingMode == 2 ? phredNumCheck : numberingMode == 3 ? contigNumCheck
                                        : numberingMode == 4 ? alignmentNumCheck
                                                             : abiNumCheck)
      ->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{prevBtn, nextBtn, syncBtn, autoBtn, showABIBtn, showPhredBtn,
                                                    showContigBtn, showTitlesBtn, showQualBtn, abiNumCheck,
                                                    phredNumCheck, contigNumCheck, alignmentNumCheck})
    hb->addWidget(w);
  hb->addStretch(1);
  connect(prevBtn, &QPushButton::clicked, this, [this] { prevBtnClick(); });
  connect(nextBtn, &QPushButton::clicked, this, [this] { nextBtnClick(); });
  connect(syncBtn, &QToolButton::clicked, this, [this] { syncBtnClick(); });
  connect(autoBtn, &QToolButton::clicked, this, [this] { autoBtnClick(); });
  // The handler refers to the member itself, not to a copy, so only flags that live as long as the
  // form may be passed.
  auto flip = [this](QToolButton* b, bool& flag) {
    connect(b, &QToolButton::clicked, this, [this, b, &flag] {
      flag = b->isChecked();
      ApplyTraceOptions();
      sayWhenNoReadIsOpen();
    });
  };
  flip(showABIBtn, showAbiCalls);
  flip(showPhredBtn, showPhredCalls);
  flip(showContigBtn, showContig);
  flip(showTitlesBtn, showTitleBar);
  flip(showQualBtn, showQualityBars);
  // Each handler keeps the value mode had when it was connected, so the order of the buttons in
  // the list gives them 1, 2, 3 and 4.
  int mode = 1;
  for (QRadioButton* r : {abiNumCheck, phredNumCheck, contigNumCheck, alignmentNumCheck}) {
    connect(r, &QRadioButton::clicked, this, [this, mode] {
      numberingMode = mode;
      ApplyTraceOptions();
      sayWhenNoReadIsOpen();
    });
    ++mode;
  }

  imageScroll = new QScrollArea(this);
  imageScroll->setWidgetResizable(false);
  mapWidget = new MapWidget(this);
  imageScroll->setWidget(mapWidget);
  imageScroll->setFixedHeight(130);
  // The viewport is watched through eventFilter, so the map is laid out again when its visible
  // width changes.
  imageScroll->viewport()->installEventFilter(this);
  v->addWidget(imageScroll);

  contigPanel = new QWidget(this);
  contigStrip = new TSeqLabel3(contigPanel, host);
  contigStrip->summaryWindow = this;
  contigStrip->contigRow = contigRow;
  contigStrip->cellWidth = plat::IniFile(kIni).readInteger(kSection, "default global contig spacing", 11);
  // The width is used as a divisor when scrolling, so zero or a negative setting falls back to 11.
  if (contigStrip->cellWidth <= 0) contigStrip->cellWidth = 11;
  const int stripH = QFontMetrics(contigStrip->font()).height();
  contigPanel->setFixedHeight(stripH);
  contigStrip->setGeometry(stripLeft, 0, 2000, stripH);
  connect(contigStrip, &TSeqLabel3::released, this, [this](int x, int y) { StripMouseUp(x, y); });
  v->addWidget(contigPanel);
  contigPanel->installEventFilter(this);

  fullHorizBar = new QScrollBar(Qt::Horizontal, this);
  // The bar can go below 1 so that the alignment point reaches the start of the track. With a
  // syncPoint of 10 the minimum is -9, where value + syncPoint - 1 is 0.
  fullHorizBar->setMinimum(1 - syncPoint);
  fullHorizBar->setMaximum(std::max(1, trackLength()));
  // Set before the signals are connected, so no panels are opened or scrolled while the form is
  // still being built.
  fullHorizBar->setValue(1);
  connect(fullHorizBar, &QScrollBar::valueChanged, this, [this] { fullHorizBarChange(); });
  // actionTriggered comes from the user's handling of the bar, not from setValue. Scrolling by
  // hand thus drops the current panel, while a scroll coming from a panel through SyncToPanel
  // leaves it current.
  connect(fullHorizBar, &QScrollBar::actionTriggered, this, [this] {
    currentPanel = nullptr;
    DrawContigMap();
  });
  v->addWidget(fullHorizBar);
  v->addWidget(bar);

  traceScroll = new QScrollArea(this);
  traceScroll->setWidgetResizable(true);
  tracePanel = new QWidget;
  auto* tl = new QVBoxLayout(tracePanel);
  tl->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(Qt::Vertical, tracePanel);
  splitter->setHandleWidth(3);
  splitter->setChildrenCollapsible(false);
  tl->addWidget(splitter);
  traceScroll->setWidget(tracePanel);
  v->addWidget(traceScroll, 1);
  // The slots must exist before the Next button's state is worked out from their number.
  setSlotCount(contigRow ? contigRow->readCount : 0);
  prevBtn->setEnabled(false);
  nextBtn->setEnabled(slotCount() > 0);
}

int32_t TtraceSummaryForm::trackLength() const { return contigRow ? int32_t(contigRow->editTrack.size()) : 0; }

void TtraceSummaryForm::setSlotCount(int n) {
  // This only resets the list to empty slots and does not destroy panels. The rectangles get the
  // same length, because both are indexed by read.
  panels.assign(size_t(std::max(n, 0)), nullptr);
  readRects.assign(panels.size(), Rect{});
}

// ---------------------------------------------------------------- overview map

void TtraceSummaryForm::LayoutContigMap() {
  const int h = QFontMetrics(font()).height();
  const int w = std::max(100, imageScroll->viewport()->width());
  // Each read takes the font height plus 9, and the contig's own rows another height plus 8. With
  // a height of 14 and three reads that is 69 + 22 = 91.
  const int height = (h + 9) * slotCount() + h + 8;
  mapWidget->resize(w, std::max(1, height));
  // A new image has undefined pixels, so DrawContigMap must follow before it is shown.
  mapImage = QImage(w, std::max(1, height), QImage::Format_RGB32);
}

void TtraceSummaryForm::DrawContigMap() {
  if (mapImage.isNull() || !contigRow) return;
  mapImage.fill(Qt::white);
  mapLabels.clear();
  QPainter g(&mapImage);
  const QFontMetrics fm(font());
  const int h = fm.height();
  const int iw = mapImage.width();
  // Held at 1 or more because it is a divisor: an empty track would otherwise divide by zero.
  const double L = std::max(1, trackLength());
  // Track positions map onto the width with 5 pixels free on the left and 10 on the right. In an
  // image 615 wide with a track of 1000, position 500 falls at 305.
  auto X = [&](double p) { return int(p / L * (iw - 15) + 5); };
  g.setPen(Qt::black);
  g.setBrush(QColor(0, 255, 0));
  g.drawRect(QRect(QPoint(5, 2), QPoint(iw - 10, 8)));
  const int tw = fm.horizontalAdvance("Contig");
  const int cx = (iw - tw) / 2;
  g.drawText(cx, 8 + fm.ascent(), "Contig");
  g.drawLine(5, 14, cx - 4, 14);
  g.drawLine(cx + tw + 4, 14, iw - 10, 14);
  g.setBrush(Qt::black);
  // The arrow head on the contig's line points left for a complemented contig and right otherwise.
  if (contigRow->complemented) {
    const QPoint t[3] = {{5, 14}, {15, 11}, {15, 17}};
    g.drawPolygon(t, 3);
  } else {
    const QPoint t[3] = {{iw - 10, 14}, {iw - 20, 11}, {iw - 20, 17}};
    g.drawPolygon(t, 3);
  }
  QFont small = font();
  // The limit keeps the small font legible. It also covers a font sized in pixels, whose point
  // size reads as -1.
  small.setPointSizeF(std::max(4.0, small.pointSizeF() - 1));
  const QFontMetrics sm(small);
  // Labels that cannot fit are left out, never drawn over each other or cut at the map's
  // edge: a read's name always (beside its arrow when wider than it, inside the map), its
  // start and end numbers where they find room, a pixel clear of the others. Only labels of
  // neighbouring rows can meet.
  std::vector<QRect> previousRow, thisRow;
  auto place = [&](const QFontMetrics& m, const QString& text, int x, int baseline, bool always) {
    QRect box = m.tightBoundingRect(text).translated(x, baseline);
    int shift = 0;
    // A text wider than the map is set against the left edge so that its beginning shows. One that
    // merely runs over the right edge is pushed back: in a width of 300, a box ending at 309
    // shifts by -10.
    if (box.left() < 0 || box.width() >= iw) shift = -box.left();
    else if (box.right() >= iw) shift = iw - 1 - box.right();
    box.translate(shift, 0);
    if (!always)
      for (const std::vector<QRect>* row : {&previousRow, &thisRow})
        for (const QRect& r : *row)
          if (box.adjusted(-1, -1, 1, 1).intersects(r)) return false;
    // Only texts that were drawn are recorded, so a number left out does not block the ones after
    // it.
    thisRow.push_back(box);
    mapLabels.push_back({box, text});
    g.drawText(x + shift, baseline, text);
    return true;
  };
  for (int i = 0; i < slotCount() && i < contigRow->readCount; ++i) {
    const size_t k = size_t(i);
    // The baseline of read i. With a font height of 14, read 0 lies at 28 and read 1 at 51.
    const int y = h + 14 + i * (h + 9);
    // The part inside the alignment clips. A start of 100 with a clip start of 5 gives 104. An end
    // of 599 with a clip end of 490 in a read of 500 gives 589.
    const int32_t a = contigRow->paddedStart[k] + contigRow->alignClipStart[k] - 1;
    const int32_t e = contigRow->paddedEnd[k] + contigRow->alignClipEnd[k] - int32_t(contigRow->readSeqs[k].size());
    // The clickable area is the read's clipped span and one text height below its line.
    // seqImageMouseUp relies on these rectangles, so they must be renewed with every drawing.
    readRects[k] = {X(a), y, X(e), y + h};
    TtracePanelForm* p = panels[k];
    const bool open = std::find(openReads.begin(), openReads.end(), i) != openReads.end() && p;
    const QColor colour = open ? Qt::red : Qt::black;
    // The grey box marks the part of the read visible in its panel. A negative firstVisible means
    // there is none to mark.
    if (open && p->firstVisible >= 0)
      g.fillRect(QRect(QPoint(X(p->firstVisible), y - 4), QPoint(X(p->lastVisible), y + 4)), QColor(192, 192, 192));
    // The clipped ends are drawn in grey on both sides, and the used span between them follows in
    // the read's colour.
    g.setPen(QColor(192, 192, 192));
    g.drawLine(X(contigRow->paddedStart[k]), y, X(a), y);
    g.drawLine(X(e), y, X(contigRow->paddedEnd[k]), y);
    g.setPen(QPen(colour, 2));
    g.drawLine(X(a), y, X(e), y);
    g.setPen(colour);
    g.drawLine(X(a), y, X(a), y - 3);
    g.drawLine(X(e), y, X(e), y - 3);
    g.setBrush(colour);
    // A complemented read has its arrow head at the left end, another at the right.
    if (contigRow->readComplemented[k]) {
      const QPoint t[3] = {{X(a), y}, {X(a) + 6, y - 3}, {X(a) + 6, y + 3}};
      g.drawPolygon(t, 3);
    } else {
      const QPoint t[3] = {{X(e), y}, {X(e) - 6, y - 3}, {X(e) - 6, y + 3}};
      g.drawPolygon(t, 3);
    }
    // The labels of the row just finished become the ones to keep clear of. Older ones are
    // dropped, since they are too far away to meet.
    previousRow.swap(thisRow);
    thisRow.clear();
    std::string name = k < contigRow->readNames.size() ? contigRow->readNames[k] : std::string();
    if (k < contigRow->chromatFiles.size() && contigRow->chromatFiles[k] == "none")
      name += " (no associated trace file)";
    const QString qn = plat::fromDocText(name);
    g.setFont(font());
    g.setPen(open && p == currentPanel ? QColor(Qt::blue) : colour);
    const int nameWidth = fm.horizontalAdvance(qn), left = std::min(X(a), X(e)), right = std::max(X(a), X(e));
    // The name is centred on the arrow as long as it is no wider than it.
    int nameX = (left + right) / 2 - nameWidth / 2;
    if (nameWidth > right - left) {
      // Past the arrow's head (6 pixels), on its right where there is room, else its left.
      nameX = right + 9;
      if (nameX + nameWidth > iw && left - 9 - nameWidth >= 0) nameX = left - 9 - nameWidth;
    }
    // The name goes first, so the two numbers give way to it and not the other way round.
    place(fm, qn, nameX, y - 1 + fm.ascent(), true);
    g.setFont(small);
    g.setPen(colour);
    const QString as = QString::number(a), es = QString::number(e);
    place(sm, as, X(a) - sm.horizontalAdvance(as) / 2, y - 2 - sm.descent(), false);
    place(sm, es, X(e) - sm.horizontalAdvance(es) / 2, y - 2 - sm.descent(), false);
  }
  g.setFont(font());
  if (syncScrolling) {
    g.setPen(Qt::blue);
    // The blue line marks the position on which the panels are aligned, not the bar's own value:
    // at 101 with a syncPoint of 10 it stands at 110.
    const int x = X(fullHorizBar->value() + syncPoint - 1);
    g.drawLine(x, 0, x, mapImage.height());
  }
  g.end();
  mapWidget->update();
}

void TtraceSummaryForm::seqImageMouseUp(int x, int y) {
  // The flags start from the reads now open, so a click switches one read on or off and leaves the
  // others.
  std::vector<uint8_t> flags(size_t(slotCount()), 0);
  for (int r : openReads) flags[size_t(r)] = 1;
  bool hit = false;
  for (size_t i = 0; i < readRects.size(); ++i) {
    const Rect& r = readRects[i];
    // The two ends are ordered first, because clipping can put a read's end before its start.
    if (x >= std::min(r.left, r.right) && x <= std::max(r.left, r.right) && y >= r.top && y <= r.bottom) {
      flags[i] = !flags[i];
      hit = true;
    }
  }
  if (hit) ShowTracePanels(flags);
}

// ---------------------------------------------------------------- panel stack

void TtraceSummaryForm::HideTracePanels() {
  // Giving the panels back to the form takes them out of the splitter without destroying them.
  // They stay in their slots, and ShowTracePanels can show them again without reading their files.
  for (auto& p : panels)
    if (p) {
      p->hide();
      p->setParent(this);
    }
  openReads.clear();
  currentPanel = nullptr;
}

void TtraceSummaryForm::ShowTracePanels(const std::vector<uint8_t>& flags) {
  // Remembered now because HideTracePanels clears it, and the clean-up further down still needs
  // it.
  TtracePanelForm* keep = currentPanel;
  HideTracePanels();
  // Cancel at a file question stops the reads not yet read in this pass; the reads shown
  // before stay, and the next pass opens reads again.
  stopOpening = false;
  if (!contigRow) return;
  for (int j = 0; j < slotCount(); ++j) {
    const size_t k = size_t(j);
    if (!contigRow) break;  // the row left the contig window while a question was up
    // A read without a trace file is passed over even when it is flagged, so fewer panels may open
    // than were asked for.
    if (k >= flags.size() || !flags[k] || k >= contigRow->chromatFiles.size() || contigRow->chromatFiles[k] == "none")
      continue;
    // A panel that already exists is used again as it is. Only a new one reads files.
    if (!panels[k]) {
      if (stopOpening) continue;
      // Reading the files can put up a question, during which the panel or the contig row may go.
      // The guarded pointer makes that visible to the tests below.
      QPointer<TtracePanelForm> p = new TtracePanelForm(this, host);
      panels[k] = p;
      p->contigRow = contigRow;
      p->summaryWindow = this;
      p->readIndex = j;
      p->complemented = contigRow->readComplemented[k] != 0;
      p->ReadPhdFile(contigRow->phdFiles[k]);
      if (!stopOpening && p && contigRow) p->ReadAbiFile(contigRow->chromatFiles[k]);
      // A panel whose reading was cancelled is thrown away rather than shown half filled. The slot
      // is emptied, so a later pass can try again.
      if (stopOpening || !p || !contigRow) {
        if (p) p->deleteLater();
        panels[k] = nullptr;
        continue;
      }
    }
    // The loop runs upwards, so openReads stays sorted. Prev and Next rely on this when they take
    // its front and back as the lowest and highest open read.
    openReads.push_back(j);
    TtracePanelForm* p = panels[k];
    p->showABI = showAbiCalls;
    p->showPhred = showPhredCalls;
    p->showContig = showContig;
    p->showTitleBar = showTitleBar;
    p->showQuality = showQualityBars;
    p->numberingMode = numberingMode;
    p->setMinimumHeight(openReads.size() > 0 ? 80 : 0);
    splitter->addWidget(p);
    p->show();
  }
  for (size_t k = 0; k < panels.size(); ++k) {
    TtracePanelForm* p = panels[k];
    if (!p || std::find(openReads.begin(), openReads.end(), int(k)) != openReads.end()) continue;
    // When a panel's own scrolling led here through SyncToPanel, the current panel is kept in its
    // slot even if it is no longer shown, as it may still be at work.
    if (p == keep && syncFromPanel) continue;
    // The slot is emptied at once, while the panel itself goes later from the event loop, since
    // one of its handlers may still be running.
    panels[k] = nullptr;
    p->deleteLater();
  }
  const int n = int(openReads.size());
  if (n >= 2) {
    // Two or more panels get their full height and the area scrolls: three at 200 need 620 pixels.
    // A single panel simply fills the space.
    tracePanel->setMinimumHeight(n * traceHeight + 20);
    QList<int> sizes;
    for (int i = 0; i < n; ++i) sizes << traceHeight;
    splitter->setSizes(sizes);
  } else {
    tracePanel->setMinimumHeight(0);
  }
  // Laid out only after all panels are in the splitter and the sizes are set, because adding one
  // changes the room of the others.
  for (int r : openReads) {
    panels[size_t(r)]->LayoutStrips();
    panels[size_t(r)]->DrawPanel();
  }
  // With nothing open Next can still start at the first read. Otherwise it needs a read after the
  // last open one.
  nextBtn->setEnabled(n == 0 ? slotCount() > 0 : openReads.back() < slotCount() - 1);
  prevBtn->setEnabled(n > 0 && openReads.front() > 0);
  if (syncScrolling) SyncPanelsToStrip();
  DrawContigMap();
}

void TtraceSummaryForm::nextBtnClick() {
  std::vector<uint8_t> flags(size_t(slotCount()), 0);
  if (openReads.empty()) {
    if (slotCount() < 1) return;
  } else {
    if (openReads.back() >= slotCount() - 1) return;
    // The whole group moves on by one read: 1 and 2 become 2 and 3. The test above keeps the
    // highest index inside the flags.
    for (int r : openReads) flags[size_t(r + 1)] = 1;
  }
  if (!openReads.empty()) ShowTracePanels(flags);
  // Reached when nothing was open, or when the moved group opened no panel, for example because
  // those reads have no trace file. The first read is then asked for too.
  if (openReads.empty()) {
    flags[0] = 1;
    ShowTracePanels(flags);
  }
}

void TtraceSummaryForm::prevBtnClick() {
  // The group moves only when its lowest read has one before it, which also keeps r - 1 from going
  // negative.
  if (openReads.empty() || openReads.front() <= 0) return;
  std::vector<uint8_t> flags(size_t(slotCount()), 0);
  for (int r : openReads) flags[size_t(r - 1)] = 1;
  ShowTracePanels(flags);
}

void TtraceSummaryForm::AutoOpenTraces(int32_t c) {
  if (!contigRow) return;
  // The end is limited to the track, so reads that reach the contig's end still count near it.
  const int32_t e = std::min<int32_t>(c + syncPoint, trackLength());
  std::vector<uint8_t> wanted(size_t(slotCount()), 0);
  bool change = false;
  for (int i = 0; i < slotCount() && i < contigRow->readCount; ++i) {
    const size_t k = size_t(i);
    // A read is wanted when it covers the whole span: for c = 100 and a syncPoint of 10 it must
    // start at or before 100 and reach 110.
    wanted[k] = contigRow->paddedStart[k] <= c && contigRow->paddedEnd[k] >= e;
    const bool shown = std::find(openReads.begin(), openReads.end(), i) != openReads.end();
    // A wanted read without a trace file is no change. It can never be shown, so counting it would
    // rebuild the panels at every scroll step.
    if (wanted[k] && contigRow->chromatFiles[k] != "none" && !shown) change = true;
    if (!wanted[k] && shown) change = true;
  }
  if (change) ShowTracePanels(wanted);
  DrawContigMap();
}

// ---------------------------------------------------------------- scrolling

void TtraceSummaryForm::fullHorizBarChange() {
  contigStrip->update();
  // Panels are opened before the alignment below, so that new ones are brought to the same
  // position as the rest.
  if (autoOpen) AutoOpenTraces(fullHorizBar->value() - 1);
  if (syncScrolling && !syncFromPanel) SyncPanelsToStrip();
  // The flag covers one change of the bar only, so it is lowered here whether or not it was used.
  syncFromPanel = false;
  DrawContigMap();
}

void TtraceSummaryForm::SyncPanelsToStrip() {
  // SyncToPanel may have shifted the strip by part of a cell. Here it returns to its resting
  // place.
  contigStrip->move(stripLeft, 0);
  const int32_t P = fullHorizBar->value();
  const int32_t b = std::min<int32_t>(P - 1 + syncPoint, trackLength());
  // The pixel where position b should appear. With the bar at 101, a syncPoint of 10 and cells of
  // 11, b is 110 and x is 32 + 110 = 142. On a track of 105, b is 105 and x is 87.
  const int x = 32 + contigStrip->cellWidth * std::min<int32_t>(b - P + 1, syncPoint);
  for (int r : openReads)
    if (TtracePanelForm* p = panels[size_t(r)]) p->ScrollToContigPosition(b, x);
}

void TtraceSummaryForm::SyncToPanel(TtracePanelForm* panel) {
  const SyncPoint s = panel->FindSyncPoint(syncPoint);
  // The other panels are moved directly, leaving out the one that was scrolled, since it already
  // stands where the user put it.
  for (int r : openReads)
    if (TtracePanelForm* p = panels[size_t(r)]; p && p != panel) p->ScrollToContigPosition(s.position, s.x);
  const int cw = std::max(1, contigStrip->cellWidth);
  const int d = s.x - panel->leftMargin;
  // The distance is split into whole cells, which the bar takes, and a rest, which the strip's
  // offset takes. A distance of 115 with cells of 11 gives k = 10 and an offset of 115 - 121 = -6.
  const int k = d / cw;
  contigStrip->move(stripLeft + d - (k + 1) * cw, 0);
  // An unchanged value emits no signal, so fullHorizBarChange would not run and lower the flag. It
  // is therefore raised only when the value differs.
  if (s.position - k != fullHorizBar->value()) {
    syncFromPanel = true;
    fullHorizBar->setValue(s.position - k);
  }
  DrawContigMap();
}

void TtraceSummaryForm::contigPanelResize() {
  // Resize events can arrive while the form is not ready yet or is already closing, and both cases
  // are ignored.
  if (!ready || closing) return;
  const int cw = std::max(1, contigStrip->cellWidth);
  // The end of the track can be brought into view with some room to spare: 1000 positions in a
  // panel 880 wide with cells of 11 give 1000 - 80 + 6 = 926. The maximum never falls below the
  // minimum.
  fullHorizBar->setMaximum(std::max(fullHorizBar->minimum(), trackLength() - contigPanel->width() / cw + 6));
  // The strip may start left of the panel after a sync, so its width is counted from its real x to
  // reach the right edge.
  contigStrip->resize(std::max(0, contigPanel->width() - contigStrip->x()), contigStrip->height());
}

void TtraceSummaryForm::resizeEvent(QResizeEvent* e) {
  plat::ChildForm::resizeEvent(e);
  if (!ready || closing) return;
  contigPanelResize();
  LayoutContigMap();
  DrawContigMap();
}

// ---------------------------------------------------------------- strip, keys, options, undo

void TtraceSummaryForm::UpdateForwardedItems() {
  for (const Forwarded& f : forwarded) {
    QAction* t = host ? host->forwardedItem(f.target) : nullptr;
    f.item->setEnabled(t && t->isEnabled());
  }
}

void TtraceSummaryForm::setCurrentPanel(TtracePanelForm* p) {
  // Returning early avoids redrawing the map and the panels each time the same panel is used
  // again.
  if (currentPanel == p) return;
  currentPanel = p;
  ClearOtherSelections();
}

void TtraceSummaryForm::StripMouseUp(int x, int) {
  // A click on the strip marks a position there and gives up the current panel, so that typed keys
  // go to EditAtMarkedPosition. The form takes the focus to receive them.
  contigStrip->MarkPosition(stripPositionAt(x, contigStrip->cellWidth, fullHorizBar->value(), trackLength()), true);
  currentPanel = nullptr;
  setFocus();
}

void TtraceSummaryForm::SetCurrentColumn(int32_t trackPos) {
  if (!contigRow) return;
  // The track position is turned into an alignment column, which is where JumpToNextFlaggedBase
  // starts from.
  currentColumn = columnOfTrackPosition(contigRow->editTrack, contigRow->sequence(), trackPos);
}

void TtraceSummaryForm::JumpToNextFlaggedBase(int kind) {
  if (!host || !contigRow) return;
  contig::ContigDocument& doc = host->contigDocument();
  const int s = doc.findStandard(), c = doc.findConsensus();
  // Kinds 1 and 3 compare with the standard, 2 and 4 with the consensus. Kinds 5 and 6 look at the
  // read alone and need neither row.
  const bool vsStandard = kind == 1 || kind == 3, vsConsensus = kind == 2 || kind == 4;
  if (vsStandard && s < 0) return plat::showMessage("There's no standard to compare to!");
  if (vsConsensus && c < 0) return plat::showMessage("There's no consensus to compare to!");
  std::array<int, 10> t{};
  plat::IniFile ini(kIni);
  // The stored names count from 1, so entry 0 is read from "threshhold 1". The spelling is part of
  // the key, and changing it would lose settings already saved under it.
  for (int i = 0; i < 10; ++i) t[size_t(i)] = ini.readInteger(kSection, "threshhold " + std::to_string(i + 1), 0);
  // The highlighted kinds 1, 2 and 5 use the highest threshold, the low warning kinds 3, 4 and 6
  // the lowest.
  const int T = (kind == 1 || kind == 2 || kind == 5) ? highestThreshold(t) : lowestThreshold(t);
  // Stays empty for the kinds that compare with no other row. It only views the document's text,
  // so it must not be kept past an edit.
  std::string_view ref;
  if (vsStandard) ref = doc.row(s).sequence();
  if (vsConsensus) ref = doc.row(c).sequence();
  // The search starts one column further on, so repeated jumps advance instead of finding the same
  // column again. A result of 0 means nothing was found.
  const int32_t col = nextFlaggedColumn(contigRow->sequence(), contigRow->columnQualities, ref, T, currentColumn + 1);
  if (col == 0) return plat::showMessage(noMoreFlaggedText(kind, T));
  JumpToColumn(col);
}

void TtraceSummaryForm::JumpToColumn(int32_t column) {
  if (!host || !contigRow) return;
  const int row = host->contigDocument().indexOf(contigRow);
  // A negative index means the document does not hold this row, and the jump is then dropped.
  if (row >= 0) host->openTraceReviewAt(row, column);
}

bool TtraceSummaryForm::EditAtMarkedPosition(int key, bool shift) {
  if (!contigStrip->marked || contigStrip->markedPosition <= 0 || !host || !contigRow) return false;
  const int ch = traceEditCode(key, shift);
  // A key with no edit code is reported as unused, so the caller can pass it on to the normal
  // handling.
  if (!ch) return false;
  contig::ContigDocument& doc = host->contigDocument();
  // Only an edit that produced an undo record is pushed. The key counts as used either way, which
  // keeps it from being handled a second time.
  if (contig::UndoRecord rec = doc.EditBaseFromTrace(contigRow, contigStrip->markedPosition, ch, doc.autoConvertEdits,
                                                     nullptr))
    doc.PushUndo(std::move(rec));
  contigStrip->update();
  return true;
}

void TtraceSummaryForm::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  // Shortcuts are passed on before any editing, so a letter pressed with a shortcut modifier is
  // not typed into the sequence.
  if (isShortcutKey(e->modifiers())) {
    plat::ChildForm::keyPressEvent(e);
    return;
  }
  // A current panel has sole claim to editing keys: one it does not use goes to the default
  // handling, not to the strip's marked position.
  if (currentPanel) {
    if (currentPanel->EditAtSelection(e->key(), shift)) return;
  } else if (EditAtMarkedPosition(e->key(), shift)) {
    return;
  }
  plat::ChildForm::keyPressEvent(e);
}

bool TtraceSummaryForm::eventFilter(QObject* o, QEvent* e) {
  if (o == contigPanel && e->type() == QEvent::Resize) contigPanelResize();
  // imageScrollResize: the map follows the width it is shown in
  if (o == imageScroll->viewport() && e->type() == QEvent::Resize && ready && !closing) {
    LayoutContigMap();
    DrawContigMap();
  }
  // The filter only looks on and leaves the result to the base class, so the watched widgets still
  // get their resize events.
  return plat::ChildForm::eventFilter(o, e);
}

void TtraceSummaryForm::syncBtnClick() {
  syncScrolling = syncBtn->isChecked();
  // Automatic opening depends on synchronised scrolling, so switching Sync off takes Auto with it.
  // setChecked does not emit clicked, so the other button's handler does not run.
  if (!syncScrolling) {
    autoOpen = false;
    autoBtn->setChecked(false);
  }
  DrawContigMap();
}

void TtraceSummaryForm::autoBtnClick() {
  autoOpen = autoBtn->isChecked();
  if (autoOpen) {
    // The same rule from the other side: Auto cannot be on without Sync.
    syncScrolling = true;
    syncBtn->setChecked(true);
  }
  DrawContigMap();
}

void TtraceSummaryForm::ClearOtherSelections() {
  // Only panels that hold a selection are reset and redrawn; the current one keeps its own.
  for (int r : openReads)
    if (TtracePanelForm* p = panels[size_t(r)];
        p && p != currentPanel && (p->selectedPosition >= 0 || p->selWidth > 0 || p->selStart != 0)) {
      p->selectedPosition = -1;
      p->selStart = p->selWidth = 0;
      p->DrawPanel();
    }
  DrawContigMap();
}

void TtraceSummaryForm::ApplyTraceOptions() {
  // The same options are copied to panels in ShowTracePanels, so a new one has to be added in both
  // places. The layout comes before the drawing because the options decide which strips are shown.
  for (int r : openReads)
    if (TtracePanelForm* p = panels[size_t(r)]) {
      p->showABI = showAbiCalls;
      p->showPhred = showPhredCalls;
      p->showContig = showContig;
      p->showTitleBar = showTitleBar;
      p->showQuality = showQualityBars;
      p->numberingMode = numberingMode;
      p->LayoutStrips();
      p->DrawPanel();
    }
}

void TtraceSummaryForm::sayWhenNoReadIsOpen() {
  // the display buttons act on the open reads' panels: without one a click shows nothing
  if (openReads.empty()) plat::showMessage(kNoReadOpen);
}

void TtraceSummaryForm::RepaintTracePanels() {
  for (int r : openReads)
    if (TtracePanelForm* p = panels[size_t(r)]) p->DrawPanel();
  contigStrip->update();
  // An edit can change the track's length, and with it the bar's maximum.
  contigPanelResize();
  // An inserted or deleted position moves the reads' arrows in the map.
  DrawContigMap();
}

void TtraceSummaryForm::EditUndoClick() {
  // The undo comes first, as the calls below redraw the strip, the panels and the map from the
  // changed contig.
  if (host) host->undoFromReview();
  fullHorizBarChange();
  RepaintTracePanels();
}

void TtraceSummaryForm::formClose() {
  // The panels and the strip lose their pointer back to this form, so they cannot call it while it
  // is being taken down.
  closing = true;
  for (auto& p : panels)
    if (p) p->summaryWindow = nullptr;
  contigStrip->summaryWindow = nullptr;
  if (host) host->reviewClosed(this);
  // Cleared after the host has been told, so the destructor does not report the closing again.
  host = nullptr;
}

}  // namespace tracereview
