#include "aligneditor/readseqexport.h"

#include "aligneditor/savetypes.h"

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
  const char* format;        // as a question names it
  const char* extension;     // the first of the patterns
};
constexpr ExportType kExportTypes[] = {
    {"IG/Stanford (*.stn, *.ig)", "*.stn; *.ig", "1", "IG/Stanford", ".stn"},
    {"EMBL (*.emb)", "*.emb", "4", "EMBL", ".emb"},
    {"GCG (single seq only) (*.gcg)", "*.gcg", "5", "GCG", ".gcg"},
    {"DNAStrider (*.sdr)", "*.sdr", "6", "DNAStrider", ".sdr"},
    {"Fitch (*.fch)", "*.fch", "7", "Fitch", ".fch"},
    {"Plain/Raw (single seq only) (*.txt)", "*.txt", "13", "Plain/Raw", ".txt"},
    {"PIR/CODATA (*.pir, *.cod, *.cda)", "*.pir; *.cod; *.cda; ", "14", "PIR/CODATA", ".pir"},
    {"MSF (*.msf)", "*.msf", "15", "MSF", ".msf"},
    {"ASN.1 (*.asn)", "*.asn", "16", "ASN.1", ".asn"},
    {"PAUP/NEXUS (*.pau, *.nex)", "*.pau; *.nex", "17", "PAUP/NEXUS", ".pau"},
};
constexpr int kExportTypeCount = int(std::size(kExportTypes));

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

Target resolveTarget(const std::string& typed, int filterIndex) {
  const std::string e = plat::extensionOf(typed);
  if (e.empty() || filterIndex < 1 || filterIndex > kExportTypeCount) return {typed, filterIndex};
  if (plat::filterTakes(filter(), filterIndex, typed)) return {typed, filterIndex};
  for (int k = 1; k <= kExportTypeCount; ++k)
    if (plat::filterTakes(filter(), k, typed)) return {typed, k};
  const ExportType& chosen = kExportTypes[filterIndex - 1];
  const std::string other = savetypes::formatOfExtension(e);
  // GCG text under ".seq" is GCG all the same.
  if (other.empty() || other == chosen.format) return {typed, filterIndex};
  return {typed.substr(0, typed.size() - e.size()) + chosen.extension, filterIndex, other, e};
}

std::optional<plat::FileAnswer> askTarget(const std::string& title, const std::string& initialDir) {
  for (;;) {
    plat::FileRequest r;
    r.title = title;
    r.filter = filter();
    r.initialDir = initialDir;
    plat::FileAnswer a = plat::dialogs().saveFile(r);
    if (a.files.empty()) return std::nullopt;
    const Target t = resolveTarget(a.files.front(), a.filterIndex);
    if (!t.otherFormat.empty()) {
      const std::string format = kExportTypes[t.filterIndex - 1].format;
      const std::string text = "Names ending in " + t.otherExtension + " are for " + t.otherFormat + " files, not " +
                               format + " files.\nExport the alignment in " + format + " format as\n" + t.name + "?";
      if (plat::messageBox(text, "Confirm Save As", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes) continue;
      // The dialog asked about replacing the typed name, not this one.
      if (plat::fileExists(t.name) &&
          plat::messageBox(t.name + " already exists.\nDo you want to replace it?", "Confirm Save As",
                           plat::Yes | plat::No, plat::Icon::Warning) != plat::Yes)
        continue;
    }
    a.files.front() = t.name;
    a.filterIndex = t.filterIndex;
    return a;
  }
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
