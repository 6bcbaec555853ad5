// The mutual-information arithmetic: worked values, classes, masks, the row loop, and the
// whole table against an independent numpy script on random alignments.
#include "rna/mutualinfo.h"
#include "pyrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

using rna::MiCalculator;
using rna::MiRow;

// The views point into the caller's strings, which must stay alive and unchanged while the views
// are used.
std::vector<std::string_view> views(const std::vector<std::string>& s) { return {s.begin(), s.end()}; }

// Gives the alignment length, as shorter rows count as gaps up to the longest one; an empty list
// gives 0.
int longest(const std::vector<std::string>& s) {
  size_t L = 0;
  for (auto& x : s) L = std::max(L, x.size());
  return int(L);
}

// Calculates one row by itself, with x counted from 0; it also serves as the yardstick for rows
// delivered by runRows.
MiRow rowOf(const MiCalculator& c, int x) {
  MiRow r;
  c.computeRow(x, r);
  return r;
}

// Entropies use the natural logarithm, so a column split evenly between two residues has entropy
// ln 2.
const double ln2 = std::log(2.0);

TEST(MutualInfo, WorkedValuesOfTwoSequences) {
  // Columns 1 to 3 are invariant and have entropy 0; column 4 holds U and A at 0.5 each, which
  // gives ln 2. Pairing an invariant column with column 4 gives M = 0 + ln 2 - ln 2 = 0.
  std::vector<std::string> s = {"ACGU", "ACGA"};
  MiCalculator c(views(s), 4, std::vector<uint8_t>(4, 1), false, true);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(c.entropy(k), 0.0);
  EXPECT_NEAR(c.entropy(3), ln2, 1e-15);
  for (int x = 0; x < 4; ++x) {
    MiRow r = rowOf(c, x);
    for (int y = 0; y < 4; ++y) {
      // The diagonal follows rules of its own, checked separately below.
      if (y == x) continue;
      EXPECT_NEAR(r.M[size_t(y)], 0, 1e-15) << x << "," << y;
    }
  }
  MiRow r4 = rowOf(c, 3);
  // A column paired with itself shares all its information: M equals its entropy, and both ratios
  // are 1.
  EXPECT_NEAR(r4.M[3], ln2, 1e-15);
  EXPECT_EQ(r4.R1[3], 1.0);
  EXPECT_EQ(r4.R2[3], 1.0);
  // The first included column is invariant: its diagonal cell is calculated, so 0.
  MiRow r1 = rowOf(c, 0);
  EXPECT_EQ(r1.M[0], 0.0);
  EXPECT_EQ(r1.R1[0], 0.0);
  EXPECT_EQ(r1.R2[0], 0.0);
  // Later invariant diagonal cells still hold ratios 1.
  MiRow r2 = rowOf(c, 1);
  EXPECT_EQ(r2.R1[1], 1.0);
  // With the rule 0 every diagonal cell is 0.
  MiCalculator z(views(s), 4, std::vector<uint8_t>(4, 1), true, true);
  MiRow z4 = rowOf(z, 3);
  EXPECT_EQ(z4.M[3], 0.0);
  EXPECT_EQ(z4.R1[3], 0.0);
}

TEST(MutualInfo, CompensatingPair) {
  // Columns 1 and 10 change together, A with U and G with C. H(x), H(y) and H(x,y) are each ln 2,
  // so M = ln 2 + ln 2 - ln 2 and both ratios are 1. The columns between are invariant and add
  // nothing to the row's maximum.
  std::vector<std::string> s = {"AGGGGGGGGU", "GGGGGGGGGC"};
  MiCalculator c(views(s), 10, std::vector<uint8_t>(10, 1), false, true);
  MiRow r = rowOf(c, 0);
  EXPECT_NEAR(r.M[9], ln2, 1e-15);
  EXPECT_NEAR(r.R1[9], 1.0, 1e-15);
  EXPECT_NEAR(r.R2[9], 1.0, 1e-15);
  EXPECT_NEAR(r.maxM, ln2, 1e-15);
}

TEST(MutualInfo, ClassesFoldCaseTAndShortRows) {
  // The classes run A, G, C, U, other. The examiner's frequency arrays use A, C, G, U instead, so
  // indexes must not be carried from one to the other.
  EXPECT_EQ(rna::residueClass('a'), 0);
  EXPECT_EQ(rna::residueClass('g'), 1);
  EXPECT_EQ(rna::residueClass('c'), 2);
  EXPECT_EQ(rna::residueClass('T'), 3);
  EXPECT_EQ(rna::residueClass('u'), 3);
  for (char ch : std::string("NRY-.~*X?")) EXPECT_EQ(rna::residueClass(ch), 4) << ch;
  // "acgt" and "ACGU" are the same column content; the short row is gap past its end.
  std::vector<std::string> a = {"acgtN", "ACGU-", "AC"}, b = {"ACGUR", "ACGU~", "AC---"};
  MiCalculator ca(views(a), 5, std::vector<uint8_t>(5, 1), false, true);
  MiCalculator cb(views(b), 5, std::vector<uint8_t>(5, 1), false, true);
  for (int k = 0; k < 5; ++k) {
    // Exact equality is intended: equal class counts go through the same arithmetic, so not even
    // the last bit may differ.
    EXPECT_EQ(ca.entropy(k), cb.entropy(k)) << k;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(ca.frequency(k, c), cb.frequency(k, c));
  }
}

TEST(MutualInfo, MaskFlagsAndPositionNumbers) {
  const std::string_view mask = "--AC-G";
  auto numbered = rna::columnFlags(&mask, 6);
  // The number is a running count of mask letters: a gap repeats the count so far, which is 0
  // before the first letter. Alignment numbering ignores the flags.
  EXPECT_EQ(rna::positionNumbers(numbered, false), (std::vector<int>{0, 0, 1, 2, 2, 3}));
  EXPECT_EQ(rna::positionNumbers(numbered, true), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // A mask shorter than the alignment leaves out every column past its end.
  const std::string_view shortMask = "*.*";
  // A '*' includes a column just as a letter does, while '.' leaves it out.
  EXPECT_EQ(rna::columnFlags(&shortMask, 5), (std::vector<uint8_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(rna::columnFlags(nullptr, 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MutualInfo, ExcludedColumnsAreSkippedAndTheFirstIncludedIsX0) {
  std::vector<std::string> s = {"AAGU", "ACGA", "AGCU"};
  // Column 0 is excluded, which makes column 1, with A, C and G, the first included one; its
  // entropy is ln 3.
  MiCalculator c(views(s), 4, {0, 1, 1, 1}, false, true);
  EXPECT_EQ(c.firstIncluded(), 1);
  MiRow r = rowOf(c, 1);  // x0's diagonal is calculated: H(x) and ratios 1 (column varies)
  EXPECT_NEAR(r.M[1], c.entropy(1), 1e-15);
  EXPECT_NEAR(r.R1[1], 1.0, 1e-15);
  EXPECT_EQ(r.M[0], 0.0);  // excluded column: no value
  std::vector<int> rows;
  // Both callbacks may be null, which means no cancel polling and no progress. Row 0 is not
  // delivered because its column is excluded.
  rna::runRows(c, nullptr, nullptr, [&](const MiRow& row) { rows.push_back(row.x); });
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
}

TEST(MutualInfo, CancelAfterRowFiveGivesRowsOneToFiveAndTheLast) {
  std::mt19937 rng(5);
  std::vector<std::string> s(6, std::string(200, 'A'));
  for (auto& t : s)
    for (char& ch : t) ch = "ACGU-"[rng() % 5];
  MiCalculator c(views(s), 200, std::vector<uint8_t>(200, 1), false, true);
  std::vector<int> polled, shown, rows;
  // The poll answers true at x = 5, before that row is delivered, so rows 0 to 4 come out. The
  // last row, 199, still follows, and progress is shown for exactly the delivered rows.
  const bool cancelled = rna::runRows(
      c, [&](int x) { polled.push_back(x); return x == 5; }, [&](int x) { shown.push_back(x); },
      [&](const MiRow& r) {
        rows.push_back(r.x);
        // A delivered row must equal the same row calculated alone, bit for bit, so the way
        // runRows shares out the work cannot alter a result.
        MiRow alone = rowOf(c, r.x);
        EXPECT_EQ(r.M, alone.M);
      },
      4);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 199}));
  EXPECT_EQ(shown, rows);
}

// ---- the independent numpy reference ------------------------------------------------

using rnatest::haveNumpy;
using rnatest::runCapture;

// Compares every cell of the full table with the script's; returns the cells compared.
int compareWithReference(const std::vector<std::string>& seqs, const std::string* mask, bool zero,
                         const std::string& folder) {
  const std::string fasta = folder + "/aln.fas";
  {
    // The inner block closes the stream, so the file is complete before the script reads it.
    std::ofstream f(fasta, std::ios::binary);
    for (size_t i = 0; i < seqs.size(); ++i) f << ">s" << i << "\n" << seqs[i] << "\n";
  }
  std::string cmd = "/usr/bin/python3 '" VELMORA_RNA_TESTS "/mi_reference.py' '" + fasta + "'";
  // The single quotes keep the shell from expanding a '*' in the mask.
  if (mask) cmd += " --mask '" + *mask + "'";
  if (zero) cmd += " --zero";
  const std::string out = runCapture(cmd);
  EXPECT_FALSE(out.empty()) << cmd;
  const int L = longest(seqs);
  // columnFlags takes a pointer to the view, so the view needs a name and must live until the call
  // is done.
  std::string_view mv = mask ? std::string_view(*mask) : std::string_view();
  MiCalculator c(views(seqs), L, rna::columnFlags(mask ? &mv : nullptr, L), zero, true);
  std::map<int, MiRow> rows;
  // Rows are copied into the map under their 0-based x, so they can be looked up in whatever order
  // the script prints its cells.
  rna::runRows(c, nullptr, nullptr, [&](const MiRow& r) { rows[r.x] = r; }, 3);
  std::istringstream in(out);
  int x, y, cells = 0;
  double m, r1, r2;
  while (in >> x >> y >> m >> r1 >> r2) {
    // The script counts positions from 1. A row it prints that runRows did not deliver makes at()
    // throw, which fails the test.
    const MiRow& r = rows.at(x - 1);
    EXPECT_NEAR(r.M[size_t(y - 1)], m, 1e-12) << x << "," << y;
    EXPECT_NEAR(r.R1[size_t(y - 1)], r1, 1e-12) << x << "," << y;
    EXPECT_NEAR(r.R2[size_t(y - 1)], r2, 1e-12) << x << "," << y;
    ++cells;
  }
  // The count lets callers notice a comparison that covered nothing, since empty output would pass
  // through the loop without a single check.
  return cells;
}

TEST(MutualInfo, MatchesTheNumpyReferenceOnRandomAlignments) {
  if (!haveNumpy()) GTEST_SKIP() << "python3-numpy is not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("mi_ref_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The fixed seed makes every run use the same alignments, so a failure can be repeated.
  std::mt19937 rng(20261215);
  const std::string alphabet = "AGCUTagcut-.~NRYnx";
  for (int trial = 0; trial < 6; ++trial) {
    // Gives 2 to 41 sequences and 5 to 64 columns.
    const int n = 2 + int(rng() % 40), L = 5 + int(rng() % 60);
    std::vector<std::string> seqs(static_cast<size_t>(n));
    // Columns drawn from a few residues so that pairs share information.
    for (auto& s : seqs) {
      const int len = rng() % 5 == 0 ? int(rng() % size_t(L)) : L;  // some short rows
      // Every third column, starting with the first, draws from A, G, C and U alone; the others
      // use the whole alphabet with lower case, gaps and ambiguity letters.
      for (int k = 0; k < len; ++k) s += alphabet[rng() % (k % 3 == 0 ? 4 : alphabet.size())];
    }
    seqs[0].resize(size_t(L), 'A');  // L is the longest row
    std::string mask;
    const bool masked = trial % 2 == 1;
    if (masked)
      for (int k = 0; k < L - 3; ++k) mask += "*-.~A"[rng() % 5];  // shorter than L
    // Trials 1, 3 and 5 have a mask, and trials 2 and 5 set the diagonal to zero, so trial 5
    // covers both together.
    const int cells = compareWithReference(seqs, masked ? &mask : nullptr, trial % 3 == 2, folder.string());
    EXPECT_GT(cells, 0);
  }
  // An alignment whose first included column is invariant, under both diagonal rules.
  std::vector<std::string> inv = {"AACGU", "AAGGA", "AAC-C", "aAgcu"};
  // Five columns give 5 x 5 = 25 cells, diagonal included. The lower-case 'a' in the last row
  // counts as A, which keeps column 1 invariant.
  EXPECT_EQ(compareWithReference(inv, nullptr, false, folder.string()), 25);
  EXPECT_EQ(compareWithReference(inv, nullptr, true, folder.string()), 25);
  std::filesystem::remove_all(folder);
}

// Any nucleic-acid FASTA alignment: VELMORA_MI_FASTA=path (and VELMORA_MI_MASK=text).
TEST(MutualInfo, MatchesTheNumpyReferenceOnAGivenAlignment) {
  const char* path = std::getenv("VELMORA_MI_FASTA");
  if (!path) GTEST_SKIP() << "set VELMORA_MI_FASTA to a FASTA alignment to compare it";
  if (!haveNumpy()) GTEST_SKIP() << "python3-numpy is not installed";
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> seqs;
  // A '>' line starts a new sequence and the lines after it are joined, without blanks, tabs or a
  // trailing carriage return. Text before the first '>' is dropped.
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '>')
      seqs.emplace_back();
    else if (!seqs.empty())
      for (char ch : line)
        if (ch != ' ' && ch != '\t') seqs.back() += ch;
  }
  // A fatal check: the test stops here, before the temporary folder is made, when fewer than two
  // sequences were read.
  ASSERT_GE(seqs.size(), 2u);
  const auto folder = std::filesystem::temp_directory_path() / ("mi_given_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const char* maskEnv = std::getenv("VELMORA_MI_MASK");
  const std::string mask = maskEnv ? maskEnv : "";
  // An unset mask variable passes null, which includes every column; a variable that is set is
  // used as a mask even if its text is short.
  EXPECT_GT(compareWithReference(seqs, maskEnv ? &mask : nullptr, false, folder.string()), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
