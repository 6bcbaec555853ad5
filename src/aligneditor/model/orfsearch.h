#pragma once
// Find next ORF: the next open reading frame in the selected sequences, read on the aligned
// text with its gaps, from the row and column where the current ORF starts.
#include <string>
#include <string_view>
#include <vector>

namespace orfsearch {

struct Settings {
  std::vector<std::string> starts;  // three upper-case letters each, U as T
  std::vector<std::string> stops;
  bool anyStart = false;
  int minimum = 50;  // codons
  // The contig window's ends: a stop codon in the row's last codon ends the ORF before it,
  // and an ORF that runs to the row's end counts its last codon.
  bool contigEnds = false;
};

// At most six codons from a setting: letters gather into a codon, which a non-letter ends
// only when exactly three letters have gathered.
std::vector<std::string> codonList(std::string_view setting);
// The [ORF searching] values: empty lists fall back to ATG and to TGA, TAA, TAG; "ANY"
// (in any case) makes every column a start.
Settings settingsFrom(std::string_view start, std::string_view stops, int minimum);

struct Row {
  std::string_view residues;
  bool selected = false;
  int residueClass = 1;
  bool hasSelection = false;
  int selStart = 0;  // column from 1
};

struct Result {
  enum Kind { NothingSelected, NotFound, Found } kind = NotFound;
  int row = -1;
  int first = 0, last = 0;  // columns from 1
};

Result findNextOrf(const std::vector<Row>& rows, const Settings& s);

}  // namespace orfsearch
