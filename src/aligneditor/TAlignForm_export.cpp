// Export through readseq (readseqexport.cpp runs it; the document goes to a temporary FASTA
// file), "Raw Text", and the print command, whose preview belongs to the main frame.
#include "aligneditor/TAlignForm.h"

#include "aligneditor/readseqexport.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"

#include <QDir>

void alignform::SaveCommands::Export1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->Export1Click(sender);
    return;
  }
  const auto a = readseqexport::askTarget("Export Sequence Alignment");
  if (!a) return;
  const std::string folder = w.tempDir.empty() ? QDir::tempPath().toStdString() : w.tempDir;
  readseqexport::run(w.programDir, folder, a->files.front(), a->filterIndex, [&w = w](const std::string& input) {
    // The temporary copy must not change what the document is saved as, nor whether it
    // counts as modified. A declined consensus question or a failed write ends the export.
    const std::string name = w.doc.fileName;
    const int32_t code = w.doc.formatCode;
    const bool modified = w.doc.modified;
    const bool written = docs::writeFasta(w.doc, input);
    w.doc.fileName = name;
    w.doc.formatCode = code;
    w.doc.modified = modified;
    return written;
  }, &w);
}

void alignform::SaveCommands::RawText1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->RawText1Click(sender);
    return;
  }
  plat::FileRequest r;
  r.title = "Export as Text";
  r.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  WriteFormattedText(a.files.front());
}

void alignform::SaveCommands::PrintAlignmentasText1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->PrintAlignmentasText1Click(sender);
    return;
  }
  if (const auto& print = saveHooks().printAsText) print(w);
}
