#pragma once
// Folder src/contigimport: contig building and import (.ace, standards, GenBank features) and the hidden work document (workdocument.h).
// The contig builders' steps that need no window: aligning a batch of contigs through the
// work document, turning a row whose text was turned, pulling overhangs against the
// standard, and the report of a run that stopped midway. The window's builders call these
// between their dialogs.
#include "contigimport/mergestd.h"

#include <string>
#include <string_view>
#include <vector>

namespace contig {
struct seqStruct;
}

namespace cbuild {

struct ContigInput {
  std::string title;
  std::string text;       // the row's aligned text
  bool complemented = false;
};

struct ContigOutcome {
  bool placed = false;      // false: the user declined its merge; its row goes
  bool textTurned = false;  // turn the rest of the row (TurnContigRow)
  int workRow = -1;         // its row in the work document, to copy back from
};

struct BatchResult {
  std::vector<ContigOutcome> contigs;  // one per contig handled before a stop
  int failCode = 0;                    // -5, -10 or calign::kWorkDocumentFull; 0 when all ran
  int failedAt = -1;                   // index of the contig that stopped the batch
};

// The first bar's side: called after each contig.
class BatchProgress : public calign::AlignProgress {
 public:
  virtual void contigDone(int done, int total) {}
};

// Each contig in turn: orientation test, then aligned and merged (merge on) or placed.
BatchResult AlignContigs(TAlignForm2& work, const std::vector<ContigInput>& contigs, bool merge, int windowLength,
                         BatchProgress& progress, const calign::ContigAlignSettings& settings);

// Turns the rest of a row whose text was turned: complemented flag, edit track, consensus,
// every read with its placement and clips mirrored, and base qualities 1..lengthBefore
// reversed (never past the array).
void TurnContigRow(contig::seqStruct& row, size_t lengthBefore);

// Packs the characters a row holds before the standard's first base against that base, and
// those after its last base against the last, each with its column quality. Columns past
// the row's own end are passed over. addForm: the leading scan skips '-', '~' and '.'.
void CompactOverhangs(std::string_view standard, contig::seqStruct& row, bool addForm);

// Adding to an alignment: an old row goes into the work document with its gaps marked as
// byte 1, so the merges tell them from the gap columns they open.
std::string MarkOldGaps(std::string_view text);
// The old row takes its merged text back: each quality stays with its character (255 under
// a gap column the merges opened) and the marks become '-' again.
void RestoreOldRow(contig::seqStruct& row, std::string_view mergedText);

// The message of a batch stopped by -5 or -10 at a contig. unfinishedTitles: titles of that
// contig and of every one after it.
std::string FailureReport(int code, bool firstContig, const std::string& lastAddedTitle,
                          const std::vector<std::string>& unfinishedTitles);

}  // namespace cbuild
