// Restoring an alignment read back from an outside aligner: numeric order, header and group
// copies; and the rows the graphic view receives.
#include "documents/recordcopy.h"
#include "doc_testing.h"

#include <gtest/gtest.h>

namespace {

using doctest::titlesOf;

void add(docs::AlignDocument& d, const std::string& title, const std::string& residues = "ACGT",
         int32_t cls = docs::ClassNucleotide) {
  d.addSequence(title, residues, "DNA", cls);
}

TEST(RecordCopy, NumericSortOrdersByValueAndLeavesConsensusRowsInPlace) {
  struct Case {
    std::vector<std::string> titles;
    int consensusAt;  // -1: none
    std::vector<std::string> expected;
  } cases[] = {
      {{"10", "9", "100"}, -1, {"9", "10", "100"}},
      {{"10", "Consensus", "9", "100"}, 1, {"9", "Consensus", "10", "100"}},
      {{"3", "-1", "+2", "0"}, -1, {"-1", "0", "+2", "3"}},
      {{"5"}, -1, {"5"}},
  };
  for (const Case& c : cases) {
    docs::AlignDocument d;
    for (const auto& t : c.titles) add(d, t, t);  // residues name the record, to see it moved whole
    if (c.consensusAt >= 0) d[c.consensusAt].consensusRow = true;
    EXPECT_EQ(docs::sortByNumericTitle(d), std::nullopt);
    EXPECT_EQ(titlesOf(d), c.expected);
    for (int i = 0; i < d.seqCount(); ++i) EXPECT_EQ(d[i].data.residues.str(), d[i].title);
  }
}

// A title that is not a number stops the sort before any record moves, so the header copies
// that follow cannot land on the wrong records.
TEST(RecordCopy, NumericSortWithANonNumericTitleMovesNothing) {
  docs::AlignDocument d;
  for (const char* t : {"10", "9", "x7", "1"}) add(d, t);
  d.groups.push_back({});
  d[0].groupIndex = 0;
  d.rebuildGroupMembers();
  EXPECT_EQ(docs::sortByNumericTitle(d), std::optional<std::string>("x7"));
  EXPECT_EQ(titlesOf(d), (std::vector<std::string>{"10", "9", "x7", "1"}));
}

TEST(RecordCopy, NumericSortKeepsMasksAndGroupsOnTheirRecords) {
  docs::AlignDocument d;
  for (const char* t : {"3", "2", "1"}) add(d, t);
  d.seqMaskIndex = 0;        // record "3"
  d.numberingMaskIndex = 1;  // record "2"
  d.groups.push_back({});
  d[0].groupIndex = 0;
  d[2].groupIndex = 0;
  d.rebuildGroupMembers();
  ASSERT_EQ(docs::sortByNumericTitle(d), std::nullopt);
  EXPECT_EQ(d[d.seqMaskIndex].title, "3");
  EXPECT_EQ(d[d.numberingMaskIndex].title, "2");
  ASSERT_EQ(d.groups[0].memberCount(), 2);
  EXPECT_EQ(d.groups[0].members[0]->title, "1");  // members follow record order
  EXPECT_EQ(d.groups[0].members[1]->title, "3");
}

// The sort and header copies as they follow each other after an outside alignment: the
// result window names its records by number, the headers come back by index, and the groups
// come back with their members.
TEST(RecordCopy, SortThenHeaderAndGroupCopiesRestoreTheSourceRecords) {
  docs::AlignDocument src;
  add(src, "alpha", "AAAA");
  add(src, "beta", "CCCC");
  add(src, "gamma", "GGGG");
  src[1].definition = "beta definition";
  src[1].locus = "BETA";
  src[1].features = "gene 1..4";
  src[1].keywords = "source keywords";
  src[1].data.savedResidues = "ATGATG";
  src.groups.resize(2);
  src.groups[0].name = "first";
  src.groups[0].color = 0x00FF00;
  src.groups[0].lockAlignment = true;
  src.groups[1].name = "second";
  src[0].groupIndex = 1;
  src[1].groupIndex = 0;
  src[2].groupIndex = 0;
  src.rebuildGroupMembers();

  docs::AlignDocument out;  // the aligner's order, records named by their index in the source
  add(out, "2", "GG-GG");
  add(out, "0", "AA-AA");
  add(out, "1", "CC-CC");
  out[2].keywords = "result keywords";
  ASSERT_EQ(docs::sortByNumericTitle(out), std::nullopt);
  for (int i = 0; i < src.seqCount(); ++i) ASSERT_TRUE(docs::copyRecordHeader(src, i, out, i));
  docs::copyGroups(src, out);

  EXPECT_EQ(titlesOf(out), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(doctest::residuesOf(out), (std::vector<std::string>{"AA-AA", "CC-CC", "GG-GG"}));
  EXPECT_EQ(out[1].definition, "beta definition");
  EXPECT_EQ(out[1].locus, "BETA");
  EXPECT_EQ(out[1].features, "gene 1..4");
  EXPECT_EQ(out[1].data.savedResidues, "ATGATG");
  EXPECT_EQ(out[1].keywords, "result keywords");  // the target keeps its own
  ASSERT_EQ(out.groups.size(), 2u);
  EXPECT_EQ(out.groups[0].name, "first");
  EXPECT_EQ(out.groups[0].color, 0x00FF00);
  EXPECT_TRUE(out.groups[0].lockAlignment);
  ASSERT_EQ(out.groups[0].memberCount(), 2);
  EXPECT_EQ(out.groups[0].members[0], &out[1]);
  EXPECT_EQ(out.groups[0].members[1], &out[2]);
  ASSERT_EQ(out.groups[1].memberCount(), 1);
  EXPECT_EQ(out.groups[1].members[0], &out[0]);
}

// The features come back with the record: the same residues, so the same residue numbers,
// but their columns are found again in the target's own gaps (an aligner re-gaps every row).
TEST(RecordCopy, HeaderCopyBringsTheFeaturesIntoTheTargetsColumns) {
  struct Case {
    const char* source;  // the record's row where its features were drawn
    const char* target;  // the same residues as the aligner gapped them
    int32_t trueStart, trueEnd;
    int32_t alignStart, alignEnd;  // expected in the target
  } cases[] = {
      {"ACGTACGT", "ACGTACGT", 2, 5, 2, 5},
      {"ACGTACGT", "--AC-GTA--CGT", 2, 5, 4, 8},
      {"A-CG--TACGT", "ACGT-ACGT", 3, 6, 3, 7},
      {"ACGTACGT", "AC--GTACG-T", 6, 3, 8, 5},  // a reversed feature stays reversed
      {"ACGTACGT", "~~ACGTACGT..", 1, 8, 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
    docs::AlignDocument src, out;
    add(src, "seq", c.source);
    docs::annotationStruct f;
    f.name = "exon 1";
    f.description = "first exon";
    f.trueStart = c.trueStart;
    f.trueEnd = c.trueEnd;
    f.alignStart = 99;  // the source's columns mean nothing in the target
    f.alignEnd = 98;
    f.shape = 3;
    f.color = 0x0000FF;
    f.keyIndex = 7;
    src[0].annotations = {f, f};
    src[0].annotations[1].name = "exon 2";
    src[0].importedFeatureKeys = "CDS\n";
    add(out, "0", c.target);
    ASSERT_TRUE(docs::copyRecordHeader(src, 0, out, 0));
    ASSERT_EQ(out[0].annotationCount(), 2);
    for (const docs::annotationStruct& a : out[0].annotations) {
      EXPECT_EQ(a.trueStart, c.trueStart);
      EXPECT_EQ(a.trueEnd, c.trueEnd);
      EXPECT_EQ(a.alignStart, c.alignStart);
      EXPECT_EQ(a.alignEnd, c.alignEnd);
      EXPECT_EQ(a.description, "first exon");
      EXPECT_EQ(a.shape, 3);
      EXPECT_EQ(a.color, 0x0000FF);
      EXPECT_EQ(a.keyIndex, 7);
    }
    EXPECT_EQ(out[0].annotations[1].name, "exon 2");
    EXPECT_EQ(out[0].importedFeatureKeys, "CDS\n");
    EXPECT_EQ(out[0].data.residues.str(), c.target);  // the residues stay the target's
    EXPECT_EQ(src[0].annotations[0].alignStart, 99);   // the source keeps its own
  }
}

TEST(RecordCopy, HeaderCopyRefusesAnIndexAtOrPastTheCount) {
  docs::AlignDocument src, dst;
  add(src, "a");
  add(dst, "b");
  EXPECT_FALSE(docs::copyRecordHeader(src, 0, dst, 1));
  EXPECT_FALSE(docs::copyRecordHeader(src, 1, dst, 0));
  EXPECT_FALSE(docs::copyRecordHeader(src, -1, dst, 0));
  EXPECT_EQ(dst[0].title, "b");
}

TEST(RecordCopy, GroupCopyToRecordsWithoutGroupsGivesEmptyGroups) {
  docs::AlignDocument src, dst;
  add(src, "a");
  src.groups.resize(3);
  src[0].groupIndex = 2;
  src.rebuildGroupMembers();
  add(dst, "b");
  docs::copyGroups(src, dst);
  ASSERT_EQ(dst.groups.size(), 3u);
  for (const auto& g : dst.groups) EXPECT_EQ(g.memberCount(), 0);
}

TEST(RecordCopy, GraphicViewRowsTakeSelectedRecordsWithResidues) {
  docs::AlignDocument d;
  add(d, "p1", "MKV", docs::ClassProtein);
  add(d, "comment", "", 2);
  add(d, "p2", "MKVLLA", docs::ClassProtein);
  add(d, "skip", "MK", docs::ClassProtein);
  for (int i : {0, 1, 2}) d[i].selected = true;
  docs::GraphicRows r = docs::graphicViewRows(d, 2);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[1].title, "p2");
  EXPECT_EQ(r.referenceRow, 1);
  EXPECT_TRUE(r.protein);
  EXPECT_EQ(r.longest, 6);
  // A reference that is not handed over leaves the row at -1; one nucleotide row clears protein.
  add(d, "n", "ACGTACGTAC");
  d[4].selected = true;
  r = docs::graphicViewRows(d, 3);
  EXPECT_EQ(r.referenceRow, -1);
  EXPECT_FALSE(r.protein);
  EXPECT_EQ(r.longest, 10);
}

TEST(RecordCopy, RichTextRowsKeepClassTwoAndLeaveTheReferenceAtZero) {
  docs::AlignDocument d;
  add(d, "p1", "MKV", docs::ClassProtein);
  add(d, "comment", "xxxxxxx", 2);
  add(d, "p2", "MKVLLA", docs::ClassProtein);
  for (int i : {0, 1, 2}) d[i].selected = true;
  docs::GraphicRows r = docs::graphicViewRows(d, 2, docs::GraphicRowsFor::RichText);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[1].title, "comment");
  EXPECT_EQ(r.rows[1].residueClass, 2);
  EXPECT_EQ(r.referenceRow, 0);
  EXPECT_TRUE(r.protein);
  EXPECT_EQ(r.longest, 7);
}

}  // namespace
