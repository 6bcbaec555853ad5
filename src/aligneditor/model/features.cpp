/*
 * Moves the ends of features when columns are inserted or deleted, and converts between columns
 * and residue numbers by counting the characters that are not gaps. A shift changes the columns
 * only, so after a deletion truePosFromAlignPos has to run on the edited text for the numbers to
 * follow. A reversed feature, whose start lies right of its end, is handled as a low and a high
 * end and stays reversed.
 */
#include "aligneditor/model/features.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace alignedit {

void shiftAnnotations(docs::seqStruct& s, int kind, int n, int c) {
  if (s.consensusRow || n <= 0 || s.annotations.empty()) return;
  auto& list = s.annotations;
  for (auto it = list.begin(); it != list.end();) {
    const bool reversed = it->alignStart > it->alignEnd;
    int lo = reversed ? it->alignEnd : it->alignStart;
    int hi = reversed ? it->alignStart : it->alignEnd;
    if (kind == ShiftInsert) {
      if (lo >= c) lo += n;
      if (hi >= c) hi += n;
    } else {
      // A start inside the deleted range lands on c, an end inside it on c - 1. Deleting columns 5
      // to 7 turns 6 to 10 into 5 to 7, and 5 to 7 into 5 to 4, which is dropped below.
      if (lo >= c) lo -= std::min(lo - c, n);
      if (hi >= c) hi -= std::min(hi - c + 1, n);
    }
    if (hi < lo) {  // every column of it was deleted
      it = list.erase(it);
      continue;
    }
    it->alignStart = reversed ? hi : lo;
    it->alignEnd = reversed ? lo : hi;
    ++it;
  }
}

void truePosFromAlignPos(docs::seqStruct& s) {
  if (s.annotations.empty()) return;
  const std::string_view t = s.data.residues.view();
  const int len = int(t.size());
  auto residueAt = [&](int col) { return col >= 1 && col <= len && !isGap(t[size_t(col - 1)]); };
  auto& list = s.annotations;
  for (auto it = list.begin(); it != list.end();) {
    const bool reversed = it->alignStart > it->alignEnd;
    int lo = std::max(1, reversed ? it->alignEnd : it->alignStart);
    int hi = std::min(len, reversed ? it->alignStart : it->alignEnd);
    while (lo <= hi && !residueAt(lo)) ++lo;
    while (hi >= lo && !residueAt(hi)) --hi;
    if (lo > hi) {
      it = list.erase(it);
      continue;
    }
    int before = 0;  // residues left of lo
    for (int col = 1; col < lo; ++col) before += residueAt(col) ? 1 : 0;
    int inside = 0;
    for (int col = lo; col <= hi; ++col) inside += residueAt(col) ? 1 : 0;
    // In A-CG a feature on columns 2 to 4 starts at column 3 after the trim; one residue lies
    // before it and two inside, so its numbers are 2 to 3.
    const int first = before + 1, last = before + inside;
    it->trueStart = reversed ? last : first;
    it->trueEnd = reversed ? first : last;
    ++it;
  }
}

void alignPosFromTruePos(docs::seqStruct& s) {
  if (s.annotations.empty()) return;
  const std::string_view t = s.data.residues.view();
  // columns[k] = column of residue k + 1
  std::vector<int> columns;
  columns.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    if (!isGap(t[i])) columns.push_back(int(i) + 1);
  auto column = [&](int residue) {
    // Must come before the clamp, whose upper bound of 0 would lie below its lower bound of 1,
    // which is undefined.
    if (columns.empty()) return 1;
    residue = std::clamp(residue, 1, int(columns.size()));
    return columns[size_t(residue - 1)];
  };
  for (auto& a : s.annotations) {
    a.alignStart = column(a.trueStart);
    a.alignEnd = column(a.trueEnd);
  }
}

}  // namespace alignedit
