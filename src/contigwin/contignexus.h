#pragma once
// "Export final data": the contig alignment as an interleaved NEXUS DNA matrix with a
// codon-position block from the standard's coding features, and optionally each contig
// row again as a data block of its own. Plain text building, no window code.
#include "contig/contigdocument.h"

#include <string>
#include <vector>

namespace contignexus {

constexpr int kCdsKey = 10;
constexpr int kExonKey = 17;
constexpr int kIntronKey = 20;
constexpr size_t kMaxCodingFeatures = 20000;

// The six settings of section "phrap contig editor".
struct Settings {
  bool convertTerminalGaps = true;
  bool saveConsensus = false;
  bool saveStandard = false;
  bool singleSequences = false;
  bool quoteTitles = false;
  bool geneticCode = false;
};

// What the coding-feature dialog chose.
struct Choice {
  int codingKey = kCdsKey;
  bool alignmentPositions = true;
};

struct Context {
  std::string versionText;
  std::string fileName;  // the document's file name, with its folder
  std::string dateTime;
};

// The lines of the file (written with the platform's line end).
std::vector<std::string> nexusLines(const contig::ContigDocument& doc, const Settings& settings, const Choice& choice,
                                    const Context& context);

// The codon-position lines of one row: its non-coding line, the three position lines and
// ";". `toColumns` maps residue numbers to the row's alignment columns (section 1 with
// alignment positions); `section1` picks the default lines of a row without features.
std::vector<std::string> codonPositionLines(const contig::seqStruct& row, const Choice& choice, bool toColumns,
                                            bool section1);

}  // namespace contignexus
