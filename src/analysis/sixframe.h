#pragma once
// Open reading frames in all six frames of a nucleotide text: the three frames of the text
// and the three of its opposite strand, with size limits and an optional start codon. The
// scan and the two listings (sorted by position, or in the order found) as plain text.
#include "analysis/codontable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

struct SixFrameOrf {
  int frame = 1;     // 1, 2, 3 on the text; -1, -2, -3 on the opposite strand
  int from = 0;      // positions from 1 in the degapped text; a reverse ORF runs from high to low
  int to = 0;
  std::string residues;  // the stop codon not included
  int lower() const { return frame > 0 ? from : to; }
};

enum class SixFramePhase { Degapping, OppositeStrand, Scanning };

// Texts longer than this show their progress.
constexpr size_t kSixFrameProgressFrom = 100000;

// Progress and cancel of a long scan. begin is called for each phase of a long text,
// percent when the whole percentage changes; percent returning false cancels.
class SixFrameProgress {
 public:
  virtual ~SixFrameProgress() = default;
  virtual void begin(SixFramePhase phase) { (void)phase; }
  virtual bool percent(int done) { (void)done; return true; }
  virtual void end() {}
};

enum class SixFrameEnd { Done, CancelledBeforeScan, CancelledInScan };

// The progress window's message for a phase: the sorted listing names the sequence.
std::string sixFramePhaseLabel(SixFramePhase phase, bool sorted, std::string_view title);

// The codon index of a start codon text: exactly "Any" gives -1, three of A, C, G, T in
// either case give their index; anything else gives -2 (not a valid start codon).
int sixFrameStartCodon(const CodonTable& t, std::string_view text);

// Scans the text (gap characters '~', '.', '-' removed first) and hands each listed ORF to
// `found` in the order the ORFs close. maximum -1: no maximum; startCodon -1: any codon.
SixFrameEnd scanSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                          const std::function<void(SixFrameOrf&&)>& found, SixFrameProgress* progress = nullptr);

// ": Frame 1       " … ": Frame -3       ".
std::string sixFrameText(int frame);
// The header line: prefix + from + " to " + to + frame text + length + " aa".
std::string sixFrameHeader(std::string_view prefix, const SixFrameOrf& orf);

// The sorted listing of one sequence: header and residue lines, ascending by each ORF's
// lower coordinate (equal ones in the order they closed), and those coordinates.
struct SortedSixFrames {
  std::vector<std::string> lines;
  std::vector<int> orfStarts;
  SixFrameEnd end = SixFrameEnd::Done;
};
SortedSixFrames sortedSixFrames(const CodonTable& t, std::string_view text, std::string_view title, int startCodon,
                                int maximum, int minimum, SixFrameProgress* progress = nullptr);

// The unsorted listing: ">ORF " headers and residue lines, each ended by a line break, in
// the order the ORFs close.
std::string unsortedSixFrames(const CodonTable& t, std::string_view text, int startCodon, int maximum, int minimum,
                              SixFrameEnd* end = nullptr, SixFrameProgress* progress = nullptr);

}  // namespace analysis
