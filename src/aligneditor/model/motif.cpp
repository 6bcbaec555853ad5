#include "aligneditor/model/motif.h"

#include "documents/aligndocument.h"

#include <algorithm>

namespace motif {

namespace {

void allow(Table& t, char pattern, std::string_view matches) {
  for (char s : matches) t[size_t(pattern)][size_t(s)] = true;
}

bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }

// What pattern character c accepts, for every byte. Codes from 127 up are outside the
// table: they match themselves, and '*' matches them.
std::bitset<256> row(const Table& t, unsigned char c) {
  std::bitset<256> r;
  for (int s = 0; s < 256; ++s) r[size_t(s)] = (c < kTableSize && s < kTableSize) ? t[c][size_t(s)] : (c == s || c == '*');
  return r;
}

}  // namespace

Table equivalenceTable(Mode mode) {
  Table t{};
  for (int c = 0; c < kTableSize; ++c) {
    t[size_t(c)][size_t(c)] = true;
    if (isUpper(c)) t[size_t(c)][size_t(c + 32)] = true;
    if (c >= 'a' && c <= 'z') t[size_t(c)][size_t(c - 32)] = true;
  }
  t['*'].fill(true);
  if (mode == Mode::Nucleic) {
    allow(t, 'R', "AG");
    allow(t, 'K', "GTU");
    allow(t, 'Y', "CTU");
    allow(t, 'S', "CG");
    allow(t, 'M', "AC");
    allow(t, 'W', "ATU");
    allow(t, 'B', "CGTU");
    allow(t, 'V', "ACG");
    allow(t, 'D', "AGTU");
    allow(t, 'H', "ACTU");
    allow(t, 'N', "ACGTU*");
    allow(t, 'U', "T");
    allow(t, 'T', "U");
  } else if (mode == Mode::Amino) {
    allow(t, 'X', "ABCDEFGHIKLMNPQRSTVWYZ*");
    allow(t, 'B', "DN");
    allow(t, 'Z', "EQ");
  } else if (mode == Mode::ExactWithGaps) {
    for (char a : std::string_view("-.~")) allow(t, a, "-.~");
  }
  // Case spreads on both sides. Lower-case rows come after their capitals, so a lower-case
  // pattern letter also picks up the lower-case forms its capital gained.
  for (int p = 0; p < kTableSize; ++p)
    for (int s = 0; s < kTableSize; ++s) {
      if (!t[size_t(p)][size_t(s)]) continue;
      if (isUpper(p)) t[size_t(p + 32)][size_t(s)] = true;
      if (isUpper(s)) t[size_t(p)][size_t(s + 32)] = true;
    }
  return t;
}

Compiled compile(std::string_view pattern, Mode mode) {
  const Table t = equivalenceTable(mode);
  Compiled out;
  out.gapsCompared = mode == Mode::ExactWithGaps;
  const bool dropDash = !out.gapsCompared;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const unsigned char c = (unsigned char)pattern[i];
    if (c == '-' && dropDash) continue;
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      std::bitset<256> any;
      bool members = false;
      // A set left open runs to the end of the pattern.
      for (++i; i < pattern.size() && pattern[i] != close; ++i) {
        const unsigned char m = (unsigned char)pattern[i];
        if (m == '-' && dropDash) continue;
        any |= row(t, m);
        members = true;
      }
      if (c == '[') {
        if (members) out.positions.push_back(any);
      } else {
        out.positions.push_back(~any);
      }
      continue;
    }
    out.positions.push_back(row(t, c));
  }
  if (out.length() <= 64) {
    // The tables of the bit-parallel search: bit j of accept[c] when position j takes c.
    for (int c = 0; c < 256; ++c) {
      uint64_t bits = 0;
      for (int j = 0; j < out.length(); ++j)
        if (out.positions[size_t(j)][size_t(c)]) bits |= uint64_t(1) << j;
      const bool skipped = !out.gapsCompared && isGap((unsigned char)c);
      out.accept[size_t(c)] = skipped ? 0 : bits;
      out.keep[size_t(c)] = skipped ? ~uint64_t(0) : 0;
    }
  }
  return out;
}

std::optional<Span> findInByWalk(const Compiled& motif, std::string_view text, int from) {
  const int m = motif.length(), L = int(text.size());
  if (m == 0) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const bool skip = !motif.gapsCompared;
  for (int k = std::max(from, 1) - 1; k <= L - m; ++k) {
    int p = k;
    if (skip) {
      while (p < L && isGap(s[p])) ++p;
      k = p;  // the attempts from the gaps before p would all begin at p
    }
    int q = p, j = 0;
    for (; j < m; ++j, ++q) {
      if (skip)
        while (q < L && isGap(s[q])) ++q;
      if (q >= L || !motif.positions[size_t(j)][s[q]]) break;
    }
    if (j == m) return Span{p + 1, q};
  }
  return std::nullopt;
}

namespace {

// Every match that starts at column from or later, in order, until found() returns false.
// Shift-and: bit j of the state is set when the last j+1 letters read match positions
// 0..j; a gap passed over leaves the state as it was. Every match takes exactly m letters,
// so matches end in the order they start.
template <class Found>
void scan(const Compiled& motif, std::string_view text, int from, Found&& found) {
  const int m = motif.length(), L = int(text.size());
  if (m == 0) return;
  if (m > 64) {
    while (auto hit = findInByWalk(motif, text, from)) {
      if (!found(*hit)) return;
      from = hit->first + 1;
    }
    return;
  }
  const auto& accept = motif.accept;
  const auto& keep = motif.keep;
  const uint64_t done = uint64_t(1) << (m - 1);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  uint64_t state = 0;
  for (int i = std::max(from, 1) - 1; i < L; ++i) {
    const unsigned char c = s[i];
    const uint64_t advanced = ((state << 1) | 1) & accept[c];
    state = advanced | (state & keep[c]);
    if (advanced & done) [[unlikely]] {
      int start = i;
      if (motif.gapsCompared) {
        start = i - m + 1;
      } else {
        for (int count = 1; count < m;)
          if (!isGap(s[--start])) ++count;
      }
      if (!found(Span{start + 1, i + 1})) return;
    }
  }
}

}  // namespace

std::optional<Span> findIn(const Compiled& motif, std::string_view text, int from) {
  std::optional<Span> first;
  scan(motif, text, from, [&](const Span& s) {
    first = s;
    return false;
  });
  return first;
}

std::vector<Span> findAll(const Compiled& motif, std::string_view text) {
  std::vector<Span> out;
  scan(motif, text, 1, [&](const Span& s) {
    out.push_back(s);
    return true;
  });
  return out;
}

std::optional<Hit> findNext(const docs::AlignDocument& doc, const Compiled& motif, int seq, int pos) {
  for (int i = std::max(seq, 0); i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    if (auto span = findIn(motif, doc[i].data.residues.view(), i == seq ? pos : 1)) return Hit{i, *span};
  }
  return std::nullopt;
}

}  // namespace motif
