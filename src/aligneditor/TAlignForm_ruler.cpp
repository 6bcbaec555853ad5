// The ruler's gestures: dragging selects whole columns, a right click inserts or deletes
// a gap column in every sequence when a gap mode is on.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/gapcolumns.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

void RulerAutoScrollRight(TAlignForm& w);
void RulerAutoScrollLeft(TAlignForm& w);

// The ruler's edge scrolling is the band's, without a press column to carry along.
void RulerAutoScrollRight(TAlignForm& w) {
  const int col = w.pressCol, shift = w.pointer.scrollShift;
  alignform::AutoScrollRight(w);
  w.pressCol = col;
  w.pointer.scrollShift = shift;
}

void RulerAutoScrollLeft(TAlignForm& w) {
  const int col = w.pressCol, shift = w.pointer.scrollShift;
  alignform::AutoScrollLeft(w);
  w.pressCol = col;
  w.pointer.scrollShift = shift;
}

}  // namespace

void TAlignForm::tickLabelMouseDown(int button, bool shift, int x, int y) {
  (void)y;
  if (columnAnchorMode) return;
  const int cw = std::max(1, cellWidth);
  const int lastColumn = std::max(0, doc.alignLength - 1);
  if (button == 1) {
    rulerDragging = true;
    pointer.rulerDrag.selStart = std::clamp(x / cw + hpos(), 0, lastColumn);
    return;
  }
  if (button != 2 || buttonDown("featOnlyButton")) return;
  const double at = double(x) / cw + hpos();
  const int p = int(std::trunc(at)) + (at - std::trunc(at) >= 0.5 ? 1 : 0) + 1;
  const bool insert = (insertGapMode && !shift) || (insertOthersMode && shift);
  const bool remove = !insert && ((deleteGapMode && !shift) || (deleteOthersMode && shift));
  if (!insert && !remove) return;
  const int e = x / cw + hpos() + 1;
  if ((insert && p < 1) || (remove && e < 1)) return;
  doc.saveUndo();
  doc.modified = true;
  auto apply = [&](TAlignForm& w) {
    if (insert) aledit::insertGapColumn(w.doc, p);
    else aledit::deleteGapColumn(w.doc, e);
    w.ResiduesChanged();
    w.doc.modified = true;
  };
  apply(*this);  // the panes of a split share the document: once is for both
  UpdateAlignmentLength();
  auto refresh = [](TAlignForm& w) {
    if (w.strengthShading || w.strengthInverseShading || w.idSimShading) w.RepaintSequences();
    else w.RefreshRows(w.vpos(), w.vpos() + w.visibleRows - 1);
  };
  refresh(*this);
  if (TAlignForm* o = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr) refresh(*o);
}

void TAlignForm::tickLabelMouseMove(bool shift, int x, int y) {
  if (!rulerDragging) return;
  if (x > clientWidth() - namesWidth) RulerAutoScrollRight(*this);
  else if (x < 0) RulerAutoScrollLeft(*this);
  const int start = pointer.rulerDrag.selStart;
  tickLabelMouseUp(1, shift, x, y);
  pointer.rulerDrag.selStart = start;
  rulerDragging = true;
}

void TAlignForm::tickLabelMouseUp(int, bool shift, int x, int) {
  if (!rulerDragging) return;
  rulerDragging = false;
  const int hp = hpos(), cw = std::max(1, cellWidth);
  const int lastColumn = std::max(0, doc.alignLength - 1);
  pointer.rulerDrag.selEnd = std::clamp(x / cw + hp, 0, lastColumn);
  if (pointer.rulerDrag.selEnd < pointer.rulerDrag.selStart) std::swap(pointer.rulerDrag.selStart, pointer.rulerDrag.selEnd);
  if (shift) {
    for (int i = 0; i < doc.seqCount(); ++i) {
      const auto& d = doc[i].data;
      if (!d.hasSelection) continue;
      pointer.rulerDrag.selStart = std::min(pointer.rulerDrag.selStart, d.selStart - 1);
      pointer.rulerDrag.selEnd = std::max(pointer.rulerDrag.selEnd, d.selEnd - 1);
    }
  } else {
    ClearResidueSelection();
  }
  TAlignForm* other = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
  for (int i = 0; i < doc.seqCount(); ++i) {
    SetResidueSelection(i, pointer.rulerDrag.selStart - hp, pointer.rulerDrag.selEnd - hp, hp, true);
    if (other && i < other->doc.seqCount()) other->SetResidueSelection(i, pointer.rulerDrag.selStart - hp, pointer.rulerDrag.selEnd - hp, hp, false);
  }
  alignform::setPosLabel(*this, QString::number(pointer.rulerDrag.selStart + rulerStart) + " to " + QString::number(pointer.rulerDrag.selEnd + rulerStart));
  if (editModeIndex == 1) {
    PlaceCursor(0, pointer.rulerDrag.selStart);
    if (other) other->PlaceCursor(0, pointer.rulerDrag.selStart);
  }
  if (other) other->HorizontalBarChange(other);
}

