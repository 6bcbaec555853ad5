/*
 * Counts residues, works out molecular weights and formats both as text blocks for proteins and
 * nucleic acids. Lookup tables indexed by byte turn each character into a row number, so the
 * counting loops need no case handling or range checks. The composition functions fill a result
 * structure, and the block functions print it without looking at the sequence again. Gap
 * characters are skipped before counting and affect neither length nor weight.
 */
#include "analysis/composition.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace comp {

// The row number here is also the index into ProteinComposition's counts and the printing order;
// number 20, just past the end, collects everything else.
const std::array<AminoAcid, 20> kAminoAcids = {{
    {"Ala", 'A', 71.07},  {"Cys", 'C', 103.14}, {"Asp", 'D', 115.08}, {"Glu", 'E', 129.11}, {"Phe", 'F', 147.17},
    {"Gly", 'G', 57.05},  {"His", 'H', 137.14}, {"Ile", 'I', 113.15}, {"Lys", 'K', 128.17}, {"Leu", 'L', 113.15},
    {"Met", 'M', 131.19}, {"Asn", 'N', 114.1},  {"Pro", 'P', 97.11},  {"Gln", 'Q', 128.13}, {"Arg", 'R', 156.18},
    {"Ser", 'S', 87.07},  {"Thr", 'T', 101.1},  {"Val", 'V', 99.13},  {"Trp", 'W', 186.2},  {"Tyr", 'Y', 163.17},
}};

// Every base weighs 1 Da under its nucleotide residue (dTMP's residue is 304.2, so DNA T is
// 303.2); C and G carry their own masses (pyrimidine C lighter than purine G). The DNA
// ambiguity codes weigh the average of the bases they stand for, rounded to 0.1.
const std::array<Nucleotide, 15> kNucleotides = {{
    {'A', 328.2, 312.2, 'T'}, {'C', 304.2, 288.2, 'G'}, {'G', 344.2, 328.2, 'C'}, {'T', 305.2, 303.2, 'A'},
    {'R', 336.2, 320.2, 'Y'}, {'Y', 304.7, 295.7, 'R'}, {'W', 316.7, 307.7, 'W'}, {'S', 324.2, 308.2, 'S'},
    {'K', 324.7, 315.7, 'M'}, {'M', 316.2, 300.2, 'K'}, {'B', 317.9, 306.5, 'V'}, {'D', 325.9, 314.5, 'H'},
    {'H', 312.5, 301.2, 'D'}, {'V', 325.5, 309.5, 'B'}, {'N', 320.5, 308.0, 'N'},
}};

namespace {

bool isGap(unsigned char c) { return c == '-' || c == '~' || c == '.'; }

// Characters outside the twenty letters go to index 20 with mass 0. A '*' therefore counts towards
// the length but adds no weight.
struct ProteinTables {
  std::array<unsigned char, 256> index;
  std::array<double, 256> mass;
  ProteinTables() {
    index.fill(20);
    mass.fill(0.0);
    for (int i = 0; i < 20; ++i) {
      const auto& a = kAminoAcids[i];
      for (unsigned char c : {(unsigned char)a.letter, (unsigned char)(a.letter - 'A' + 'a')}) {
        index[c] = (unsigned char)i;
        mass[c] = a.mass;
      }
    }
    // These three letters get a mass but keep index 20, so they add to the weight without
    // appearing in a printed row.
    for (auto [c, m] : {std::pair{'B', 114.59}, {'X', 110.0}, {'Z', 128.62}}) {
      mass[(unsigned char)c] = m;
      mass[(unsigned char)(c - 'A' + 'a')] = m;
    }
  }
};

struct NucleotideTables {
  std::array<unsigned char, 256> index;
  std::array<unsigned char, 15> complementIndex;
  NucleotideTables() {
    // Anything unrecognised is treated as row 14, N, and so counts and weighs as an N.
    index.fill(14);
    for (int i = 0; i < 15; ++i) {
      const char l = kNucleotides[i].letter;
      index[(unsigned char)l] = (unsigned char)i;
      index[(unsigned char)(l - 'A' + 'a')] = (unsigned char)i;
    }
    index[(unsigned char)'U'] = index[(unsigned char)'u'] = 3;  // U pairs with A as T does
    // Must come after the index is complete, since it looks up each complement's letter there: K,
    // row 8, maps to M, row 9.
    for (int i = 0; i < 15; ++i) complementIndex[i] = index[(unsigned char)kNucleotides[i].complement];
  }
};

const ProteinTables& proteinTables() {
  static const ProteinTables t;
  return t;
}
const NucleotideTables& nucleotideTables() {
  static const NucleotideTables t;
  return t;
}

// Appends the count's digits followed by blanks up to width (never cut: a big count stays whole).
void appendCountField(std::string& s, int count, size_t width) {
  // Sixteen characters hold any 32-bit int with its sign, so to_chars cannot run out of room.
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, count);
  (void)ec;
  const size_t n = size_t(end - buf);
  s.append(buf, n);
  // A count of 42 in width 7 becomes "42" and five blanks.
  if (n < width) s.append(width - n, ' ');
}

// One table row: lead, count field, mol percentage; built in one string.
std::string countRow(std::string_view lead, int count, size_t width, double percent, char dec) {
  const std::string pct = plat::formatFloat("0.00", percent, dec);
  std::string row;
  row.reserve(lead.size() + width + pct.size() + 4);
  row.append(lead);
  appendCountField(row, count, width);
  row.append(pct);
  return row;
}

}  // namespace

// Looks at the twenty named amino acids only, leaving out the collecting entry 20.
double ProteinComposition::maxPercent() const {
  double m = 0;
  for (int i = 0; i < 20; ++i) m = std::max(m, percent(i));
  return m;
}

// The four bases are listed even at zero, the ambiguity codes only when they occur. Row 14 also
// appears for characters that were not recognised.
std::vector<int> NucleotideComposition::printedRows() const {
  std::vector<int> rows = {0, 1, 2, 3};
  for (int i = 4; i < 15; ++i)
    if (counts[i] > 0) rows.push_back(i);
  return rows;
}

char NucleotideComposition::letter(int i) const { return rna && i == 3 ? 'U' : kNucleotides[i].letter; }

// Goes through printedRows, so the maximum belongs to a row that is actually shown.
double NucleotideComposition::maxPercent() const {
  double m = 0;
  for (int i : printedRows()) m = std::max(m, percent(i));
  return m;
}

// A half goes towards the higher number, also below zero: 2.5 gives 3 and -2.5 gives -2.
long roundHalfUp(double v) {
  const double whole = std::floor(v);
  return long(whole) + (v - whole >= 0.5 ? 1 : 0);
}

ProteinComposition aminoAcidComposition(std::string_view residues) {
  const ProteinTables& t = proteinTables();
  ProteinComposition c;
  double sum = 0;
  char last = 0;
  for (unsigned char ch : residues) {
    if (isGap(ch)) continue;
    ++c.length;
    ++c.counts[t.index[ch]];
    sum += t.mass[ch];
    // Set after the gap test, so a stop followed by gaps is still the last residue: "MKV*--" has
    // length 4 and 3 amino acids.
    last = char(ch);
  }
  // The water is added once per chain, so an empty sequence weighs kProteinWater, not 0.
  c.weight = sum + kProteinWater;
  // Drops one closing stop only; a '*' inside the sequence stays in the number.
  c.aminoAcids = c.length > 0 && last == '*' ? c.length - 1 : c.length;
  return c;
}

// The caller decides between RNA and DNA; the letters do not. Counting comes first and the masses
// are multiplied in afterwards, so the work per residue is one lookup.
NucleotideComposition nucleotideComposition(std::string_view residues, bool rna) {
  const NucleotideTables& t = nucleotideTables();
  NucleotideComposition c;
  c.rna = rna;
  for (unsigned char ch : residues) {
    if (isGap(ch)) continue;
    ++c.length;
    ++c.counts[t.index[ch]];
  }
  double single = kStrandWater, complement = kStrandWater;
  for (int i = 0; i < 15; ++i) {
    if (c.counts[i] == 0) continue;
    const auto& own = kNucleotides[i];
    // The other strand's weight needs no reversed sequence, only each count times its partner's
    // mass. DNA "AAC" gives 2*312.2 + 288.2 = 912.6 for its own strand and 2*303.2 + 328.2 = 934.6
    // for the complement, each plus kStrandWater.
    const auto& pair = kNucleotides[t.complementIndex[i]];
    single += c.counts[i] * (rna ? own.rnaMass : own.dnaMass);
    complement += c.counts[i] * (rna ? pair.rnaMass : pair.dnaMass);
  }
  c.singleStrand = roundHalfUp(single);
  c.complementStrand = roundHalfUp(complement);
  return c;
}

std::vector<std::string> proteinBlock(const std::string& title, const ProteinComposition& c, char dec) {
  std::vector<std::string> out;
  // Five heading lines, twenty rows and three blank lines.
  out.reserve(28);
  out.push_back("Protein: " + title);
  out.push_back("Length = " + std::to_string(c.aminoAcids) + " amino acids");
  out.push_back("Molecular Weight = " + plat::formatFloat("0.00", c.weight, dec) + " Daltons");
  out.emplace_back();
  out.emplace_back("Amino Acid  Number   Mol%");
  for (int i = 0; i < 20; ++i) {
    const auto& a = kAminoAcids[i];
    // The array has no terminating zero, so its size must be passed along when it is turned into a
    // string_view.
    const char lead[] = {' ', ' ', a.name[0], a.name[1], a.name[2], ' ', ' ', a.letter, ' ', ' ', ' ', ' ', ' ', ' '};
    out.push_back(countRow(std::string_view(lead, sizeof lead), c.counts[i], 7, c.percent(i), dec));
  }
  out.insert(out.end(), 3, std::string());
  return out;
}

std::vector<std::string> nucleotideBlock(const std::string& title, const NucleotideComposition& c, char dec) {
  const std::string kind = c.rna ? "RNA" : "DNA";
  const std::string unit = c.rna ? "bases" : "base pairs";
  std::vector<std::string> out;
  out.reserve(30);
  out.push_back(kind + " molecule: " + title);
  out.push_back("Length = " + std::to_string(c.length) + " " + unit);
  out.push_back("Molecular Weight = " + std::to_string(c.singleStrand) + " Daltons, single stranded");
  out.push_back("Molecular Weight = " + std::to_string(c.doubleStrand()) + " Daltons, double stranded");
  out.push_back("G+C content = " + plat::formatFloat("0.00", c.gc() * 100, dec) + "%");
  out.push_back(std::string("A+") + (c.rna ? 'U' : 'T') + " content = " + plat::formatFloat("0.00", c.at() * 100, dec) +
                "%");
  out.emplace_back();
  out.emplace_back("Nucleotide  Number   Mol%");
  // A row takes its letter from c.letter, so row 3 reads U for RNA and T for DNA, matching the A+U
  // or A+T line above.
  for (int i : c.printedRows()) {
    const char lead[] = {' ', ' ', ' ', ' ', c.letter(i), ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    out.push_back(countRow(std::string_view(lead, sizeof lead), c.counts[i], 8, c.percent(i), dec));
  }
  out.insert(out.end(), 3, std::string());
  return out;
}

}  // namespace comp
