// The banded aligner against a plain transcription of its rules (full tables, no packing),
// the documented figures, and the memory and cancel paths.
#include "contigimport/bandalign.h"
#include "contigimport/contigtexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace calign;

namespace {

// The rules as written: whole matrices of H and predecessors, band from R, C and the slope.
struct Reference {
  std::string t1, t2;
  int score = 0;
  int code = 0;
};

// Keeps a predecessor for each cell of the rectangle but H for two rows only, then walks back from
// the better end cell. Row i stands for a[i - 1] and column j for b[j - 1].
Reference referenceAlign(std::string a, std::string b, const AlignScores& sc, bool testMode, int testEnd,
                         const BandSettings& bs) {
  a = RestoreMarksAndStripGaps(a);
  b = RestoreMarksAndStripGaps(b);
  const int n = int(a.size()), m = int(b.size());
  // The N rules come first, so that N/N gives 0 before the equality test could call it a match.
  // Only letters of ACGTU match across case, which is why a/A is a match and R/r a mismatch.
  auto S = [&](unsigned char x, unsigned char y) {
    auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    if ((x == 'N' && y == 'N') || (x == 'N' && y == 'n') || (x == 'n' && y == 'N')) return 0;
    if (x == 'n' && y == 'n') return sc.match;
    if (x == 'N' || x == 'n' || y == 'N' || y == 'n') return -sc.mismatch;
    if (x == y) return sc.match;
    const bool tu = (up(x) == 'T' || up(x) == 'U') && (up(y) == 'T' || up(y) == 'U');
    if (tu) return sc.match;
    if (std::string("ACGTU").find(char(up(x))) != std::string::npos && up(x) == up(y)) return sc.match;
    return -sc.mismatch;
  };
  const int P = testMode ? 0 : bandEdgePercent(n, m, testEnd, bs);
  // Rows past R move the band's left edge, and C sets how far right it opens. With n = m = 100 and
  // P = 50 both are 51, so row 60 starts at 60 - 51 + 1 = 10 and ends before min(60 + 51, 101) =
  // 101. At P = 0 the band is the whole table.
  const int R = int((n + 1) - n * P * 0.01), C = int((m + 1) - m * P * 0.01);
  const double s = double(m + 1) / (n + 1);
  std::vector<int> Hprev(m + 1, 0), Hcur(m + 1, 0), E(m + 1, 0);
  std::vector<std::vector<int>> pi(n + 1, std::vector<int>(m + 1, -1)), pj = pi;
  std::vector<int> bandStart(n + 1, 1), bandEnd(n + 1, 1);
  int start = 1, end = testMode ? m + 1 : C;
  int bestRow = -100000, bestCol = -100000, bestRowJ = 0, bestColI = 0;
  const int g = sc.gapOpen, e = sc.gapExtend;
  for (int i = 1; i <= n; ++i) {
    // The diagonal entering a row is 0 wherever the band starts, so characters of text 1 ahead of
    // the first pair cost nothing. A gap opened from the border is dear instead: with 12 and 6,
    // Hleft is -18 in row 1.
    int Hleft = -(g + i * e), diag = 0, F = Hleft - g;
    Hcur[0] = 0;
    if (!testMode) {
      if (i > R) start = int((i - R) * s) + 1;
      if (end < m + 1) end = std::min(int(i * s) + C, m + 1);
    }
    bandStart[i] = start;
    bandEnd[i] = end;
    for (int j = start; j <= end - 1; ++j) {
      F = std::max(F, Hleft - g) - e;
      // A gap of k characters costs g + k * e. Columns the band has not reached yet still hold the
      // initial 0 in Hprev and E, and are read as such when it arrives.
      E[j] = std::max(Hprev[j] - g - e, E[j] - e);
      const int D = S(a[i - 1], b[j - 1]) + diag;
      int H;
      // Ties are settled here, and the aligned texts depend on it: a gap in text 1 wins over a gap
      // in text 2, and both win over the diagonal. Turning a >= into > could yield other texts
      // with the same score.
      if (F >= D && F >= E[j]) {
        H = F;
        pi[i][j] = i, pj[i][j] = j - 1;
      } else if (E[j] >= D) {
        H = E[j];
        pi[i][j] = i - 1, pj[i][j] = j;
      } else {
        H = D;
        pi[i][j] = i - 1, pj[i][j] = j - 1;
      }
      diag = Hprev[j];
      Hleft = H;
      Hcur[j] = H;
      if (i == n && H >= bestRow) bestRow = H, bestRowJ = j;
    }
    if (end == m + 1 && Hcur[m] >= bestCol) bestCol = Hcur[m], bestColI = i;
    for (int j = start - 1; j <= end - 1; ++j) Hprev[j] = Hcur[j];
  }
  Reference r;
  r.code = -1;
  if (testMode) {
    // -2 means that text 2 runs past the end of text 1; otherwise the code is the row opposite the
    // last character of text 2. The strict > hands ties to the column.
    r.score = bestRow > bestCol ? bestRow : bestCol;
    r.code = bestRow > bestCol ? -2 : bestColI;
    return r;
  }
  std::string x, y;
  int i, j;
  if (bestRow > bestCol) {
    i = n, j = bestRowJ;
    for (int k = m; k > j; --k) x += '-', y += b[k - 1];
  } else {
    i = bestColI, j = m;
    for (int k = n; k > i; --k) x += a[k - 1], y += '-';
  }
  // Predecessors are set only inside the band, so the walk stops on leaving it or on reaching a
  // border. A step that lowers i uses up a character of text 1, one that lowers j a character of
  // text 2.
  while (i >= 1 && j >= bandStart[i] && j <= bandEnd[i] - 1) {
    const int qi = pi[i][j], qj = pj[i][j];
    x += qi < i ? a[i - 1] : '-';
    y += qj < j ? b[j - 1] : '-';
    i = qi, j = qj;
  }
  // What the walk left over must still appear, opposite dashes. When one text is empty, these two
  // loops alone produce the result.
  for (; i >= 1; --i) x += a[i - 1], y += '-';
  for (; j >= 1; --j) x += '-', y += b[j - 1];
  r.t1.assign(x.rbegin(), x.rend());
  r.t2.assign(y.rbegin(), y.rend());
  return r;
}

struct Quiet : AlignProgress {
  uint64_t available = uint64_t(1) << 40;
  bool cancelAt = false;
  int cancelRow = 0;
  int lastRow = 0;
  std::vector<std::string> reports;
  std::vector<int> rowsShown;
  void rowsDone(int row, int pct) override {
    lastRow = row;
    rowsShown.push_back(pct);
  }
  bool cancelRequested() override { return cancelAt && lastRow >= cancelRow; }
  uint64_t availableBytes() override { return available; }
  void report(const std::string& t) override { reports.push_back(t); }
};

// One draw p decides what happens to a character. At 20 percent, p below 6 drops it, 6 to 12 puts
// a random base in front and then replaces the character too, and 13 to 19 only replaces it. A
// replacement may equal the original.
std::string mutate(std::mt19937& rng, const std::string& s, int percent) {
  std::string out;
  std::uniform_int_distribution<int> pct(0, 99), base(0, 3);
  const char* bases = "ACGT";
  for (char c : s) {
    const int p = pct(rng);
    if (p < percent / 3) continue;                                      // deletion
    if (p < 2 * percent / 3) out += bases[base(rng)];                   // insertion
    out += p < percent ? bases[base(rng)] : c;                          // substitution
  }
  return out;
}

std::string randomText(std::mt19937& rng, int length, const char* alphabet = "ACGT") {
  std::string s;
  const int k = int(strlen(alphabet));
  std::uniform_int_distribution<int> d(0, k - 1);
  for (int i = 0; i < length; ++i) s += alphabet[d(rng)];
  return s;
}

}  // namespace

TEST(BandedAligner, MatchesTheScalarRulesOnRandomPairsInBothModesAndBands) {
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> len(0, 90), cut(0, 40), endPick(-2, 120);
  for (int trial = 0; trial < 300; ++trial) {
    // Every fifth trial mixes in N, lower case, u and gap characters, so the rules for these take
    // part as well.
    const std::string standard = randomText(rng, len(rng) + 10, trial % 5 == 0 ? "ACGTNnacgtu-~." : "ACGT");
    std::string contig = mutate(rng, standard.substr(std::min<size_t>(cut(rng), standard.size())), 20);
    if (trial % 3 == 0) contig = ReverseComplementSequence(contig);
    AlignScores sc;
    if (trial % 4 == 1) sc = {2, 3, 5, 2};
    if (trial % 11 == 0) sc = {1, 1, -3, 4};  // a negative opening takes the general loop
    BandSettings bs;
    bs.edgePercent = trial % 7 * 15;
    bs.autoAdjust = trial % 2;
    bs.autoChoose = trial % 3 != 0;
    bs.windowLength = 20 + trial % 30;
    SCOPED_TRACE(testing::Message() << "trial " << trial << " " << standard << " / " << contig);
    for (bool testMode : {true, false}) {
      const int testEnd = testMode ? -1 : endPick(rng);
      Quiet q;
      AlignmentResult got;
      const int code = BandedGlobalAlign(standard, contig, got, sc, true, q, testMode, testEnd, bs);
      const Reference want = referenceAlign(standard, contig, sc, testMode, testEnd, bs);
      EXPECT_EQ(code, want.code);
      if (testMode) {
        EXPECT_EQ(got.score, want.score);
        EXPECT_TRUE(got.alignedText1.empty());
      } else {
        EXPECT_EQ(got.alignedText1, want.t1);
        EXPECT_EQ(got.alignedText2, want.t2);
        // Every character stands, whatever the band cut off.
        EXPECT_EQ(RestoreMarksAndStripGaps(got.alignedText1), RestoreMarksAndStripGaps(standard));
        EXPECT_EQ(RestoreMarksAndStripGaps(got.alignedText2), RestoreMarksAndStripGaps(contig));
      }
    }
  }
}

TEST(BandedAligner, DocumentedFigures) {
  Quiet q;
  AlignmentResult r;
  const AlignScores sc;
  const BandSettings bs;
  // Identical 10-mers: score 10; the tie between last row and last column goes to the column.
  EXPECT_EQ(BandedGlobalAlign("ACGTACGTAC", "ACGTACGTAC", r, sc, false, q, true, -1, bs), 10);
  EXPECT_EQ(r.score, 10);
  EXPECT_EQ(BandedGlobalAlign("ACGTACGTAC", "ACGTACGTAC", r, sc, true, q, false, -1, bs), -1);
  EXPECT_EQ(r.alignedText1, "ACGTACGTAC");
  EXPECT_EQ(r.alignedText2, "ACGTACGTAC");

  // Text 2 inside text 1: the code is the row opposite b(m).
  EXPECT_EQ(BandedGlobalAlign("TTTTTTACGGACTTTTTT", "ACGGAC", r, sc, false, q, true, -1, bs), 12);
  // Text 2 running past text 1's end with a better last-row end.
  EXPECT_EQ(BandedGlobalAlign("TTTTTTACGGAC", "ACGGACGGGGGG", r, sc, false, q, true, -1, bs), -2);
  EXPECT_EQ(r.score, 6);

  // A gap of one base costs 12 + 6, each further base 6: 20 matches either side of the gap.
  const std::string left = "ACGTTGCAACGTGGCATTCA", right = "TTGACCATGCAGTACGATCG";
  // The G run sits between two halves of 20 matches, which leaves scores of 22, 16 and 10.
  for (int gap = 1; gap <= 3; ++gap) {
    BandedGlobalAlign(left + std::string(size_t(gap), 'G') + right, left + right, r, sc, false, q, true, -1, bs);
    EXPECT_EQ(r.score, 40 - 12 - 6 * gap) << gap;
  }

  // Pair scores: 'u' against 'T' matches either way; N/N is 0; n/n matches; R/r mismatches.
  struct Pair {
    const char *x, *y;
    int score;
  } pairs[] = {{"u", "T", 1}, {"T", "u", 1}, {"U", "t", 1}, {"N", "N", 0}, {"n", "N", 0},
               {"n", "n", 1}, {"R", "r", -1}, {"R", "R", 1}, {"a", "A", 1}, {"N", "A", -1}};
  // In a one by one table the score is the pair score itself: even a mismatch gives -1, against -6
  // for the best gap under the reference's rules.
  for (const auto& p : pairs) {
    BandedGlobalAlign(p.x, p.y, r, sc, false, q, true, -1, bs);
    EXPECT_EQ(r.score, p.score) << p.x << "/" << p.y;
  }
  // A base held as its two's complement aligns as the plain base.
  std::string marked = "ACGT";
  marked[2] = char(256 - 'G');
  BandedGlobalAlign(marked, "ACGT", r, sc, true, q, false, -1, bs);
  EXPECT_EQ(r.alignedText1, "ACGT");
}

TEST(BandedAligner, BandFromTheSpeedUpSettings) {
  BandSettings bs;  // both switches on
  // n = m = 1000, test end centred (d = 0): P 99 and |i - j| <= 10.
  EXPECT_EQ(bandEdgePercent(1000, 1000, 1000 / 2 + 150 / 2, bs), 99);
  BandWalker w(1000, 1000, 99, false);
  // P = 99 gives R = C = 1001 - 990 = 11, so the band reaches 10 columns to either side, clipped
  // at the borders: row 5 covers 1 to 15, row 995 covers 985 to 1000.
  for (int i = 1; i <= 1000; ++i) {
    const BandRow r = w.next(i);
    ASSERT_EQ(r.first, std::max(1, i - 10)) << i;
    ASSERT_EQ(r.last, std::min(1000, i + 10)) << i;
  }
  BandWalker half(100, 100, 50, false);
  for (int i = 1; i <= 100; ++i) {
    const BandRow r = half.next(i);
    ASSERT_EQ(r.first, std::max(1, i - 50));
    ASSERT_EQ(r.last, std::min(100, i + 50));
  }
  EXPECT_EQ(bandEdgePercent(1000, 1000, -1, bs), 0);
  EXPECT_EQ(bandEdgePercent(1000, 1000, -2, bs), 0);
  BandSettings off{40, false, false, 150};
  EXPECT_EQ(bandEdgePercent(1000, 1000, -1, off), 40);
  BandSettings adjust{40, true, false, 150};
  EXPECT_EQ(bandEdgePercent(1000, 500, 575, adjust), 12);  // r = 0.5: 0.125 >= P/100 from 12 down
}

TEST(BandedAligner, MemoryIsCheckedBeforeFillingAndCancelIsHeard) {
  std::mt19937 rng(7);
  const std::string a = randomText(rng, 400), b = mutate(rng, a, 5);
  AlignmentResult r;
  // 1000 bytes are too few for the trace of 400 rows, so the call must fail with a single message
  // and leave the texts empty.
  Quiet shortOfMemory;
  shortOfMemory.available = 1000;
  EXPECT_EQ(BandedGlobalAlign(a, b, r, {}, true, shortOfMemory, false, -1, {}), kOutOfMemory);
  ASSERT_EQ(shortOfMemory.reports.size(), 1u);
  EXPECT_EQ(shortOfMemory.reports[0], kMemoryShortMessage);
  EXPECT_TRUE(r.alignedText1.empty());
  // Test mode keeps no trace, so it needs no trace memory.
  EXPECT_GE(BandedGlobalAlign(a, b, r, {}, false, shortOfMemory, true, -1, {}), -2);

  Quiet cancel;
  cancel.cancelAt = true;
  // 400 rows make four rows per percentage point, so reports come four rows apart; the limit of
  // 124 allows one more report after row 120.
  cancel.cancelRow = 120;
  EXPECT_EQ(BandedGlobalAlign(a, b, r, {}, true, cancel, false, -1, {}), kCancelled);
  EXPECT_LE(cancel.lastRow, 124);
  EXPECT_TRUE(cancel.reports.empty());

  // Progress once per percentage point.
  Quiet shown;
  BandedGlobalAlign(a, b, r, {}, true, shown, false, -1, {});
  EXPECT_EQ(shown.rowsShown.size(), 100u);
  EXPECT_EQ(shown.rowsShown.back(), 100);
}

TEST(BandedAligner, EmptyTexts) {
  Quiet q;
  AlignmentResult r;
  EXPECT_EQ(BandedGlobalAlign("", "ACG", r, {}, true, q, false, -1, {}), -1);
  EXPECT_EQ(r.alignedText1, "---");
  EXPECT_EQ(r.alignedText2, "ACG");
  EXPECT_EQ(BandedGlobalAlign("ACG", "", r, {}, true, q, false, -1, {}), -1);
  EXPECT_EQ(r.alignedText1, "ACG");
  EXPECT_EQ(r.alignedText2, "---");
}

TEST(ContigTexts, ReverseComplementAndRestore) {
  // Case survives, R and Y swap, and N, - and * only change place. U becomes A, so a second turn
  // would give T where U stood.
  EXPECT_EQ(ReverseComplementSequence("AaCgTURyN-*"), "*-NrYAAcGtT");
  std::string marked = "a-C~g.";
  marked[0] = char(256 - 'A');
  EXPECT_EQ(RestoreMarksAndStripGaps(marked), "ACg");
  std::string odd = "A\x01\xff";
  // Bytes without a complement change place but keep their value.
  EXPECT_EQ(ReverseComplementSequence(odd), std::string("\xff\x01T"));
}

TEST(BandedAligner, TextsLongerThan32767Characters) {
  std::mt19937 rng(11);
  const std::string standard = randomText(rng, 40000);
  const std::string contig = standard.substr(35000, 60);
  Quiet q;
  AlignmentResult r;
  // Row numbers here exceed a signed 16-bit integer: the match starts after 35000 characters and
  // ends at row 35060, which leaves 40000 - 35060 = 4940 dashes behind it in the full alignment.
  EXPECT_EQ(BandedGlobalAlign(standard, contig, r, {}, false, q, true, -1, {}), 35060);
  EXPECT_EQ(r.score, 60);
  EXPECT_EQ(BandedGlobalAlign(standard, contig, r, {}, true, q, false, -1, {}), -1);
  EXPECT_EQ(r.alignedText1, standard);
  EXPECT_EQ(r.alignedText2, std::string(35000, '-') + contig + std::string(4940, '-'));
}
