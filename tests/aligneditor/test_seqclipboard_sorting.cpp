// Copy, paste and delete of whole records, and the sorts: masks and groups follow the
// records, the FASTA clipboard text reads back, and equal keys keep the Shell sort's order.
#include "aligneditor/model/seqclipboard.h"
#include "aligneditor/model/sorting.h"
#include "documents/textformats.h"
#include "harness/scripted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> titles(const docs::AlignDocument& d) {
  std::vector<std::string> out;
  for (const auto& s : d.seqs) out.push_back(s->title);
  return out;
}

void addTitled(docs::AlignDocument& d, const std::vector<std::string>& names) {
  for (const auto& n : names) d.addSequence(n, "AC" + n, "DNA", docs::ClassNucleotide);
  d.updateAlignmentLength();
}

void select(docs::AlignDocument& d, std::initializer_list<int> rows) {
  for (auto& s : d.seqs) s->selected = false;
  for (int i : rows) d[i].selected = true;
}

// The titles of group g's members, in member-list order.
std::vector<std::string> groupTitles(const docs::AlignDocument& d, int g) {
  std::vector<std::string> out;
  for (const auto* s : d.groups[size_t(g)].members) out.push_back(s->title);
  return out;
}

TEST(SequenceClipboard, FastaTextOfSelectedRecordsReadsBack) {
  docs::AlignDocument d;
  addTitled(d, {"a", "b", "c", "d", "e"});
  d[1].data.residues = std::string("AC~GT");
  select(d, {1, 4});
  const auto buffer = seqclip::copySelected(d);
  const std::string text = seqclip::fastaText(buffer);
  EXPECT_EQ(text, ">b\nAC~GT\n>e\nACe");
  docs::AlignDocument back;
  docs::readFasta(back, text);
  ASSERT_EQ(back.seqCount(), 2);
  EXPECT_EQ(back[0].title, "b");
  EXPECT_EQ(back[0].data.residues, "AC~GT");
  EXPECT_EQ(back[1].title, "e");
}

TEST(SequenceClipboard, PasteAfterTheLastSelectedMovesMasksAndGroups) {
  docs::AlignDocument src;
  addTitled(src, {"x", "y"});
  src[0].locus = "LOCUS x";
  src[0].annotations.resize(2);
  src[0].annotations[1].name = "cds";
  select(src, {0, 1});
  const auto buffer = seqclip::copySelected(src);

  docs::AlignDocument d;
  addTitled(d, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  d.groups.resize(1);
  d[7].groupIndex = 0;
  d[1].groupIndex = 0;
  d.rebuildGroupMembers();
  d.seqMaskIndex = 6;
  d.numberingMaskIndex = 2;
  select(d, {1, 3});
  EXPECT_EQ(seqclip::pasteRecords(d, buffer), 2);
  EXPECT_EQ(titles(d), (std::vector<std::string>{"0", "1", "2", "3", "x", "y", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(d.seqMaskIndex, 8);
  EXPECT_EQ(d.numberingMaskIndex, 2);
  EXPECT_EQ(d[4].locus, "LOCUS x");
  EXPECT_EQ(d[4].annotations[1].name, "cds");
  EXPECT_EQ(d[4].groupIndex, -1);
  EXPECT_EQ(groupTitles(d, 0), (std::vector<std::string>{"1", "7"}));
  EXPECT_TRUE(d.modified);
}

TEST(SequenceClipboard, PasteWithNothingSelectedAppends) {
  docs::AlignDocument d;
  addTitled(d, {"0", "1"});
  seqclip::CopyBuffer buffer(1);
  buffer[0].title = "new";
  seqclip::pasteRecords(d, buffer);
  EXPECT_EQ(titles(d), (std::vector<std::string>{"0", "1", "new"}));
}

TEST(SequenceClipboard, PasteStopsAtTheSequenceLimit) {
  testing_support::ScriptedDialogs dialogs;
  docs::AlignDocument d;
  for (int i = 0; i < docs::kMaxSequences - 1; ++i) d.addSequence("s", "A", "DNA", 1);
  d[0].selected = true;
  seqclip::CopyBuffer buffer(3);
  for (auto& b : buffer) b.title = "p";
  EXPECT_EQ(seqclip::pasteRecords(d, buffer), 1);
  EXPECT_EQ(d.seqCount(), docs::kMaxSequences);
  EXPECT_EQ(d[1].title, "p");  // still placed behind the selected record
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"You have reached the maximum supported number of sequences: 20000"}));
}

TEST(SequenceClipboard, DeleteMovesMasksAndClearsADeletedMask) {
  struct Case {
    std::initializer_list<int> deleted;
    int seqMask, numMask;
    int seqAfter, numAfter;
  };
  const Case cases[] = {
      {{1, 3}, 4, 2, 2, 1},    // both move up with their records
      {{4}, 4, 0, -1, 0},      // the mask itself goes: no mask (not the record behind it)
      {{4}, 3, 4, 3, -1},      // the last record was the mask: no index beyond the end
      {{0, 1, 2, 3, 4}, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    docs::AlignDocument d;
    addTitled(d, {"0", "1", "2", "3", "4"});
    d.groups.resize(2);
    d[1].groupIndex = 0;
    d[2].groupIndex = 0;
    d[4].groupIndex = 1;
    d.rebuildGroupMembers();
    d.structureMask = d.seqs[3].get();
    d.seqMaskIndex = c.seqMask;
    d.numberingMaskIndex = c.numMask;
    select(d, c.deleted);
    EXPECT_EQ(seqclip::deleteSelected(d), int(c.deleted.size()));
    EXPECT_EQ(d.seqMaskIndex, c.seqAfter);
    EXPECT_EQ(d.numberingMaskIndex, c.numAfter);
    for (int g = 0; g < 2; ++g)
      for (const auto* m : d.groups[size_t(g)].members) {
        bool live = false;
        for (const auto& s : d.seqs) live = live || s.get() == m;
        EXPECT_TRUE(live) << "a group still names a deleted record";
      }
    const bool structureGone = std::find(c.deleted.begin(), c.deleted.end(), 3) != c.deleted.end();
    EXPECT_EQ(d.structureMask == nullptr, structureGone);
  }
}

// ---- Sorting ------------------------------------------------------------------------------

TEST(SequenceSorting, ShellOrderOfEqualKeysAndPrefixes) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{"b", "A", "a"}, {"A", "a", "b"}},
      {{"ABC", "AB"}, {"AB", "ABC"}},
      {{"x", "9", "A", "1"}, {"1", "9", "A", "x"}},
      {{"\xe9", "F", "\xc9"}, {"F", "\xe9", "\xc9"}},  // accented letters upper-case, after ASCII
  };
  for (const Case& c : cases) {
    docs::AlignDocument d;
    addTitled(d, c.in);
    seqsort::sortByText(d, seqsort::TextKey::Title);
    EXPECT_EQ(titles(d), c.out);
  }
}

// Beyond eight records the gapped passes make the order of equal keys what it is.
TEST(SequenceSorting, ShellSortIsNotStableBeyondEightRecords) {
  // Twelve records: gaps 4 then 1. Keys: equal "B"s carry their old place in the title.
  docs::AlignDocument d;
  addTitled(d, {"b0", "b1", "b2", "b3", "a", "b5", "b6", "b7", "b8", "b9", "b10", "b11"});
  for (auto& s : d.seqs) s->accession = s->title == "a" ? "A" : "B";
  seqsort::sortByText(d, seqsort::TextKey::Accession);
  // The 4-gap pass carries "a" to the front over b0; b0 takes its place at 4.
  EXPECT_EQ(titles(d),
            (std::vector<std::string>{"a", "b1", "b2", "b3", "b0", "b5", "b6", "b7", "b8", "b9", "b10", "b11"}));
}

TEST(SequenceSorting, HeaderKeys) {
  docs::AlignDocument d;
  addTitled(d, {"p", "q", "r"});
  d[0].locus = "A";
  d[1].locus = "LOCUS X2";
  d[2].locus = "LOCUS       X1";
  seqsort::sortByText(d, seqsort::TextKey::Locus);
  // The blanks after the keyword count: seven of them sort before one blank and X.
  EXPECT_EQ(titles(d), (std::vector<std::string>{"r", "q", "p"}));
  EXPECT_EQ(seqsort::textKey(d[0], seqsort::TextKey::Locus), "       X1");

  d[0].definition = "LOCUS def";
  d[0].reference = "REFERENCE x";
  EXPECT_EQ(seqsort::textKey(d[0], seqsort::TextKey::Reference), "ENCE X");
  EXPECT_EQ(seqsort::textKey(d[1], seqsort::TextKey::Reference), "");

  // No accession anywhere: every record keeps its place.
  seqsort::sortByText(d, seqsort::TextKey::Accession);
  EXPECT_EQ(titles(d), (std::vector<std::string>{"r", "q", "p"}));
}

TEST(SequenceSorting, MasksAndGroupsFollowTheirRecords) {
  docs::AlignDocument d;
  addTitled(d, {"d", "c", "b", "a"});
  d.groups.resize(1);
  d[0].groupIndex = 0;
  d[3].groupIndex = 0;
  d.rebuildGroupMembers();
  d.seqMaskIndex = 1;
  d.numberingMaskIndex = 0;
  seqsort::sortByText(d, seqsort::TextKey::Title);
  EXPECT_EQ(titles(d), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(d[d.seqMaskIndex].title, "c");
  EXPECT_EQ(d[d.numberingMaskIndex].title, "d");
  EXPECT_EQ(groupTitles(d, 0), (std::vector<std::string>{"a", "d"}));
}

// Undo of a sort, paste or delete puts the masks back on the records they named.
TEST(SequenceSorting, UndoPutsTheMasksBack) {
  docs::AlignDocument d;
  addTitled(d, {"c", "b", "a"});
  d.seqMaskIndex = 0;
  d.numberingMaskIndex = 2;
  d.structureMask = d.seqs[1].get();
  ASSERT_TRUE(d.saveUndo());
  seqsort::sortByText(d, seqsort::TextKey::Title);
  EXPECT_EQ(d.seqMaskIndex, 2);
  select(d, {1});
  seqclip::deleteSelected(d);
  EXPECT_EQ(d.structureMask, nullptr);
  ASSERT_TRUE(d.restoreUndo());
  EXPECT_EQ(titles(d), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(d.seqMaskIndex, 0);
  EXPECT_EQ(d.numberingMaskIndex, 2);
  EXPECT_EQ(d.structureMask, d.seqs[1].get());
}

// Consensus and mask rows are not sorted: the sequences are ordered around them.
TEST(SequenceSorting, ConsensusAndMaskRowsKeepTheirPlaces) {
  struct Row {
    const char* title;
    int cls;
    bool consensus;
  };
  struct Case {
    std::vector<Row> rows;
    std::vector<std::string> byTitle;
  };
  const Case cases[] = {
      {{{"zeta", 1, false}, {"beta", 1, false}, {"alpha", 1, false}, {"Clustal Consensus", 1, true}},
       {"alpha", "beta", "zeta", "Clustal Consensus"}},
      {{{"Mask", docs::ClassSequenceMask, false}, {"c", 0, false}, {"a", 0, false}, {"b", 0, false}},
       {"Mask", "a", "b", "c"}},
      {{{"y", 1, false}, {"Structure", docs::ClassStructureMask, false}, {"x", 1, false}, {"w", 1, false}},
       {"w", "Structure", "x", "y"}},
      // A comment row is sorted by its title like the sequences.
      {{{"b", 1, false}, {"a note", 2, false}, {"a", 1, false}}, {"a", "a note", "b"}},
  };
  for (const Case& c : cases) {
    docs::AlignDocument d;
    for (const Row& r : c.rows) d.addSequence(r.title, "ACGT", "DNA", r.cls).consensusRow = r.consensus;
    d.seqMaskIndex = 0;
    seqsort::sortByText(d, seqsort::TextKey::Title);
    EXPECT_EQ(titles(d), c.byTitle);
    EXPECT_EQ(d[d.seqMaskIndex].title, c.rows[0].title);
  }

  // The frequency sort: the consensus row stays last, the mask row first; comment rows
  // still go after the sequences.
  docs::AlignDocument d;
  d.addSequence("mask", "****", "DNA", docs::ClassSequenceMask);
  d.addSequence("odd", "TTTT", "DNA", docs::ClassNucleotide);
  d.addSequence("note", "AAAA", "Comments", 2);
  d.addSequence("major", "ACGT", "DNA", docs::ClassNucleotide);
  d.addSequence("near", "ACGA", "DNA", docs::ClassNucleotide);
  d.addSequence("Clustal Consensus", "ACGT", "DNA", docs::ClassNucleotide).consensusRow = true;
  seqsort::sortByFrequency(d, 1, 4, "ACGTU-~.", "ACDEFGHIKLMNPQRSTVWY");
  EXPECT_EQ(titles(d), (std::vector<std::string>{"mask", "major", "near", "odd", "note", "Clustal Consensus"}));
}

TEST(SequenceSorting, FrequencySortColumnsAndOrder) {
  docs::AlignDocument d;
  auto add = [&](const char* title, const char* text, int cls = docs::ClassNucleotide) {
    d.addSequence(title, text, cls == 2 ? "Comments" : "DNA", cls);
  };
  add("note", "AAAA", 2);
  add("odd", "TTTT");
  add("major", "ACGT");
  add("near", "ACGA");
  add("major2", "acgt");
  int first = 0, last = 0;
  EXPECT_EQ(seqsort::selectedColumns(d, first, last), seqsort::ColumnCheck::NoColumns);
  for (auto& s : d.seqs) {
    s->data.hasSelection = true;
    s->data.selStart = 1;
    s->data.selEnd = 4;
  }
  d[2].data.selEnd = 5;
  EXPECT_EQ(seqsort::selectedColumns(d, first, last), seqsort::ColumnCheck::NonSymmetric);
  d[2].data.selEnd = 4;
  ASSERT_EQ(seqsort::selectedColumns(d, first, last), seqsort::ColumnCheck::Ok);
  d.seqMaskIndex = 0;
  seqsort::sortByFrequency(d, first, last, "ACGTU-~.", "ACDEFGHIKLMNPQRSTVWY");
  // Scores: major and major2 12, near 10, odd 6; the comment row goes last whatever it holds.
  EXPECT_EQ(titles(d), (std::vector<std::string>{"major", "major2", "near", "odd", "note"}));
  EXPECT_EQ(d[d.seqMaskIndex].title, "note");
}

}  // namespace
