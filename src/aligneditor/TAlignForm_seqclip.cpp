// The sequence clipboard between windows: Copy, Cut, Paste and Delete Sequence(s). The
// copied records stay with the main frame, so any alignment window can paste them; up to
// a thousand also go on the system clipboard as FASTA text.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/seqclipboard.h"
#include "platform/app.h"
#include "platform/dialogs.h"

std::vector<seqclip::copyStruct>& TAlignForm::sequenceBuffer() {
  if (mainWindow)
    if (auto* b = mainWindow->sequenceBuffer()) return *b;
  static seqclip::CopyBuffer own;  // windows made without a frame share this one
  return own;
}

void TAlignForm::CopySequences1Click(QObject*) {
  const auto selected = seqclip::selectedIndices(doc);
  if (selected.empty()) return;
  seqclip::CopyBuffer copied = seqclip::copySelected(doc);
  if (int(selected.size()) > seqclip::kClipboardLimit)
    plat::showMessage(seqclip::kTooManyForClipboard);
  else
    plat::services().setClipboardText(seqclip::fastaText(copied));
  sequenceBuffer() = std::move(copied);
}

void TAlignForm::CutSequences1Click(QObject* sender) {
  CopySequences1Click(sender);
  DeleteSequences1Click(sender);
}

void TAlignForm::DeleteSequences1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->DeleteSequences1Click(splitMain);
  doc.saveUndo();
  seqclip::deleteSelected(doc);
  doc.updateAlignmentLength();
  afterRecordsMoved();
}

void TAlignForm::PasteSequences1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->PasteSequences1Click(splitMain);
  const seqclip::CopyBuffer& buffer = sequenceBuffer();
  if (buffer.empty()) return;
  doc.saveUndo();
  seqclip::pasteRecords(doc, buffer);
  doc.updateAlignmentLength();
  afterRecordsMoved();
}
