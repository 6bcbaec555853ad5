// Export through readseq: the document goes to a temporary FASTA file, readseq converts
// it into a temporary file beside the target, and only a good result replaces the target.
// Also the print command, whose preview belongs to the main frame.
#include "aligneditor/TAlignForm.h"

#include "documents/textformats.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"

#include <QDir>

#include <filesystem>
#include <unistd.h>

namespace {

struct ExportType {
  const char* description;
  const char* patterns;
  const char* formatNumber;  // readseq's output format
};
constexpr ExportType kExportTypes[] = {
    {"IG/Stanford (*.stn, *.ig)", "*.stn; *.ig", "1"},
    {"EMBL (*.emb)", "*.emb", "4"},
    {"GCG (single seq only) (*.gcg)", "*.gcg", "5"},
    {"DNAStrider (*.sdr)", "*.sdr", "6"},
    {"Fitch (*.fch)", "*.fch", "7"},
    {"Plain/Raw (single seq only) (*.txt)", "*.txt", "13"},
    {"PIR/CODATA (*.pir, *.cod, *.cda)", "*.pir; *.cod; *.cda; ", "14"},
    {"MSF (*.msf)", "*.msf", "15"},
    {"ASN.1 (*.asn)", "*.asn", "16"},
    {"PAUP/NEXUS (*.pau, *.nex)", "*.pau; *.nex", "17"},
};

std::string exportFilter() {
  std::string f;
  for (const ExportType& t : kExportTypes) {
    if (!f.empty()) f += '|';
    f += std::string(t.description) + '|' + t.patterns;
  }
  return f;
}

}  // namespace

void TAlignForm::Export1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->Export1Click(sender);
    return;
  }
  plat::FileRequest r;
  r.filter = exportFilter();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  const int index = a.filterIndex;
  if (index < 1 || index > int(std::size(kExportTypes))) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string target = fs::absolute(fs::path(a.files.front()), ec).string();
  if (target.empty() || target.back() == '/') return;

  const std::string readseq = plat::locateProgram("readseq.exe", programDir);
  if (readseq.empty()) {
    plat::showMessage("Export failed: readseq could not be found.\n" + target + " was not written.");
    return;
  }

  // The temporary copy must not change what the document is saved as, nor whether it
  // counts as modified. A declined consensus question or a failed write ends the export.
  const std::string folder = tempDir.empty() ? QDir::tempPath().toStdString() : tempDir;
  const std::string input = fs::absolute(fs::path(plat::joinPath(folder, "~temp.~~~")), ec).string();
  {
    const std::string name = doc.fileName;
    const int32_t code = doc.formatCode;
    const bool modified = doc.modified;
    const bool written = docs::writeFasta(doc, input);
    doc.fileName = name;
    doc.formatCode = code;
    doc.modified = modified;
    if (!written) return;
  }

  // readseq writes beside the target, so the result replaces it in one rename.
  const std::string output =
      plat::joinPath(plat::folderOf(target), ".~" + plat::fileNameOf(target) + "." + std::to_string(::getpid()) + ".tmp");
  plat::removeFile(output);
  plat::ProcessResult run;
  {
    plat::BusyCursor busy;
    run = plat::processRunner().run(
        {readseq, {"-a", std::string("-f") + kExportTypes[index - 1].formatNumber, input, "-o" + output}, "", true});
  }
  const bool converted =
      run.started && run.exitCode == 0 && plat::fileExists(output) && fs::file_size(fs::path(output), ec) > 0 && !ec;
  if (!converted) {
    plat::removeFile(output);
    plat::showMessage("Export failed: readseq could not convert the alignment.\n" + target + " was not written.");
    return;
  }
  if (!plat::renameFile(output, target)) {
    plat::removeFile(output);
    plat::showMessage("Unable to Save File in specified location");
  }
  // Formats of one sequence each put the further sequences in files numbered "_2", "_3", ...
  for (int k = 2; plat::fileExists(output + "_" + std::to_string(k)); ++k)
    if (!plat::renameFile(output + "_" + std::to_string(k), target + "_" + std::to_string(k))) break;
}

void TAlignForm::PrintAlignmentasText1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->PrintAlignmentasText1Click(sender);
    return;
  }
  if (const auto& print = saveHooks().printAsText) print(*this);
}
