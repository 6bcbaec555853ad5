#include "matrixplot/dotplot.h"

#include "matrixplot/prefault.h"
#include "platform/largepages.h"

#include <algorithm>
#include <charconv>

namespace mplot {

DotPlotScores dotPlot(std::string_view s1, std::string_view s2, const DotPlotOptions& o,
                      const std::function<void(int)>& progress) {
  DotPlotScores r;
  r.m = int(s1.size());
  r.n = int(s2.size());
  r.cells.reserve(size_t(r.m) * size_t(r.n));
  plat::adviseLargePages(r.cells.data(), r.cells.capacity());
  commitFresh(r.cells.data(), r.cells.capacity());
  r.cells.assign(size_t(r.m) * size_t(r.n), 0);
  const int w = o.window, m = r.m, n = r.n;
  if (w < 1 || m < w || n < w) return r;
  const int h = w / 2;
  const bool sim = o.similar.size() == 65536;
  auto mismatch = [&](int x, int y) -> int {
    const auto a = static_cast<unsigned char>(s1[size_t(x)]), b = static_cast<unsigned char>(s2[size_t(y)]);
    if (a == b) return 0;
    return sim && o.similar[size_t(a) * 256 + b] ? 0 : 1;
  };
  auto put = [&](int x, int y, int mis) {
    uint8_t& cell = r.cells[size_t(y + h) * size_t(m) + size_t(x + h)];
    if (o.full) cell = uint8_t(w - mis);
    else if (mis <= o.mismatchLimit) cell = 10;
  };
  // Each diagonal d = y - x: the window's count slides one residue pair at a time.
  for (int d = -(m - w); d <= n - w; ++d) {
    int x = std::max(0, -d), y = x + d;
    const int steps = std::min(m - x, n - y) - w + 1;
    int mis = 0;
    for (int k = 0; k < w; ++k) mis += mismatch(x + k, y + k);
    put(x, y, mis);
    for (int s = 1; s < steps; ++s) {
      mis -= mismatch(x + s - 1, y + s - 1);
      mis += mismatch(x + s - 1 + w, y + s - 1 + w);
      put(x + s, y + s, mis);
    }
  }
  if (progress)
    for (int x = 1; x <= m - w + 1; ++x) progress(x);
  return r;
}

std::string dotPlotTable(const DotPlotScores& s, const std::string& versionText, const std::string& title1,
                         const std::string& title2) {
  const char* E = "\r\n";
  std::string t = "Two-sequence dot matrix plot";
  t += E;
  t += versionText + E;
  t += "Sequence 1 (X-axis): " + title1 + E;
  t += "Sequence 2 (Y-axis): " + title2 + E;
  t += E;
  // Megabytes of cells, and fresh memory is the dearest part: the text goes through a small
  // buffer into room reserved once (a cell is a tab and at most three digits), so each
  // byte of the big one is written once, with no zero fill first.
  auto digits = [](long v) {
    size_t d = 1;
    for (; v >= 10; v /= 10) ++d;
    return d;
  };
  size_t bytes = 2 + s.cells.size() * 4;
  for (int x = 1; x <= s.m; ++x) bytes += 1 + digits(x);
  for (int y = 1; y <= s.n; ++y) bytes += digits(y) + 2;
  t.reserve(t.size() + bytes);
  plat::adviseLargePages(t.data(), t.capacity());
  commitFresh(t.data(), t.size() + s.cells.size() * 2);  // what the cells take at least
  char chunk[1 << 16];
  constexpr size_t kRoom = 16;  // the most one step below adds
  char* p = chunk;
  auto flush = [&] {
    t.append(chunk, size_t(p - chunk));
    p = chunk;
  };
  auto room = [&] {
    if (size_t(chunk + sizeof chunk - p) < kRoom) flush();
  };
  auto num = [&p](long v) { p = std::to_chars(p, p + 12, v).ptr; };
  for (int x = 1; x <= s.m; ++x) room(), *p++ = '\t', num(x);
  room();
  *p++ = '\r', *p++ = '\n';
  for (int y = 1; y <= s.n; ++y) {
    room();
    num(y);
    const uint8_t* row = s.cells.data() + size_t(y - 1) * size_t(s.m);
    for (int x = 0; x < s.m; ++x) {
      room();
      *p++ = '\t';
      const int32_t v = row[x];
      if (v >= 0 && v < 10) *p++ = char('0' + v);
      else num(v);
    }
    room();
    *p++ = '\r', *p++ = '\n';
  }
  flush();
  return t;
}

std::string plotText(std::string_view residues) {
  std::string out;
  out.reserve(residues.size());
  for (char c : residues) {
    if (c == '-' || c == '~' || c == '.') continue;
    out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  }
  return out;
}

}  // namespace mplot
