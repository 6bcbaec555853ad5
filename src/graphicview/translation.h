#pragma once
// Translation lines of the graphic view: each codon's amino acid under its middle base, from
// the first start codon of the row to its end, gaps skipped inside codons.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class IniFile;
}
namespace analysis {
struct CodonTable;
}

namespace graphicview {

// Code letters of a translation: 'A' + amino-acid number (0 to 20); 'V' a codon that is no
// codon of the table (a character that is no base, a codon the table does not list, or no
// table at all). Shown one-letter as G E D V A R S K N M I T W * L F H P Y Q C X, three-letter
// as the table's names, "XXX" for 'V'. A blank stays blank.
constexpr char kUnknownCode = 'V';
char oneLetter(char code);
std::string_view threeLetter(char code);

// The start codons of the box text: letters A C G N T U Y collected, ';' closes a codon of
// exactly three letters, others ignored; empty text gives "ANY"; U becomes T; at most ten.
std::vector<std::string> parseStartCodons(std::string_view boxText);

// One code letter or blank per position of the residue text. Without a table (nullptr)
// every codon shows as unknown.
std::string TranslateRow(std::string_view residues, const std::vector<std::string>& startCodons,
                         const analysis::CodonTable* table);
inline std::string TranslateRow(std::string_view residues, std::string_view startCodonBox,
                                const analysis::CodonTable* table) {
  return TranslateRow(residues, parseStartCodons(startCodonBox), table);
}

// The view's own codon table file: [Codon Table] "Codon Table" of Tervala.ini, else
// tables/codon.tab of the program folder; nothing when neither can be read (the caller asks
// the user to locate one and stores the answer with rememberCodonTable).
std::optional<std::string> viewCodonTablePath(const plat::IniFile& settings, const std::string& programDir);
bool rememberCodonTable(plat::IniFile& settings, const std::string& path);

}  // namespace graphicview
