#include "aligneditor/shading.h"
#include "documents/aligndocument.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace alignview;

namespace {
const char* const kAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct Doc {
  docs::AlignDocument doc;
  void add(const std::string& residues, int cls) { doc.addSequence("s", docs::SharedText(residues), "", cls); }
};

std::vector<int> levels(Doc& d, int first, int n, const char* amino = kAll, const char* nuc = kAll) {
  ColumnStats stats;
  stats.sync(rowTexts(d.doc), IncludedChars::from(amino, nuc));
  std::vector<int> out;
  strengthLevels(rowTexts(d.doc), stats, first, n, out);
  return out;
}
}  // namespace

TEST(StrengthShading, ColumnLevels) {
  struct Case {
    std::vector<std::string> rows;
    int cls;
    int expected;
  } cases[] = {
      {{"A", "A", "A", "A"}, 0, 0},
      {{"A", "C", "D", "E"}, 0, 116},   // ln 4 x 255 / ln 21
      {{"A", "C", "G", "T"}, 1, 215},   // 219 cut to 215
      {{"C", "C", "-", "-"}, 1, 164},   // the two gaps fall into bins A and B
      {{"a", "A", "a", "A"}, 1, 0},     // lower case counts with upper case
  };
  for (const auto& c : cases) {
    Doc d;
    for (const auto& r : c.rows) d.add(r, c.cls);
    auto l = levels(d, 1, 1);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], c.expected) << c.rows[0] << c.rows[1] << c.rows[2] << c.rows[3];
  }
}

TEST(StrengthShading, ExcludedLettersCountOnlyAsRows) {
  Doc d;
  for (auto r : {"A", "A", "X", "X"}) d.add(r, 0);
  // X not included: two of four rows in bin A, H = -(0.5 ln 0.5), lower than A/A/X/X.
  auto without = levels(d, 1, 1, "ACDEFGHIKLMNPQRSTVWY");
  auto with = levels(d, 1, 1);
  EXPECT_EQ(without[0], int(0.5 * std::log(2.0) * 255 / 3.044522437723));
  EXPECT_LT(without[0], with[0]);
}

TEST(StrengthShading, ScaleFollowsTheFirstRowThatIsNotAComment) {
  Doc d;
  d.add("----", 3);  // a mask of class 3 first: the nucleotide factor, though the rest are proteins
  for (auto r : {"A", "C", "D", "E"}) d.add(r, 0);
  EXPECT_EQ(levels(d, 1, 1)[0], 215);
  Doc empty;
  EXPECT_TRUE(levels(empty, 1, 5).empty());
}

TEST(StrengthShading, GapBinsRotateAcrossColumnsOfOneCall) {
  Doc d;
  d.add("A-", 1);
  d.add("A-", 1);
  d.add("-A", 1);
  d.add("-A", 1);
  // Column 1: gaps go to bins A and B (A collides: 3 A + 1 B). Column 2: bins C and D.
  auto l = levels(d, 1, 2);
  double h1 = -(0.75 * std::log(0.75) + 0.25 * std::log(0.25));
  double h2 = -(0.5 * std::log(0.5) + 2 * 0.25 * std::log(0.25));
  EXPECT_EQ(l[0], int(h1 * 255 / 1.609437912434));
  EXPECT_EQ(l[1], int(h2 * 255 / 1.609437912434));
  // Beyond every row: level 0.
  EXPECT_EQ(levels(d, 3, 1)[0], 0);
}

TEST(StrengthShading, CountsAreCachedAndDroppedWhenARowChanges) {
  Doc d;
  for (int i = 0; i < 4; ++i) d.add(std::string(300, 'A'), 1);
  ColumnStats stats;
  auto inc = IncludedChars::from(kAll, kAll);
  stats.sync(rowTexts(d.doc), inc);
  std::vector<int> out;
  strengthLevels(rowTexts(d.doc), stats, 1, 100, out);
  EXPECT_EQ(stats.blocksBuilt(), 2);
  strengthLevels(rowTexts(d.doc), stats, 1, 100, out);
  EXPECT_EQ(stats.blocksBuilt(), 2);  // nothing counted again
  EXPECT_EQ(out[50], 0);
  // An edit (a new text for the row) is seen at the next sync.
  d.doc[0].data.residues = std::string(300, 'C');
  stats.sync(rowTexts(d.doc), inc);
  EXPECT_EQ(stats.blocksBuilt(), 0);
  strengthLevels(rowTexts(d.doc), stats, 1, 100, out);
  EXPECT_GT(out[50], 0);
  // In-place edits are announced.
  d.doc[0].data.residues.edit()[10] = 'A';
  stats.invalidate();
  strengthLevels(rowTexts(d.doc), stats, 1, 100, out);
  EXPECT_EQ(out[10], 0);
}
