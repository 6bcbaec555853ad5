#pragma once
// Amino-acid and nucleotide composition of one sequence: counts, mol percentages and
// molecular weights, and the report block the alignment window's composition commands
// write. Plain C++; the tables are indexed directly by character code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace comp {

struct AminoAcid {
  const char* name;  // "Ala"
  char letter;
  double mass;       // residue mass in daltons
};
// The 20 amino acids in report order; index 20 is "other".
extern const std::array<AminoAcid, 20> kAminoAcids;
constexpr double kProteinWater = 18.02;

struct Nucleotide {
  char letter;
  double rnaMass;
  double dnaMass;
  char complement;
};
// The 15 nucleotide codes in report order (index 3 is T, shown as U for RNA).
extern const std::array<Nucleotide, 15> kNucleotides;
constexpr double kStrandWater = 18.0;

struct ProteinComposition {
  int length = 0;                  // gap-free characters: the denominator of every percentage
  int aminoAcids = 0;              // the length less a final '*'
  std::array<int, 21> counts{};    // 20: every other character
  double weight = 0;               // residue masses + water
  double percent(int i) const { return length > 0 ? 100.0 * counts[i] / length : 0.0; }
  double maxPercent() const;       // over the 20 printed rows
};

struct NucleotideComposition {
  bool rna = false;
  int length = 0;
  std::array<int, 15> counts{};
  long singleStrand = 0;           // rounded, halves up
  long complementStrand = 0;
  long doubleStrand() const { return singleStrand + complementStrand; }
  double percent(int i) const { return length > 0 ? 100.0 * counts[i] / length : 0.0; }
  double gc() const { return length > 0 ? double(counts[1] + counts[2]) / length : 0.0; }
  double at() const { return length > 0 ? double(counts[0] + counts[3]) / length : 0.0; }
  // Rows of the report and the chart: A, C, G, T always, the others when counted.
  std::vector<int> printedRows() const;
  char letter(int i) const;        // 'U' for index 3 of an RNA
  double maxPercent() const;       // over the printed rows
};

// Gaps '-', '~' and '.' are left out; upper and lower case count alike.
ProteinComposition aminoAcidComposition(std::string_view residues);
// rna: the record's type text is exactly "RNA".
NucleotideComposition nucleotideComposition(std::string_view residues, bool rna);

// Halves up: the integer part, plus 1 when the fraction is 0.5 or more.
long roundHalfUp(double v);

// Report blocks, each line without its line end, ending with three empty lines.
std::vector<std::string> proteinBlock(const std::string& title, const ProteinComposition& c, char decimalSeparator);
std::vector<std::string> nucleotideBlock(const std::string& title, const NucleotideComposition& c,
                                         char decimalSeparator);

}  // namespace comp
