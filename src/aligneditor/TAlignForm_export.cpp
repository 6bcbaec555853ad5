// Export through readseq (readseqexport.cpp runs it; the document goes to a temporary FASTA
// file), "Raw Text", and the print command, whose preview belongs to the main frame.
#include "aligneditor/TAlignForm.h"

#include "aligneditor/readseqexport.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"

#include <QDir>

void TAlignForm::Export1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->Export1Click(sender);
    return;
  }
  plat::FileRequest r;
  r.filter = readseqexport::filter();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  const std::string folder = tempDir.empty() ? QDir::tempPath().toStdString() : tempDir;
  readseqexport::run(programDir, folder, a.files.front(), a.filterIndex, [this](const std::string& input) {
    // The temporary copy must not change what the document is saved as, nor whether it
    // counts as modified. A declined consensus question or a failed write ends the export.
    const std::string name = doc.fileName;
    const int32_t code = doc.formatCode;
    const bool modified = doc.modified;
    const bool written = docs::writeFasta(doc, input);
    doc.fileName = name;
    doc.formatCode = code;
    doc.modified = modified;
    return written;
  });
}

void TAlignForm::RawText1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->RawText1Click(sender);
    return;
  }
  plat::FileRequest r;
  r.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  WriteFormattedText(a.files.front());
}

void TAlignForm::PrintAlignmentasText1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->PrintAlignmentasText1Click(sender);
    return;
  }
  if (const auto& print = saveHooks().printAsText) print(*this);
}
