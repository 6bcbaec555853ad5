// Feature bookkeeping through both windows' entry points: the alignment window's record
// functions and the contig document's row operations share one implementation, and every
// case here must come out the same through either.
#include "aligneditor/model/annotations.h"
#include "contig/contig_testing.h"
#include "contig/featurepos.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Applies the same column edit to a row through aledit's functions on a docs::seqStruct and
// through a contig::ContigDocument, and compares the annotations that come out. Columns count gaps
// and residue numbers do not; both start at 1, and a feature whose start is greater than its end
// is reversed. The row text is changed first and the features shifted afterwards, because residue
// numbers are read back from the new text. Worked cases pin down single edits and the way back
// from residue numbers to columns, and a random run checks that long chains of edits keep both
// numberings valid.
docs::annotationStruct feature(int s, int e, int ts, int te) {
  docs::annotationStruct f;
  f.name = "f";
  f.alignStart = s;
  f.alignEnd = e;
  f.trueStart = ts;
  f.trueEnd = te;
  return f;
}

// None leaves the text alone and only recomputes residue numbers from the columns; n and b are
// then unused.
enum Edit { None, Insert, Delete };

// The row text after the edit: n gaps inserted so that the first is column b, or the
// columns b..b+n-1 taken out.
std::string edited(std::string text, Edit edit, int n, int b) {
  // b may be one past the last column, which appends the gaps. A deletion needs a block that
  // begins inside the text.
  if (edit == Insert) text.insert(size_t(b - 1), size_t(n), '-');
  if (edit == Delete) text.erase(size_t(b - 1), size_t(n));
  return text;
}

// The alignment window: text changed, columns shifted, residue numbers read back after a
// deletion (or when asked to recompute only).
std::vector<docs::annotationStruct> throughAlignment(const std::string& text, std::vector<docs::annotationStruct> fs,
                                                     Edit edit, int n, int b, bool consensus) {
  docs::seqStruct rec;
  rec.consensusRow = consensus;
  rec.annotations = std::move(fs);
  rec.data.residues = edited(text, edit, n, b);
  if (edit != None) aledit::shiftAnnotations(rec, edit == Insert ? aledit::ShiftInsert : aledit::ShiftDelete, n, b);
  // Inserted gaps leave residue numbers as they were, so only a deletion or a plain recompute
  // reads them back. A consensus record is left out, since its features are expected to stay as
  // they are.
  if (edit != Insert && !consensus) aledit::truePosFromAlignPos(rec);
  return rec.annotations;
}

// The contig window: its shift reads the residue numbers back itself.
std::vector<docs::annotationStruct> throughContig(const std::string& text, std::vector<docs::annotationStruct> fs,
                                                  Edit edit, int n, int b, bool consensus) {
  // Declared before the document, which holds a pointer to it, so that it is destroyed after it.
  contigtest::ScriptedBoxes boxes;
  contig::ContigDocument doc(&boxes);
  EXPECT_TRUE(doc.addSequence("r", text));
  int row = 0;
  if (consensus) {
    doc.ComputeConsensus();
    // The computed consensus is the last row of the document.
    row = doc.rowCount() - 1;
    EXPECT_TRUE(doc.row(row).isConsensus);
  }
  doc.row(row).annotations = std::move(fs);
  // Edits the row's own text and not the parameter, because for a consensus row it is the text
  // ComputeConsensus produced.
  doc.row(row).seqData.sequence = edited(std::string(doc.row(row).seqData.sequence.view()), edit, n, b);
  if (edit != None) doc.ShiftAnnotations(row, edit == Insert ? contig::ShiftInsert : contig::ShiftDelete, n, b);
  else doc.TruePosFromAlignPos(row);
  return doc.row(row).annotations;
}

struct Case {
  const char* what;
  const char* text;
  std::vector<docs::annotationStruct> before;
  Edit edit;
  int n, b;
  std::vector<docs::annotationStruct> after;
  bool consensus = false;
};

TEST(FeatureBookkeeping, CasesThroughBothWindows) {
  const char* t = "ACGTACGTAC";
  const auto f37 = feature(3, 7, 3, 7);
  // In "delete across the start", columns 2..4 go; of the feature 3..7 columns 5..7 remain and
  // become 2..4. In "gap-only coverage", the start in "AC--GT" moves right from 3 to 5 and the end
  // left from 4 to 2, which leaves the reversed feature 5..2 on residues 3 and 2.
  const Case cases[] = {
      {"insert before", t, {f37}, Insert, 2, 2, {feature(5, 9, 3, 7)}},
      {"insert at the first column moves it", t, {f37}, Insert, 1, 3, {feature(4, 8, 3, 7)}},
      {"insert inside widens", t, {f37}, Insert, 2, 5, {feature(3, 9, 3, 7)}},
      {"insert after", t, {f37}, Insert, 2, 8, {f37}},
      {"delete across the start", t, {f37}, Delete, 3, 2, {feature(2, 4, 2, 4)}},
      {"delete across the end", t, {f37}, Delete, 3, 6, {feature(3, 5, 3, 5)}},
      {"delete over the whole feature, the next one still moves",
       t, {f37, feature(9, 10, 9, 10)}, Delete, 5, 3, {feature(4, 5, 4, 5)}},
      {"delete two adjacent features inside the block", t, {feature(3, 4, 3, 4), feature(5, 6, 5, 6)}, Delete, 4, 3, {}},
      {"reversed keeps its orientation", t, {feature(7, 3, 7, 3)}, Insert, 2, 5, {feature(9, 3, 7, 3)}},
      {"reversed, delete across its low end", t, {feature(7, 3, 7, 3)}, Delete, 2, 2, {feature(5, 2, 5, 2)}},
      {"gap-only coverage stays reversed", "AC--GT", {feature(3, 4, 0, 0)}, None, 0, 0, {feature(5, 2, 3, 2)}},
      {"start on gaps moves right, end on gaps left", "A~~CG~T~~", {feature(2, 9, 0, 0)}, None, 0, 0,
       {feature(4, 7, 2, 4)}},
      {"no residue at or after the start: removed", "AC--", {feature(3, 4, 0, 0)}, None, 0, 0, {}},
      {"no residue at or before the end: removed", "--AC", {feature(1, 2, 0, 0)}, None, 0, 0, {}},
      {"a start moved onto the last column stays", "AC--G", {feature(3, 5, 0, 0)}, None, 0, 0, {feature(5, 5, 3, 3)}},
      {"an end beyond the text comes back to it", "ACGT", {feature(2, 9, 0, 0)}, None, 0, 0, {feature(2, 4, 2, 4)}},
      {"consensus row: insert", t, {f37}, Insert, 3, 1, {f37}, true},
      {"consensus row: delete", t, {f37}, Delete, 3, 1, {f37}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto viaAlignment = throughAlignment(c.text, c.before, c.edit, c.n, c.b, c.consensus);
    const auto viaContig = throughContig(c.text, c.before, c.edit, c.n, c.b, c.consensus);
    EXPECT_EQ(viaAlignment, c.after);
    EXPECT_EQ(viaContig, c.after);
  }
}

TEST(FeatureBookkeeping, StartRuleOfTheOlderContigReading) {
  // The rule that both windows do not use: a start moved onto the last column removes.
  std::vector<docs::annotationStruct> fs{feature(3, 5, 0, 0)};
  // The start in column 3 is a gap and moves right to column 5, the last one. The table above
  // keeps that feature as 5..5; this rule drops it.
  contig::featureTrueFromColumns("AC--G", fs, contig::StartPastGaps::RemoveFromLastColumn);
  EXPECT_TRUE(fs.empty());
}

TEST(FeatureBookkeeping, ColumnsFromResidueNumbersOutsideTheRowLeaveColumns) {
  struct Case {
    const char* text;
    int ts, te;
    int s, e;  // expected, starting from columns 7..8
  };
  // Columns 7..8 lie outside these rows, so an end left alone is easy to tell. Each end is handled
  // by itself: with residues 0..3 the start stays at 7 while the end goes to column 5.
  const Case cases[] = {
      {"A-C-G", 2, 3, 3, 5},
      {"A-C-G", 0, 3, 7, 5},   // below 1
      {"A-C-G", 2, 4, 3, 8},   // past the residues
      {"A-C-G", -5, 99, 7, 8},
      {"----", 1, 1, 7, 8},    // a row without residues
      {"", 1, 1, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.ts) + ".." + std::to_string(c.te));
    docs::seqStruct rec;
    rec.data.residues = std::string(c.text);
    rec.annotations = {feature(7, 8, c.ts, c.te)};
    aledit::alignPosFromTruePos(rec);
    EXPECT_EQ(rec.annotations[0].alignStart, c.s);
    EXPECT_EQ(rec.annotations[0].alignEnd, c.e);
    contigtest::ScriptedBoxes boxes;
    contig::ContigDocument doc(&boxes);
    // An empty text is added as a single gap and then set directly in the row, so the empty case
    // reaches AlignPosFromTruePos without depending on how addSequence treats it.
    ASSERT_TRUE(doc.addSequence("r", std::string(*c.text ? c.text : "-")));
    doc.row(0).seqData.sequence = std::string(c.text);
    doc.row(0).annotations = {feature(7, 8, c.ts, c.te)};
    doc.AlignPosFromTruePos(0);
    EXPECT_EQ(doc.row(0).annotations, rec.annotations);
  }
}

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

TEST(FeatureBookkeeping, RandomEditsKeepBothNumberingsValid) {
  // The fixed seed repeats the same rounds on each run with the same standard library.
  std::mt19937 rng(20261215);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char kChars[] = "ACGT-~.";
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text;
    for (int i = pick(1, 60); i > 0; --i) text += kChars[pick(0, 6)];
    // Entry k-1 holds the column of residue k: "A-C" gives 1, 3. Features built from it start with
    // columns and residue numbers that agree.
    std::vector<int> residueCols;
    for (size_t c = 0; c < text.size(); ++c)
      if (!isGap(text[c])) residueCols.push_back(int(c) + 1);
    std::vector<docs::annotationStruct> fs;
    // A row of gaps only gets no features, as there is no residue to put an end on.
    for (int k = pick(0, 6); k > 0 && !residueCols.empty(); --k) {
      int a = pick(1, int(residueCols.size())), z = pick(1, int(residueCols.size()));
      if (pick(0, 3) != 0 && a > z) std::swap(a, z);  // some stay reversed
      fs.push_back(feature(residueCols[size_t(a - 1)], residueCols[size_t(z - 1)], a, z));
    }
    docs::seqStruct rec;
    rec.data.residues = text;
    rec.annotations = fs;
    contigtest::ScriptedBoxes boxes;
    contig::ContigDocument doc(&boxes);
    ASSERT_TRUE(doc.addSequence("r", text));
    doc.row(0).annotations = fs;
    for (int step = 0; step < 12; ++step) {
      std::string t(rec.data.residues.view());
      // Texts under three columns only grow. A deletion can still empty a row of three or four,
      // and the next insertion is then at column 1.
      const bool insert = t.size() < 3 || pick(0, 1) == 0;
      const int b = pick(1, int(t.size()) + (insert ? 1 : 0));
      // A deletion stops at the end of the text: with 10 columns and b = 9, n is at most 2.
      const int n = insert ? pick(1, 4) : pick(1, std::min(4, int(t.size()) - b + 1));
      t = edited(t, insert ? Insert : Delete, n, b);
      rec.data.residues = t;
      aledit::shiftAnnotations(rec, insert ? aledit::ShiftInsert : aledit::ShiftDelete, n, b);
      if (!insert) aledit::truePosFromAlignPos(rec);
      doc.row(0).seqData.sequence = t;
      doc.ShiftAnnotations(0, insert ? contig::ShiftInsert : contig::ShiftDelete, n, b);
      // Stops at the first difference, since each step builds on the one before.
      ASSERT_EQ(doc.row(0).annotations, rec.annotations) << "step " << step;

      const int L = int(t.size());
      int R = 0;
      for (char ch : t) R += isGap(ch) ? 0 : 1;
      // When the row has no residues left, R is 0 and no feature can pass, so all of them must
      // have been removed.
      for (const auto& f : rec.annotations) {
        EXPECT_TRUE(f.alignStart >= 1 && f.alignStart <= L && f.alignEnd >= 1 && f.alignEnd <= L) << t;
        EXPECT_TRUE(f.trueStart >= 1 && f.trueStart <= R && f.trueEnd >= 1 && f.trueEnd <= R) << t;
        EXPECT_FALSE(isGap(t[size_t(f.alignStart - 1)]) || isGap(t[size_t(f.alignEnd - 1)])) << t;
      }
      // Columns from the residue numbers give the same residue columns back.
      docs::seqStruct copy;
      copy.data.residues = t;
      copy.annotations = rec.annotations;
      // Works on a copy, so that the check does not feed into the next step.
      aledit::alignPosFromTruePos(copy);
      EXPECT_EQ(copy.annotations, rec.annotations) << t;
    }
  }
}

}  // namespace
