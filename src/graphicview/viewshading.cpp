/*
 * Marks the cells of a view as plain, identical or similar from the letter counts of their
 * columns. ComputeShading takes the columns in blocks: it counts the characters of all rows,
 * decides one mark for each possible character of a column, and then looks the marks up cell by
 * cell. Along the way it gathers the non-included letters for the warning. The matrix has to be
 * read before it runs, and setMarkColors afterwards ties the mark numbers to colours.
 */
#include "graphicview/viewshading.h"

#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace graphicview {

bool readSimilarityMatrix(const std::string& programDir, const std::string& name, alignview::SimMatrix& m) {
  return alignview::loadSimMatrix(programDir + "/tables", name, m, alignview::kGraphicViewMatrixReading);
}

namespace {

// Gap characters are the alignment's own: never reported as missing residues.
constexpr std::string_view kListed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kBlock = 64;  // columns counted together, so each row is read in runs

// Only capitals are reported, so a non-included lower-case letter does not appear in the warning.
bool listable(unsigned char c) { return c != 0 && kListed.find(char(c)) != std::string_view::npos; }

}  // namespace

void ComputeShading(const ViewRows& v, const alignview::SimMatrix& matrix, const alignview::IncludedChars& included,
                    const ShadingOptions& opt, Shading& out) {
  const int R = v.rowCount();
  const int L = v.longestRow;
  out.rows = R;
  out.stride = L + 1;
  // assign also wipes the marks of an earlier run, so the same Shading can be filled again.
  out.cellMarks.assign(size_t(R) * size_t(out.stride), 0);
  out.ignored.clear();
  const bool protein = v.isProtein;
  const std::array<bool, 256>& inSet = protein ? included.amino : included.nucleotide;
  const int64_t T = opt.threshold;

  // positive[a][m]: the letter of alphabet index a ('A' + a, '[' for 26) scores above 0
  // against matrix index m.
  bool positive[27][27];
  for (int a = 0; a < 27; ++a)
    for (int m = 0; m < 27; ++m)
      positive[a][m] = matrix.score[size_t(matrix.indexOf((unsigned char)('A' + a)))][size_t(m)] > 0;

  std::array<bool, 256> seen{};  // already listed as ignored
  // One table of 256 counts per column of the block: character c of column k is at k * 256 + c.
  // Rows of class 0 and 1 go to counted, the rest to others.
  std::vector<uint32_t> counted(size_t(kBlock) * 256), others(size_t(kBlock) * 256);
  std::vector<uint8_t> markOf(size_t(kBlock) * 256);

  // A row not padded to the longest reads as blanks past its end.
  unsigned char padded[kBlock];
  // Points straight into the row when the run lies within it, and otherwise fills the shared
  // buffer; the result therefore holds only until the next call.
  auto run = [&](int r, int first, int n) -> const unsigned char* {
    const std::string& s = v.rowResidues[size_t(r)];
    if (s.size() >= size_t(first - 1 + n)) return reinterpret_cast<const unsigned char*>(s.data()) + first - 1;
    for (int k = 0; k < n; ++k) padded[k] = size_t(first - 1 + k) < s.size() ? (unsigned char)s[size_t(first - 1 + k)] : ' ';
    return padded;
  };
  auto at = [&](int r, int col) -> unsigned char {
    const std::string& s = v.rowResidues[size_t(r)];
    return size_t(col - 1) < s.size() ? (unsigned char)s[size_t(col - 1)] : ' ';
  };
  for (int first = 1; first <= L; first += kBlock) {
    // The last block may be short: with 100 columns the second block starts at 65 and n is 36.
    const int n = std::min(kBlock, L - first + 1);
    std::fill(counted.begin(), counted.begin() + n * 256, 0u);
    std::fill(others.begin(), others.begin() + n * 256, 0u);
    for (int r = 0; r < R; ++r) {
      const unsigned char* p = run(r, first, n);
      uint32_t* h = (v.rowTypes[size_t(r)] < 2 ? counted : others).data();
      for (int k = 0; k < n; ++k) ++h[k * 256 + p[k]];
    }
    for (int k = 0; k < n; ++k) {
      const int col = first + k;
      const uint32_t* cnt = counted.data() + k * 256;
      const uint32_t* oth = others.data() + k * 256;
      int64_t total = 0;
      int64_t idCounts[27] = {}, byMatrix[27] = {};
      bool newIgnored = false;
      for (int c = 0; c < 256; ++c) {
        const uint32_t nc = cnt[c];
        const bool in = inSet[size_t(c)];
        if (nc && in) {
          total += nc;
          // Both cases of a letter share one count, and everything that is not a letter pools in
          // slot 26, which adds to the total but gets no mark other than plain.
          idCounts[letterIndex((unsigned char)c)] += nc;
          byMatrix[matrix.indexOf((unsigned char)c)] += nc;
        } else if (nc && opt.countNonIncluded) {
          total += nc;
        }
        // Proteins list the characters of the uncounted rows as well, included or not.
        const bool met = (nc && !in) || (protein && oth[c]);
        // The counts show that a new character is present but not which row has it first, so the
        // flag sends this column through the row-by-row pass.
        if (met && listable((unsigned char)c) && !seen[size_t(c)]) newIgnored = true;
      }
      if (newIgnored) {
        // Rare: list the new characters in the order the rows meet them.
        for (int r = 0; r < R; ++r) {
          const unsigned char c = at(r, col);
          const bool countedRow = v.rowTypes[size_t(r)] < 2;
          if (countedRow && inSet[c]) continue;
          if (!countedRow && !protein) continue;
          if (listable(c) && !seen[c]) {
            seen[c] = true;
            out.ignored += char(c);
          }
        }
      }
      int64_t simCounts[27] = {};
      if (protein)
        for (int a = 0; a < 27; ++a)
          for (int m = 0; m < 27; ++m)
            if (positive[a][m]) simCounts[a] += byMatrix[m];

      uint8_t* mk = markOf.data() + k * 256;
      // Without counted residues there is nothing to divide by; every character of such a column
      // is plain.
      if (total == 0) {
        std::memset(mk, kPlain, 256);
        continue;
      }
      int64_t agreeing = 0;
      bool qualifies[256];
      for (int c = 0; c < 256; ++c) {
        const int li = letterIndex((unsigned char)c);
        // Percentages are cut to whole numbers: two of three is 66, which misses a threshold of
        // 67.
        const int64_t idPct = idCounts[li] * 100 / total, simPct = simCounts[li] * 100 / total;
        qualifies[c] = simPct >= T || idPct >= T;
        if (qualifies[c]) agreeing += int64_t(cnt[c]) + oth[c];
      }
      const bool agree = agreeing * 100 / total >= T;
      for (int c = 0; c < 256; ++c) {
        const int li = letterIndex((unsigned char)c);
        uint8_t m = kPlain;
        if (li != 26) {
          if (idCounts[li] * 100 / total >= T) m = kIdentical;
          else if (protein && agree && simCounts[li] * 100 / total >= T) m = kSimilar;
        }
        mk[c] = m;
      }
    }
    for (int r = 0; r < R; ++r) {
      const unsigned char* p = run(r, first, n);
      // Columns start at 1, so the block begins at offset `first` of the row and column 0 keeps
      // its zero.
      uint8_t* dst = out.cellMarks.data() + size_t(r) * size_t(out.stride) + size_t(first);
      for (int k = 0; k < n; ++k) dst[k] = markOf[size_t(k) * 256 + p[k]];
    }
  }
}

void setMarkColors(const ViewSettings& s, Shading& out) {
  // The positions follow the values of Mark, with slot 0 unused; a renumbered mark needs both
  // arrays reordered.
  out.markTextColor = {0, s.fontColor, s.identityCharColor, s.similarityCharColor};
  out.markShadeColor = {0, s.backgroundColor, s.identityShade, s.similarityShade};
}

}  // namespace graphicview
