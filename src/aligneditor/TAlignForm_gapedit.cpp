// Gap editing with the mouse: gap clicks, the option buttons, column anchors and marker
// flags, slides and grab-and-drag. The edits themselves are document functions
// (model/gapedit.h); here the window reads its modes, takes the undo snapshot, asks for
// the edit and repaints what changed.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_gapedit.h"
#include "aligneditor/markerpictures.h"

#include "aligneditor/model/annotations.h"
#include "aligneditor/model/gapedit.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
TAlignForm* gapPartner(const TAlignForm& w);
bool ignoringAnchors(const TAlignForm& w);
bool columnShadingOn(const TAlignForm& w);
void gapBeep(TAlignForm& w);
void mirrorRowsToPartner(TAlignForm& w, const std::vector<int>& rows, bool selections);
void afterTextEdit(TAlignForm& w, const aledit::Changed& ch, bool repaintAll);
void toggleGapMode(TAlignForm& w, int which);
void setLockedBlock(TAlignForm& w, bool on);
QRect markerFlagRect(const TAlignForm& w, const docs::Marker& m);
int anchorPictureLeft(const TAlignForm& w, const docs::Anchor& a);
bool freeMove(const TAlignForm& w, bool shift);
void SeqDragMove(TAlignForm& w, int index, int x, int y, bool shift);
}  // namespace

namespace {

constexpr int kPictureSize = 12;

// The order insert, delete, insert in others, delete in others is shared by both tables, by the
// modes array in toggleGapMode and by the index the click handlers pass to it. A change of order
// must be made in all of them.
const char* const kGapButtons[4] = {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton"};
const char* const kGapItems[4] = {"Insertgapwithrightmouseclick1", "Deletegapwithrightmouseclick1",
                                  "Insertgapinallothersequenceswithrightmouseclick1",
                                  "Deletegapinallothersequenceswithrightmouseclick1"};

std::string anchorRefusal(int anchor, int column, bool insert) {
  return "You have an anchor at column " + std::to_string(anchor) + ".\nYou cannot " +
         (insert ? "insert at position " : "delete from position ") + std::to_string(column) + ".\n" +
         (insert ? "This would move residues across the anchor position.\n"
                 : "This could move residues across the anchor position.\n") +
         "Try grab and drag alignment or remove the anchor.";
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------------------

namespace alignform {

// The panes of a split share the document, features included: the other pane repaints.
void MirrorFeaturesToPartner(TAlignForm& w, int index) {
  if (TAlignForm* o = gapPartner(w); o && index >= 0 && index < w.doc.seqCount()) o->RefreshRow(index);
}

// Returns false when neither mode is on, so that the caller can treat the release as something
// else. A click on an existing picture removes it, a click elsewhere adds one. Marker mode goes
// first if both modes are on.
bool MarkerAnchorRelease(TAlignForm& w, int x, int y) {
  if (!w.markerFlagMode && !w.columnAnchorMode) return false;
  TAlignForm* other = gapPartner(w);
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  if (w.markerFlagMode) {
    bool removed = false;
    for (size_t i = 0; i < w.doc.markers.size(); ++i) {
      const QRect r = markerFlagRect(w, w.doc.markers[i]);
      // Both edges count, so a 12 pixel picture answers to 13 pixel positions. The first hit is
      // removed and the loop ends at once, as erasing shifts the indexes behind it; of overlapping
      // flags one goes per click.
      if (x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height()) {
        w.doc.markers.erase(w.doc.markers.begin() + std::ptrdiff_t(i));
        removed = true;
        break;
      }
    }
    if (!removed) {
      docs::Marker m;
      const int left = x - kPictureSize / 2, top = y - kPictureSize / 2;
      m.hint = "Positional marker #" + std::to_string(w.doc.markers.size() + 1);
      // A fractional column keeps the flag exactly where it was dropped, centred on the pointer;
      // markerFlagRect does the reverse. With names 100 wide, cells 10 wide, hpos 20 and x = 156,
      // left is 150 and the column 25.0, which maps back to 250 - 200 + 100 = 150.
      m.column = double(left - w.namesWidth) / cw + w.hpos();
      m.inRuler = y < w.rowsTop();
      // Counted in rows of the document, also on the ruler, where the picture keeps its
      // place whatever the rows' scroll.
      m.row = double(top - w.rowsTop()) / rh + w.vpos();
      w.doc.markers.push_back(m);
    }
  } else {
    bool removed = false;
    for (size_t i = 0; i < w.doc.anchors.size(); ++i) {
      const int left = anchorPictureLeft(w, w.doc.anchors[i]);
      // Only x is compared, so a click at any height in line with the picture removes the anchor.
      if (x >= left && x <= left + kPictureSize) {
        w.doc.anchors.erase(w.doc.anchors.begin() + std::ptrdiff_t(i));
        removed = true;
        break;
      }
    }
    // Left of the rows there is no column to anchor.
    if (!removed && x >= w.namesWidth) {
      docs::Anchor a;
      const int c = (x - w.namesWidth) / cw;
      a.hint = "Column Anchor #" + std::to_string(w.doc.anchors.size() + 1);
      // Anchor columns count from 1. With names 100 wide, cells 10 wide and hpos 20, a click at x
      // = 125 gives c = 2 and column 23.
      a.anchoredColumn = w.hpos() + c + 1;
      a.placementColumn = a.anchoredColumn;  // the picture stands over the column it holds
      w.doc.anchors.push_back(a);
    }
  }
  w.placeMarkers();
  if (other) other->placeMarkers();  // the flags and anchors are the shared document's
  w.bandSelecting = w.sliding = false;
  return true;
}

// Works in two ways. Without grab-and-drag the text stays untouched: outlines follow the pointer
// and SlideRelease makes the edit. With grab-and-drag the row is edited through SeqDragMove
// whenever the pointer enters another column, and the release has nothing left to do.
void SlideMove(TAlignForm& w, bool shift, int x, int y) {
  const int cw = std::max(1, w.cellWidth);
  // A window without a horizontal bar counts as standing at its last column, which turns off
  // scrolling to the right.
  const bool atLastColumn = !w.HorizontalBar || w.hpos() >= w.HorizontalBar->maximum();
  if (!w.grabDrag) {
    if (x >= w.clientWidth() - 2 && !atLastColumn)
      alignform::AutoScrollRight(w);
    else if (x <= w.namesWidth && w.hpos() > 0)
      alignform::AutoScrollLeft(w);
    // One outline per visible selected block, moved with the pointer; columns scrolled
    // since the press count too.
    const int shiftPx = (x - w.namesWidth) - w.pointer.pressX - w.pointer.scrollShift * cw;
    std::vector<QRect> frames;
    const int vp = w.vpos(), hp = w.hpos();
    for (int i = vp; i < w.doc.seqCount() && i < vp + w.visibleRows; ++i) {
      const auto& d = w.doc[i].data;
      if (!d.hasSelection) continue;
      // selStart counts from 1 and hp columns are hidden. With names 100 wide, cells 10 wide, hp =
      // 20 and selStart = 25, the frame starts at 100 + 4 * 10 = 140 before the pointer shift is
      // added.
      const int left = w.namesWidth + (d.selStart - hp - 1) * cw + shiftPx;
      frames.emplace_back(left, w.rowsTop() + (i - vp) * w.rowHeight, (d.selEnd - d.selStart + 1) * cw, w.rowHeight);
    }
    alignform::showOutlines(w, frames, w.sequenceColor);
    return;
  }
  const int barWidth = w.VerticalBar ? w.VerticalBar->width() : 0;
  if (x >= w.clientWidth() - barWidth && !atLastColumn)
    alignform::AutoScrollRight(w);
  else if (x <= w.namesWidth && w.hpos() > 0)
    alignform::AutoScrollLeft(w);
  w.pointer.curCol = (std::max(x, w.namesWidth) - w.namesWidth) / cw;
  // Moves inside the same column do nothing. While featOnlyButton is down, steps to the left are
  // ignored, but steps to the right still go through.
  if (w.pointer.curCol > w.pressCol || (w.pointer.curCol < w.pressCol && !w.buttonDown("featOnlyButton"))) {
    if (w.grabbedSeq >= 0 && w.grabbedSeq < w.doc.seqCount() && !w.doc[w.grabbedSeq].gapsLocked)
      SeqDragMove(w, w.grabbedSeq, x, y, shift);
    // Must follow SeqDragMove, which may set curCol back to the column where the residues really
    // stopped. The next step is then counted from there. A record with locked gaps is not edited,
    // yet the reference column still moves along with the pointer.
    w.pressCol = w.pointer.curCol;
    w.pointer.pressX = w.pressCol * cw;
  }
}

// Finishes an outline slide: turns the pointer path into a number of columns, asks checkSlide
// whether anchors allow it, then edits and refreshes. A refusal returns before slideSelection, so
// the texts stay as they were.
void SlideRelease(TAlignForm& w, int x, int y, bool shift, bool ctrl) {
  if (w.grabDrag) return;  // a drag changed the rows step by step
  const int cw = std::max(1, w.cellWidth);
  const bool locked = !freeMove(w, shift);
  alignform::clearOutlines(w);
  w.pointer.pressX += w.pointer.scrollShift * cw;
  // The difference of two cell numbers, not of pixels divided by the width. With cells 10 wide, a
  // press at 57 and a release at 92 give 9 - 5 = 4 columns, although the distance of 35 pixels
  // holds only three full cells.
  const int d = w.pointer.curX / cw - w.pointer.pressX / cw;
  // The check is needed only for a real move with anchors present and not ignored. Its result
  // names the row, the anchor and the free gaps from which the message is built.
  if (d != 0 && !w.doc.anchors.empty() && !ignoringAnchors(w)) {
    const aledit::SlideRefusal r = aledit::checkSlide(w.doc, d, locked);
    if (r.kind != aledit::SlideRefusal::None) {
      std::string text;
      const auto& rec = w.doc[r.row];
      const std::string who = "In sequence #" + std::to_string(r.row + 1) + " (" + rec.title + "):\n";
      const int asked = std::abs(d);
      if (r.kind == aledit::SlideRefusal::SpansAnchor) {
        text = "Oops!  Your selection spans over a column anchor.\nEither select a different region or press the "
               "\"ignore anchors\" toggle";
      } else if (r.kind == aledit::SlideRefusal::LockedBlockAnchor) {
        text = "This manipulation could move sequence across the next anchor to the right.\nPlease either take the "
               "editor out of \"locked block\" mode\nor depress the \"ignore anchors\" toggle button.";
      } else if (d > 0) {
        // The count of residues is what the gaps cannot absorb: a slide of 5 places with 3
        // unlocked gaps before the anchor reports 2 residues crossing it. Rows count from 0 inside
        // and from 1 in the message.
        text = "You have an anchor at position " + std::to_string(r.anchor) + ".\n" + who + "There are " +
               std::to_string(r.gaps) + " unlocked gaps between positions " + std::to_string(r.edge) + " and " +
               std::to_string(r.anchor) + "\n(The end of the selection and the right column anchor point.)\n" +
               "You are trying to slide the segment " + std::to_string(asked) + " places.\n" +
               "This manipulation would move " + std::to_string(asked - r.gaps) +
               " residues across the next anchor point to the right.\nYou may either remove the anchor to the "
               "right\nor depress the \"ignore anchors\" toggle button.";
      } else {
        text = "You have an anchor at position " + std::to_string(r.anchor) + ".\n" + who + "There are " +
               std::to_string(r.gaps) + " unlocked gaps between positions " + std::to_string(r.edge) + " and " +
               std::to_string(r.anchor) + "\n(The start of the selection and the left column anchor point.)\n" +
               "You are trying to slide the segment " + std::to_string(asked) + " places.\n" +
               "This manipulation would move " + std::to_string(asked - r.gaps) +
               " residues across the next anchor point to the left.\nYou may either remove the anchor to the "
               "left\nor depress the \"ignore anchors\" toggle button.";
      }
      gapBeep(w);
      plat::showMessage(text);
      // The slide state is cleared on refusal too; otherwise later pointer moves would still count
      // as part of this slide, with its old scroll correction.
      w.bandSelecting = w.sliding = false;
      w.pointer.scrollShift = 0;
      return;
    }
  }
  const aledit::Changed ch = aledit::slideSelection(w.doc, d, locked, w.hpos() + w.pointer.curCol - 1);
  // Every moved block shows at its new place, in both panes.
  std::vector<int> moved;
  int shownFirst = 0, shownLast = 0;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    auto& rec = w.doc[i];
    // Each selected row is refreshed, even one whose text did not change, because its selection
    // may have moved. Only rows in ch get the changed mark. The range of the last selected row is
    // kept for the position label.
    if (!rec.data.hasSelection) continue;
    w.ShiftSelectionToScroll(i, w.hpos());
    if (ch.has(i)) {
      rec.changed = true;
      moved.push_back(i);
    }
    shownFirst = rec.data.selStart;
    shownLast = rec.data.selEnd;
    w.RefreshRow(i);
  }
  if (d != 0 && shownFirst > 0)
    alignform::setPosLabel(w, QString("%1 to %2").arg(shownFirst + w.rulerStart - 1).arg(shownLast + w.rulerStart - 1));
  // The selected rows are added to the edited ones so that the list is not empty when just a
  // selection moved, since mirrorRowsToPartner does nothing for an empty list.
  aledit::Changed all = ch;
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].data.hasSelection) all.add(i, w.doc[i].data.selStart);
  // An empty change set is passed because the loop above has already refreshed the selected rows.
  // It also makes the mirror call inside return at once, leaving that to the next line.
  afterTextEdit(w, aledit::Changed{}, false);
  mirrorRowsToPartner(w, all.rows, true);
}

// Starts a grab-and-drag on one residue. The undo snapshot is taken here, once, and SeqDragMove
// takes none, so it covers the whole drag. The snapshot must come before room is called: taken
// later, it would share the texts again and the first step would have to copy them.
void SlidePress(TAlignForm& w, int index, int x, int y) {
  w.sliding = true;
  w.doc.saveUndo();
  w.ClearResidueSelection(&w);
  w.grabbedSeq = index;
  // The rows that the steps will change get their own text with room to grow now, so that
  // no step pays for copying them out of the undo snapshot or for growing them.
  auto room = [](docs::seqStruct& rec) {
    std::string& t = rec.data.residues.edit();
    t.reserve(t.size() + 4096);
  };
  const int g = w.doc[index].groupIndex;
  // In a group with locked alignment a step can change the members together, so all of them get
  // room. The range test covers records without a group, whose index is not a valid one.
  if (g >= 0 && g < int(w.doc.groups.size()) && w.doc.groups[size_t(g)].lockAlignment) {
    for (docs::seqStruct* m : w.doc.groups[size_t(g)].members) room(*m);
  } else {
    room(w.doc[index]);
  }
  w.SetResidueSelection(index, w.pressCol, w.pressCol, w.hpos(), true);
  alignform::mirrorSelection(w, index);
  if (TAlignForm* o = gapPartner(w)) o->HorizontalBarChange(o);
  // pressCol is a cell on screen counted from 0. With hpos 20, pressCol 4 and rulerStart 1 the
  // label reads 25.
  const int column = w.hpos() + w.pressCol + 1 + w.rulerStart - 1;
  alignform::setPosLabel(w, QString("%1 to %2").arg(column).arg(column));
  w.bandSelecting = false;
}

}  // namespace alignform

namespace {

// Gives the other pane from either side of a split, or null for a window that is not split;
// callers must test for null.
TAlignForm* gapPartner(const TAlignForm& w) {
  if (w.hasSplitPartner && w.splitPartnerPane) return w.splitPartnerPane;
  if (w.isSplitPartner && w.splitMain) return w.splitMain;
  return nullptr;
}

// The button itself holds this setting; there is no separate flag. That is why ignoreAnchorsClick
// changes nothing besides saving and mirroring.
bool ignoringAnchors(const TAlignForm& w) { return w.buttonDown("ignoreAnchors"); }

bool columnShadingOn(const TAlignForm& w) { return w.strengthShading || w.strengthInverseShading || w.idSimShading; }

void gapBeep(TAlignForm& w) { QApplication::beep(); }

// The list of rows decides just whether there is anything to show. When there is, the other pane
// drops its residue caches and repaints as a whole.
void mirrorRowsToPartner(TAlignForm& w, const std::vector<int>& rows, bool selections) {
  TAlignForm* o = gapPartner(w);
  if (!o || rows.empty()) return;
  o->ResiduesChanged();
  o->RepaintSequences();
}

// After an edit of residue texts: caches, modified mark, length, repaint, other pane.
void afterTextEdit(TAlignForm& w, const aledit::Changed& ch, bool repaintAll) {
  w.ResiduesChanged();
  // The document stays marked even when no undo snapshot could be taken.
  w.doc.modified = true;
  int longest = 0;
  for (int i = 0; i < w.doc.seqCount(); ++i) longest = std::max(longest, int(w.doc[i].data.residues.size()));
  if (longest > w.doc.alignLength && w.HorizontalBar && !w.HorizontalBar->isHidden() && !w.hasSplitPartner &&
      !w.isSplitPartner && !w.buttonDown("featOnlyButton")) {
    // A longer alignment that already scrolls only lengthens the bar's range: a drag step
    // does not lay the window out again.
    w.doc.alignLength = longest;
    const QSignalBlocker quiet(w.HorizontalBar);
    // The last position shows the end of the longest row: 500 columns with 80 visible give a
    // maximum of 420. Signals are blocked so that the new range does not run the scroll handler in
    // the middle of a drag step.
    w.HorizontalBar->setMaximum(longest - w.visibleColumns);
  } else if (longest != w.doc.alignLength) {
    w.UpdateAlignmentLength();
  }
  if (repaintAll || columnShadingOn(w))
    w.RepaintSequences();
  else
    for (int i : ch.rows) w.RefreshRow(i);
  mirrorRowsToPartner(w, ch.rows, false);
}

// Keeps at most one gap mode on. Switching a mode on clears the other three; switching it off
// leaves them alone. Buttons and menu items are set for all four, since a click may have flipped
// the button by itself and the menu must agree.
void toggleGapMode(TAlignForm& w, int which) {
  bool* modes[4] = {&w.insertGapMode, &w.deleteGapMode, &w.insertOthersMode, &w.deleteOthersMode};
  const bool on = !*modes[which];
  for (int k = 0; k < 4; ++k) {
    if (k == which)
      *modes[k] = on;
    else if (on)
      *modes[k] = false;
    w.setButtonDown(kGapButtons[k], *modes[k]);
    w.setItemChecked(kGapItems[k], *modes[k]);
  }
}

// The flag is shown by a pair of buttons and a pair of menu items with opposite states, so it
// should be changed through here to keep them in step.
void setLockedBlock(TAlignForm& w, bool on) {
  w.lockedBlockMove = on;
  w.setButtonDown("shiftDownButton", on);
  w.setButtonDown("shiftUpButton", !on);
  w.setItemChecked("Movedownstreamsequenceasalockedblock1", on);
  w.setItemChecked("Slideselectedresiduesfreely1", !on);
}

QRect markerFlagRect(const TAlignForm& w, const docs::Marker& m) {
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  const int left = int(std::trunc(cw * m.column - w.hpos() * cw + w.namesWidth));
  const int top = int(std::trunc(rh * m.row - w.vpos() * rh + w.rowsTop()));
  // On the ruler the height comes from the placed picture if there is one, as the row scroll must
  // not move it. Otherwise the height computed from the row is used.
  if (m.inRuler)
    if (const auto kept = markerpics::rulerFlagTop(w.body ? w.body : &w, m))
      return QRect(left, *kept, kPictureSize, kPictureSize);
  return QRect(left, top, kPictureSize, kPictureSize);
}

int anchorPictureLeft(const TAlignForm& w, const docs::Anchor& a) {
  const int cw = std::max(1, w.cellWidth);
  // Centres the picture on its cell. With names 100 wide, cells 10 wide, hpos 20 and column 23
  // this is 100 + 20 + 5 - 6 + 1 = 120.
  return w.namesWidth + (a.placementColumn - 1 - w.hpos()) * cw + cw / 2 - kPictureSize / 2 + 1;
}

// Shift reverses the mode for one action: free mode without Shift and locked mode with Shift both
// move freely; the other two cases move a locked block.
bool freeMove(const TAlignForm& w, bool shift) { return w.lockedBlockMove == shift; }

// Makes one drag step from pressCol to the column under the pointer. The pointer is first clamped
// to the residue area, so the column is not negative. From pressCol 4 to column 6, dragStep is
// asked for 2 places; it reports in r.moved what it really did.
void SeqDragMove(TAlignForm& w, int index, int x, int y, bool shift) {
  if (index < 0 || index >= w.doc.seqCount()) return;
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  x = std::max(x, w.namesWidth);
  y = std::max(y, w.rowsTop());
  w.pointer.curX = x - w.namesWidth;
  w.pointer.curY = y - w.rowsTop();
  w.pointer.curCol = w.pointer.curX / cw;
  w.pointer.curRow = w.pointer.curY / rh;
  const int hp = w.hpos();
  const aledit::DragResult r = aledit::dragStep(w.doc, index, w.pointer.curCol - w.pressCol, !freeMove(w, shift),
                                                ignoringAnchors(w), hp + w.pointer.curCol - 1);
  if (r.beep) gapBeep(w);
  auto& rec = w.doc[index];
  // To the left the residues may stop short of the pointer. curCol is then set to the cell where
  // the selection begins, for example 25 - 20 - 1 = 4, and SlideMove takes it over as pressCol.
  // Otherwise the next step would be counted from a place the residues did not reach.
  if (r.moved < 0 || (r.moved == 0 && w.pointer.curCol < w.pressCol)) w.pointer.curCol = rec.data.selStart - hp - 1;
  w.ShiftSelectionToScroll(index, hp);
  if (r.moved != 0) rec.changed = true;
  // The rows of a group are refreshed one by one: only they changed.
  afterTextEdit(w, r.changed, false);
  if (!r.changed.has(index)) w.RefreshRow(index);  // the selection moved even where the text did not
  alignform::mirrorSelection(w, index);
  alignform::setPosLabel(
      w, QString("%1 to %2").arg(rec.data.selStart + w.rulerStart - 1).arg(rec.data.selEnd + w.rulerStart - 1));
  if (TAlignForm* o = gapPartner(w)) o->HorizontalBarChange(o);
}

}  // namespace

// ---- Gap clicks -----------------------------------------------------------------------

void alignform::GapEditCommands::SeqRightClick(int x, int y, bool shift) {
  auto& w = alignform::formOf(this);
  if (y < w.rowsTop() || x < w.namesWidth) return;
  const int cw = std::max(1, w.cellWidth), rh = std::max(1, w.rowHeight);
  const int s = w.vpos() + (y - w.rowsTop()) / rh;
  // The column right of the cell border nearest the pointer: a new gap becomes that column.
  const double v = double(x - w.namesWidth) / cw + w.hpos();
  // With cells 10 wide and hpos 20, a click 53 pixels into the rows gives v = 25.3 and column 26,
  // left of the cell; at 57 pixels v = 25.7 gives 27, right of it.
  int c = int(std::trunc(v)) + (v - std::trunc(v) < 0.5 ? 1 : 2);
  if (s < 0 || s >= w.doc.seqCount() || int(w.doc[s].data.residues.size()) < c) return;
  const bool featOnly = w.buttonDown("featOnlyButton");

  if ((w.insertGapMode || w.insertOthersMode) && !featOnly) {
    if (!ignoringAnchors(w))
      if (int a = aledit::anchorAtOrAfter(w.doc, c)) {
        gapBeep(w);
        plat::showMessage(anchorRefusal(a, c, true));
        return;
      }
    // Shift swaps the target: insert in this row becomes insert in the others, and the other way
    // round. The delete branch follows the same rule.
    const bool self = (w.insertGapMode && !shift) || (w.insertOthersMode && shift);
    w.doc.saveUndo();
    const aledit::Changed ch = self ? aledit::insertGap(w.doc, s, c) : aledit::insertGapInOthers(w.doc, s, c);
    afterTextEdit(w, ch, false);
    return;
  }
  if ((w.deleteGapMode || w.deleteOthersMode) && !featOnly) {
    // A gap to delete is a whole cell, so rounding to the nearest border does not apply: 57 pixels
    // in, with hpos 20 and cells 10 wide, is column 26 and not 27.
    c = (x - w.namesWidth) / cw + w.hpos() + 1;  // the cell under the pointer
    if (!ignoringAnchors(w))
      if (int a = aledit::anchorAtOrAfter(w.doc, c)) {
        gapBeep(w);
        plat::showMessage(anchorRefusal(a, c, false));
        return;
      }
    const bool self = (w.deleteGapMode && !shift) || (w.deleteOthersMode && shift);
    w.doc.saveUndo();
    const aledit::Changed ch = self ? aledit::deleteGap(w.doc, s, c) : aledit::deleteGapInOthers(w.doc, s, c);
    afterTextEdit(w, ch, !self);
    return;
  }
  if (auto* popup = w.findChild<QMenu*>("basePopUp")) popup->popup(QCursor::pos());
  // popup returns without waiting for a choice, so the column and row are in place before a menu
  // command can run.
  w.popupCol = c;
  w.popupSeq = s;
}

// ---- Option buttons -------------------------------------------------------------------

bool alignform::GapEditCommands::optionHandlerStarts(void (GapEditCommands::*handler)(QObject*), QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.initializing) return false;
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    (w.splitMain->*handler)(w.splitMain);
    return false;
  }
  return true;
}

// Saves the options, then runs the same handler in the partner pane. The gap handlers toggle there
// instead of copying a value, so both panes must hold the same mode beforehand to stay alike.
void alignform::GapEditCommands::optionHandlerEnds(void (GapEditCommands::*handler)(QObject*)) {
  auto& w = alignform::formOf(this);
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) (w.splitPartnerPane->*handler)(w.splitPartnerPane);
}

void alignform::GapEditCommands::insertButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::insertButtonClick, sender)) return;
  toggleGapMode(w, 0);
  optionHandlerEnds(&TAlignForm::insertButtonClick);
}

void alignform::GapEditCommands::deleteButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::deleteButtonClick, sender)) return;
  toggleGapMode(w, 1);
  optionHandlerEnds(&TAlignForm::deleteButtonClick);
}

void alignform::GapEditCommands::insertOtherButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::insertOtherButtonClick, sender)) return;
  toggleGapMode(w, 2);
  optionHandlerEnds(&TAlignForm::insertOtherButtonClick);
}

void alignform::GapEditCommands::deleteOtherButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::deleteOtherButtonClick, sender)) return;
  toggleGapMode(w, 3);
  optionHandlerEnds(&TAlignForm::deleteOtherButtonClick);
}

void alignform::GapEditCommands::shiftUpButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::shiftUpButtonClick, sender)) {
    // By now the main pane has called this one back and lockedBlockMove is up to date, but the
    // click has flipped the button here. Setting it from the flag puts it right.
    w.setButtonDown("shiftUpButton", !w.lockedBlockMove);  // a click never raises the button
    return;
  }
  setLockedBlock(w, false);
  optionHandlerEnds(&TAlignForm::shiftUpButtonClick);
}

void alignform::GapEditCommands::shiftDownButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (!optionHandlerStarts(&TAlignForm::shiftDownButtonClick, sender)) {
    w.setButtonDown("shiftDownButton", w.lockedBlockMove);
    return;
  }
  setLockedBlock(w, true);
  optionHandlerEnds(&TAlignForm::shiftDownButtonClick);
}

void alignform::GapEditCommands::ignoreAnchorsClick(QObject* sender) {
  // The button keeps its own down state in each pane.
  if (!optionHandlerStarts(&TAlignForm::ignoreAnchorsClick, sender)) return;
  optionHandlerEnds(&TAlignForm::ignoreAnchorsClick);
}

void alignform::GapEditCommands::GandDClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.initializing) return;
  w.grabDrag = !w.grabDrag;
  w.setButtonDown("GandD", w.grabDrag);
  if (w.editMode) {
    // Signals are blocked so that changing the box does not run its own handler. editModeIndex is
    // therefore set by hand below, which also covers a form without the box.
    const QSignalBlocker quiet(w.editMode);
    w.editMode->setCurrentIndex(w.grabDrag ? 2 : 0);
  }
  w.editModeIndex = w.grabDrag ? 2 : 0;
  if (w.grabDrag) {
    // Grab & Drag has no caret: it goes from the screen and no longer counts as placed.
    if (w.Timer1) w.Timer1->stop();
    if (w.cursor) w.cursor->hide();
    w.doc.cursorPlaced = false;
    w.setFocus();
  }
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->GandDClick(w.splitPartnerPane);
}

void alignform::GapEditCommands::addRemoveFlagsButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  w.markerFlagMode = !w.markerFlagMode;
  w.setButtonDown("addRemoveFlagsButton", w.markerFlagMode);
  // The flag is copied to the partner, not toggled there, so both panes agree whatever the partner
  // held before.
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->markerFlagMode = w.markerFlagMode;
}

void alignform::GapEditCommands::anchorButtonClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  w.columnAnchorMode = !w.columnAnchorMode;
  w.setButtonDown("anchorButton", w.columnAnchorMode);
  if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->columnAnchorMode = w.columnAnchorMode;
}

void alignform::GapEditCommands::wireGapEditCommands() {
  auto& w = alignform::formOf(this);
  // The two one-shot buttons stand after the gap buttons.
  if (w.Panel3 && !w.button("addRemoveFlagsButton")) {
    auto* row = qobject_cast<QHBoxLayout*>(w.Panel3->layout());
    struct Btn { const char* name; const char* text; const char* hint; };
    const Btn extra[] = {{"addRemoveFlagsButton", "Flag", "Add / Remove a marker flag"},
                         {"anchorButton", "Anch", "Add / Remove a column anchor"}};
    // The new buttons go right after ignoreAnchors. If that button is not in the layout, indexOf
    // gives -1 and they go to the front. Without a horizontal layout they are created but not
    // inserted.
    int at = row ? row->indexOf(w.button("ignoreAnchors")) + 1 : -1;
    for (const Btn& b : extra) {
      auto* t = new QToolButton(w.Panel3);
      t->setObjectName(b.name);
      t->setText(b.text);
      t->setToolTip(b.hint);
      t->setCheckable(true);
      // Registered under its name before the loop below, which looks the buttons up by name to
      // connect them.
      w.controls_[b.name] = t;
      if (row) row->insertWidget(at++, t);
    }
  }
  struct Command {
    const char* button;
    const char* item;
    void (alignform::GapEditCommands::*handler)(QObject*);
  };
  // One row per command, so a button and its menu item run the same handler. A null item means
  // there is no menu entry.
  static const Command commands[] = {
      {"insertButton", kGapItems[0], &TAlignForm::insertButtonClick},
      {"deleteButton", kGapItems[1], &TAlignForm::deleteButtonClick},
      {"insertOtherButton", kGapItems[2], &TAlignForm::insertOtherButtonClick},
      {"deleteOtherButton", kGapItems[3], &TAlignForm::deleteOtherButtonClick},
      {"shiftUpButton", "Slideselectedresiduesfreely1", &TAlignForm::shiftUpButtonClick},
      {"shiftDownButton", "Movedownstreamsequenceasalockedblock1", &TAlignForm::shiftDownButtonClick},
      {"ignoreAnchors", nullptr, &TAlignForm::ignoreAnchorsClick},
      {"GandD", nullptr, &TAlignForm::GandDClick},
      {"addRemoveFlagsButton", nullptr, &TAlignForm::addRemoveFlagsButtonClick},
      {"anchorButton", nullptr, &TAlignForm::anchorButtonClick},
  };
  for (const Command& c : commands) {
    if (QToolButton* b = w.button(c.button)) {
      b->setEnabled(true);
      // The handler gets a null sender, which optionHandlerStarts takes for a click by the user
      // and so sends from the partner to the main pane. Passing the form itself would look like a
      // mirrored call.
      QObject::connect(b, &QToolButton::clicked, &w,
                       [&w = w, h = c.handler] { plat::guard([&w = w, h] { (w.*h)(nullptr); }); });
    }
    if (c.item)
      if (QAction* a = w.item(c.item)) plat::setHandler(a, [&w = w, h = c.handler] { (w.*h)(nullptr); });
  }
}

// ---- Marker flags and column anchors --------------------------------------------------

// ---- Slides ---------------------------------------------------------------------------

// ---- Grab-and-drag --------------------------------------------------------------------

