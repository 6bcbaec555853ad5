// Export through readseq: the document goes to a temporary FASTA file, readseq converts it
// under the target's own name in the temporary folder, and only a good result replaces the
// target.
// Also the print command, whose preview belongs to the main frame.
#include "aligneditor/TAlignForm.h"

#include "documents/textformats.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <QDir>

#include <filesystem>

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

// A rename where it can; across file systems the bytes go through an atomic save beside
// the target, so the target is replaced whole or not at all.
bool moveIntoPlace(const std::string& from, const std::string& to) {
  if (plat::renameFile(from, to)) return true;
  std::string bytes;
  if (!plat::loadFile(from, bytes) || !plat::writeFileAtomic(to, bytes)) return false;
  plat::removeFile(from);
  return true;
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

  // readseq writes the output's name into some headers, so it converts under the final
  // name, in a folder of its own inside the temporary folder; a good result then moves
  // into place, replacing the target in one rename.
  const std::string stage = plat::joinPath(folder, "~export");
  std::error_code rmEc;
  fs::remove_all(fs::path(stage), rmEc);
  if (!plat::createFolders(stage)) {
    plat::showMessage("Unable to Save File in specified location");
    return;
  }
  const std::string name = plat::fileNameOf(target);
  const std::string output = plat::joinPath(stage, name);
  plat::ProcessResult run;
  {
    plat::BusyCursor busy;
    run = plat::processRunner().run(
        {readseq, {"-a", std::string("-f") + kExportTypes[index - 1].formatNumber, input, "-o" + name}, stage, true});
  }
  const bool converted =
      run.started && run.exitCode == 0 && plat::fileExists(output) && fs::file_size(fs::path(output), ec) > 0 && !ec;
  if (!converted) {
    fs::remove_all(fs::path(stage), rmEc);
    plat::showMessage("Export failed: readseq could not convert the alignment.\n" + target + " was not written.");
    return;
  }
  if (!moveIntoPlace(output, target)) {
    fs::remove_all(fs::path(stage), rmEc);
    plat::showMessage("Unable to Save File in specified location");
    return;
  }
  // Formats of one sequence each put the further sequences in files numbered "_2", "_3", ...
  for (int k = 2; plat::fileExists(output + "_" + std::to_string(k)); ++k)
    if (!moveIntoPlace(output + "_" + std::to_string(k), target + "_" + std::to_string(k))) break;
  fs::remove_all(fs::path(stage), rmEc);
}

void TAlignForm::PrintAlignmentasText1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->PrintAlignmentasText1Click(sender);
    return;
  }
  if (const auto& print = saveHooks().printAsText) print(*this);
}
