/*
 * Moves the selected records in two steps: a permutation is worked out from the selection flags
 * alone, then applied to the document. The returned order can therefore be repeated on another
 * document with as many records.
 */
#include "aligneditor/model/reorder.h"

#include <algorithm>

namespace aledit {

std::vector<int> orderForMove(const std::vector<bool>& selected, int& delta) {
  const int n = int(selected.size());
  int first = -1, last = -1;
  for (int i = 0; i < n; ++i)
    if (selected[size_t(i)]) {
      if (first < 0) first = i;
      last = i;
    }
  std::vector<int> order(static_cast<size_t>(n), -1);
  if (first < 0) {
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    return order;
  }
  // With 5 records, 1 and 2 selected, a delta of 5 shrinks to 2 and the order becomes 0, 3, 4, 1,
  // 2.
  if (delta < 0) delta = std::max(delta, -first);
  else delta = std::min(delta, n - 1 - last);
  // Selected records go to i + delta; the others fill the free places in their order.
  for (int i = 0; i < n; ++i)
    if (selected[size_t(i)]) order[size_t(i + delta)] = i;
  int next = 0;
  for (int i = 0; i < n; ++i) {
    if (selected[size_t(i)]) continue;
    while (order[size_t(next)] >= 0) ++next;
    order[size_t(next)] = i;
  }
  return order;
}

void applyOrder(docs::AlignDocument& doc, const std::vector<int>& order) {
  const int n = doc.seqCount();
  if (int(order.size()) != n) return;
  std::vector<std::unique_ptr<docs::seqStruct>> moved(static_cast<size_t>(n));
  std::vector<int> newIndexOf(static_cast<size_t>(n));
  // Records are moved out one at a time, so order must name each old index once; a repeat would
  // leave an empty pointer.
  for (int k = 0; k < n; ++k) {
    moved[size_t(k)] = std::move(doc.seqs[size_t(order[size_t(k)])]);
    newIndexOf[size_t(order[size_t(k)])] = k;
  }
  doc.seqs = std::move(moved);
  auto follow = [&](int32_t& index) {
    if (index >= 0 && index < n) index = newIndexOf[size_t(index)];
  };
  follow(doc.seqMaskIndex);
  follow(doc.numberingMaskIndex);
  // Comes last, as it must see the records in their new places.
  doc.rebuildGroupMembers();
}

std::vector<int> moveSelectedSequences(docs::AlignDocument& doc, int delta) {
  std::vector<bool> selected(static_cast<size_t>(doc.seqCount()));
  for (int i = 0; i < doc.seqCount(); ++i) selected[size_t(i)] = doc[i].selected;
  std::vector<int> order = orderForMove(selected, delta);
  applyOrder(doc, order);
  return order;
}

}  // namespace aledit
