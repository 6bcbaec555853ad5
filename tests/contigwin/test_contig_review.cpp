// The contig review commands on the document: difference jumps, base moves and marks,
// minimizing including '?', the low-quality scan and its report, gap locks, searches and
// the sequence manipulations. After every command the rows keep their invariants.
#include "contigwin/contigreview.h"

#include "contig/contig_testing.h"
#include "harness/folders_fixture.h"
#include "platform/stringlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using contigreview::ColumnSpan;
using contigtest::addContig;
using contigtest::addStandard;
using contigtest::str;

namespace {

// Tests the contigreview functions directly on a ContigDocument, without a window. The tests build
// short rows, set selections or qualities, call a command and compare texts, edit tracks, reads
// and undo records with worked values. A contig row keeps parallel data: the padded text, a
// quality for each column, the edit track with its own qualities, and the padded reads. A command
// that changes one may have to adjust the others, so ReviewDoc runs checkRows over its document
// after each test. Undo records come back from a command or through a pointer, and Undo can use
// them only after PushUndo.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The track of a row without deleted bases is its text without gaps: "xA-C-Gy" gives "xACGy".
std::string trackOf(const std::string& text) {
  std::string t;
  for (char c : text)
    if (!contig::isGapChar(c)) t += c;
  return t;
}

// Qualities as long as the text, as many track bases as text bases, reads
// inside the track.
void checkRows(const contig::ContigDocument& doc) {
  for (int i = 0; i < doc.rowCount(); ++i) {
    const contig::seqStruct& r = doc.row(i);
    if (!r.isContigRow()) continue;
    const auto s = r.seqData.sequence.view();
    // Index 0 of a quality string is unused, which lets column n be read at index n and makes the
    // string one longer than the text.
    EXPECT_EQ(r.columnQualities.size(), s.size() + 1) << "row " << i;
    EXPECT_EQ(r.trackQualities.size(), r.editTrack.size() + 1) << "row " << i;
    // Gaps in the text and pads in the track may differ in number; only the counts of bases have
    // to agree.
    int textBases = 0, trackBases = 0;
    for (char c : s) textBases += contig::isGapChar(c) ? 0 : 1;
    for (char c : r.editTrack.view()) trackBases += contig::isTrackPad(c) ? 0 : 1;
    EXPECT_EQ(textBases, trackBases) << "row " << i;
    for (int j = 0; j < r.readCount; ++j)
      EXPECT_EQ(r.paddedEnd[size_t(j)] - r.paddedStart[size_t(j)] + 1, int(r.readSeqs[size_t(j)].size()));
  }
}

// doc holds a pointer to boxes, so boxes is declared first. TearDown checks this doc only; a test
// that builds a document of its own has to call checkRows itself for the same check.
struct ReviewDoc : ::testing::Test {
  contigtest::ScriptedBoxes boxes;
  contig::ContigDocument doc{&boxes};
  void TearDown() override { checkRows(doc); }

  contig::seqStruct& contigRow(const std::string& title, const std::string& text, unsigned char q = 30) {
    return addContig(doc, title, text, trackOf(text), {}, q);
  }
  void consensus(const std::string& text) {
    doc.addSequence("consensus", text);
    doc.row(doc.rowCount() - 1).isConsensus = true;
  }
  void select(int row, int a, int b) {
    auto& d = doc.row(row).seqData;
    d.hasSelection = true;
    d.selStart = a;
    d.selEnd = b;
  }
  std::string text(int row) const { return str(doc.row(row).seqData.sequence); }
  void setQuality(int row, int column, unsigned char q) { doc.row(row).columnQualities.edit()[size_t(column)] = char(q); }
};

// ---- Jumps --------------------------------------------------------------------------------------

TEST_F(ReviewDoc, JumpKindsFollowTheLevelThresholds) {
  addStandard(doc, "ACGTACGT");
  contigRow("c1", "ACGAAC-TAA");  // column 4 differs; 7 a gap; 9 and 10 beyond the standard
  setQuality(1, 9, 255);
  consensus("ACGTACGTAA");
  // Kinds 1, 2 and 5 use the highest level and kinds 3, 4 and 6 the lowest; 1 and 3 compare with
  // the standard, 2 and 4 with the consensus, 5 and 6 take a base whatever it matches. Zero
  // entries are not levels: with all ten at zero the highest is 0, which no quality lies below,
  // and the lowest is 101, which the default quality 30 does lie below.
  const std::array<int32_t, 10> zero{};
  const std::array<int32_t, 10> high{40, 20, 150};  // above 100 counts as the highest, never as the lowest
  const std::array<int32_t, 10> two{40, 20};
  struct Case {
    std::array<int32_t, 10> lv;
    int kind, fromRow, fromColumn;
    bool found;
    int threshold, column;
  } cases[] = {
      {zero, 1, 0, 0, false, 0, 0},   {zero, 2, 0, 0, false, 0, 0},    {zero, 5, 0, 0, false, 0, 0},
      {zero, 3, 0, 0, true, 101, 4},  {zero, 4, 0, 0, true, 101, 4},   {zero, 6, 0, 0, true, 101, 1},
      {zero, 3, 1, 4, true, 101, 10},  // continues after the last hit; 9 holds no quality, 7 is a gap
      {zero, 3, 1, 10, false, 101, 0}, {high, 1, 0, 0, true, 150, 4},   {high, 3, 0, 0, false, 20, 0},
      {high, 6, 0, 0, false, 20, 0},  {two, 1, 0, 0, true, 40, 4},     {two, 5, 1, 1, true, 40, 2},
  };
  // The search starts behind the given position, so feeding a hit back in finds the next one: from
  // column 4 kind 3 goes on to column 10, and from column 10 it finds nothing and does not start
  // over.
  for (const Case& c : cases) {
    const auto r = contigreview::findDifference(doc, c.kind, c.lv, c.fromRow, c.fromColumn);
    EXPECT_EQ(r.found, c.found) << "kind " << c.kind << " from " << c.fromColumn;
    EXPECT_EQ(r.threshold, c.threshold) << "kind " << c.kind;
    if (c.found) {
      EXPECT_EQ(r.row, 1);
      EXPECT_EQ(r.column, c.column) << "kind " << c.kind;
    }
  }
  EXPECT_EQ(contigreview::noMoreDifferencesText(1, 0),
            "No more occurrences of bases below the highest threshhold (0)\nthat do not match the standard");
  EXPECT_EQ(contigreview::noMoreDifferencesText(6, 101), "No more occurrences of bases below the lowest threshhold (101)");
  EXPECT_EQ(contigreview::noMoreDifferencesText(4, 20),
            "No more occurrences of bases below the lowest threshhold (20)\nthat do not match the consensus");
}

TEST_F(ReviewDoc, JumpRefusesWithoutItsReference) {
  contigRow("c1", "ACGT");
  const std::array<int32_t, 10> zero{};
  // Kind 2 has a highest level of 0 here and could find nothing anyway, but the missing consensus
  // is still reported. Kind 6 compares with no row and needs no reference.
  EXPECT_EQ(contigreview::findDifference(doc, 3, zero, 0, 0).refusal, contigreview::JumpRefusal::NoStandard);
  EXPECT_EQ(contigreview::findDifference(doc, 2, zero, 0, 0).refusal, contigreview::JumpRefusal::NoConsensus);
  EXPECT_TRUE(contigreview::findDifference(doc, 6, zero, 0, 0).found);
}

// ---- Moves and marks ----------------------------------------------------------------------------

TEST_F(ReviewDoc, MovingABlockBothWaysTakesTheQualitiesAlong) {
  // Moving only shifts gaps within the block: direction 1 packs the bases to the left, direction 2
  // to the right, and each base keeps its quality while gaps hold 255. With qualities 11, 255, 13,
  // 255, 15 a move left gives 11, 13, 15, 255, 255. The track has no entry for these gaps, so it
  // stays "xACGy".
  struct Case {
    int direction;
    const char* text;
    std::vector<int> qualities;  // columns 2..6
  } cases[] = {{1, "xACG--y", {11, 13, 15, 255, 255}}, {2, "x--ACGy", {255, 255, 11, 13, 15}}};
  for (const Case& c : cases) {
    contig::ContigDocument d(&boxes);
    contig::seqStruct& r = addContig(d, "c", "xA-C-Gy", "xACGy");
    const int q[] = {0, 30, 11, 255, 13, 255, 15, 30};
    for (int k = 1; k <= 7; ++k) r.columnQualities.edit()[size_t(k)] = char(q[k]);
    r.seqData.hasSelection = true;
    r.seqData.selStart = 2;
    r.seqData.selEnd = 6;
    std::vector<int> rows;
    ColumnSpan span;
    auto rec = contigreview::moveSelectedBases(d, c.direction, rows, span);
    EXPECT_EQ(str(r.seqData.sequence), c.text);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(int(contig::qualityAt(r.columnQualities, size_t(k) + 2)), c.qualities[size_t(k)]);
    EXPECT_EQ(str(r.editTrack), "xACGy");
    EXPECT_EQ(rows, std::vector<int>{0});
    EXPECT_EQ(span.first, 2);
    EXPECT_EQ(span.last, 6);
    ASSERT_TRUE(rec);
    d.PushUndo(std::move(rec));
    d.Undo();
    EXPECT_EQ(str(r.seqData.sequence), "xA-C-Gy");
    checkRows(d);
  }
}

TEST_F(ReviewDoc, MarksOverBasesOrTheWholeBlock) {
  contigRow("c1", "gAC-Tg");
  contigRow("c2", "gAC-Tg");
  addContig(doc, "c3", "gAC-Tg", "gACTg", {{"gACTg", 1}});
  select(0, 2, 5);
  select(1, 2, 5);
  select(2, 2, 5);
  std::vector<int> rows;
  ColumnSpan span;
  // 'N' over bases only: one record for all rows.
  {
    contig::ContigDocument d(&boxes);
    addContig(d, "c", "gAC-Tg", "gACTg");
    d.row(0).seqData.hasSelection = true;
    d.row(0).seqData.selStart = 2;
    d.row(0).seqData.selEnd = 5;
    auto recs = contigreview::markSelectedBases(d, false, 'N', rows, span);
    EXPECT_EQ(str(d.row(0).seqData.sequence), "gNN-Ng");
    EXPECT_EQ(recs.size(), 1u);
    checkRows(d);
  }
  // '?' over the whole block: base run, gap run, base run, each its own record per row;
  // the gap gets a track position of its own.
  rows.clear();
  auto recs = contigreview::markSelectedBases(doc, true, '?', rows, span);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text(i), "g????g") << i;
    EXPECT_EQ(doc.row(i).editTrack.size(), 6u) << i;
  }
  EXPECT_EQ(recs.size(), 9u);
  EXPECT_EQ(doc.row(2).readSeqs[0].size(), 6u);  // the read got a pad at the new position
  doc.setUndoCapacity(20);
  for (auto& r : recs) doc.PushUndo(std::move(r));
  while (doc.undoCount()) doc.Undo();
  EXPECT_EQ(text(2), "gAC-Tg");
  EXPECT_EQ(str(doc.row(2).editTrack), "gACTg");
  EXPECT_EQ(doc.row(2).readSeqs[0], "gACTg");
}

TEST_F(ReviewDoc, MarkLeavesAnInsertedQuestionMarkAlone) {
  contig::seqStruct& r = contigRow("c1", "A?C");
  // The middle base is entered in the track as an inserted question mark. Marking writes '?' over
  // all three columns of the text, but this track entry must keep its stored form, or the base
  // would no longer be known as inserted.
  r.editTrack = std::string("A") + char(contig::kStoredQuestion) + "C";
  select(0, 1, 3);
  std::vector<int> rows;
  ColumnSpan span;
  contigreview::markSelectedBases(doc, false, '?', rows, span);
  EXPECT_EQ(text(0), "???");
  EXPECT_EQ(static_cast<unsigned char>(doc.row(0).editTrack[1]), contig::kStoredQuestion);
}

// ---- Minimizing -------------------------------------------------------------------------------

TEST_F(ReviewDoc, MinimizeIncludingQuestionMarks) {
  const std::string m(1, char(contig::kStoredQuestion));
  // Columns 2 and 3: '?' and gaps, next to each other, both go; 4: a marked '?' stays;
  // 5: a base in the standard stays; 7: '?' and gaps go though the consensus has a base.
  addStandard(doc, "A---CG-T");
  contigRow("c1", "A?-" + m + "-G?T");
  contigRow("c2", "A-?-?G~T");
  consensus("ACCCAGAT");
  doc.updateAlignmentLength();
  const auto columns = contigreview::emptyColumns(doc, true);
  EXPECT_EQ(columns, (std::vector<int>{2, 3, 7}));
  // When question marks do not count as empty, nothing goes: the '?' in c1 holds columns 2 and 7,
  // and the one in c2 holds column 3.
  EXPECT_EQ(contigreview::emptyColumns(doc, false), std::vector<int>{});
  const auto changed = contigreview::removeColumns(doc, columns, nullptr);
  EXPECT_EQ(changed.size(), 4u);
  EXPECT_EQ(text(0), "A-CGT");
  EXPECT_EQ(text(1), "A" + m + "-GT");
  EXPECT_EQ(text(2), "A-?GT");
  EXPECT_EQ(text(3), "ACAGT");
  EXPECT_EQ(doc.longestRow, 5);
}

TEST_F(ReviewDoc, GapColumnsOnlyAndStripColumnsKeepTheTrackInStep) {
  addContig(doc, "c1", "AC-GT", "ACGT", {{"ACGT", 1}});
  contigRow("c2", "AC~T");
  doc.updateAlignmentLength();
  EXPECT_EQ(contigreview::emptyColumns(doc, false), std::vector<int>{3});
  // gapColumns takes a column as soon as one contig row has a gap there, while emptyColumns wants
  // no base in either row. Column 5 counts because c2 ends at column 4, and the missing end of a
  // row is treated as a gap.
  const auto strip = contigreview::gapColumns(doc);
  EXPECT_EQ(strip, (std::vector<int>{3, 5}));
  contig::UndoRecord rec;
  contigreview::removeColumns(doc, strip, &rec);
  EXPECT_EQ(text(0), "ACG");
  EXPECT_EQ(text(1), "ACT");
  EXPECT_EQ(str(doc.row(0).editTrack), "ACG^");  // the base cut from the row is a deleted base
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->entryCount, 2);
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(text(0), "AC-GT");
  EXPECT_EQ(str(doc.row(0).editTrack), "ACGT");
}

TEST_F(ReviewDoc, StripUndoPutsBackTheReadsOfAnInsertedBase) {
  // Column 3 of c1 is a base the user inserted, inside the first read; c2 has a gap there.
  const std::string track = std::string("TA") + contig::storedForm('G') + "CA";
  auto& r = addContig(doc, "c1", "TAGCA", track, {{"TAXCA", 1}, {"CA", 4}});
  contigRow("c2", "TA-CA");
  doc.updateAlignmentLength();
  const auto strip = contigreview::gapColumns(doc);
  ASSERT_EQ(strip, std::vector<int>{3});
  contig::UndoRecord rec;
  contigreview::removeColumns(doc, strip, &rec);
  // Unlike a base that came from the reads, an inserted base leaves no deletion mark: its track
  // position is removed, the first read loses its third character and the second read moves from 4
  // to 3. Undo therefore has to restore track, reads and read positions along with the text.
  EXPECT_EQ(text(0), "TACA");
  EXPECT_EQ(r.readSeqs[0], "TACA");
  EXPECT_EQ(r.paddedStart[1], 3);
  doc.PushUndo(std::move(rec));
  EXPECT_EQ(doc.undoCount(), 1);  // one command, one record
  doc.Undo();
  EXPECT_EQ(text(0), "TAGCA");
  EXPECT_EQ(text(1), "TA-CA");
  EXPECT_EQ(str(r.editTrack), track);
  EXPECT_EQ(r.readSeqs[0], "TAXCA");
  EXPECT_EQ(r.paddedStart[1], 4);
  EXPECT_EQ(r.paddedEnd[1], 5);
}

// ---- Low-quality scan ---------------------------------------------------------------------------

struct ScanDoc : ReviewDoc {
  // The time is a fixed text, so the report is the same on each run and can be compared with a
  // stored file.
  contigreview::ReportHeader header{"Velmora test", "/data/run1.caf", "12/15/2026 7:00 AM"};
  contigreview::ScanSettings settings;
};

TEST_F(ScanDoc, WorkedCaseMatchesTheGoldenReport) {
  addStandard(doc, std::string(40, 'A'));
  contigRow("contig1", std::string(40, 'A'));
  for (int c = 31; c <= 37; ++c) setQuality(1, c, 15);
  consensus(std::string(40, 'A'));
  const std::string report = contigreview::lowQualityReport(doc, settings, false, header);
  EXPECT_EQ(report, readFile(testing_support::fixture("contigreview/lowquality_report.txt")));
}

TEST_F(ScanDoc, WindowsCountBasesNotGapsAndScansRunApart) {
  // A line carries the low count and its percentage of the bases in the stretch: in "two
  // stretches" seven low bases lie in a stretch of 11, and 7 / 11 gives 63.6. Three low bases in
  // ten, as in "bytes", yield no line, and a row of nine bases is too short for a ten-base window.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<int, int>> low;  // columns and qualities
    bool nonConsensus, selected, selectedOnly;
    std::vector<std::string> expected;
  } cases[] = {
      // 10 bases and 2 gaps: the window spans 12 columns, its percent counts 10.
      {"gaps", "AAAA-AAAA-AA", {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {11, 10}, {12, 10}},
       false, false, false,
       {"c\t2\t1\t10\t10\t1\t12\t12\t1\t10\t10\t10\t100.0"}},
      // 255 never low, 128..254 always.
      {"bytes", "AAAAAAAAAA", {{1, 255}, {2, 255}, {3, 255}, {4, 255}, {5, 200}, {6, 200}, {7, 200}}, false, false, false, {}},
      {"signed", "AAAAAAAAAA", {{1, 200}, {2, 200}, {3, 200}, {4, 128}, {5, 254}, {6, 200}, {7, 200}}, false, false,
       false, {"c\t2\t1\t10\t10\t1\t10\t10\t1\t10\t10\t7\t70.0"}},
      {"short row", "AAAAAAAAA", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}, false, false,
       false, {}},
      {"mode 2, nothing selected", "AAAAAAAAAA", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, false,
       false, true, {}},
      {"mode 2, selected", "AAAAAAAAAA", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, false, true, true,
       {"c\t2\t1\t10\t10\t1\t10\t10\t1\t10\t10\t7\t70.0"}},
      // Low and not matching the consensus: one line from each scan.
      {"two scans", "CCCCCCCAAA", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, true, false, false,
       {"c\t2\t1\t10\t10\t1\t10\t10\t1\t10\t10\t7\t70.0\t7\t70.0",
        "c\t2\t1\t10\t10\t1\t10\t10\t1\t10\t10\t7\t70.0\t7\t70.0"}},
      // Two stretches in one row: the window slides on past the first line to the second.
      {"two stretches", std::string(30, 'A'),
       {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1},
        {27, 1}},
       false, false, false,
       {"c\t2\t1\t11\t11\t1\t11\t11\t1\t10\t10\t7\t63.6", "c\t2\t18\t28\t11\t18\t28\t11\t10\t10\t1\t7\t63.6"}},
      // A stretch starting in leading gaps reports residue 1.
      {"leading gaps", "--AAAAAAAAAA", {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}, false, false, false,
       {"c\t2\t1\t10\t10\t1\t12\t12\t1\t10\t10\t7\t70.0"}},
  };
  for (const Case& c : cases) {
    contig::ContigDocument d(&boxes);
    addStandard(d, std::string(10, 'A'));
    addContig(d, "c", c.text, trackOf(c.text));
    d.row(1).titleSelected = c.selected;
    for (auto [col, q] : c.low) d.row(1).columnQualities.edit()[size_t(col)] = char(q);
    d.addSequence("consensus", std::string(c.text.size(), 'A'));
    d.row(2).isConsensus = true;
    settings.nonConsensus = c.nonConsensus;
    const std::string report = contigreview::lowQualityReport(d, settings, c.selectedOnly, header);
    // The data part starts behind the 12 characters of BEGIN_DATA and its two line breaks. Its
    // first line holds no result and is read and dropped, so a case without hits leaves got empty.
    const size_t a = report.find("BEGIN_DATA\n\n");
    const size_t b = report.rfind("\n\nEND_DATA");
    std::stringstream s(report.substr(a + 12, b - a - 12));
    std::string l;
    std::getline(s, l);
    std::vector<std::string> got;
    while (std::getline(s, l)) got.push_back(l);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// ---- Gap locks, searches, manipulations ------------------------------------------------------------

TEST_F(ReviewDoc, LockAndUnlockGapsInOneRecord) {
  contigRow("c1", "A~C.G-T");
  contigRow("c2", "A~C.G~T");
  doc.row(0).titleSelected = true;
  // c1 is taken whole through its title, c2 only in columns 3 and 4, so the '~' in its columns 2
  // and 6 stays.
  select(1, 3, 4);
  std::vector<int> rows;
  bool titleRow = false;
  auto rec = contigreview::lockGaps(doc, true, rows, titleRow);
  EXPECT_EQ(text(0), "A-C-G-T");
  EXPECT_EQ(text(1), "A~C-G~T");
  EXPECT_TRUE(titleRow);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->entryCount, 2);
  rows.clear();
  // Unlocking turns each '-' of c1 into '~', so what was '.' before locking does not come back.
  // The record from the lock is pushed after this and still restores column 6 of c1, which the
  // lock had not changed: it holds the former text and not just the changed gaps.
  contigreview::lockGaps(doc, false, rows, titleRow);
  EXPECT_EQ(text(0), "A~C~G~T");
  doc.PushUndo(std::move(rec));
  doc.Undo();
  EXPECT_EQ(text(0), "A~C.G-T");
  EXPECT_EQ(text(1), "A~C.G~T");
  // convertAllGaps takes no selection into account: c2 is locked in all its gaps.
  contigreview::convertAllGaps(doc, true);
  EXPECT_EQ(text(1), "A-C-G-T");
}

TEST_F(ReviewDoc, SearchesReadTheStoredTexts) {
  const char typedA = contig::storedForm('A');
  // The text is C, A, typed A, C, T, gap, A, C. Columns 3 and 4 would match "ac" if the typed A
  // counted as an A, so the first hit at column 7 proves that it does not.
  contigRow("c1", std::string("CA") + typedA + "CT-AC");
  contigRow("c2", "GGACT");
  doc.row(0).titleSelected = doc.row(1).titleSelected = true;
  // The typed A is not found as an A; the literal search compares gaps as they stand.
  auto h = contigreview::findInSelectedRows(doc, "ac", 0, 1, false);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->row, 0);
  EXPECT_EQ(h->first, 7);
  h = contigreview::findInSelectedRows(doc, "ac", 0, 8, false);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->row, 1);
  EXPECT_EQ(h->first, 3);
  EXPECT_FALSE(contigreview::findInSelectedRows(doc, "ac", 0, 1, true));
  // The motif passes over the gap.
  const auto mot = motif::compile("CTA", motif::Mode::Nucleic);
  auto m = contigreview::findMotifInSelectedRows(doc, mot, 0, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->row, 0);
  EXPECT_EQ(m->first, 4);
  EXPECT_EQ(m->last, 7);
}

TEST_F(ReviewDoc, ManipulationsOnContigRows) {
  const char typedG = contig::storedForm('G');
  addStandard(doc, "ACGT");
  addContig(doc, "c1", std::string("Ac-") + typedG + "T", "AcGT", {{"AcGT", 1}});
  doc.row(1).columnQualities = std::string("\0\x0a\x0b\xff\x0c\x0d", 6);
  doc.row(1).trackQualities = std::string("\0\x0a\x0b\x0c\x0d", 5);
  doc.row(1).titleSelected = true;
  doc.row(0).titleSelected = true;
  struct Step {
    const char* name;
    std::function<void()> run;
    std::string text;
  };
  const std::string g(1, typedG);
  const std::string c(1, contig::storedForm('C'));
  // The steps run one after another on the same rows, so each expected text builds on the one
  // before. The typed base keeps its stored form throughout: case and nucleic acid changes pass it
  // by, and the complement turns the stored G into a stored C.
  std::vector<Step> steps = {
      {"upper", [&] { contigreview::changeCase(doc, true); }, "AC-" + g + "T"},
      {"lower", [&] { contigreview::changeCase(doc, false); }, "ac-" + g + "t"},
      {"DNA->RNA", [&] { contigreview::convertNucleicAcid(doc, true); }, "ac-" + g + "u"},
      {"RNA->DNA", [&] { contigreview::convertNucleicAcid(doc, false); }, "ac-" + g + "t"},
      {"complement", [&] { contigreview::complementRows(doc, false); }, "tg-" + c + "a"},
      {"reverse", [&] { contigreview::reverseRows(doc); }, "a" + c + "-gt"},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(text(1), s.text) << s.name;
    checkRows(doc);
  }
  EXPECT_EQ(doc.row(1).typeName, "DNA");
  // Reverse took the qualities along.
  EXPECT_EQ(str(doc.row(1).columnQualities), std::string("\0\x0d\x0c\xff\x0b\x0a", 6));
  EXPECT_EQ(text(0), "acgt");  // the standard: lower-cased, complemented, then reversed
}

TEST_F(ReviewDoc, ReverseComplementTurnsTheWholeContig) {
  addContig(doc, "c1", "AC-GT", "AC*GT", {{"C*G", 2}});
  doc.row(0).columnQualities = std::string("\0\x0a\x0b\xff\x0c\x0d", 6);
  doc.row(0).titleSelected = true;
  contigreview::complementRows(doc, true);
  const auto& r = doc.row(0);
  // The text, track and read are their own reverse complement, so these comparisons would hold
  // even if nothing had been turned. The reversed qualities and the complemented flags show that
  // it happened, and the read keeps start 2 because columns 2 to 4 mirror onto themselves in a row
  // of five.
  EXPECT_EQ(text(0), "AC-GT");
  EXPECT_EQ(str(r.editTrack), "AC*GT");
  EXPECT_EQ(str(r.columnQualities), std::string("\0\x0d\x0c\xff\x0b\x0a", 6));
  EXPECT_EQ(r.readSeqs[0], "C*G");
  EXPECT_EQ(r.paddedStart[0], 2);
  EXPECT_TRUE(r.complemented);
  EXPECT_EQ(r.readComplemented[0], 1);
}

TEST_F(ReviewDoc, DegapKeepsLockedGapsAndShrinksSelections) {
  contigRow("c1", "A-C~G.T");
  contigRow("c2", "A~C~G~T");
  doc.row(0).titleSelected = true;
  select(1, 2, 4);
  std::vector<int> rows;
  int first = 0;
  auto rec = contigreview::degap(doc, rows, first);
  // The locked gap '-' stays, while '~' and '.' go. c1 is degapped whole, c2 only in columns 2 to
  // 4, so the gap in its column 6 remains.
  EXPECT_EQ(text(0), "A-CGT");
  EXPECT_EQ(text(1), "ACG~T");
  // Two of the three selected columns are removed, which leaves the selection on column 2 alone.
  // The first column removed is 4 in c1 and 2 in c2, and first reports the lower of them.
  EXPECT_EQ(doc.row(1).seqData.selEnd, 2);
  EXPECT_EQ(first, 2);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->entryCount, 2);
}

}  // namespace
