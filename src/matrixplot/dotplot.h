#pragma once
// The dot plot of two sequences: for every pair of window starts the number of
// mismatching residues, kept as a running count along each diagonal, and the matrix
// data table written from the scores. Window-free.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mplot {

struct DotPlotOptions {
  int window = 10;
  int mismatchLimit = 2;
  bool full = false;  // "Do full shaded matrix": the count of matches in the window
  // similar[a * 256 + b] set: the pair counts as a match (similarity mode); empty: identities only.
  std::vector<uint8_t> similar;
};

// Scores of the cells (0 to the window size), m x n, indexed [y * m + x] with x along s1 and y along s2 (both
// 0-based); a window starting at (x, y) writes its middle, (x + w/2, y + w/2).
struct DotPlotScores {
  int m = 0, n = 0;
  std::vector<uint8_t> cells;  // scores run from 0 to 100
  int32_t at(int x, int y) const { return cells[size_t(y) * size_t(m) + size_t(x)]; }
};

// The largest plot: m x n cells.
constexpr long long kMaxDotCells = 4000000;

// s1 and s2 upper-case and gap-free; callers check window <= both lengths.
// progress(x) after each window start x along s1 (1-based) when given.
DotPlotScores dotPlot(std::string_view s1, std::string_view s2, const DotPlotOptions& o,
                      const std::function<void(int)>& progress = {});

// The table text: title lines, the header of column numbers 1..m, and one line per row
// of s2. Lines end CR LF, as the plotter's other writers and their peers expect.
std::string dotPlotTable(const DotPlotScores& s, const std::string& versionText, const std::string& title1,
                         const std::string& title2);

// Upper case with '-', '~' and '.' removed.
std::string plotText(std::string_view residues);

}  // namespace mplot
