// The dot-plot kernel against a direct count of every window pair (m x n x w), on the
// cases the command names and on random pairs; the table it writes.
#include "matrixplot/dotplot.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Every window pair counted directly, as the command describes it.
mplot::DotPlotScores naive(const std::string& s1, const std::string& s2, const mplot::DotPlotOptions& o) {
  mplot::DotPlotScores r;
  r.m = int(s1.size());
  r.n = int(s2.size());
  r.cells.assign(size_t(r.m) * size_t(r.n), 0);
  // A window starting at 1-based x scores into 0-based column h + x - 1, so the first h columns
  // and the last w - h - 1 are never written.
  const int w = o.window, h = w / 2;
  // When the window is longer than either sequence, one of the loop bounds falls below 1, no pair
  // is counted and the table stays all 0.
  for (int x = 1; x <= r.m - w + 1; ++x)
    for (int y = 1; y <= r.n - w + 1; ++y) {
      int mis = 0;
      for (int k = 0; k < w; ++k) {
        // The cast keeps bytes above 127 from turning negative, which would break the index into
        // the similarity table.
        const auto a = (unsigned char)s1[size_t(x + k - 1)], b = (unsigned char)s2[size_t(y + k - 1)];
        // An empty similarity table means that only equal bytes match; a full one is looked up by
        // the ordered pair a * 256 + b.
        if (a != b && !(o.similar.size() == 65536 && o.similar[a * 256u + b])) ++mis;
      }
      auto& c = r.cells[size_t(h + y - 1) * size_t(r.m) + size_t(h + x - 1)];
      // Full mode stores the number of matches and ignores the limit; otherwise a cell is 10 or
      // keeps its 0.
      if (o.full) c = uint8_t(w - mis);
      else if (mis <= o.mismatchLimit) c = 10;
    }
  return r;
}

std::string randomText(std::mt19937& g, int n, const char* alphabet) {
  const int k = int(std::char_traits<char>::length(alphabet));
  std::string s;
  // The generator's raw output is fixed by the standard, so a seed gives the same text with every
  // library.
  for (int i = 0; i < n; ++i) s += alphabet[g() % unsigned(k)];
  return s;
}

TEST(DotPlot, IdenticalHundredMersWindowTenLimitTwo) {
  std::mt19937 g(7);
  const std::string s = randomText(g, 100, "ACGT");
  mplot::DotPlotOptions o;
  o.window = 10;
  o.mismatchLimit = 2;
  const auto r = mplot::dotPlot(s, s, o);
  EXPECT_EQ(r.cells, naive(s, s, o).cells);
  // Window starts 1 to 91 land on cells 5 to 95, and each compares a stretch with itself.
  for (int k = 5; k <= 95; ++k) EXPECT_EQ(r.at(k, k), 10) << k;
  // The first 5 and the last 4 rows and columns stay 0.
  for (int i = 0; i < 100; ++i)
    for (int e : {0, 1, 2, 3, 4, 96, 97, 98, 99}) {
      EXPECT_EQ(r.at(e, i), 0);
      EXPECT_EQ(r.at(i, e), 0);
    }
}

TEST(DotPlot, FullModeWindowOneMarksEqualResidues) {
  const std::string a = "ACGTTA", b = "AGGT";
  mplot::DotPlotOptions o;
  o.window = 1;
  o.full = true;
  const auto r = mplot::dotPlot(a, b, o);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(r.at(x, y), a[size_t(x)] == b[size_t(y)] ? 1 : 0);
}

TEST(DotPlot, AgreesWithTheDirectCountOnRandomPairs) {
  std::mt19937 g(20261215);
  std::vector<uint8_t> similar(65536, 0);
  // Both orders are set because the lookup does not swap its pair.
  similar['I' * 256 + 'V'] = similar['V' * 256 + 'I'] = 1;
  similar['K' * 256 + 'R'] = similar['R' * 256 + 'K'] = 1;
  for (int trial = 0; trial < 60; ++trial) {
    const bool protein = trial % 2;
    const char* alphabet = protein ? "ACDEFGHIKLMNPQRSTVWY" : "ACGT";
    // Lengths start at 1 and windows reach 12, so a window may not fit at all; both sides must
    // then give only zeros.
    const std::string a = randomText(g, 1 + int(g() % 60), alphabet);
    std::string b = trial % 3 ? randomText(g, 1 + int(g() % 60), alphabet) : a;
    mplot::DotPlotOptions o;
    o.window = 1 + int(g() % 12);
    o.mismatchLimit = int(g() % 4);
    // These trials are all odd, so full mode is tried on protein text only.
    o.full = trial % 4 == 1;
    if (protein && trial % 5 < 2) o.similar = similar;
    SCOPED_TRACE(a + " / " + b + " w=" + std::to_string(o.window));
    EXPECT_EQ(mplot::dotPlot(a, b, o).cells, naive(a, b, o).cells);
  }
}

TEST(DotPlot, EvenWindowsWriteRightOfCentre) {
  mplot::DotPlotOptions o;
  o.window = 4;
  o.full = true;
  // Only one window of 4 fits, so the single score goes to h = 4 / 2 = 2 on both axes.
  const auto r = mplot::dotPlot("AAAA", "AAAA", o);
  EXPECT_EQ(r.at(2, 2), 4);  // the third position of the window, 0-based 2
  EXPECT_EQ(r.at(1, 1), 0);
}

TEST(DotPlot, TableTextAndPlotText) {
  mplot::DotPlotOptions o;
  o.window = 1;
  o.full = true;
  const auto r = mplot::dotPlot("AC", "A", o);
  EXPECT_EQ(mplot::dotPlotTable(r, "Velmora version 2.0.9", "one", "two"),
            "Two-sequence dot matrix plot\nVelmora version 2.0.9\nSequence 1 (X-axis): one\n"
            "Sequence 2 (Y-axis): two\n\n\t1\t2\n1\t1\t0\n");
  // Gap signs and dots are dropped and letters are raised to capitals.
  EXPECT_EQ(mplot::plotText("a-C~g.t"), "ACGT");
}

// The table is written into a buffer sized beforehand: cells of one, two and three digits
// and row and column numbers past 9, 99 and 999 must all fit exactly.
TEST(DotPlot, TableOfEveryCellWidthMatchesAPlainFormatting) {
  struct Case {
    int m, n;
  } cases[] = {{1, 1}, {12, 3}, {3, 120}, {1005, 2}};
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    // The scores are filled by hand, without the kernel, so a failure here points to the
    // formatting alone.
    mplot::DotPlotScores r;
    r.m = c.m, r.n = c.n;
    for (int i = 0; i < c.m * c.n; ++i) r.cells.push_back(uint8_t(std::vector<int>{0, 7, 10, 55, 100}[rng() % 5]));
    std::string want = "Two-sequence dot matrix plot\nv\nSequence 1 (X-axis): a\nSequence 2 (Y-axis): b\n\n";
    for (int x = 1; x <= c.m; ++x) want += "\t" + std::to_string(x);
    want += "\n";
    for (int y = 1; y <= c.n; ++y) {
      want += std::to_string(y);
      for (int x = 0; x < c.m; ++x) want += "\t" + std::to_string(r.cells[size_t(y - 1) * size_t(c.m) + size_t(x)]);
      want += "\n";
    }
    EXPECT_EQ(mplot::dotPlotTable(r, "v", "a", "b"), want) << c.m << " x " << c.n;
  }
}

}  // namespace
