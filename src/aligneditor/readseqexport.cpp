#include "aligneditor/readseqexport.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <filesystem>
#include <iterator>

namespace readseqexport {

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

// A rename where it can; across file systems the bytes go through an atomic save beside
// the target, so the target is replaced whole or not at all.
bool moveIntoPlace(const std::string& from, const std::string& to) {
  if (plat::renameFile(from, to)) return true;
  std::string bytes;
  if (!plat::loadFile(from, bytes) || !plat::writeFileAtomic(to, bytes)) return false;
  plat::removeFile(from);
  return true;
}

void removeAll(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

Conversion judge(const plat::ProcessResult& result, const std::string& output, std::uintmax_t least) {
  Conversion c;
  std::error_code ec;
  c.converted = !result.cancelled && result.started && result.exitCode == 0 && plat::fileExists(output) &&
                std::filesystem::file_size(output, ec) >= least && !ec;
  if (!c.converted) c.reason = plat::runFailure("readseq", result);
  return c;
}

std::string filter() {
  std::string f;
  for (const ExportType& t : kExportTypes) {
    if (!f.empty()) f += '|';
    f += std::string(t.description) + '|' + t.patterns;
  }
  return f;
}

std::string formatNumber(int filterIndex) {
  return filterIndex >= 1 && filterIndex <= int(std::size(kExportTypes)) ? kExportTypes[filterIndex - 1].formatNumber
                                                                          : "";
}

void run(const std::string& programDir, const std::string& tempFolder, const std::string& chosen, int filterIndex,
         const std::function<bool(const std::string& input)>& writeInput, QWidget* window) {
  const std::string number = formatNumber(filterIndex);
  if (number.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string target = fs::absolute(fs::path(chosen), ec).string();
  if (target.empty() || target.back() == '/') return;

  const std::string readseq = plat::locateProgram("readseq.exe", programDir);
  if (readseq.empty()) {
    plat::showMessage("Export failed: readseq could not be found.\n" + target + " was not written.");
    return;
  }

  // Each export has a folder of its own, so one started while another converts never
  // hands that one its input. readseq writes the output's name into some headers, so it
  // converts under the final name, in a folder of its own beside the input; a good result
  // then moves into place, replacing the target in one rename.
  if (!plat::folderExists(tempFolder)) plat::createFolders(tempFolder);
  const std::string folder = plat::makeUniquePrivateFolder(tempFolder);
  const std::string stage = folder.empty() ? std::string() : plat::joinPath(folder, "out");
  if (stage.empty() || !plat::createFolders(stage)) {
    if (!folder.empty()) removeAll(folder);
    plat::showMessage(plat::saveFailedText(target, "No folder for the conversion could be made in " + tempFolder + "."));
    return;
  }
  const std::string input = plat::joinPath(folder, "~temp.~~~");
  if (!writeInput(input)) {
    removeAll(folder);
    return;
  }
  const std::string name = plat::fileNameOf(target);
  const std::string output = plat::joinPath(stage, name);
  plat::runWaiting(
      {readseq, {"-a", "-f" + number, input, "-o" + name}, stage, true}, "readseq",
      [folder, output, target](const plat::ProcessResult& result) {
        const Conversion c = judge(result, output, 1);
        if (result.cancelled) {
        } else if (!c.converted) {
          plat::showMessage("Export failed: readseq could not convert the alignment.\n" +
                            (c.reason.empty() ? std::string() : c.reason + "\n") + target + " was not written.");
        } else if (!moveIntoPlace(output, target)) {
          plat::showMessage(plat::saveFailedText(target, plat::lastWriteFailure()));
        } else {
          // Formats of one sequence each put the further sequences in files numbered "_2", "_3", ...
          for (int k = 2; plat::fileExists(output + "_" + std::to_string(k)); ++k)
            if (!moveIntoPlace(output + "_" + std::to_string(k), target + "_" + std::to_string(k))) break;
        }
        removeAll(folder);
      },
      window);
}

}  // namespace readseqexport
