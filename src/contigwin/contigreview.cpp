/*
 * Works on the rows of a contig document for review and editing: jumps between low-quality
 * differences, moving and marking bases, removing columns, locking gaps, a low-quality report,
 * searches and whole-row changes of sequence. Columns count from 1, and column c is byte c - 1 of
 * the text but byte c of the column qualities, whose element 0 is unused. Edits that can be undone
 * pass a record from row to row through entry, which takes a row's state before the row is
 * changed. Edits hand back the changed rows, some with the span of columns, for the caller to act
 * on.
 */
#include "contigwin/contigreview.h"

#include "aligneditor/model/find.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/model/seqcommands.h"
#include "contig/featurepos.h"
#include "contigimport/contigbuild.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>

namespace contigreview {

using contig::isGapChar;
using contig::kNoQuality;
using contig::seqStruct;

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

std::string upperText(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = upperAscii(c);
  return t;
}

// A quality array as long as its text needs (1-based, element 0 unused), 255 where missing.
std::string& fitted(contig::SharedText& q, size_t length) {
  std::string& s = q.edit();
  if (s.size() < length + 1) s.resize(length + 1, char(kNoQuality));
  return s;
}

// The selected columns of a row within its text, false when none.
bool selectedSpan(const seqStruct& r, int& a, int& b) {
  // Writes the selection cut to the text: 5 to 12 on a text of 8 columns gives 5 to 8. A selection
  // wholly past the end, or an empty text, leaves a greater than b and gives false.
  if (!r.seqData.hasSelection) return false;
  const int L = int(r.seqData.sequence.size());
  a = std::max(1, r.seqData.selStart);
  b = std::min(L, r.seqData.selEnd);
  return a <= b;
}

// Adds one row to the record and hands the record back, so one undo step can span several rows.
// Call it before the row changes. A shift position and amount of -1 stand for an entry without a
// shift.
UndoRecord entry(ContigDocument& doc, UndoRecord rec, int row, int shiftPosition = -1, int shiftAmount = -1) {
  return doc.AddRowToUndo(std::move(rec), row, contig::ContigUndoRecord::RowState, shiftPosition, shiftAmount, -1, -1);
}

int basesUpTo(std::string_view text, int c) {
  int k = 0;
  for (int i = 0; i < std::min(c, int(text.size())); ++i) k += isGapChar(text[size_t(i)]) ? 0 : 1;
  return k;
}

int trackPosOfBase(std::string_view track, int k) {
  if (k < 1) return 0;
  for (size_t i = 0; i < track.size(); ++i)
    if (!contig::isTrackPad(track[i]) && --k == 0) return int(i) + 1;
  return 0;
}

}  // namespace

// Keeps one span that covers all ranges added: 3 to 5 and 10 to 12 give 3 to 12, with the columns
// between. A range with a > b changes nothing.
void ColumnSpan::add(int a, int b) {
  if (a > b) return;
  if (empty()) {
    first = a;
    last = b;
    return;
  }
  first = std::min(first, a);
  last = std::max(last, b);
}

// ---- Difference jumps --------------------------------------------------------------------------

int jumpThreshold(const std::array<int32_t, 10>& levels, int kind) {
  // Kinds 1, 2 and 5 go by the highest level, the others by the lowest one above zero. Levels of
  // 20 and 40 with the rest at 0 give 40 or 20; with no level above zero the results are 0 and
  // 101.
  if (kind == 1 || kind == 2 || kind == 5) {
    int high = 0;
    for (int32_t v : levels) high = std::max(high, int(v));
    return high;
  }
  int low = 101;
  for (int32_t v : levels)
    if (v > 0 && v < low) low = int(v);
  return low;
}

JumpResult findDifference(const ContigDocument& doc, int kind, const std::array<int32_t, 10>& levels, int fromRow,
                          int fromColumn) {
  JumpResult out;
  // Kinds 1 and 3 compare with the standard, 2 and 4 with the consensus, and 5 and 6 stop at any
  // low base. A missing reference is refused before any row is looked at.
  const int std = doc.findStandard(), cons = doc.findConsensus();
  if ((kind == 1 || kind == 3) && std < 0) {
    out.refusal = JumpRefusal::NoStandard;
    return out;
  }
  if ((kind == 2 || kind == 4) && cons < 0) {
    out.refusal = JumpRefusal::NoConsensus;
    return out;
  }
  const int T = out.threshold = jumpThreshold(levels, kind);
  std::string reference;
  const bool anyBase = kind == 5 || kind == 6;
  if (!anyBase) reference = upperText(doc.row(kind == 1 || kind == 3 ? std : cons).seqData.sequence.view());
  for (int r = std::max(fromRow, 0); r < doc.rowCount(); ++r) {
    if (r == std || r == cons) continue;
    const seqStruct& row = doc.row(r);
    const auto t = row.seqData.sequence.view();
    const auto q = row.columnQualities.view();
    const int L = int(t.size()), Lr = anyBase ? 0 : int(reference.size());
    // The starting row is searched from the column after fromColumn and later rows from column 1,
    // so handing the last hit's row and column back in finds the next one.
    for (int i = r == fromRow ? std::max(fromColumn + 1, 1) : 1; i <= L; ++i) {
      const char c = t[size_t(i) - 1];
      if (isGapChar(c)) continue;
      const unsigned char qi = size_t(i) < q.size() ? static_cast<unsigned char>(q[size_t(i)]) : kNoQuality;
      if (!lowQuality(qi, T)) continue;
      // A base past the end of the reference has nothing to match and counts as a difference.
      if (!anyBase && i <= Lr && upperAscii(c) == reference[size_t(i) - 1]) continue;
      out.found = true;
      out.row = r;
      out.column = i;
      return out;
    }
  }
  return out;
}

std::string jumpRefusalText(JumpRefusal r) {
  return r == JumpRefusal::NoStandard ? "There's no standard to compare to!" : "There's no consensus to compare to!";
}

std::string noMoreDifferencesText(int kind, int threshold) {
  std::string s = kind == 1 || kind == 2 || kind == 5 ? "No more occurrences of bases below the highest threshhold ("
                                                      : "No more occurrences of bases below the lowest threshhold (";
  s += std::to_string(threshold) + ")";
  if (kind >= 1 && kind <= 4) s += std::string("\nthat do not match the ") + (kind == 1 || kind == 3 ? "standard" : "consensus");
  return s;
}

// ---- Base moves and marks ----------------------------------------------------------------------

UndoRecord moveSelectedBases(ContigDocument& doc, int direction, std::vector<int>& changedRows, ColumnSpan& span) {
  UndoRecord rec;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    int a = 0, b = 0;
    if (r.isConsensus || !selectedSpan(r, a, b)) continue;
    // Taken before fitted, which may lengthen the row's own qualities. Text and qualities are then
    // changed as copies and put into the row only when something moved.
    rec = entry(doc, std::move(rec), i);
    std::string t = r.seqData.sequence.str();
    std::string q = r.isStandard ? std::string() : fitted(r.columnQualities, t.size());
    const int g = alignedit::packingGap(t, a, b, direction == 1);
    if (!g) continue;
    // Bases keep their order, so the edit track and the reads stay as they are; the
    // qualities go with the bases.
    const bool moved = alignedit::packResidues(t, g, a, b, direction == 1, [&](int s, int j) {
      // Column s takes the quality of the base that came from column j, and j is left with the
      // value for no quality. For the standard no qualities are moved.
      if (!r.isStandard) {
        q[size_t(s)] = q[size_t(j)];
        q[size_t(j)] = char(kNoQuality);
      }
    });
    if (!moved) continue;
    r.seqData.sequence = contig::SharedText(std::move(t));
    if (!r.isStandard) r.columnQualities = contig::SharedText(std::move(q));
    r.changed = true;
    doc.modified = true;
    changedRows.push_back(i);
    span.add(a, b);
  }
  return rec;
}

std::vector<UndoRecord> markSelectedBases(ContigDocument& doc, bool fill, char ch, std::vector<int>& changedRows,
                                          ColumnSpan& span) {
  std::vector<UndoRecord> records;
  UndoRecord rec;
  // Closes the record being built. A plain mark keeps one record for all rows, closed at the very
  // end, while filling closes one before each run, so each run gets a record of its own.
  auto flush = [&] {
    if (rec) records.push_back(std::move(rec));
  };
  const bool convert = doc.autoConvertEdits;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    int a = 0, b = 0;
    if (!r.isContigRow() || !selectedSpan(r, a, b)) continue;
    auto at = [&](int c) { return r.seqData.sequence[size_t(c) - 1]; };
    if (!fill) {
      rec = entry(doc, std::move(rec), i);
      for (int c = a; c <= b; ++c) {
        if (isGapChar(at(c))) continue;
        if (at(c) == '?') {
          // A '?' that the track already holds as the stored question mark is left alone; any
          // other '?' is still overwritten.
          const int t = doc.ColumnToTrackPos(i, c);
          if (t >= 1 && static_cast<unsigned char>(r.editTrack[size_t(t) - 1]) == contig::kStoredQuestion) continue;
        }
        doc.OverwriteBaseNoUndo(i, c, ch, convert);
      }
    } else {
      const auto storedQ = static_cast<char>(contig::kStoredQuestion);
      // Splits the selection into runs by turns: bases, then gaps or stored question marks.
      // "AC--G" gives the runs AC, -- and G, and so three records. Either inner loop may take no
      // columns, but one of them always moves c on.
      for (int c = a; c <= b;) {
        int start = c;
        while (c <= b && !isGapChar(at(c)) && at(c) != storedQ) ++c;
        if (c > start) {
          flush();
          rec = entry(doc, nullptr, i);
          for (int k = start; k < c; ++k) doc.OverwriteBaseNoUndo(i, k, ch, convert);
        }
        start = c;
        while (c <= b && (isGapChar(at(c)) || at(c) == storedQ)) ++c;
        if (c > start) {
          flush();
          // The filling inserts its track positions at the slot of the run's first column.
          const int k = basesUpTo(r.seqData.sequence.view(), start - 1);
          const int p = trackPosOfBase(r.editTrack.view(), k);
          // The track position where the new bases go in: right after the base before the run, 1
          // when no base precedes it, or the end when the track has fewer bases. For "AC--G" over
          // the track "ACG", start = 3 gives k = 2, p = 2 and slot 3.
          const int slot = k == 0 ? 1 : (p ? p + 1 : int(r.editTrack.size()) + 1);
          const size_t before = r.editTrack.size();
          // How many positions the filling will insert is not known yet, so the amount starts at 0
          // and is put right below.
          rec = entry(doc, nullptr, i, slot + 1, 0);
          for (int m = start; m < c; ++m) doc.OverwriteBaseNoUndo(i, m, ch, convert);
          const int inserted = int(r.editTrack.size()) - int(before);
          if (inserted > 0) {
            rec->shiftAmount.back() = inserted;
          } else {
            rec->shiftPosition.back() = -1;
            rec->shiftAmount.back() = -1;
          }
        }
      }
    }
    r.changed = true;
    doc.modified = true;
    changedRows.push_back(i);
    span.add(a, b);
    doc.RefreshTraceWindowsOfRow(i);
  }
  flush();
  return records;
}

// ---- Minimizing and gap columns ---------------------------------------------------------------

namespace {

// The rows the column choices count: the consensus row is computed from the others.
std::vector<std::string_view> countedRows(const ContigDocument& doc) {
  std::vector<std::string_view> rows;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (!doc.row(i).isConsensus) rows.push_back(doc.row(i).seqData.sequence.view());
  return rows;
}

std::vector<int> flaggedColumns(const std::vector<uint8_t>& flags) {
  std::vector<int> out;
  for (size_t c = 0; c < flags.size(); ++c)
    if (flags[c]) out.push_back(int(c) + 1);
  return out;
}

}  // namespace

std::vector<int> emptyColumns(const ContigDocument& doc, bool withQuestion) {
  return flaggedColumns(seqcmd::emptyColumnFlags(countedRows(doc), withQuestion));
}

std::vector<int> gapColumns(const ContigDocument& doc) {
  return flaggedColumns(seqcmd::gapColumnFlags(countedRows(doc)));
}

std::vector<int> removeColumns(ContigDocument& doc, const std::vector<int>& columns, UndoRecord* rec) {
  std::vector<int> changed;
  if (columns.empty()) return changed;
  // Runs of adjacent columns, cut from the right so the columns left of them stay put.
  std::vector<std::pair<int, int>> runs;
  // Columns 3, 4, 5 and 9 become the runs {3, 3} and {9, 1}, as first column and length. This and
  // the copy loop below need the columns ascending and without repeats.
  for (int c : columns) {
    if (!runs.empty() && runs.back().first + runs.back().second == c)
      ++runs.back().second;
    else
      runs.push_back({c, 1});
  }
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    const int L = int(r.seqData.sequence.size());
    if (runs.front().first > L) continue;
    if (rec) *rec = entry(doc, std::move(*rec), i);
    changed.push_back(i);
    r.changed = true;
    const auto t = r.seqData.sequence.view();
    bool onlyGaps = true;
    // Only the removed columns inside this row are looked at; one base among them is enough to
    // rule out the plain rebuild for a contig row.
    for (auto it = columns.begin(); it != columns.end() && *it <= L && onlyGaps; ++it)
      onlyGaps = isGapChar(t[size_t(*it) - 1]);
    if (!onlyGaps && r.isContigRow()) {
      // Bases go through the edit primitive, which keeps the track and reads in step.
      for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (it->first <= L) {
          // The run is cut at the row's end, since rows may be shorter than the alignment.
          const int n = std::min(it->second, L - it->first + 1);
          if (rec)
            *rec = doc.DeleteColumnsIntoRecord(i, it->first, n, std::move(*rec));
          else
            doc.DeleteColumnsNoUndo(i, it->first, n);
        }
      continue;
    }
    // Gap columns only (or a row without a track): the text and qualities are rebuilt once.
    std::string text;
    text.reserve(size_t(L));
    std::string q;
    const bool withQualities = r.isContigRow();
    if (withQualities) {
      // Makes the array reach column L, so each kept column has a quality to copy. Element 0 is
      // copied first to keep the qualities counting from 1.
      fitted(r.columnQualities, size_t(L));
      q.reserve(size_t(L) + 1);
      q.push_back(r.columnQualities[0]);
    }
    size_t k = 0;
    for (int c = 1; c <= L; ++c) {
      if (k < columns.size() && columns[k] == c) {
        ++k;
        continue;
      }
      text.push_back(t[size_t(c) - 1]);
      if (withQualities) q.push_back(r.columnQualities[size_t(c)]);
    }
    r.seqData.sequence = contig::SharedText(std::move(text));
    if (withQualities) r.columnQualities = contig::SharedText(std::move(q));
    // Features move run by run from the right, so the positions of the runs still to come stay
    // valid.
    if (!r.annotations.empty())
      for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (it->first <= L) doc.ShiftAnnotations(i, contig::ShiftDelete, std::min(it->second, L - it->first + 1), it->first);
  }
  doc.modified = true;
  doc.updateAlignmentLength();
  return changed;
}

// ---- Gap locks ------------------------------------------------------------------------------------

UndoRecord lockGaps(ContigDocument& doc, bool lock, std::vector<int>& changedRows, bool& titleRowChanged) {
  UndoRecord rec;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    int a = 0, b = 0;
    const bool part = selectedSpan(r, a, b);
    if (!r.titleSelected && !part) continue;
    std::string t = r.seqData.sequence.str();
    // A selected title stands for the whole row and goes before a column selection.
    if (r.titleSelected) a = 1, b = int(t.size());
    bool any = false;
    for (int c = a; c <= b; ++c) {
      const char n = seqcmd::lockedGap(t[size_t(c) - 1], lock);
      any |= n != t[size_t(c) - 1];
      t[size_t(c) - 1] = n;
    }
    if (!any) continue;
    rec = entry(doc, std::move(rec), i);
    r.seqData.sequence = contig::SharedText(std::move(t));
    changedRows.push_back(i);
    if (r.titleSelected) titleRowChanged = true;
  }
  // Column selections alone do not mark the document as modified. titleRowChanged is only set
  // here, not cleared, so the caller has to start it at false.
  if (titleRowChanged) doc.modified = true;
  return rec;
}

std::vector<int> convertAllGaps(ContigDocument& doc, bool lock) {
  std::vector<int> changed;
  // Works on all rows, selected or not, and makes no undo record; the document counts as modified
  // even when no gap changes.
  doc.modified = true;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    std::string t = r.seqData.sequence.str();
    bool any = false;
    for (char& c : t) {
      const char n = seqcmd::lockedGap(c, lock);
      any |= n != c;
      c = n;
    }
    if (!any) continue;
    r.seqData.sequence = contig::SharedText(std::move(t));
    changed.push_back(i);
  }
  return changed;
}

// ---- Low-quality scan --------------------------------------------------------------------------

namespace {

// n is the width in columns with gaps, g the gap columns among them, M the low bases and L the low
// bases that differ from the consensus. The bases are n - g.
struct Window {
  int n = 0, g = 0, M = 0, L = 0;
};

std::string percent(int count, int bases) {
  // Without bases the share is 0.0 rather than a division by zero; 3 of 20 gives 15.0.
  return plat::formatFloat("0.0", bases > 0 ? double(count) / bases * 100.0 : 0.0);
}

}  // namespace

// Writes the settings as a header, then one tab-separated line per window found. Each row is first
// checked against a quick bound, then turned into per-column flags, over which scan slides and
// widens a window for each of the two tests. The last fields of a line depend on which scans are
// on, just as in the heading.
std::string lowQualityReport(const ContigDocument& doc, const ScanSettings& s, bool selectedOnly,
                             const ReportHeader& h) {
  const std::string E = "\n";
  std::string out;
  out += h.versionText + E;
  out += "Low quality scanning output" + E;
  out += "Alignment file: " + h.fileName + E;
  out += "Date/Time: " + h.dateTime + E;
  out += E;
  out += std::string("Scan for low quality: ") + (s.lowQuality ? "Yes" : "No") + E;
  out += std::string("Scan for low quality that doesn't match consensus: ") + (s.nonConsensus ? "Yes" : "No") + E;
  if (s.lowQuality) {
    out += "Low quality scanning window: " + std::to_string(s.window1) + E;
    out += "Low quality score threshhold: " + std::to_string(s.threshold1) + E;
    out += "Number of occurrences threshhold: " + std::to_string(s.count1) + E;
    out += "Percent: " + percent(s.count1, s.window1) + "%" + E;
  }
  if (s.nonConsensus) {
    out += "Low quality scanning window for non-matches to consensus: " + std::to_string(s.window2) + E;
    out += "Low quality score threshhold for non-matches to consensus: " + std::to_string(s.threshold2) + E;
    out += "Number of occurrences threshhold: " + std::to_string(s.count2) + E;
    out += "Percent: " + percent(s.count2, s.window2) + "%" + E;
  }
  out += "Note: Scan windows are automatically extended until percent below drops below threshhold." + E;
  out += E + E + E + "BEGIN_DATA" + E + E;
  out += "Sequence\tLine\tStart\tEnd\tLen\tAln. Start\tAln. End\tAln. Len\tStd. Start\tStd. End\tStd. Len";
  if (s.lowQuality) out += "\tNumBelow\tPercent";
  if (s.nonConsensus) out += "\tNumNonConsBelow\tPercent";
  out += E;

  const int stdRow = doc.findStandard(), consRow = doc.findConsensus();
  // Without a consensus this stays empty, and then no base counts as differing from it.
  const std::string cons = consRow >= 0 ? upperText(doc.row(consRow).seqData.sequence.view()) : std::string();
  const int Lc = int(cons.size());
  // A scan switched off finds nothing low.
  const int threshold1 = s.lowQuality ? s.threshold1 : INT_MIN, threshold2 = s.nonConsensus ? s.threshold2 : INT_MIN;
  // The standard's base counts by column; past its text, its total.
  std::vector<int> stdCount;
  int stdTotal = 0;
  if (stdRow >= 0) {
    const auto st = doc.row(stdRow).seqData.sequence.view();
    // stdCount[c] is the number of the standard's bases in columns 1 to c: "A-C" gives 0, 1, 1, 2.
    stdCount.assign(st.size() + 1, 0);
    for (size_t c = 0; c < st.size(); ++c) stdCount[c + 1] = stdTotal += isGapChar(st[c]) ? 0 : 1;
  }
  auto stdAt = [&](int c) { return c < int(stdCount.size()) ? stdCount[size_t(c)] : stdTotal; };

  // Per column of a row: a base, a low base, a low base that differs from the consensus.
  enum : uint8_t { kBase = 1, kLow = 2, kMiss = 4 };
  std::vector<uint8_t> flags;
  // A window of W base columns from m (gap columns inside do not count toward them, and it
  // stops at column F), slid along the row: each column enters and leaves it once.
  struct Slide {
    int m = 1, e = 0;         // the window's columns
    int before = 0;           // bases left of m
    int b = 0, M = 0, L = 0;  // bases, low bases, low non-matching bases in it
  };
  for (int ri = 0; ri < doc.rowCount(); ++ri) {
    if (ri == stdRow || ri == consRow) continue;
    const seqStruct& r = doc.row(ri);
    if (selectedOnly && !r.titleSelected) continue;
    const auto t = r.seqData.sequence.view();
    const auto q = r.columnQualities.view();
    const int F = int(t.size());
    // Low qualities anywhere in the row bound what any window can count: a row with too few
    // for a scan is passed over by it after this one look at its qualities.
    int lowBound = 0, missBound = 0;
    for (size_t p = 1; p < q.size() && p <= size_t(F); ++p) {
      const uint8_t qp = static_cast<uint8_t>(q[p]);
      const int signedQ = int(static_cast<int8_t>(qp));
      // Must agree with lowQuality as used for the flags, or a row that holds a window could be
      // passed over. Gap columns count too and the consensus is not looked at, so the bound may be
      // higher than what a scan can find.
      lowBound += (qp != kNoQuality) & (signedQ < threshold1);
      missBound += (qp != kNoQuality) & (signedQ < threshold2);
    }
    // A window below one base would never move on: such a scan does not run.
    const bool scanLow = s.lowQuality && s.window1 >= 1 && lowBound >= s.count1;
    const bool scanMiss = s.nonConsensus && s.window2 >= 1 && missBound >= s.count2;
    if (!scanLow && !scanMiss) continue;
    flags.assign(size_t(F) + 1, 0);
    for (int p = 1; p <= F; ++p) {
      const char c = t[size_t(p) - 1];
      if (isGapChar(c)) continue;
      const unsigned char qp = size_t(p) < q.size() ? static_cast<unsigned char>(q[size_t(p)]) : kNoQuality;
      // A base past the end of the consensus is not a mismatch here, unlike in findDifference.
      const bool miss = p <= Lc && upperAscii(c) != cons[size_t(p) - 1] && lowQuality(qp, threshold2);
      flags[size_t(p)] = uint8_t(kBase | (lowQuality(qp, threshold1) ? kLow : 0) | (miss ? kMiss : 0));
    }
    // Moves the window's start to m, which must not lie left of the old start, and keeps the
    // counts in step without counting again. With "AC-GT" and W = 3, m = 1 covers columns 1 to 4;
    // for m = 2 the A is taken out, before becomes 1 and the window grows to column 5.
    auto slideTo = [&](Slide& x, int m, int W) {
      if (m > x.e) {
        // The new start lies past the old window: its bases and those of the columns skipped all
        // count as left of m, and the window starts again empty.
        x.before += x.b;
        for (int c = x.e + 1; c < m; ++c) x.before += flags[size_t(c)] & kBase;
        x.b = x.M = x.L = 0;
        x.e = m - 1;
      } else {
        for (int c = x.m; c < m; ++c) {
          const uint8_t f = flags[size_t(c)];
          x.before += f & kBase;
          x.b -= f & kBase;
          x.M -= (f & kLow) != 0;
          x.L -= (f & kMiss) != 0;
        }
      }
      x.m = m;
      while (x.b < W && x.e < F) {
        const uint8_t f = flags[size_t(++x.e)];
        x.b += f & kBase;
        x.M += (f & kLow) != 0;
        x.L += (f & kMiss) != 0;
      }
    };
    // The window at m, extended while its share stays at N of W.
    auto scan = [&](Slide& x, int m, int W, int N, bool byLow, Window& w) {
      // Only w is widened below; x keeps the plain window of W bases, so the next slide starts
      // from correct counts.
      slideTo(x, m, W);
      w.n = x.e - m + 1;
      w.g = w.n - x.b;
      w.M = x.M;
      w.L = x.L;
      // A reference, so the counts added to w while widening show up in hits.
      const int& hits = byLow ? w.M : w.L;
      if (hits < N) return false;
      for (int c = m + w.n; c <= F; ++c) {
        const uint8_t f = flags[size_t(c)];
        if (!(f & kBase)) {
          ++w.n;
          ++w.g;
          continue;
        }
        w.M += (f & kLow) != 0;
        w.L += (f & kMiss) != 0;
        if (double(hits) / double(w.n - w.g) >= double(N) / double(W)) {
          ++w.n;
          continue;
        }
        // The base that brings the share below N of W is taken out again and ends the window.
        w.M -= (f & kLow) != 0;
        w.L -= (f & kMiss) != 0;
        break;
      }
      return true;
    };
    auto line = [&](int a, const Window& w, int before) {
      const int e = a + w.n - 1;
      const int bases = w.n - w.g;
      // Residue numbers: the bases up to the column, at least 1.
      const int first = std::max(before + (flags[size_t(a)] & kBase), 1), last = std::max(before + bases, 1);
      out += r.title + "\t" + std::to_string(ri + 1) + "\t" + std::to_string(first) + "\t" + std::to_string(last) +
             "\t" + std::to_string(last - first + 1) + "\t" + std::to_string(a) + "\t" + std::to_string(e) + "\t" +
             std::to_string(w.n) + "\t" + std::to_string(stdAt(a)) + "\t" + std::to_string(stdAt(e)) + "\t" +
             std::to_string(stdAt(e) - stdAt(a) + 1);
      if (s.lowQuality) out += "\t" + std::to_string(w.M) + "\t" + percent(w.M, bases);
      if (s.nonConsensus) out += "\t" + std::to_string(w.L) + "\t" + percent(w.L, bases);
      out += E;
    };
    // The last column with a full window's width left, so F = 100 and a window of 20 give 81.
    // Zero, or a negative number for a row shorter than the window, keeps the scan from running.
    const int lastM = scanLow ? F - s.window1 + 1 : 0;
    const int lastL = scanMiss ? F - s.window2 + 1 : 0;
    Slide sm, sl;
    for (int m = 1, l = 1; m <= lastM || l <= lastL; ++m, ++l) {
      Window w;
      if (m <= lastM && scan(sm, m, s.window1, s.count1, true, w)) {
        line(m, w, sm.before);
        // With the loop's own step the scan goes on right after the window, so its windows do not
        // overlap: 22 columns from 5 lead to 27.
        m += w.n - 1;
      }
      // Windows of one width at one column are one window: the first scan's serves both.
      Slide& x = s.window1 == s.window2 && sm.m == l ? sm : sl;
      if (l <= lastL && scan(x, l, s.window2, s.count2, false, w)) {
        line(l, w, x.before);
        l += w.n - 1;
      }
    }
  }
  out += E + "END_DATA";
  return out;
}

// ---- Searches ---------------------------------------------------------------------------------------

std::optional<RowHit> findInSelectedRows(const ContigDocument& doc, std::string_view what, int row, int pos,
                                         bool matchCase) {
  if (what.empty()) return std::nullopt;
  for (int i = std::max(row, 0); i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    // pos counts only in the starting row; later rows are searched from their first column.
    const int at = textsearch::findText(r.seqData.sequence.view(), what, i == row ? std::max(pos, 1) : 1, matchCase);
    if (at > 0) return RowHit{i, at, at + int(what.size()) - 1};
  }
  return std::nullopt;
}

std::optional<RowHit> findMotifInSelectedRows(const ContigDocument& doc, const motif::Compiled& m, int row, int pos) {
  if (m.length() == 0) return std::nullopt;
  for (int i = std::max(row, 0); i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    if (auto s = motif::findIn(m, r.seqData.sequence.view(), i == row ? std::max(pos, 1) : 1))
      return RowHit{i, s->first, s->last};
  }
  return std::nullopt;
}

// ---- Sequence manipulations ---------------------------------------------------------------------------

namespace {

// Letters change case; a base the user typed (a byte of 128 or more) keeps its form.
char caseOf(char c, bool upper) {
  if (upper) return c >= 'a' && c <= 'z' ? char(c - 32) : c;
  return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

void setText(seqStruct& r, std::string t, std::vector<int>& changed, int i) {
  if (r.seqData.sequence == t) return;
  r.seqData.sequence = contig::SharedText(std::move(t));
  r.changed = true;
  changed.push_back(i);
}

}  // namespace

std::vector<int> changeCase(ContigDocument& doc, bool upper) {
  std::vector<int> changed;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    int a = 0, b = 0;
    if (r.titleSelected) {
      a = 1, b = int(r.seqData.sequence.size());
    } else if (!selectedSpan(r, a, b)) {
      continue;
    }
    std::string t = r.seqData.sequence.str();
    for (int c = a; c <= b; ++c) t[size_t(c) - 1] = caseOf(t[size_t(c) - 1], upper);
    setText(r, std::move(t), changed, i);
  }
  if (!changed.empty()) doc.modified = true;
  return changed;
}

std::vector<int> reverseRows(ContigDocument& doc) {
  std::vector<int> changed;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    std::string t = r.seqData.sequence.str();
    std::reverse(t.begin(), t.end());
    if (r.isContigRow()) {
      std::string& q = fitted(r.columnQualities, t.size());
      // Only elements 1 to the text's length turn, so that each quality stays with its base and
      // element 0 in its place.
      std::reverse(q.begin() + 1, q.begin() + ptrdiff_t(t.size()) + 1);
    }
    setText(r, std::move(t), changed, i);
  }
  if (!changed.empty()) doc.modified = true;
  return changed;
}

std::vector<int> complementRows(ContigDocument& doc, bool reverse) {
  std::vector<int> changed;
  bool rna = false;  // a row typed neither way keeps the table of the row before it
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    if (!r.titleSelected || r.typeName == "Protein") continue;
    if (r.typeName == "RNA") rna = true;
    else if (r.typeName == "DNA") rna = false;
    std::string t = r.seqData.sequence.str();
    // A typed base is complemented in its typed form.
    std::string plain = t;
    for (char& c : plain) c = contig::plainChar(c);
    // complementText also turns the text when reverse is set, so t must be turned too before
    // position k means the same base in both. Then t[k] tells the form and plain[k] the letter: in
    // DNA, A, C and a typed G turn into a typed C, G and T.
    plain = seqcmd::complementText(plain, rna, reverse);
    if (reverse) std::reverse(t.begin(), t.end());
    for (size_t k = 0; k < t.size(); ++k) t[k] = contig::isEditedByte(t[k]) ? contig::storedForm(plain[k]) : plain[k];
    if (reverse && r.isContigRow()) {
      // The whole contig turns, as the builder turns it, so trace review and later edits
      // still land on their bases.
      std::string& q = fitted(r.columnQualities, t.size());
      std::reverse(q.begin() + 1, q.begin() + ptrdiff_t(t.size()) + 1);
      const size_t T = r.editTrack.size();
      if (r.trackQualities.size() >= T + 1 && T > 1) {
        std::string& tq = r.trackQualities.edit();
        std::reverse(tq.begin() + 1, tq.begin() + ptrdiff_t(T) + 1);
      }
      cbuild::TurnContigRow(r, r.assemblyConsensus.size());
    }
    setText(r, std::move(t), changed, i);
  }
  if (!changed.empty()) doc.modified = true;
  return changed;
}

std::vector<int> convertNucleicAcid(ContigDocument& doc, bool toRna) {
  std::vector<int> changed;
  const char from = toRna ? 'T' : 'U', to = toRna ? 'U' : 'T';
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    if (!r.titleSelected || r.seqType != 1) continue;
    std::string t = r.seqData.sequence.str();
    for (char& c : t) {
      // The lower-case letter is 32 above its capital, so the case is kept: "ATt" becomes "AUu".
      if (c == from) c = to;
      else if (c == char(from + 32)) c = char(to + 32);
    }
    if (r.typeName == (toRna ? "DNA" : "RNA")) r.typeName = toRna ? "RNA" : "DNA";
    setText(r, std::move(t), changed, i);
    // The type name may change although no letter does, so the document is marked as modified
    // without asking whether setText listed the row.
    doc.modified = true;
  }
  return changed;
}

UndoRecord degap(ContigDocument& doc, std::vector<int>& changedRows, int& firstColumn) {
  UndoRecord rec;
  firstColumn = 0;
  for (int i = 0; i < doc.rowCount(); ++i) {
    seqStruct& r = doc.row(i);
    int a = 0, b = 0;
    const bool whole = r.titleSelected;
    if (whole) {
      a = 1, b = int(r.seqData.sequence.size());
    } else if (!selectedSpan(r, a, b)) {
      continue;
    }
    bool recorded = false;
    // From right to left, so a cut does not move the columns still to be visited. Only '~' and '.'
    // are cut; a '-' stays.
    for (int c = b; c >= a; --c) {
      const char x = r.seqData.sequence[size_t(c) - 1];
      if (x != '~' && x != '.') continue;
      // The undo entry is made before the first cut, and only for rows that have something to cut.
      if (!recorded) {
        rec = entry(doc, std::move(rec), i);
        recorded = true;
        changedRows.push_back(i);
      }
      doc.CutGapColumns(i, c, 1);
      // The selection shrinks with each cut, so it does not reach over columns that were to its
      // right.
      if (!whole) --r.seqData.selEnd;
      // The leftmost column cut in any row; it stays 0 when nothing was cut.
      firstColumn = firstColumn ? std::min(firstColumn, c) : c;
    }
    if (recorded) {
      r.changed = true;
      doc.modified = true;
    }
  }
  return rec;
}

}  // namespace contigreview
