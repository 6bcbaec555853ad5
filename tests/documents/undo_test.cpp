// The one-level undo snapshot: the size rule, exact restore, and when undo does nothing.
#include "doc_testing.h"

using namespace docs;
using doctest::DocTest;

namespace {

class UndoTest : public DocTest {
 protected:
  // Many records sharing one residue text: big in cells, small in memory.
  void fill(int rows, int columns) {
    const SharedText row(std::string(size_t(columns), 'A'));
    for (int i = 0; i < rows; ++i) doc.addSequence("s", row, "DNA", ClassNucleotide);
  }
  const std::string kTooBig = "The document is too big to allocate memory for undo function.\nUndo will be disbaled";
};

TEST_F(UndoTest, SizeRuleAllowsExactlyFortyMillionCells) {
  fill(20000, 2000);
  EXPECT_TRUE(doc.saveUndo());
  EXPECT_TRUE(dialogs.messages.empty());

  doc[0].data.residues.edit() += 'A';
  doc.updateAlignmentLength();
  EXPECT_FALSE(doc.saveUndo());
  EXPECT_FALSE(doc.saveUndo());
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{kTooBig});  // once per document
  EXPECT_EQ(host.undoStates.back(), false);
  EXPECT_FALSE(doc.restoreUndo());
}

TEST_F(UndoTest, SizeRuleDoesNotOverflowOnWideDocuments) {
  // 20000 x 107375 wraps a 32-bit product to a negative number.
  fill(20000, 107375);
  EXPECT_FALSE(doc.saveUndo());
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{kTooBig});
  EXPECT_TRUE(doc.undo.disabled);
}

TEST_F(UndoTest, RestoresRecordsFeaturesGroupsSelectionAndCursor) {
  add("a", "ACGT");
  add("b", "AC--");
  add("c", "TTTT");
  doc[1].annotations.push_back({"desc", "gene", 1, 2, 1, 2, 3, 0xFF, 17});
  doc[0].data.hasSelection = true;
  doc[0].data.selStart = 2;
  doc[0].data.selEnd = 3;
  doc.groups.push_back({0x00FF00, "first group", "G1", true, {}});
  doc[0].groupIndex = 0;
  doc[2].groupIndex = 0;
  doc.rebuildGroupMembers();
  doc.cursorPlaced = true;
  doc.cursorColumn = 3;
  doc.cursorSeq = 1;
  ASSERT_TRUE(doc.saveUndo());
  EXPECT_TRUE(doc.modified);

  // A command deletes a record with its features, drops the group, edits and adds.
  doc.seqs.erase(doc.seqs.begin() + 1);
  doc.groups.clear();
  doc[0].groupIndex = -1;
  doc[1].groupIndex = -1;
  doc[0].data.residues.edit() = "GGGGGGGGGG";
  doc[0].data.hasSelection = false;
  add("new", "A");
  doc.cursorPlaced = false;

  ASSERT_TRUE(doc.restoreUndo());
  EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(residues(), (std::vector<std::string>{"ACGT", "AC--", "TTTT"}));
  EXPECT_EQ(doc.alignLength, 4);
  ASSERT_EQ(doc[1].annotations.size(), 1u);
  EXPECT_EQ(doc[1].annotations[0].name, "gene");
  EXPECT_EQ(doc[1].annotations[0].keyIndex, 17);
  EXPECT_TRUE(doc[0].data.hasSelection);
  EXPECT_EQ(doc[0].data.selEnd, 3);
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(doc.groups[0].name, "G1");
  EXPECT_EQ(doc.groups[0].members, (std::vector<seqStruct*>{doc.seqs[0].get(), doc.seqs[2].get()}));
  EXPECT_TRUE(doc.cursorPlaced);
  EXPECT_EQ(doc.cursorColumn, 3);
  EXPECT_EQ(doc.cursorSeq, 1);
  EXPECT_EQ(host.undoStates, (std::vector<bool>{true, false}));
}

TEST_F(UndoTest, UndoAfterGroupingLeavesNoGroups) {
  add("a", "AC");
  ASSERT_TRUE(doc.saveUndo());
  doc.groups.push_back({1, "", "G", false, {}});
  doc[0].groupIndex = 0;
  doc.rebuildGroupMembers();
  ASSERT_TRUE(doc.restoreUndo());
  EXPECT_TRUE(doc.groups.empty());
  EXPECT_EQ(doc[0].groupIndex, -1);
}

TEST_F(UndoTest, SnapshotSharesTextsButEditsStayApart) {
  add("a", "ACGT");
  ASSERT_TRUE(doc.saveUndo());
  EXPECT_TRUE(doc.undo.seqs[0]->data.residues.sharesWith(doc[0].data.residues));
  doc[0].data.residues.edit()[0] = '-';
  EXPECT_EQ(doc.undo.seqs[0]->data.residues, "ACGT");
  ASSERT_TRUE(doc.restoreUndo());
  EXPECT_EQ(doc[0].data.residues, "ACGT");
}

// Undo must never empty or damage a document it holds no snapshot of.
TEST_F(UndoTest, DoesNothingWithoutAUsableSnapshot) {
  add("a", "ACGT");
  doc.modified = true;  // changed by a command that takes no snapshot
  EXPECT_FALSE(doc.restoreUndo());
  EXPECT_EQ(doc.seqCount(), 1);

  ASSERT_TRUE(doc.saveUndo());
  add("b", "AC");
  doc.modified = false;  // saved
  EXPECT_FALSE(doc.restoreUndo());
  EXPECT_EQ(doc.seqCount(), 2);

  doc.modified = true;
  EXPECT_TRUE(doc.restoreUndo());
  EXPECT_EQ(doc.seqCount(), 1);
  add("c", "AC");
  EXPECT_FALSE(doc.restoreUndo());  // one level only
  EXPECT_EQ(doc.seqCount(), 2);
}

TEST_F(UndoTest, MaskRolesOfRemovedRecordsAreForgotten) {
  add("a", "ACGT");
  ASSERT_TRUE(doc.saveUndo());
  doc.addSequence("RNA Structure", "....", "RNA Structure Mask", ClassStructureMask, {}, true);
  doc.structureMask = doc.seqs[1].get();
  doc.seqMaskIndex = 1;
  ASSERT_TRUE(doc.restoreUndo());
  EXPECT_EQ(doc.seqCount(), 1);
  EXPECT_EQ(doc.structureMask, nullptr);
  EXPECT_EQ(doc.seqMaskIndex, -1);
}

TEST_F(UndoTest, CopyRecordsAreKeptForReuse) {
  add("a", "A");
  add("b", "C");
  ASSERT_TRUE(doc.saveUndo());
  doc.seqs.pop_back();
  ASSERT_TRUE(doc.saveUndo());
  EXPECT_EQ(doc.undo.count, 1);
  EXPECT_EQ(doc.undo.seqs.size(), 2u);
}

}  // namespace
