// Import, Import from Clipboard, New from Clipboard and the two merges of the contig window.
// Files are read by the alignment readers into a scratch document whose records become rows
// here (contigmerge); the merge dialog and the open dialog are the alignment window's.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/importfiles.h"
#include "contigwin/contigmerge.h"
#include "contigwin/contigshading.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/tempfile.h"

namespace {

// Runs fn on a private temporary file holding the text: nothing else can read, replace or
// race for it, and the program folder may be read-only.
void withTextFile(const std::string& folder, const std::string& text, const std::function<void(const std::string&)>& fn) {
  plat::PrivateTempFile tmp(folder, "~out.tmp");
  if (!tmp.write(text)) throw plat::Error("Cannot create a temporary file for the clipboard text");
  fn(tmp.path());
}

}  // namespace

std::string TcontigAlignForm::ReadClipboardText() { return plat::services().clipboardText(); }

void TcontigAlignForm::afterRowsImported(int firstNewRow) {
  for (int i = std::max(firstNewRow, 0); i < doc.rowCount(); ++i) MakeSummaryLabels(i);
  clampCursor();
  UpdateAlignmentLength();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.UpdateConsensusRange(1, doc.longestRow);
  contigview::invalidateShading(paint);
  ShowSequenceCount();
  RepaintSequences();
  LayoutSummaryPanel();
}

void TcontigAlignForm::Import1Click(QObject*) {
  const std::vector<std::string> files = importfiles::askImportFiles();
  if (files.empty()) return;
  const int first = doc.rowCount();
  for (const std::string& f : files) plat::guard([&] { contigmerge::importFile(doc, f); });
  afterRowsImported(first);
  if (mainWindow) mainWindow->releaseSharedTraceWindow();
}

void TcontigAlignForm::ImportfromClipboard1Click(QObject*) {
  const int first = doc.rowCount();
  withTextFile(mainWindow ? mainWindow->tempFolder() : programDir, ReadClipboardText(),
               [this](const std::string& path) { contigmerge::importFile(doc, path); });
  afterRowsImported(first);
}

void TcontigAlignForm::NewfromClipboard1Click(QObject*) {
  // The main frame's command: the text opens as a new alignment window.
  if (mainWindow) mainWindow->newFromClipboard();
}

void TcontigAlignForm::Mergeintoalignmentwithreferencesequence1Click(QObject*) {
  const std::vector<std::string> files = importfiles::askImportFiles();
  if (files.empty()) return;
  if (files.size() > 1) {
    plat::showMessage("Only one file may be merged at a time");
    return;
  }
  MergeAlignmentFile(files.front());
}

void TcontigAlignForm::MergefromClipboard1Click(QObject*) {
  withTextFile(mainWindow ? mainWindow->tempFolder() : programDir, ReadClipboardText(),
               [this](const std::string& path) { MergeAlignmentFile(path); });
}

void TcontigAlignForm::MergeAlignmentFile(const std::string& path) {
  const int n = doc.rowCount();
  contigmerge::importFile(doc, path);
  if (doc.rowCount() == n) {
    plat::showMessage("No alignment to add");
    return;
  }
  for (int i = n; i < doc.rowCount(); ++i) MakeSummaryLabels(i);
  RepaintSequences();
  std::vector<std::string> current, imported;
  for (int i = 0; i < doc.rowCount(); ++i) (i < n ? current : imported).push_back(doc.row(i).title);
  int currentRow = -1, importedRow = -1;
  bool ok = false;
  if (const auto& ask = TAlignForm::importHooks().askReference) ok = ask(this, current, imported, currentRow, importedRow);
  bool cancelled = !ok;
  if (ok && (currentRow < 0 || importedRow < 0)) {
    plat::showMessage("You must specify the reference sequence in both alignments");
    cancelled = true;
  }
  MergeOnReference(currentRow, importedRow < 0 ? -1 : n + importedRow, cancelled, n);
}

void TcontigAlignForm::MergeOnReference(int oldRow, int newRow, bool cancel, int firstNewRow) {
  const bool merged = contigmerge::mergeOnReference(doc, oldRow, newRow, cancel, firstNewRow);
  // Every row took columns: older undo records would restore the old layout into them.
  if (merged) doc.resetUndo();
  afterRowsImported(firstNewRow);
}
