#pragma once
// Feeding sequences to an accessory application: the titles they are written under, the
// title change report, and the writers of the eight auto-feed formats (MSF, GCG and EMBL
// through readseq). Plain functions on texts, so the tests read the layouts byte for byte.
#include <memory>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace external {

// One fed sequence: its title and text as the window holds them (gaps included).
struct FeedSequence {
  std::string title;
  std::string_view text;  // owned by the caller for as long as the writers run
  int residueClass = 1;   // 1 nucleotide; anything else is written as protein
  int index = 0;          // its place in the window, from 0
  uint64_t id = 0;        // the record's id in its window, found again after edits (0: none)
};

// The sequences a window hands over, in window order, with texts it had to convert.
struct FeedSet {
  std::vector<FeedSequence> seqs;
  std::vector<std::unique_ptr<std::string>> owned;  // texts the views may point into
  std::string fileName;                             // the window's file, for the report
  bool contigRows = false;                          // no folder tag step on the fed file
  // Keeps `text` for as long as the set lives and returns a view of it.
  std::string_view keep(std::string text) {
    owned.push_back(std::make_unique<std::string>(std::move(text)));
    return *owned.back();
  }
};

// The window an auto-feed run takes its sequences from (its texts stay valid until the
// window changes, so the run writes them at once).
class FeedSource {
 public:
  virtual ~FeedSource() = default;
  virtual FeedSet feedSet() const = 0;
};

struct FeedTitles {
  std::vector<std::string> titles;  // per fed sequence
  std::vector<bool> changed;        // renamed by "Remove redundancies"
  bool titlesChanged = false;
};

// Truncation to 10, spaces to '_', and duplicate titles (ignoring case) numbered until no
// two are equal.
FeedTitles prepareFeedTitles(const std::vector<FeedSequence>& seqs, bool truncate, bool changeSpaces,
                             bool removeRedundancies);

// The title change report; dateTime is the platform's date-and-time text.
std::string titleChangeReport(const std::string& accessoryName, const std::string& dateTime,
                              const std::string& fileName, const std::vector<FeedSequence>& seqs,
                              const FeedTitles& titles);

// The text without '.', '-' and '~'.
std::string degapText(std::string_view text);

enum FeedFormat { FeedNone = 0, FeedFasta, FeedGenBank, FeedPhylip3, FeedPhylip4, FeedPir, FeedMsf, FeedGcg, FeedEmbl };

// The file texts of the five own layouts. fastaFeedText writes the sequences [from, to).
std::string fastaFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap,
                          size_t from, size_t to);
std::string genBankFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap);
std::string phylip3FeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap);
std::string phylip4FeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap);
std::string pirFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap);

struct FeedRequest {
  int format = FeedNone;
  std::string fedFile;     // full path
  std::string runFolder;   // where readseq converts
  std::string programDir;  // where readseq is looked for first
  bool degap = false, separateFiles = false;
};

// Writes the fed file(s); `done` follows on the UI thread, from the event loop: ok, or
// not with `error` naming the file or readseq (empty when the user cancelled readseq). A
// format outside 1..8 writes nothing and succeeds. MSF, GCG and EMBL go through readseq,
// which converts inside the run folder while the windows stay usable (its progress window
// above `window` can cancel it); the fed file is replaced only by a conversion that worked.
// The sequences' texts are read before this returns.
using FeedDone = std::function<void(bool ok, const std::string& error)>;
void writeFeed(const FeedRequest& r, const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
               FeedDone done, QWidget* window = nullptr);

}  // namespace external
