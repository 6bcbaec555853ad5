// The one-level undo snapshot: the size rule, exact restore, and when undo does nothing.
#include "doc_testing.h"

#include <algorithm>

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

// Snapshots share the copies of records that did not change since the last one: a
// change to any field between two snapshots must still be what Undo brings back.
TEST_F(UndoTest, EveryFieldChangedBetweenSnapshotsIsRestored) {
  using Change = void (*)(seqStruct&);
  const std::vector<std::pair<const char*, Change>> changes = {
      {"title", [](seqStruct& s) { s.title += "x"; }},
      {"hasSelection", [](seqStruct& s) { s.data.hasSelection = true; }},
      {"inColor", [](seqStruct& s) { s.data.inColor = true; }},
      {"selStart", [](seqStruct& s) { s.data.selStart = 2; }},
      {"selEnd", [](seqStruct& s) { s.data.selEnd = 3; }},
      {"selViewStart", [](seqStruct& s) { s.data.selViewStart = 4; }},
      {"selViewEnd", [](seqStruct& s) { s.data.selViewEnd = 5; }},
      {"residueClass", [](seqStruct& s) { s.data.residueClass = ClassProtein; }},
      {"residues in place", [](seqStruct& s) { s.data.residues.edit()[1] = 'T'; }},
      {"residues replaced", [](seqStruct& s) { s.data.residues = std::string("GG"); }},
      {"savedResidues", [](seqStruct& s) { s.data.savedResidues = "ACGTACGT"; }},
      {"hitViewStart", [](seqStruct& s) { s.data.hitViewStart = 6; }},
      {"hitViewEnd", [](seqStruct& s) { s.data.hitViewEnd = 7; }},
      {"selScroll", [](seqStruct& s) { s.data.selScroll = 8; }},
      {"consensusRow", [](seqStruct& s) { s.consensusRow = true; }},
      {"lengthAtLoad", [](seqStruct& s) { s.lengthAtLoad = 9; }},
      {"typeText", [](seqStruct& s) { s.typeText = "RNA"; }},
      {"selected", [](seqStruct& s) { s.selected = true; }},
      {"changed", [](seqStruct& s) { s.changed = true; }},
      {"locus", [](seqStruct& s) { s.locus = "L"; }},
      {"definition", [](seqStruct& s) { s.definition = "D"; }},
      {"accession", [](seqStruct& s) { s.accession = "A"; }},
      {"pidNid", [](seqStruct& s) { s.pidNid = "P"; }},
      {"dbSource", [](seqStruct& s) { s.dbSource = "S"; }},
      {"keywords", [](seqStruct& s) { s.keywords = "K"; }},
      {"source", [](seqStruct& s) { s.source = "O"; }},
      {"reference", [](seqStruct& s) { s.reference = "R"; }},
      {"features", [](seqStruct& s) { s.features = "FEATURES             Location/Qualifiers"; }},
      {"comment", [](seqStruct& s) { s.comment = "C"; }},
      {"annotation added", [](seqStruct& s) { s.annotations.push_back({"d", "n", 1, 2, 1, 2, 0, 0, 3}); }},
      {"annotation moved", [](seqStruct& s) { s.annotations[0].alignEnd += 1; }},
      {"annotation renamed", [](seqStruct& s) { s.annotations[0].name += "x"; }},
      {"gapsLocked", [](seqStruct& s) { s.gapsLocked = true; }},
      {"groupIndex", [](seqStruct& s) { s.groupIndex = 0; }},
  };
  for (const auto& [field, change] : changes) {
    AlignDocument d;
    for (const char* title : {"a", "b", "c"}) d.addSequence(title, std::string("ACGTAC"), "DNA", ClassNucleotide);
    d[1].annotations.push_back({"cds", "gene", 1, 3, 1, 3, 1, 255, 4});
    ASSERT_TRUE(d.saveUndo());
    change(d[1]);  // outside any command: no snapshot
    const seqStruct before = d[1];
    ASSERT_TRUE(d.saveUndo()) << field;
    d[1] = seqStruct{};  // the command
    d[1].title = "overwritten";
    ASSERT_TRUE(d.restoreUndo()) << field;
    EXPECT_TRUE(d[1] == before) << field;
    EXPECT_EQ(d[0].title, "a") << field;
  }
}

TEST_F(UndoTest, UnchangedRecordsShareTheirCopyAcrossSnapshots) {
  for (int i = 0; i < 200; ++i) doc.addSequence("s" + std::to_string(i), std::string("ACGT"), "DNA", ClassNucleotide);
  ASSERT_TRUE(doc.saveUndo());
  const auto first = doc.undo.seqs;
  doc[7].data.residues.edit()[0] = 'T';
  ASSERT_TRUE(doc.saveUndo());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(doc.undo.seqs[size_t(i)] == first[size_t(i)], i != 7) << i;
  EXPECT_EQ(doc.undo.seqs[7]->data.residues, "TCGT");
  EXPECT_EQ(first[7]->data.residues, "ACGT");  // an older copy never changes
}

// Commands that move, delete and add records: the copies follow the records they were
// taken from, and Undo brings back the whole store, order included.
TEST_F(UndoTest, MovedDeletedAndAddedRecordsRestoreExactly) {
  for (int i = 0; i < 100; ++i)
    doc.addSequence("s" + std::to_string(i), std::string(size_t(i % 7 + 1), "ACGT"[i % 4]), "DNA", ClassNucleotide);
  doc.groups.push_back({5, "desc", "G", true, {}});
  doc[3].groupIndex = doc[50].groupIndex = 0;
  doc.rebuildGroupMembers();
  doc.structureMask = doc.seqs[60].get();
  ASSERT_TRUE(doc.saveUndo());
  doc[10].title = "changed before the second snapshot";
  ASSERT_TRUE(doc.saveUndo());
  std::vector<seqStruct> expected;
  for (const auto& s : doc.seqs) expected.push_back(*s);

  std::reverse(doc.seqs.begin(), doc.seqs.end());
  doc.seqs.erase(doc.seqs.begin() + 5, doc.seqs.begin() + 20);
  doc[0].data.residues.edit() += "GG";
  doc.addSequence("new", std::string("TTTT"), "DNA", ClassNucleotide, {}, true);
  doc.groups.clear();
  doc.structureMask = nullptr;
  ASSERT_TRUE(doc.restoreUndo());

  ASSERT_EQ(doc.seqCount(), 100);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(doc[i] == expected[size_t(i)]) << i;
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(doc.groups[0].members, (std::vector<seqStruct*>{doc.seqs[3].get(), doc.seqs[50].get()}));
  EXPECT_EQ(doc.structureMask, doc.seqs[60].get());

  // Undo twice through the sorted state: the restored records share their copies again.
  ASSERT_TRUE(doc.saveUndo());
  std::reverse(doc.seqs.begin(), doc.seqs.end());
  ASSERT_TRUE(doc.saveUndo());
  doc[0].title = "x";
  ASSERT_TRUE(doc.restoreUndo());
  EXPECT_EQ(doc[0].title, "s99");
  EXPECT_EQ(doc[99].title, "s0");
}

}  // namespace
