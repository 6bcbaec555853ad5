#pragma once
// The codon table file (a codon-frequency table in the GCG layout) and the genetic code
// and codon preferences read from it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace analysis {

constexpr int kAminoAcids = 21;  // 0..20; 21 unknown (X), 22 blank
constexpr int kUnknownAmino = 21;
constexpr int kBlankAmino = 22;

// Three-letter names as matched in the file, and one-letter codes, by amino-acid number.
extern const std::array<std::string_view, 23> kAminoNames;
extern const std::array<char, 23> kAminoCodes;

struct CodonTable {
  std::array<int8_t, 128> baseIndex{};     // A 0, C 1, G 2, T/U 3; -1 other
  std::array<int8_t, 64> codonAmino{};     // amino-acid number of each codon, -1 when not listed
  std::array<std::string, 64> codonText;   // the codon as written in the file
  std::array<int, kAminoAcids> preferredCodon{};
  std::array<int, kAminoAcids> preferredCount{};
  std::array<double, 64> usage{};          // the fraction column
  std::array<int8_t, 128> aminoIndex{};    // one-letter code to amino-acid number, -1 other

  CodonTable();
  // Codon number 16 x first + 4 x second + third, or -1 when a base is invalid.
  int codonNumber(char a, char b, char c) const;
};

// Reads a table's text. A table without an "AMACID" line, or a codon line too short for its
// count and fraction columns, raises plat::Error.
CodonTable parseCodonTable(std::string_view text);

}  // namespace analysis
