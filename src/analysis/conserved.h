#pragma once
// Conserved regions: segments of an alignment whose average column entropy stays under a
// limit, with optional limits on single columns and on gaps; their text report and the
// Fasta texts of the regions. Plain C++.
#include <string>
#include <string_view>
#include <vector>

namespace conserved {

struct Params {
  bool noGaps = false;
  bool limitGaps = true;
  int gapLimit = 2;
  bool limitGapStretch = true;
  int gapStretchLimit = 1;
  int minLength = 15;
  double maxAverage = 0.2;
  bool maxEntropyOn = true;
  double maxEntropy = 0.2;
  bool exceptionsOn = false;
  int exceptions = 0;
};

struct Region {
  int start = 0;  // columns from 1, inclusive
  int end = 0;
  bool operator==(const Region&) const = default;
};

// The working rows: upper case, '~' and '.' as '-', padded with '-' to length.
std::vector<std::string> workingRows(const std::vector<std::string_view>& residues, int length);

// The search over working rows and their column entropies (hx[0] is column 1).
std::vector<Region> findRegions(const std::vector<std::string>& rows, const std::vector<double>& hx,
                                const Params& p);

// The most frequent character (codes 33..126) of each column of a region; on a tie '-'
// when it is among the most frequent, else the lowest code.
std::string consensus(const std::vector<std::string>& rows, const Region& r);

struct ReportHeader {
  std::string versionText;
  std::string fileName;
  std::string dateTime;  // short date and long time
};

// The text report, lines without line ends.
std::vector<std::string> report(const ReportHeader& h, const Params& p, const std::vector<Region>& regions,
                                const std::vector<std::string>& rows, const std::vector<double>& hx,
                                char decimalSeparator = '.');

// A region as a Fasta text: ">" title ": " start " to " end, then the record's own
// residues of those columns.
std::string fastaText(const std::vector<std::string>& titles, const std::vector<std::string_view>& residues,
                      const Region& r);

}  // namespace conserved
