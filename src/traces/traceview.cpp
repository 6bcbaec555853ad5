#include "traces/traceview.h"

#include "platform/atomicfile.h"
#include "traces/replacefile.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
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

void curvePoints(const int32_t* data, int64_t count, int32_t offset, bool rc, const CurveScale& s, int scroll,
                 int width, std::vector<Point>& out, bool full) {
  out.clear();
  out.push_back({s.leftMargin, s.baselineY});
  const double hs = s.horizontalScale, zoom = s.zoom;
  int64_t first = int64_t((scroll + 1) * hs / zoom);
  const int64_t last = int64_t(scroll * hs / zoom + hs * width / zoom);
  if (rc && first < 1) first = 1;
  const int64_t end = std::min(count, last);
  if (first >= end) return;
  const double factor = zoom / s.verticalScale;
  auto valueAt = [&](int64_t u) { return double(rc ? data[count - u] : data[u]) - offset; };
  auto xAt = [&](int64_t u) { return int(u * zoom / hs - scroll + s.leftMargin); };
  auto yAt = [&](int64_t u) { return int(s.baselineY - valueAt(u) * factor); };

  // Only the visible samples: at most four points per pixel column.
  out.reserve(size_t(std::min<int64_t>(end - first, int64_t(width) * 4 + 8)) + 1);
  if (full || zoom / hs >= 1) {
    for (int64_t u = first; u < end; ++u) out.push_back({xAt(u), yAt(u)});
    return;
  }
  // Several samples per column: a polyline inside one column draws every pixel between its
  // lowest and highest point, so its first, lowest, highest and last points suffice (in any
  // order between first and last). A column's samples are found from its edges, and its
  // extremes from the extreme values: y falls as the value grows.
  const double perColumn = hs / zoom;
  int64_t u = first;
  while (u < end) {
    const int x = xAt(u);
    // The first sample of the next column: the estimate, then moved onto the exact edge.
    int64_t w = std::max<int64_t>(u + 1, int64_t((x + 1 - s.leftMargin + scroll) * perColumn) - 1);
    while (w > u + 1 && xAt(w - 1) != x) --w;
    while (w < end && xAt(w) == x) ++w;
    w = std::min(w, end);
    // Samples u .. w-1 lie at data[u .. w-1], or mirrored at data[count-w+1 .. count-u].
    const int32_t* from = rc ? data + (count - w + 1) : data + u;
    const int32_t* to = from + (w - u);
    int32_t mn = *from, mx = *from;
    for (const int32_t* q = from + 1; q < to; ++q) {
      mn = std::min(mn, *q);
      mx = std::max(mx, *q);
    }
    auto yOf = [&](int32_t value) { return int(s.baselineY - (double(value) - offset) * factor); };
    auto push = [&](int py) {
      if (out.back().x != x || out.back().y != py) out.push_back({x, py});
    };
    out.push_back({x, yAt(u)});
    push(yOf(mx));
    push(yOf(mn));
    push(yAt(w - 1));
    u = w;
  }
}

void curvePoints(const TraceRecord& t, const TraceView& v, int c, int scroll, int width, std::vector<Point>& out,
                 bool full) {
  const bool raw = v.rawMode;
  const std::vector<int32_t>& data = raw ? t.rawTraces[size_t(c)] : t.traces[size_t(c)];
  const int64_t count = std::min<int64_t>(raw ? t.rawCounts[size_t(c)] : t.traceCounts[size_t(c)], int64_t(data.size()));
  const CurveScale s{v.horizontalScale, v.zoom, v.verticalScale, v.leftMargin, v.baselineY};
  curvePoints(data.data(), count, raw ? t.rawMin : 0, v.reverseComplemented && !raw, s, scroll, width, out, full);
}

namespace {

// The pixels QPainter gives a segment from (0, 0) to (dx, dy) as one run of rows per column,
// learnt once per step by drawing it; translating a segment by whole pixels translates them.
class LearntSteps {
 public:
  static constexpr int kMaxDx = 64, kMaxDy = 2047;
  // Runs of columns 0..dx as row pairs relative to the start (empty when r0 > r1); null
  // when the step is too long or its pixels are not one run per column.
  const int16_t* runs(int dx, int dy) {
    if (dx < 0 || dx > kMaxDx || dy < -kMaxDy || dy > kMaxDy) return nullptr;
    std::vector<int32_t>& row = index_[size_t(dx)];
    if (row.empty()) row.assign(2 * kMaxDy + 1, kUnknown);
    int32_t& at = row[size_t(dy + kMaxDy)];
    if (at == kUnknown) at = learn(dx, dy);
    return at >= 0 ? &pool_[size_t(at)] : nullptr;
  }

 private:
  static constexpr int32_t kUnknown = -1, kOther = -2;
  int32_t learn(int dx, int dy) {
    const int top = 2 + std::max(0, -dy);
    QImage img(dx + 4, std::abs(dy) + 5, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::black, 0));
      const QLine line(1, top, 1 + dx, top + dy);
      p.drawLines(&line, 1);
    }
    std::vector<int16_t> runs;
    for (int col = 0; col < img.width(); ++col) {
      int from = 0, to = -1, pixels = 0;
      for (int y = 0; y < img.height(); ++y)
        if (img.pixel(col, y) != 0xFFFFFFFFu) {
          if (pixels++ == 0) from = y;
          to = y;
        }
      const bool inSegment = col >= 1 && col <= dx + 1;
      if (pixels && (!inSegment || pixels != to - from + 1)) return kOther;
      if (inSegment) {
        runs.push_back(int16_t(pixels ? from - top : 0));
        runs.push_back(int16_t(pixels ? to - top : -1));
      }
    }
    const auto at = int32_t(pool_.size());
    pool_.insert(pool_.end(), runs.begin(), runs.end());
    return at;
  }
  std::array<std::vector<int32_t>, kMaxDx + 1> index_;
  std::vector<int16_t> pool_;
};

}  // namespace

void drawCurve(QImage& image, const std::vector<Point>& pts, uint32_t rgb) {
  if (pts.size() < 2) return;
  static LearntSteps steps;
  const uint32_t pixel = 0xFF000000u | rgb;
  const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied;
  const int w = image.width(), h = image.height();
  uchar* bits = direct ? image.bits() : nullptr;
  const qsizetype stride = image.bytesPerLine();
  auto inside = [&](const Point& p) { return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h; };
  // Rows y0..y1 of column x, cut to the image (a clipped vertical segment keeps its pixels).
  auto run = [&](int x, int y0, int y1) {
    if (x < 0 || x >= w) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, h - 1);
    uchar* p = bits + y0 * stride + qsizetype(x) * 4;
    for (int y = y0; y <= y1; ++y, p += stride) *reinterpret_cast<uint32_t*>(p) = pixel;
  };
  std::vector<QLine> rest;
  size_t k = 0;
  while (k + 1 < pts.size()) {
    const Point a = pts[k];
    if (direct && pts[k + 1].x == a.x) {
      // A chain of vertical segments in one column is one run from its lowest to its highest point.
      size_t j = k + 1;
      int lo = a.y, hi = a.y;
      bool runs = true;
      for (; j < pts.size() && pts[j].x == a.x; ++j) {
        const int dy = pts[j].y - pts[j - 1].y;
        const int16_t* r = steps.runs(0, dy);
        runs = runs && r && r[0] == std::min(0, dy) && r[1] == std::max(0, dy);
        lo = std::min(lo, pts[j].y);
        hi = std::max(hi, pts[j].y);
      }
      if (runs) {
        run(a.x, lo, hi);
      } else {
        for (size_t m = k + 1; m < j; ++m) rest.emplace_back(pts[m - 1].x, pts[m - 1].y, pts[m].x, pts[m].y);
      }
      k = j - 1;
      continue;
    }
    // QPainter clips a slanted segment before drawing it, which moves its pixels: only whole
    // segments inside the image are copied from the learnt ones.
    const Point b = pts[k + 1];
    const int16_t* r = direct && inside(a) && inside(b) ? steps.runs(b.x - a.x, b.y - a.y) : nullptr;
    if (r) {
      for (int i = 0; i <= b.x - a.x; ++i)
        if (r[2 * i] <= r[2 * i + 1]) run(a.x + i, a.y + r[2 * i], a.y + r[2 * i + 1]);
    } else {
      rest.emplace_back(a.x, a.y, b.x, b.y);
    }
    ++k;
  }
  if (!rest.empty()) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(pixel), 0));
    p.drawLines(rest.data(), int(rest.size()));
  }
}

BaseLoop baseLoop(const TraceRecord& t, const TraceView& v, size_t n, int scroll) {
  const bool rc = v.reverseComplemented && !v.rawMode;
  BaseLoop loop;
  loop.ascending = std::is_sorted(t.peakPositions.begin(), t.peakPositions.end());
  if (!loop.ascending) return loop;
  // Bases with a peak: forward 1 to min(n, peaks); mirrored those after the first n - peaks.
  const size_t peaks = t.peakPositions.size();
  size_t lo = 1, hi = std::min(n, peaks);
  if (rc) lo = n > peaks ? n - peaks + 1 : 1, hi = n;
  if (lo > hi) return loop;
  // The first located base whose window x, truncated as the paint truncates it, is not negative.
  size_t count = hi - lo + 1;
  size_t first = lo;
  while (count > 0) {
    const size_t step = count / 2, i = first + step;
    if (int(sampleOffset(v, double(baseSample(t, rc, i, n))) - scroll) < 0) {
      first = i + 1;
      count -= step + 1;
    } else {
      count = step;
    }
  }
  loop.first = first;
  return loop;
}

std::string selectionText(int first, int last) {
  if (last + 1 == first) return "none";
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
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
    if ((i + 1) % 50 == 0) out += '\n';
  }
  return out;
}

std::string fastaText(std::string_view sampleName, std::string_view bases) {
  return ">" + std::string(sampleName) + "\n" + wrapFifty(bases);
}

bool saveAbiBases(const TraceRecord& t, const std::string& source, const std::string& target, std::string* reason) {
  // The bases go into the original file's bytes: without them there is nothing to save.
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  std::ifstream in(source, std::ios::binary);
  if (!in) return fail("The original trace file " + source + " could not be read: it was moved or deleted.");
  std::string bytes;
  // A read error (a folder in the file's place, a failing disk) throws out of the stream buffer.
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    in.setstate(std::ios::badbit);
  }
  if (in.bad()) return fail("The original trace file " + source + " could not be read.");
  const size_t count = std::min<size_t>(t.editableBasesSize, t.editableSequence.size());
  const size_t at = t.editableBasesOffset;
  if (at > bytes.size() || count > bytes.size() - at)
    return fail("The original trace file " + source + " has changed since it was opened.");
  std::copy_n(t.editableSequence.begin(), count, bytes.begin() + std::ptrdiff_t(at));
  if (replaceFile(target, bytes, true)) return true;
  return fail(plat::lastWriteFailure());
}

}  // namespace traces
