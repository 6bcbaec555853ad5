#pragma once
// The consensus row of an alignment: per column the most frequent counted character when
// its share reaches the threshold, else the non-consensus character.
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

struct ConsensusSettings {
  int threshold = 40;         // "threshhold" as stored: 100 minus the percentage
  char nonConsensus = ' ';
  bool includeGaps = true;
  std::string nucleotideSet;  // characters included in calculations
  std::string aminoSet;
  // The contig window's rule: every character counts (the sets are not read), and a
  // column's share is taken of all the rows, also those that end before the column.
  bool everyCharacter = false;
};

struct ConsensusRow {
  std::string_view text;  // as in the document (case is folded here)
  int residueClass = 1;   // 0 protein, 1 nucleotide; 2 and above never count
};

// One character per column of length columns.
std::string consensusText(const std::vector<ConsensusRow>& rows, int length, const ConsensusSettings& s);

}  // namespace analysis
