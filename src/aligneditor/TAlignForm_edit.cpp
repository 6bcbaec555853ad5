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

void TAlignForm::Undo(TAlignForm* origin) {
  if (titlebox::editCommand(*this, titlebox::Undo)) return;
  if (isSplitPartner && splitMain) return splitMain->Undo(splitMain);
  if (doc.undo.disabled || !doc.undo.available || !doc.modified) return;
  EditUndoClick(this);
  // The restored selections and cursor are shown where the view now stands.
  QString range;
  bool any = false;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const auto& d = doc[i].data;
    if (!d.hasSelection) continue;
    ShiftSelectionToScroll(i, hpos());
    range = QString("%1 to %2").arg(d.selStart + rulerStart - 1).arg(d.selEnd + rulerStart - 1);
    any = true;
  }
  if (any) {
    RepaintSequences();
    alignform::showPosition(*this, range);
  }
  if (doc.cursorPlaced) {
    PlaceCursor(doc.cursorSeq, doc.cursorColumn);
  } else {
    if (cursor) cursor->hide();
    if (Timer1) Timer1->stop();
  }
}

void TAlignForm::EditCopyClick(QObject*) {
  if (titlebox::editCommand(*this, titlebox::Copy)) return;
  if (!hasResidueSelection(doc)) {
    if (keyEditHooks().copySequences) keyEditHooks().copySequences(*this);
    return;
  }
  plat::services().setClipboardText(selectedResidues(doc));
}

void TAlignForm::EditCutClick(QObject*) {
  if (titlebox::editCommand(*this, titlebox::Cut)) return;
  EditCopyClick(nullptr);
  if (!hasResidueSelection(doc) && keyEditHooks().deleteSequences) keyEditHooks().deleteSequences(*this);
  Delete1Click(nullptr);
}

void TAlignForm::Delete1Click(QObject*) {
  if (titlebox::editCommand(*this, titlebox::Delete)) return;
  KeyEdit(vk::Delete, false, false, false, this);
}

void TAlignForm::EditPasteClick(QObject* sender) {
  if (titlebox::editCommand(*this, titlebox::Paste)) return;
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->EditPasteClick(splitMain);
  if (!inEditMode()) {
    if (keyEditHooks().pasteSequences) keyEditHooks().pasteSequences(*this);
    return;
  }
  if (!doc.cursorPlaced || doc.cursorSeq < 0 || doc.cursorSeq >= doc.seqCount()) return;
  const int row = doc.cursorSeq;
  if (doc.cursorColumn < hpos() || doc.cursorColumn > hpos() + visibleColumns)
    HorizontalBar->setValue(doc.cursorColumn - 1);
  const std::string text = filterPasteText(ReadClipboardText(), doc[row].consensusRow);
  const bool selected = doc[row].data.hasSelection;
  if (text.empty() && !selected) return;
  // The snapshot comes before the selection's columns go, so Undo brings them back.
  doc.saveUndo();
  doc.modified = true;
  Changed ch;
  if (selected) {
    ch.merge(removeSelectionOf(doc, row));
    ClearResidueSelection(this);
  }
  ch.merge(insertText(doc, row, std::min(doc.cursorColumn, int(doc[row].data.residues.size())), text));
  doc.cursorColumn = clampedCursorColumn(doc);
  alignform::refreshChanged(*this, ch.empty() ? row : ch.firstRow, ch.empty() ? row : ch.lastRow, ch.lengthChanged);
  PlaceCursor(row, doc.cursorColumn);
  alignform::partnerShowsRows(*this, ch.empty() ? row : ch.firstRow, ch.empty() ? row : ch.lastRow, ch.lengthChanged);
}

void TAlignForm::Insertgaps1Click(QObject*) {
  bool inSequences = false;
  std::string at, count;
  if (!keyEditHooks().askInsertGaps || !keyEditHooks().askInsertGaps(this, inSequences, at, count)) return;
  std::vector<std::string> messages;
  if (!validGapCount(count, messages)) {
    for (const auto& m : messages) plat::showMessage(m);
    return;
  }
  doc.saveUndo();
  bool stopped = false;
  Changed ch;
  try {
    ch = insertGapsCommand(doc, inSequences, at, count, messages, stopped);
  } catch (...) {
    // A box that holds no number: what was inserted before stays and is shown.
    RepaintSequences();
    partnerRepaints();
    throw;
  }
  if (!ch.empty()) doc.modified = true;
  for (const auto& m : messages) plat::showMessage(m);
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.hasSelection) ShiftSelectionToScroll(i, hpos());
  ResiduesChanged();
  UpdateAlignmentLength();
  RepaintSequences();
  if (doc.cursorPlaced && inEditMode()) PlaceCursor(doc.cursorSeq, doc.cursorColumn);
  partnerRepaints();
}

void TAlignForm::Movebasestoleft1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->Movebasestoleft1Click(nullptr);
  }
  MoveSelectedBases(*this, true);
}

void TAlignForm::Movebasestoright1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->Movebasestoright1Click(nullptr);
  }
  MoveSelectedBases(*this, false);
}

void TAlignForm::MarkselectedbasesasN1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->MarkselectedbasesasN1Click(nullptr);
  }
  MarkSelectedBases(*this, false, 'N');
}

void TAlignForm::MarkENTIREselectionwith1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->MarkENTIREselectionwith1Click(nullptr);
  }
  MarkSelectedBases(*this, true, '?');
}

void TAlignForm::Markseectedbasesas1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->Markseectedbasesas1Click(nullptr);
  }
  MarkSelectedBases(*this, false, '?');
}
