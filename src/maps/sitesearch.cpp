#include "maps/sitesearch.h"

#include "platform/cores.h"
#include "platform/parallel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <exception>

namespace maps {

namespace {

// All sites of all enzymes are matched at once, shift-and style: every pattern (an enzyme's
// top-strand site and, unless the site is its own reverse complement, its bottom-strand site)
// owns a run of bits in one long state word; a base shifts the state by one bit and keeps the
// bits whose pattern letter accepts it. A pattern's last bit set means its window ends here.
struct Pattern {
  int32_t enzyme;
  int32_t length;
  bool bottom;
  int32_t topFinal;  // for a bottom pattern, the final bit of the same enzyme's top pattern
};

struct Matcher {
  size_t words = 0;
  std::vector<uint64_t> start, final;
  std::vector<uint64_t> accept;    // classes x words
  std::array<int16_t, 256> cls{};  // sequence byte -> class
  std::vector<Pattern> patterns;
  std::vector<int32_t> patternOfFinal;  // bit -> pattern, only at final bits
};

struct Hit {
  int32_t j;  // first base of the window, 1-based
  int32_t p;
};
using EnzymeHits = std::vector<std::vector<Hit>>;

void setBit(std::vector<uint64_t>& v, size_t b) { v[b >> 6] |= uint64_t{1} << (b & 63); }

Matcher buildMatcher(const std::vector<enzStruct>& enzymes, std::string_view text) {
  Matcher m;
  std::array<bool, 256> present{};
  for (unsigned char c : text) present[c] = true;
  int16_t classes = 0;
  std::array<unsigned char, 256> byClass{};
  for (int c = 0; c < 256; ++c) {
    m.cls[c] = present[c] ? classes : -1;
    if (present[c]) byClass[static_cast<size_t>(classes++)] = static_cast<unsigned char>(c);
  }

  // Lay the patterns out.
  struct Layout {
    size_t offset;
    const std::string* rec;
    bool bottom;
  };
  std::vector<Layout> layout;
  size_t bits = 0;
  for (size_t k = 0; k < enzymes.size(); ++k) {
    const std::string& r = enzymes[k].recognition;
    const auto L = static_cast<int32_t>(r.size());
    if (L == 0) continue;  // a site without letters has no windows
    const auto top = static_cast<int32_t>(bits);
    m.patterns.push_back({static_cast<int32_t>(k), L, false, -1});
    layout.push_back({bits, &r, false});
    bits += static_cast<size_t>(L);
    // The bottom strand can only add sites when it differs from the top strand somewhere.
    bool same = true;
    for (int32_t i = 0; i < L && same; ++i)
      for (int c = 0; c < 256 && same; ++c)
        same = accepts(static_cast<unsigned char>(r[static_cast<size_t>(i)]), static_cast<unsigned char>(c)) ==
               accepts(static_cast<unsigned char>(r[static_cast<size_t>(L - 1 - i)]),
                       complementOf(static_cast<unsigned char>(c)));
    if (!same) {
      m.patterns.push_back({static_cast<int32_t>(k), L, true, top + L - 1});
      layout.push_back({bits, &r, true});
      bits += static_cast<size_t>(L);
    }
  }
  m.words = (bits + 63) / 64;
  m.start.assign(m.words, 0);
  m.final.assign(m.words, 0);
  m.accept.assign(static_cast<size_t>(classes) * m.words, 0);
  m.patternOfFinal.assign(bits, -1);
  for (size_t i = 0; i < layout.size(); ++i) {
    const Layout& l = layout[i];
    const size_t L = l.rec->size();
    setBit(m.start, l.offset);
    setBit(m.final, l.offset + L - 1);
    m.patternOfFinal[l.offset + L - 1] = static_cast<int32_t>(i);
    for (size_t pos = 0; pos < L; ++pos)
      for (int16_t c = 0; c < classes; ++c) {
        const unsigned char base = byClass[static_cast<size_t>(c)];
        const bool ok = l.bottom ? accepts(static_cast<unsigned char>((*l.rec)[L - 1 - pos]), complementOf(base))
                                 : accepts(static_cast<unsigned char>((*l.rec)[pos]), base);
        if (ok) setBit(m.accept, static_cast<size_t>(c) * m.words * 64 + l.offset + pos);
      }
  }
  return m;
}

int32_t clampPosition(int64_t p) {
  return static_cast<int32_t>(std::clamp<int64_t>(p, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Windows ending at text[a..b), the state warmed up from the longest site before a.
void scan(const Matcher& m, const std::vector<enzStruct>& enzymes, std::string_view text, int32_t n,
          bool circular, size_t longest, size_t a, size_t b, EnzymeHits& out) {
  const size_t W = m.words;
  if (W == 0) return;
  std::vector<uint64_t> cur(W, 0), next(W, 0);
  const size_t from = a >= longest - 1 ? a - (longest - 1) : 0;
  for (size_t e = from; e < b; ++e) {
    const uint64_t* acc = m.accept.data() + static_cast<size_t>(m.cls[static_cast<unsigned char>(text[e])]) * W;
    const uint64_t* s = m.start.data();
    const uint64_t* f = m.final.data();
    const uint64_t* d = cur.data();
    uint64_t* nd = next.data();
    uint64_t any = 0;
    uint64_t carry = 0;  // the top bit of the word below
    for (size_t w = 0; w < W; ++w) {
      const uint64_t v = ((d[w] << 1) | carry | s[w]) & acc[w];
      carry = d[w] >> 63;
      nd[w] = v;
      any |= v & f[w];
    }
    cur.swap(next);
    if (!any || e < a) continue;
    const uint64_t* st = cur.data();
    for (size_t w = 0; w < W; ++w) {
      uint64_t x = st[w] & f[w];
      while (x) {
        const size_t bitIndex = w * 64 + static_cast<size_t>(__builtin_ctzll(x));
        x &= x - 1;
        const Pattern& p = m.patterns[static_cast<size_t>(m.patternOfFinal[bitIndex])];
        const int64_t j0 = static_cast<int64_t>(e) - p.length + 1;  // 0-based first base
        if (j0 >= n) continue;  // circular text runs on past base n only to finish windows
        // A palindromic window counts once, from the top strand.
        if (p.bottom && ((st[p.topFinal >> 6] >> (p.topFinal & 63)) & 1u)) continue;
        auto& list = out[static_cast<size_t>(p.enzyme)];
        if (list.size() >= static_cast<size_t>(kMaxPositions)) continue;
        const enzStruct& z = enzymes[static_cast<size_t>(p.enzyme)];
        const int64_t j = j0 + 1;
        int64_t pos = p.bottom ? j + z.siteLength - z.cut - 1 : j + z.cut;
        // On a circle every cut lies on the molecule: bases 1 to n, a cut before base 1
        // being one after base n.
        if (circular) pos = ((pos - 1) % n + n) % n + 1;
        list.push_back({static_cast<int32_t>(j), clampPosition(pos)});
      }
    }
  }
}

// Scans [a, b) on a few threads and appends the hits in the order found.
void scanParallel(const Matcher& m, const std::vector<enzStruct>& enzymes, std::string_view text, int32_t n,
                  bool circular, size_t longest, size_t a, size_t b, EnzymeHits& hits) {
  const size_t span = b - a;
  size_t threads = std::clamp<size_t>(plat::usableCores(), 1, 8);
  const size_t minPerThread = 1 << 16;
  threads = std::min(threads, std::max<size_t>(1, span / minPerThread));
  std::vector<EnzymeHits> parts(threads, EnzymeHits(enzymes.size()));
  auto run = [&](size_t t) {
    const size_t lo = a + span * t / threads, hi = a + span * (t + 1) / threads;
    scan(m, enzymes, text, n, circular, longest, lo, hi, parts[t]);
  };
  for (const std::exception_ptr& f : plat::runParts(threads, run))
    if (f) std::rethrow_exception(f);
  for (auto& part : parts)
    for (size_t k = 0; k < part.size(); ++k) {
      auto& into = hits[k];
      for (const Hit& h : part[k]) {
        if (into.size() >= static_cast<size_t>(kMaxPositions)) break;
        into.push_back(h);
      }
    }
}

}  // namespace

std::span<const int32_t> SiteMap::enzymesAt(int32_t p) const {
  auto it = std::lower_bound(cellPositions_.begin(), cellPositions_.end(), p);
  if (it == cellPositions_.end() || *it != p) return {};
  const auto i = static_cast<size_t>(it - cellPositions_.begin());
  return {cellEnzymes_.data() + cellStart_[i], static_cast<size_t>(cellStart_[i + 1] - cellStart_[i])};
}

SiteMap findSites(std::string_view sequence, const std::vector<enzStruct>& enzymes, bool circular,
                  int cellCap, const SearchProgress& progress) {
  SiteMap map;
  map.cellCap = cellCap;
  map.positions.assign(enzymes.size(), {});
  const auto n = static_cast<int32_t>(std::min<size_t>(sequence.size(), std::numeric_limits<int32_t>::max() / 2));
  map.length = n;

  size_t longest = 1;
  for (const auto& z : enzymes) longest = std::max(longest, z.recognition.size());
  // The text: the sequence upper-cased, and on circular DNA its first bases again, so that
  // the windows reaching base n run on from base 1 (never more than one turn).
  std::string text;
  const size_t extra = circular ? std::min<size_t>(static_cast<size_t>(n), longest - 1) : 0;
  text.reserve(static_cast<size_t>(n) + extra);
  for (size_t i = 0; i < static_cast<size_t>(n) + extra; ++i) {
    const char c = sequence[i % static_cast<size_t>(n)];
    text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }

  const Matcher m = buildMatcher(enzymes, text);
  EnzymeHits hits(enzymes.size());
  const size_t end = text.size();
  if (n >= kProgressFrom && progress) {
    size_t a = 0;
    for (int v = 0; v < 100; ++v) {
      const size_t b = end * static_cast<size_t>(v + 1) / 100;
      scanParallel(m, enzymes, text, n, circular, longest, a, b, hits);
      a = b;
      if (!progress(v)) {
        map.cancelled = true;
        return map;
      }
    }
  } else {
    scanParallel(m, enzymes, text, n, circular, longest, 0, end, hits);
  }

  // The per-base lists: by position, and within a position in the order found (start base,
  // then table order), capped.
  struct Cell {
    int32_t p, j, k;
  };
  std::vector<Cell> cells;
  for (size_t k = 0; k < hits.size(); ++k) {
    map.positions[k].reserve(hits[k].size());
    for (const Hit& h : hits[k]) {
      map.positions[k].push_back(h.p);
      if (h.p >= 0 && h.p <= n) cells.push_back({h.p, h.j, static_cast<int32_t>(k)});
    }
  }
  std::sort(cells.begin(), cells.end(), [](const Cell& x, const Cell& y) {
    return x.p != y.p ? x.p < y.p : x.j != y.j ? x.j < y.j : x.k < y.k;
  });
  for (size_t i = 0; i < cells.size();) {
    size_t g = i;
    map.cellPositions_.push_back(cells[i].p);
    map.cellStart_.push_back(static_cast<int32_t>(map.cellEnzymes_.size()));
    for (; g < cells.size() && cells[g].p == cells[i].p; ++g)
      if (static_cast<int>(g - i) < cellCap) map.cellEnzymes_.push_back(cells[g].k);
    i = g;
  }
  map.cellStart_.push_back(static_cast<int32_t>(map.cellEnzymes_.size()));
  return map;
}

void storePositions(const SiteMap& map, std::vector<enzStruct>& enzymes) {
  for (size_t k = 0; k < enzymes.size() && k < map.positions.size(); ++k) enzymes[k].positions = map.positions[k];
}

}  // namespace maps
