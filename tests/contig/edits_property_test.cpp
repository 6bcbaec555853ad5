// Random base edits, trace edits and undos on generated contig rows with reads: after every
// step the row stays consistent, and undoing a step puts back every byte it changed.
#include "contig_testing.h"

#include <random>

using namespace contig;
using namespace contigtest;

namespace {

// Builds a document from a seed, drives it through up to 300 random steps and checks the touched
// row after each edit or undo. A RowState taken before an edit is stacked with the number of undo
// records the edit left. Undo steps pop that stack from its newest entry, so the snapshots and the
// document's own undo stack have to stay in the same order. The consensus row is compared with a
// plain recount over the rows. Whatever is still stacked at the end is undone, back to the
// generated rows.
struct RowState {
  std::string sequence, columnQualities, editTrack, trackQualities;
  std::vector<docs::KeptText> reads;
  std::vector<int32_t> starts, ends;
  std::vector<annotationStruct> features;
  bool operator==(const RowState&) const = default;
};

RowState stateOf(const seqStruct& r) {
  return {r.seqData.sequence.str(), r.columnQualities.str(), r.editTrack.str(), r.trackQualities.str(),
          r.readSeqs, r.paddedStart, r.paddedEnd, r.annotations};
}

// Reduces a track or a column text to its bases in upper case, so the two can be compared: text
// A-C and track A*C both give AC. plainChar comes first because an inserted base is kept in the
// track in a stored form that differs from its letter.
std::string plainBases(std::string_view s, bool track) {
  std::string out;
  for (char c : s)
    if (track ? !isTrackPad(c) : !isGapChar(c)) out.push_back(char(std::toupper(static_cast<unsigned char>(plainChar(c)))));
  return out;
}

// Quality strings hold one byte more than their text because positions count from 1 and byte 0
// belongs to none. Read ends are inclusive, so a read of three characters starting at 2 must end
// at 4.
void expectConsistent(const seqStruct& r, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(plainBases(r.editTrack.view(), true), plainBases(r.seqData.sequence.view(), false));
  EXPECT_EQ(r.trackQualities.size(), r.editTrack.size() + 1);
  EXPECT_EQ(r.columnQualities.size(), r.seqData.sequence.size() + 1);
  for (int j = 0; j < r.readCount; ++j)
    EXPECT_EQ(r.paddedEnd[size_t(j)] - r.paddedStart[size_t(j)] + 1, int(r.readSeqs[size_t(j)].size())) << "read " << j;
}

// The column rule counted afresh from every row.
std::string naiveConsensus(const ContigDocument& doc, int length) {
  std::string out;
  const int s = doc.findStandard();
  for (int i = 0; i < length; ++i) {
    int n[5] = {0, 0, 0, 0, 0}, total = 0;
    for (int r = 0; r < doc.rowCount(); ++r) {
      const auto& row = doc.row(r);
      if (!row.isContigRow() || size_t(i) >= row.seqData.sequence.size()) continue;
      const char c = char(std::toupper(static_cast<unsigned char>(plainChar(row.seqData.sequence[size_t(i)]))));
      const auto at = std::string_view("AGCT-").find(isGapChar(c) ? '-' : c);
      if (at != std::string_view::npos) ++n[at];
      // A letter without a counter, such as N, still enters the total: A, A, N gives A a share of
      // 2/3, which misses a threshold of 0.7.
      if (doc.countGapsForConsensus || !isGapChar(c)) ++total;
    }
    char best = doc.nonConsensusChar;
    int w = -1;
    const int cands = doc.includeGapsInConsensus ? 5 : 4;
    // The total is zero where nothing counts, for example in an all-gap column with gaps left out,
    // and then the non-consensus character stands.
    auto ok = [&](int k) { return total > 0 && double(n[k]) / total >= doc.consensusThreshold; };
    for (int k = 0; k < cands; ++k)
      if (ok(k) && n[k] > w) best = "AGCT-"[k], w = n[k];
    // The standard only settles ties: with A and G at one each and both over the threshold, A wins
    // by its place in the list until a standard showing G turns the result to G.
    if (s >= 0 && size_t(i) < doc.row(s).seqData.sequence.size()) {
      char sc = char(std::toupper(static_cast<unsigned char>(doc.row(s).seqData.sequence[size_t(i)])));
      if (isGapChar(sc)) sc = '-';
      for (int k = 0; k < cands; ++k)
        if ("AGCT-"[k] == sc && n[k] == w && ok(k)) best = sc;
    }
    out.push_back(best);
  }
  return out;
}

class EditsProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(EditsProperty, RandomEditsKeepRowsConsistentAndUndoRestoresEveryByte) {
  std::mt19937 rng(GetParam());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ScriptedBoxes boxes;
  ContigDocument doc(&boxes);
  // 500 is the most setUndoCapacity accepts; a record dropped from the bottom would leave its step
  // without a way back.
  doc.setUndoCapacity(500);
  doc.countGapsForConsensus = pick(0, 1);
  doc.includeGapsInConsensus = pick(0, 1);
  doc.consensusThreshold = pick(3, 7) / 10.0;

  // A standard and three contigs of the same layout: text with gap columns, track with pads.
  std::string standard;
  for (int i = 0; i < 60; ++i) standard.push_back(pick(0, 5) ? "ACGT"[pick(0, 3)] : '-');
  addStandard(doc, standard);
  for (int c = 0; c < 3; ++c) {
    // Leading gaps go into the text alone and pads into the track alone, while each base goes into
    // both, so the row is consistent before the first edit.
    std::string text(size_t(pick(0, 4)), '-'), track;
    const int bases = pick(5, 40);
    for (int b = 0; b < bases; ++b) {
      if (pick(0, 4) == 0) track.push_back('*');
      const char base = "ACGTacgtN?"[pick(0, 9)];
      track.push_back(base);
      text.push_back(base);
      while (pick(0, 5) == 0) text.push_back("-~."[pick(0, 2)]);
    }
    std::vector<Read> reads;
    for (int j = 0, n = pick(0, 6); j < n; ++j) {
      std::string rt;
      for (int k = 0, len = pick(1, 30); k < len; ++k) rt.push_back("ACGT*"[pick(0, 4)]);
      // Reads may start before position 1 or run past the track's end, so edits also meet
      // overhanging reads.
      reads.push_back({rt, pick(-5, int(track.size()))});
    }
    auto& r = addContig(doc, "c" + std::to_string(c), text, track, reads);
    for (size_t i = 1; i < r.columnQualities.size(); ++i) r.columnQualities.edit()[i] = char(pick(0, 60));
    for (size_t i = 1; i < r.trackQualities.size(); ++i) r.trackQualities.edit()[i] = char(pick(0, 60));
    if (pick(0, 1)) {
      annotationStruct f;
      f.name = "f";
      f.alignStart = pick(1, int(text.size()));
      f.alignEnd = pick(f.alignStart, int(text.size()));
      r.annotations.push_back(f);
      doc.TruePosFromAlignPos(doc.rowCount() - 1);
    }
  }
  doc.ComputeConsensus();
  ASSERT_EQ(doc.findConsensus(), 1);

  struct Step {
    int row;
    RowState before;
    int records;
  };
  std::vector<Step> done;
  const std::string chars = "ACGTN?acgt-~.";
  for (int step = 0; step < 300; ++step) {
    // Row 0 is the standard, whose edits raise a question, and row 1 the consensus, whose text an
    // overwrite leaves alone; the pick starts behind them.
    const int ri = pick(2, doc.rowCount() - 1);
    seqStruct& r = doc.row(ri);
    const int L = int(r.seqData.sequence.size());
    const int T = int(r.editTrack.size());
    const RowState before = stateOf(r);
    // DeleteColumns can push records itself before it returns the last one, so a step's records
    // are counted as the difference in stack size.
    const int undoBefore = doc.undoCount();
    UndoRecord rec;
    std::string what;
    // When the text is empty, an overwrite falls through to an insert at column 1, and a delete to
    // a trace edit if the track has positions.
    const int op = pick(0, 9);
    if (op <= 1 && L > 0) {
      const int c = pick(1, L);
      const char ch = chars[size_t(pick(0, int(chars.size()) - 1))];
      what = "overwrite " + std::to_string(c) + " " + ch;
      rec = doc.OverwriteBase(ri, c, ch, pick(0, 1), nullptr);
    } else if (op <= 3) {
      const int c = pick(1, L + 1);
      const char ch = chars[size_t(pick(0, int(chars.size()) - 1))];
      what = "insert " + std::to_string(c) + " " + ch;
      rec = doc.InsertBase(ri, c, ch, pick(0, 1), nullptr);
    } else if (op <= 5 && L > 0) {
      const int f = pick(1, L);
      const int n = pick(1, std::min(6, L - f + 1));
      what = "delete " + std::to_string(f) + " " + std::to_string(n);
      rec = doc.DeleteColumns(ri, f, n, nullptr);
    } else if (op <= 7 && T > 0) {
      const int t = pick(1, T);
      const int ch = pick(0, 3) == 0 ? "\x02-.~"[pick(0, 3)] : "ACGTN"[pick(0, 4)];
      what = "trace " + std::to_string(t) + " " + std::to_string(ch);
      rec = doc.EditBaseFromTrace(&r, t, ch, pick(0, 1), nullptr);
    } else if (!done.empty()) {
      const Step last = done.back();
      done.pop_back();
      for (int k = 0; k < last.records; ++k) doc.Undo();
      EXPECT_EQ(stateOf(doc.row(last.row)), last.before) << "undo after step " << step;
      expectConsistent(doc.row(last.row), "undo at step " + std::to_string(step));
      continue;
    } else {
      continue;
    }
    if (rec) doc.PushUndo(std::move(rec));
    expectConsistent(r, what + " at step " + std::to_string(step));
    const int records = doc.undoCount() - undoBefore;
    if (records > 0) done.push_back({ri, before, records});
    else EXPECT_EQ(stateOf(r), before) << what << ": changed without an undo record";
    if (HasFailure()) break;
    // The cached column counts give what counting every row afresh gives.
    doc.updateAlignmentLength();
    doc.UpdateConsensusRange(1, doc.longestRow);
    ASSERT_EQ(doc.row(1).seqData.sequence.str(), naiveConsensus(doc, doc.longestRow)) << what;
  }
  while (!done.empty()) {
    const Step last = done.back();
    done.pop_back();
    for (int k = 0; k < last.records; ++k) doc.Undo();
    EXPECT_EQ(stateOf(doc.row(last.row)), last.before);
  }
  // Anything left would be a record that no step accounted for.
  EXPECT_EQ(doc.undoCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditsProperty, ::testing::Range(1u, 41u));

}  // namespace
