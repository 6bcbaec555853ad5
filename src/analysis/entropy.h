#pragma once
// Shannon entropy of alignment columns over a set of rows, and the positional entropy
// report. Rows are read in place: upper and lower case count alike, '~' and '.' count as
// '-', a row shorter than the alignment counts as '-' beyond its end, and characters
// outside codes 33 to 126 are not counted (but the row still counts in n).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace entropy {

// Hx of columns 1..length (index 0 is column 1), natural logarithm.
std::vector<double> columnEntropy(const std::vector<std::string_view>& rows, int length);

struct MaskInfo {
  std::string_view mask;          // the sequence mask's residues
  std::string maskTitle;
  bool numbering = false;         // a numbering mask is set
  std::string numberingTitle;
  std::function<int(int column)> truePosition;  // the numbering mask's residue number at a column
};

struct Plot {
  std::vector<std::pair<int, double>> points;  // x, Hx
  std::vector<std::string> report;             // lines without line ends
};

// The report "Entropy data" and the area's points; with a mask, columns where the mask
// has a gap or has ended are left out and x counts the kept columns.
Plot positionalEntropy(const std::vector<double>& hx, const std::string& documentName, const MaskInfo* mask,
                       char decimalSeparator = '.');

}  // namespace entropy
