// The contig window's select commands (to end, to beginning, residues of selected rows,
// positions), Insert multiple gaps and the base pop-up menu. The decisions are the
// alignment window's; the edits go through the contig model's gap columns.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contigedits.h"
#include "contigwin/contigshading.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/model/selection.h"
#include "aligneditor/sharedcommands.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

// The arguments to SetResidueSelection are zero-based columns counted from hpos(), while selStart
// and selEnd are one-based positions in the row, so a position p is passed as p - hp - 1. Keep to
// that conversion in all the select commands here, otherwise the selection shifts as soon as the
// view is scrolled.
void TcontigAlignForm::SelecttoEnd1Click(QObject*) {
  const int hp = hpos();
  const int c = cursor.row;
  // In edit mode a cursor row without a selection takes the command for itself; in other cases the
  // existing selections are extended in all rows that have one.
  if (modes.editMode == 1 && c >= 0 && c < doc.rowCount() && !doc.row(c).seqData.hasSelection) {
    const int len = int(doc.row(c).seqData.sequence.size());
    // The residue right of the cursor is the first one taken. With hp 10, cursor.col 14 and 50
    // residues the call gets 4 and 39, which stand for 15 to 50. A cursor behind the last residue
    // selects nothing, and the command still ends here.
    if (cursor.col + 1 <= len) SetResidueSelection(c, cursor.col - hp, len - hp - 1, hp, true);
    return;
  }
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqData& d = doc.row(i).seqData;
    if (!d.hasSelection) continue;
    const int len = int(d.sequence.size());
    // A selection can start beyond the row's last residue; the max then keeps its end from falling
    // before its start.
    SetResidueSelection(i, d.selStart - hp - 1, std::max(len, d.selStart) - hp - 1, hp, true);
  }
}

void TcontigAlignForm::Selecttobeginning1Click(QObject*) {
  const int hp = hpos();
  const int c = cursor.row;
  if (modes.editMode == 1 && c >= 0 && c < doc.rowCount() && !doc.row(c).seqData.hasSelection) {
    // Passing -hp stands for position 1, whatever the scroll position. The cursor's own column is
    // the last one taken, so at column 0 there is nothing to select and the cursor is merely
    // placed.
    if (cursor.col >= 1) SetResidueSelection(c, -hp, cursor.col - hp - 1, hp, true);
    PlaceCursor(c, 0);
    return;
  }
  // Remembers the topmost row with a selection, because in edit mode the cursor goes to the start
  // of that row once all of them are extended.
  int firstSelected = -1;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqData& d = doc.row(i).seqData;
    if (!d.hasSelection) continue;
    if (firstSelected < 0) firstSelected = i;
    SetResidueSelection(i, -hp, d.selEnd - hp - 1, hp, true);
  }
  if (modes.editMode == 1 && firstSelected >= 0) PlaceCursor(firstSelected, 0);
}

void TcontigAlignForm::SelectResiduesofSelectedSequences1Click(QObject*) {
  const int hp = hpos();
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!doc.row(i).titleSelected) continue;
    const int len = int(doc.row(i).seqData.sequence.size());
    if (len >= 1) SetResidueSelection(i, -hp, len - hp - 1, hp, true);
  }
}

// The positions offered come from the first title-selected row, or stay 0 and 0 if it has no
// residue selection. With no title selected, all rows are selected first and the list is read
// again, so the choice applies to the whole alignment.
void TcontigAlignForm::Select1Click(QObject*) {
  auto selectedRows = [this] {
    std::vector<int> rows;
    for (int i = 0; i < doc.rowCount(); ++i)
      if (doc.row(i).titleSelected) rows.push_back(i);
    return rows;
  };
  std::vector<int> selected = selectedRows();
  int from = 0, to = 0;
  if (!selected.empty()) {
    const contig::seqData& d = doc.row(selected.front()).seqData;
    if (d.hasSelection) {
      from = d.selStart;
      to = d.selEnd;
    }
  } else {
    SelectAll1Click(this);
    selected = selectedRows();
  }
  const int hp = hpos();
  const auto [remembered, first, last] = sharedcmd::selectPositions(
      this, from, to, selected, [this](int i) { return doc.row(i).seqData.sequence.view(); },
      [this, hp](int i, int a, int b) { SetResidueSelection(i, a - hp - 1, b - hp - 1, hp, true); });
  // A negative row means that no row was given a selection to show, so the label and the scroll
  // bars stay as they are.
  if (remembered < 0) return;
  posLabel->setText(QString::number(first) + " to " + QString::number(last));
  // Scrolls just when the selection lies outside the view. A bar value v puts column v + 1 at the
  // left edge, so a selection starting at 40 sets 38 and leaves column 39 visible before it;
  // vertically one row above is kept in the same way.
  const contig::seqData& d = doc.row(remembered).seqData;
  if (d.selStart > hpos() + layout.visibleCols || d.selEnd < hpos())
    HorizontalBar->setValue(std::max(0, d.selStart - 2));
  if (remembered < vpos() || remembered > vpos() + layout.visibleRows)
    VerticalBar->setValue(std::max(0, remembered - 1));
}

void TcontigAlignForm::Insertgaps1Click(QObject*) {
  bool inSequences = false;
  std::string at, count;
  auto& ask = TAlignForm::keyEditHooks().askInsertGaps;
  if (!ask || !ask(this, inSequences, at, count)) return;
  std::vector<std::string> messages;
  if (!alignedit::validGapCount(count, messages)) {
    for (const auto& m : messages) plat::showMessage(m);
    return;
  }
  const bool cursorPlaced = modes.editMode == 1;
  // The planner works on this copy of lengths, selections and cursor, so the whole plan is settled
  // before the document changes. The copy is also used afterwards to tell which row held the
  // cursor.
  std::vector<alignedit::GapRowState> states(size_t(doc.rowCount()));
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    alignedit::GapRowState& s = states[size_t(i)];
    s.length = int(r.seqData.sequence.size());
    s.selected = r.titleSelected;
    s.hasSelection = r.seqData.hasSelection;
    s.selStart = r.seqData.selStart;
    s.title = r.title;
    s.cursorHere = cursorPlaced && cursor.row == i;
    if (s.cursorHere) s.cursorColumn = std::clamp(cursor.col, 0, s.length);
  }
  bool stopped = false;
  const auto plan = alignedit::planGapInsertions(states, inSequences, at, count, messages, stopped);
  std::vector<int> changed;
  contig::UndoRecord rec = contigedit::insertGapRuns(doc, plan, changed);
  // If no row changed, neither the modified flag nor the undo list is touched, but the planner's
  // messages are still shown at the end.
  if (!changed.empty()) {
    doc.modified = true;
    if (rec) doc.PushUndo(std::move(rec));
    // The length has to be brought up to date first, since longestRow bounds the consensus range
    // below. With runs at 12 and 30 and a longest row of 200, the consensus is computed again from
    // 12 to 200.
    doc.updateAlignmentLength();
    int firstColumn = doc.longestRow;
    for (const auto& g : plan) firstColumn = std::min(firstColumn, g.p);
    doc.UpdateConsensusRange(std::max(1, firstColumn), doc.longestRow);
    const int hp = hpos();
    for (const auto& g : plan) {
      if (inSequences) continue;
      const contig::seqData& d = doc.row(g.row).seqData;
      // The selection moves with its residues: 10 to 14 becomes 13 to 17 after three gaps. The
      // cursor goes behind the run in the same way, so p 5 and n 3 give column 7. Neither is moved
      // when inSequences is set.
      if (d.hasSelection) SetResidueSelection(g.row, d.selStart + g.n - hp - 1, d.selEnd + g.n - hp - 1, hp, true);
      if (states[size_t(g.row)].cursorHere) cursor.col = g.p - 1 + g.n;
    }
    UpdateSummaryRows(0, doc.rowCount() - 1);
    // The shading has to be dropped before the repaint, or the cells would be painted with shading
    // worked out for the old columns.
    contigview::invalidateShading(paint);
    RepaintSequences();
    if (cursorPlaced) PlaceCursor(cursor.row, cursor.col);
  }
  for (const auto& m : messages) plat::showMessage(m);
}

// ---- The base pop-up ---------------------------------------------------------------------------------

void TcontigAlignForm::Openatposition1Click(QObject*) { OpenTraceSummaryAt(gesture.popRow, gesture.popColumn); }

void TcontigAlignForm::buildBasePopUp() {
  auto* menu = new QMenu(this);
  menu->setObjectName("basePopUp");
  auto add = [menu](const char* caption, const char* name) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    a->setEnabled(false);  // commands not offered yet stand disabled
    return a;
  };
  add("Move selected bases to left", "Movebasestoleft1");
  add("Move selected bases to right", "Movebasestoright1");
  add("Mark selected bases as 'N'", "MarkselectedbasesasN1");
  add("Mark ENTIRE selection with '?'", "MarkENTIREselectionwith1");
  add("Mark selected positions as '?'", "Markseectedbasesas1");
  // The handler takes its row and column from gesture.popRow and gesture.popColumn, so these must
  // be set before the menu is shown.
  QAction* open = add("Open at position", "Openatposition1");
  open->setEnabled(true);
  connect(open, &QAction::triggered, this, [this] { plat::guard([this] { Openatposition1Click(nullptr); }); });
  add("Annotate Selection", "AnnotateSelection1");
  add("Update annotation", "Updateannotationpositions1");
  wireFeaturePopUp(menu);
}

// Looks the menu items up by name, passes over those that are not found, and enables an item once
// its handler is in place. Each call also builds another base pop-up, so call it once for a
// window.
void TcontigAlignForm::wireSelectCommands() {
  auto on = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) {
      // The function is captured by value because the parameter is gone by the time the item is
      // triggered.
      plat::setHandler(a, [fn] { plat::guard(fn); });
      a->setEnabled(true);
    }
  };
  on("SelecttoEnd1", [this] { SelecttoEnd1Click(nullptr); });
  on("Selecttobeginning1", [this] { Selecttobeginning1Click(nullptr); });
  on("SelectResiduesofSelectedSequences1", [this] { SelectResiduesofSelectedSequences1Click(nullptr); });
  on("Select1", [this] { Select1Click(nullptr); });
  on("Insertgaps1", [this] { Insertgaps1Click(nullptr); });
  buildBasePopUp();
  wireReviewCommands();
}
