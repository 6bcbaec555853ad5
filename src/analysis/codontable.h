#pragma once
// The codon table file (a codon-frequency table in the GCG layout) and the genetic code
// and codon preferences read from it.
#include "platform/errors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// A text without the "AmAcid" column header: no GCG codon table.
struct NoAmAcidTag : plat::Error {
  NoAmAcidTag() : plat::Error("List index out of bounds") {}
};

// Reads a table's text. Lines before the "AMACID" header are skipped; a codon line that ends
// before its Number (columns 17-20) or Fraction (40-43) is skipped; a Number that is not a
// whole number raises plat::Error. A text without the header raises NoAmAcidTag.
CodonTable parseCodonTable(std::string_view text);

// How many of the 64 codons the table lists.
int listedCodons(const CodonTable& t);

// The shared yes/no prompt "Codon Table not found" / "Locate the codon table?"; true for Yes.
using LocatePrompt = std::function<bool()>;

// The codon table file in use: [Codon Table] "Codon Table" of Velmora.ini, else the default
// tables/codon.tab of the program folder (not written back), else the one the user locates
// after the prompt (written back). nullopt when the user declines or cancels.
std::optional<std::string> locateCodonTable(const std::string& programDir, const LocatePrompt& ask);

// The "Locate table" open dialog; empty when cancelled.
std::string askCodonTablePath();

// Reads the table every command that translates uses. nullopt, after any message, when no
// table was loaded: the command then ends without output. A table that lists fewer than 64
// codons loads with a warning (unless quiet); the codons it leaves out translate as X.
std::optional<CodonTable> LoadCodonTable(const std::string& programDir, const LocatePrompt& ask, bool quiet = false);

}  // namespace analysis
