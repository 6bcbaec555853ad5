#pragma once
// Growing the contig alignment in the work document: each contig arrives as a pair (a copy
// of the standard with this alignment's gaps, and the contig), and the pair is merged into
// the rows already there through the master standard in row 0.
#include "contigimport/bandalign.h"

#include <string>
#include <vector>

class TAlignForm2;

namespace calign {

// Gap columns a run of merges opened in the rows merged before, kept as a record: each
// merge then rebuilds only the master and the new pair, and settle() rebuilds every older
// row once, with all the columns opened since it was last whole. Only the merges may touch
// the work document's rows between merges; settle() before anything else reads them.
class PendingColumns {
 public:
  // Brings every deferred row up to date and empties the record.
  void settle(TAlignForm2& work);
  bool empty() const { return batches_.empty(); }
  // Whether row r waits for columns.
  bool deferred(int r) const { return r >= 0 && size_t(r) < since_.size() && since_[size_t(r)] >= 0; }
  // The merge's side: row r (as long as the master) takes the next record and every later one.
  void defer(int r);
  // One merge's columns: ascending, from 1, in the text as it stands after the merge, the
  // padding to the alignment length included.
  void record(std::vector<int> columns) { batches_.push_back(std::move(columns)); }

 private:
  std::vector<std::vector<int>> batches_;
  std::vector<int> since_;  // per row: the first batch it has not taken, or -1 when whole
};

// What a merge did.
struct MergeReport {
  enum Outcome {
    Merged,          // the pair's standard copy was removed
    MergedKeptCopy,  // the standards differed, the user went on: the copy stays as a row
    Declined,        // the standards differed, the user said No: the new rows are gone
  } outcome = Merged;
  int columnsOpenedInOlder = 0;  // gap columns opened in the master and the rows merged before
  int columnsOpenedInNew = 0;    // gap columns opened in the pair
};

// Opens gap columns so the pair's standard copy (row copyRow) lines up with the master
// (row masterRow) and drops the copy; rows from firstNewRow on are new. A gap is '-', '~'
// or '.' on either side. Every row ends padded with '-' to the alignment length. The
// identity question goes through progress.confirm. With `pending`, the older rows other
// than the master take their columns at pending->settle() (rows are appended or removed
// only from firstNewRow on meanwhile); without it, at once.
MergeReport MergePairThroughStandard(TAlignForm2& work, int masterRow, int copyRow, int firstNewRow,
                                     AlignProgress& progress, PendingColumns* pending = nullptr);

// One contig for the builder: the orientation test, then either the banded alignment and
// the merge (merge on) or the chosen text placed as it is.
struct ContigPlacement {
  int code = 0;          // 0 done, -5 memory, -10 cancelled, kWorkDocumentFull
  bool reversed = false; // the reverse complement was chosen (only set when the test ran)
  // The contig's text in the work document is the reverse complement of the text passed in
  // (complemented on entry, or reversed by the test, not both): the caller turns the rest
  // of the row (reads, track, qualities) exactly then, so text and reads stay together.
  bool textTurned = false;
  int row = -1;          // the contig's row in the work document; -1 when none stays
  MergeReport merge;     // what the merge did (merge on)
};
constexpr int kWorkDocumentFull = -20;

struct ContigAlignSettings {
  AlignScores scores;
  BandSettings band;
  static ContigAlignSettings fromIni();
};

ContigPlacement AlignContigToStandard(TAlignForm2& work, const std::string& contigText, const std::string& title,
                                      bool complemented, bool testOrientation, int windowLength,
                                      AlignProgress& progress, bool merge, const ContigAlignSettings& settings,
                                      PendingColumns* pending = nullptr);

}  // namespace calign
