/*
 * Runs ClustalW as a separate process on a set of sequences and brings its alignment back as text.
 * The sequences go in under zero-padded numbers instead of their titles, the options become
 * command words, and the result is read into the run object before the caller's callback sees it.
 * The callback learns from the run's fields whether the run succeeded, failed or was cancelled.
 * The private folder lives only as long as the run object, so a callback that needs a file from it
 * must take it before returning.
 */
#include "external/clustal.h"

#include "external/acccommand.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <set>
#include <string_view>

namespace external {

const char* const kClustalNoFileMessage =
    "Error Generating Alignment:\nClustal did not create a file.\nCheck that the first ten letters of any two "
    "sequences are not the same.\n(ClustalW needs all sequence titles to be unique and only recognizes 10 letters)";
const char* const kClustalFailedMessage = "Error Generating Alignment:\n";
const char* const kClustalNoAlignmentMessage =
    "Error Generating Alignment:\nClustalW ended without writing an alignment.";
const char* const kClustalTooFewMessage = "Less than two sequences are selected!";
const char* const kClustalShortResultMessage =
    "There was an error running Clustal\nApparently, not all of the output sequences were created";

// Number 7 becomes 0000000007. ClustalW tells names apart by ten letters, so numbered names stay
// distinct even where the titles do not.
std::string clustalName(int n) {
  std::string s = std::to_string(n);
  return s.size() < 10 ? std::string(10 - s.size(), '0') + s : s;
}

std::string clustalInputText(const std::vector<FeedSequence>& seqs) {
  std::string out;
  size_t room = 0;
  // Beside the residues and the digits of the length a record takes at most 30 characters, so 40
  // leaves room for a ten-digit length.
  for (const auto& s : seqs) room += s.text.size() + 40;
  out.reserve(room);
  for (size_t n = 0; n < seqs.size(); ++n) {
    out += '>';
    out += clustalName(int(n));
    out += "     ";
    out += std::to_string(seqs[n].text.size());
    out += seqs[n].residueClass == 1 ? " bases\n" : " amino acids\n";
    out.append(seqs[n].text);
    out += '\n';
  }
  return out;
}

bool titlesShareFirstTenLetters(const std::vector<FeedSequence>& seqs) {
  // The set holds views into the titles in seqs, so nothing is copied. Case counts in the
  // comparison, and a title shorter than ten letters is compared whole.
  std::set<std::string_view> seen;
  for (const auto& s : seqs)
    if (!seen.insert(std::string_view(s.title).substr(0, 10)).second) return true;
  return false;
}

std::vector<std::string> clustalArguments(const std::string& inFile, const std::string& outFile,
                                          const ClustalOptions& o) {
  std::vector<std::string> a = {"/infile=" + inFile, "/outfile=" + outFile};
  if (!o.clustalFormat) a.push_back("/output=PIR");
  if (o.fullAlignment) a.push_back("/align");
  if (o.njTree) a.push_back("/tree");
  if (o.fastAlgorithm) a.push_back("/quicktree");
  if (o.bootstrap) a.push_back("/bootstrap=" + o.bootstraps);
  for (std::string& w : splitOptionText(o.other)) a.push_back(std::move(w));
  return a;
}

std::string clustalMissingMessage(const std::string& programDir, bool contig) {
  const std::string apps = plat::joinPath(programDir, "apps");
  const std::string head = contig ? "You do not have a copy of clustalw.exe in your apps folder."
                                  : "ClustalW.exe is not in your " + apps + "/ folder.\nPlease get a working copy of "
                                                                            "ClustalW first.";
  return head + "\nLooked for clustalw.exe and clustalw in " + apps +
         ", then clustalw on the PATH (Debian package clustalw).";
}

ClustalRun::~ClustalRun() {
  std::error_code ec;
  // A destructor must not throw over a file that cannot be removed, hence the error code. The
  // folder is empty when start could not make one.
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

void ClustalRun::start(const std::string& program, const std::vector<FeedSequence>& seqs, const ClustalOptions& o,
                       QWidget* window, std::function<void(const ClustalRun&)> done) {
  // The queued failure and the process callback each hold this pointer, so the run and its folder
  // outlive start and go when the last holder is dropped.
  auto run = std::make_shared<ClustalRun>();
  auto fail = [&](std::string message) {
    run->message = std::move(message);
    // Even an immediate failure is reported through the event loop, so done never runs inside the
    // caller's own call to start.
    QTimer::singleShot(0, QCoreApplication::instance(), [run, done] { done(*run); });
  };
  const std::string base = plat::privateTempFolder();
  run->folder = base.empty() ? std::string() : plat::makeUniquePrivateFolder(base);
  if (run->folder.empty()) return fail("Error: could not make a folder for the ClustalW run.");
  const std::string input = plat::joinPath(run->folder, "~fasta.tmp");
  run->resultPath = plat::joinPath(run->folder, "~align.tmp");
  std::string reason;
  if (!plat::writeFileAtomic(input, clustalInputText(seqs), reason))
    return fail("Error: " + input + " could not be written.\n" + reason);
  // The sequences are only borrowed for this call and may be gone when the process ends, so the
  // callback carries just this answer.
  const bool titlesClash = titlesShareFirstTenLetters(seqs);
  plat::runWaiting(
      {program, clustalArguments(input, run->resultPath, o), run->folder, true}, "ClustalW",
      [run, done, titlesClash](const plat::ProcessResult& res) {
        run->exitCode = res.exitCode;
        run->cancelled = res.cancelled;  // the user knows: nothing to say
        // A failed run says what failed; a run that ended well yet wrote nothing points at
        // the titles only where two of them share their first ten letters.
        const std::string failure = plat::runFailure("ClustalW", res);
        // The order matters: a cancelled run must leave the message empty, and the result file is
        // read only once the process itself is known not to have failed.
        if (res.cancelled) {
        } else if (!failure.empty()) {
          run->message = std::string(kClustalFailedMessage) + failure;
        } else if (!plat::loadFile(run->resultPath, run->resultText) || run->resultText.empty()) {
          run->message = titlesClash ? std::string(kClustalNoFileMessage) : std::string(kClustalNoAlignmentMessage);
          const std::string line = plat::lastErrorLine(res.errorTail);
          if (!titlesClash && !line.empty()) run->message += "\n" + line;
        } else {
          run->ok = true;
        }
        done(*run);
      },
      window);
}

}  // namespace external
