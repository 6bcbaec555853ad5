// Composition: counts, percentages and masses from hand-worked examples, the report
// blocks, and the residue masses against Biopython's (average masses, Biopython 1.80).
#include "analysis/composition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

TEST(Composition, DnaExampleAndRnaCounterpart) {
  // The second argument chooses RNA: false reads T and uses the DNA masses, true uses U and the
  // RNA ones. The one-strand weight is the sum of the residue masses plus a single 18.0, rounded
  // at the end.
  const auto dna = comp::nucleotideComposition("ACGT", false);
  EXPECT_EQ(dna.length, 4);
  EXPECT_EQ(dna.singleStrand, 1250);  // 312.2 + 328.2 + 288.2 + 303.2 + 18.0 = 1249.8
  EXPECT_EQ(dna.complementStrand, 1250);
  EXPECT_EQ(dna.doubleStrand(), 2500);
  EXPECT_DOUBLE_EQ(dna.gc(), 0.5);
  EXPECT_EQ(dna.printedRows(), (std::vector<int>{0, 1, 2, 3}));
  // The last argument is the decimal separator, so '.' prints 50.00 here, while the protein test
  // passes ',' and gets 376,51.
  const std::vector<std::string> block = comp::nucleotideBlock("seq1", dna, '.');
  const std::vector<std::string> want = {"DNA molecule: seq1",
                                         "Length = 4 base pairs",
                                         "Molecular Weight = 1250 Daltons, single stranded",
                                         "Molecular Weight = 2500 Daltons, double stranded",
                                         "G+C content = 50.00%",
                                         "A+T content = 50.00%",
                                         "",
                                         "Nucleotide  Number   Mol%",
                                         "    A        1       25.00",
                                         "    C        1       25.00",
                                         "    G        1       25.00",
                                         "    T        1       25.00",
                                         "",
                                         "",
                                         ""};
  // The whole vector is compared, so the column spacing and the three empty closing lines are part
  // of the expected format.
  EXPECT_EQ(block, want);

  // Lower case and U count as upper case and T; U's partner is A, so both strands weigh
  // the same as for ACGU's complement UGCA.
  const auto rna = comp::nucleotideComposition("acgu", true);
  EXPECT_EQ(rna.counts[0] + rna.counts[1] + rna.counts[2] + rna.counts[3], 4);
  EXPECT_EQ(rna.singleStrand, comp::roundHalfUp(328.2 + 304.2 + 344.2 + 305.2 + 18.0));
  EXPECT_EQ(rna.complementStrand, comp::roundHalfUp(305.2 + 344.2 + 304.2 + 328.2 + 18.0));
  // Eight lines come before the base rows (title, length, two weights, two contents, a blank and
  // the header), so the fourth base, U, is at index 8 + 3 = 11.
  const auto rnaBlock = comp::nucleotideBlock("r", rna, '.');
  EXPECT_EQ(rnaBlock[0], "RNA molecule: r");
  EXPECT_EQ(rnaBlock[1], "Length = 4 bases");
  EXPECT_EQ(rnaBlock[5], "A+U content = 50.00%");
  EXPECT_EQ(rnaBlock[11], "    U        1       25.00");
}

// Indexes 0 to 3 are the plain bases, which are printed even at count 0. The ambiguity codes
// follow, up to N at 14, and get a row only when they occur: "aRyN" adds rows 4, 5 and 14. The gap
// characters '-', '~' and '.' are left out of the length.
TEST(Composition, NucleotideCodesGapsAndOthers) {
  struct Case {
    const char* text;
    int length;
    std::map<int, int> counts;  // index -> count, the rest 0
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"A-C~G.T", 4, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {0, 1, 2, 3}},
      {"aRyN", 4, {{0, 1}, {4, 1}, {5, 1}, {14, 1}}, {0, 1, 2, 3, 4, 5, 14}},
      {"AX*", 3, {{0, 1}, {14, 2}}, {0, 1, 2, 3, 14}},  // unlisted characters count as N
      {"", 0, {}, {0, 1, 2, 3}},
      {"---", 0, {}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = comp::nucleotideComposition(c.text, false);
    EXPECT_EQ(n.length, c.length);
    // An index missing from the map must have count 0. The lookup asks count() first because at()
    // throws on a missing key.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(n.counts[i], c.counts.count(i) ? c.counts.at(i) : 0) << i;
    EXPECT_EQ(n.printedRows(), c.rows);
    // With no counted characters the shares must be 0.0 rather than the result of dividing by
    // zero, and the weight is the 18.0 that is added once per strand.
    if (c.length == 0) {
      EXPECT_EQ(n.percent(0), 0.0);
      EXPECT_EQ(n.gc(), 0.0);
      EXPECT_EQ(n.maxPercent(), 0.0);
      EXPECT_EQ(n.singleStrand, 18);
    }
  }
  // N weighs 308.0 in DNA, and so does any other character.
  EXPECT_EQ(comp::nucleotideComposition("XX", false).singleStrand, comp::roundHalfUp(2 * 308.0 + 18.0));
}

TEST(Composition, RoundsHalvesUp) {
  EXPECT_EQ(comp::roundHalfUp(1233.5), 1234);
  EXPECT_EQ(comp::roundHalfUp(1233.49), 1233);
  EXPECT_EQ(comp::roundHalfUp(7.0), 7);
}

TEST(Composition, ProteinStopAndUnprintedCharacters) {
  // The stop counts towards the length but not towards the amino acids, and it adds no mass.
  // Percentages divide by the length, so M is 1/4 = 25 %, not 1/3.
  const auto p = comp::aminoAcidComposition("MKV*");
  EXPECT_EQ(p.length, 4);
  EXPECT_EQ(p.aminoAcids, 3);
  EXPECT_DOUBLE_EQ(p.percent(10), 25.0);  // M is one of four characters
  EXPECT_EQ(p.counts[20], 1);
  EXPECT_NEAR(p.weight, 131.19 + 128.17 + 99.13 + 18.02, 1e-9);

  // The three gap characters are dropped, which leaves x, b, Z, 9 and a. All but the a go to the
  // shared slot 20, yet x, b and Z still bring masses of their own (110.0, 114.59, 128.62), while
  // 9 adds nothing to the weight.
  const auto x = comp::aminoAcidComposition("xbZ9a-~.");
  EXPECT_EQ(x.length, 5);
  EXPECT_EQ(x.counts[0], 1);
  EXPECT_EQ(x.counts[20], 4);
  EXPECT_NEAR(x.weight, 110.0 + 114.59 + 128.62 + 71.07 + 18.02, 1e-9);

  const auto empty = comp::aminoAcidComposition("--");
  EXPECT_EQ(empty.length, 0);
  EXPECT_EQ(empty.aminoAcids, 0);
  EXPECT_EQ(empty.maxPercent(), 0.0);

  const std::vector<std::string> block = comp::proteinBlock("pep", p, ',');
  EXPECT_EQ(block[0], "Protein: pep");
  // The printed length is the amino acid count, 3, although the Mol% column below still divides by
  // 4 characters.
  EXPECT_EQ(block[1], "Length = 3 amino acids");
  EXPECT_EQ(block[2], "Molecular Weight = 376,51 Daltons");
  EXPECT_EQ(block[4], "Amino Acid  Number   Mol%");
  EXPECT_EQ(block[5], "  Ala  A      0      0,00");
  // Residue rows start at index 5, and M is entry 10 of the amino acid table, the same index
  // percent(10) uses above.
  EXPECT_EQ(block[5 + 10], "  Met  M      1      25,00");
  // Only the twenty residues get rows; the stop counted in slot 20 is not printed.
  EXPECT_EQ(block.size(), 5u + 20u + 3u);
}

TEST(Composition, BigCountsStayWhole) {
  // A count normally fills a left-aligned field of seven characters. Eight digits overrun it, so
  // the count must run straight into 100.00 rather than lose a digit.
  const auto p = comp::aminoAcidComposition(std::string(12345678, 'A'));
  EXPECT_EQ(comp::proteinBlock("big", p, '.')[5], "  Ala  A      12345678100.00");
}

// Residue masses as Biopython gives them (weight of XX less weight of X).
TEST(Composition, MassesAgreeWithBiopython) {
  const std::map<char, double> bioProtein = {
      {'A', 71.0779},  {'C', 103.1429}, {'D', 115.0874}, {'E', 129.114},  {'F', 147.1738},
      {'G', 57.0513},  {'H', 137.1393}, {'I', 113.1576}, {'K', 128.1723}, {'L', 113.1576},
      {'M', 131.196},  {'N', 114.1026}, {'P', 97.1152},  {'Q', 128.1292}, {'R', 156.1857},
      {'S', 87.0773},  {'T', 101.1039}, {'V', 99.131},   {'W', 186.2099}, {'Y', 163.1732}};
  // The table holds two decimals, and some are cut rather than rounded: A is 71.07 against
  // 71.0779. A tolerance just over 0.01 allows for that.
  for (const auto& a : comp::kAminoAcids) EXPECT_NEAR(a.mass, bioProtein.at(a.letter), 0.011) << a.letter;
  // Biopython's whole protein: residues + 18.0153 of water.
  EXPECT_NEAR(comp::aminoAcidComposition("ACDEFGHIKLMNPQRSTVWY").weight, 2395.7134, 0.2);

  // Biopython's nucleotide residues are one hydrogen (1.0 Da) heavier than the table's.
  const std::map<char, double> bioDna = {{'A', 313.2065}, {'C', 289.1818}, {'G', 329.2059}, {'T', 304.1932}};
  const std::map<char, double> bioRna = {{'A', 329.2059}, {'C', 305.1812}, {'G', 345.2053}, {'T', 306.166}};
  // The fourth entry carries the letter T in both maps, so its RNA mass, the one for U, is looked
  // up under T as well: 306.166 - 305.2 = 0.966, within 0.04 of one hydrogen.
  for (int i = 0; i < 4; ++i) {
    const auto& n = comp::kNucleotides[i];
    EXPECT_NEAR(bioRna.at(n.letter) - n.rnaMass, 1.0, 0.04) << n.letter;
    EXPECT_NEAR(bioDna.at(n.letter) - n.dnaMass, 1.0, 0.04) << n.letter;
  }
  // Each DNA ambiguity code weighs the average of its bases, to 0.1 Da.
  const std::map<char, std::string> bases = {{'R', "AG"}, {'Y', "CT"},  {'W', "AT"},  {'S', "CG"},
                                             {'K', "GT"}, {'M', "AC"},  {'B', "CGT"}, {'D', "AGT"},
                                             {'H', "ACT"}, {'V', "ACG"}, {'N', "ACGT"}};
  // The codes start at index 4, after the four bases whose masses they average. R, for example, is
  // (312.2 + 328.2) / 2 = 320.2.
  for (size_t i = 4; i < comp::kNucleotides.size(); ++i) {
    const auto& n = comp::kNucleotides[i];
    double sum = 0;
    for (char b : bases.at(n.letter))
      for (int k = 0; k < 4; ++k)
        if (comp::kNucleotides[k].letter == b) sum += comp::kNucleotides[k].dnaMass;
    // N sets the tolerance: its bases average 1231.8 / 4 = 307.95 and the table has 308.0, a
    // difference of 0.05.
    EXPECT_NEAR(n.dnaMass, sum / double(bases.at(n.letter).size()), 0.051) << n.letter;
  }
  // G+C as Biopython's gc_fraction: GGGCCCATAT 0.6, AAAAACCCGGGGGGTT 0.5625.
  EXPECT_DOUBLE_EQ(comp::nucleotideComposition("GGGCCCATAT", false).gc(), 0.6);
  // Three C and six G in sixteen bases: 9 / 16 = 0.5625.
  EXPECT_DOUBLE_EQ(comp::nucleotideComposition("AAAAACCCGGGGGGTT", false).gc(), 0.5625);
}

}  // namespace
