// Merging by a reference sequence, appending by position, removing records and
// importing files of several formats into one document.
#include "doc_testing.h"

#include "documents/import.h"
#include "documents/merge.h"

#include <random>

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

// Joins imported records to those a document already holds and checks the titles and residues that
// result. Both kinds stand in one list, current records first, and the index of the first imported
// one is the border handed to the merge and append calls. A merge lines the two sides up by the
// gaps of one reference row from each; an append joins rows by their position. Where a question is
// expected, its answer is set before the call and the collected message texts are checked after
// it.
class MergeTest : public DocTest {
 protected:
  // Current records, then the imported ones; returns n.
  int load(const std::vector<std::pair<std::string, std::string>>& current,
           const std::vector<std::pair<std::string, std::string>>& imported) {
    for (const auto& [t, r] : current) add(t, r);
    for (const auto& [t, r] : imported) add(t, r);
    return int(current.size());
  }
};

// The gap-column walk done one column at a time, as the merge is described: the oracle
// for the one-pass rebuild.
void slowMerge(std::vector<std::string>& rows, int r1, int r2, int n) {
  auto gap = [](char c) { return c == '-' || c == '~' || c == '.'; };
  // Columns count from 1. A row that reaches column i gets the gap before its i-th character; a
  // shorter one gets a single gap at its end, so "GA" with i = 4 becomes "GA-" and is not filled
  // up to the column.
  auto insert = [&](int from, int to, size_t i) {
    for (int k = from; k < to; ++k) {
      std::string& s = rows[size_t(k)];
      if (s.size() >= i) s.insert(i - 1, 1, '-');
      else s += '-';
    }
  };
  // The sizes are read afresh on every turn because insertions lengthen the references during the
  // walk.
  for (size_t i = 1; i <= rows[size_t(r1)].size() || i <= rows[size_t(r2)].size(); ++i) {
    if (rows[size_t(r1)].size() >= i && rows[size_t(r2)].size() >= i && gap(rows[size_t(r1)][i - 1]) &&
        !gap(rows[size_t(r2)][i - 1]))
      insert(n, int(rows.size()), i);
    // If the test above has just inserted, both references now hold a gap in column i and this one
    // fails, so a column opens a gap on one side at most.
    if (rows[size_t(r1)].size() >= i && rows[size_t(r2)].size() >= i && gap(rows[size_t(r2)][i - 1]) &&
        !gap(rows[size_t(r1)][i - 1]))
      insert(0, n, i);
  }
}

TEST_F(MergeTest, GapsOfBothReferencesGoIntoTheOtherSideColumnByColumn) {
  const int n = load({{"ref", "A-CGT"}, {"x", "TTAGG"}, {"short", "GA"}},
                     {{"ref", "AC-GT"}, {"y", "CCG-A"}, {"z", "GGGGGG"}});
  // Column 2 has a gap against C, so the imported rows get one there; column 4 then has G against
  // a gap, so the current rows get one. Both references become "A-C-GT", and z, now 7 long, sets
  // the length the others are padded to.
  EXPECT_TRUE(mergeByReference(doc, 0, 3, n, false));
  // The imported reference went (same texts, same title); every row is padded to the length.
  EXPECT_EQ(titles(), (Strings{"ref", "x", "short", "y", "z"}));
  EXPECT_EQ(residues(), (Strings{"A-C-GT-", "TTA-GG-", "GA-----", "C-CG-A-", "G-GGGGG"}));
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MergeTest, LastResidueAgainstAGapAndDifferentTitlesKeepBothReferences) {
  const int n = load({{"cur", "ACG-T"}}, {{"imp", "acgt"}, {"o", "TTTT"}});
  // The case difference raises no question. In column 4 the gap meets t, the last imported
  // residue, so the imported side gets a gap before it.
  EXPECT_TRUE(mergeByReference(doc, 0, 1, n, false));
  EXPECT_EQ(residues(), (Strings{"ACG-T", "acg-t", "TTT-T"}));
}

TEST_F(MergeTest, OnePassAgreesWithTheColumnWalk) {
  // Random references over the same residues with their own gaps; sides of mixed lengths.
  std::mt19937 rng(7);
  // Both references are built from the same core, so they differ only in their gaps, which may be
  // any of the three gap characters, and in how many gaps trail at the end.
  auto gapped = [&](const std::string& core) {
    std::string s;
    for (char c : core) {
      while (rng() % 4 == 0) s += "-~."[rng() % 3];
      s += c;
    }
    while (rng() % 3 == 0) s += '-';
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    std::string core;
    for (int k = 0, len = 1 + int(rng() % 30); k < len; ++k) core += "ACGT"[rng() % 4];
    std::vector<std::string> rows = {gapped(core)};
    const int n = 1 + int(rng() % 3);
    // Lengths from 0 to 39 give rows that end before the references do, empty ones included, and
    // so reach the appending branch.
    for (int k = 1; k < n; ++k) rows.push_back(std::string(rng() % 40, 'C'));
    rows.push_back(gapped(core));
    for (int k = 0, m = int(rng() % 3); k < m; ++k) rows.push_back(std::string(rng() % 40, 'G'));
    std::vector<std::string> expect = rows;
    slowMerge(expect, 0, n, n);
    for (size_t k = 0; k < rows.size(); ++k) {
      seqStruct s;
      s.data.residues = rows[k];
      // Both column lists come from the untouched rows, not from the walked copy. There is no
      // padding here, so row lengths must agree as well.
      insertGapColumns(s, k < size_t(n) ? walkReferences(rows[0], rows[size_t(n)]).intoCurrent
                                        : walkReferences(rows[0], rows[size_t(n)]).intoImported);
      ASSERT_EQ(s.data.residues.str(), expect[k]) << "round " << round << " row " << k;
    }
  }
}

TEST_F(MergeTest, FeaturesMoveWithInsertedColumnsExceptOnConsensusRows) {
  seqStruct s;
  s.data.residues = std::string("ACGTACGT");
  annotationStruct a;
  a.alignStart = 3;
  a.alignEnd = 6;
  s.annotations = {a, a};
  s.annotations[1].alignStart = 6;  // reversed ends stay reversed
  s.annotations[1].alignEnd = 3;
  // Positions refer to the text as already grown: 2 gives "A-CGTACGT", and 5 is then the column of
  // the first T. The start moves from 3 to 4 and lies before column 5; the end moves from 6 to 7
  // to 8. Both still point at the same residues.
  insertGapColumns(s, {2, 5, 20});  // the last one is past the text: appended, no shift
  EXPECT_EQ(s.data.residues.str(), "A-CG-TACGT-");
  EXPECT_EQ(s.annotations[0].alignStart, 4);
  EXPECT_EQ(s.annotations[0].alignEnd, 8);
  EXPECT_EQ(s.annotations[1].alignStart, 8);
  EXPECT_EQ(s.annotations[1].alignEnd, 4);
  seqStruct c = s;
  c.consensusRow = true;
  insertGapColumns(c, {1});
  // The gap in column 1 would have moved the start to 5 on an ordinary row.
  EXPECT_EQ(c.annotations[0].alignStart, 4);
}

TEST_F(MergeTest, DifferentReferencesAsk) {
  struct Case {
    plat::Button answer;
    Strings titles;
  };
  for (const Case& c : {Case{plat::Yes, {"r", "q", "r2", "w"}}, Case{plat::No, {"r", "q"}}}) {
    doc.seqs.clear();
    // Without gaps the references are ACGT and ACT, so the merge has to ask. On Yes both stay
    // because their titles differ; on No the imported rows go.
    const int n = load({{"r", "ACGT"}, {"q", "TTTT"}}, {{"r2", "AC-T"}, {"w", "GGGG"}});
    dialogs.answerMessage(c.answer);
    EXPECT_EQ(mergeByReference(doc, 0, 2, n, false), c.answer == plat::Yes);
    EXPECT_EQ(titles(), c.titles);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Warning, the two selected sequences are not identical.\nWould you like to use them anyway?");
    dialogs.messages.clear();
  }
}

TEST_F(MergeTest, ReferencesDifferingInCaseOrGapsAreIdentical) {
  EXPECT_TRUE(sameReference("AC-gt.", "a~CG--T"));
  EXPECT_FALSE(sameReference("ACGT", "ACGA"));
  EXPECT_FALSE(sameReference("ACGT", "ACG"));
}

TEST_F(MergeTest, CancelledMergeRemovesTheImportedRecordsAndTheirRoles) {
  const int n = load({{"r", "ACGT"}}, {{"MASK", "1111"}, {"r", "ACGT"}});
  doc.seqMaskIndex = doc.numberingMaskIndex = 1;
  // A plain pointer into the record list: it would dangle once record 1 is removed, so the removal
  // has to reset it.
  doc.structureMask = doc.seqs[1].get();
  doc[0].selected = true;
  // The references are identical, so it is the last argument that makes this merge fail.
  EXPECT_FALSE(mergeByReference(doc, 0, 2, n, true));
  EXPECT_EQ(titles(), (Strings{"r"}));
  EXPECT_FALSE(doc[0].selected);
  EXPECT_EQ(doc.seqMaskIndex, -1);
  EXPECT_EQ(doc.structureMask, nullptr);
}

TEST_F(MergeTest, DeletingKeepsGroupsAndMasksOnTheirRecords) {
  add("a", "A");
  add("b", "C");
  add("c", "G");
  doc.groups.resize(1);
  doc[2].groupIndex = 0;
  doc.seqMaskIndex = 2;
  doc.rebuildGroupMembers();
  // One flag per record, true for those to delete. Record 2 moves down to 1, and the mask index
  // has to follow it.
  deleteRecords(doc, {false, true, false});
  EXPECT_EQ(titles(), (Strings{"a", "c"}));
  EXPECT_EQ(doc.seqMaskIndex, 1);
  ASSERT_EQ(doc.groups[0].members.size(), 1u);
  EXPECT_EQ(doc.groups[0].members[0]->title, "c");
}

// ---- Append -------------------------------------------------------------------------------

TEST_F(MergeTest, AppendJoinsPaddedTextsByPosition) {
  add("s1", "AC");
  add("s2", "ACGT");
  add("s3", "");
  doc.updateAlignmentLength();
  // The length of the current rows, 4, is taken before the imported ones join the list; each row
  // is padded to it before its new text is added.
  const int32_t L = doc.alignLength;
  add("S1", "TT");
  add("s2", "G");
  add("s3", "CCC");
  EXPECT_EQ(appendByPosition(doc, 3, L), AppendOutcome::Appended);
  EXPECT_EQ(titles(), (Strings{"s1", "s2", "s3"}));
  // The ends stay ragged, unlike after a merge: the total of 7 is 4 plus the longest added text.
  // "S1" matches "s1", so nothing is asked.
  EXPECT_EQ(residues(), (Strings{"AC--TT", "ACGTG", "----CCC"}));
  EXPECT_EQ(doc.alignLength, 7);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MergeTest, AppendOfUnequalCountsOrDeclinedTitlesLeavesTheDocument) {
  add("a", "AC");
  add("b", "AC");
  add("x", "GG");
  // Two current rows against one imported. A refused append also removes the imported rows, so the
  // next ones added start at index 2 again.
  EXPECT_EQ(appendByPosition(doc, 2, 2), AppendOutcome::CountMismatch);
  EXPECT_EQ(residues(), (Strings{"AC", "AC"}));
  add("b", "TT");
  add("a", "TT");
  dialogs.answerMessage(plat::No);
  EXPECT_EQ(appendByPosition(doc, 2, 2), AppendOutcome::Declined);
  EXPECT_EQ(residues(), (Strings{"AC", "AC"}));
  add("b", "TT");
  add("a", "GG");
  dialogs.answerMessage(plat::Yes);  // joined by position, not by title
  EXPECT_EQ(appendByPosition(doc, 2, 2), AppendOutcome::Appended);
  EXPECT_EQ(residues(), (Strings{"ACTT", "ACGG"}));
  // The append above used up its imported rows, so nothing stands from index 2 on.
  EXPECT_EQ(appendByPosition(doc, 2, 4), AppendOutcome::NothingAdded);
  EXPECT_EQ(dialogs.messageTexts(),
            (Strings{"These files do not have the same number of sequences.\nThey cannot be linked together in "
                     "this manner.",
                     "The sequence titles don't exactly match (or are out of order).\nDo you want to continue with "
                     "the merge?.\n(if the sequences are out of order, they will not be appended correctly.\nYou "
                     "must order them manually first).",
                     "The sequence titles don't exactly match (or are out of order).\nDo you want to continue with "
                     "the merge?.\n(if the sequences are out of order, they will not be appended correctly.\nYou "
                     "must order them manually first).",
                     "No alignment to add"}));
}

// ---- Import of several files ----------------------------------------------------------------

TEST_F(MergeTest, FilesOfThreeFormatsFollowOneAnotherInOneDocument) {
  spit(path("a.fas"), ">f1\nACGT\n>f2\nAC-T\n");
  spit(path("b.pir"), ">P1;p1\nfirst protein\nMKLV*\n");
  spit(path("c.aln"),
       "CLUSTAL W (1.83) multiple sequence alignment\n\n\nc1      ACGTAC\nc2      ACG-AC\n          ***  \n");
  add("old", "TTTT");
  // Cleared so that the check below shows the imports setting it.
  doc.modified = false;
  for (const char* f : {"a.fas", "b.pir", "c.aln"}) EXPECT_TRUE(importFile(doc, path(f))) << f;
  // The Clustal reader keeps the conservation line as a row of its own.
  EXPECT_EQ(titles(), (Strings{"old", "f1", "f2", "p1", "c1", "c2", "Clustal Consensus"}));
  // The asterisk that ends a PIR sequence is not a residue. The conservation row keeps its blanks,
  // since they place the marks under their columns.
  EXPECT_EQ(residues(), (Strings{"TTTT", "ACGT", "AC-T", "MKLV", "ACGTAC", "ACG-AC", "  ***  "}));
  EXPECT_TRUE(doc.modified);
  // A tree or a plain text is not read into a document.
  spit(path("t.phy"), "((A,B),C);");
  EXPECT_FALSE(importFile(doc, path("t.phy")));
  EXPECT_EQ(doc.seqCount(), 7);
}

}  // namespace
