// Column entropy: closed forms, case and gap folding, short rows, and agreement with a
// plain per-column count; the report's lines with and without masks.
#include "analysis/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace {

TEST(Entropy, ClosedForms) {
  struct Case {
    const char* name;
    std::vector<std::string_view> rows;
    int length;
    std::vector<double> want;
  };
  const double ln2 = std::log(2.0), ln3 = std::log(3.0);
  // In the last case the space has no term of its own but keeps n at 2, so A contributes -0.5 ln
  // 0.5 = 0.347. Leaving the space out of n would give 0, and counting it as a symbol would give
  // ln 2.
  const Case cases[] = {
      {"identical rows", {"ACGT", "ACGT"}, 4, {0, 0, 0, 0}},
      {"two halves", {"AC", "AG"}, 2, {0, ln2}},
      {"residue against gap", {"A-", "AA"}, 2, {0, ln2}},
      {"case and gap kinds fold", {"a~", "A.", "A-"}, 2, {0, 0}},
      {"short row pads with gaps", {"AA", "A"}, 2, {0, ln2}},
      {"three symbols", {"A", "C", "G"}, 1, {ln3}},
      {"uncounted characters still count in n", {"A", " "}, 1, {-0.5 * std::log(0.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto h = entropy::columnEntropy(c.rows, c.length);
    ASSERT_EQ(h.size(), c.want.size());
    for (size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(h[i], c.want[i], 1e-15) << i;
  }
  EXPECT_NEAR(entropy::columnEntropy({"A", "C"}, 1)[0], 0.69315, 5e-6);
}

// Random alignments against a per-column map count, as scipy.stats.entropy would do it.
TEST(Entropy, AgreesWithPlainCount) {
  std::mt19937 rng(7);
  // Every character here is one that columnEntropy counts. A space would make the two disagree, as
  // the map below gives each character a term.
  const std::string alphabet = "ACGTacgt-~.NRY*";
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 2 + int(rng() % 30), L = 1 + int(rng() % 60);
    std::vector<std::string> rows(n);
    // The length is drawn once per row, from 0 to L, so some rows are empty and many end before
    // the last column.
    for (auto& r : rows)
      for (int i = 0, len = int(rng() % (L + 1)); i < len; ++i) r += alphabet[rng() % alphabet.size()];
    std::vector<std::string_view> views(rows.begin(), rows.end());
    const auto h = entropy::columnEntropy(views, L);
    for (int c = 0; c < L; ++c) {
      std::map<char, int> count;
      for (const auto& r : rows) {
        // Past its end a row reads as a gap, and all rows stay in n, so the shares in a column add
        // up to 1.
        char ch = size_t(c) < r.size() ? r[size_t(c)] : '-';
        ch = char(std::toupper((unsigned char)ch));
        if (ch == '~' || ch == '.') ch = '-';
        ++count[ch];
      }
      double want = 0;
      for (auto [ch, k] : count) want -= double(k) / n * std::log(double(k) / n);
      EXPECT_NEAR(h[size_t(c)], want, 1e-12);
    }
  }
}

TEST(Entropy, ReportWithoutAndWithMask) {
  const std::vector<double> hx = {0, std::log(2.0), 0.5, 1.0};
  // A null mask keeps every column, and the report then has no mask line.
  const auto plain = entropy::positionalEntropy(hx, "doc.fas", nullptr);
  EXPECT_EQ(plain.report, (std::vector<std::string>{"Entropy data", "Alignment = doc.fas", "", "Position 1: 0.00000",
                                                    "Position 2: 0.69315", "Position 3: 0.50000",
                                                    "Position 4: 1.00000"}));
  ASSERT_EQ(plain.points.size(), 4u);
  EXPECT_EQ(plain.points[3], (std::pair<int, double>{4, 1.0}));

  // A mask shorter than the alignment with a gap: columns 2 and 4 go; x counts kept ones.
  entropy::MaskInfo m;
  // Only columns marked x are kept; those under '-' or past the end of the mask are dropped. The
  // report still names the alignment column, 3, while the point for it gets the running number 2.
  m.mask = "x-x";
  m.maskTitle = "mask";
  const auto masked = entropy::positionalEntropy(hx, "doc.fas", &m);
  EXPECT_EQ(masked.report, (std::vector<std::string>{"Entropy data", "Alignment = doc.fas", "Mask used: mask", "",
                                                     "Position 1: 0.00000", "Position 3: 0.50000"}));
  EXPECT_EQ(masked.points, (std::vector<std::pair<int, double>>{{1, 0.0}, {2, 0.5}}));

  m.numbering = true;
  m.numberingTitle = "numbers";
  // The function receives the alignment column, not the running number of the kept one: column 3
  // becomes 30, where the running number would give 20.
  m.truePosition = [](int column) { return column * 10; };
  const auto numbered = entropy::positionalEntropy(hx, "doc.fas", &m);
  // The numbering line goes in after the mask line and before the blank, which moves the first
  // position from index 4 to 5.
  EXPECT_EQ(numbered.report[3], "Numbers reflect positions in: numbers");
  EXPECT_EQ(numbered.report[5], "Position 10: 0.00000");
  EXPECT_EQ(numbered.report[6], "Position 30: 0.50000");
}

}  // namespace
