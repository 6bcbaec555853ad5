// The ruler's gestures: dragging selects whole columns, a right click inserts or deletes
// a gap column in every sequence when a gap mode is on.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/gapcolumns.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Turns mouse gestures on the ruler into column selections and gap edits. A left press stores a
// zero-based anchor column, each move runs the release code to show the selection so far, and the
// release orders the ends and applies them to every sequence in both panes of a split. A right
// press edits the shared document once, then refreshes both panes.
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

void alignform::MouseCommands::tickLabelMouseDown(int button, bool shift, int x, int y) {
  auto& w = alignform::formOf(this);
  (void)y;
  if (columnAnchorMode) return;
  const int cw = std::max(1, w.cellWidth);
  // Never below 0, so clamp gets a valid range even for an empty alignment.
  const int lastColumn = std::max(0, w.doc.alignLength - 1);
  if (button == 1) {
    rulerDragging = true;
    pointer.rulerDrag.selStart = std::clamp(x / cw + w.hpos(), 0, lastColumn);
    return;
  }
  if (button != 2 || w.buttonDown("featOnlyButton")) return;
  const double at = double(x) / cw + w.hpos();
  // Insertion goes to the nearer cell boundary, deletion to the cell under the pointer, both
  // counted from 1. With cw 10 and hpos 20, x 57 gives p 27 and e 26, while x 53 gives 26 for
  // both.
  const int p = int(std::trunc(at)) + (at - std::trunc(at) >= 0.5 ? 1 : 0) + 1;
  const bool insert = (w.insertGapMode && !shift) || (w.insertOthersMode && shift);
  const bool remove = !insert && ((w.deleteGapMode && !shift) || (w.deleteOthersMode && shift));
  if (!insert && !remove) return;
  const int e = x / cw + w.hpos() + 1;
  if ((insert && p < 1) || (remove && e < 1)) return;
  // Taken only after every check, so an ignored click leaves no undo step.
  w.doc.saveUndo();
  w.doc.modified = true;
  auto apply = [&](TAlignForm& w) {
    if (insert) aledit::insertGapColumn(w.doc, p);
    else aledit::deleteGapColumn(w.doc, e);
    w.ResiduesChanged();
    w.doc.modified = true;
  };
  apply(w);  // the panes of a split share the document: once is for both
  w.UpdateAlignmentLength();
  auto refresh = [](TAlignForm& w) {
    if (w.strengthShading || w.strengthInverseShading || w.idSimShading) w.RepaintSequences();
    else w.RefreshRows(w.vpos(), w.vpos() + w.visibleRows - 1);
  };
  refresh(w);
  if (TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr) refresh(*o);
}

void alignform::MouseCommands::tickLabelMouseMove(bool shift, int x, int y) {
  auto& w = alignform::formOf(this);
  if (!rulerDragging) return;
  if (x > clientWidth() - w.namesWidth) RulerAutoScrollRight(w);
  else if (x < 0) RulerAutoScrollLeft(w);
  // The release code may swap the ends and clears the drag flag, so both are restored. After a
  // press at 30 and a move to 20, the next move to 25 must select 25 to 30, not 20 to 25.
  const int start = pointer.rulerDrag.selStart;
  tickLabelMouseUp(1, shift, x, y);
  pointer.rulerDrag.selStart = start;
  rulerDragging = true;
}

void alignform::MouseCommands::tickLabelMouseUp(int, bool shift, int x, int) {
  auto& w = alignform::formOf(this);
  if (!rulerDragging) return;
  rulerDragging = false;
  const int hp = w.hpos(), cw = std::max(1, w.cellWidth);
  const int lastColumn = std::max(0, w.doc.alignLength - 1);
  pointer.rulerDrag.selEnd = std::clamp(x / cw + hp, 0, lastColumn);
  if (pointer.rulerDrag.selEnd < pointer.rulerDrag.selStart) std::swap(pointer.rulerDrag.selStart, pointer.rulerDrag.selEnd);
  if (shift) {
    for (int i = 0; i < w.doc.seqCount(); ++i) {
      const auto& d = w.doc[i].data;
      if (!d.hasSelection) continue;
      // Stored selections count from 1, the drag from 0. Shift joins all into one span: a stored
      // 11 to 15 and a drag over 20 to 25 give 10 to 25.
      pointer.rulerDrag.selStart = std::min(pointer.rulerDrag.selStart, d.selStart - 1);
      pointer.rulerDrag.selEnd = std::max(pointer.rulerDrag.selEnd, d.selEnd - 1);
    }
  } else {
    w.ClearResidueSelection();
  }
  TAlignForm* other = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    // Columns are passed relative to the scroll position, so a start left of the view is negative:
    // 10 with hp 20 gives -10.
    SetResidueSelection(i, pointer.rulerDrag.selStart - hp, pointer.rulerDrag.selEnd - hp, hp, true);
    if (other && i < other->doc.seqCount()) other->SetResidueSelection(i, pointer.rulerDrag.selStart - hp, pointer.rulerDrag.selEnd - hp, hp, false);
  }
  alignform::setPosLabel(w, QString::number(pointer.rulerDrag.selStart + w.rulerStart) + " to " +
                                QString::number(pointer.rulerDrag.selEnd + w.rulerStart));
  if (w.editModeIndex == 1) {
    w.PlaceCursor(0, pointer.rulerDrag.selStart);
    if (other) other->PlaceCursor(0, pointer.rulerDrag.selStart);
  }
  if (other) other->HorizontalBarChange(other);
}

