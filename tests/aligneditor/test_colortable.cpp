#include "aligneditor/TColorTable.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using colortab::LoadResult;
using colortab::Rows;

struct Parsed {
  LoadResult result;
  Rows rows;
};

Parsed parse(const std::string& text) {
  Parsed p;
  p.result = colortab::parse(text, p.rows);
  return p;
}

TEST(ColorTab, LayoutRules) {
  {
    auto p = parse("/amino acids/\n255\nAa\n/////\n");
    EXPECT_EQ(p.result, LoadResult::Ok);
    EXPECT_EQ(p.rows.amino['A'], 255u);
    EXPECT_EQ(p.rows.amino['a'], 255u);
    EXPECT_EQ(p.rows.amino['B'], 0u);
    EXPECT_EQ(p.rows.nucleotide['A'], 0u);
  }
  {
    auto p = parse("/nucleotides/\r\n32768\r\nACGT\r\n/////\r\n");
    EXPECT_EQ(p.rows.nucleotide['G'], 32768u);
    EXPECT_EQ(p.rows.nucleotide['g'], 0u);
  }
  {  // no closing line at the end of the file keeps every pair
    auto p = parse("/nucleotides/\r16711680\rA\r255\rC");
    EXPECT_EQ(p.rows.nucleotide['A'], 16711680u);
    EXPECT_EQ(p.rows.nucleotide['C'], 255u);
  }
  {  // a later section overwrites only what it lists; a character listed twice keeps the last colour
    auto p = parse("/amino acids/\n1\nAB\n2\nB\n/////\n/amino acids/\n3\nC\n/////\n");
    EXPECT_EQ(p.rows.amino['A'], 1u);
    EXPECT_EQ(p.rows.amino['B'], 2u);
    EXPECT_EQ(p.rows.amino['C'], 3u);
  }
  {  // an empty characters line ends the section; lines up to the next header are ignored
    auto p = parse("/amino acids/\n5\n\n7\nX\n/nucleotides/\n9\nT\n");
    EXPECT_EQ(p.result, LoadResult::Ok);
    EXPECT_EQ(p.rows.amino['X'], 0u);
    EXPECT_EQ(p.rows.nucleotide['T'], 9u);
  }
  {  // a characters line that is a header switches sections after colouring its characters
    auto p = parse("/amino acids/\n4\n/nucleotides/\n6\nU\n");
    EXPECT_EQ(p.rows.amino['/'], 4u);
    EXPECT_EQ(p.rows.amino['n'], 4u);
    EXPECT_EQ(p.rows.nucleotide['U'], 6u);
  }
  {  // text outside a section is ignored; codes from 127 up are never stored
    auto p = parse("junk\n12\nA\n/amino acids/\n8\n\x7f\xe9Z\n/////\n");
    EXPECT_EQ(p.rows.amino['A'], 0u);
    EXPECT_EQ(p.rows.amino['Z'], 8u);
  }
}

TEST(ColorTab, AColourLineThatIsNoNumberStopsTheLoad) {
  for (std::string text : {std::string("/amino acids/\n1\nA\nred\nB\n2\nC\n"),
                           std::string("/amino acids/\n1\nA\n\nB\n"),  // empty line where a colour is due
                           std::string("/amino acids/\n1\nA\n/nucleotides/\n2\nC\n")}) {
    auto p = parse(text);
    EXPECT_EQ(p.result, LoadResult::BadColourLine) << text;
    EXPECT_EQ(p.rows.amino['A'], 1u);
    EXPECT_EQ(p.rows.amino['C'], 0u);
    EXPECT_EQ(p.rows.nucleotide['C'], 0u);
  }
}

TEST(ColorTab, ShippedTableColoursEveryResidue) {
  testing_support::TempFolders tf;
  TColorTable t(nullptr, tf.programDir());
  t.LoadColorTable();
  for (char c : std::string("ACGTUacgtu")) EXPECT_NE(t.colour(1, static_cast<unsigned char>(c)), 0u) << c;
  for (char c : std::string("ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy"))
    EXPECT_NE(t.colour(0, static_cast<unsigned char>(c)), 0u) << c;
  EXPECT_EQ(t.colour(0, 200), 0u);
}

TEST(ColorTab, MissingFileIsReportedAndLeavesEveryColourBlack) {
  testing_support::TempFolders tf;
  TColorTable t(nullptr, tf.programDir());
  t.LoadColorTable();
  std::filesystem::remove(tf.program("tables/color.tab"));
  testing_support::ScriptedDialogs dialogs;
  t.LoadColorTable();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"color table file not found"});
  EXPECT_EQ(t.colour(1, 'A'), 0u);
}

}  // namespace
