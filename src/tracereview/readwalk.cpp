/*
 * Ties pixels on a trace panel to contig positions by stepping a ReadWalk and a 1-based base index
 * together over the read. Both searches stop at the last base at or before their position.
 */
#include "tracereview/readwalk.h"

#include <algorithm>

namespace tracereview {

SyncPoint findSyncPoint(const PanelAxis& a, int offset) {
  const int32_t B = a.baseCount();
  ReadWalk w(a.padded, a.paddedStart);
  int32_t l = 1;
  while (l <= B && a.screenX(l) < 0) {
    w.next();
    ++l;
  }
  // The sum is taken in 64 bits, so a large offset cannot overflow before the track length caps
  // it.
  const int64_t target = std::min<int64_t>(int64_t(w.position()) + offset, a.trackLength);
  int x = a.leftMargin;
  while (l <= B && w.position() <= target) {
    x = int(a.screenX(l));
    w.next();
    ++l;
  }
  return {int32_t(target), x};
}

ScrollTarget scrollForContigPosition(const PanelAxis& a, int32_t position, int x) {
  const int32_t B = a.baseCount();
  ReadWalk w(a.padded, a.paddedStart);
  int32_t l = 1;
  int64_t value = a.leftMargin;
  while (l <= B && w.position() <= position) {
    value = int64_t(a.unscrolled(a.sample(l)));
    w.next();
    ++l;
  }
  value -= x;
  // A base at pixel 500 wanted at x 200 gives scroll 300; at pixel 150 the result is held at 0.
  return {int(std::clamp<int64_t>(value, 0, INT32_MAX)), l};
}

std::vector<int32_t> basePositions(std::string_view padded, int32_t paddedStart, int32_t count) {
  std::vector<int32_t> out;
  out.reserve(size_t(std::max(count, 0)));
  ReadWalk w(padded, paddedStart);
  for (int32_t l = 0; l < count; ++l, w.next()) out.push_back(w.position());
  return out;
}

}  // namespace tracereview
