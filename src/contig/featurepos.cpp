#include "contig/featurepos.h"

#include "contig/contigrow.h"

#include <algorithm>

namespace contig {

void shiftFeatureColumns(std::vector<docs::annotationStruct>& features, int kind, int n, int b) {
  if (n <= 0) return;
  for (size_t i = 0; i < features.size();) {
    auto& f = features[i];
    const bool startIsLow = f.alignStart < f.alignEnd;
    int low = startIsLow ? f.alignStart : f.alignEnd;
    int high = startIsLow ? f.alignEnd : f.alignStart;
    if (low >= b) low += kind == ShiftDelete ? -std::min(low - b, n) : n;
    if (high >= b) {
      if (kind == ShiftDelete) {
        high -= std::min(high - b + 1, n);
        if (high < low) {
          features.erase(features.begin() + long(i));
          continue;
        }
      } else {
        high += n;
      }
    }
    (startIsLow ? f.alignStart : f.alignEnd) = low;
    (startIsLow ? f.alignEnd : f.alignStart) = high;
    ++i;
  }
}

namespace {

// One residue number or column asked for: `at` is the column (or residue number) and `out`
// where the answer goes.
struct Query {
  int at;
  int* out;
};

// Reused between calls: the conversions run once per row after every edit.
std::vector<Query>& queryBuffer() {
  static thread_local std::vector<Query> q;
  q.clear();
  return q;
}

size_t residuesIn(const char* p, size_t n) {
  size_t gaps = 0;
  for (size_t i = 0; i < n; ++i) gaps += (p[i] == '-') | (p[i] == '~') | (p[i] == '.');
  return n - gaps;
}

}  // namespace

void featureTrueFromColumns(std::string_view text, std::vector<docs::annotationStruct>& features,
                            StartPastGaps rule) {
  if (features.empty()) return;
  const int L = int(text.size());
  auto gapAt = [&](int c) { return isGapChar(text[size_t(c) - 1]); };
  // Ends moved off gaps first (features left without a residue go, the rest close up in
  // order), then every residue number in one walk along the text.
  size_t kept = 0;
  for (size_t i = 0; i < features.size(); ++i) {
    auto& f = features[i];
    int s = f.alignStart;
    if (s < 1 || s > L || gapAt(s)) {
      s = std::max(s, 1);
      while (s <= L && gapAt(s)) ++s;
      if (s > L || (rule == StartPastGaps::RemoveFromLastColumn && s >= L)) continue;
    }
    int e = std::min(f.alignEnd, L);
    while (e >= 1 && gapAt(e)) --e;
    if (e < 1) continue;
    f.alignStart = s;
    f.alignEnd = e;
    if (kept != i) features[kept] = std::move(f);
    ++kept;
  }
  features.erase(features.begin() + long(kept), features.end());
  auto& q = queryBuffer();
  for (auto& f : features) {
    q.push_back({f.alignStart, &f.trueStart});
    q.push_back({f.alignEnd, &f.trueEnd});
  }
  std::sort(q.begin(), q.end(), [](const Query& a, const Query& b) { return a.at < b.at; });
  size_t column = 0, residues = 0;  // residues in the columns before `column` + 1
  for (const Query& x : q) {
    residues += residuesIn(text.data() + column, size_t(x.at - 1) - column);
    column = size_t(x.at - 1);
    *x.out = int(residues) + 1;
  }
}

void featureColumnsFromTrue(std::string_view text, std::vector<docs::annotationStruct>& features) {
  if (features.empty()) return;
  // Numbers outside the row's residues find no column and leave theirs as it is.
  auto& q = queryBuffer();
  for (auto& f : features) {
    if (f.trueStart >= 1) q.push_back({f.trueStart, &f.alignStart});
    if (f.trueEnd >= 1) q.push_back({f.trueEnd, &f.alignEnd});
  }
  std::sort(q.begin(), q.end(), [](const Query& a, const Query& b) { return a.at < b.at; });
  size_t c = 0;
  int k = 0;  // residues up to and including column c
  for (const Query& x : q) {
    while (k < x.at && c < text.size())
      if (!isGapChar(text[c++])) ++k;
    if (k < x.at) break;
    *x.out = int(c);
  }
}

}  // namespace contig
