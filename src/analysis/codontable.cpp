/*
 * Finds, reads and checks the codon table that translation depends on. LoadCodonTable drives the
 * path: locateCodonTable settles on a file, readWhole fetches its bytes, and parseCodonTable fills
 * a CodonTable keyed by codon number. Amino acids are handled as indexes into the two constant
 * arrays, so those arrays must keep the same order. A missing header is reported and ends in
 * nullopt, while a malformed number leaves as an exception for the caller.
 */
#include "analysis/codontable.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace analysis {

// The position is the amino-acid number stored in CodonTable. The last two entries lie beyond
// kAminoAcids, so the file reader never matches them.
const std::array<std::string_view, 23> kAminoNames = {
    "Gly", "Glu", "Asp", "Val", "Ala", "Arg", "Ser", "Lys", "Asn", "Met", "Ile", "Thr",
    "Trp", "End", "Leu", "Phe", "His", "Pro", "Tyr", "Gln", "Cys", "XXX", "   "};
const std::array<char, 23> kAminoCodes = {'G', 'E', 'D', 'V', 'A', 'R', 'S', 'K', 'N', 'M', 'I', 'T',
                                          'W', '*', 'L', 'F', 'H', 'P', 'Y', 'Q', 'C', 'X', ' '};

CodonTable::CodonTable() {
  // -1 has to be filled in because 0 is a real value in these arrays: base A, or amino acid Gly.
  baseIndex.fill(-1);
  baseIndex['A'] = baseIndex['a'] = 0;
  baseIndex['C'] = baseIndex['c'] = 1;
  baseIndex['G'] = baseIndex['g'] = 2;
  baseIndex['T'] = baseIndex['t'] = baseIndex['U'] = baseIndex['u'] = 3;
  codonAmino.fill(-1);
  aminoIndex.fill(-1);
  // Only capitals and '*' get a number; 'g' stays -1, and so does 'X', which lies past the loop's
  // end.
  for (int a = 0; a < kAminoAcids; ++a) aminoIndex[size_t(static_cast<unsigned char>(kAminoCodes[size_t(a)]))] = int8_t(a);
}

// ATG gives 16*0 + 4*3 + 2 = 14, and TTT gives the highest number, 63. The cast to unsigned char
// keeps a byte above 127 from becoming a negative index; such bytes count as invalid.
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

// The Number: a whole number with leading blanks allowed, nothing else.
int wholeNumber(const std::string& line, size_t from, size_t count) {
  const std::string t = line.substr(from, count);
  const size_t b = t.find_first_not_of(' ');
  const std::optional<int> v = b == std::string::npos ? std::nullopt : plat::parseInt(std::string_view(t).substr(b));
  if (!v) throw plat::Error("'" + t + "' is not a valid integer value");
  return *v;
}

// The Fraction, '.' as the decimal separator whatever the locale.
double columnNumber(const std::string& line, size_t from, size_t count) {
  // strtod stops at the first character it cannot use, so text after the number is ignored here,
  // unlike in wholeNumber.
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
  if (i >= lines.size()) throw NoAmAcidTag();
  // Starts on the header line itself, which does no harm: its first three letters, "AMA", match no
  // amino acid.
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
    if (l.size() < 43) continue;  // ends before its Number or Fraction
    // The fields take characters 16-19 and 39-42 counted from 0, hence the 43 characters required
    // above. Either call may throw, which abandons the whole table.
    const int count = wholeNumber(l, 16, 4);
    const double fraction = columnNumber(l, 39, 4);
    // A codon listed twice keeps the values of its later line.
    t.codonAmino[size_t(n)] = int8_t(amino);
    t.codonText[size_t(n)] = codon;
    t.usage[size_t(n)] = fraction;
    // The strict comparison leaves a tie with the earlier line: GGG 10, GGA 25, GGT 25 settles on
    // GGA, number 40. A count of 0 never wins, so preferredCodon is meaningful only where
    // preferredCount is above 0.
    if (count > t.preferredCount[size_t(amino)]) {
      t.preferredCount[size_t(amino)] = count;
      t.preferredCodon[size_t(amino)] = n;
    }
  }
  return t;
}

// Counts table entries, not file lines, so a repeated codon counts once.
int listedCodons(const CodonTable& t) {
  int n = 0;
  for (int8_t a : t.codonAmino) n += a >= 0;
  return n;
}

namespace {

std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string askCodonTablePath() {
  plat::FileRequest r;
  r.title = "Locate table";
  r.filter = "Table Files (*.tab)|*.tab|All Files (*.*)|*.*";
  plat::FileAnswer a = plat::dialogs().openFile(r);
  return a.files.empty() ? std::string() : a.files.front();
}

std::optional<std::string> locateCodonTable(const std::string& programDir, const LocatePrompt& ask) {
  plat::IniFile ini("Velmora.ini");
  const std::string fallback = plat::joinPath(plat::joinPath(programDir, "tables"), "codon.tab");
  std::string path = ini.readString("Codon Table", "Codon Table", fallback);
  // The search that ignores case is made for the default file, not for the path from the settings.
  // The result may still be unusable, so it is tested again before the user is asked.
  if (!plat::canOpenForReading(path)) path = plat::findFileNoCase(fallback);
  if (plat::canOpenForReading(path)) return path;
  const bool yes = ask ? ask()
                       : plat::messageBox("Locate the codon table?", "Codon Table not found", plat::Yes | plat::No,
                                          plat::Icon::Question) == plat::Yes;
  if (!yes) return std::nullopt;
  path = askCodonTablePath();
  if (path.empty()) return std::nullopt;
  ini.writeString("Codon Table", "Codon Table", path);
  return path;
}

std::optional<CodonTable> LoadCodonTable(const std::string& programDir, const LocatePrompt& ask, bool quiet) {
  const std::optional<std::string> path = locateCodonTable(programDir, ask);
  if (!path) return std::nullopt;
  const std::optional<std::string> text = readWhole(*path);
  try {
    // A file that cannot be read takes the same way out as one without the header, with the same
    // message.
    if (!text) throw NoAmAcidTag();
    CodonTable t = parseCodonTable(*text);
    // quiet silences this warning only; the message about a missing header is shown regardless.
    if (const int n = listedCodons(t); n < 64 && !quiet)
      plat::showMessage("The codon table file (" + *path + ")\nlists " + std::to_string(n) +
                        " of the 64 codons.\nCodons it does not list translate as X.");
    return t;
  } catch (const NoAmAcidTag&) {
    plat::showMessage("Check your codon table file.\nThe specified file (" + *path +
                      ")\ndoes not appear to have the required\n\"AmAcid\" tag to be a gcg-format codon file");
    return std::nullopt;
  }
}

}  // namespace analysis
