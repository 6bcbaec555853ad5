// The shipped codon table reads as the standard genetic code.
#include "analysis/codontable.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CodonTableFile, ShippedTableIsTheStandardGeneticCode) {
  std::ifstream in(VELMORA_SOURCE_DATA "/tables/codon.tab", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const analysis::CodonTable t = analysis::parseCodonTable(text.str());
  // The standard code, first base T C A G, then second, then third.
  const std::string standard = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  const std::string order = "TCAG";
  int k = 0;
  for (char a : order)
    for (char b : order)
      for (char c : order) {
        const int n = t.codonNumber(a, b, c);
        ASSERT_GE(n, 0);
        ASSERT_GE(t.codonAmino[size_t(n)], 0) << a << b << c;
        EXPECT_EQ(analysis::kAminoCodes[size_t(t.codonAmino[size_t(n)])], standard[size_t(k)]) << a << b << c;
        EXPECT_EQ(t.codonText[size_t(n)], std::string({a, b, c}));
        ++k;
      }
  // Methionine and tryptophan have one codon each, read as the whole share.
  EXPECT_DOUBLE_EQ(t.usage[size_t(t.codonNumber('A', 'T', 'G'))], 1.0);
  EXPECT_EQ(t.preferredCodon[size_t(t.aminoIndex['M'])], t.codonNumber('A', 'T', 'G'));
}

}  // namespace
