// Find next ORF on plain rows: the settings' codon lists, where the search begins, the
// reading on the aligned text with its gaps, and walking one ORF after another.
#include "aligneditor/model/orfsearch.h"

#include <gtest/gtest.h>

namespace {

using namespace orfsearch;

std::string rep(const char* s, int n) {
  std::string o;
  for (int i = 0; i < n; ++i) o += s;
  return o;
}

TEST(OrfSearch, CodonListsFromSettings) {
  struct Case {
    const char* start;
    const char* stops;
    std::vector<std::string> starts, stopList;
    bool any;
  };
  const std::vector<std::string> dflt{"TGA", "TAA", "TAG"};
  const Case cases[] = {
      {"ATG", "UGA;UAA;UAG", {"ATG"}, dflt, false},
      {"atg, gtg", "tga taa", {"ATG", "GTG"}, {"TGA", "TAA"}, false},
      // Letters gather across a separator until three stand together: nothing is stored.
      {"AT;ATG", "", {"ATG"}, dflt, false},
      {"AUG", "UAG", {"ATG"}, {"TAG"}, false},
      {"any", "TAA", {"ANY"}, {"TAA"}, true},
      {"AAA;CCC;GGG;TTT;ACA;CAC;GTG", "", {"AAA", "CCC", "GGG", "TTT", "ACA", "CAC"}, dflt, false},
  };
  for (const Case& c : cases) {
    const Settings s = settingsFrom(c.start, c.stops, 50);
    EXPECT_EQ(s.starts, c.starts) << c.start;
    EXPECT_EQ(s.stops, c.stopList) << c.stops;
    EXPECT_EQ(s.anyStart, c.any) << c.start;
  }
}

TEST(OrfSearch, OneRowCases) {
  struct Case {
    const char* what;
    std::string text;
    const char* start;
    int minimum;
    int first, last;  // 0, 0: none found
  };
  const Case cases[] = {
      {"50 codons counting ATG", "ATG" + rep("AAA", 49) + "TAA" + "GGG", "ATG", 50, 1, 150},
      {"49 codons", "ATG" + rep("AAA", 48) + "TAA" + "GGG", "ATG", 50, 0, 0},
      {"stop as the last codon is selected", "ATG" + rep("AAA", 49) + "TAA", "ATG", 50, 1, 153},
      {"off the end: the last codon not counted", "ATG" + rep("AAA", 50), "ATG", 50, 1, 153},
      {"off the end, one short", "ATG" + rep("AAA", 49), "ATG", 50, 0, 0},
      {"frame 2, off the end", "C" + std::string("ATG") + rep("AAA", 50) + "C", "ATG", 50, 2, 154},
      {"frame 3, off the end", "CC" + std::string("ATG") + rep("AAA", 50) + "CC", "ATG", 50, 3, 155},
      {"lower case and U", "aug" + rep("aaa", 49) + "uaa" + "ggg", "ATG", 50, 1, 150},
      {"gap columns keeping the frame", "ATG" + rep("AAA", 20) + "---" + rep("AAA", 29) + "TAA" + "GGG", "ATG", 50,
       1, 153},
      // A gap inside a codon hides it: the stop is not seen and the ORF runs on.
      {"gap splitting the stop", "ATG" + rep("AAA", 49) + "T-AA" + "GGGGGG", "ATG", 50, 1, 159},
      {"gap splitting the start", "A-TG" + rep("AAA", 60), "ATG", 50, 0, 0},
      {"any start", "CCCTAAGGG", "ANY", 1, 1, 3},
      {"any start skips short ones", "CCCTAAGGGAAACCCTTTGGG", "ANY", 4, 2, 19},
  };
  for (const Case& c : cases) {
    const Result r = findNextOrf({{c.text, true}}, settingsFrom(c.start, "", c.minimum));
    if (c.first == 0) {
      EXPECT_EQ(r.kind, Result::NotFound) << c.what << " " << r.first << ".." << r.last;
      continue;
    }
    ASSERT_EQ(r.kind, Result::Found) << c.what;
    EXPECT_EQ(r.row, 0) << c.what;
    EXPECT_EQ(r.first, c.first) << c.what;
    EXPECT_EQ(r.last, c.last) << c.what;
  }
}

// The search starts one column after the current ORF's first column, so repeated runs visit
// the ORFs one after another, also one that starts inside the previous one.
TEST(OrfSearch, RepeatedRunsWalkTheOrfs) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> rows;  // text, selected
    std::vector<std::tuple<int, int, int>> finds;    // row, first, last
  };
  const Case cases[] = {
      {"two in a row", {{"ATGAAAAAATAACATGCCCCCCTGA", true}}, {{0, 1, 9}, {0, 14, 25}}},
      {"one inside the other", {{"ATGATGAAATAA", true}}, {{0, 1, 12}, {0, 4, 12}}},
      {"several selected sequences", {{"CCCCCC", true}, {"ATGAAAAAATAA", false}, {"GGATGCCCTAGG", true}}, {{2, 3, 11}}},
      {"on to the next selected sequence",
       {{"ATGAAAAAATAA", true}, {"ATGCCCTAG", true}},
       {{0, 1, 12}, {1, 1, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Row> rows;
    for (const auto& [text, selected] : c.rows) rows.push_back({text, selected});
    const Settings s = settingsFrom("ATG", "", 2);
    for (const auto& [row, first, last] : c.finds) {
      const Result r = findNextOrf(rows, s);
      ASSERT_EQ(r.kind, Result::Found);
      EXPECT_EQ(r.row, row);
      EXPECT_EQ(r.first, first);
      EXPECT_EQ(r.last, last);
      // The window leaves the found ORF as the only residue selection.
      for (Row& x : rows) x.hasSelection = false;
      rows[size_t(r.row)].hasSelection = true;
      rows[size_t(r.row)].selStart = r.first;
    }
    EXPECT_EQ(findNextOrf(rows, s).kind, Result::NotFound);
  }
}

TEST(OrfSearch, WhatIsSearched) {
  const Settings s = settingsFrom("ATG", "", 2);
  const std::string orf = "ATGAAAAAATAA";
  // A sequence left unselected gives a place to start from, and then nothing is found.
  EXPECT_EQ(findNextOrf({{orf, false}, {orf, false}}, s).kind, Result::NotFound);
  EXPECT_EQ(findNextOrf({{orf, true, 2}}, s).kind, Result::NotFound);
  EXPECT_EQ(findNextOrf({{orf, false, 2}}, s).kind, Result::NothingSelected);
  EXPECT_EQ(findNextOrf({}, s).kind, Result::NothingSelected);
  // A selected sequence below a mask row is searched.
  const Result r = findNextOrf({{"", false, 2}, {orf, true}}, s);
  ASSERT_EQ(r.kind, Result::Found);
  EXPECT_EQ(r.row, 1);
  // Unselected sequences are passed over.
  EXPECT_EQ(findNextOrf({{orf, false}, {"CCCCCCCCC", true}}, s).kind, Result::NotFound);
}

}  // namespace
