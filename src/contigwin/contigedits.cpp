/*
 * Changes contig rows by inserting and cutting gap columns, with columns counted from 1. The
 * functions that return an UndoRecord add a row to it before editing that row and append the row
 * to `changed`. moveRowRight and moveRowLeft record nothing, so their caller has to do so first,
 * as slideSelection does.
 */
#include "contigwin/contigedits.h"

#include "aligneditor/model/gapedit.h"

#include <algorithm>
#include <climits>

namespace contigedit {

namespace {

UndoRecord record(ContigDocument& doc, UndoRecord rec, int row) {
  return doc.AddRowToUndo(std::move(rec), row, contig::ContigUndoRecord::RowState, -1, -1, -1, -1);
}

int lengthOf(const ContigDocument& doc, int row) { return int(doc.row(row).seqData.sequence.size()); }

}  // namespace

UndoRecord insertGap(ContigDocument& doc, int row, int column, bool others, std::vector<int>& changed) {
  UndoRecord rec;
  if (row < 0 || row >= doc.rowCount() || column < 1) return rec;
  if (!others) {
    // A gap goes before an existing character of the clicked row; a column past its end changes
    // nothing.
    if (column > lengthOf(doc, row)) return rec;
    rec = record(doc, std::move(rec), row);
    doc.InsertGapColumns(row, column, 1);
    changed.push_back(row);
    return rec;
  }
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (i == row) continue;
    if (!doc.row(i).isConsensus) rec = record(doc, std::move(rec), i);
    doc.InsertGapColumns(i, column, 1);
    changed.push_back(i);
  }
  return rec;
}

UndoRecord deleteGap(ContigDocument& doc, int row, int column, bool others, std::vector<int>& changed) {
  UndoRecord rec;
  auto gapAt = [&doc, column](int i) {
    const auto& t = doc.row(i).seqData.sequence;
    return column >= 1 && column <= int(t.size()) && contig::isGapChar(t[size_t(column) - 1]);
  };
  if (row < 0 || row >= doc.rowCount()) return rec;
  // One loop serves both modes: just `row`, or all rows with `row` itself passed over.
  for (int i = others ? 0 : row; i < (others ? doc.rowCount() : row + 1); ++i) {
    if ((others && i == row) || !gapAt(i)) continue;
    rec = record(doc, std::move(rec), i);
    doc.CutGapColumns(i, column, 1);
    changed.push_back(i);
  }
  return rec;
}

UndoRecord insertGapRuns(ContigDocument& doc, const std::vector<alignedit::GapInsertion>& plan,
                         std::vector<int>& changed) {
  UndoRecord rec;
  // Runs are applied in plan order, so p counts columns in the row as the earlier runs left it:
  // after 2 gaps before column 3, a run at column 8 lands before what was column 6.
  for (const alignedit::GapInsertion& g : plan) {
    if (g.row < 0 || g.row >= doc.rowCount() || g.n <= 0 || g.p < 1) continue;
    if (!doc.row(g.row).isConsensus) rec = record(doc, std::move(rec), g.row);
    doc.InsertGapColumns(g.row, g.p, g.n);
    changed.push_back(g.row);
  }
  return rec;
}

void moveRowRight(ContigDocument& doc, int row, int d, bool free, bool keepLast) {
  contig::seqData& s = doc.row(row).seqData;
  const int first = s.selStart, last = s.selEnd;
  const int len = lengthOf(doc, row);
  // A selection that starts beyond the row's text has nothing to push, so only its numbers move.
  if (d > 0 && first >= 1 && first <= len) {
    if (free) {
      const auto runs = aledit::freeRunsRight(s.sequence.view(), first, last + 1, keepLast ? len : INT_MAX, d,
                                              aledit::kSlideRuns);
      int deleted = 0;
      for (const aledit::GapRun& r : runs) {
        // The runs are in the columns of the uncut text and must come in rising order: with runs
        // at 10 (length 2) and 15, the second is cut at 13. All lie after the selection, so
        // `first` still holds for the insertion.
        doc.CutGapColumns(row, r.start - deleted, r.length);
        deleted += r.length;
      }
    }
    doc.InsertGapColumns(row, first, d);
  }
  s.selStart += d;
  s.selEnd += d;
}

int moveRowLeft(ContigDocument& doc, int row, int allowance, bool free) {
  contig::seqData& s = doc.row(row).seqData;
  const int first = s.selStart, last = s.selEnd;
  const int len = lengthOf(doc, row);
  if (allowance <= 0 || first < 2 || len == 0) return 0;
  const std::vector<int> taken = aledit::freeGapsLeft(s.sequence.view(), first, allowance);
  if (taken.empty()) return 0;
  const int t = int(taken.size());
  const int high = std::max(taken.back(), std::min(last, len));
  for (int c : taken) doc.CutGapColumns(row, c, 1);  // descending: later columns first
  // After t cuts the selection ends at high - t, so the gaps go in just behind it and the row
  // keeps its length. For a selection 10 to 12 and t = 2 they go before column 11, and the
  // selection becomes 8 to 10.
  if (free) doc.InsertGapColumns(row, high - t + 1, t);
  s.selStart -= t;
  s.selEnd -= t;
  return t;
}

UndoRecord slideSelection(ContigDocument& doc, int distance, bool free, int leftLimit, std::vector<int>& changed) {
  UndoRecord rec;
  if (distance == 0) return rec;
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!doc.row(i).seqData.hasSelection) continue;
    rec = record(doc, std::move(rec), i);
    if (distance > 0)
      moveRowRight(doc, i, distance, free, false);
    else
      moveRowLeft(doc, i, aledit::allowanceFor(-distance, lengthOf(doc, i), leftLimit), free);
    doc.row(i).changed = true;
    changed.push_back(i);
  }
  return rec;
}

}  // namespace contigedit
