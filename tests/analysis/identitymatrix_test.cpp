// The identity matrix: the packed kernel against the per-column rule on random alignments,
// the cell texts, and the written file against a golden copy.
#include "analysis/identitymatrix.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using analysis::IdentityInput;
using analysis::IdentityKernel;

// Normalisation and the column rule as written, one column at a time.
IdentityKernel::Counts naiveCounts(const IdentityInput& in, int i, int j) {
  // The width comes from all the texts, not just rows i and j, so every pair starts from the same
  // number of positions and the shorter texts are padded to it.
  size_t L = 0;
  for (auto t : in.texts) L = std::max(L, t.size());
  auto norm = [&](int s) {
    std::string t(in.texts[size_t(s)]);
    for (char& c : t) {
      if (c >= 'a' && c <= 'z') c = char(c - 32);
      if (c == '-' || c == '.' || c == '*') c = '~';
    }
    t.resize(L, '~');
    return t;
  };
  // Class 0 is checked against the amino set, any other class against the nucleotide set. With the
  // sets of the random test, N is excluded in a nucleotide row but not in an amino row.
  auto excluded = [&](int s, char c) {
    const std::string& set = in.classes[size_t(s)] == 0 ? in.aminoSet : in.nucleotideSet;
    return set.find(c) == std::string::npos;
  };
  const std::string a = norm(i), b = norm(j);
  IdentityKernel::Counts c;
  c.positions = int64_t(L);
  // Each equal pair is counted first and taken back where the column does not count. The continue
  // keeps a gap-gap column from being taken off twice when '~' itself is missing from the sets.
  for (size_t k = 0; k < L; ++k) {
    if (a[k] == b[k]) ++c.matches;
    if (a[k] == '~' && b[k] == '~') {
      --c.matches, --c.positions;
      continue;
    }
    // Only an excluded letter against itself drops out. For two nucleotide rows N/N lowers both
    // counts, while N/A stays a position without a match.
    if (excluded(i, a[k]) && excluded(j, b[k]) && a[k] == b[k]) --c.matches, --c.positions;
  }
  return c;
}

TEST(IdentityKernel, EqualsTheColumnRuleOnRandomAlignments) {
  std::mt19937 rng(99);
  const std::string small = "ACGTNacgtn-.~*";
  std::string wide = small + "XZ#0";
  for (int c = 128; c < 256; c += 7) wide += char(c);  // many codes: all eight bit planes
  for (int round = 0; round < 300; ++round) {
    const std::string& letters = round % 3 == 0 ? wide : small;
    IdentityInput in;
    in.nucleotideSet = "ACGT~-.";
    in.aminoSet = "ACDEFGHIKLMNPQRSTVWY~";
    std::vector<std::string> store(size_t(2 + rng() % 6));
    for (auto& s : store) {
      // Lengths run from 0 to 199, so empty texts and texts padded by a large part of the width
      // both occur.
      s.resize(rng() % 200);
      for (char& c : s) c = letters[rng() % letters.size()];
    }
    for (auto& s : store) {
      in.texts.push_back(s);
      in.classes.push_back(int(rng() % 2));
    }
    const IdentityKernel k(in);
    // Starting j at i takes in each row against itself, where matches must equal positions because
    // a dropped column lowers both.
    for (int i = 0; i < k.count(); ++i)
      for (int j = i; j < k.count(); ++j) {
        const auto want = naiveCounts(in, i, j), got = k.counts(i, j);
        ASSERT_EQ(got.matches, want.matches) << round << " " << i << " " << j;
        ASSERT_EQ(got.positions, want.positions) << round << " " << i << " " << j;
      }
  }
}

TEST(IdentityText, CutNotRounded) {
  struct Case {
    double value;
    char decimal;
    const char* text;
  };
  // A value between 0 and 0.001 prints as "<.001" while a true 0 prints as "0.000". Cutting keeps
  // 0.99995 at 0.999, so only full identity reads 1.000.
  const Case cases[] = {{0, '.', "0.000"},       {0.0004, '.', "<.001"}, {0.001, '.', "0.001"},
                        {0.99995, '.', "0.999"}, {2.0 / 3, '.', "0.666"}, {0.5, '.', "0.500"},
                        {1, '.', "1.000"},       {2.0 / 3, ',', "0,666"}, {1, ',', "1,000"}};
  for (const Case& c : cases) EXPECT_EQ(analysis::identityText(c.value, c.decimal), c.text) << c.value;
  // The exact counts give the same digits as the general format of their quotient.
  for (int64_t p = 1; p <= 1200; p += 7)
    for (int64_t m = 0; m <= p; m += 1 + p / 50)
      ASSERT_EQ(analysis::identityText(IdentityKernel::Counts{m, p}, '.'),
                analysis::identityText(double(m) / double(p), '.'))
          << m << "/" << p;
}

TEST(IdentityMatrix, FileMatchesGoldenCopy) {
  // Gap marks and case fold; a shorter text is padded; N is left out of the nucleotide set.
  const std::vector<std::string> texts = {"ACG-N", "acgAT", "ACCNT", "NNN", "AC.*N", std::string(1001, 'C') + "A"};
  // The last text has 1002 letters. Against it the first text matches in one column only, the
  // second, so 1/1002 is just under 0.001. NNN against itself keeps no position at all.
  IdentityInput in;
  for (const auto& t : texts) {
    in.texts.push_back(t);
    in.classes.push_back(1);
  }
  in.nucleotideSet = "ACGT~-.";
  const IdentityKernel kernel(in);
  analysis::IdentityReport report;
  report.fileName = "/data/run 1/sample.fas";
  report.titles = {"alpha_one", "beta", "gamma_three", "dNNN", "eps", "long_tail"};
  std::ostringstream out;
  std::vector<int> rows;
  // The callback must report each row once, in ascending order.
  analysis::writeIdentityMatrix(kernel, report, out, [&](int r) { rows.push_back(r); });
  std::ifstream golden(VELMORA_FIXTURES "/identity/matrix_tab.txt", std::ios::binary);
  ASSERT_TRUE(golden);
  std::stringstream want;
  want << golden.rdbuf();
  EXPECT_EQ(out.str(), want.str());
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
