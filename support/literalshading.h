/*
 * Marks each residue cell by comparing column percentages with a threshold: 2 for identity, 3 for
 * similarity, 1 for neither. Each column takes three passes over the rows: counting, finding how
 * many rows agree, and writing the marks. The order matters, because a percentage is valid only
 * once the whole column is counted.
 */
#pragma once
// The shading loops written out cell by cell as the view first did them, for comparison
// with the column-histogram computation (the tests and the benchmark share it).
#include "graphicview/viewrows.h"
#include "graphicview/viewshading.h"

#include <string>
#include <string_view>
#include <vector>

namespace literal {

inline void computeShading(const graphicview::ViewRows& v, const alignview::SimMatrix& m,
                           const alignview::IncludedChars& inc, bool countNonIncluded, int threshold,
                           std::vector<uint8_t>& marks, std::string& ignored) {
  using graphicview::letterIndex;
  const int R = v.rowCount(), L = v.longestRow;
  // Columns count from 1, so each row has L + 1 cells and cell 0 stays 0.
  marks.assign(size_t(R) * size_t(L + 1), 0);
  ignored.clear();
  const std::string_view listable = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // gaps are the alignment's own
  auto list = [&](unsigned char ch) {
    // Each capital letter is listed once, in the order first met.
    if (listable.find(char(ch)) != std::string_view::npos && ignored.find(char(ch)) == std::string::npos)
      ignored += char(ch);
  };
  std::vector<int> idc(27), simc(27);
  for (int i = 1; i <= L; ++i) {
    int total = 0;
    std::fill(idc.begin(), idc.end(), 0);
    std::fill(simc.begin(), simc.end(), 0);
    for (int r = 0; r < R; ++r) {
      const unsigned char ch = (unsigned char)v.rowResidues[size_t(r)][size_t(i - 1)];
      const bool lt2 = v.rowTypes[size_t(r)] < 2;
      if (v.isProtein) {
        if (lt2 && inc.amino[ch]) {
          ++total;
          ++idc[size_t(letterIndex(ch))];
          // One residue raises the similarity count of every letter it scores above zero with, not
          // just its own.
          for (int L2 = 65; L2 <= 91; ++L2)
            if (m.score[size_t(m.indexOf((unsigned char)L2))][size_t(m.indexOf(ch))] > 0)
              ++simc[size_t(letterIndex((unsigned char)L2))];
        } else {
          // Excluded residues can still enlarge the divisor: two A among four rows, two excluded,
          // give 50 percent with the flag and 100 without.
          if (lt2 && countNonIncluded) ++total;
          list(ch);
        }
      } else {
        if (lt2 && inc.nucleotide[ch]) {
          ++total;
          ++idc[size_t(letterIndex(ch))];
        } else if (lt2) {
          if (countNonIncluded) ++total;
          list(ch);
        }
      }
    }
    auto pcts = [&](unsigned char ch, int& id, int& sim) {
      // Division truncates, so 2 of 3 is 66 and misses a threshold of 67.
      id = total ? idc[size_t(letterIndex(ch))] * 100 / total : 0;
      sim = total ? simc[size_t(letterIndex(ch))] * 100 / total : 0;
    };
    int agreeing = 0;
    if (total > 0)
      for (int r = 0; r < R; ++r) {
        int id, sim;
        pcts((unsigned char)v.rowResidues[size_t(r)][size_t(i - 1)], id, sim);
        if (sim >= threshold || id >= threshold) ++agreeing;
      }
    for (int r = 0; r < R; ++r) {
      const unsigned char ch = (unsigned char)v.rowResidues[size_t(r)][size_t(i - 1)];
      int id, sim;
      pcts(ch, id, sim);
      uint8_t mk = 1;
      if (v.isProtein && total > 0 && sim >= threshold && letterIndex(ch) != 26 && agreeing * 100 / total >= threshold)
        mk = 3;
      // Tested last, so identity wins over similarity.
      if (total > 0 && id >= threshold && letterIndex(ch) != 26) mk = 2;
      marks[size_t(r) * size_t(L + 1) + size_t(i)] = mk;
    }
  }
}

}  // namespace literal
