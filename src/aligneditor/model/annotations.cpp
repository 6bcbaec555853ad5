#include "aligneditor/model/annotations.h"

#include <algorithm>

namespace aledit {

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
}  // namespace

void shiftAnnotations(docs::seqStruct& rec, int kind, int count, int column) {
  if (rec.consensusRow || count <= 0) return;
  auto& list = rec.annotations;
  for (size_t i = 0; i < list.size();) {
    auto& a = list[i];
    const bool reversed = a.alignStart > a.alignEnd;
    int s = std::min(a.alignStart, a.alignEnd), e = std::max(a.alignStart, a.alignEnd);
    if (kind == ShiftInsert) {
      if (s >= column) s += count;
      if (e >= column) e += count;
    } else {
      if (s >= column) s -= std::min(s - column, count);
      if (e >= column) e -= std::min(e - column + 1, count);
    }
    if (e < s) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    a.alignStart = reversed ? e : s;
    a.alignEnd = reversed ? s : e;
    ++i;
  }
}

void truePosFromAlignPos(docs::seqStruct& rec) {
  std::string_view t = rec.data.residues.view();
  const int n = int(t.size());
  auto residueAt = [&](int col) { return col >= 1 && col <= n && !isGap(t[size_t(col - 1)]); };
  auto& list = rec.annotations;
  for (size_t i = 0; i < list.size();) {
    auto& a = list[i];
    int lo = std::min(a.alignStart, a.alignEnd), hi = std::max(a.alignStart, a.alignEnd);
    lo = std::max(lo, 1);
    hi = std::min(hi, n);
    while (lo <= hi && !residueAt(lo)) ++lo;
    while (hi >= lo && !residueAt(hi)) --hi;
    if (lo > hi) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    int before = 0;  // residues left of lo
    for (int c = 1; c < lo; ++c) before += residueAt(c);
    int inside = 0;
    for (int c = lo; c <= hi; ++c) inside += residueAt(c);
    const int first = before + 1, last = before + inside;
    const bool reversed = a.alignStart > a.alignEnd;
    a.trueStart = reversed ? last : first;
    a.trueEnd = reversed ? first : last;
    ++i;
  }
}

}  // namespace aledit
