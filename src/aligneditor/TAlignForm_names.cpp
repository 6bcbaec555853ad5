// Selecting sequences: the names panel's band, Ctrl and Shift gestures, dragging titles
// to reorder, the reference row, and the selection commands with Select Positions.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"
#include "aligneditor/model/reorder.h"
#include "aligneditor/model/selection.h"
#include "aligneditor/sharedcommands.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {
// Rows above the list have negative positions: round towards minus infinity.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Gives the pane on the far side of a split: the second pane when asked from the primary, the
// primary when asked from the second, and null for an unsplit window. Callers test the result
// before use.
TAlignForm* otherPane(TAlignForm& w) {
  return w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
}
}  // namespace

// ---- Title selection ---------------------------------------------------------------

namespace {

void applyTitleColours(TAlignForm& w, int index);
void nMoveUp(TAlignForm& w);
void nMoveDown(TAlignForm& w);

// Maps a document index to a title label by subtracting the scroll position: with vpos 10, index
// 12 colours label 2. An index scrolled out of view returns early, so selecting it changes just
// its record. A selected title swaps the two colours, the text colour becoming the background.
void applyTitleColours(TAlignForm& w, int index) {
  const int k = index - w.vpos();
  if (k < 0 || k >= w.rowPairCount || k >= w.visibleRows || index >= w.doc.seqCount()) return;
  const auto& rec = w.doc[index];
  TitleLabel* t = w.titleRows[size_t(k)];
  if (rec.selected) {
    t->color = w.titleColor;
    t->fontColor = w.namesColor;
  } else {
    // A group index outside the group list, negative included, falls back to the panel's own
    // background.
    const int g = rec.groupIndex;
    t->color = g >= 0 && g < int(w.doc.groups.size()) ? plat::WinColor(w.doc.groups[size_t(g)].color) : w.namesColor;
    t->fontColor = w.titleColor;
  }
  t->Repaint();
}

// Scrolls up during a gesture and moves the stored press point with the rows, so the press stays
// on the title it began on. The shift uses the rows really scrolled, because the bar clamps its
// value: from 10 to 5 with rows 16 high adds 80.
void nMoveUp(TAlignForm& w) {
  if (!w.VerticalBar) return;
  const int before = w.vpos();
  w.VerticalBar->setValue(before - 5);
  w.namesPressY += (before - w.vpos()) * w.rowHeight;
  w.RepaintSequences();
}

// The downward counterpart. The press point may become negative once its title has scrolled off
// the top, which floorDiv turns into a row above the visible ones.
void nMoveDown(TAlignForm& w) {
  if (!w.VerticalBar) return;
  const int before = w.vpos();
  w.VerticalBar->setValue(before + 5);
  w.namesPressY -= (w.vpos() - before) * w.rowHeight;
  w.RepaintSequences();
}

}  // namespace

// The origin says where the call began. A pane that passes itself also forwards the call to the
// other pane, which receives a foreign origin and so stops there; without that test the two panes
// would call each other without end. Any other origin, null included, touches this pane alone.
void alignform::MouseCommands::SelectSequence(int i, TAlignForm* origin) {
  auto& w = alignform::formOf(this);
  if (i < 0 || i >= w.doc.seqCount()) return;
  w.doc[i].selected = true;
  applyTitleColours(w, i);
  if (origin == &w)
    if (TAlignForm* o = otherPane(w)) o->SelectSequence(i, &w);
}

void alignform::MouseCommands::UnselectSequence(int i, TAlignForm* origin) {
  auto& w = alignform::formOf(this);
  if (i < 0 || i >= w.doc.seqCount()) return;
  w.doc[i].selected = false;
  applyTitleColours(w, i);
  if (origin == &w)
    if (TAlignForm* o = otherPane(w)) o->UnselectSequence(i, &w);
}

void alignform::MouseCommands::UnselectAllSequences(TAlignForm* origin) {
  auto& w = alignform::formOf(this);
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected) {
      w.doc[i].selected = false;
      applyTitleColours(w, i);
    }
  if (origin == &w)
    if (TAlignForm* o = otherPane(w)) o->UnselectAllSequences(&w);
}

// ---- Names panel gestures ----------------------------------------------------------

void alignform::MouseCommands::NamesMouseDown(int x, int y, bool extend) {
  auto& w = alignform::formOf(this);
  pointer.namesPressX = x;
  namesPressY = y;
  const int rh = std::max(1, w.rowHeight);
  // The rows visible above and below the panel edge count too: with rows 16 high and vpos 10, y =
  // 40 gives row 12 and y = -3 gives row 9.
  const int row = floorDiv(y, rh) + w.vpos();
  if (row < 0 || row >= w.doc.seqCount()) {
    // A press outside the list is the way to clear the selection, unless the press extends it.
    // With the gesture left at None, the following move and release do nothing to the rows.
    if (!extend) UnselectAllSequences(&w);
    w.nameEditExit(&w);
    namesGesture = NamesGesture::None;
    return;
  }
  // An unselected title, or an extending press, begins a band; a plain press on a selected title
  // begins dragging the selected block. The pressed row itself becomes selected at release, not
  // here.
  if (!w.doc[row].selected || extend) {
    namesGesture = NamesGesture::Band;
    if (!extend) UnselectAllSequences(&w);
  } else {
    namesGesture = NamesGesture::Drag;
  }
}

void alignform::MouseCommands::NamesMouseMove(int x, int y) {
  auto& w = alignform::formOf(this);
  if (!w.Names) return;
  x = std::clamp(x, 0, w.Names->width());
  if (namesGesture == NamesGesture::None) return;
  if (w.VerticalBar) {
    // Scrolling happens only if a full step of five rows fits: vpos must be at least 5 going up,
    // and at least 5 short of the maximum going down.
    if (y < 0 && w.vpos() > 4) nMoveUp(w);
    else if (y > w.Names->height() && w.vpos() < w.VerticalBar->maximum() - 4) nMoveDown(w);
  }
  // The outlines are placed in the coordinates of the body, or of the window when there is no
  // body. QWidget::mapTo needs an ancestor of the names panel as its target.
  QWidget* client = w.body ? w.body : &w;
  const QPoint origin = w.Names->mapTo(client, QPoint(0, 0));
  const int top0 = origin.y();
  std::vector<QRect> frames;
  if (namesGesture == NamesGesture::Band) {
    const int left = std::min(pointer.namesPressX, x) + origin.x(),
              right = std::max(pointer.namesPressX, x) + origin.x();
    // The top edge is held at the panel's top, so a band drawn upwards does not cover what lies
    // above the names.
    const int top = std::max(top0, std::min(namesPressY, y) + top0), bottom = std::max(namesPressY, y) + top0;
    frames.push_back(QRect(QPoint(left, top), QPoint(right, std::max(top, bottom))));
  } else {
    // A drag shows one frame for each selected title in view, moved by the distance from the
    // press; selected rows scrolled out of view get none although they move too.
    const int vp = w.vpos();
    for (int i = vp; i < vp + w.visibleRows && i < w.doc.seqCount(); ++i) {
      if (!w.doc[i].selected) continue;
      const int top = std::max(top0, (y - namesPressY) + (i - vp) * w.rowHeight + top0);
      frames.push_back(QRect(origin.x(), top, w.Names->width(), w.rowHeight));
    }
  }
  alignform::showOutlines(w, frames, 0);
}

void alignform::MouseCommands::NamesMouseUp(int x, int y, bool shift, bool ctrl) {
  auto& w = alignform::formOf(this);
  pointer.namesReleaseX = x;
  pointer.namesReleaseY = y;
  alignform::clearOutlines(w);
  const int rh = std::max(1, w.rowHeight);
  searchFromTop = true;
  // The gesture is copied and cleared before any work, so a mouse move arriving during that work
  // finds nothing in progress.
  const NamesGesture gesture = namesGesture;
  namesGesture = NamesGesture::None;
  const int vp = w.vpos(), count = w.doc.seqCount();
  if (gesture == NamesGesture::Band) {
    // A release above the list stays above it (its row is negative).
    int first = floorDiv(std::min(namesPressY, y), rh) + vp;
    // Press and release may come in either order. With rows 16 high and no scrolling, y = 20 and y
    // = 70 cover rows 1 to 4; a release past the end stops at the last row.
    int last = std::min(floorDiv(std::max(namesPressY, y), rh) + vp, count - 1);
    first = std::max(first, 0);
    // Shift widens the range to take in the rows already selected: with row 2 selected, a click on
    // row 7 selects 2 to 7. This relies on the press having been an extending one, since a plain
    // press clears those rows first.
    if (shift)
      for (int i = 0; i < count; ++i)
        if (w.doc[i].selected) {
          first = std::min(first, i);
          last = std::max(last, i);
        }
    for (int i = first; i <= last; ++i) {
      // Ctrl flips each row of the range on its own, so a band over a mixed selection inverts it.
      if (ctrl && w.doc[i].selected) UnselectSequence(i, &w);
      else SelectSequence(i, &w);
    }
    // The time of a plain click on one title is kept so that a quick second click, which now finds
    // the title selected, does not open the title editor below.
    if (first == last && !shift && !ctrl) pointer.lastTitleClick = plat::services().millisecondsSinceEpoch();
  } else if (gesture == NamesGesture::Drag) {
    // Both rows count from the top of the panel, so the scroll position cancels out of the
    // difference: a press in row 1 and a release in row 4 move by 3.
    const int pressRowOffset = floorDiv(namesPressY, rh), releaseRowOffset = floorDiv(y, rh);
    const int delta = releaseRowOffset - pressRowOffset;
    std::vector<bool> selected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) selected[size_t(i)] = w.doc[i].selected;
    int moveBy = delta;  // the block's edge may shorten it
    const std::vector<int> order = aledit::orderForMove(selected, moveBy);
    // A click, or a drag the block's edge stops, moves nothing: no snapshot to replace the
    // last edit's, and nothing to save.
    bool moves = false;
    for (int k = 0; k < count && !moves; ++k) moves = order[size_t(k)] != k;
    // The snapshot must be taken before applyOrder, while the records still stand in their old
    // order.
    if (moves) w.doc.saveUndo();
    const int64_t now = plat::services().millisecondsSinceEpoch();
    // Editing starts when press and release fall in the same row, the option is on, and more than
    // a second has passed since the click that selected the title.
    if (delta == 0 && now - pointer.lastTitleClick > 1000 && w.changeTitlesByClick) {
      w.StartTitleEdit(pressRowOffset + vp, false);
      tag = now;
    } else {
      tag = -2;
    }
    if (moves) {
      aledit::applyOrder(w.doc, order);
      if (TAlignForm* o = otherPane(w)) o->RepaintSequences();  // the same records, moved once
      w.doc.modified = true;
    }
    w.RepaintSequences();
  }
}

void alignform::MouseCommands::NamesRightClick(int, int y) {
  auto& w = alignform::formOf(this);
  if (!w.conservationPlot) return;
  const int row = floorDiv(y, std::max(1, w.rowHeight)) + w.vpos();
  if (row < 0 || row >= w.doc.seqCount()) return;
  // The reference is kept as a document index, so scrolling does not change it.
  w.referenceSeq = row;
  w.RepaintSequences();
}

void alignform::MouseCommands::NamesDblClick(int, int y) {
  auto& w = alignform::formOf(this);
  const int row = floorDiv(y, std::max(1, w.rowHeight)) + w.vpos();
  // The first click of a double click normally selects the title, so an unselected row here means
  // that it was switched off again.
  if (row < 0 || row >= w.doc.seqCount() || !w.doc[row].selected) return;
  if (w.doc[row].consensusRow) {
    plat::showMessage(
        "This is a 'consensus' sequence\nand cannot be edited this way.\nYou may make edits on the screen, however.");
    return;
  }
  if (w.mainWindow) w.mainWindow->openSequenceEditor(w, row, false);
}

void TAlignForm::NewSequence1Click(QObject*) {
  if (mainWindow) mainWindow->openSequenceEditor(*this, -1, false);
}

// Only the first selected row counts: if it is a consensus row the command ends with the message,
// even when later selected rows could be edited.
void TAlignForm::EditSequence1Click(QObject*) {
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    if (doc[i].consensusRow) {
      plat::showMessage(
          "This is a 'consensus' sequence\nand cannot be edited this way.\nYou may make edits on the screen, however.");
      return;
    }
    if (mainWindow) mainWindow->openSequenceEditor(*this, i, false);
    return;
  }
  plat::showMessage("There is no sequence selected.");
}

void TAlignForm::Openatcursorposition1Click(QObject*) {
  if (!inEditMode() || !doc.cursorPlaced || doc.cursorSeq < 0 || doc.cursorSeq >= doc.seqCount()) return;
  if (mainWindow) mainWindow->openSequenceEditor(*this, doc.cursorSeq, true);
}

// ---- Selection commands ------------------------------------------------------------

void alignform::MouseCommands::SelectAll1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  // A second pane hands the command to the primary, which names itself as sender. A caller that
  // passes the pane itself skips the handover and has the loop run here; either way SelectSequence
  // brings the other pane along.
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    w.splitMain->SelectAll1Click(w.splitMain);
    return;
  }
  for (int i = 0; i < w.doc.seqCount(); ++i) SelectSequence(i, &w);
}

void alignform::MouseCommands::UnselectAll1Click(QObject*) {
  auto& w = alignform::formOf(this);
  for (int i = 0; i < w.doc.seqCount(); ++i) UnselectSequence(i, &w);
}

void alignform::MouseCommands::UnselectAllResidues1Click(QObject*) {
  auto& w = alignform::formOf(this);
  w.ClearResidueSelection(&w);
}

// In edit mode index 1, a cursor row without a selection gets one from the cursor to its end;
// otherwise each row that has a selection is extended. SetResidueSelection takes columns from 0
// relative to the scroll position: with hp 20, cursor column 24 and 60 residues it gets 4 and 39.
void alignform::MouseCommands::SelecttoEnd1Click(QObject*) {
  auto& w = alignform::formOf(this);
  const int hp = w.hpos();
  const int c = w.doc.cursorSeq;
  if (w.editModeIndex == 1 && c >= 0 && c < w.doc.seqCount() && !w.doc[c].data.hasSelection) {
    const int len = int(w.doc[c].data.residues.size());
    if (w.doc.cursorColumn + 1 <= len) {
      SetResidueSelection(c, w.doc.cursorColumn - hp, len - hp - 1, hp, true);
      alignform::mirrorSelection(w, c);
    }
    return;
  }
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const auto& d = w.doc[i].data;
    if (!d.hasSelection) continue;
    const int len = int(d.residues.size());
    // Stored selections count from 1, hence the extra minus one. The maximum keeps the end from
    // falling before the start when a selection begins past the last residue: start 65 in a row of
    // 60 stays at 65.
    SetResidueSelection(i, d.selStart - hp - 1, std::max(len, d.selStart) - hp - 1, hp, true);
    alignform::mirrorSelection(w, i);
  }
}

void alignform::MouseCommands::Selecttobeginning1Click(QObject*) {
  auto& w = alignform::formOf(this);
  const int hp = w.hpos();
  const int c = w.doc.cursorSeq;
  if (w.editModeIndex == 1 && c >= 0 && c < w.doc.seqCount() && !w.doc[c].data.hasSelection) {
    // With the cursor in column 0 nothing lies before it, but the cursor is still placed below.
    if (w.doc.cursorColumn >= 1) {
      SetResidueSelection(c, -hp, w.doc.cursorColumn - hp - 1, hp, true);
      alignform::mirrorSelection(w, c);
    }
    w.PlaceCursor(c, 0);
    return;
  }
  int firstSelected = -1;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const auto& d = w.doc[i].data;
    if (!d.hasSelection) continue;
    if (firstSelected < 0) firstSelected = i;
    // Minus hp is column 0 expressed relative to the scroll position; the end of the selection
    // stays where it was.
    SetResidueSelection(i, -hp, d.selEnd - hp - 1, hp, true);
    alignform::mirrorSelection(w, i);
  }
  if (w.editModeIndex == 1 && firstSelected >= 0) w.PlaceCursor(firstSelected, 0);
}

void alignform::MouseCommands::SelectResiduesofSelectedSequences1Click(QObject*) {
  auto& w = alignform::formOf(this);
  const int hp = w.hpos();
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    if (!w.doc[i].selected) continue;
    const int len = int(w.doc[i].data.residues.size());
    // An empty row would give an end before its start.
    if (len < 1) continue;
    SetResidueSelection(i, -hp, len - hp - 1, hp, true);
    alignform::mirrorSelection(w, i);
  }
}

// The first selected title supplies the starting range, or 0 and 0 if it has no residue selection.
// With no title selected all are selected first, and they stay so even if the command then returns
// early.
void alignform::MouseCommands::Select1Click(QObject*) {
  auto& w = alignform::formOf(this);
  auto selected = aledit::selectedSequences(w.doc);
  int from = 0, to = 0;
  if (!selected.empty()) {
    const auto& d = w.doc[selected.front()].data;
    if (d.hasSelection) {
      from = d.selStart;
      to = d.selEnd;
    }
  } else {
    SelectAll1Click(&w);
    selected = aledit::selectedSequences(w.doc);
  }
  const auto [remembered, first, last] = sharedcmd::selectPositions(
      &w, from, to, selected, [&w = w](int i) { return w.doc[i].data.residues.view(); },
      [&w = w](int i, int a, int b) {
        // The positions a and b count from 1 and ignore scrolling, so the selection is set with
        // scroll 0 and then adapted to the real scroll position.
        w.SetResidueSelection(i, a - 1, b - 1, 0, true);
        w.ShiftSelectionToScroll(i, w.hpos());
        w.RefreshRow(i);
        alignform::mirrorSelection(w, i);
      });
  if (remembered < 0) return;
  // Positions are shown in ruler numbering: with the ruler starting at 100, position 5 reads 104.
  alignform::setPosLabel(w,
                         QString::number(first + w.rulerStart - 1) + " to " + QString::number(last + w.rulerStart - 1));
  const auto& d = w.doc[remembered].data;
  // The view scrolls only when the selection lies outside it, and then leaves one column before
  // the selection in sight.
  if (w.HorizontalBar && (d.selStart > w.hpos() + w.visibleColumns || d.selEnd < w.hpos()))
    w.HorizontalBar->setValue(std::max(0, d.selStart - 2));
  if (w.VerticalBar && (remembered < w.vpos() || remembered > w.vpos() + w.visibleRows))
    w.VerticalBar->setValue(std::max(0, remembered - 1));
}
