#include "aligneditor/model/annotations.h"

#include <algorithm>

namespace aledit {

void shiftAnnotations(docs::seqStruct& rec, int kind, int n, int c) {
  if (rec.consensusRow || n <= 0) return;
  contig::shiftFeatureColumns(rec.annotations, kind, n, c);
}

void truePosFromAlignPos(docs::seqStruct& rec) {
  auto& list = rec.annotations;
  if (list.empty()) return;
  std::string_view text = rec.data.residues.view();
  const int len = int(text.size());
  // number[c]: residues among the first c columns.
  std::vector<int> number(size_t(len) + 1, 0);
  for (int c = 1; c <= len; ++c) number[size_t(c)] = number[size_t(c) - 1] + (isGap(text[size_t(c) - 1]) ? 0 : 1);
  auto gapAt = [&](int c) { return isGap(text[size_t(c) - 1]); };
  for (size_t i = 0; i < list.size();) {
    auto& f = list[i];
    const bool forward = f.alignStart <= f.alignEnd;
    int lo = std::max(1, forward ? f.alignStart : f.alignEnd);
    int hi = std::min(len, forward ? f.alignEnd : f.alignStart);
    while (lo <= hi && gapAt(lo)) ++lo;
    while (hi >= lo && gapAt(hi)) --hi;
    if (lo > hi) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    (forward ? f.alignStart : f.alignEnd) = lo;
    (forward ? f.alignEnd : f.alignStart) = hi;
    (forward ? f.trueStart : f.trueEnd) = number[size_t(lo)];
    (forward ? f.trueEnd : f.trueStart) = number[size_t(hi)];
    ++i;
  }
}

void alignPosFromTruePos(docs::seqStruct& rec) {
  contig::featureColumnsFromTrue(rec.data.residues.view(), rec.annotations);
}

}  // namespace aledit
