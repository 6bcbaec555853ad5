#include "contig/featurepos.h"

#include "contig/contigrow.h"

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

void featureTrueFromColumns(std::string_view text, std::vector<docs::annotationStruct>& features) {
  if (features.empty()) return;
  const int L = int(text.size());
  // r[c]: residue number of the base at column c, or of the next base at a gap column.
  std::vector<int> r(size_t(L) + 2, 1);
  for (int c = 1; c <= L; ++c) r[size_t(c) + 1] = r[size_t(c)] + (isGapChar(text[size_t(c) - 1]) ? 0 : 1);
  auto gapAt = [&](int c) { return isGapChar(text[size_t(c) - 1]); };
  for (size_t i = 0; i < features.size();) {
    auto& f = features[i];
    if (f.alignStart >= 1 && f.alignStart <= L && !gapAt(f.alignStart)) {
      f.trueStart = r[size_t(f.alignStart)];
    } else {
      int s = std::max(f.alignStart, 1);
      while (s <= L && gapAt(s)) ++s;
      if (s > L) {
        features.erase(features.begin() + long(i));
        continue;
      }
      f.alignStart = s;
      f.trueStart = r[size_t(s)];
    }
    if (f.alignEnd > L) f.alignEnd = L;
    if (f.alignEnd >= 1 && !gapAt(f.alignEnd)) {
      f.trueEnd = r[size_t(f.alignEnd)];
    } else {
      int e = f.alignEnd;
      while (e >= 1 && gapAt(e)) --e;
      if (e < 1) {
        features.erase(features.begin() + long(i));
        continue;
      }
      f.alignEnd = e;
      f.trueEnd = r[size_t(e)];
    }
    ++i;
  }
}

void featureColumnsFromTrue(std::string_view text, std::vector<docs::annotationStruct>& features) {
  if (features.empty()) return;
  std::vector<int> column;  // column[k-1]: column of the k-th base
  for (size_t c = 0; c < text.size(); ++c)
    if (!isGapChar(text[c])) column.push_back(int(c) + 1);
  const int bases = int(column.size());
  for (auto& f : features) {
    if (f.trueStart >= 1 && f.trueStart <= bases) f.alignStart = column[size_t(f.trueStart) - 1];
    if (f.trueEnd >= 1 && f.trueEnd <= bases) f.alignEnd = column[size_t(f.trueEnd) - 1];
  }
}

}  // namespace contig
