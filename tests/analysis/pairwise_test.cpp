// Pairwise alignment against a plain transcription of its recurrence (full tables, cell
// pointers), identity and similarity of two texts, and the identity-dot line.
#include "analysis/pairwise.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using analysis::PairScores;

// BLOSUM62 from the shipped file, read plainly: header letters, then one row per letter.
struct Blosum {
  std::array<std::array<int, 27>, 27> matrix{};
  std::array<uint8_t, 127> index{};
};

Blosum readBlosum62() {
  Blosum b;
  b.index.fill(26);
  std::ifstream in(VELMORA_SOURCE_DATA "/tables/BLOSUM62");
  std::string line, header;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header.empty()) {
      for (char c : line)
        if (c != ' ') header += c;
      for (size_t k = 0; k < header.size() && k < 27; ++k) b.index[size_t((unsigned char)header[k])] = uint8_t(k);
      continue;
    }
    std::istringstream is(line);
    std::string row;
    is >> row;
    const int r = b.index[size_t((unsigned char)row[0])];
    int v, c = 0;
    while (is >> v && c < 27) b.matrix[size_t(r)][size_t(c++)] = v;
  }
  return b;
}

struct Naive {
  std::vector<std::vector<long long>> S;
  std::vector<std::vector<int>> pr, pc;  // the cell each came from
  long long score = 0;
  std::string a, b;
};

// The recurrence as written: borders, R, H, V, tie order, bestRow/bestCol from -100000 and
// the traceback by cell pointers.
Naive naiveAlign(const std::string& A, const std::string& B, const PairScores& s, int gi, int gx, bool global) {
  const long long go = -gi, ge = -gx;
  const int n = int(A.size()), m = int(B.size());
  Naive r;
  r.S.assign(size_t(n + 1), std::vector<long long>(size_t(m + 1), 0));
  r.pr.assign(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
  r.pc = r.pr;
  std::vector<long long> V(size_t(m + 1));
  for (int j = 0; j <= m; ++j) {
    r.S[0][size_t(j)] = global ? go + j * ge : 0;
    V[size_t(j)] = r.S[0][size_t(j)];
  }
  for (int i = 1; i <= n; ++i) r.S[size_t(i)][0] = global ? go + (i - 1) * ge : 0;
  long long bestRow = -100000, bestCol = -100000;
  int bestJ = 0, bestI = 0;
  for (int i = 1; i <= n; ++i) {
    const long long R = go + i * ge;
    long long H = R + go, left = R, diag = r.S[size_t(i - 1)][0];
    for (int j = 1; j <= m; ++j) {
      H = std::max(H, left + go) + ge;
      V[size_t(j)] = std::max(V[size_t(j)] + ge, r.S[size_t(i - 1)][size_t(j)] + go + ge);
      const long long d = diag + s.at((unsigned char)A[size_t(i - 1)], (unsigned char)B[size_t(j - 1)]);
      long long value;
      if (d >= V[size_t(j)] && d >= H) {
        value = d;
        r.pr[size_t(i)][size_t(j)] = i - 1;
        r.pc[size_t(i)][size_t(j)] = j - 1;
      } else if (V[size_t(j)] >= H) {
        value = V[size_t(j)];
        r.pr[size_t(i)][size_t(j)] = i - 1;
        r.pc[size_t(i)][size_t(j)] = j;
      } else {
        value = H;
        r.pr[size_t(i)][size_t(j)] = i;
        r.pc[size_t(i)][size_t(j)] = j - 1;
      }
      diag = r.S[size_t(i - 1)][size_t(j)];
      r.S[size_t(i)][size_t(j)] = value;
      left = value;
      if (i == n && value >= bestRow) {
        bestRow = value;
        bestJ = j;
      }
    }
    if (r.S[size_t(i)][size_t(m)] >= bestCol) {
      bestCol = r.S[size_t(i)][size_t(m)];
      bestI = i;
    }
  }
  int i = n, j = m;
  std::string ta, tb;
  if (global) {
    r.score = r.S[size_t(n)][size_t(m)];
  } else if (bestCol < bestRow) {
    r.score = bestRow;
    for (; j > bestJ; --j) ta += '-', tb += B[size_t(j - 1)];
  } else {
    r.score = bestCol;
    for (; i > bestI; --i) ta += A[size_t(i - 1)], tb += '-';
  }
  while (i > 0 && j > 0) {
    const int pi = r.pr[size_t(i)][size_t(j)], pj = r.pc[size_t(i)][size_t(j)];
    ta += pi < i ? A[size_t(i - 1)] : '-';
    tb += pj < j ? B[size_t(j - 1)] : '-';
    i = pi;
    j = pj;
  }
  for (; i > 0; --i) ta += A[size_t(i - 1)], tb += '-';
  for (; j > 0; --j) ta += '-', tb += B[size_t(j - 1)];
  r.a.assign(ta.rbegin(), ta.rend());
  r.b.assign(tb.rbegin(), tb.rend());
  return r;
}

// The score of a printed alignment under the recurrence's own borders: leading residues of
// A against gaps stand on column 0 (whose row gap starts from R = go + i*ge), leading ones
// of B on row 0 (a column gap from there only extends); the first `end` columns are scored.
// Valid for gap penalties of at least 0 (initiate) and 1 (extend).
long long scorePrefix(const std::string& ta, const std::string& tb, size_t end, const PairScores& s, int gi, int gx,
                      bool global) {
  const long long go = -gi, ge = -gx;
  auto type = [&](size_t k) { return ta[k] == '-' ? 'H' : tb[k] == '-' ? 'V' : 'D'; };
  size_t k = 0;
  long long p = 0, q = 0;
  while (k < end && type(k) == 'V') ++p, ++k;
  if (p == 0)
    while (k < end && type(k) == 'H') ++q, ++k;
  long long val;
  char prev;
  if (p > 0) {
    const bool rowGap = k < end && type(k) == 'H';
    val = rowGap ? go + p * ge : (global ? go + (p - 1) * ge : 0);
    prev = 'C';  // column 0
  } else if (q > 0) {
    val = global ? go + q * ge : 0;
    prev = 'R';  // row 0
  } else {
    val = global ? go : 0;
    prev = 'C';
  }
  for (; k < end; ++k) {
    const char t = type(k);
    if (t == 'D')
      val += s.at((unsigned char)ta[k], (unsigned char)tb[k]);
    else if (t == prev || (t == 'V' && prev == 'R'))
      val += ge;
    else
      val += go + ge;
    prev = t;
  }
  return val;
}

// Whether the texts score `score`: globally as a whole; with ends sliding some trailing
// one-sided gaps are free (as many as the traceback put there first, which the texts alone
// do not tell when the run also holds scored moves from a border).
bool scoresAs(long long score, const std::string& ta, const std::string& tb, const PairScores& s, int gi, int gx,
              bool global) {
  size_t end = ta.size();
  if (global) return scorePrefix(ta, tb, end, s, gi, gx, global) == score;
  auto type = [&](size_t k) { return ta[k] == '-' ? 'H' : tb[k] == '-' ? 'V' : 'D'; };
  for (;;) {
    if (scorePrefix(ta, tb, end, s, gi, gx, global) == score) return true;
    if (end == 0 || type(end - 1) == 'D' || (end < ta.size() && type(end - 1) != type(ta.size() - 1))) return false;
    --end;
  }
}

std::string degap(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '-') out += c;
  return out;
}

struct Alphabet {
  const char* name;
  std::string letters;
  bool protein;
};

// Thousands of random short pairs in both modes: every cell's score and pointer equal the
// transcription's, the scores equal, the printed texts hold the inputs and score the
// reported score. The cell-pointer traceback does not always do so; the count shows it.
TEST(PairAlign, MatchesTheRecurrenceCellForCellOnRandomPairs) {
  const Blosum blosum = readBlosum62();
  const PairScores protein = analysis::matrixScores(blosum.matrix, blosum.index);
  const Alphabet alphabets[] = {{"dna", "ACGTacgtNU", false}, {"protein", "ACDEFGHIKLMNPQRSTVWYX*", true}};
  std::mt19937 rng(4711);
  int pointerPathsOff = 0;
  for (const Alphabet& al : alphabets) {
    for (int round = 0; round < 1500; ++round) {
      const int match = 1 + int(rng() % 4), mismatch = int(rng() % 4);
      const int gi = int(rng() % 12), gx = 1 + int(rng() % 4);
      const PairScores nuc = analysis::nucleotideScores(match, mismatch);
      const PairScores& s = al.protein ? protein : nuc;
      auto randomText = [&] {
        std::string t(rng() % 13, ' ');
        for (char& c : t) c = al.letters[rng() % al.letters.size()];
        return t;
      };
      const std::string A = randomText(), B = randomText();
      for (bool global : {true, false}) {
        SCOPED_TRACE(std::string(al.name) + (global ? " global " : " slide ") + A + " / " + B);
        const Naive want = naiveAlign(A, B, s, gi, gx, global);
        analysis::PairTables t;
        const analysis::PairAlignment got = analysis::alignPair(A, B, s, gi, gx, global, &t);
        const size_t m = B.size();
        for (size_t i = 0; i <= A.size(); ++i)
          for (size_t j = 0; j <= m; ++j) {
            ASSERT_EQ(t.score[i * (m + 1) + j], want.S[i][j]) << "cell " << i << "," << j;
            if (i == 0 || j == 0) continue;
            const int move = t.move[i * (m + 1) + j] & 3;
            const int wantMove = want.pr[i][j] < int(i) && want.pc[i][j] < int(j) ? 0 : want.pc[i][j] == int(j) ? 1 : 2;
            ASSERT_EQ(move, wantMove) << "cell " << i << "," << j;
          }
        if (!global && A.empty()) {
          EXPECT_EQ(got.score, 0);  // the text's bests stay at -100000 with no row to run
        } else {
          ASSERT_EQ(got.score, want.score);
        }
        ASSERT_EQ(got.a.size(), got.b.size());
        EXPECT_EQ(degap(got.a), A);
        EXPECT_EQ(degap(got.b), B);
        EXPECT_TRUE(scoresAs(got.score, got.a, got.b, s, gi, gx, global)) << got.score << " " << got.a << " / " << got.b;
        if (!A.empty() && !B.empty() && !scoresAs(want.score, want.a, want.b, s, gi, gx, global)) {
          ++pointerPathsOff;
        }
      }
    }
  }
  EXPECT_GT(pointerPathsOff, 0);  // the fault is real on these inputs
}

TEST(PairAlign, EdgeCasesOfThePart) {
  const PairScores s = analysis::nucleotideScores(2, 1);
  struct Case {
    const char *a, *b;
    bool global;
    long long score;
    const char *ta, *tb;
  };
  const Case cases[] = {
      // Identical texts: no gaps; the global corner starts at -initiate.
      {"ACGTACGT", "ACGTACGT", true, 8 * 2 - 3, "ACGTACGT", "ACGTACGT"},
      {"ACGTACGT", "ACGTACGT", false, 8 * 2, "ACGTACGT", "ACGTACGT"},
      // Case, T/U and N against a base score as matches; lower-case n does not.
      {"acgt", "ACGT", false, 8, "acgt", "ACGT"},
      {"ACGT", "ACGU", false, 8, "ACGT", "ACGU"},
      {"ACGN", "ACGA", false, 8, "ACGN", "ACGA"},
      {"acgn", "ACGA", false, 5, "acgn", "ACGA"},
      // Leading residues slide past the other's start for free.
      {"GGGACGT", "ACGT", false, 8, "GGGACGT", "---ACGT"},
      // An empty text aligns against gaps.
      {"", "ACG", false, 0, "---", "ACG"},
      {"ACG", "", true, -3 - 2, "ACG", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const auto r = analysis::alignPair(c.a, c.b, s, 3, 1, c.global);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.a, c.ta);
    EXPECT_EQ(r.b, c.tb);
  }
}

TEST(PairAlign, TiesGoToTheDiagonalThenToAGapInB) {
  // Match 0, mismatch 0, no gap cost: every path scores 0 and the diagonal wins each cell.
  const PairScores flat = analysis::nucleotideScores(0, 0);
  auto r = analysis::alignPair("AC", "GT", flat, 0, 0, true);
  EXPECT_EQ(r.a, "AC");
  EXPECT_EQ(r.b, "GT");
  // Mismatches cost; a vertical gap (A's residue against a gap) is taken before a horizontal.
  analysis::PairTables t;
  r = analysis::alignPair("A", "C", analysis::nucleotideScores(1, 9), 0, 0, true, &t);
  EXPECT_EQ(t.move[1 * 2 + 1] & 3, analysis::MoveVertical);
}

TEST(PairAlign, TracebackStoresFourBitsPerCell) {
  EXPECT_EQ(analysis::pairAlignBytes(10000, 10000), 50000000u + 10001u * 16u);
}

TEST(PairIdentity, CasesOfThePart) {
  struct Case {
    const char *a, *b;
    double identity;
  };
  const Case cases[] = {
      {"ACGT", "AC-T", 0.75}, {"AC-T", "AC~T", 1.0}, {"acgt", "ACGT", 1.0},
      {"ACGT", "AC", 0.5},    {"XN", "xn", 1.0},     {"--", "..", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(analysis::pairIdentity(c.a, c.b), c.identity) << c.a << " " << c.b;
  const Blosum blosum = readBlosum62();
  const PairScores s = analysis::matrixScores(blosum.matrix, blosum.index);
  // I-V scores 3 (similar), A-W -3 (not); the gap-gap column is left out.
  EXPECT_DOUBLE_EQ(analysis::pairSimilarity("IA-", "vw-", s), 0.5);
}

TEST(IdentityDot, ResiduesEqualToTheFirstBecomeDots) {
  EXPECT_EQ(analysis::identityDotLine("AcG-T", "aCGAT"), "...A.");
  EXPECT_EQ(analysis::identityDotLine("AC", "ACGT"), "..GT");
  EXPECT_EQ(analysis::identityDotLine("ACGT", "A-"), ".-");
}

}  // namespace
