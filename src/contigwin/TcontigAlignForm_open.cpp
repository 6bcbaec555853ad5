// Reading documents into a new contig window: the multiple-contig file and phrap .ace
// files. The readers are the model's; this file brings the screen in step after them.
#include "contigwin/TcontigAlignForm.h"

#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/text.h"

bool TcontigAlignForm::ReadMultiplePhrapFile(const std::string& path) {
  plat::BusyCursor busy;
  doc.setDialogs(&plat::dialogs());
  if (!contig::ReadMultiplePhrapFile(path, doc)) return false;
  // 6. Rows, count, name and caption.
  fileName = path;
  afterRowsRead(plat::fileNameOf(path));
  // 8. The file heads the recent files.
  AddToRecentFiles();
  // What was read is on disk: closing it untouched loses nothing.
  doc.modified = false;
  return true;
}

bool TcontigAlignForm::ReadAceFile(const std::string& path) {
  plat::BusyCursor busy;
  doc.setDialogs(&plat::dialogs());
  const int before = doc.rowCount();
  // Each row's quality arrays are made as it is read, laid out with its other texts.
  const ace::FileRead result = ace::ReadAceFile(doc, path, {}, ace::kWithQualityArrays);
  if (doc.rowCount() == before) return false;
  (void)result;
  // The document is new: it has no name, so Save asks for one and the .ace stays as it is.
  // The caption says so, naming the file it came from.
  fileName = "Untitled";
  importedFrom = path;
  doc.updateAlignmentLength();
  if (doc.findConsensus() < 0) doc.ComputeConsensus();
  doc.showSequenceCount();
  afterRowsRead("Untitled (from " + plat::fileNameOf(path) + ")");
  doc.modified = false;
  return true;
}

void TcontigAlignForm::afterRowsRead(const std::string& caption) {
  setWindowTitle(plat::fromDocText(caption));
  RepaintSequences();
  ShowSequenceCount();
  // 7. The nine labels of each contig row.
  for (int i = 0; i < doc.rowCount(); ++i) MakeSummaryLabels(i);
  // 8. Panel, length, figures and the consensus over every column.
  UpdateAlignmentLength();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.UpdateConsensusRange(1, doc.longestRow);
  RepaintSequences();
  LayoutSummaryPanel();
}
