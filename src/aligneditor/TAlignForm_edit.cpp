// The residue commands of the alignment window: Undo, Copy, Cut, Paste, Delete, Insert
// multiple gaps and the base pop-up's moves and marks.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_keys.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/titlebox.h"
#include "platform/app.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>

using namespace alignedit;

namespace {

void MoveSelectedBases(TAlignForm& w, bool left);
void MarkSelectedBases(TAlignForm& w, bool allColumns, char mark);

void MoveSelectedBases(TAlignForm& w, bool left) {
  if (!pointsIntoSelection(w.doc, w.popupSeq, w.popupCol)) {
    plat::showMessage("You did not point to a selected region");
    return;
  }
  w.doc.saveUndo();
  w.doc.modified = true;
  moveSelectedBases(w.doc, left);
  w.ResiduesChanged();
  w.RepaintSequences();
  w.UpdateAlignmentLength();
  w.partnerRepaints();  // the other pane of a split shows the same document
}

void MarkSelectedBases(TAlignForm& w, bool allColumns, char mark) {
  w.doc.saveUndo();
  w.doc.modified = true;
  if (pointsIntoSelection(w.doc, w.popupSeq, w.popupCol)) markSelectedBases(w.doc, allColumns, mark);
  w.ResiduesChanged();
  w.RepaintSequences();
  w.UpdateAlignmentLength();
  w.partnerRepaints();  // the other pane of a split shows the same document
}

}  // namespace

void alignform::KeyCommands::Undo(TAlignForm* origin) {
  auto& w = alignform::formOf(this);
  if (titlebox::editCommand(w, titlebox::Undo)) return;
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Undo(w.splitMain);
  if (w.doc.undo.disabled || !w.doc.undo.available || !w.doc.modified) return;
  w.EditUndoClick(&w);
  // The restored selections and cursor are shown where the view now stands.
  QString range;
  bool any = false;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const auto& d = w.doc[i].data;
    if (!d.hasSelection) continue;
    w.ShiftSelectionToScroll(i, w.hpos());
    range = QString("%1 to %2").arg(d.selStart + w.rulerStart - 1).arg(d.selEnd + w.rulerStart - 1);
    any = true;
  }
  if (any) {
    w.RepaintSequences();
    alignform::showPosition(w, range);
  }
  if (w.doc.cursorPlaced) {
    PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
  } else {
    if (w.cursor) w.cursor->hide();
    if (Timer1) Timer1->stop();
  }
}

void alignform::KeyCommands::EditCopyClick(QObject*) {
  auto& w = alignform::formOf(this);
  if (titlebox::editCommand(w, titlebox::Copy)) return;
  if (!hasResidueSelection(w.doc)) {
    if (keyEditHooks().copySequences) keyEditHooks().copySequences(w);
    return;
  }
  plat::services().setClipboardText(selectedResidues(w.doc));
}

void alignform::KeyCommands::EditCutClick(QObject*) {
  auto& w = alignform::formOf(this);
  if (titlebox::editCommand(w, titlebox::Cut)) return;
  EditCopyClick(nullptr);
  if (!hasResidueSelection(w.doc) && keyEditHooks().deleteSequences) keyEditHooks().deleteSequences(w);
  Delete1Click(nullptr);
}

void alignform::KeyCommands::Delete1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (titlebox::editCommand(w, titlebox::Delete)) return;
  KeyEdit(vk::Delete, false, false, false, &w);
}

void alignform::KeyCommands::EditPasteClick(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (titlebox::editCommand(w, titlebox::Paste)) return;
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->EditPasteClick(w.splitMain);
  if (!w.inEditMode()) {
    if (keyEditHooks().pasteSequences) keyEditHooks().pasteSequences(w);
    return;
  }
  if (!w.doc.cursorPlaced || w.doc.cursorSeq < 0 || w.doc.cursorSeq >= w.doc.seqCount()) return;
  const int row = w.doc.cursorSeq;
  if (w.doc.cursorColumn < w.hpos() || w.doc.cursorColumn > w.hpos() + w.visibleColumns)
    w.HorizontalBar->setValue(w.doc.cursorColumn - 1);
  const std::string text = filterPasteText(w.ReadClipboardText(), w.doc[row].consensusRow);
  const bool selected = w.doc[row].data.hasSelection;
  if (text.empty() && !selected) return;
  // The snapshot comes before the selection's columns go, so Undo brings them back.
  w.doc.saveUndo();
  w.doc.modified = true;
  Changed ch;
  if (selected) {
    ch.merge(removeSelectionOf(w.doc, row));
    w.ClearResidueSelection(&w);
  }
  ch.merge(insertText(w.doc, row, std::min(w.doc.cursorColumn, int(w.doc[row].data.residues.size())), text));
  w.doc.cursorColumn = clampedCursorColumn(w.doc);
  alignform::refreshChanged(w, ch.empty() ? row : ch.firstRow, ch.empty() ? row : ch.lastRow, ch.lengthChanged);
  PlaceCursor(row, w.doc.cursorColumn);
  alignform::partnerShowsRows(w, ch.empty() ? row : ch.firstRow, ch.empty() ? row : ch.lastRow, ch.lengthChanged);
}

void alignform::KeyCommands::Insertgaps1Click(QObject*) {
  auto& w = alignform::formOf(this);
  bool inSequences = false;
  std::string at, count;
  if (!keyEditHooks().askInsertGaps || !keyEditHooks().askInsertGaps(&w, inSequences, at, count)) return;
  std::vector<std::string> messages;
  if (!validGapCount(count, messages)) {
    for (const auto& m : messages) plat::showMessage(m);
    return;
  }
  w.doc.saveUndo();
  bool stopped = false;
  Changed ch;
  try {
    ch = insertGapsCommand(w.doc, inSequences, at, count, messages, stopped);
  } catch (...) {
    // A box that holds no number: what was inserted before stays and is shown.
    w.RepaintSequences();
    w.partnerRepaints();
    throw;
  }
  if (!ch.empty()) w.doc.modified = true;
  for (const auto& m : messages) plat::showMessage(m);
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].data.hasSelection) w.ShiftSelectionToScroll(i, w.hpos());
  w.ResiduesChanged();
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  if (w.doc.cursorPlaced && w.inEditMode()) PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
  w.partnerRepaints();
}

void alignform::KeyCommands::Movebasestoleft1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->Movebasestoleft1Click(nullptr);
  }
  MoveSelectedBases(w, true);
}

void alignform::KeyCommands::Movebasestoright1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->Movebasestoright1Click(nullptr);
  }
  MoveSelectedBases(w, false);
}

void alignform::KeyCommands::MarkselectedbasesasN1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->MarkselectedbasesasN1Click(nullptr);
  }
  MarkSelectedBases(w, false, 'N');
}

void alignform::KeyCommands::MarkENTIREselectionwith1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->MarkENTIREselectionwith1Click(nullptr);
  }
  MarkSelectedBases(w, true, '?');
}

void alignform::KeyCommands::Markseectedbasesas1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->Markseectedbasesas1Click(nullptr);
  }
  MarkSelectedBases(w, false, '?');
}
