// The one-level undo snapshot: the size rule, exact restore, and when undo does nothing.
#include "doc_testing.h"
#include "documents/genbank.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include <sys/mman.h>

using namespace docs;
using doctest::DocTest;
using doctest::titlesOf;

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

// The snapshot holds its own copies of every text, the header and feature texts among them,
// in blocks of its own: no edit of the document may reach them, whatever its kind, and Undo
// brings all of it back. Enough records that several threads compare and copy them.
TEST_F(UndoTest, EditsAfterASnapshotNeverReachItAndUndoRestoresEveryText) {
  const std::string features = "FEATURES             Location/Qualifiers\n     CDS             1..4\n" +
                               std::string(2000, 'q');
  for (int i = 0; i < 9000; ++i) {
    const std::string n = std::to_string(i);
    HeaderTexts h{"LOCUS       L" + n, "DEFINITION  record " + n, "ACCESSION   A" + n, "", "", "KEYWORDS    .",
                  "SOURCE      synthetic construct " + n, "REFERENCE   1  (bases 1 to 4)", "COMMENT     c" + n,
                  features + n};
    seqStruct& s = doc.addSequence("title " + n, std::string("ACGT"), "DNA", ClassNucleotide, h);
    if (i % 3 == 0) s.annotations.push_back({"description " + n, "name " + n, 1, 4, 1, 4, 1, 255, 4});
    s.data.savedResidues = i % 5 == 0 ? "ACGTACGTACGT" : "";
  }
  std::vector<seqStruct> before;
  for (const auto& s : doc.seqs) before.push_back(*s);
  ASSERT_TRUE(doc.saveUndo());
  const auto snapshot = doc.undo.seqs;

  // Edits of every kind a command makes: texts in place and replaced, features, records
  // moved, removed and added.
  doc[0].features += "\n     gene            1..2";
  doc[1].locus.clear();
  doc[3].annotations[0].description = "changed";
  doc[3].annotations.clear();
  doc[4].definition = std::string(5000, 'd');
  doc[5].data.savedResidues[0] = 'T';
  doc[6].data.residues.edit()[0] = '-';
  doc[7].title.insert(0, "x");
  doc.replaceSequence(8, "replaced", std::string("GG"), "RNA", ClassProtein, HeaderTexts{"LOCUS       R"});
  std::reverse(doc.seqs.begin(), doc.seqs.end());
  doc.seqs.erase(doc.seqs.begin() + 10, doc.seqs.begin() + 500);
  doc.addSequence("new", std::string("T"), "DNA", ClassNucleotide, {}, true);
  for (const auto& s : doc.seqs) s->comment += " edited";

  for (size_t i = 0; i < before.size(); ++i) {
    const FrozenRecord& f = *snapshot[i];
    EXPECT_EQ(f.text(0), before[i].title) << i;
    EXPECT_EQ(f.text(2), before[i].data.savedResidues) << i;
    EXPECT_EQ(f.text(3), before[i].locus) << i;
    EXPECT_EQ(f.text(4), before[i].definition) << i;
    EXPECT_EQ(f.text(11), before[i].features) << i;
    EXPECT_EQ(f.text(12), before[i].comment) << i;
    EXPECT_EQ(f.data.residues, before[i].data.residues) << i;
    EXPECT_EQ(f.annotationCount, before[i].annotations.size()) << i;
  }

  // A later snapshot shares what did not change; the list taken before still reads its own.
  std::vector<seqStruct> edited;
  for (const auto& s : doc.seqs) edited.push_back(*s);
  ASSERT_TRUE(doc.saveUndo());
  for (const auto& s : doc.seqs) s->title += "!";
  ASSERT_TRUE(doc.restoreUndo());
  ASSERT_EQ(doc.seqCount(), int(edited.size()));
  for (size_t i = 0; i < edited.size(); ++i) EXPECT_TRUE(doc[int(i)] == edited[i]) << i;
  EXPECT_EQ(snapshot[0]->text(11), before[0].features);

  // Undo of the first snapshot itself, through a document that was changed everywhere.
  AlignDocument d;
  for (const auto& s : before) d.seqs.push_back(std::make_unique<seqStruct>(s));
  ASSERT_TRUE(d.saveUndo());
  std::reverse(d.seqs.begin(), d.seqs.end());
  d.seqs.erase(d.seqs.begin() + 10, d.seqs.begin() + 500);
  for (const auto& s : d.seqs) {
    s->features += "x";
    s->reference.clear();
    s->annotations.push_back({"d", "n", 1, 1, 1, 1, 0, 0, 1});
    s->data.residues.edit() += "A";
  }
  d[0].data.savedResidues = "GG";
  ASSERT_TRUE(d.restoreUndo());
  ASSERT_EQ(d.seqCount(), int(before.size()));
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(d[int(i)] == before[i]) << i;
}

// Whether the page holding p is still mapped.
bool mapped(const void* p) {
  const auto page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(4095);
  return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}

// A big file's records come from room the reader opened for them: one mapping of the program's
// own, records one after another. An undo snapshot and its restore work across it (records
// taken out and put back are records of their own), and the mapping goes back to the system
// with the last of its records when the document goes.
TEST_F(UndoTest, ABigFilesRecordsLiveInRoomOfTheirOwnThatGoesWithThem) {
  constexpr int kRecords = 3000;
  std::string fasta, genbank;
  for (int i = 0; i < kRecords; ++i) {
    fasta += ">r" + std::to_string(i) + " a title with words\nACGTACGT\n";
    genbank += "LOCUS       r" + std::to_string(i) + "\nDEFINITION  d.\nORIGIN\n        1 acgtacgt\n//\n";
  }
  struct Case {
    const char* name;
    bool (*read)(AlignDocument&, std::string_view);
    const std::string& text;
  };
  for (const Case& c : {Case{"FASTA", readFasta, fasta}, Case{"GenBank", readGenBank, genbank}}) {
    SCOPED_TRACE(c.name);
    auto d = std::make_unique<AlignDocument>();
    c.read(*d, c.text);
    ASSERT_EQ(d->seqCount(), kRecords);
    const auto at = [&](int i) { return reinterpret_cast<const char*>(&(*d)[i]); };
    const std::ptrdiff_t stride = at(1) - at(0);
    bool together = stride > 0;
    for (int i = 2; i < kRecords && together; ++i) together = at(i) - at(i - 1) == stride;
    EXPECT_TRUE(together);
    const void* first = at(0);
    const void* last = at(kRecords - 1);
    const std::vector<std::string> read = titlesOf(*d);
    ASSERT_TRUE(d->saveUndo());
    d->seqs.erase(d->seqs.begin(), d->seqs.begin() + kRecords / 2);
    (*d)[0].title = "edited";
    d->modified = true;
    ASSERT_TRUE(d->restoreUndo());
    EXPECT_EQ(titlesOf(*d), read);
    EXPECT_TRUE(mapped(first) && mapped(last));
    d.reset();
    EXPECT_FALSE(mapped(first));
    EXPECT_FALSE(mapped(last));
  }
}

}  // namespace
