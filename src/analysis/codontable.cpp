#include "analysis/codontable.h"

#include "platform/errors.h"
#include "platform/stringlist.h"

#include <cctype>
#include <cstdlib>

namespace analysis {

const std::array<std::string_view, 23> kAminoNames = {
    "Gly", "Glu", "Asp", "Val", "Ala", "Arg", "Ser", "Lys", "Asn", "Met", "Ile", "Thr",
    "Trp", "End", "Leu", "Phe", "His", "Pro", "Tyr", "Gln", "Cys", "XXX", "   "};
const std::array<char, 23> kAminoCodes = {'G', 'E', 'D', 'V', 'A', 'R', 'S', 'K', 'N', 'M', 'I', 'T',
                                          'W', '*', 'L', 'F', 'H', 'P', 'Y', 'Q', 'C', 'X', ' '};

CodonTable::CodonTable() {
  baseIndex.fill(-1);
  baseIndex['A'] = baseIndex['a'] = 0;
  baseIndex['C'] = baseIndex['c'] = 1;
  baseIndex['G'] = baseIndex['g'] = 2;
  baseIndex['T'] = baseIndex['t'] = baseIndex['U'] = baseIndex['u'] = 3;
  codonAmino.fill(-1);
  aminoIndex.fill(-1);
  for (int a = 0; a < kAminoAcids; ++a) aminoIndex[size_t(static_cast<unsigned char>(kAminoCodes[size_t(a)]))] = int8_t(a);
}

int CodonTable::codonNumber(char a, char b, char c) const {
  auto idx = [&](char x) { return static_cast<unsigned char>(x) < 128 ? baseIndex[size_t(static_cast<unsigned char>(x))] : -1; };
  const int i = idx(a), j = idx(b), k = idx(c);
  if (i < 0 || j < 0 || k < 0) return -1;
  return 16 * i + 4 * j + k;
}

namespace {

std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::toupper(static_cast<unsigned char>(c)));
  return o;
}

// A column's number, '.' as the decimal separator whatever the locale.
double columnNumber(const std::string& line, size_t from, size_t count) {
  if (line.size() < from + count) throw plat::Error("List index out of bounds");
  std::string t = line.substr(from, count);
  size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) throw plat::Error("'" + t + "' is not a valid number");
  t = t.substr(b);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);  // the C locale: '.' separator
  if (end == t.c_str()) throw plat::Error("'" + t + "' is not a valid number");
  return v;
}

}  // namespace

CodonTable parseCodonTable(std::string_view text) {
  CodonTable t;
  const plat::StringList lines = plat::splitLines(text);
  size_t i = 0;
  while (i < lines.size() && upper(std::string_view(lines[i]).substr(0, 6)) != "AMACID") ++i;
  if (i >= lines.size()) throw plat::Error("List index out of bounds");
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == ' ') continue;
    const std::string name = upper(std::string_view(l).substr(0, 3));
    int amino = -1;
    for (int a = 0; a < kAminoAcids; ++a)
      if (upper(kAminoNames[size_t(a)]) == name) amino = a;
    if (amino < 0) continue;
    size_t p = 3;
    while (p < l.size() && (l[p] == ' ' || l[p] == '\t')) ++p;
    if (p + 3 > l.size()) continue;
    const std::string codon = l.substr(p, 3);
    const int n = t.codonNumber(codon[0], codon[1], codon[2]);
    if (n < 0) continue;
    const int count = int(columnNumber(l, 16, 4));
    const double fraction = columnNumber(l, 39, 4);
    t.codonAmino[size_t(n)] = int8_t(amino);
    t.codonText[size_t(n)] = codon;
    t.usage[size_t(n)] = fraction;
    if (count > t.preferredCount[size_t(amino)]) {
      t.preferredCount[size_t(amino)] = count;
      t.preferredCodon[size_t(amino)] = n;
    }
  }
  return t;
}

}  // namespace analysis
