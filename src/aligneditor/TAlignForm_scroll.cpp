// Scrolling the alignment window and keeping residue selections in step with the view.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"

#include <QLabel>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

void TAlignForm::ShiftSelectionToScroll(int index, int position) {
  auto& d = doc[index].data;
  d.selViewStart = d.selStart - position;
  d.selViewEnd = d.selEnd - position;
  d.hitViewStart = d.selViewStart;
  d.hitViewEnd = d.selViewEnd;
  d.selScroll = position;
}

void TAlignForm::ClearResidueSelection(TAlignForm* origin) {
  const int vp = vpos();
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& d = doc[i].data;
    if (!d.hasSelection) continue;
    d.hasSelection = false;
    d.selStart = d.selEnd = d.selViewStart = d.selViewEnd = 0;
    int k = i - vp;
    if (i >= vp && i < vp + visibleRows && k < rowPairCount) seqRows[size_t(k)]->UnselectCells();
  }
  // The other pane of a split may have cleared the shared records already: every row of
  // this pane that still shows a highlight drops it.
  for (int k = 0; k < rowPairCount && k < visibleRows; ++k)
    if (seqRows[size_t(k)]->selected) seqRows[size_t(k)]->UnselectCells();
  QString text = editModeIndex == 1 ? QString::number(rulerStart + doc.cursorColumn - 1) : QString();
  if (auto* pos = qobject_cast<QLabel*>(control("posLabel"))) pos->setText(text);
  if (isSplitPartner && splitMain)
    if (auto* pos = qobject_cast<QLabel*>(splitMain->control("posLabel"))) pos->setText(text);
  if (origin == this) {
    if (hasSplitPartner && splitPartnerPane) splitPartnerPane->ClearResidueSelection(this);
    else if (isSplitPartner && splitMain) splitMain->ClearResidueSelection(this);
  }
}

namespace {
ShiftKey shiftKeyOf(TAlignForm& w, const SeqPaintContext& c) {
  ShiftKey k;
  k.seqFont = w.seqFont;
  k.tickFont = w.tickFont;
  k.numberFont = w.numberFont;
  k.spacing = w.spacing;
  k.crunch = w.crunchFactor;
  k.referenceSeq = w.referenceSeq;
  k.visibleColumns = w.visibleColumns;
  k.visibleRows = w.visibleRows;
  k.rowPairCount = w.rowPairCount;
  k.seqCount = w.doc.seqCount();
  k.alignLength = w.doc.alignLength;
  k.rulerStart = w.rulerStart;
  k.cellWidth = c.metrics.cellWidth;
  k.rowHeight = c.rowHeight;
  k.windowColor = w.windowColor;
  k.sequenceColor = w.sequenceColor;
  k.inverse = w.inverseShading;
  k.strength = w.strengthShading;
  k.strengthInverse = w.strengthInverseShading;
  k.dotIdentity = c.dotIdentity;
  k.basePair = c.basePair;
  k.dotChar = c.dotChar;
  k.table = w.colorTable();
  k.rowArea = w.rowArea ? w.rowArea->size() : QSize();
  k.rulerArea = w.rulerArea ? w.rulerArea->size() : QSize();
  return k;
}

// Character m of a slice, or -1 past its end.
int charAt(const std::string& t, int m) { return m >= 0 && m < int(t.size()) ? int((unsigned char)t[size_t(m)]) : -1; }
int codeAt(const std::vector<uint8_t>& c, int m) { return m >= 0 && m < int(c.size()) ? int(c[size_t(m)]) : -1; }
}  // namespace

void TAlignForm::takeScrollShot(ScrollShot& s) {
  s.ok = false;
  if (!rowArea || !rulerArea || !tickLabel || !Label2) return;
  auto& d = display();
  // Features are drawn clipped to the view, so their picture cannot be moved. Identity
  // dots and base pairs follow other rows, which may have changed unseen. Glyphs drawn
  // through the canvas (slanted fonts, mask rows, longer dot strings) may reach into the
  // cell beside them. Identity/similarity shades are compared cell by cell below.
  const SeqPaintContext& c = paintContext();
  if (d.shownH < 0 || c.featSeq || c.featOnly || c.dotIdentity || c.basePair || !c.directCells ||
      c.seqFont.italic() || c.dotChar.size() > 1)
    return;
  if (!rowArea->current(rowArea->rect()) || !rulerArea->current(rulerArea->rect())) return;
  s.h = d.shownH;
  s.v = d.shownV;
  s.key = shiftKeyOf(*this, c);
  s.rows.resize(size_t(rowPairCount));
  s.shownRows = 0;
  for (int k = 0; k < rowPairCount; ++k) {
    const TSeqLabel& r = *seqRows[size_t(k)];
    auto& o = s.rows[size_t(k)];
    o = {r.seqIndex, r.residueClass, r.selFirstCell, r.selLastCell, r.inColor, r.selected, r.visible,
         r.idSimShading, r.bounds(), r.text, r.idSimShading ? r.shadeCodes : std::vector<uint8_t>()};
    if (r.visible && r.residueClass != 0 && r.residueClass != 1) return;
    if (r.visible) ++s.shownRows;
  }
  s.tick = tickLabel->text;
  s.numbers = Label2->text;
  s.tickBounds = tickLabel->bounds();
  s.numberBounds = Label2->bounds();
  s.shades = d.shades;
  s.inverseShades = d.inverseShades;
  s.ok = true;
}

void TAlignForm::shiftScrolledPicture(const ScrollShot& s) {
  if (!s.ok || !rowArea || !rulerArea) return;
  const int dx = hpos() - s.h, dy = vpos() - s.v;
  if ((dx != 0) == (dy != 0)) return;
  const SeqPaintContext& c = paintContext();
  if (c.featSeq || c.featOnly || !(shiftKeyOf(*this, c) == s.key)) return;
  if (rowPairCount != int(s.rows.size())) return;
  const int V = visibleColumns, R = s.shownRows, W = c.metrics.cellWidth, H = rowHeight;
  if (V <= 0 || R <= 0 || std::abs(dx) >= V || std::abs(dy) >= R || H != c.rowHeight) return;
  // Every row must show what the row dy slots away showed, dx columns along.
  for (int k = 0; k < rowPairCount; ++k) {
    const TSeqLabel& r = *seqRows[size_t(k)];
    if (r.visible != (k < R) || r.bounds() != s.rows[size_t(k)].bounds) return;
    if (k >= R) continue;
    if (r.bounds() != QRect(0, k * H, r.width, H)) return;
    const int j = k + dy;
    if (j < 0 || j >= R) continue;  // uncovered: painted anew
    const auto& o = s.rows[size_t(j)];
    if (!o.visible || r.seqIndex != o.seqIndex || r.residueClass != o.residueClass || r.inColor != o.inColor ||
        r.selected != o.selected)
      return;
    if (r.selected && (r.selFirstCell != o.selFirstCell - dx || r.selLastCell != o.selLastCell - dx)) return;
    for (int m = std::max(0, -dx); m < std::min(V, V - dx); ++m)
      if (charAt(r.text, m) != charAt(o.text, m + dx)) return;
    // Shades are worked out for the visible cells (the conserved count of a column goes
    // by the rows on screen): the picture moves only where every shade moved with it.
    if (r.idSimShading != o.idSim) return;
    if (r.idSimShading)
      for (int m = std::max(0, -dx); m < std::min(V, V - dx); ++m)
        if (codeAt(r.shadeCodes, m) != codeAt(o.codes, m + dx)) return;
  }
  // The strength shades go by visible cell; they are recomputed from the new first
  // column (non-letters rotate through the bins from there), so the shade a column gets
  // can change with the position. Moving is right only when every shade moved with it.
  if (s.key.strength || s.key.strengthInverse) {
    const auto& now = display();
    auto shade = [](const auto& a, int m, colortab::Colour past) {
      return m < colortab::kShadeColumns ? a[size_t(m)] : past;
    };
    for (int m = std::max(0, -dx); m < std::min(V, V - dx); ++m)
      if (shade(now.shades, m, 0) != shade(s.shades, m + dx, 0) ||
          shade(now.inverseShades, m, 0xFFFFFF) != shade(s.inverseShades, m + dx, 0xFFFFFF))
        return;
  }
  rowArea->shift(QRect(0, 0, V * W, R * H), -dx * W, -dy * H);

  // Each ruler line moves by its own font's cells when its characters moved with the view.
  auto moveLine = [&](const TruleLab* l, const std::string& old, const QRect& oldBounds) {
    if (!l->visible || l->bounds() != oldBounds) return;
    const int cw = alignview::CellMetrics::of(l->font).cellWidth, n = l->width / cw;
    for (int m = std::max(0, -dx); m < std::min(n, n - dx); ++m)
      if (charAt(l->text, m) != charAt(old, m + dx)) return;
    rulerArea->shift(QRect(0, l->top, n * cw, l->height), -dx * cw, 0);
  };
  moveLine(tickLabel, s.tick, s.tickBounds);
  moveLine(Label2, s.numbers, s.numberBounds);
}

void TAlignForm::VerticalBarChange(QObject*) {
  if (inDisplayLayout_) return;
  if (nameEditOpen) nameEditExit();  // a title being edited is stored before its row moves
  ScrollShot shot;
  takeScrollShot(shot);
  if (splitSideBySide) {
    TAlignForm* other = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
    if (other && other->VerticalBar && other->VerticalBar->value() != vpos()) {
      QSignalBlocker block(other->VerticalBar);
      other->VerticalBar->setValue(vpos());
      other->RepaintSequences();
    }
  }
  RepaintSequences();
  shiftScrolledPicture(shot);
}

void TAlignForm::HorizontalBarChange(QObject*) {
  if (inDisplayLayout_) return;
  ScrollShot shot;
  takeScrollShot(shot);
  const int hp = hpos();
  // Only records that hold a selection carry cells to move; walking the others would
  // make scrolling cost grow with the document.
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.hasSelection) ShiftSelectionToScroll(i, hp);
  if (strengthShading || strengthInverseShading || idSimShading) {
    RepaintSequences();
  } else {
    const int vp = vpos();
    for (int i = vp; i < vp + visibleRows && i < doc.seqCount(); ++i) RefreshRow(i);
    display().shownH = hp;
    display().shownV = vp;
    rebuildRuler(200);
  }
  // With the strength or similarity shading the full refresh rebuilt the ruler already.
  if (strengthShading || strengthInverseShading || idSimShading) rebuildRuler(200);
  shiftScrolledPicture(shot);
  placeMarkers();
}

void TAlignForm::NamesBarChange(QObject*) {
  if (!Names || !NamesBar) return;
  int left = -NamesBar->value();
  Names->setGeometry(left, Names->y(), namesWidth - left, Names->height());
}

void TAlignForm::speedScrollChange(int speed) {
  if (initializing || !HorizontalBar) return;
  auto steps = alignview::speedScrollSteps(speed);
  HorizontalBar->setSingleStep(steps.small);
  HorizontalBar->setPageStep(steps.large);
  if (hasSplitPartner && splitPartnerPane && splitPartnerPane->HorizontalBar)
    splitPartnerPane->HorizontalBar->setSingleStep(steps.small);
}

void TAlignForm::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  const bool sideways = (e->modifiers() & Qt::ShiftModifier) || (d.y() == 0 && d.x() != 0);
  wheelRemainder_ += d.y() != 0 ? d.y() : d.x();
  const int notches = wheelRemainder_ / 120;  // one notch is 120 eighths of a degree
  wheelRemainder_ -= notches * 120;
  e->accept();
  if (notches == 0) return;
  const int lines = std::max(1, QApplication::wheelScrollLines());
  if (sideways) {
    // Sideways by the scroll speed's small step, as the bar's arrows move.
    if (HorizontalBar) HorizontalBar->setValue(HorizontalBar->value() - notches * lines * HorizontalBar->singleStep());
  } else if (VerticalBar) {
    VerticalBar->setValue(VerticalBar->value() - notches * lines);
  }
}
