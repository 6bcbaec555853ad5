// The row store's limit and counts, and the undo stack's capacity, kinds and restores.
#include "contig_testing.h"

using namespace contig;
using namespace contigtest;

namespace {

// Tests how rows enter, leave and move in a document and how undo records bring them back. A row's
// state is recorded before it changes, by AddRowToUndo or by the edit itself; the record is then
// handed to PushUndo, and Undo restores from the newest one. The scripted boxes and the recording
// host capture messages, row counts and undo states, so the tests can check what the user would be
// told.
class StoreUndo : public ::testing::Test {
 protected:
  // boxes and host come before doc because it is built with their addresses and is destroyed
  // first.
  ScriptedBoxes boxes;
  RecordingHost host;
  ContigDocument doc{&boxes, &host};
};

TEST_F(StoreUndo, TheTwoThousandthRowIsTheLast) {
  const SharedText text(std::string(10, 'A'));
  for (int i = 0; i < kMaxContigRows; ++i) ASSERT_TRUE(doc.addSequence("c", text));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(doc.addSequence("one more", text));
  EXPECT_EQ(doc.rowCount(), 2000);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"You've reached the maximum number of contigs supported: 2000"});
  ASSERT_FALSE(host.counts.empty());
  EXPECT_EQ(host.counts.back(), "2000 total contigs");
  // Every row shares the one text.
  EXPECT_TRUE(doc.row(0).seqData.sequence.sharesWith(doc.row(1999).seqData.sequence));
}

TEST_F(StoreUndo, RowsAddedAsNewMarkTheDocument) {
  doc.sequencesInColor = false;
  doc.addSequence("a", "ACGTACGT");
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc.row(0).changed);
  EXPECT_FALSE(doc.row(0).seqData.inColor);
  EXPECT_EQ(doc.longestRow, 8);
  // The empty text leaves the longest row at 8; the last argument marks both the row and the
  // document as changed.
  doc.addSequence("b", "", "DNA", 1, true);
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc.row(1).changed);
  EXPECT_EQ(doc.longestRow, 8);
  addStandard(doc, "ACG");
  doc.ComputeConsensus();
  doc.showSequenceCount();
  // Four rows exist, but the standard and the consensus are left out of the count.
  EXPECT_EQ(host.counts.back(), "2 total contigs");
}

TEST_F(StoreUndo, CapacityDropsTheOldestAndIsClamped) {
  addContig(doc, "c", "ACGT", "ACGT");
  doc.setUndoCapacity(4);
  // Raw pointers serve only for comparison: PushUndo takes ownership without moving the record in
  // memory, and the first pointer dangles once the fifth push drops its record.
  std::vector<const ContigUndoRecord*> pushed;
  for (int i = 0; i < 5; ++i) {
    auto rec = doc.AddRowToUndo(nullptr, 0, ContigUndoRecord::RowState, -1, -1, -1, -1);
    pushed.push_back(rec.get());
    doc.PushUndo(std::move(rec));
  }
  ASSERT_EQ(doc.undoCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(&doc.undoRecord(i), pushed[size_t(i) + 1]);
  doc.setUndoCapacity(0);
  EXPECT_EQ(doc.undoCapacity(), 1);
  doc.setUndoCapacity(9999);
  EXPECT_EQ(doc.undoCapacity(), 500);
}

TEST_F(StoreUndo, UndoOnAnEmptyStackOnlyDisablesIt) {
  addContig(doc, "c", "ACGT", "ACGT");
  doc.Undo();
  EXPECT_EQ(host.undoEnabled, std::vector<bool>{false});
  doc.PushUndo(doc.OverwriteBase(0, 1, 'T', true, nullptr));
  doc.Undo();
  EXPECT_EQ(host.undoEnabled, (std::vector<bool>{false, true, false}));
}

TEST_F(StoreUndo, AnotherKindOfRecordTakesNoEntry) {
  addContig(doc, "c", "ACGT", "ACGT");
  auto moves = doc.AddRowToUndo(nullptr, -1, ContigUndoRecord::RowMoves, -1, -1, 6, 2);
  EXPECT_FALSE(doc.AddRowToUndo(std::move(moves), 0, ContigUndoRecord::RowState, -1, -1, -1, -1));
  auto state = doc.AddRowToUndo(nullptr, 0, ContigUndoRecord::RowState, -1, -1, -1, -1);
  // The edit cannot add its entry to a record of another kind, so it is not made at all; a change
  // without an entry could not be undone.
  EXPECT_FALSE(doc.OverwriteBase(0, 1, 'T', true, doc.AddRowToUndo(nullptr, -1, 3, -1, -1, 0, 1)));
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "ACGT");
  EXPECT_EQ(state->entryCount, 1);
}

TEST_F(StoreUndo, RecordsShareTextsAndKeepQualityBytes) {
  auto& r = addContig(doc, "c", "ACGT", "ACGT");
  // The length is given because the first byte is zero, which would end a C string at once.
  r.columnQualities = std::string("\x00\xe0\xff\x00\x7f", 5);
  auto rec = doc.AddRowToUndo(nullptr, 0, ContigUndoRecord::RowState, -1, -1, -1, -1);
  EXPECT_TRUE(rec->savedSequence[0].sharesWith(r.seqData.sequence));
  EXPECT_TRUE(rec->savedColumnQualities[0].sharesWith(r.columnQualities));
  rec = doc.OverwriteBase(0, 1, 'T', true, std::move(rec));  // a second entry, same record
  EXPECT_EQ(rec->entryCount, 2);
  // The overwrite gave the row a text of its own, and the saved one still holds the old letters.
  EXPECT_FALSE(rec->savedSequence[0].sharesWith(r.seqData.sequence));
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(str(r.columnQualities), std::string("\x00\xe0\xff\x00\x7f", 5));
  EXPECT_EQ(str(r.seqData.sequence), "ACGT");
}

TEST_F(StoreUndo, AStandardEntryRestoresTextAndFeaturesOnly) {
  addStandard(doc, "ACGT");
  annotationStruct f;
  f.name = "gene";
  f.alignStart = 2;
  f.alignEnd = 3;
  doc.row(0).annotations = {f};
  // The shift passed in, 5 and 1, is not kept for a standard: the entry holds -1 as its position.
  auto rec = doc.AddRowToUndo(nullptr, 0, ContigUndoRecord::RowState, 5, 1, -1, -1);
  EXPECT_TRUE(rec->savedEditTrack[0].empty());
  EXPECT_EQ(rec->shiftPosition[0], -1);
  doc.row(0).seqData.sequence = std::string("TTTT");
  doc.row(0).annotations.clear();
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "ACGT");
  ASSERT_EQ(doc.row(0).annotationCount(), 1);
  EXPECT_EQ(doc.row(0).annotations[0].name, "gene");
}

TEST_F(StoreUndo, DeletedRowsComeBackAtTheirIndexes) {
  for (int i = 0; i < 7; ++i) addContig(doc, "r" + std::to_string(i), "ACGT", "ACGT");
  // Addresses are kept to show that undo puts back the same row objects, not copies made from
  // them.
  const seqStruct* two = &doc.row(2);
  const seqStruct* five = &doc.row(5);
  doc.ComputeConsensus();
  auto rec = doc.deleteRows({5, 2});
  EXPECT_EQ(doc.rowCount(), 6);
  doc.PushUndo(std::move(rec));
  doc.Undo();
  ASSERT_EQ(doc.rowCount(), 8);
  EXPECT_EQ(&doc.row(2), two);
  EXPECT_EQ(&doc.row(5), five);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(doc.row(i).title, "r" + std::to_string(i));
}

TEST_F(StoreUndo, AMovedRowGoesBack) {
  for (int i = 0; i < 8; ++i) addContig(doc, "r" + std::to_string(i), "ACGT", "ACGT");
  doc.moveRow(6, 2);
  // A move is described by its two indexes, from 6 to 2, so it can be recorded after the row has
  // moved; no row is named, hence the -1.
  doc.PushUndo(doc.AddRowToUndo(nullptr, -1, ContigUndoRecord::RowMoves, -1, -1, 6, 2));
  EXPECT_EQ(doc.row(2).title, "r6");
  doc.Undo();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(doc.row(i).title, "r" + std::to_string(i));
}

TEST_F(StoreUndo, UndoPutsBackReadsAroundTheShiftPosition) {
  // Reads before, covering, starting at and after an inserted position.
  auto& r = addContig(doc, "c", "ACGT", "ACGT", {{"AC", 1}, {"CGT", 2}, {"GT", 3}, {"T", 4}});
  const auto reads = r.readSeqs;
  const auto starts = r.paddedStart;
  auto rec = doc.InsertBase(0, 3, 'A', true, nullptr);  // a new position 3
  // AC ends at 2 and stays. CGT covers 3 and takes a pad inside, GT starts at 3 and takes one in
  // front while keeping its start, and T moves from 4 to 5.
  EXPECT_EQ(r.readSeqs, (std::vector<docs::KeptText>{"AC", "C*GT", "*GT", "T"}));
  EXPECT_EQ(r.paddedStart, (std::vector<int32_t>{1, 2, 3, 5}));
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(r.readSeqs, reads);
  EXPECT_EQ(r.paddedStart, starts);
}

// The flags are plain fields: the standard and consensus found follow every way they move,
// set and cleared directly, rows moved, deleted and put back.
TEST_F(StoreUndo, StandardAndConsensusFollowTheirFlags) {
  for (int i = 0; i < 6; ++i) doc.addSequence("r" + std::to_string(i), "ACGT");
  EXPECT_EQ(doc.findStandard(), -1);
  // Nothing tells the document that a flag was set, so a remembered index cannot be relied on
  // without checking the flags again.
  doc.row(3).isStandard = true;
  doc.row(4).isConsensus = true;
  EXPECT_EQ(doc.findStandard(), 3);
  EXPECT_EQ(doc.findConsensus(), 4);
  doc.row(1).isStandard = true;  // an earlier row wins
  EXPECT_EQ(doc.findStandard(), 1);
  doc.row(1).isStandard = false;
  EXPECT_EQ(doc.findStandard(), 3);
  doc.moveRow(3, 0);
  EXPECT_EQ(doc.findStandard(), 0);
  doc.moveRow(0, 5);
  EXPECT_EQ(doc.findStandard(), 5);
  // Moving row 0 to the end shifts the rows behind it down by one index, so the consensus goes
  // from 4 to 3.
  EXPECT_EQ(doc.findConsensus(), 3);
  auto rec = doc.deleteRows({5, 3});
  EXPECT_EQ(doc.findStandard(), -1);
  EXPECT_EQ(doc.findConsensus(), -1);
  doc.PushUndo(std::move(rec));
  std::vector<int> restored;
  doc.restoreTopRecord(restored);
  EXPECT_EQ(doc.findStandard(), 5);
  EXPECT_EQ(doc.findConsensus(), 3);
  doc.row(3).isConsensus = false;
  doc.row(0).isConsensus = true;
  EXPECT_EQ(doc.findConsensus(), 0);
}

// Every consensus row is cut to the longest other row, however many there are.
TEST_F(StoreUndo, AlignmentLengthCutsEveryConsensusRow) {
  for (int consensusRows : {1, 2, 3, 4}) {
    SCOPED_TRACE(consensusRows);
    ContigDocument d{&boxes, &host};
    d.addSequence("a", "ACGTAC");
    // The consensus rows take indexes 1 to consensusRows, between the two others; b, with eight
    // letters, sets the length, so their ten are cut to eight.
    for (int i = 0; i < consensusRows; ++i) {
      d.addSequence("cons", "ACGTACGTAC");
      d.row(d.rowCount() - 1).isConsensus = true;
    }
    d.addSequence("b", "ACGTACGT");
    d.updateAlignmentLength();
    EXPECT_EQ(d.longestRow, 8);
    for (int i = 1; i <= consensusRows; ++i) EXPECT_EQ(d.row(i).seqData.sequence.str(), "ACGTACGT");
  }
}

}  // namespace
