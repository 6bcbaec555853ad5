#pragma once
// ClustalW runs shared by the alignment and contig windows: the numbered input file, the
// option words, and one run in a private folder of its own that reads the result back.
#include "external/feed.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace external {

// What the options dialog gives.
struct ClustalOptions {
  bool fullAlignment = true, njTree = false, fastAlgorithm = false, bootstrap = true;
  std::string bootstraps = "1000";
  std::string other;           // "Other Parameters", split into words
  bool clustalFormat = false;  // Clustal layout with its consensus; otherwise PIR
};

// The name a sequence is sent under: its number among the sent, zero-padded to ten.
std::string clustalName(int n);
// ~fasta.tmp: per sequence the numbered header (five blanks, length and word) and the text
// unchanged on one line.
std::string clustalInputText(const std::vector<FeedSequence>& seqs);
// The options in their fixed order, each its own word (paths whole).
std::vector<std::string> clustalArguments(const std::string& inFile, const std::string& outFile,
                                          const ClustalOptions& o);

// "ClustalW.exe is not in your ..." with where it was looked for; contig: the contig
// window's wording.
std::string clustalMissingMessage(const std::string& programDir, bool contig);
// Whether two of the sequences' titles share their first ten letters.
bool titlesShareFirstTenLetters(const std::vector<FeedSequence>& seqs);
// The message of a run that left no alignment, where two titles share their first ten
// letters; and where they do not.
extern const char* const kClustalNoFileMessage;
extern const char* const kClustalNoAlignmentMessage;
// The start of the message of a run that failed, before what failed.
extern const char* const kClustalFailedMessage;
extern const char* const kClustalTooFewMessage;
extern const char* const kClustalShortResultMessage;

// One run: the folder holds ~fasta.tmp, ~align.tmp and everything clustalw writes beside
// them, and goes with the object.
class ClustalRun {
 public:
  ClustalRun() = default;
  ~ClustalRun();
  ClustalRun(const ClustalRun&) = delete;
  ClustalRun& operator=(const ClustalRun&) = delete;

  // Writes the input and starts `program` (the windows stay usable, a progress window above
  // `window` offers Cancel); `done` gets the run once it has read the result, on the UI
  // thread from the event loop. Its `ok` is false with `message` set when there is no
  // alignment to show; a cancelled run leaves `message` empty. The folder goes after `done`.
  static void start(const std::string& program, const std::vector<FeedSequence>& seqs, const ClustalOptions& o,
                    QWidget* window, std::function<void(const ClustalRun&)> done);

  bool ok = false;
  std::string folder;      // the run's private folder
  std::string resultPath;  // ~align.tmp
  std::string resultText;
  std::string message;
  int exitCode = 0;
  bool cancelled = false;
};

}  // namespace external
