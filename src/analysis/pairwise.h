#pragma once
// Comparing two sequences: identity and similarity of two aligned texts, the identity-dot
// copy of an alignment, and the affine-gap pairwise alignment (global, or with ends that
// slide) with its traceback.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// Substitution scores of every pair of byte values, row for the first sequence's character.
struct PairScores {
  std::vector<int> table = std::vector<int>(256 * 256, 0);
  int at(unsigned char a, unsigned char b) const { return table[size_t(a) * 256 + b]; }
  const int* row(unsigned char a) const { return table.data() + size_t(a) * 256; }
};

// Nucleotides: +match for the same character and for A-a, C-c, G-g, T-t, U-u, T/t-U/u and
// A/C/G/T-N (both orders), -mismatch for everything else.
PairScores nucleotideScores(int match, int mismatch);
// Proteins: a 27 x 27 similarity matrix through its character-to-row table (characters the
// table does not reach use row 26).
PairScores matrixScores(const std::array<std::array<int, 27>, 27>& matrix, const std::array<uint8_t, 127>& index);

// Fraction of identical columns of two aligned texts: the shorter is padded with '-',
// '.' and '~' read as '-', case is ignored, gap-gap columns are left out; 0 when nothing is left.
double pairIdentity(std::string_view a, std::string_view b);
// The same with "similar" (a score above 0) in place of "identical".
double pairSimilarity(std::string_view a, std::string_view b, const PairScores& scores);

// The identity-dot line of one text against the first text: a residue equal to the first
// text's letter in its column (either case) becomes '.'; the tail beyond it is kept.
std::string identityDotLine(std::string_view first, std::string_view text);

struct PairAlignment {
  std::string a, b;  // the two aligned texts, gaps as '-'
  int64_t score = 0;
};

// Bytes the traceback of an n x m alignment needs (the score itself runs in rows).
uint64_t pairAlignBytes(uint64_t n, uint64_t m);

// Moves of one cell as the traceback stores them (4 bits).
enum PairMove : uint8_t {
  MoveDiagonal = 0,
  MoveVertical = 1,    // a residue of A against a gap
  MoveHorizontal = 2,  // a residue of B against a gap
  VerticalExtends = 4, // the vertical gap state came from the one above, not from its cell
  HorizontalExtends = 8,
};

// For tests and tools: every cell's score S[i][j] and move, (n + 1) x (m + 1) row-major
// (row and column 0 hold the borders and move 0).
struct PairTables {
  std::vector<int64_t> score;
  std::vector<uint8_t> move;
};

// Where the contig window's recurrence differs from the alignment window's.
struct PairRules {
  // Borders as the cost of reaching them: the corner 0, -(gapInitiate + k * gapExtend) along
  // both edges (0 with ends free), and a gap state starting from its border cell less the
  // gap initiate penalty.
  bool contigBorders = false;
  // Equal values go to a gap in the first sequence, then a gap in the second, then the
  // diagonal.
  bool gapsWinTies = false;
};

// Aligns a and b (gap characters already removed). gapInitiate and gapExtend are the
// penalties as set (positive numbers cost). global: the corner starts at -gapInitiate and
// end gaps cost; otherwise the borders are 0 and the best cell of the last row or column
// ends the alignment. The printed texts always score the returned score: the traceback
// keeps one move per gap state. tables, when given, receives the full tables (small inputs).
PairAlignment alignPair(std::string_view a, std::string_view b, const PairScores& scores, int gapInitiate,
                        int gapExtend, bool global, PairTables* tables = nullptr, const PairRules& rules = {});

}  // namespace analysis
