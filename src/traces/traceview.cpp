#include "traces/traceview.h"

#include "traces/replacefile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

namespace traces {

double verticalFactor(int position) {
  return kVerticalFactors[size_t(std::clamp(position, 1, 25) - 1)];
}

int baseFontSize(double hs) {
  if (hs < 0.5) return 11;
  if (hs < 1) return 0;
  if (hs == 1) return 10;
  if (hs <= 3) return 7;
  return 5;
}

const std::string& shownText(const TraceRecord& t, bool editableShown, bool rc) {
  if (editableShown) return rc ? t.editableSequenceRC : t.editableSequence;
  return rc ? t.calledSequenceRC : t.calledSequence;
}

size_t locatedBases(const TraceRecord& t, size_t n) { return std::min(n, t.peakPositions.size()); }

int64_t baseSample(const TraceRecord& t, bool rc, size_t i, size_t n) {
  if (i < 1 || i > n) return -1;
  if (!rc) return i - 1 < t.peakPositions.size() ? int64_t(t.peakPositions[i - 1]) : -1;
  const size_t k = n - i;  // forward base n - i + 1
  if (k >= t.peakPositions.size()) return -1;
  return int64_t(t.traceCounts[0]) - int64_t(t.peakPositions[k]);
}

uint32_t drawnCount(const TraceRecord& t, bool rawMode) { return rawMode ? t.rawCounts[0] : t.traceCounts[0]; }

int scrollMaximum(const TraceRecord& t, const TraceView& v, int clientWidth) {
  const double m = double(t.traceCounts[0]) / v.horizontalScale * v.zoom - clientWidth + 40;
  return std::max(0, int(m));
}

double fittedScale(const TraceRecord& t, bool rawMode, int baselineY, int traceTopY) {
  const int h = std::max(1, baselineY - traceTopY);
  const double range = rawMode ? double(t.rawMax) - double(t.rawMin) : double(t.traceMax);
  return std::max(1.0, range) / h;
}

void curvePoints(const TraceRecord& t, const TraceView& v, int c, int scroll, int width, std::vector<Point>& out,
                 bool full) {
  out.clear();
  out.push_back({v.leftMargin, v.baselineY});
  const bool raw = v.rawMode;
  const bool rc = v.reverseComplemented && !raw;
  const std::vector<int32_t>& data = raw ? t.rawTraces[size_t(c)] : t.traces[size_t(c)];
  const int64_t count = std::min<int64_t>(raw ? t.rawCounts[size_t(c)] : t.traceCounts[size_t(c)], int64_t(data.size()));
  const double hs = v.horizontalScale, zoom = v.zoom;
  int64_t first = int64_t((scroll + 1) * hs / zoom);
  const int64_t last = int64_t(scroll * hs / zoom + hs * width / zoom);
  if (rc && first < 1) first = 1;
  const int64_t end = std::min(count, last);
  if (first >= end) return;
  const double factor = zoom / v.verticalScale;
  const int32_t offset = raw ? t.rawMin : 0;
  auto valueAt = [&](int64_t u) { return double(rc ? data[size_t(count - u)] : data[size_t(u)]) - offset; };
  auto xAt = [&](int64_t u) { return int(u * zoom / hs - scroll + v.leftMargin); };
  auto yAt = [&](int64_t u) { return int(v.baselineY - valueAt(u) * factor); };

  out.reserve(size_t(std::min<int64_t>(end - first, int64_t(width) * 4 + 8)) + 1);
  if (full || zoom / hs >= 1) {
    for (int64_t u = first; u < end; ++u) out.push_back({xAt(u), yAt(u)});
    return;
  }
  // Several samples per column: a polyline inside one column draws every pixel between its
  // lowest and highest point, so first, the extremes in their order, and last suffice.
  int64_t u = first;
  while (u < end) {
    const int x = xAt(u);
    const int y0 = yAt(u);
    int lo = y0, hi = y0, y = y0;
    int64_t loAt = u, hiAt = u;
    int64_t w = u + 1;
    for (; w < end; ++w) {
      if (xAt(w) != x) break;
      y = yAt(w);
      if (y < lo) lo = y, loAt = w;
      if (y > hi) hi = y, hiAt = w;
    }
    auto push = [&](int py) {
      if (out.back().x != x || out.back().y != py) out.push_back({x, py});
    };
    out.push_back({x, y0});
    if (loAt <= hiAt) {
      push(lo);
      push(hi);
    } else {
      push(hi);
      push(lo);
    }
    push(y);
    u = w;
  }
}

void selectionToBases(const TraceRecord& t, const TraceView& v, size_t n, int& first, int& last) {
  first = 1;
  last = 1;
  const double S = v.selectionStart - v.leftMargin;
  const double E = v.selectionStart + v.selectionWidth - v.leftMargin;
  for (size_t i = 1; i <= n; ++i) {
    const int64_t s = baseSample(t, v.reverseComplemented, i, n);
    if (s < 0) continue;
    const double x = sampleOffset(v, double(s));
    if (x + 1 < S) first = int(i) + 1;
    if (x < E) last = int(i);
  }
}

int baseUnderPointer(const TraceRecord& t, const TraceView& v, size_t n, double p) {
  int base = 1;
  double prev = 0;
  bool havePrev = false;
  for (size_t i = 1; i <= n; ++i) {
    const int64_t s = baseSample(t, v.reverseComplemented, i, n);
    if (s < 0) continue;
    const double x = sampleOffset(v, double(s));
    if (havePrev && (prev + x) / 2 < p) base = int(i);
    prev = x;
    havePrev = true;
  }
  return base;
}

int autoScrollRightStep(int pos, int maximum, int e) {
  pos = std::min(pos + 10, maximum);
  if (e > 4 && maximum - pos >= 10) pos += 10;
  if (e > 8 && maximum - pos >= 50) pos += 50;
  if (e > 12 && maximum - pos >= 100) pos += 100;
  if (e > 16 && maximum - pos >= 300) pos += 300;
  return pos;
}

int autoScrollLeftStep(int pos, int e) {
  pos = std::max(pos - 10, 0);
  if (e > 4 && pos > 10) pos -= 10;
  if (e > 8 && pos > 50) pos -= 50;
  if (e > 12 && pos > 100) pos -= 100;
  if (e > 16 && pos > 300) pos -= 300;
  return pos;
}

size_t findInText(std::string_view text, std::string_view pattern, size_t after) {
  const size_t n = text.size(), m = pattern.size();
  if (m == 0 || m > n) return 0;
  auto up = [](char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); };
  for (size_t i = after + 1; i + m - 1 <= n; ++i) {
    size_t k = 0;
    while (k < m && up(text[i - 1 + k]) == up(pattern[k])) ++k;
    if (k == m) return i;
  }
  return 0;
}

char complementBase(char c) { return ReverseComplementText(std::string_view(&c, 1))[0]; }

bool overtypeBase(TraceRecord& t, bool rc, int p, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  std::string& own = rc ? t.editableSequenceRC : t.editableSequence;
  std::string& other = rc ? t.editableSequence : t.editableSequenceRC;
  const size_t n = own.size();
  if (u < 32 || u > 126 || p < 1 || size_t(p) > n) return false;
  own[size_t(p) - 1] = c;
  if (other.size() == n) other[n - size_t(p)] = complementBase(c);
  t.shownSequence = own;
  return true;
}

std::string wrapFifty(std::string_view bases) {
  std::string out;
  out.reserve(bases.size() + bases.size() / 25 + 2);
  for (size_t i = 0; i < bases.size(); ++i) {
    out += bases[i];
    if ((i + 1) % 50 == 0) out += "\r\n";
  }
  return out;
}

std::string fastaText(std::string_view sampleName, std::string_view bases) {
  return ">" + std::string(sampleName) + "\r\n" + wrapFifty(bases);
}

bool saveAbiBases(const TraceRecord& t, const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  const size_t count = std::min<size_t>(t.editableBasesSize, t.editableSequence.size());
  const size_t at = t.editableBasesOffset;
  if (at > bytes.size() || count > bytes.size() - at) return false;
  std::copy_n(t.editableSequence.begin(), count, bytes.begin() + std::ptrdiff_t(at));
  return replaceFile(target, bytes, true);
}

}  // namespace traces
