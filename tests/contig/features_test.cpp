// Feature columns and residue numbers kept in step over a contig row's text.
#include "contig_testing.h"
#include "contig/featurepos.h"

using namespace contig;
using namespace contigtest;

namespace {

// Checks the two pairs of numbers a feature carries, columns in the text and residues counted
// without gaps, and how each is derived from the other. Shifts move or drop features when columns
// are inserted or deleted, tested first on bare feature lists and then through a document's own
// edits. Both pairs count from 1 and include their end.
annotationStruct feature(int alignStart, int alignEnd, const std::string& name = "f") {
  annotationStruct f;
  f.name = name;
  f.alignStart = alignStart;
  f.alignEnd = alignEnd;
  return f;
}

// Columns b to b+n-1 go on a delete; an insert puts n new columns in front of b.
struct ShiftCase {
  int kind, n, b;
  int start, end;
  bool removed;
  int start2, end2;
};

TEST(Features, ShiftingColumns) {
  // Deleting three columns at 5 takes out 5 to 7: an end at 10 becomes 7, a start at 6 falls back
  // to 5, and a feature lying wholly within goes. On an insert a position equal to b moves, so
  // 2..5 grows to 2..6.
  const ShiftCase cases[] = {
      {ShiftDelete, 3, 5, 3, 10, false, 3, 7},
      {ShiftDelete, 3, 5, 6, 9, false, 5, 6},
      {ShiftDelete, 3, 5, 5, 7, true, 0, 0},
      {ShiftDelete, 3, 5, 1, 4, false, 1, 4},
      {ShiftInsert, 1, 5, 5, 9, false, 6, 10},
      {ShiftInsert, 1, 5, 2, 5, false, 2, 6},
      {ShiftInsert, 1, 5, 1, 4, false, 1, 4},
      {ShiftInsert, 2, 5, 9, 3, false, 11, 3},  // reversed keeps its orientation
  };
  for (const auto& c : cases) {
    std::vector<annotationStruct> fs{feature(c.start, c.end)};
    shiftFeatureColumns(fs, c.kind, c.n, c.b);
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
    ASSERT_EQ(fs.empty(), c.removed);
    if (!c.removed) {
      EXPECT_EQ(fs[0].alignStart, c.start2);
      EXPECT_EQ(fs[0].alignEnd, c.end2);
    }
  }
  // Two adjacent features inside the deleted block both go; the one after is still shifted.
  std::vector<annotationStruct> fs{feature(5, 5), feature(6, 7), feature(9, 12)};
  // An erase that skipped the next element would leave 6..7 behind.
  shiftFeatureColumns(fs, ShiftDelete, 3, 5);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].alignStart, 6);
}

TEST(Features, ResidueNumbersFromColumns) {
  struct Case {
    const char* text;
    int start, end;
    bool removed;
    int start2, end2, true1, true2;
  };
  // A start on a gap moves on to the next base and an end moves back to the previous one. For 3..4
  // in AC--GT they cross, giving 5 and 2, and the feature stays; it goes when there is no base in
  // the direction one of them moves.
  const Case cases[] = {
      {"AC--GT", 3, 6, false, 5, 6, 3, 4},
      {"AC--GT", 2, 4, false, 2, 2, 2, 2},
      {"AC--GT", 3, 4, false, 5, 2, 3, 2},
      {"AC--G", 3, 5, false, 5, 5, 3, 3},  // a start moved onto the last column stays
      {"AC--", 3, 4, true, 0, 0, 0, 0},
      {"--AC", 1, 2, true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    std::vector<annotationStruct> fs{feature(c.start, c.end)};
    featureTrueFromColumns(c.text, fs);
    ASSERT_EQ(fs.empty(), c.removed);
    if (c.removed) continue;
    EXPECT_EQ(fs[0].alignStart, c.start2);
    EXPECT_EQ(fs[0].alignEnd, c.end2);
    EXPECT_EQ(fs[0].trueStart, c.true1);
    EXPECT_EQ(fs[0].trueEnd, c.true2);
  }
  std::vector<annotationStruct> fs{feature(0, 0)};
  fs[0].trueStart = 2;
  fs[0].trueEnd = 3;
  featureColumnsFromTrue("A-C-G", fs);
  EXPECT_EQ(fs[0].alignStart, 3);
  EXPECT_EQ(fs[0].alignEnd, 5);
}

TEST(Features, RowEditsMoveFeatures) {
  ScriptedBoxes boxes;
  ContigDocument doc(&boxes);
  addContig(doc, "c", "ACGTACGTAC", "ACGTACGTAC");
  doc.row(0).annotations = {feature(6, 10, "a"), feature(3, 8, "b")};
  doc.TruePosFromAlignPos(0);
  // Columns 5 to 7 go, so a turns from 6..10 into 5..7 and b from 3..8 into 3..5.
  doc.DeleteColumns(0, 5, 3, nullptr);
  ASSERT_EQ(doc.row(0).annotationCount(), 2);
  EXPECT_EQ(doc.row(0).annotations[0].alignStart, 5);
  EXPECT_EQ(doc.row(0).annotations[0].alignEnd, 7);
  EXPECT_EQ(doc.row(0).annotations[0].trueStart, 5);
  doc.InsertBase(0, 2, 'T', true, nullptr);  // a base before both: residue numbers move too
  EXPECT_EQ(doc.row(0).annotations[0].alignStart, 6);
  EXPECT_EQ(doc.row(0).annotations[0].trueStart, 6);
  EXPECT_EQ(doc.row(0).annotations[1].alignEnd, 6);

  // The consensus row's features never shift.
  doc.ComputeConsensus();
  doc.row(1).annotations = {feature(2, 4)};
  doc.ShiftAnnotations(1, ShiftInsert, 3, 1);
  EXPECT_EQ(doc.row(1).annotations[0].alignStart, 2);

  doc.row(0).annotations = {feature(0, 0)};
  doc.row(0).annotations[0].trueStart = 1;
  doc.row(0).annotations[0].trueEnd = 2;
  // Residues 1 and 2 stand at columns 2 and 4 here.
  doc.row(0).seqData.sequence = std::string("-A-C");
  doc.AlignPosFromTruePos(0);
  EXPECT_EQ(doc.row(0).annotations[0].alignStart, 2);
  EXPECT_EQ(doc.row(0).annotations[0].alignEnd, 4);
}

}  // namespace
