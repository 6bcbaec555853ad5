// Base edits on contig rows: where a typed, inserted or deleted base lands in the edit
// track, the qualities and the reads.
#include "contig_testing.h"

using namespace contig;
using namespace contigtest;

namespace {

const char sG = storedForm('G');  // 'G' as a base the user inserted

class Edits : public ::testing::Test {
 protected:
  ScriptedBoxes boxes;
  RecordingHost host;
  ContigDocument doc{&boxes, &host};
};

TEST_F(Edits, OverwritingAGapColumnFillsTheSlotBeforeIt) {
  struct Case {
    const char* text;
    std::string track;
    char ch;
    std::string track2;      // edit track afterwards
    const char* read2;       // the one read afterwards (it starts at 1)
    int shiftPosition;       // recorded change of the track's length
    int shiftAmount;
  };
  const Case cases[] = {
      {"A-C", "A*C", 'G', std::string("A") + sG + "C", "AAC", -1, -1},  // a pad becomes an inserted base
      {"A-C", "A^C", 'G', "AGC", "AAC", -1, -1},                      // a deleted base comes back plain
      {"A-C", "AC", 'G', std::string("A") + sG + "C", "A*C", 3, 1},   // a new position, reads padded
      {"-AC", "AC", 'G', std::string(1, sG) + "AC", "*AC", 2, 1},     // before the first base
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + c.track);
    ContigDocument d(&boxes, &host);
    std::string read = c.track == "AC" ? "AC" : "AAC";
    addContig(d, "c", c.text, c.track, {{read, 1}});
    auto rec = d.OverwriteBase(0, c.text[0] == '-' ? 1 : 2, c.ch, true, nullptr);
    ASSERT_TRUE(rec);
    const auto& r = d.row(0);
    EXPECT_EQ(str(r.editTrack), c.track2);
    EXPECT_EQ(r.readSeqs[0], c.read2);
    EXPECT_EQ(rec->shiftPosition[0], c.shiftPosition);
    EXPECT_EQ(rec->shiftAmount[0], c.shiftAmount);
    EXPECT_EQ(r.paddedEnd[0] - r.paddedStart[0] + 1, int(r.readSeqs[0].size()));
  }
}

TEST_F(Edits, OverwritingAGapWithAGapChangesNothingAndRecordsNothing) {
  addContig(doc, "c", "A-C", "AC");
  EXPECT_FALSE(doc.OverwriteBase(0, 2, '~', true, nullptr));
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "A-C");
}

TEST_F(Edits, DeletingABaseDependsOnWhetherTheUserInsertedIt) {
  // An inserted base loses its track position and the reads' characters there.
  addContig(doc, "c", "AGC", std::string("A") + sG + "C", {{"AXC", 1}, {"C", 3}});
  auto rec = doc.OverwriteBase(0, 2, '-', true, nullptr);
  auto& r = doc.row(0);
  EXPECT_EQ(str(r.editTrack), "AC");
  EXPECT_EQ(r.readSeqs[0], "AC");
  EXPECT_EQ(r.paddedStart[1], 2);
  EXPECT_EQ(str(r.seqData.sequence), "A-C");
  EXPECT_EQ(qualityAt(r.columnQualities, 2), kNoQuality);
  EXPECT_EQ(rec->shiftPosition[0], 2);
  EXPECT_EQ(rec->shiftAmount[0], -1);
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(r.readSeqs[0], "AXC");  // the read's own byte comes back, not a pad
  EXPECT_EQ(r.paddedStart[1], 3);

  // An assembled base leaves '^' and keeps every position.
  auto rec2 = doc.OverwriteBase(0, 1, '-', true, nullptr);
  EXPECT_EQ(str(r.editTrack), std::string("^") + sG + "C");
  EXPECT_EQ(qualityAt(r.trackQualities, 1), kNoQuality);
  EXPECT_EQ(r.readSeqs[0], "AXC");
}

TEST_F(Edits, InsertingABaseFillsOnlyADeletedSlot) {
  struct Case {
    std::string track;
    std::string track2;
  };
  const Case cases[] = {
      {"A^C", "AGC"},
      {"A*C", std::string("A") + sG + "*C"},
      {"AC", std::string("A") + sG + "C"},
  };
  for (const auto& c : cases) {
    ContigDocument d(&boxes, &host);
    addContig(d, "c", "AC", c.track);
    ASSERT_TRUE(d.InsertBase(0, 2, 'G', true, nullptr));
    EXPECT_EQ(str(d.row(0).editTrack), c.track2) << c.track;
    EXPECT_EQ(str(d.row(0).seqData.sequence), "AGC");
    EXPECT_EQ(d.row(0).columnQualities.size(), 4u);
  }
}

TEST_F(Edits, QualitiesOfTypedBasesFollowTheConvertFlag) {
  doc.editQuality = 0x163;  // only the low byte counts
  addContig(doc, "c", "AC", "AC", {}, 20);
  doc.OverwriteBase(0, 1, 'G', true, nullptr);
  EXPECT_EQ(qualityAt(doc.row(0).trackQualities, 1), 0x63);
  EXPECT_EQ(qualityAt(doc.row(0).columnQualities, 1), 0x63);
  doc.OverwriteBase(0, 2, 'G', false, nullptr);  // a replaced base keeps its quality
  EXPECT_EQ(qualityAt(doc.row(0).trackQualities, 2), 20);
  doc.InsertBase(0, 3, 'T', false, nullptr);  // an inserted one has none
  EXPECT_EQ(qualityAt(doc.row(0).trackQualities, 3), kNoQuality);
  EXPECT_EQ(qualityAt(doc.row(0).columnQualities, 3), kNoQuality);
}

TEST_F(Edits, DeletingColumnsAcrossAnInsertedBaseSplitsTheUndo) {
  addContig(doc, "c", "TAGCA", std::string("TA") + sG + "CA", {{"TAXCA", 1}});
  auto rec = doc.DeleteColumns(0, 2, 3, nullptr);
  ASSERT_TRUE(rec);
  EXPECT_EQ(doc.undoCount(), 2);  // the columns before it, then the inserted base
  const auto& r = doc.row(0);
  EXPECT_EQ(str(r.editTrack), "T^^A");
  EXPECT_EQ(str(r.seqData.sequence), "TA");
  EXPECT_EQ(r.readSeqs[0], "TACA");
  doc.PushUndo(std::move(rec));
  for (int i = 0; i < 3; ++i) doc.Undo();
  EXPECT_EQ(str(r.editTrack), std::string("TA") + sG + "CA");
  EXPECT_EQ(str(r.seqData.sequence), "TAGCA");
  EXPECT_EQ(r.readSeqs[0], "TAXCA");

  // Ending on an inserted base returns no record: it is on the stack already.
  EXPECT_FALSE(doc.DeleteColumns(0, 2, 2, nullptr));
  EXPECT_EQ(doc.undoCount(), 2);
}

TEST_F(Edits, BadPositionsChangeNothing) {
  addContig(doc, "c", "AC", "AC");
  EXPECT_FALSE(doc.OverwriteBase(0, 3, 'G', true, nullptr));
  EXPECT_FALSE(doc.OverwriteBase(0, 0, 'G', true, nullptr));
  EXPECT_FALSE(doc.InsertBase(0, 4, 'G', true, nullptr));
  EXPECT_FALSE(doc.DeleteColumns(0, 2, 2, nullptr));
  EXPECT_FALSE(doc.DeleteColumns(5, 1, 1, nullptr));
  EXPECT_FALSE(doc.EditBaseFromTrace(&doc.row(0), 3, 'G', true, nullptr));
  doc.DeleteColumnsNoUndo(0, 0, 1);
  doc.OverwriteBaseNoUndo(0, 9, 'G', true);
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "AC");
  EXPECT_EQ(str(doc.row(0).editTrack), "AC");
}

TEST_F(Edits, TheStandardChangesOnlyAfterTheQuestion) {
  addStandard(doc, "ACGT");
  boxes.answers = {plat::No, plat::Yes};
  EXPECT_FALSE(doc.OverwriteBase(0, 2, 'T', true, nullptr));
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "ACGT");
  EXPECT_TRUE(doc.InsertBase(0, 2, 'T', true, nullptr));
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "ATCGT");
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "Warning:  this change will alter your STANDARD.\nAre you sure you want to do this?");
  EXPECT_EQ(boxes.shown[0].caption, "Confirmation");
  EXPECT_EQ(boxes.shown[0].buttons, plat::Yes | plat::No);
  EXPECT_EQ(boxes.shown[0].icon, plat::Icon::Question);
  EXPECT_TRUE(host.traceRefreshes.empty());
}

TEST_F(Edits, TheConsensusRowGetsARecordButNoChange) {
  addContig(doc, "c", "AC", "AC");
  doc.ComputeConsensus();
  auto rec = doc.OverwriteBase(1, 1, 'G', true, nullptr);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->entryCount, 1);
  EXPECT_EQ(str(doc.row(1).seqData.sequence), "AC");
  EXPECT_EQ(host.traceRefreshes.size(), 1u);
}

TEST_F(Edits, TraceEditsByTrackPosition) {
  struct Case {
    const char* text;
    std::string track;
    int t;
    int ch;
    bool changes;
    const char* text2;
    std::string track2;
  };
  const Case cases[] = {
      {"A-C", "A*C", 2, 'G', true, "AGC", std::string("A") + sG + "C"},    // pad facing a gap column
      {"AC", "A*C", 2, 'G', true, "AGC", std::string("A") + sG + "C"},     // pad between two bases: a new column
      {"AC", "A^C", 2, 'G', true, "AGC", "AGC"},                           // a deleted base restored
      {"AC", "A*C", 2, '-', false, "AC", "A*C"},                           // deleting a pad: nothing
      {"AC", "*AC", 1, 'G', false, "AC", "*AC"},                           // a pad before the first base
      {"AC", "AC", 2, kTraceDeleteCode, true, "A", "A^"},                  // an assembled base deleted
      {"AGC", std::string("A") + sG + "C", 2, '.', true, "AC", "AC"},      // an inserted base deleted
      {"AGC", std::string("A") + sG + "C", 2, 'T', true, "ATC", std::string("A") + storedForm('T') + "C"},
      {"AC", "AC", 1, 'T', true, "TC", "TC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " t=" + std::to_string(c.t) + " ch=" + std::to_string(c.ch));
    ContigDocument d(&boxes, &host);
    addContig(d, "c", c.text, c.track);
    auto rec = d.EditBaseFromTrace(&d.row(0), c.t, c.ch, true, nullptr);
    EXPECT_EQ(bool(rec), c.changes);
    EXPECT_EQ(str(d.row(0).seqData.sequence), c.text2);
    EXPECT_EQ(str(d.row(0).editTrack), c.track2);
    if (c.changes) {
      EXPECT_GE(d.findConsensus(), 0);             // the consensus was brought up to date
      EXPECT_FALSE(d.row(0).summaryLabels[0].empty());  // and the row's figures
    }
  }
}

TEST_F(Edits, PositionMappings) {
  addContig(doc, "c", "-A-GC", "A*^GC");
  addStandard(doc, "AAAAA");
  // ReadPosToColumn: pads and deleted bases have no column.
  EXPECT_EQ(doc.ReadPosToColumn(nullptr, 0, 1), 2);
  EXPECT_EQ(doc.ReadPosToColumn(nullptr, 0, 2), -1);
  EXPECT_EQ(doc.ReadPosToColumn(nullptr, 0, 3), -1);
  EXPECT_EQ(doc.ReadPosToColumn(&doc.row(0), 99, 4), 4);
  EXPECT_EQ(doc.ReadPosToColumn(nullptr, 0, 99), 5);  // clamped to the track
  EXPECT_EQ(doc.ReadPosToColumn(nullptr, 1, 1), -1);  // the standard
  // ColumnToTrackPos: a gap column maps to the next base.
  EXPECT_EQ(doc.ColumnToTrackPos(0, 1), 1);
  EXPECT_EQ(doc.ColumnToTrackPos(0, 2), 1);
  EXPECT_EQ(doc.ColumnToTrackPos(0, 3), 4);
  EXPECT_EQ(doc.ColumnToTrackPos(0, 5), 5);
  EXPECT_EQ(doc.ColumnToTrackPos(1, 1), -1);
  // ColumnToConsensusPos counts assembled bases and '^', not pads.
  EXPECT_EQ(doc.ColumnToConsensusPos(0, 4), 3);
  EXPECT_EQ(doc.ColumnToConsensusPos(0, 5), 4);

  ContigDocument empty(&boxes, &host);
  addContig(empty, "e", "--", "");
  EXPECT_EQ(empty.ReadPosToColumn(nullptr, 0, 1), 0);
}

TEST_F(Edits, WithoutUndoAPadSlotGetsANewPosition) {
  addContig(doc, "c", "A-C", "A*C", {{"AAC", 1}});
  doc.OverwriteBaseNoUndo(0, 2, 'G', true);
  EXPECT_EQ(str(doc.row(0).editTrack), std::string("A") + sG + "*C");  // the pad stays
  EXPECT_EQ(doc.row(0).readSeqs[0], "A*AC");
  doc.DeleteColumnsNoUndo(0, 1, 3);
  EXPECT_EQ(str(doc.row(0).editTrack), "^*^");
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "");
  EXPECT_EQ(doc.undoCount(), 0);
  EXPECT_TRUE(host.traceRefreshes.empty());  // the caller repaints
}

TEST_F(Edits, ShiftQualitiesInsertsNoQualityAndDropsDeletedColumns) {
  addContig(doc, "c", "ACGT", "ACGT");
  auto& r = doc.row(0);
  r.columnQualities = std::string("\x00\x01\x02\x03\x04", 5);
  doc.ShiftQualities(0, 2, 6, 4, 2, 1);
  EXPECT_EQ(str(r.columnQualities), std::string("\x00\x01\xff\xff\x02\x03\x04", 7));
  doc.ShiftQualities(0, 2, 4, 6, 2, 0);
  EXPECT_EQ(str(r.columnQualities), std::string("\x00\x01\x02\x03\x04", 5));
}

}  // namespace
