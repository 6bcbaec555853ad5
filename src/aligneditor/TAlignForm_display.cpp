// The alignment window on screen: layout arithmetic applied to the window, the full
// refresh, single rows, the view flags pushed into the shared colour table.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include "platform/text.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QStyle>

namespace {
// Calls back when the watched widget changes size.
class ResizeWatch : public QObject {
 public:
  ResizeWatch(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) fn_();
    // Returning false lets the watched widget go on to handle the event itself.
    return false;
  }

 private:
  std::function<void()> fn_;
};

}  // namespace

// Defined here because deleting needs the complete DisplayParts type, which the window's light
// header does not provide.
void TAlignForm::DisplayPartsDeleter::operator()(DisplayParts* d) const { delete d; }

namespace {

void placeAreas(TAlignForm& win);
void createRowPair(TAlignForm& w, int slot, int seq, int rowWidth);
void ComputeStrengthShading(TAlignForm& w, int firstColumn, int columnCount);

// Places the names column at the left, the ruler on top, the rows below it and the scroll bars at
// the edges. It reads which bars are shown, so UpdateLayout calls it only after it has settled
// their visibility.
void placeAreas(TAlignForm& win) {
  QWidget* client = win.body ? win.body : (&win);
  const int ch = client->height();
  // A pane beside this one covers the right of the display area.
  const int cw = client->width() - (win.placeHolder ? win.placeHolder->width() : 0);
  const int barExtent = win.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // isHidden tells whether the bar itself was hidden. isVisible would also be false for as long as
  // the window has not been shown.
  const bool vShown = win.VerticalBar && !win.VerticalBar->isHidden();
  const bool hShown = win.HorizontalBar && !win.HorizontalBar->isHidden();
  // For example, a width of 1000 with 150 for the names and a shown bar of 16 leaves 1000 - 150 -
  // 17 = 833.
  const int areaW = std::max(0, cw - win.namesWidth - (vShown ? barExtent + 1 : 0));
  const int namesBarH = win.NamesBar ? barExtent : 0;
  QWidget* split = win.control("splitButton");
  // The button is offered only in a window that is not split. It takes the top of the vertical
  // bar's column, and the bar starts below it.
  const bool splitShown = split && !win.hasSplitPartner && !win.isSplitPartner;
  if (split) {
    split->setVisible(splitShown);
    if (splitShown) split->setGeometry(cw - barExtent, 0, barExtent, barExtent);
  }
  if (win.Panel1) win.Panel1->setGeometry(0, 0, std::max(1, win.namesWidth - 1), ch);
  const int band = win.Panel2 ? win.Panel2->height() : win.rulerHeight;
  if (win.Panel2) win.Panel2->setGeometry(0, 0, std::max(1, win.namesWidth - 1), band);
  if (win.namesHost) win.namesHost->setGeometry(0, band, std::max(1, win.namesWidth - 1), std::max(0, ch - band - namesBarH));
  if (win.NamesBar) win.NamesBar->setGeometry(0, ch - namesBarH, std::max(1, win.namesWidth - 1), namesBarH);
  if (QWidget* ns = win.control("nameSplit")) {
    ns->setGeometry(win.namesWidth - ns->width(), 0, ns->width(), ch);
    ns->raise();
  }
  if (win.rulerHost) win.rulerHost->setGeometry(win.namesWidth, 0, areaW, win.rulerHeight);
  if (win.gridHost) win.gridHost->setGeometry(win.namesWidth, win.rulerHeight, areaW, std::max(0, ch - win.rulerHeight - namesBarH));
  if (win.HorizontalBar) {
    // The right pane of a side-by-side split runs its bar across the full width; otherwise the bar
    // begins where the names column ends.
    int w = win.isSplitPartner && win.splitSideBySide ? cw : cw - win.namesWidth;
    win.HorizontalBar->setGeometry(win.isSplitPartner && win.splitSideBySide ? 0 : win.namesWidth, ch - barExtent, std::max(1, w), barExtent);
  }
  if (win.VerticalBar) {
    int top = splitShown ? barExtent + 1 : 0;
    int h = ch - top - (hShown ? barExtent + 1 : 0);
    win.VerticalBar->setGeometry(cw - barExtent, top, barExtent, std::max(1, h));
    win.VerticalBar->raise();
  }
  if (win.rowArea) {
    QWidget* g = win.gridHost ? win.gridHost : (&win);
    win.rowArea->setGeometry(0, 0, win.gridHost ? g->width() : areaW, win.gridHost ? g->height() : ch);
  }
  if (win.rulerArea) win.rulerArea->setGeometry(0, 0, win.rulerHost ? win.rulerHost->width() : areaW, win.rulerHeight);
  // Names keeps its own x, which may be negative, and is widened to match: at x = -40 with
  // namesWidth 150 it becomes 190 wide, so its right edge stays at 150.
  if (win.Names && win.namesHost) win.Names->setGeometry(win.Names->x(), 0, win.namesWidth - win.Names->x(), win.namesHost->height());
}

// The slot must be the current rowPairCount, because the counter simply grows by one. DisplayParts
// owns both labels, while seqRows and titleRows keep plain pointers to them for access by slot.
void createRowPair(TAlignForm& w, int slot, int seq, int rowWidth) {
  auto& d = w.display();
  const auto& rec = w.doc[seq];
  auto row = std::make_unique<TSeqLabel>(&d.ctx, w.hpos(), w.visibleColumns, rec.data.inColor, rec.data.residueClass,
                                         w.colorTable());
  row->form = &w;
  row->lineSpacing = w.spacing;
  row->showHint = w.showPositionHint;
  row->width = rowWidth;
  // The same formula as rowHeight in UpdateLayout, so that a new row fits the grid at once.
  row->height = std::max(1, int(alignview::CellMetrics::of(w.seqFont).fontHeight * w.spacing));
  row->setHost(w.rowArea);
  auto title = std::make_unique<TitleLabel>();
  title->font = w.seqFont;
  title->height = row->height;
  title->setHost(w.Names);
  w.seqRows[size_t(slot)] = row.get();
  w.titleRows[size_t(slot)] = title.get();
  d.rows.push_back(std::move(row));
  d.titles.push_back(std::move(title));
  ++w.rowPairCount;
}

void ComputeStrengthShading(TAlignForm& w, int first, int n) {
  if (w.doc.seqCount() == 0) return;
  auto& d = w.display();
  const alignview::RowTexts rows = alignview::rowTexts(w.doc);
  // Brings the column counts up to date with the current texts and counted characters before the
  // levels are taken from them.
  d.stats.sync(rows, w.paintContext().calc);
  std::vector<int> levels;
  if (!alignview::strengthLevels(rows, d.stats, first, n, levels)) return;
  for (size_t k = 0; k < levels.size() && k < size_t(colortab::kShadeColumns); ++k) {
    // A level becomes a grey by filling all three colour bytes: 200 (0xC8) gives 0xC8C8C8, and its
    // inverse 55 (0x37) gives 0x373737. Entry k belongs to the k-th column on screen, so the
    // shades have to be computed again after a horizontal scroll.
    uint32_t g = uint32_t(levels[k]), inv = 255u - g;
    d.shades[k] = g | (g << 8) | (g << 16);
    d.inverseShades[k] = inv | (inv << 8) | (inv << 16);
  }
  // Copies the new shades into the colour table and refreshes the visible rows, which may already
  // create missing row pairs.
  w.ApplyViewSettings();
}

}  // namespace

TAlignForm::DisplayParts& TAlignForm::display() {
  if (!display_) display_.reset(new DisplayParts);
  return *display_;
}

// Windows under a main window share its table; without one, the window creates and keeps its own.
// The result can therefore be overwritten by another window's flags, which is why pushViewFlags
// runs before painting.
TColorTable* TAlignForm::colorTable() {
  if (mainWindow)
    if (TColorTable* t = mainWindow->sharedColorTable()) return t;
  auto& d = display();
  if (!d.ownTable) d.ownTable = std::make_unique<TColorTable>(nullptr, programDir);
  return d.ownTable.get();
}

int TAlignForm::hpos() const { return HorizontalBar ? HorizontalBar->value() : 0; }
int TAlignForm::vpos() const { return VerticalBar ? VerticalBar->value() : 0; }

// Refills the one context that every row label points to, so a changed setting reaches all rows
// without touching them one by one. prepare comes last because it has to see the finished fields.
SeqPaintContext& TAlignForm::paintContext() {
  auto& c = display().ctx;
  c.doc = &doc;
  // Held at 1 or more so that it can serve as a divisor or step.
  c.crunchFactor = std::max(1, crunchFactor);
  c.lineSpacing = spacing;
  c.dotIdentity = conservationPlot;
  c.referenceSeq = referenceSeq;
  c.windowColor = windowColor;
  c.featSeq = buttonDown("featSeqButton");
  c.featOnly = buttonDown("featOnlyButton");
  c.basePair = buttonDown("basePairBtn");
  c.dotChar = dotCharBox && !dotCharBox->currentText().isEmpty() ? plat::toCp1252(dotCharBox->currentText()) : ".";
  c.seqFont = seqFont;
  c.textColor = sequenceColor;
  c.hpos = hpos();
  c.vpos = vpos();
  // The sets hold each capital's lower-case form already (LoadAnalysisPreferences); an
  // empty set counts nothing.
  auto calc = alignview::IncludedChars::from(aminoIncluded, nucleotideIncluded);
  if (!(calc == c.calc)) c.calc = calc;
  c.prepare();
  return c;
}

void TAlignForm::ensureDisplayHosts() {
  auto& d = display();
  // rowArea marks the hosts as built. Later calls return here, so the signals and the event filter
  // are not connected twice.
  if (rowArea) return;
  rowArea = new plat::WindowlessHost(gridHost ? gridHost : this);
  rowArea->setObjectName("rowArea");
  // Runs just before the rows are painted: another window may have put its own flags into the
  // shared table since the last paint.
  rowArea->beforePaint = [this] {
    pushViewFlags();
    paintContext();
    rowArea->background = windowColor;
  };
  Names = new TNames(namesHost ? namesHost : this);
  Names->setObjectName("NamesList");
  Names->beforePaint = [this] { Names->background = namesColor; };
  rulerArea = new plat::WindowlessHost(rulerHost ? rulerHost : this);
  rulerArea->setObjectName("rulerArea");
  rulerArea->beforePaint = [this] {
    display().rulerOwner.featOnly = buttonDown("featOnlyButton");
    display().rulerOwner.crunchFactor = crunchFactor;
    display().rulerOwner.windowColor = windowColor;
    rulerArea->background = windowColor;
  };
  d.tick = std::make_unique<TruleLab>(&d.rulerOwner);
  d.numbers = std::make_unique<TruleLab>(&d.rulerOwner);
  tickLabel = d.tick.get();
  Label2 = d.numbers.get();
  tickLabel->setHost(rulerArea);
  Label2->setHost(rulerArea);
  tickLabel->visible = Label2->visible = true;
  if (body)
    body->installEventFilter(new ResizeWatch(this, [this] {
      // The layout itself can resize the body's children and bars; the flag keeps such a resize
      // from starting a second layout inside the first.
      if (!inDisplayLayout_) FormResize();
    }));
  if (HorizontalBar)
    connect(HorizontalBar, &QScrollBar::valueChanged, this, [this] { HorizontalBarChange(HorizontalBar); });
  if (VerticalBar)
    connect(VerticalBar, &QScrollBar::valueChanged, this, [this] { VerticalBarChange(VerticalBar); });
  if (NamesBar) {
    // The range matches the 800 pixels that RepaintSequences gives each title.
    NamesBar->setRange(0, 800);
    NamesBar->setSingleStep(5);
    NamesBar->setPageStep(40);
    connect(NamesBar, &QScrollBar::valueChanged, this, [this] { NamesBarChange(NamesBar); });
  }
  d.connected = true;
  placeAreas(*this);
  // Qt does not show a child added to an already visible parent by itself, so the new hosts are
  // shown explicitly.
  rowArea->show();
  Names->show();
  rulerArea->show();
}

void TAlignForm::UpdateLayout() {
  ensureDisplayHosts();
  // Stays set until the areas are placed, so that FormResize ignores the size changes made here.
  inDisplayLayout_ = true;
  if (doc.seqCount() > 0) {
    auto m = alignview::CellMetrics::of(seqFont);
    cellWidth = m.cellWidth;
    rowHeight = std::max(1, int(m.fontHeight * spacing));
    QWidget* client = body ? body : this;
    alignview::LayoutInput in;
    in.clientWidth = client->width() - (placeHolder ? placeHolder->width() : 0);
    in.clientHeight = client->height();
    in.namesWidth = namesWidth;
    in.rowsTop = rulerHeight;
    in.namesBarHeight = NamesBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    in.verticalBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    in.cellWidth = cellWidth;
    in.rowHeight = rowHeight;
    in.alignLength = doc.alignLength;
    in.seqCount = doc.seqCount();
    in.hpos = hpos();
    in.vpos = vpos();
    in.featOnly = buttonDown("featOnlyButton");
    in.crunchFactor = std::max(1, crunchFactor);
    // The vertical bar narrows the area; a second pass settles a bar that just came or went.
    alignview::LayoutResult r;
    // For example, when the first pass brings up the vertical bar, the second counts the columns
    // again in the narrower area. The loop ends early if the bar's visibility did not change.
    for (int pass = 0; pass < 2; ++pass) {
      in.verticalBarShown = VerticalBar && !VerticalBar->isHidden();
      r = alignview::computeLayout(in);
      if (HorizontalBar) {
        // Without the blocker, setRange and setValue would emit valueChanged and run the scroll
        // handler in the middle of the layout.
        QSignalBlocker block(HorizontalBar);
        HorizontalBar->setRange(0, r.horizontal.max);
        HorizontalBar->setValue(r.horizontal.position);
        HorizontalBar->setVisible(r.horizontal.visible);
      }
      if (!VerticalBar) break;
      bool was = in.verticalBarShown;
      {
        QSignalBlocker block(VerticalBar);
        VerticalBar->setRange(0, r.vertical.max);
        VerticalBar->setValue(r.vertical.position);
        VerticalBar->setVisible(r.vertical.visible);
      }
      if (was == r.vertical.visible) break;
    }
    visibleColumns = r.visibleCols;
    visibleRows = r.visibleRows;
  } else {
    // An empty window still shows its ruler, whose numbers need the columns it spans.
    cellWidth = alignview::CellMetrics::of(seqFont).cellWidth;
    QWidget* client = body ? body : this;
    // For example, 1000 pixels less 150 for the names, at 10 per cell, give 85 columns; a window
    // narrower than its names column gives 0.
    visibleColumns = std::max(0, (client->width() - (placeHolder ? placeHolder->width() : 0) - namesWidth) /
                                     std::max(1, cellWidth));
  }
  // Pulls the view back when it reaches past the end: with 500 columns, 85 of them visible, a
  // position of 450 becomes 415. An alignment shorter than the view goes to 0.
  if (HorizontalBar && doc.alignLength - visibleColumns < HorizontalBar->value()) {
    QSignalBlocker block(HorizontalBar);
    HorizontalBar->setValue(std::max(0, doc.alignLength - visibleColumns));
  }
  placeAreas(*this);
  inDisplayLayout_ = false;
}

// Sets up both ruler lines for the current scroll position. It needs the hosts and label objects,
// so UpdateLayout has to come first.
void TAlignForm::rebuildRuler(int numberLength) {
  if (rulerTicks.empty()) rulerTicks = alignview::rulerTickPattern();
  int hp = hpos();
  bool featOnly = buttonDown("featOnlyButton");
  QFont tf = tickFont.family().isEmpty() ? seqFont : tickFont;
  QFont nf = numberFont.family().isEmpty() ? seqFont : numberFont;
  auto tm = alignview::CellMetrics::of(tf), nm = alignview::CellMetrics::of(nf);
  int w = rulerArea ? std::max(rulerArea->width(), 1) : 2000;
  tickLabel->font = tf;
  Label2->font = nf;
  tickLabel->fontColor = Label2->fontColor = sequenceColor;
  tickLabel->color = Label2->color = windowColor;
  tickLabel->setBounds(0, 0, w, 3 * tm.fontHeight / 4);
  // The numbers start where the ticks end, so tickLabel must already have its bounds from the line
  // before.
  Label2->setBounds(0, tickLabel->height, w, nm.fontHeight);
  tickLabel->text = alignview::tickLine(rulerStart, hp, rulerTicks);
  // Column numbers are scaled by the crunch factor only in the features-only view; otherwise one
  // cell is one column.
  rulerNumbers = alignview::numberLine(hp, rulerStart, numberLength, featOnly ? std::max(1, crunchFactor) : 1);
  Label2->text = rulerNumbers;
  tickLabel->Repaint();
  Label2->Repaint();
}

// The full refresh: layout first, then the ruler, shading, missing row pairs and finally each
// visible row. Pairs are reused by screen position, so slot k shows sequence vp + k and gets all
// its contents anew.
void TAlignForm::RepaintSequences() {
  UpdateLayout();
  const int count = doc.seqCount();
  const int vp = vpos(), hp = hpos();
  // The end is exclusive and clipped to the document: with 100 sequences and 25 visible rows, vp =
  // 40 gives 65 and vp = 90 gives 100.
  const int endRow = visibleRows > count ? count : std::min(count, vp + visibleRows);

  // Pairs beyond the last shown row are hidden and kept, ready for use when more rows fit again.
  for (int k = std::max(0, endRow - vp); k < rowPairCount; ++k) {
    if (seqRows[size_t(k)]->visible) seqRows[size_t(k)]->setVisible(false);
    if (titleRows[size_t(k)]->visible) titleRows[size_t(k)]->setVisible(false);
  }
  rebuildRuler((visibleColumns / 10 + 1) * 20);
  // The column is passed counting from 1, while hp counts from 0.
  if (strengthShading || strengthInverseShading) ComputeStrengthShading(*this, hp + 1, visibleColumns);

  const int rowWidth = rowArea && rowArea->width() > 0 ? rowArea->width() : 1000;  // the parent's width
  // Slots are filled in ascending order without gaps, as createRowPair requires, and no more than
  // kRowPairs are made.
  for (int i = vp; i < endRow; ++i)
    if (i - vp >= rowPairCount && rowPairCount < kRowPairs) createRowPair(*this, i - vp, i, rowWidth);
  // The strength modes take precedence over identity and similarity shading. This step follows the
  // creation of the pairs so that they all exist when it runs.
  if (idSimShading && !strengthShading && !strengthInverseShading) ComputeColumnShading(hp + 1, visibleColumns);

  const QFont& tf = seqFont;
  for (int i = vp; i < endRow; ++i) {
    int k = i - vp;
    if (k >= rowPairCount) break;
    auto& rec = doc[i];
    TitleLabel* t = titleRows[size_t(k)];
    TSeqLabel* r = seqRows[size_t(k)];
    plat::WinColor bg, fg;
    if (rec.selected) {
      // A selected title swaps the two colours. Otherwise the group's colour is the background,
      // and a group index outside the list falls back to namesColor.
      bg = titleColor;
      fg = namesColor;
    } else {
      bg = rec.groupIndex >= 0 && rec.groupIndex < int(doc.groups.size()) ? plat::WinColor(doc.groups[size_t(rec.groupIndex)].color)
                                                                         : namesColor;
      fg = titleColor;
    }
    int h = rowHeight;
    // Compared before the new values are stored; afterwards no difference would be left to find,
    // and the title would not be repainted.
    bool titleChanged = t->text != rec.title || t->color != bg || t->fontColor != fg || !(t->font == tf);
    t->text = rec.title;
    t->color = bg;
    t->fontColor = fg;
    t->font = tf;
    t->setBounds(1, k * rowHeight, 800, h);
    if (titleChanged) t->Repaint();

    r->setBounds(0, k * rowHeight, rowWidth, h);
    r->seqIndex = i;
    std::string_view res = rec.data.residues.view();
    // The test is needed because substr throws when it starts past the end. A row of 120 residues
    // at hp = 100 gives its last 20 characters, and a row that ends before hp gives an empty
    // slice.
    std::string_view slice = size_t(hp) < res.size() ? res.substr(size_t(hp), size_t(std::max(0, visibleColumns)))
                                                     : std::string_view();
    r->text.assign(slice);
    rec.data.hitViewStart = rec.data.selViewStart;
    rec.data.hitViewEnd = rec.data.selViewEnd;
    r->selected = rec.data.hasSelection;
    r->selFirstCol = rec.data.selStart;
    r->selLastCol = rec.data.selEnd;
    // The cells from this pane's own scroll position: the other pane of a split may stand elsewhere.
    r->selFirstCell = rec.data.selStart - hp;
    r->selLastCell = rec.data.selEnd - hp;
    r->cellCount = visibleColumns;
    r->invFirstCell = r->selFirstCell;
    r->invLastCell = r->selLastCell;
    r->selScrollPos = r->selScrollPos2 = hp;
    r->residueClass = rec.data.residueClass;
    r->inColor = rec.data.inColor;
    r->lineSpacing = spacing;
    r->Repaint();  // the picture may change with the same text (selection, shading)
    t->setVisible(true);
    r->setVisible(true);
  }
  // With no rows shown, lastShownRow is one less than firstShownRow, so a loop from first to last
  // does nothing.
  firstShownRow = vp;
  lastShownRow = endRow - 1;
  display().shownH = hp;
  display().shownV = vp;
  placeMarkers();
}

// Updates the text, selection and colouring of one visible row and ignores the rest. Title, bounds
// and visibility are not touched here; RepaintSequences sets them.
void TAlignForm::RefreshRow(int i) {
  ensureDisplayHosts();
  const int vp = vpos(), hp = hpos();
  if (i < vp || i >= vp + visibleRows || i >= doc.seqCount()) return;
  int k = i - vp;
  // A slot past the next free one would leave a gap in the pairs, so it is skipped; the next free
  // one is created below.
  if (k > rowPairCount || k >= kRowPairs) return;
  if (k == rowPairCount) createRowPair(*this, k, i, rowArea && rowArea->width() > 0 ? rowArea->width() : 1000);
  // This row is now cut at a new scroll position while others may still show the old one, so the
  // recorded position no longer holds for the whole picture.
  if (hp != display().shownH || vp != display().shownV) display().shownH = -1;
  auto& rec = doc[i];
  TSeqLabel* r = seqRows[size_t(k)];
  r->selected = rec.data.hasSelection;
  r->inColor = rec.data.inColor;
  r->selFirstCol = rec.data.selStart;
  r->selLastCol = rec.data.selEnd;
  r->selFirstCell = rec.data.selStart - hp;
  r->selLastCell = rec.data.selEnd - hp;
  r->invFirstCell = r->selFirstCell;
  r->invLastCell = r->selLastCell;
  r->selScrollPos = r->selScrollPos2 = hp;
  r->residueClass = rec.data.residueClass;
  r->seqIndex = i;
  std::string_view res = rec.data.residues.view();
  std::string_view slice =
      size_t(hp) < res.size() ? res.substr(size_t(hp), size_t(std::max(0, visibleColumns))) : std::string_view();
  r->text.assign(slice);
  r->Repaint();
}

// The last index is inclusive and may lie past the end of the document.
void TAlignForm::RefreshRows(int first, int last) {
  for (int i = first; i <= last && i < doc.seqCount(); ++i) RefreshRow(i);
}

void TAlignForm::pushViewFlags() {
  // Every window paints through the one shared table: it must hold this window's view
  // flags, background and shades whenever this window paints.
  TColorTable* table = colorTable();
  table->inverse = inverseShading;
  table->strength = strengthShading;
  table->strengthInverse = strengthInverseShading;
  table->background = windowColor;
  // Outside the strength modes the shade arrays are not needed, and the table keeps the ones it
  // has.
  if (strengthShading || strengthInverseShading) {
    table->columnShades = display().shades;
    table->inverseColumnShades = display().inverseShades;
  }
}

// Another window may have been the last to fill the shared table, so activation puts this window's
// flags back and refreshes its rows.
void TAlignForm::formActivate() { ApplyViewSettings(); }

void TAlignForm::ApplyViewSettings() {
  TColorTable* table = colorTable();
  pushViewFlags();
  // A row label keeps the table it was given at creation, so every pair, hidden ones included, is
  // pointed at the current one before the refresh.
  for (int k = 0; k < rowPairCount; ++k) seqRows[size_t(k)]->colorTable = table;
  const int vp = vpos();
  for (int i = vp; i < vp + visibleRows && i < doc.seqCount(); ++i) RefreshRow(i);
}

void TAlignForm::UpdateAlignmentLength() {
  // The length is that of the longest sequence, and 0 for an empty document.
  int longest = 0;
  for (int i = 0; i < doc.seqCount(); ++i) longest = std::max(longest, int(doc[i].data.residues.size()));
  doc.alignLength = longest;
  UpdateLayout();
  // The panes share the document and so its length; each lays out its own view of it. The
  // other pane's rows need painting again only when the new length moved its view.
  if (TAlignForm* o = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr) {
    const int before = o->hpos();
    o->UpdateLayout();
    // UpdateLayout moves the bar with its signals blocked, so the other pane's scroll handler has
    // to be called by hand when the position changed.
    if (o->hpos() != before) o->HorizontalBarChange(o);
  }
}

void TAlignForm::FormResize() {
  if (inDisplayLayout_) return;
  if (height() > 32) rememberedHeight = height();
  // The split is arranged first because UpdateLayout subtracts the width of placeHolder from the
  // area for the columns.
  alignform::LayoutSplitPartner(*this);
  UpdateLayout();
  QWidget* client = body ? body : this;
  // Rows are repainted only if some height is left below the ruler.
  if (rulerHeight < client->height()) RepaintSequences();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->RepaintSequences();
}

// Drops the counts kept for strength and for identity and similarity shading. Call it after
// editing residues, so that the next shading does not rest on counts of the old text.
void TAlignForm::ResiduesChanged() {
  display().stats.invalidate();
  display().idStats.invalidate();
}

