#include "matrixplot/dotplot.h"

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
  plat::commitFresh(r.cells.data(), r.cells.capacity());
  r.cells.assign(size_t(r.m) * size_t(r.n), 0);
  const int w = o.window, m = r.m, n = r.n;
  if (w < 1 || m < w || n < w) return r;
  const int h = w / 2;
  const bool sim = o.similar.size() == 65536;
  // mismatch[b][a]: residue a of s1 against residue b of s2 counts as a mismatch.
  std::vector<uint8_t> mismatch(size_t(256) * 256);
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a)
      mismatch[size_t(b) * 256 + size_t(a)] = a != b && !(sim && o.similar[size_t(a) * 256 + size_t(b)]);
  auto mm = [&](int x, int y) -> int {
    return mismatch[size_t(static_cast<unsigned char>(s2[size_t(y)])) * 256 + static_cast<unsigned char>(s1[size_t(x)])];
  };
  // Row by row of window starts y, each x's count kept as a running count along its
  // diagonal: the window at (x, y) is the one at (x - 1, y - 1) less its first pair plus
  // one new pair. Rows are written in order.
  const int cols = m - w + 1;
  std::vector<int32_t> cur(static_cast<size_t>(cols)), next(static_cast<size_t>(cols));
  auto put = [&](int y, const std::vector<int32_t>& mis) {
    uint8_t* row = r.cells.data() + size_t(y + h) * size_t(m) + size_t(h);
    if (o.full)
      for (int x = 0; x < cols; ++x) row[x] = uint8_t(w - mis[size_t(x)]);
    else
      for (int x = 0; x < cols; ++x) row[x] = mis[size_t(x)] <= o.mismatchLimit ? 10 : 0;
  };
  for (int x = 0; x < cols; ++x) {
    int c = 0;
    for (int k = 0; k < w; ++k) c += mm(x + k, k);
    cur[size_t(x)] = c;
  }
  put(0, cur);
  for (int y = 1; y <= n - w; ++y) {
    int c = 0;
    for (int k = 0; k < w; ++k) c += mm(k, y + k);
    next[0] = c;
    const uint8_t* leave = mismatch.data() + size_t(static_cast<unsigned char>(s2[size_t(y - 1)])) * 256;
    const uint8_t* enter = mismatch.data() + size_t(static_cast<unsigned char>(s2[size_t(y + w - 1)])) * 256;
    const auto* a = reinterpret_cast<const unsigned char*>(s1.data());
    for (int x = 1; x < cols; ++x)
      next[size_t(x)] = cur[size_t(x - 1)] - leave[a[x - 1]] + enter[a[x + w - 1]];
    put(y, next);
    std::swap(cur, next);
  }
  if (progress)
    for (int x = 1; x <= m - w + 1; ++x) progress(x);
  return r;
}

std::string dotPlotTable(const DotPlotScores& s, const std::string& versionText, const std::string& title1,
                         const std::string& title2) {
  const char* E = "\n";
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
  size_t bytes = 1 + s.cells.size() * 4;
  for (int x = 1; x <= s.m; ++x) bytes += 1 + digits(x);
  for (int y = 1; y <= s.n; ++y) bytes += digits(y) + 1;
  t.reserve(t.size() + bytes);
  plat::commitFresh(t.data(), t.size() + s.cells.size() * 2);  // what the cells take at least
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
  *p++ = '\n';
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
    *p++ = '\n';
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
