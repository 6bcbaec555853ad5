// Features for the contig standard: the GenBank text scan, the anchor fix and the fix
// through the banded aligner.
#include "contigimport/standardfeatures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

docs::annotationStruct feature(int32_t a, int32_t b) {
  docs::annotationStruct f;
  f.trueStart = a;
  f.trueEnd = b;
  return f;
}

std::vector<std::pair<int, int>> ranges(const std::vector<docs::annotationStruct>& fs) {
  std::vector<std::pair<int, int>> r;
  for (const auto& f : fs) r.emplace_back(f.trueStart, f.trueEnd);
  return r;
}

std::string randomDna(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[g() % 4];
  return s;
}

TEST(StandardFeatures, ScansFeaturesAndOrigin) {
  const std::string text =
      "LOCUS       X  12 bp\r\nDEFINITION  x.\r\nFEATURES             Location/Qualifiers\r\r\n"
      "     CDS             1..3\r\n                     /note=\"FEA ORI\"\r\n"
      "BASE COUNT  1 a\r\nORIGIN      \r\n        1 acgtac gtac\r\n       11 gt\r\n//\r\nORIGIN\r\n 1 tttt\r\n";
  const stdfeat::GenBankParts p = stdfeat::scanGenBank(text);
  EXPECT_EQ(p.features,
            "             Location/Qualifiers\r\n     CDS             1..3\r\n                     /note=\"FEA ORI\"\r\n");
  EXPECT_EQ(p.residues, "acgtacgtacgt");
}

TEST(StandardFeatures, AnchorShiftsByTheOffset) {
  const std::string B = randomDna(300, 1);
  const std::vector<docs::annotationStruct> given = {feature(3, 5), feature(11, 15), feature(20, 300),
                                                     feature(300, 310)};
  using Ranges = std::vector<std::pair<int, int>>;
  struct Case {
    std::string A;
    bool matched;
    Ranges want;
  } cases[] = {
      // ten extra residues in front of the source: back by 10; a feature ending before the
      // standard's first residue goes, one starting before it begins at 1
      {"GGGGGGGGGG" + B, true, {{1, 5}, {10, 290}, {290, 300}}},
      // the source starts 10 residues inside the standard: on by 10, kept on 1..300
      {B.substr(10), true, {{13, 15}, {21, 25}, {30, 300}}},
      {B, true, {{3, 5}, {11, 15}, {20, 300}, {300, 300}}},
      {randomDna(300, 2), false, {}},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const stdfeat::Anchor a = stdfeat::findAnchor(cases[k].A, B);
    EXPECT_EQ(a.matched, cases[k].matched);
    if (!a.matched) continue;
    auto fs = given;
    stdfeat::shiftByAnchor(fs, a, int(B.size()));
    EXPECT_EQ(ranges(fs), cases[k].want);
  }
  // A difference after the anchor: not matched directly.
  std::string changed = "TT" + B;
  changed[200] = changed[200] == 'A' ? 'C' : 'A';
  EXPECT_FALSE(stdfeat::findAnchor(changed, B).matched);
}

TEST(StandardFeatures, RealignmentMapsThroughTheAlignment) {
  const std::string B = randomDna(400, 3);
  // The source lacks 20 residues of the standard's middle and carries 5 of its own.
  const std::string A = B.substr(0, 150) + B.substr(170, 130) + "CCCCC" + B.substr(300);
  std::vector<docs::annotationStruct> fs = {feature(10, 20), feature(200, 250), feature(290, 330), feature(401, 405)};
  calign::AlignProgress quiet;
  ASSERT_EQ(stdfeat::realignFeatures(fs, A, B, quiet), stdfeat::Realign::Mapped);
  EXPECT_EQ(ranges(fs), (std::vector<std::pair<int, int>>{{10, 20}, {220, 270}, {305, 345}}));  // past A: gone

  std::vector<docs::annotationStruct> same = {feature(1, 400)};
  std::string mutated = B;
  for (size_t i = 20; i < 400; i += 40) mutated[i] = mutated[i] == 'A' ? 'C' : 'A';
  EXPECT_EQ(stdfeat::realignFeatures(same, mutated, B, quiet), stdfeat::Realign::Mismatch);
  EXPECT_EQ(ranges(same), (std::vector<std::pair<int, int>>{{1, 400}}));  // left as it was

  struct Stop : calign::AlignProgress {
    bool cancelRequested() override { return true; }
  } stop;
  EXPECT_EQ(stdfeat::realignFeatures(same, A, B, stop), stdfeat::Realign::Cancelled);
  EXPECT_EQ(ranges(same), (std::vector<std::pair<int, int>>{{1, 400}}));

  const calign::BandSettings band = stdfeat::realignBand();
  EXPECT_EQ(band.edgePercent, 0);
  EXPECT_TRUE(band.autoAdjust);
  EXPECT_TRUE(band.autoChoose);
}

}  // namespace
