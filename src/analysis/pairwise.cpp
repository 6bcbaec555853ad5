/*
 * Scores and aligns two texts. The fraction functions walk the columns of already aligned texts
 * through one shared template, which is handed the test for a hit. The table builders expand their
 * scores into a lookup by byte pair, so alignPair scores a cell with one read. alignPair fills its
 * matrix row by row, keeping one row of scores and four bits of moves per cell, then walks the
 * moves back to build the gapped texts.
 */
#include "analysis/pairwise.h"

#include <algorithm>
#include <limits>

namespace analysis {

namespace {

unsigned char upperByte(unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char)(c - 32) : c; }

// '.' and '~' read as '-', letters in upper case; past the end a '-'.
unsigned char gapFolded(std::string_view s, size_t k) {
  if (k >= s.size()) return '-';
  const unsigned char c = upperByte((unsigned char)s[k]);
  return c == '.' || c == '~' ? '-' : c;
}

// Columns gapped in both texts leave the divisor; a gap against a residue stays in it and goes to
// same. Under plain equality "AC-" with "A--T" has one hit in three columns.
template <class Same>
double pairFraction(std::string_view a, std::string_view b, Same same) {
  const size_t len = std::max(a.size(), b.size());
  size_t n = len, hits = 0;
  for (size_t k = 0; k < len; ++k) {
    const unsigned char x = gapFolded(a, k), y = gapFolded(b, k);
    if (x == '-' && y == '-')
      --n;
    else if (same(x, y))
      ++hits;
  }
  return n == 0 ? 0.0 : double(hits) / double(n);
}

}  // namespace

PairScores nucleotideScores(int match, int mismatch) {
  PairScores s;
  std::fill(s.table.begin(), s.table.end(), -mismatch);
  auto both = [&](unsigned char x, unsigned char y) {
    s.table[size_t(x) * 256 + y] = match;
    s.table[size_t(y) * 256 + x] = match;
  };
  for (int c = 0; c < 256; ++c) s.table[size_t(c) * 257] = match;
  for (unsigned char c : std::string_view("ACGTU")) both(c, (unsigned char)(c + 32));
  for (unsigned char t : std::string_view("Tt"))
    for (unsigned char u : std::string_view("Uu")) both(t, u);
  for (unsigned char c : std::string_view("ACGT")) both(c, 'N');
  return s;
}

PairScores matrixScores(const std::array<std::array<int, 27>, 27>& matrix, const std::array<uint8_t, 127>& index) {
  PairScores s;
  // Entry 26 takes bytes from 127 up and clamps larger indexes, so the 27 by 27 matrix is not
  // overrun.
  auto idx = [&](int c) { return c < 127 ? std::min<int>(index[size_t(c)], 26) : 26; };
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) s.table[size_t(x) * 256 + size_t(y)] = matrix[size_t(idx(x))][size_t(idx(y))];
  return s;
}

double pairIdentity(std::string_view a, std::string_view b) {
  return pairFraction(a, b, [](unsigned char x, unsigned char y) { return x == y; });
}

double pairSimilarity(std::string_view a, std::string_view b, const PairScores& scores) {
  return pairFraction(a, b, [&](unsigned char x, unsigned char y) { return scores.at(x, y) > 0; });
}

// Only letters of first can turn into dots, so gaps stay visible: first "AC-G" with text "aCTT"
// gives "..TT". Text beyond the end of first is kept.
std::string identityDotLine(std::string_view first, std::string_view text) {
  std::string out(text);
  const size_t common = std::min(first.size(), text.size());
  for (size_t k = 0; k < common; ++k) {
    const char r = first[k], c = text[k];
    if (r >= 'A' && r <= 'Z') {
      if (c == r || c == r + 32) out[k] = '.';
    } else if (r >= 'a' && r <= 'z') {
      if (c == r || c == r - 32) out[k] = '.';
    }
  }
  return out;
}

uint64_t pairAlignBytes(uint64_t n, uint64_t m) {
  // Four bits of moves per cell, two rows of scores and the vertical gap row.
  return (n * m + 1) / 2 + (m + 1) * 2 * sizeof(int64_t);
}

// Rows follow a, columns follow b. The penalties are subtracted, and inside the matrix a gap of k
// residues costs gapInitiate + k * gapExtend: 10 and 1 make a gap of three cost 13.
PairAlignment alignPair(std::string_view a, std::string_view b, const PairScores& scores, int gapInitiate,
                        int gapExtend, bool global, PairTables* tables, const PairRules& rules) {
  const int64_t go = -int64_t(gapInitiate), ge = -int64_t(gapExtend);
  const size_t n = a.size(), m = b.size();
  PairAlignment r;
  if (tables) {
    tables->score.assign((n + 1) * (m + 1), 0);
    tables->move.assign((n + 1) * (m + 1), 0);
  }
  std::vector<int64_t> S(m + 1), V(m + 1);
  for (size_t j = 0; j <= m; ++j) {
    S[j] = global && !(rules.contigBorders && j == 0) ? go + int64_t(j) * ge : 0;
    V[j] = rules.contigBorders && global ? S[j] + go : S[j];
    if (tables) tables->score[j] = S[j];
  }
  // Zeroed here because the nibbles are ORed in. Even cells use the low half: with m = 3, cell (2,
  // 1) is number 3, the high half of byte 1.
  std::vector<uint8_t> moves((n * m + 1) / 2);
  auto moveAt = [&](size_t i, size_t j) -> uint8_t {
    const size_t c = (i - 1) * m + (j - 1);
    return (moves[c >> 1] >> ((c & 1) * 4)) & 15;
  };
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  int64_t bestRow = lowest, bestCol = lowest;
  size_t bestJ = 0, bestI = 0;
  const unsigned char* B = reinterpret_cast<const unsigned char*>(b.data());
  for (size_t i = 1; i <= n; ++i) {
    const int* srow = scores.row((unsigned char)a[i - 1]);
    const int64_t R = rules.contigBorders && !global ? 0 : go + int64_t(i) * ge;
    // diag keeps the old S[0], the cell above and to the left, before the next line replaces it.
    int64_t H = R + go, left = R, diag = S[0];
    S[0] = rules.contigBorders ? R : global ? go + int64_t(i - 1) * ge : 0;
    if (tables) tables->score[i * (m + 1)] = S[0];
    uint8_t* mv = moves.data();
    size_t cell = (i - 1) * m;
    for (size_t j = 1; j <= m; ++j, ++cell) {
      // Ties in the gap states take the opening move: the path then goes on through the
      // cell it opened from, as a traceback by cell pointers would.
      const int64_t hOpen = left + go;
      const bool hExt = H > hOpen;
      H = (hExt ? H : hOpen) + ge;
      // V[j] and S[j] still hold the row above here; S[j] is replaced further down.
      const int64_t vExtend = V[j] + ge, vOpen = S[j] + go + ge;
      const bool vExt = vExtend > vOpen;
      const int64_t v = vExt ? vExtend : vOpen;
      V[j] = v;
      const int64_t d = diag + srow[B[j - 1]];
      int64_t value;
      uint8_t code;
      // The tie order decides which of several equally good alignments is returned: horizontal,
      // vertical, diagonal under gapsWinTies, otherwise diagonal, vertical, horizontal.
      if (rules.gapsWinTies) {
        if (H >= v && H >= d) {
          value = H;
          code = MoveHorizontal;
        } else if (v >= d) {
          value = v;
          code = MoveVertical;
        } else {
          value = d;
          code = MoveDiagonal;
        }
      } else if (d >= v && d >= H) {
        value = d;
        code = MoveDiagonal;
      } else if (v >= H) {
        value = v;
        code = MoveVertical;
      } else {
        value = H;
        code = MoveHorizontal;
      }
      // Both flags are stored whatever move won, as the traceback may cross this cell inside a
      // gap.
      code |= uint8_t((vExt ? VerticalExtends : 0) | (hExt ? HorizontalExtends : 0));
      mv[cell >> 1] |= uint8_t(code << ((cell & 1) * 4));
      diag = S[j];
      S[j] = value;
      left = value;
      if (tables) {
        tables->score[i * (m + 1) + j] = value;
        tables->move[i * (m + 1) + j] = code;
      }
    }
    if (m > 0 && S[m] >= bestCol) {
      bestCol = S[m];
      bestI = i;
    }
  }
  if (n > 0)
    for (size_t j = 1; j <= m; ++j)
      if (S[j] >= bestRow) {
        bestRow = S[j];
        bestJ = j;
      }

  // Built from the end, reversed at the end.
  std::string ta, tb;
  ta.reserve(n + m);
  tb.reserve(n + m);
  size_t i = n, j = m;
  if (global) {
    r.score = S[m];
  } else if (n == 0 || m == 0) {
    r.score = 0;
  } else if (bestCol < bestRow) {
    // The rest of b is laid against gaps at no charge; on a tie the last column's branch is taken
    // instead.
    r.score = bestRow;
    for (; j > bestJ; --j) {
      ta += '-';
      tb += b[j - 1];
    }
  } else {
    r.score = bestCol;
    for (; i > bestI; --i) {
      ta += a[i - 1];
      tb += '-';
    }
  }
  enum { InCell, InVertical, InHorizontal } state = InCell;
  while (i > 0 && j > 0) {
    const uint8_t code = moveAt(i, j);
    if (state == InCell) {
      const uint8_t main = code & 3;
      if (main == MoveDiagonal) {
        ta += a[--i];
        tb += b[--j];
        continue;
      }
      // No continue here: the gap branch below takes its step from this same cell and code.
      state = main == MoveVertical ? InVertical : InHorizontal;
    }
    if (state == InVertical) {
      ta += a[--i];
      tb += '-';
      // The flag belongs to the cell just left, so a gap of three reads two set flags and then a
      // clear one.
      if (!(code & VerticalExtends)) state = InCell;
    } else {
      ta += '-';
      tb += b[--j];
      if (!(code & HorizontalExtends)) state = InCell;
    }
  }
  // At most one of these two loops runs, as the walk stops at a border; an empty input leaves the
  // other text wholly against gaps.
  for (; i > 0; --i) {
    ta += a[i - 1];
    tb += '-';
  }
  for (; j > 0; --j) {
    ta += '-';
    tb += b[j - 1];
  }
  std::reverse(ta.begin(), ta.end());
  std::reverse(tb.begin(), tb.end());
  r.a = std::move(ta);
  r.b = std::move(tb);
  return r;
}

}  // namespace analysis
