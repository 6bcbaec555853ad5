#pragma once
// The positional nucleotide summary: how many of the chosen rows hold A, G, C, U (T or U)
// or a gap at each column, as the text a report window shows.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rna {

// Counts per column 0..L-1: A, G, C, U, GAP. Other characters count nowhere; a row
// shorter than L adds nothing past its end. `plain` maps a stored byte to the residue it
// stands for (the contig rows keep typed bases in another form); null keeps it.
using NtCounts = std::vector<std::array<int, 5>>;
NtCounts nucleotideCounts(const std::vector<std::string_view>& rows, int L, char (*plain)(char) = nullptr);

struct NtSummaryInput {
  std::string fileName;
  std::optional<std::string_view> seqMask, numberingMask;  // alignment window only
  std::string seqMaskTitle, numberingMaskTitle;
};

// The report text with LF line ends. With a sequence mask only its columns get lines,
// numbered by the numbering mask's residue numbers when there is one.
std::string alignmentNtSummary(const NtSummaryInput& in, const NtCounts& counts);
// The contig window's: every column, no mask lines.
std::string contigNtSummary(const std::string& fileName, const NtCounts& counts);

}  // namespace rna
