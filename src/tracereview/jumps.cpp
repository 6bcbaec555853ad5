/*
 * Turns a position on the edit track into a column of the gapped text, and searches from a given
 * column for the next base of low quality. Columns count from 1, which leaves 0 free to mean that
 * nothing was found. In the threshold tables an entry of zero or less counts as unset.
 */
#include "tracereview/jumps.h"

#include <algorithm>
#include <cctype>

namespace tracereview {

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
char up(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }
}  // namespace

int32_t columnOfTrackPosition(std::string_view track, std::string_view s, int32_t p) {
  const int32_t n = int32_t(s.size());
  int32_t pads = 0;
  for (int32_t i = 0; i < p && size_t(i) < track.size(); ++i)
    if (track[size_t(i)] == '*' || track[size_t(i)] == '^') ++pads;
  // k is the number of bases at or before p. With track A*CG, text A-CG and p = 3, one pad leaves
  // k = 2, and the walk ends on C in column 3.
  const int32_t k = p - pads;
  int32_t j = 1, counted = 1;
  while (j <= n && counted < k) {
    if (!isGap(s[size_t(j - 1)])) ++counted;
    ++j;
  }
  int32_t c = j;
  while (c <= n && isGap(s[size_t(c - 1)])) ++c;
  // The text has fewer than k bases, so settle on its last one.
  if (c > n) {
    c = n;
    while (c > 0 && isGap(s[size_t(c - 1)])) --c;
  }
  return c;
}

int highestThreshold(const std::array<int, 10>& t) { return std::max(0, *std::max_element(t.begin(), t.end())); }

int lowestThreshold(const std::array<int, 10>& t) {
  int low = 101;
  for (int v : t)
    if (v > 0) low = std::min(low, v);
  return low;
}

int32_t nextFlaggedColumn(std::string_view s, std::string_view q, std::string_view r, int threshold, int32_t start) {
  for (int32_t c = std::max(start, 1); c <= int32_t(s.size()); ++c) {
    const char b = s[size_t(c - 1)];
    if (isGap(b)) continue;
    if (size_t(c) >= q.size()) continue;
    const auto qu = static_cast<unsigned char>(q[size_t(c)]);
    // Read as signed, bytes 128 to 254 are negative and fall below any threshold of zero or more.
    if (qu == 255 || static_cast<signed char>(qu) >= threshold) continue;
    if (!r.empty() && size_t(c) <= r.size() && up(b) == up(r[size_t(c - 1)])) continue;
    return c;
  }
  return 0;
}

std::string noMoreFlaggedText(int kind, int threshold) {
  const bool high = kind == 1 || kind == 2 || kind == 5;
  std::string t = std::string("No more occurrences of bases below the ") + (high ? "highest" : "lowest") +
                  " threshhold (" + std::to_string(threshold) + ")";
  if (kind >= 1 && kind <= 4) t += std::string("\nthat do not match the ") + (kind % 2 ? "standard" : "consensus");
  return t;
}

}  // namespace tracereview
