// The ruler's gestures: dragging selects whole columns, a right click inserts or deletes
// a gap column in every sequence when a gap mode is on.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/gapcolumns.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

void TAlignForm::tickLabelMouseDown(int button, bool shift, int x, int y) {
  (void)y;
  if (columnAnchorMode) return;
  const int cw = std::max(1, cellWidth);
  const int lastColumn = std::max(0, doc.alignLength - 1);
  if (button == 1) {
    rulerDragging = true;
    rulerSelStart = std::clamp(x / cw + hpos(), 0, lastColumn);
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
  if (x > clientWidth() - namesWidth) RulerAutoScrollRight();
  else if (x < 0) RulerAutoScrollLeft();
  const int start = rulerSelStart;
  tickLabelMouseUp(1, shift, x, y);
  rulerSelStart = start;
  rulerDragging = true;
}

void TAlignForm::tickLabelMouseUp(int, bool shift, int x, int) {
  if (!rulerDragging) return;
  rulerDragging = false;
  const int hp = hpos(), cw = std::max(1, cellWidth);
  const int lastColumn = std::max(0, doc.alignLength - 1);
  rulerSelEnd = std::clamp(x / cw + hp, 0, lastColumn);
  if (rulerSelEnd < rulerSelStart) std::swap(rulerSelStart, rulerSelEnd);
  if (shift) {
    for (int i = 0; i < doc.seqCount(); ++i) {
      const auto& d = doc[i].data;
      if (!d.hasSelection) continue;
      rulerSelStart = std::min(rulerSelStart, d.selStart - 1);
      rulerSelEnd = std::max(rulerSelEnd, d.selEnd - 1);
    }
  } else {
    ClearResidueSelection();
  }
  TAlignForm* other = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
  for (int i = 0; i < doc.seqCount(); ++i) {
    SetResidueSelection(i, rulerSelStart - hp, rulerSelEnd - hp, hp, true);
    if (other && i < other->doc.seqCount()) other->SetResidueSelection(i, rulerSelStart - hp, rulerSelEnd - hp, hp, false);
  }
  setPosLabel(QString::number(rulerSelStart + rulerStart) + " to " + QString::number(rulerSelEnd + rulerStart));
  if (editModeIndex == 1) {
    PlaceCursor(0, rulerSelStart);
    if (other) other->PlaceCursor(0, rulerSelStart);
  }
  if (other) other->HorizontalBarChange(other);
}

// The ruler's edge scrolling is the band's, without a press column to carry along.
void TAlignForm::RulerAutoScrollRight() {
  const int col = pressCol, shift = scrollShift;
  AutoScrollRight();
  pressCol = col;
  scrollShift = shift;
}

void TAlignForm::RulerAutoScrollLeft() {
  const int col = pressCol, shift = scrollShift;
  AutoScrollLeft();
  pressCol = col;
  scrollShift = shift;
}
