// Selection, reordering and gap-column operations on a document, without a window.
#include "aligneditor/model/annotations.h"
#include "aligneditor/model/gapcolumns.h"
#include "aligneditor/model/reorder.h"
#include "aligneditor/model/selection.h"

#include <gtest/gtest.h>

namespace {

// Runs the document operations directly and checks where records, residues and features end up.
// The helper fill names its records s0, s1 and so on, so after a move a title still tells where
// the record began. Rows count from 0 and alignment columns from 1. Features hold their columns as
// well as positions that skip gaps, and the two must be brought into line again after the text
// changes.
void fill(docs::AlignDocument& doc, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    auto& r = doc.addSequence("s" + std::to_string(i), docs::SharedText(texts[i]), "DNA", 1);
    (void)r;
  }
}

std::vector<std::string> titles(const docs::AlignDocument& doc) {
  std::vector<std::string> v;
  for (int i = 0; i < doc.seqCount(); ++i) v.push_back(doc[i].title);
  return v;
}

TEST(SelectionModel, MovingSelectedRowsKeepsTheirShapeAndStopsAtTheEnds) {
  struct Case {
    std::vector<int> selected;
    // The move asked for and the one that is possible. Rows 3, 7 and 9 can rise by 3 at most, so
    // -5 becomes -3; rows 0 and 5 of ten can go down by 4, so 100 becomes 4.
    int delta, effective;
    std::vector<int> expect;  // where the selected rows end, in order
  } cases[] = {
      {{3, 7, 9}, -5, -3, {0, 4, 6}},  // stops at the top
      {{3, 7, 9}, 5, 0, {3, 7, 9}},    // the last row is already at the bottom
      {{1, 2}, 4, 4, {5, 6}},
      {{0, 5}, 100, 4, {4, 9}},
      {{4}, 0, 0, {4}},
  };
  for (const auto& c : cases) {
    std::vector<bool> sel(10);
    for (int i : c.selected) sel[size_t(i)] = true;
    // A copy, because orderForMove cuts the value it is given down to the possible move.
    int delta = c.delta;
    auto order = aledit::orderForMove(sel, delta);
    EXPECT_EQ(delta, c.effective);
    std::vector<int> at;
    std::vector<int> others;
    for (int k = 0; k < 10; ++k) {
      // order[k] is the old row that now stands at k, so k is the new place of a selected row.
      if (sel[size_t(order[size_t(k)])]) at.push_back(k);
      else others.push_back(order[size_t(k)]);
    }
    EXPECT_EQ(at, c.expect);
    // The rows not moved keep their order.
    EXPECT_TRUE(std::is_sorted(others.begin(), others.end()));
  }
}

TEST(SelectionModel, ThreeOfTenMovedWithMasksAndGroupsFollowingTheirRecords) {
  docs::AlignDocument doc;
  fill(doc, std::vector<std::string>(10, "ACGT"));
  for (int i : {5, 6, 8}) doc[i].selected = true;
  doc.seqMaskIndex = 5;
  doc.numberingMaskIndex = 4;  // pushed down by the block
  doc.groups.resize(2);
  for (int i : {1, 6, 9}) doc[i].groupIndex = 0;
  for (int i : {4, 8}) doc[i].groupIndex = 1;
  // The member lists are built from groupIndex, so this has to follow the assignments above.
  doc.rebuildGroupMembers();
  // Rows 5, 6 and 8 go to 3, 4 and 6, and the others fill the remaining places in their old order.
  // That takes s4 from row 4 to row 7, and its mask index must follow.
  aledit::moveSelectedSequences(doc, -2);
  EXPECT_EQ(titles(doc), (std::vector<std::string>{"s0", "s1", "s2", "s5", "s6", "s3", "s8", "s4", "s7", "s9"}));
  EXPECT_EQ(doc[doc.seqMaskIndex].title, "s5");
  EXPECT_EQ(doc.seqMaskIndex, 3);
  EXPECT_EQ(doc[doc.numberingMaskIndex].title, "s4");
  auto names = [&](int g) {
    std::vector<std::string> v;
    for (auto* m : doc.groups[size_t(g)].members) v.push_back(m->title);
    return v;
  };
  // The groups name the same sequences, in the new record order.
  EXPECT_EQ(names(0), (std::vector<std::string>{"s1", "s6", "s9"}));
  // s8 now stands at row 6, above s4 at row 7, so the order within this group turns round.
  EXPECT_EQ(names(1), (std::vector<std::string>{"s8", "s4"}));
}

TEST(SelectionModel, GapColumnsGoIntoEverySequenceAndComeOutOnlyWhereAGapStands) {
  docs::AlignDocument doc;
  fill(doc, {"ACGT", "A-GT", "AC", "A.GT"});
  docs::annotationStruct f;
  f.alignStart = 3;
  f.alignEnd = 4;
  doc[0].annotations.push_back(f);
  // Column 3 is one past the end of the two-letter "AC", so the gap is appended there. The feature
  // on columns 3..4 moves on with its residues.
  auto changed = aledit::insertGapColumn(doc, 3);
  EXPECT_EQ(changed, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(doc[0].data.residues, "AC~GT");
  EXPECT_EQ(doc[2].data.residues, "AC~");
  EXPECT_EQ(doc[0].annotations[0].alignStart, 4);
  EXPECT_EQ(doc[0].annotations[0].alignEnd, 5);
  // Column 2 holds a residue in records 0 and 2, so only records 1 and 3 lose a column.
  changed = aledit::deleteGapColumn(doc, 2);
  EXPECT_EQ(changed, (std::vector<int>{1, 3}));
  EXPECT_EQ(doc[1].data.residues, "A~GT");
  EXPECT_EQ(doc[3].data.residues, "A~GT");
  EXPECT_EQ(doc[0].data.residues, "AC~GT");
  // A column past a text's end changes nothing there.
  EXPECT_EQ(aledit::deleteGapColumn(doc, 4), (std::vector<int>{}));
  // Columns start at 1, so 0 changes nothing.
  EXPECT_TRUE(aledit::insertGapColumn(doc, 0).empty());
}

TEST(SelectionModel, FeaturesStayOnTheirResiduesAcrossDeleteAndInsert) {
  docs::seqStruct rec;
  rec.data.residues = std::string("AC~~GTAC");
  docs::annotationStruct f;
  f.alignStart = 5;
  f.alignEnd = 7;
  rec.annotations.push_back(f);
  docs::annotationStruct gapOnly;
  gapOnly.alignStart = 3;
  gapOnly.alignEnd = 4;
  rec.annotations.push_back(gapOnly);
  // The annotations are shifted apart from the text, which the next line changes to match. Two
  // columns go out before the feature, so 5..7 becomes 3..5.
  aledit::shiftAnnotations(rec, aledit::ShiftDelete, 2, 3);
  rec.data.residues = std::string("ACGTAC");
  ASSERT_EQ(rec.annotations.size(), 1u);  // the feature on the deleted gaps went with them
  EXPECT_EQ(rec.annotations[0].alignStart, 3);
  EXPECT_EQ(rec.annotations[0].alignEnd, 5);
  aledit::truePosFromAlignPos(rec);
  EXPECT_EQ(rec.annotations[0].trueStart, 3);
  EXPECT_EQ(rec.annotations[0].trueEnd, 5);
  // The gaps go in right at the feature's first column and push all of it along instead of
  // stretching it.
  aledit::shiftAnnotations(rec, aledit::ShiftInsert, 2, 3);
  EXPECT_EQ(rec.annotations[0].alignStart, 5);
  EXPECT_EQ(rec.annotations[0].alignEnd, 7);
  // Ends on gaps move inward to the residues.
  rec.data.residues = std::string("A~CG~T");
  rec.annotations[0].alignStart = 2;
  rec.annotations[0].alignEnd = 5;
  // Columns 2 and 5 are gaps, so the ends move in to C at column 3 and G at column 4, the second
  // and third residues.
  aledit::truePosFromAlignPos(rec);
  EXPECT_EQ(rec.annotations[0].trueStart, 2);
  EXPECT_EQ(rec.annotations[0].trueEnd, 3);
}

TEST(SelectionModel, PositionsAndTruePositions) {
  // The residues stand in columns 1, 2, 5 and 6, so true positions 2..3 cover columns 2..5. An end
  // of 99 is cut to column 6, but a start of 0 stays 0.
  const std::string t = "AC~~GT";
  struct Case {
    int from, to;
    bool truePos;
    int first, last;
  } cases[] = {{2, 3, true, 2, 5}, {2, 5, false, 2, 5}, {1, 99, false, 1, 6}, {1, 99, true, 1, 6}, {0, 2, true, 0, 2}};
  for (auto c : cases) {
    // Starting from -1 shows up an output that was never set.
    int a = -1, b = -1;
    ASSERT_TRUE(aledit::positionsToColumns(t, c.from, c.to, c.truePos, a, b));
    EXPECT_EQ(a, c.first) << c.from << ".." << c.to;
    EXPECT_EQ(b, c.last) << c.from << ".." << c.to;
  }
  EXPECT_EQ(aledit::columnToTruePos(t, 5), 3);
  EXPECT_EQ(aledit::columnToTruePos(t, 99), 4);  // past the end: the residue count
}

TEST(SelectionModel, ShiftBandIsTheBoundingBoxOfBandAndSelections) {
  docs::AlignDocument doc;
  fill(doc, std::vector<std::string>(6, std::string(40, 'A')));
  // These two numbers count from 0, while the band's columns count from 1.
  aledit::setResidueSelection(doc[3], 19, 29, 0);  // columns 20..30
  // The band covers rows 0..1 and columns 5..8. Taking in the selection on row 3 also brings in
  // row 2, where nothing is selected.
  aledit::Band b = aledit::growBandToSelections(doc, {0, 1, 5, 8});
  EXPECT_EQ(b.firstSeq, 0);
  EXPECT_EQ(b.lastSeq, 3);
  EXPECT_EQ(b.firstCol, 5);
  EXPECT_EQ(b.lastCol, 30);
}

}  // namespace
