#pragma once
// Growing the contig alignment in the work document: each contig arrives as a pair (a copy
// of the standard with this alignment's gaps, and the contig), and the pair is merged into
// the rows already there through the master standard in row 0.
#include "contigimport/bandalign.h"

#include <string>

class TAlignForm2;

namespace calign {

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
// identity question goes through progress.confirm.
MergeReport MergePairThroughStandard(TAlignForm2& work, int masterRow, int copyRow, int firstNewRow,
                                     AlignProgress& progress);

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
                                      AlignProgress& progress, bool merge, const ContigAlignSettings& settings);

}  // namespace calign
