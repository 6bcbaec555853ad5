// Gap editing on the document without a window: gap clicks, slides, drag steps and the
// features that ride along with the residues.
#include "aligneditor/model/annotations.h"
#include "aligneditor/model/gapedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace aledit;

// The row counts from 0 as an index into the document, while the columns count from 1 and include
// both ends: {0, 3, 4} on "ACGT" selects "GT".
struct Sel {
  int row, first, last;
};

// Builds a document in memory with one nucleotide row per string, named s0, s1 and so on. Each
// selection sets the flag and both pairs of bounds, so the stored and the view columns agree. The
// alignment length is updated last, once the rows are in place.
std::unique_ptr<docs::AlignDocument> makeDoc(const std::vector<std::string>& rows, const std::vector<Sel>& sels = {},
                                             const std::vector<int>& anchors = {}) {
  auto doc = std::make_unique<docs::AlignDocument>();
  for (size_t i = 0; i < rows.size(); ++i) doc->addSequence("s" + std::to_string(i), rows[i], "DNA", docs::ClassNucleotide);
  for (const Sel& s : sels) {
    auto& d = (*doc)[s.row].data;
    d.hasSelection = true;
    d.selStart = d.selViewStart = s.first;
    d.selEnd = d.selViewEnd = s.last;
  }
  // The same column is passed as both bounds, so an anchor here covers a single column.
  for (int a : anchors) doc->anchors.push_back({a, a, "Column Anchor"});
  doc->updateAlignmentLength();
  return doc;
}

// Returns the rows in document order with their gap characters kept, so a comparison also catches
// a wrong gap symbol or a missing trailing gap.
std::vector<std::string> texts(const docs::AlignDocument& doc) {
  std::vector<std::string> out;
  for (const auto& s : doc.seqs) out.push_back(s->data.residues.str());
  return out;
}

// Columns and residue numbers are stored as given, with nothing here checking that they agree. A
// caller that passes 0 for the residue numbers has to run truePosFromAlignPos before reading them.
docs::annotationStruct feature(int start, int end, int trueStart, int trueEnd) {
  docs::annotationStruct a;
  a.name = "f";
  a.alignStart = start;
  a.alignEnd = end;
  a.trueStart = trueStart;
  a.trueEnd = trueEnd;
  return a;
}

// The residues a feature covers, gaps left out.
std::string coveredResidues(const docs::seqStruct& s, const docs::annotationStruct& f) {
  std::string out;
  // A reversed feature has its start to the right of its end, so the bounds are sorted first.
  // Features 5..9 and 9..5 therefore give the same string, read in column order.
  const int lo = std::min(f.alignStart, f.alignEnd), hi = std::max(f.alignStart, f.alignEnd);
  // Columns count from 1, hence the index c - 1, and the second bound stops a feature that reaches
  // past the row's end from reading outside the text.
  for (int c = lo; c <= hi && c <= int(s.data.residues.size()); ++c)
    if (!isGap(s.data.residues[size_t(c) - 1])) out += s.data.residues[size_t(c) - 1];
  return out;
}

TEST(GapClickModel, InsertAndDeleteOnOneRowOrOnTheOthers) {
  struct Case {
    const char* what;
    int op;  // 0 insert, 1 insert others, 2 delete, 3 delete others
    // The row counts from 0 and the column from 1. A new gap takes the given column and pushes the
    // residue there to the right, so column 3 of "ACGT" gives "AC~GT". For the two "others"
    // operations this is the row that stays as it is.
    int row, column;
    std::vector<std::string> before, after;
  } cases[] = {
      {"insert before a residue", 0, 0, 3, {"ACGT", "ACGT"}, {"AC~GT", "ACGT"}},
      {"insert before the last column", 0, 1, 4, {"ACGT", "ACGT"}, {"ACGT", "ACG~T"}},
      {"insert past the row's end does nothing", 0, 0, 6, {"ACGT"}, {"ACGT"}},
      {"insert in the others, short rows get it at their end", 1, 0, 4, {"ACGTA", "AC", "ACGTT"},
       {"ACGTA", "AC~", "ACG~TT"}},
      {"delete a '~'", 2, 0, 2, {"A~C", "A~C"}, {"AC", "A~C"}},
      {"delete a '-' and a '.'", 2, 1, 3, {"AC-", "AC."}, {"AC-", "AC"}},
      {"delete at a residue removes nothing", 2, 0, 2, {"ACG"}, {"ACG"}},
      {"delete in the others where they have a gap", 3, 0, 2, {"A~C", "A-C", "AGC", "A"},
       {"A~C", "AC", "AGC", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(c.before);
    Changed ch;
    switch (c.op) {
      case 0: ch = insertGap(*doc, c.row, c.column); break;
      case 1: ch = insertGapInOthers(*doc, c.row, c.column); break;
      case 2: ch = deleteGap(*doc, c.row, c.column); break;
      default: ch = deleteGapInOthers(*doc, c.row, c.column); break;
    }
    EXPECT_EQ(texts(*doc), c.after);
    // The returned change set must be empty exactly when no text changed, so a click that does
    // nothing, such as a delete on a residue, reports no change.
    EXPECT_EQ(ch.empty(), c.before == c.after);
  }
}

TEST(GapClickModel, AnchorLookups) {
  // The anchors are stored out of order, so the lookups below cannot depend on a sorted list. A
  // result of 0 means no such anchor, which is unambiguous because columns start at 1.
  auto doc = makeDoc({"ACGT"}, {}, {40, 12});
  EXPECT_EQ(anchorAtOrAfter(*doc, 40), 40);
  EXPECT_EQ(anchorAtOrAfter(*doc, 13), 40);
  EXPECT_EQ(anchorAtOrAfter(*doc, 41), 0);
  // This lookup leaves out the column it is given, unlike anchorAtOrAfter: from 12 it skips the
  // anchor at 12 and finds 40.
  EXPECT_EQ(anchorAfter(*doc, 12), 40);
  EXPECT_EQ(anchorBefore(*doc, 40), 12);
  EXPECT_EQ(anchorBefore(*doc, 12), 0);
  // The range includes its ends, so an anchor at 12 lies within 10..12, while 13..39 falls between
  // the two anchors.
  EXPECT_TRUE(anchorWithin(*doc, 10, 12));
  EXPECT_FALSE(anchorWithin(*doc, 13, 39));
}

TEST(FeatureShiftModel, InsertThenDeleteKeepsEveryFeatureOnItsResidues) {
  // A feature over columns 5..9 (residues 4..8 of "AC~GTACGTACGT"), with n gaps
  // inserted at each column around it and then deleted again.
  const std::string text = "AC~GTACGTACGT";
  for (int n : {1, 3}) {
    // The text has 13 columns, so the loop puts gaps before, at the edges of, inside and after the
    // feature, and also at the gap the row already has in column 3.
    for (int c = 1; c <= 13; ++c) {
      SCOPED_TRACE("n " + std::to_string(n) + " column " + std::to_string(c));
      auto doc = makeDoc({text});
      auto& s = (*doc)[0];
      s.annotations = {feature(5, 9, 4, 8), feature(9, 5, 8, 4)};
      // The string is "TACGT" and serves both features, since coveredResidues ignores direction.
      // It also ignores gaps, so the exact columns are compared separately once the gaps are gone
      // again.
      const std::string covered = coveredResidues(s, s.annotations[0]);
      for (int k = 0; k < n; ++k) ASSERT_FALSE(insertGap(*doc, 0, c).empty());
      for (const auto& f : s.annotations) EXPECT_EQ(coveredResidues(s, f), covered);
      // Each deletion closes the row up, so the next inserted gap arrives at the same column and c
      // does not have to advance.
      for (int k = 0; k < n; ++k) ASSERT_FALSE(deleteGap(*doc, 0, c).empty());
      EXPECT_EQ(s.data.residues.str(), text);
      ASSERT_EQ(s.annotations.size(), 2u);
      EXPECT_EQ(s.annotations[0].alignStart, 5);
      EXPECT_EQ(s.annotations[0].alignEnd, 9);
      EXPECT_EQ(s.annotations[1].alignStart, 9);  // a reversed feature stays reversed
      EXPECT_EQ(s.annotations[1].alignEnd, 5);
      // Residue numbers don't count gaps, so they must come through the insertions and deletions
      // unchanged.
      EXPECT_EQ(s.annotations[0].trueStart, 4);
      EXPECT_EQ(s.annotations[0].trueEnd, 8);
    }
  }
}

TEST(FeatureShiftModel, DeletionsAndResidueNumbers) {
  docs::seqStruct s;
  s.data.residues = std::string("ACGTACGT");
  s.annotations = {feature(3, 4, 3, 4), feature(6, 8, 6, 8)};
  shiftAnnotations(s, ShiftDelete, 2, 3);  // columns 3 and 4 go: the first feature with them
  ASSERT_EQ(s.annotations.size(), 1u);
  // The surviving feature was at 6..8 and lies right of the two deleted columns, so both of its
  // ends drop by two.
  EXPECT_EQ(s.annotations[0].alignStart, 4);
  EXPECT_EQ(s.annotations[0].alignEnd, 6);

  // A start on a gap moves right and an end left; a feature with no residue at or after
  // its start is removed.
  s.data.residues = std::string("A~~CG~T~~");
  s.annotations = {feature(2, 9, 0, 0), feature(8, 9, 0, 0), feature(6, 2, 0, 0)};
  // The residues sit in columns 1, 4, 5 and 7. Feature 2..9 shrinks to 4..7, residues 2 to 4; 8..9
  // finds no residue from column 8 on and is dropped; 6..2 becomes 7..1, residues 4 to 1.
  truePosFromAlignPos(s);
  ASSERT_EQ(s.annotations.size(), 2u);
  EXPECT_EQ(s.annotations[0].alignStart, 4);
  EXPECT_EQ(s.annotations[0].alignEnd, 7);
  EXPECT_EQ(s.annotations[0].trueStart, 2);
  EXPECT_EQ(s.annotations[0].trueEnd, 4);
  EXPECT_EQ(s.annotations[1].alignStart, 7);  // reversed: start and end are taken as stored
  EXPECT_EQ(s.annotations[1].alignEnd, 1);
  EXPECT_EQ(s.annotations[1].trueStart, 4);
  EXPECT_EQ(s.annotations[1].trueEnd, 1);

  s.annotations[0].trueStart = 1;
  // This goes the other way: the residue number is the source and the column is recomputed from
  // it. Residue 1 is in column 1, so the start moves there from column 4.
  alignPosFromTruePos(s);
  EXPECT_EQ(s.annotations[0].alignStart, 1);

  // A consensus row keeps its features where they are.
  s.consensusRow = true;
  shiftAnnotations(s, ShiftInsert, 5, 1);
  EXPECT_EQ(s.annotations[0].alignStart, 1);
}

TEST(SlideModel, MovesChecksAndRefusals) {
  using K = SlideRefusal::Kind;
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<Sel> sels;
    std::vector<int> anchors;
    // Positive distances slide to the right and negative ones to the left.
    int distance;
    bool locked;
    K refusal;
    std::vector<std::string> after;  // when not refused
    int newFirst;                    // of the first selection
    // Expected details of a refusal. For too few gaps they are the gaps available, the selection's
    // edge facing the anchor and the anchor's column: 3..4 in "ACGT~~ACGT" sent right towards
    // anchor 7 gives 2, 4 and 7. Values a refusal does not use stay 0.
    int gaps = 0, edge = 0, anchor = 0;
  } cases[] = {
      {"free right through the gaps beside it", {"ACGT~~~AC"}, {{0, 3, 4}}, {}, 3, false, K::None, {"AC~~~GTAC"}, 6},
      {"locked block right lengthens the row", {"ACGT~~~AC"}, {{0, 3, 4}}, {}, 3, true, K::None,
       {"AC~~~GT~~~AC"}, 6},
      {"'-' is never taken: the rest moves instead", {"ACGT---AC~~"}, {{0, 3, 4}}, {}, 2, false, K::None,
       {"AC~~GT---AC"}, 5},
      {"free right without gaps moves the rest", {"ACGTAC"}, {{0, 3, 4}}, {}, 2, false, K::None, {"AC~~GTAC"}, 5},
      {"free left through the gaps beside it", {"A~~CGT"}, {{0, 4, 5}}, {}, -2, false, K::None, {"ACG~~T"}, 2},
      {"locked block left shortens the row", {"A~~CGTAA"}, {{0, 4, 5}}, {}, -2, true, K::None, {"ACGTAA"}, 2},
      {"left with fewer gaps than asked moves by what there is", {"AC~GT"}, {{0, 4, 5}}, {}, -3, false, K::None,
       {"ACGT~"}, 3},
      {"a locked row stays", {"ACGT~~AC", "ACGT~~AC"}, {{0, 3, 4}, {1, 3, 4}}, {}, 2, false, K::None,
       {"AC~~GTAC", "ACGT~~AC"}, 5},
      {"a selection past the row's end moves nothing there", {"ACGT~~ACGT", "AC"}, {{0, 4, 6}, {1, 4, 6}}, {}, 1,
       false, K::None, {"ACG~T~~ACGT", "AC"}, 5},
      {"the structure mask gets '.'", {"((..))"}, {{0, 1, 2}}, {}, 1, true, K::None, {".((..))"}, 2},
      {"a selection over an anchor is refused", {"ACGTACGT"}, {{0, 3, 6}}, {5}, 1, false, K::SpansAnchor, {}, 0},
      {"one column on the anchor itself is not over it", {"ACGTA~C"}, {{0, 5, 5}}, {5}, 1, false, K::None,
       {"ACGT~AC"}, 6},
      {"too few gaps before the right anchor", {"ACGT~~ACGT"}, {{0, 3, 4}}, {7}, 3, false, K::TooFewGaps, {}, 0, 2,
       4, 7},
      {"enough gaps before the right anchor", {"ACGT~~ACGT"}, {{0, 3, 4}}, {7}, 2, false, K::None, {"AC~~GTACGT"}, 5},
      {"locked block with an anchor to the right", {"ACGT~~ACGT"}, {{0, 3, 4}}, {9}, 1, true,
       K::LockedBlockAnchor, {}, 0, 0, 0, 9},
      {"left up to the anchor", {"AC~~GT"}, {{0, 5, 6}}, {2}, -2, false, K::None, {"ACGT~~"}, 3},
      {"too few gaps after the left anchor", {"AC~GT"}, {{0, 4, 5}}, {2}, -2, false, K::TooFewGaps, {}, 0, 1, 4, 2},
      {"a locked block left may not take gaps beyond the left anchor", {"~AC~GT"}, {{0, 5, 6}}, {2}, -2, true,
       K::TooFewGaps, {}, 0, 1, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(c.before, c.sels, c.anchors);
    // The row lock and the residue class have no column in the table, so these two cases are
    // recognised by their description. Changing either description without changing it here loses
    // the setup.
    if (std::string(c.what) == "a locked row stays") (*doc)[1].gapsLocked = true;
    if (std::string(c.what) == "the structure mask gets '.'") (*doc)[0].data.residueClass = docs::ClassStructureMask;
    const SlideRefusal r = checkSlide(*doc, c.distance, c.locked);
    EXPECT_EQ(r.kind, c.refusal);
    // A refused case ends here without sliding, which is why its expected rows are left empty.
    // slideSelection runs once checkSlide has found no objection.
    if (r.kind != K::None) {
      EXPECT_EQ(r.gaps, c.gaps);
      EXPECT_EQ(r.edge, c.edge);
      EXPECT_EQ(r.anchor, c.anchor);
      continue;
    }
    slideSelection(*doc, c.distance, c.locked, 0);
    EXPECT_EQ(texts(*doc), c.after);
    const auto& sel = (*doc)[0].data;
    // This is where the selection really lands, which can be short of the request: "AC~GT" asked
    // to go 3 left has one gap to use, so the selection starts at 3. Its width must not change.
    EXPECT_EQ(sel.selStart, c.newFirst);
    EXPECT_EQ(sel.selEnd - sel.selStart, c.sels[0].last - c.sels[0].first);
  }
}

TEST(SlideModel, FeaturesMoveWithTheirResidues) {
  auto doc = makeDoc({"AC~GT~~~ACGT"}, {{0, 4, 5}});
  auto& s = (*doc)[0];
  // The three features lie inside the selection, to the right of it, and across the whole row, so
  // they cover moving along, staying put and spanning the gaps that change.
  s.annotations = {feature(4, 5, 3, 4), feature(9, 12, 5, 8), feature(1, 12, 1, 8)};
  slideSelection(*doc, 2, false, 0);
  EXPECT_EQ(s.data.residues.str(), "AC~~~GT~ACGT");
  // The second slide starts from the selection the first one left at columns 6..7. Moving it 3
  // left closes the gap entirely, including the one that was there at the start.
  slideSelection(*doc, -3, false, 0);
  EXPECT_EQ(s.data.residues.str(), "ACGT~~~~ACGT");
  ASSERT_EQ(s.annotations.size(), 3u);
  EXPECT_EQ(coveredResidues(s, s.annotations[0]), "GT");
  EXPECT_EQ(coveredResidues(s, s.annotations[1]), "ACGT");
  EXPECT_EQ(coveredResidues(s, s.annotations[2]), "ACGTACGT");
  EXPECT_EQ(s.annotations[0].trueStart, 3);
  EXPECT_EQ(s.annotations[1].trueStart, 5);
}

TEST(DragModel, LockedGroupMovesTogetherAndUndoes) {
  auto doc = makeDoc({"ACG~~~~~~TT", "AAC~~~~~~~GG", "ACC~~~~~~A", "ACGT"}, {{0, 2, 2}});
  docs::groupStruct g;
  g.lockAlignment = true;
  doc->groups.push_back(g);
  for (int i = 0; i < 3; ++i) (*doc)[i].groupIndex = 0;
  // The member lists are rebuilt after the group indexes are set, so that the group holds rows 0
  // to 2. Row 3 is left out and must not move.
  doc->rebuildGroupMembers();
  const auto before = texts(*doc);
  // One undo state is saved before all five steps, so the single restore below has to bring back
  // the rows as they were before the first step.
  ASSERT_TRUE(doc->saveUndo());
  for (int step = 0; step < 5; ++step) {
    const DragResult r = dragStep(*doc, 0, 1, false, false, 0);
    EXPECT_EQ(r.moved, 1);
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(r.changed.rows, (std::vector<int>{0, 1, 2}));
  }
  // Only column 2 is selected, but the residue after it is pushed along and uses up the gaps
  // behind it. In the first row five of the six gaps end up in front of "CG" and one stays behind,
  // so the length is unchanged.
  EXPECT_EQ(texts(*doc), (std::vector<std::string>{"A~~~~~CG~TT", "A~~~~~AC~~GG", "A~~~~~CC~A", "ACGT"}));
  EXPECT_EQ((*doc)[0].data.selStart, 7);
  EXPECT_TRUE(doc->restoreUndo());
  EXPECT_EQ(texts(*doc), before);

  // A locked member holds the whole group.
  (*doc)[2].gapsLocked = true;
  EXPECT_EQ(dragStep(*doc, 0, 1, false, false, 0).moved, 0);
  EXPECT_EQ(texts(*doc), before);
}

TEST(DragModel, AnchorsShortenOrStopASteps) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int first, last, distance;
    bool locked, grouped;
    std::vector<int> anchors;
    std::vector<std::string> after;
    // The signed distance really covered, negative to the left. It can be smaller than the
    // distance asked for, or 0.
    int moved;
    bool beep;
  } cases[] = {
      {"free right, shortfall before the anchor", {"ACG~T~~A"}, 2, 2, 3, false, false, {6}, {"A~CGT~~A"}, 1, true},
      {"free right, the anchor beyond the text", {"ACGT"}, 2, 3, 2, false, false, {9}, {"A~~CGT"}, 2, false},
      {"a grab on an anchored column does not move", {"AC~~GT"}, 2, 2, 1, false, false, {2}, {"AC~~GT"}, 0, true},
      {"locked block right with the anchor in the text", {"ACGT~~A"}, 2, 2, 1, true, false, {6}, {"ACGT~~A"}, 0,
       true},
      {"locked block right: a member reaching the anchor stays", {"ACG", "ACGTACGT"}, 2, 2, 1, true, true, {6},
       {"A~CG", "ACGTACGT"}, 1, true},
      {"free left, shortfall after the anchor", {"A~C~~GT"}, 6, 6, -3, false, false, {2}, {"A~CG~~T"}, -2, true},
      {"locked block left", {"A~~CG"}, 4, 5, -2, true, false, {}, {"ACG"}, -2, false},
      {"locked block left with the anchor in the text", {"A~~CGTT"}, 4, 5, -1, true, false, {7}, {"A~~CGTT"}, 0,
       true},
      {"free left in a group: each member its own gaps", {"A~~CG", "AA~CG"}, 4, 4, -2, false, true, {},
       {"AC~~G", "AAC~G"}, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = makeDoc(c.before, {{0, c.first, c.last}}, c.anchors);
    if (c.grouped) {
      docs::groupStruct g;
      g.lockAlignment = true;
      doc->groups.push_back(g);
      for (int i = 0; i < doc->seqCount(); ++i) (*doc)[i].groupIndex = 0;
      doc->rebuildGroupMembers();
    }
    // Where checkSlide refuses a move that lacks gaps before an anchor, a drag step goes as far as
    // it can and beeps. In "ACG~T~~A" with an anchor at 6, a drag of 3 from column 2 finds one
    // gap, so it moves 1.
    const DragResult r = dragStep(*doc, 0, c.distance, c.locked, false, 0);
    EXPECT_EQ(texts(*doc), c.after);
    EXPECT_EQ(r.moved, c.moved);
    EXPECT_EQ(r.beep, c.beep);
    // The selection must follow the distance actually moved, not the one requested: starting at 6
    // with a request of -3 and a move of -2, it ends at 4.
    EXPECT_EQ((*doc)[0].data.selStart, c.first + c.moved);
  }
}

}  // namespace
