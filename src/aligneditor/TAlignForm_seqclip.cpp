// The sequence clipboard between windows: Copy, Cut, Paste and Delete Sequence(s). The
// copied records stay with the main frame, so any alignment window can paste them; up to
// a thousand also go on the system clipboard as FASTA text.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/seqclipboard.h"
#include "platform/app.h"
#include "platform/dialogs.h"

std::vector<seqclip::copyStruct>& alignform::SequenceCommands::sequenceBuffer() {
  auto& w = alignform::formOf(this);
  if (w.mainWindow)
    if (auto* b = w.mainWindow->sequenceBuffer()) return *b;
  static seqclip::CopyBuffer own;  // windows made without a frame share this one
  return own;
}

void alignform::SequenceCommands::CopySequences1Click(QObject*) {
  auto& w = alignform::formOf(this);
  const auto selected = seqclip::selectedIndices(w.doc);
  if (selected.empty()) return;
  seqclip::CopyBuffer copied = seqclip::copySelected(w.doc);
  if (int(selected.size()) > seqclip::kClipboardLimit)
    plat::showMessage(seqclip::kTooManyForClipboard);
  else
    plat::services().setClipboardText(seqclip::fastaText(copied));
  sequenceBuffer() = std::move(copied);
}

void alignform::SequenceCommands::CutSequences1Click(QObject* sender) {
  CopySequences1Click(sender);
  DeleteSequences1Click(sender);
}

void alignform::SequenceCommands::DeleteSequences1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->DeleteSequences1Click(w.splitMain);
  w.doc.saveUndo();
  seqclip::deleteSelected(w.doc);
  w.doc.updateAlignmentLength();
  afterRecordsMoved();
}

void alignform::SequenceCommands::PasteSequences1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->PasteSequences1Click(w.splitMain);
  const seqclip::CopyBuffer& buffer = sequenceBuffer();
  if (buffer.empty()) return;
  w.doc.saveUndo();
  seqclip::pasteRecords(w.doc, buffer);
  w.doc.updateAlignmentLength();
  afterRecordsMoved();
}
