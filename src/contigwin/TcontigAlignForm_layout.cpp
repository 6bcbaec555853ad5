// The contig window on screen: the placing of the areas, the layout arithmetic, the full
// refresh, single rows, scrolling, the strength shading and the view flags pushed into
// the shared colour table.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TColorTable.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "aligneditor/cellpaint.h"
#include "aligneditor/layout.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contiglayout.h"
#include "contigwin/contigshading.h"
#include "platform/mdiframe.h"
#include "platform/text.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace {
// raise() repaints a widget even when nothing covers it, and the layout runs on every
// typed key: raise only when a sibling stacked above overlaps it.
void raiseIfCovered(QWidget* w) {
  // Qt lists children in stacking order with the topmost last, so only siblings after w can cover
  // it.
  const QObjectList& siblings = w->parentWidget()->children();
  for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
    auto* s = qobject_cast<QWidget*>(siblings[i]);
    // A child that is a window of its own has screen coordinates, which cannot be compared with
    // w's.
    if (s && !s->isWindow() && s->geometry().intersects(w->geometry())) {
      w->raise();
      return;
    }
  }
}
}  // namespace

int TcontigAlignForm::hpos() const { return HorizontalBar ? HorizontalBar->value() : 0; }
int TcontigAlignForm::vpos() const { return VerticalBar ? VerticalBar->value() : 0; }

// The main window's table comes first. Without a main window, or when it has no table, the window
// makes its own on first use and ownTable_ keeps it for later calls.
TColorTable* TcontigAlignForm::colorTable() {
  if (mainWindow)
    if (TColorTable* t = mainWindow->sharedColorTable()) return t;
  if (!ownTable_) ownTable_ = std::make_unique<TColorTable>(nullptr, programDir);
  return ownTable_.get();
}

// ---- The row painter: the one place it is wired --------------------------------------------------

TSeqLabel2* TcontigAlignForm::makeRowPainter(int row) {
  const seqStruct& r = doc.row(row);
  auto p = std::make_unique<TSeqLabel2>(&paint, colorTable(), r.seqType == 0 ? 0 : 1, r.seqData.inColor,
                                        layout.visibleCols, hpos());
  p->showHint = view.showPositionHint;
  TSeqLabel2* raw = p.get();
  // painters_ owns the painter; the returned pointer is good only as long as its entry stays
  // there.
  painters_.push_back(std::move(p));
  return raw;
}

// Loads a pooled painter with whatever row now falls on its slot, so scrolling reuses painters
// instead of making new ones. Text, colour flag and selection are all set before the repaint at
// the end.
void TcontigAlignForm::fillRowPainter(TSeqLabel2* p, int row, int hp) {
  const seqStruct& r = doc.row(row);
  const contig::seqData& d = r.seqData;
  std::string_view s = d.sequence.view();
  p->rowIndex = row;
  // A row that ends left of the view gives an empty text, since substr throws for a start past the
  // end. With 50 letters, position 40 and 60 visible columns, the last 10 are shown.
  p->text.assign(size_t(hp) < s.size() ? s.substr(size_t(hp), size_t(std::max(0, layout.visibleCols)))
                                       : std::string_view());
  p->seqClass = r.seqType == 0 ? 0 : 1;
  p->inColor = d.inColor;
  p->visibleColumns = layout.visibleCols;
  p->scrollPos = hp;
  // The selection is painted with the row: the painter takes it as the row holds it.
  if (d.hasSelection)
    p->SetSelection(d.selStart - hp - 1, d.selEnd - hp - 1, false, hp);
  else
    p->ClearSelection();
  p->Repaint();
}

// Only the first rowPairCount slots are filled; those behind them must not be handed out.
std::vector<TSeqLabel2*> TcontigAlignForm::painters() const {
  return std::vector<TSeqLabel2*>(seqRows.begin(), seqRows.begin() + rowPairCount);
}

void TcontigAlignForm::preparePaintState() {
  paint.doc = &doc;
  paint.busy = life.busy;
  paint.hpos = hpos();
  paint.featSeq = buttonDown("featSeqButton");
  paint.featOnly = buttonDown("featOnlyButton");
  // A missing or empty box falls back to a full stop.
  paint.dotChar = dotCharBox && !dotCharBox->currentText().isEmpty() ? plat::toCp1252(dotCharBox->currentText()) : ".";
  paint.windowColor = view.windowColor;
  paint.textColor = view.sequenceColor;
  if (!(paint.seqFont == view.seqFont)) paint.seqFont = view.seqFont;
  // prepare() runs last, once the fields above hold this window's current values.
  paint.prepare();
}

// ---- Areas ---------------------------------------------------------------------------------------

void TcontigAlignForm::ensureDisplayHosts() {
  // rowArea marks the areas as built. UpdateLayout calls this each time, and a second pass would
  // double the widgets and connections.
  if (rowArea) return;
  rowArea = new plat::WindowlessHost(gridHost);
  rowArea->setObjectName("rowArea");
  rowArea->beforePaint = [this] {
    preparePaintState();
    pushViewFlags();
    rowArea->background = view.windowColor;
  };
  Names = new TNames(namesHost);
  Names->setObjectName("NamesList");
  Names->beforePaint = [this] { Names->background = view.namesColor; };
  rulerArea = new plat::WindowlessHost(rulerHost);
  rulerArea->setObjectName("rulerArea");
  rulerOwner_ = std::make_unique<RulerOwner>();
  rulerOwner_->contig = true;
  rulerArea->beforePaint = [this] {
    rulerOwner_->windowColor = view.windowColor;
    rulerArea->background = view.windowColor;
  };
  // The two unique_ptrs own the ruler lines; tickLabel and Label2 are plain pointers to the same
  // objects and must not be deleted.
  tick_ = std::make_unique<TruleLab>(rulerOwner_.get());
  numbers_ = std::make_unique<TruleLab>(rulerOwner_.get());
  tickLabel = tick_.get();
  Label2 = numbers_.get();
  tickLabel->setHost(rulerArea);
  Label2->setHost(rulerArea);
  tickLabel->visible = Label2->visible = true;
  // Resizes of body reach FormResize through eventFilter, not through a signal.
  body->installEventFilter(this);
  connect(HorizontalBar, &QScrollBar::valueChanged, this, [this] { HorizontalBarChange(HorizontalBar); });
  connect(VerticalBar, &QScrollBar::valueChanged, this, [this] { VerticalBarChange(VerticalBar); });
  connect(NamesBar, &QScrollBar::valueChanged, this, [this] { NamesBarChange(NamesBar); });
  // The areas exist now, so placeAreas can give them their first geometry before they are shown.
  placeAreas();
  rowArea->show();
  Names->show();
  rulerArea->show();
}

// Names stand at the left, rows in the middle, the summary at the right. With body 1000 wide,
// names 150, summary 200, bar 16 and splitter 4, the panel starts at 784, the splitter at 780, and
// the rows get 780 - 150 = 630.
void TcontigAlignForm::placeAreas() {
  const int ch = body->height(), cw = body->width();
  const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // window is not yet on screen.
  const bool vShown = !VerticalBar->isHidden();
  const int band = layout.rowsTop;
  // The summary panel stands at the right, left of the vertical bar when that shows; the
  // row area ends at its splitter.
  const int panelW = std::min(layout.summaryWidth, std::max(0, cw - layout.namesWidth - 16));
  const int panelLeft = cw - panelW - (vShown ? barExtent : 0);
  const int splitLeft = panelLeft - summarySplitter->width();
  summaryPanel->setGeometry(panelLeft, 0, panelW, ch);
  summarySplitter->setGeometry(splitLeft, 0, summarySplitter->width(), ch);
  const int areaW = std::max(0, splitLeft - layout.namesWidth);
  Panel1->setGeometry(0, 0, std::max(1, layout.namesWidth - 1), ch);
  Panel2->setGeometry(0, 0, std::max(1, layout.namesWidth - 1), band);
  namesHost->setGeometry(0, band, std::max(1, layout.namesWidth - 1), std::max(0, ch - band - barExtent));
  NamesBar->setGeometry(0, ch - barExtent, std::max(1, layout.namesWidth - 1), barExtent);
  nameSplit->setGeometry(layout.namesWidth - nameSplit->width(), 0, nameSplit->width(), ch);
  raiseIfCovered(nameSplit);
  rulerHost->setGeometry(layout.namesWidth, 0, areaW, band);
  gridHost->setGeometry(layout.namesWidth, band, areaW, std::max(0, ch - band - barExtent));
  HorizontalBar->setGeometry(layout.namesWidth, ch - barExtent, std::max(1, areaW), barExtent);
  VerticalBar->setGeometry(cw - barExtent, 0, barExtent, std::max(1, ch));
  raiseIfCovered(VerticalBar);
  if (rowArea) rowArea->setGeometry(0, 0, gridHost->width(), gridHost->height());
  if (rulerArea) rulerArea->setGeometry(0, 0, rulerHost->width(), band);
  // Names keeps its sideways scroll: its x is 0 or negative, and subtracting it widens the list so
  // that its right edge stays put.
  if (Names) Names->setGeometry(Names->x(), 0, layout.namesWidth - Names->x(), namesHost->height());
  summaryPanelResize();
}

// Works out the cell size, the visible columns and rows and the ranges of both bars. The painting
// methods read these figures, so it must run before them when the font, the size or the row count
// changes.
void TcontigAlignForm::UpdateLayout() {
  ensureDisplayHosts();
  // While this is set, FormResize and the handlers of both row bars return at once, so moving
  // widgets here cannot start another layout or repaint from within.
  inLayout_ = true;
  const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const auto m = alignview::CellMetrics::of(view.seqFont);
  // The width is a divisor below and must not be 0.
  layout.cellWidth = std::max(1, m.cellWidth);
  // A stored spacing below the spin button's floor would give rows of no height.
  layout.rowHeight = std::max(1, int(m.fontHeight * contigview::usableSpacing(view.lineSpacing)));
  // The vertical bar narrows the area; a second pass settles a bar that just came or went.
  for (int pass = 0; pass < 2; ++pass) {
    placeAreas();
    const int areaW = summarySplitter->x() - layout.namesWidth;
    const int areaH = body->height() - layout.rowsTop - barExtent - 1;
    // Only whole cells count: 630 pixels with cells of 8 give 78 columns.
    layout.visibleCols = std::max(0, areaW / layout.cellWidth);
    // The pools hold 500 row pairs: a taller view shows no more rows than that.
    layout.visibleRows = std::clamp(areaH / layout.rowHeight, 0, kRowPairs);
    // Without rows the bars keep their ranges and the second pass is not needed.
    if (doc.rowCount() == 0) break;
    {
      QSignalBlocker block(HorizontalBar);
      if (layout.visibleCols < doc.longestRow) {
        // The largest position puts the last column at the right edge: 200 columns with 78 visible
        // give 0 to 122.
        HorizontalBar->setRange(0, doc.longestRow - layout.visibleCols);
        HorizontalBar->show();
      } else {
        HorizontalBar->setRange(0, 0);
        HorizontalBar->setValue(0);
        HorizontalBar->hide();
      }
    }
    const bool was = !VerticalBar->isHidden();
    {
      QSignalBlocker block(VerticalBar);
      if (layout.visibleRows < doc.rowCount()) {
        VerticalBar->setRange(0, doc.rowCount() - layout.visibleRows);
        VerticalBar->setPageStep(std::max(1, layout.visibleRows));
        VerticalBar->show();
      } else {
        VerticalBar->setRange(0, 0);
        VerticalBar->setValue(0);
        VerticalBar->hide();
      }
    }
    // If the vertical bar neither came nor went, the widths just used still hold; otherwise the
    // second pass measures again.
    if (was == !VerticalBar->isHidden()) break;
  }
  // Rows narrower than the view would put the position below 0: it stays within 0..max.
  {
    QSignalBlocker block(HorizontalBar);
    const int wanted = doc.longestRow - layout.visibleCols;
    if (wanted < HorizontalBar->value()) HorizontalBar->setValue(alignview::clampPosition(wanted, HorizontalBar->maximum()));
    HorizontalBar->setPageStep(std::max(1, layout.visibleCols));
  }
  inLayout_ = false;
}

void TcontigAlignForm::rebuildRuler(int numberLength, bool setLeft) {
  (void)setLeft;  // the ruler host begins at the row area's left edge already
  const int hp = hpos();
  const auto tm = alignview::CellMetrics::of(view.seqFont);
  const int w = std::max(rulerArea->width(), 1);
  tickLabel->font = Label2->font = view.seqFont;
  tickLabel->fontColor = Label2->fontColor = view.sequenceColor;
  tickLabel->color = Label2->color = view.windowColor;
  // The ticks take three quarters of the font height and the numbers start right below: at height
  // 16, ticks fill 0 to 12 and numbers 12 to 28.
  tickLabel->setBounds(0, 0, w, 3 * tm.fontHeight / 4);
  Label2->setBounds(0, tickLabel->height, w, tm.fontHeight);
  tickLabel->text = alignview::tickLine(1, hp, layout.rulerTicks);
  // s is -1 when standard numbering is off or no row is the standard; numberLine then gets null in
  // place of the standard's text.
  const int s = view.standardNumbering ? doc.findStandard() : -1;
  std::string_view standard;
  if (s >= 0) standard = doc.row(s).sequence().view();
  layout.rulerNumbers = contigview::numberLine(hp, numberLength, s >= 0 ? &standard : nullptr);
  Label2->text = layout.rulerNumbers;
  tickLabel->Repaint();
  Label2->Repaint();
}

// slot must equal rowPairCount, because painters() and the loops over the pairs rely on filled
// slots without holes. painters_ and titles_ own the objects; seqRows and titleRows hold plain
// pointers to them.
void TcontigAlignForm::createRowPair(int slot, int row) {
  TSeqLabel2* p = makeRowPainter(row);
  p->width = rowArea && rowArea->width() > 0 ? rowArea->width() : 1000;
  p->height = layout.rowHeight;
  p->setHost(rowArea);
  auto title = std::make_unique<TitleLabel>();
  title->font = view.titleFont;
  title->height = layout.rowHeight;
  title->setHost(Names);
  seqRows[size_t(slot)] = p;
  titleRows[size_t(slot)] = title.get();
  titles_.push_back(std::move(title));
  ++rowPairCount;
}

void TcontigAlignForm::RepaintSequences() {
  // 1. A window without rows is left as it is.
  if (doc.rowCount() == 0) return;
  // The layout comes first: the bar positions and visible counts read below are settled by it.
  UpdateLayout();
  const int count = doc.rowCount();
  const int vp = vpos(), hp = hpos();
  // endRow is one past the last row shown: with 25 rows, 20 visible and position 10, it is 25 and
  // not 30.
  const int endRow = layout.visibleRows > count ? count : std::min(count, vp + layout.visibleRows);
  // 4. Every pair is hidden; those that show a row are shown again below.
  for (int k = 0; k < rowPairCount; ++k) {
    seqRows[size_t(k)]->setVisible(false);
    titleRows[size_t(k)]->setVisible(false);
  }
  // 5, 6.
  rebuildRuler((layout.visibleCols / 10 + 1) * 20, true);
  // 7.
  preparePaintState();
  // Shading columns count from 1 while the scroll position counts from 0, hence hp + 1. It follows
  // preparePaintState, whose values it works with.
  if (paint.strengthView || paint.strengthInverseView) ComputeStrengthShading(hp + 1, layout.visibleCols);
  // 8.
  for (int i = vp; i < endRow; ++i)
    if (i - vp >= rowPairCount && rowPairCount < kRowPairs) createRowPair(i - vp, i);
  // 9.
  if (paint.idSimShading && !paint.strengthView && !paint.strengthInverseView)
    contigview::ComputeColumnShading(paint, hp + 1, layout.visibleCols, vp, endRow - vp, painters());
  // 10.
  const int rowWidth = rowArea->width() > 0 ? rowArea->width() : 1000;
  for (int i = vp; i < endRow; ++i) {
    const int k = i - vp;
    // A row without a pair cannot be painted, so the loop ends at the pool's last one.
    if (k >= rowPairCount) break;
    seqStruct& r = doc.row(i);
    TitleLabel* t = titleRows[size_t(k)];
    t->text = contigview::shownTitle(r.title, r.joinLevel);
    // A selected title swaps its text and background colours.
    t->color = r.titleSelected ? view.titleColor : view.namesColor;
    t->fontColor = r.titleSelected ? view.namesColor : view.titleColor;
    t->font = view.titleFont;
    t->setBounds(1, k * layout.rowHeight, 800, layout.rowHeight);
    r.seqData.selFirstColumnCopy = r.seqData.selFirstColumn;
    r.seqData.selLastColumnCopy = r.seqData.selLastColumn;
    TSeqLabel2* p = seqRows[size_t(k)];
    p->setBounds(0, k * layout.rowHeight, rowWidth, layout.rowHeight);
    // The painter is loaded with its new row before it is shown, so the former row's text does not
    // appear.
    fillRowPainter(p, i, hp);
    t->setVisible(true);
    p->setVisible(true);
    t->Repaint();
  }
  // 11.
  layout.firstShownRow = vp;
  // Unlike endRow, lastShownRow is the last row itself.
  layout.lastShownRow = endRow - 1;
}

// Repaints one row without a new layout or ruler, which keeps typing cheap. Rows outside the view
// are ignored, so callers need not check.
void TcontigAlignForm::RefreshRow(int i) {
  if (doc.rowCount() == 0 || !rowArea) return;
  const int vp = vpos();
  if (i < vp || i >= vp + layout.visibleRows || i >= doc.rowCount()) return;
  const int k = i - vp;
  // Pairs are made strictly in order: the slot right after the last pair can be filled now, a
  // later one would leave a hole before it.
  if (k > rowPairCount || k >= kRowPairs) return;
  if (k == rowPairCount) createRowPair(k, i);
  fillRowPainter(seqRows[size_t(k)], i, hpos());
}

void TcontigAlignForm::RefreshRows(int first, int last) {
  for (int i = first; i <= last && i < doc.rowCount(); ++i) RefreshRow(i);
}

// selStart and selEnd stay columns of the text; only the columns relative to the view are worked
// out again. A selection of 12 to 20 at position 10 gives 2 to 10.
void TcontigAlignForm::ShiftSelectionToScroll(int i, int position) {
  contig::seqData& d = doc.row(i).seqData;
  d.selScroll = position;
  d.selFirstColumn = d.selStart - position;
  d.selLastColumn = d.selEnd - position;
  d.selFirstColumnCopy = d.selFirstColumn;
  d.selLastColumnCopy = d.selLastColumn;
}

void TcontigAlignForm::HorizontalBarChange(QObject*) {
  if (inLayout_ || doc.rowCount() == 0) return;
  const int hp = hpos();
  // Rows off screen are shifted too, because scrolling down to them later does not do it.
  for (int i = 0; i < doc.rowCount(); ++i) ShiftSelectionToScroll(i, hp);
  // These shadings are worked out for the visible columns only, so a sideways move needs the full
  // repaint; otherwise new row texts and a new ruler are enough.
  if (paint.strengthView || paint.strengthInverseView || paint.idSimShading) {
    RepaintSequences();
  } else {
    const int vp = vpos();
    for (int i = vp; i < vp + layout.visibleRows && i < doc.rowCount() && i - vp < rowPairCount; ++i) RefreshRow(i);
    rebuildRuler(200, false);
  }
}

void TcontigAlignForm::VerticalBarChange(QObject*) {
  if (inLayout_) return;
  RepaintSequences();
  // The summary labels stand level with the rows and must move with them.
  LayoutSummaryPanel();
}

void TcontigAlignForm::NamesBarChange(QObject*) {
  if (!Names) return;
  // The list moves left and grows by the same amount, so its right edge stays: width 150 and value
  // 30 give x -30 and width 180.
  Names->setGeometry(-NamesBar->value(), 0, layout.namesWidth + NamesBar->value(), namesHost->height());
}

void TcontigAlignForm::FormResize(QObject*) {
  // UpdateLayout resizes widgets itself; without the inLayout_ test that would lead back here.
  if (life.closing || inLayout_) return;
  if (height() > 32) layout.rememberedHeight = height();
  UpdateLayout();
  // Nothing is painted when body is no taller than the ruler band, as no row has room.
  if (layout.rowsTop < body->height()) {
    RepaintSequences();
    LayoutSummaryPanel();
  }
}

// The document's length comes first, since UpdateLayout sets the horizontal bar from longestRow.
void TcontigAlignForm::UpdateAlignmentLength() {
  doc.updateAlignmentLength();
  UpdateLayout();
}

void TcontigAlignForm::ClearResidueSelection(QObject*) {
  const int vp = vpos();
  for (int i = 0; i < doc.rowCount(); ++i) {
    contig::seqData& d = doc.row(i).seqData;
    if (!d.hasSelection) continue;
    d.hasSelection = false;
    d.selStart = d.selEnd = d.selFirstColumn = d.selLastColumn = 0;
    if (i >= vp && i < vp + layout.visibleRows) RefreshRow(i);
  }
  // In Edit mode the label goes back to the cursor's column, as the cursor itself shows it.
  posLabel->setText(modes.editMode == 1 ? QString::number(cursor.col + 1) : QString());
}

void TcontigAlignForm::ComputeStrengthShading(int first, int count) {
  if (doc.rowCount() == 0) return;
  contigview::ComputeStrengthShading(paint, *colorTable(), first, count);
}

void TcontigAlignForm::pushViewFlags() {
  // Every window paints through the one shared table: it holds this window's flags,
  // background and shades whenever this window paints.
  contigview::ApplyViewMode(paint, *colorTable(), painters());
}

void TcontigAlignForm::ApplyViewSettings() {
  // The flags reach the colour table before the rows repaint, or they would show the old settings.
  pushViewFlags();
  const int vp = vpos();
  for (int i = vp; i < vp + layout.visibleRows && i < doc.rowCount(); ++i) RefreshRow(i);
}

void TcontigAlignForm::setViewMode(contigview::ViewMode mode) {
  contigview::setViewMode(paint, *colorTable(), mode, painters());
  static const char* const buttons[] = {"normalColorButton", "backColorButton", "alignButton", "backAlignButton",
                                        "phrapButton"};
  static const char* const items[] = {"NormalView1", "Inversebackgroundcolored1", "StrengthofAlignment1",
                                      "StrengthofAlignmetInverse1", "phrapQualityShading1"};
  // The mode's number picks from both arrays, so their order must follow the values of ViewMode.
  const int m = int(mode);
  for (int k = 0; k < 5; ++k) setItemChecked(items[k], k == m);
  setButtonDown(buttons[m], true);
  // Read after the mode is set: the identity button and item are released only when that shading
  // is off by then.
  if (!paint.idSimShading) {
    setButtonDown("simIdButton", false);
    setItemChecked("IdentitySimilarityshading1", false);
  }
  RepaintSequences();
  autoSaveOptions();
}

void TcontigAlignForm::setSequencesInColor(bool on) {
  view.inColor = on;
  doc.sequencesInColor = on;
  setItemChecked("Color1", on);
  setItemChecked("BlackWhite1", !on);
  setButtonDown(on ? "inColorButton" : "monoButton", true);
  // Each row carries its own flag, and fillRowPainter reads that one, so changing the window's
  // flag alone would not recolour rows already loaded.
  for (int i = 0; i < doc.rowCount(); ++i) doc.row(i).seqData.inColor = on;
  if (!life.constructing) {
    RepaintSequences();
    autoSaveOptions();
  }
}

void TcontigAlignForm::wheelEvent(QWheelEvent* e) {
  // The wheel scrolls the rows; with Shift (or a sideways wheel) the columns.
  const QPoint d = e->angleDelta();
  const bool sideways = (e->modifiers() & Qt::ShiftModifier) || std::abs(d.x()) > std::abs(d.y());
  // With Shift held, some platforms report the turn in x and others in y, so x is used unless it
  // is 0.
  wheelRemainder_ += sideways ? (d.x() ? d.x() : d.y()) : d.y();
  // 120 is one notch in Qt. Finer turns add up in the remainder: three of 50 make 150, which is
  // one step with 30 kept.
  const int steps = wheelRemainder_ / 120;
  wheelRemainder_ %= 120;
  if (steps == 0) return;
  QScrollBar* bar = sideways ? HorizontalBar : VerticalBar;
  // A turn away from the user is positive and scrolls towards the start, hence the minus; setValue
  // keeps the result within the range.
  bar->setValue(bar->value() - steps * (sideways ? std::max(1, bar->singleStep()) * 3 : 3));
  e->accept();
}

bool TcontigAlignForm::eventFilter(QObject* o, QEvent* e) {
  if (o == body && e->type() == QEvent::Resize) {
    if (!inLayout_) FormResize();
    // False lets body handle its own resize event as usual.
    return false;
  }
  if (o == summaryPanel && e->type() == QEvent::Resize) {
    summaryPanelResize();
    return false;
  }
  if (o == nameSplit || o == summarySplitter) {
    // Events other than mouse events give null here and pass through to the splitter.
    auto* me = dynamic_cast<QMouseEvent*>(e);
    if (!me) return false;
    // The pointer's position is relative to the splitter, so the splitter's own x is added: 3
    // within a splitter at 150 gives 153.
    const int x = int(me->position().x()) + static_cast<QWidget*>(o)->x();
    const bool names = o == nameSplit;
    // A reference to the splitter's own flag lets one switch serve both, and moves without a left
    // press first do nothing.
    bool& dragging = names ? namesSplitting_ : summarySplitting_;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) dragging = true;
        return true;
      case QEvent::MouseMove:
        if (dragging) names ? nameSplitDrag(x, false) : summarySplitterDrag(x, false);
        return true;
      case QEvent::MouseButtonRelease:
        // The second argument is true only here, on release, which tells the end of a drag from a
        // move.
        if (dragging) names ? nameSplitDrag(x, true) : summarySplitterDrag(x, true);
        dragging = false;
        return true;
      default:
        return false;
    }
  }
  return plat::ChildForm::eventFilter(o, e);
}
