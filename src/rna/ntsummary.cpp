/*
 * Counts the residues of a set of rows column by column and turns the counts into a tab-separated
 * text report. nucleotideCounts runs first, and its result goes to one of the two report writers,
 * which share the heading texts and countsLine. The alignment writer can leave out columns by a
 * sequence mask and renumber the rest; the contig writer lists every column.
 */
#include "rna/ntsummary.h"

#include <array>

namespace rna {

namespace {

// Built at compile time and indexed by byte value. Characters not named here stay at -1 and are
// left out of the counts.
constexpr std::array<signed char, 256> kNtColumn = [] {
  std::array<signed char, 256> t{};
  t.fill(-1);
  t['A'] = t['a'] = 0;
  t['G'] = t['g'] = 1;
  t['C'] = t['c'] = 2;
  t['T'] = t['t'] = t['U'] = t['u'] = 3;
  t['-'] = t['~'] = t['.'] = 4;
  return t;
}();

bool outOfMask(char c) { return c == '-' || c == '~' || c == '.'; }

void countsLine(std::string& t, const std::string& position, const std::array<int, 5>& n) {
  t += position;
  for (int v : n) {
    t += '\t';
    t += std::to_string(v);
  }
  t += '\n';
}

const char* kHead = "Summary of numbers of nucleotides at each position\n";
const char* kColumns = "\nPosition\tA\tG\tC\tU\tGAP\n\n";

}  // namespace

NtCounts nucleotideCounts(const std::vector<std::string_view>& rows, int L, char (*plain)(char)) {
  NtCounts n(size_t(std::max(L, 0)), std::array<int, 5>{});
  // Row by row keeps the reads in order; the counts of all columns fit the cache.
  for (std::string_view r : rows) {
    const size_t end = std::min(r.size(), n.size());
    for (size_t c = 0; c < end; ++c) {
      // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
      const int k = kNtColumn[static_cast<unsigned char>(plain ? plain(r[c]) : r[c])];
      if (k >= 0) ++n[c][size_t(k)];
    }
  }
  return n;
}

std::string alignmentNtSummary(const NtSummaryInput& in, const NtCounts& counts) {
  std::string t = kHead;
  t += "Alignment: " + in.fileName + "\n";
  if (in.seqMask) t += "Mask Sequence: " + in.seqMaskTitle + "\n";
  if (in.numberingMask) t += "Positions reflect sequence: " + in.numberingMaskTitle + "\n";
  t += kColumns;
  int residueNumber = 0;  // the numbering mask's residues up to column i (none past its end)
  for (size_t c = 0; c < counts.size(); ++c) {
    const int i = int(c) + 1;
    // Counted before the sequence mask can skip the column, so skipped columns still advance the
    // number: a numbering mask "A-CG" gives 1, 1, 2, 3.
    if (in.numberingMask && c < in.numberingMask->size() && !outOfMask((*in.numberingMask)[c])) ++residueNumber;
    if (!in.seqMask) {
      countsLine(t, "     " + std::to_string(i), counts[c]);
      continue;
    }
    if (c >= in.seqMask->size() || outOfMask((*in.seqMask)[c])) continue;
    countsLine(t, in.numberingMask ? "     " + std::to_string(residueNumber) : "    " + std::to_string(i), counts[c]);
  }
  return t;
}

std::string contigNtSummary(const std::string& fileName, const NtCounts& counts) {
  std::string t = kHead;
  t += "Alignment: " + fileName + "\n";
  t += kColumns;
  for (size_t c = 0; c < counts.size(); ++c) countsLine(t, "     " + std::to_string(c + 1), counts[c]);
  return t;
}

}  // namespace rna
