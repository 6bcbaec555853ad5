/*
 * Splices two overlapping contig rows into one new row. findJoinRows picks the pair, prepareJoin
 * guesses which row begins and fills the plan, and joinContigs builds text, track, consensus and
 * qualities in three stretches: before the overlap from the beginning row, inside it column by
 * column, after it from the ending row. geometry derives the cut columns from the plan afresh, so
 * joinPositions has to run again after a change of joinOrder or includeOverlap. Text is indexed by
 * column and the track by entry; RowMaps translates between them.
 */
#include "contigwin/contigjoin.h"

#include "contigimport/aceimport.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace contigjoin {

using contig::isEditedByte;
using contig::isGapChar;
using contig::isTrackPad;
using contig::kNoQuality;
using contig::qualityAt;
using contig::seqStruct;
using contig::SharedText;

namespace {

// For the counts a '?' is no base; for the position maps it is.
inline bool countedBase(char c) { return !isGapChar(c) && c != '?'; }
// A track entry with an entry of its own in the unpadded consensus (an assembled base or '^').
inline bool assembled(char c) { return c != '*' && !isEditedByte(c); }

// Bases of the text in columns a..b (both included, clipped to the text).
int countBases(std::string_view text, int a, int b) {
  a = std::max(a, 1);
  b = std::min(b, int(text.size()));
  int n = 0;
  for (int c = a; c <= b; ++c) n += countedBase(text[size_t(c) - 1]) ? 1 : 0;
  return n;
}

// A gap column gets the number of the base that follows it, because b advances only on a base. For
// "A-C", counted from index 1, columnBases holds 1, 2, 2 and baseColumns holds 1, 3.
void positionMaps(std::string_view text, std::vector<int32_t>& baseColumns, std::vector<int32_t>& columnBases) {
  baseColumns.assign(text.size() + 2, 0);
  columnBases.assign(text.size() + 2, 0);
  int32_t b = 1;
  for (size_t c = 1; c <= text.size(); ++c) {
    columnBases[c] = b;
    if (!isGapChar(text[c - 1])) baseColumns[size_t(b++)] = int32_t(c);
  }
}

// Track position of a column, as the document counts it; a column before the first holds
// no bases (0).
int T(const ContigDocument& doc, int row, int column) { return column < 1 ? 0 : doc.ColumnToTrackPos(row, column); }

// One row's lookups, made once per join: bases up to each column, the track position of
// each base, and the consensus index of each track position.
struct RowMaps {
  // Index 0 of each vector is a filler, so columns, bases and track entries are looked up by their
  // 1-based numbers.
  std::vector<int32_t> basesUpTo, trackOfBase, consensusUpTo;
  explicit RowMaps(const seqStruct& r) {
    const auto text = r.seqData.sequence.view();
    basesUpTo.assign(text.size() + 1, 0);
    for (size_t c = 1; c <= text.size(); ++c) basesUpTo[c] = basesUpTo[c - 1] + (isGapChar(text[c - 1]) ? 0 : 1);
    const auto track = r.editTrack.view();
    trackOfBase.assign(1, 0);
    consensusUpTo.assign(track.size() + 1, 0);
    for (size_t p = 1; p <= track.size(); ++p) {
      const char c = track[p - 1];
      // Pads get no entry, so the k-th base of the text is paired with the k-th unpadded track
      // entry; both must hold the same bases in order.
      if (!isTrackPad(c)) trackOfBase.push_back(int32_t(p));
      // '*' and edited entries repeat the count before them: the track "A*C" gives 1, 1, 2.
      consensusUpTo[p] = consensusUpTo[p - 1] + (assembled(c) ? 1 : 0);
    }
  }
  // Track position of the k-th base, 0 when the track has no such base.
  int track(int k) const { return k >= 1 && size_t(k) < trackOfBase.size() ? trackOfBase[size_t(k)] : 0; }
  int bases(int column) const { return basesUpTo[size_t(std::clamp(column, 0, int(basesUpTo.size()) - 1))]; }
};

// The joined row's track, qualities and consensus as they are collected.
struct Collected {
  std::string track, trackQ, consensus, consensusQ;
  // Track entry p of row r; its consensus entry when it has one.
  void take(const seqStruct& r, const RowMaps& m, int p) {
    // RowMaps::track gives 0 for a base the track lacks; such a base is skipped here, where the
    // index would otherwise fall before the track.
    if (p < 1 || size_t(p) > r.editTrack.size()) return;
    const char c = r.editTrack[size_t(p) - 1];
    track.push_back(c);
    trackQ.push_back(char(qualityAt(r.trackQualities, size_t(p))));
    if (!assembled(c)) return;
    const int k = m.consensusUpTo[size_t(p)];
    if (k >= 1 && size_t(k) <= r.assemblyConsensus.size()) {
      consensus.push_back(r.assemblyConsensus[size_t(k) - 1]);
      consensusQ.push_back(char(qualityAt(r.baseQualities, size_t(k))));
    }
  }
  // A '?' in the joined text counts as a base in the maps, so it needs a track entry too, or later
  // bases would pair with the wrong entries.
  void unknown() {
    track.push_back('?');
    trackQ.push_back(char(kNoQuality));
    consensus.push_back('?');
    consensusQ.push_back(char(kNoQuality));
  }
};

inline char at(std::string_view text, int column) {
  return column >= 1 && column <= int(text.size()) ? text[size_t(column) - 1] : '-';
}

template <class V>
void appendReads(V& into, const V& from, size_t count) {
  for (size_t i = 0; i < count; ++i) into.push_back(i < from.size() ? from[i] : typename V::value_type{});
}

}  // namespace

Found findJoinRows(const ContigDocument& doc, int& first, int& second) {
  first = second = -1;
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!doc.row(i).seqData.hasSelection) continue;
    if (first < 0) first = i;
    else if (second < 0) second = i;
    else return Found::TooMany;
  }
  if (second < 0) return Found::TooFew;
  if (!sameAssembly(doc.row(first), doc.row(second))) return Found::DifferentAssemblies;
  return Found::Rows;
}

bool sameAssembly(const seqStruct& a, const seqStruct& b) {
  if (a.sourceFile.empty() || b.sourceFile.empty()) return a.title == b.title;
  return ace::assemblyOf(a) == ace::assemblyOf(b);
}

const char* refusalText(Found f) {
  switch (f) {
    case Found::TooFew: return "There are not two contigs with selections in them";
    case Found::TooMany: return "More than two sequences have selections in them";
    case Found::DifferentAssemblies:
      return "The two contigs with selections do not come from the same assembly.\nTrying to join two different "
             "contigs will only lead to trouble.";
    default: return "";
  }
}

void prepareJoin(const ContigDocument& doc, JoinPlan& plan) {
  const seqStruct& a = doc.row(plan.firstRow);
  const seqStruct& b = doc.row(plan.secondRow);
  const auto ta = a.seqData.sequence.view(), tb = b.seqData.sequence.view();
  // Stays 0 when neither comparison decides. If the first row has bases in columns 1-100, the
  // second in 80-180 and both select 80-100, the leads are 100 and 1, giving order 1. With the
  // rows swapped the leads are 21 and 80, and the tails 101 and 1 give order 2.
  plan.joinOrder = 0;
  plan.firstLeadBases = countBases(ta, 1, a.seqData.selEnd);
  plan.firstTailBases = countBases(ta, a.seqData.selStart, int(ta.size()));
  plan.secondLeadBases = countBases(tb, 1, b.seqData.selStart);
  plan.secondTailBases = countBases(tb, b.seqData.selEnd, int(tb.size()));
  if (plan.secondLeadBases < plan.firstLeadBases) plan.joinOrder = 1;
  else if (plan.secondTailBases < plan.firstTailBases) plan.joinOrder = 2;
  plan.firstLength = int(ta.size());
  plan.secondLength = int(tb.size());
  positionMaps(ta, plan.firstBaseColumns, plan.firstColumnBases);
  positionMaps(tb, plan.secondBaseColumns, plan.secondColumnBases);
  joinPositions(doc, plan);
}

Geometry geometry(const ContigDocument& doc, const JoinPlan& plan) {
  Geometry g;
  const bool firstBegins = plan.joinOrder == 1;
  g.begin = firstBegins ? plan.firstRow : plan.secondRow;
  g.end = firstBegins ? plan.secondRow : plan.firstRow;
  const auto& B = doc.row(g.begin).seqData;
  const auto& E = doc.row(g.end).seqData;
  // With B selected at 80-100 and E at 82-98, keeping the overlap gives bEnd 100 and eStart 82, so
  // columns 82-100 are decided one by one. Without it the cuts are 80 and 98, and columns 80-98
  // become '?'.
  g.bEnd = plan.includeOverlap ? B.selEnd : B.selStart;
  g.eStart = plan.includeOverlap ? E.selStart : E.selEnd;
  g.lo = std::min(g.bEnd, g.eStart);
  g.hi = std::max(g.bEnd, g.eStart);
  return g;
}

void joinPositions(const ContigDocument& doc, JoinPlan& plan) {
  const Geometry g = geometry(doc, plan);
  if (plan.joinOrder == 1) {
    plan.firstStartCol = 1;
    plan.firstEndCol = g.bEnd;
    plan.secondStartCol = g.eStart;
    plan.secondEndCol = plan.secondLength;
  } else {
    plan.secondStartCol = 1;
    plan.secondEndCol = g.bEnd;
    plan.firstStartCol = g.eStart;
    plan.firstEndCol = plan.firstLength;
  }
}

Positions shownPositions(const JoinPlan& plan) {
  auto base = [](const std::vector<int32_t>& m, int c) { return c >= 0 && size_t(c) < m.size() ? m[size_t(c)] : 0; };
  Positions p;
  if (plan.joinOrder == 1) {
    p.seq1Align = plan.firstEndCol;
    p.seq2Align = plan.secondStartCol;
  } else {
    p.seq1Align = plan.firstStartCol;
    p.seq2Align = plan.secondEndCol;
  }
  // A cut on a gap column shows the number of the base after it, and a column outside the map
  // shows 0.
  p.seq1True = base(plan.firstColumnBases, p.seq1Align);
  p.seq2True = base(plan.secondColumnBases, p.seq2Align);
  return p;
}

// The document stays unchanged until addRow accepts the finished row, so the other outcomes leave
// both sources as they were. firstRow must lie above secondRow, as findJoinRows returns them: the
// new row goes in right below the second and so shifts neither source.
Outcome joinContigs(ContigDocument& doc, JoinPlan& plan, int* newRow) {
  if (plan.joinOrder != 1 && plan.joinOrder != 2) {
    plan.joinOrder = 1;
    if (plat::messageBox("You have not specified which order the sequences should be joined in\nand Velmora had "
                         "trouble figuring it out.\nIf you choose to join them anyway, they will be joined in the "
                         "default mode (1st choice under \"Link contigs together\").\nDo you still want to join the "
                         "contigs?",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return Outcome::Declined;
    joinPositions(doc, plan);
  }
  const Geometry g = geometry(doc, plan);
  const seqStruct& B = doc.row(g.begin);
  const seqStruct& E = doc.row(g.end);
  if (B.annotationCount() > 0 || E.annotationCount() > 0)
    plat::showMessage(
        "These sequences have feature annotations.\nThe annotations will have to be re-created manually in the newly "
        "joined contig.");
  const auto tb = B.seqData.sequence.view(), te = E.seqData.sequence.view();
  const int est = (T(doc, g.begin, g.bEnd - 1) - T(doc, g.begin, 1)) +
                  (T(doc, g.end, int(te.size())) - T(doc, g.end, g.eStart + 1));
  const int nb = int(B.editTrack.size()), ne = int(E.editTrack.size());
  // Order 1 refuses only an estimate below both tracks, order 2 one below either. With tracks of
  // 100 and 80 entries, an estimate of 90 passes in order 1 and is refused in order 2.
  const bool tooShort = plan.joinOrder == 1 ? (est < ne && est < nb) : (est < ne || est < nb);
  if (tooShort) {
    plat::showMessage(
        "The resulting contig would be shorter than the originals.\nThis will not work and will cause memory "
        "trouble.\nI'm aborting the operation.");
    return Outcome::TooShort;
  }

  const RowMaps bm(B), em(E);
  const int length = std::max(g.bEnd, int(te.size()));
  std::string text(size_t(std::max(length, 0)), '-');
  std::string cq(text.size() + 1, char(kNoQuality));
  cq[0] = B.columnQualities.empty() ? char(0) : B.columnQualities[0];
  Collected out;
  // Columns before the overlap, and B's track up to its last base among them.
  for (int j = 1; j < g.lo && j <= length; ++j) {
    text[size_t(j) - 1] = at(tb, j);
    cq[size_t(j)] = char(qualityAt(B.columnQualities, size_t(j)));
  }
  // Copying up to the last base before the overlap keeps the pads between B's bases but not those
  // after that base. With no base there tB is 0 and nothing is taken.
  const int tB = bm.track(bm.bases(g.lo - 1));
  for (int p = 1; p <= tB; ++p) out.take(B, bm, p);
  // The overlap.
  for (int j = std::max(g.lo, 1); j <= g.hi && j <= length; ++j) {
    if (!plan.includeOverlap) {
      text[size_t(j) - 1] = '?';
      out.unknown();
      continue;
    }
    const char bc = at(tb, j), ec = at(te, j);
    // Qualities compare as signed bytes: 255 (none) loses to any quality.
    const auto bq = static_cast<signed char>(qualityAt(B.columnQualities, size_t(j)));
    const auto eq = static_cast<signed char>(qualityAt(E.columnQualities, size_t(j)));
    // A gap in B yields to E whatever the qualities, and a tie goes to B. B's base at 20 loses to
    // E's at 35; when neither has a quality, both compare as -1 and B's base stays.
    if (!isGapChar(bc) && bq >= eq) {
      text[size_t(j) - 1] = bc;
      cq[size_t(j)] = char(bq);
      out.take(B, bm, bm.track(bm.bases(j)));
    } else {
      text[size_t(j) - 1] = ec;
      cq[size_t(j)] = j <= int(te.size()) ? char(eq) : char(kNoQuality);
      // Where E's gap wins, no entry is added, so a weaker base of B disappears from the track as
      // well as from the text.
      if (!isGapChar(ec)) out.take(E, em, em.track(em.bases(j)));
    }
  }
  // After the overlap: E's columns and its track from its first base after them.
  for (int j = g.hi + 1; j <= length; ++j) {
    text[size_t(j) - 1] = at(te, j);
    cq[size_t(j)] = char(qualityAt(E.columnQualities, size_t(j)));
  }
  // Starts at E's first base after the overlap and copies the rest of the track with its pads; 0
  // means E has no base left.
  if (const int from = em.track(em.bases(g.hi) + 1); from > 0)
    for (int p = from; p <= ne; ++p) out.take(E, em, p);

  // The copy brings B's reads and every field not set below. Title and source file come from the
  // first row even when the second one begins.
  auto n = std::make_unique<seqStruct>(B);
  const seqStruct& first = doc.row(plan.firstRow);
  n->title = first.title;
  n->sourceFile = first.sourceFile;
  n->seqData.sequence = SharedText(std::move(text));
  n->seqData.hasSelection = false;
  n->seqData.selStart = n->seqData.selEnd = -1;
  n->seqData.type = 1;
  n->columnQualities = SharedText(std::move(cq));
  n->editTrack = SharedText(std::move(out.track));
  n->trackQualities = SharedText(std::string(1, char(0)) + out.trackQ);
  n->assemblyConsensus = SharedText(std::move(out.consensus));
  n->baseQualities = SharedText(std::string(1, char(0)) + out.consensusQ);
  n->isStandard = n->isConsensus = false;
  n->seqType = 1;
  n->typeName = "DNA";
  n->titleSelected = n->changed = false;
  n->annotations.clear();
  n->summaryLabels = {};
  n->counted = false;
  n->countedText = SharedText();
  const auto nB = size_t(std::max(B.readCount, 0)), nE = size_t(std::max(E.readCount, 0));
  // Brings B's lists to nB entries first, so that read i of E lands at nB + i, the range whose
  // positions are shifted below.
  n->resizeReads(int32_t(nB));
  auto both = [&](auto member) {
    auto& v = (*n).*member;
    appendReads(v, E.*member, nE);
  };
  both(&seqStruct::readNames);
  both(&seqStruct::readSeqs);
  both(&seqStruct::readChem);
  both(&seqStruct::readDye);
  both(&seqStruct::readTime);
  both(&seqStruct::readComplemented);
  both(&seqStruct::chromatFiles);
  both(&seqStruct::phdFiles);
  both(&seqStruct::qualClipStart);
  both(&seqStruct::qualClipEnd);
  both(&seqStruct::paddedStart);
  both(&seqStruct::paddedEnd);
  both(&seqStruct::alignClipStart);
  both(&seqStruct::alignClipEnd);
  n->readCount = int32_t(nB + nE);

  // Both levels are read before they are overwritten with 2, since the new row's level depends on
  // them.
  const int f1 = doc.row(plan.firstRow).joinLevel, f2 = doc.row(plan.secondRow).joinLevel;
  seqStruct* nPtr = n.get();
  if (!doc.addRow(std::move(n), false)) return Outcome::RowLimit;
  const int at_ = plan.secondRow + 1;
  doc.moveRow(doc.rowCount() - 1, at_);
  // The reads of E move with E's track inside the joined one.
  const char ehi = at(te, g.hi);
  // D starts as the distance E's track has moved. If column hi is entry 15 in E and entry 95 in
  // the joined track, D is 80 and a read padded to start at 20 starts at 100. T finds rows by
  // index, so the new row must already be in its place.
  int D = T(doc, at_, g.hi) - T(doc, g.end, g.hi);  // both sources lie above the new row
  if (ehi == '~' || ehi == '.' || (!plan.includeOverlap && ehi == '-')) ++D;
  for (size_t i = nB; i < nB + nE; ++i) {
    nPtr->paddedStart[i] += D;
    nPtr->paddedEnd[i] += D;
  }
  doc.row(plan.firstRow).joinLevel = 2;
  doc.row(plan.secondRow).joinLevel = 2;
  // Two rows that were never joined give level 3, shown as "new join 1"; joining that row again
  // gives 4. The cap keeps the value within int8_t.
  nPtr->joinLevel = int8_t(std::min(std::max({2, f1, f2}) + 1, 127));
  // The new row moved the rows below it: older undo records would restore the wrong rows.
  doc.resetUndo();
  doc.modified = true;
  // The length is renewed first because the consensus update runs up to longestRow.
  doc.updateAlignmentLength();
  doc.UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.UpdateConsensusRange(1, doc.longestRow);
  if (newRow) *newRow = at_;
  return Outcome::Joined;
}

// Level 2 marks a source. A row made by a join has 3 or more, so it is listed only after a further
// join has used it and set it to 2.
std::vector<int> selectedJoinedOriginals(const ContigDocument& doc) {
  std::vector<int> rows;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected && doc.row(i).joinLevel == 2) rows.push_back(i);
  return rows;
}

}  // namespace contigjoin
