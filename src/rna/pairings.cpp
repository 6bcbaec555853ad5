/*
 * Counts, for each pair of included columns, the sequences whose two residues form an allowed
 * pair, and writes the result as a list of hits, a matrix or both. PairCounter first turns the
 * prepared columns into bit sets, so that a pair costs one pass of AND and popcount over 64-bit
 * words. runPairings writes the headings, then takes the columns in order, fills one row of counts
 * and hands that row's text to each output. The allowed classes are indexed by code sum in the
 * settings, the class table and the counter alike.
 */
#include "rna/pairings.h"

#include "rna/mioutputs.h"

#include <algorithm>

namespace rna {

namespace {

// Indexed by the kinds kindOf returns. The largest sum is 14 + 14 = 28, which is why the allowed
// array has 29 entries.
constexpr int kKindCode[5] = {2, 3, 5, 9, 14};  // A, G, C, U, gap

// Residue kind 0..4 of a normalised residue, -1 for code 0.
inline int kindOf(char c) {
  switch (c) {
    case 'A': case 'a': return 0;
    case 'G': case 'g': return 1;
    case 'C': case 'c': return 2;
    case 'U': case 'u': case 'T': case 't': return 3;
    case '~': case '*': case '-': case '.': return 4;
    default: return -1;
  }
}

// Only a missing key gives the default. A key that is present with any text other than the three
// accepted ones, an empty one included, reads as false.
bool boolValue(const std::map<std::string, std::string>& v, const char* key, bool def) {
  const auto it = v.find(key);
  if (it == v.end()) return def;
  return it->second == "1" || it->second == "-1" || it->second == "true";
}

}  // namespace

int pairingCode(char c) {
  const int k = kindOf(c);
  return k < 0 ? 0 : kKindCode[k];
}

// The sum must equal the codes of the two residues added together, since it is the index into the
// allowed array: A-U is 2 + 9 = 11, C-GAP is 5 + 14 = 19.
const std::array<PairClass, 15> kPairClasses = {{
    {"A-A  ", 4, "A-A pairs", false},      {"A-C  ", 7, "C-A pairs", false},
    {"A-G  ", 5, "G-A pairs", false},      {"A-U  ", 11, "A-U pairs", true},
    {"A-GAP  ", 16, "A-gap pairs", false}, {"C-C  ", 10, "C-C pairs", false},
    {"C-G  ", 8, "G-C pairs", true},       {"C-U  ", 14, "C-U pairs", false},
    {"C-GAP  ", 19, "C-gap pairs", false}, {"G-G  ", 6, "G-G pairs", false},
    {"G-U  ", 12, "G-U pairs", true},      {"G-GAP  ", 17, "G-gap pairs", false},
    {"U-U  ", 18, "U-U pairs", false},     {"U-GAP  ", 23, "U-gap pairs", false},
    {"GAP-GAP  ", 28, "gap-gap pairs", true},
}};

PpSettings::PpSettings() {
  for (const PairClass& c : kPairClasses) allowed[size_t(c.sum)] = c.allowedByDefault;
}

PpSettings ppSettingsFromValues(const std::map<std::string, std::string>& v) {
  PpSettings s;
  for (const PairClass& c : kPairClasses) s.allowed[size_t(c.sum)] = boolValue(v, c.key, c.allowedByDefault);
  s.list = boolValue(v, "List", true);
  s.table = boolValue(v, "Table", false);
  s.frequencies = boolValue(v, "Table Frequencies", true);
  s.alignmentNumbering = boolValue(v, "Alignment Numbering", true);
  s.showNucleotides = boolValue(v, "Show Nucleotides", true);
  s.mac = boolValue(v, "Mac File Format", false);
  s.filterInvariant = boolValue(v, "Invariant Filtering", false);
  if (const auto it = v.find("Allowed Mismatches"); it != v.end()) {
    // The item of a list of "0" to "10"; other text keeps the default.
    const std::string& t = it->second;
    // Checking for one or two digits first means std::stoi can neither throw nor overflow. A text
    // such as "12" passes the check and is then cut to 10.
    if (!t.empty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      s.mismatches = std::min(std::stoi(t), 10);
  }
  return s;
}

PairCounter::PairCounter(const RnaPrep& prep, const std::array<bool, 29>& allowed)
    : words_((prep.P + 63) / 64),
      has_(size_t(prep.L) * 5 * size_t(words_)),
      partner_(size_t(prep.L) * 5 * size_t(words_)),
      invariant_(size_t(prep.L), 0) {
  // Each column owns 5 * W words, one block of W per residue kind, with sequence k at bit k % 64
  // of word k / 64. Sequence 70, for example, is bit 6 of word 1.
  const size_t W = size_t(words_);
  for (int c = 0; c < prep.L; ++c) {
    const std::string_view col = prep.column(c);
    uint64_t* h = &has_[size_t(c) * 5 * W];
    bool same = true;
    for (size_t k = 0; k < col.size(); ++k) {
      const int a = kindOf(col[k]);
      // A residue without a kind sets no bit, so it can never take part in a pair.
      if (a >= 0) h[size_t(a) * W + k / 64] |= uint64_t(1) << (k % 64);
      // Compares the characters themselves, not their kinds: a column mixing 'U' and 'T' does not
      // count as invariant.
      same = same && col[k] == col[0];
    }
    invariant_[size_t(c)] = same;
    // Block a of the partner set is the union of this column's residue sets that may pair with a.
    // With A-U and G-U allowed, the block for U holds the sequences that have A or G here.
    uint64_t* p = &partner_[size_t(c) * 5 * W];
    for (int a = 0; a < 5; ++a)
      for (int b = 0; b < 5; ++b)
        if (allowed[size_t(kKindCode[a] + kKindCode[b])])
          for (size_t w = 0; w < W; ++w) p[size_t(a) * W + w] |= h[size_t(b) * W + w];
  }
}

namespace {

// Forced inline so that each wrapper below gets its own copy, compiled for that wrapper's
// instruction set.
inline __attribute__((always_inline)) int andCountBody(const uint64_t* h, const uint64_t* p, size_t n) {
  int c = 0;
  for (size_t w = 0; w < n; ++w) c += __builtin_popcountll(h[w] & p[w]);
  return c;
}

int andCountPortable(const uint64_t* h, const uint64_t* p, size_t n) { return andCountBody(h, p, n); }

#if defined(__x86_64__)
// The same with the processor's popcount instruction, used when it has one.
__attribute__((target("popcnt"))) int andCountHw(const uint64_t* h, const uint64_t* p, size_t n) {
  return andCountBody(h, p, n);
}
const bool kHwPopcount = __builtin_cpu_supports("popcnt");
#else
int andCountHw(const uint64_t* h, const uint64_t* p, size_t n) { return andCountBody(h, p, n); }
const bool kHwPopcount = false;
#endif

}  // namespace

// A sequence has at most one kind in column i, so it sets at most one bit over the five blocks and
// the sum counts it at most once. Swapping i and j gives the same number because a class depends
// on the sum of the codes; runPairings relies on this.
int PairCounter::J(int i, int j) const {
  const size_t W = size_t(words_);
  const uint64_t* h = &has_[size_t(i) * 5 * W];
  const uint64_t* p = &partner_[size_t(j) * 5 * W];
  return kHwPopcount ? andCountHw(h, p, 5 * W) : andCountPortable(h, p, 5 * W);
}

// The text is cut, not rounded: "0.5" is padded to "0.5000" and "0.66667" becomes "0.6666". The
// two limits write values next to 0 and 1 as whole numbers.
std::string frequencyCell(double f, char sep) {
  if (f < 0.0001) return std::string("0") + sep + "0000";
  if (f >= 0.9999) return std::string("1") + sep + "0000";
  return (generalText(f, sep) + "000").substr(0, 6);
}

namespace {

std::string allowedLine(const PpSettings& s) {
  std::string t = "Allowed pairings: ";
  for (const PairClass& c : kPairClasses)
    if (s.allowed[size_t(c.sum)]) t += c.label;
  return t;
}

std::string sizeLine(const RnaPrep& prep, const PpSettings& s, const RnaHeader& h) {
  const size_t n = s.alignmentNumbering ? size_t(prep.L) : h.seqMaskLength;
  return std::to_string(prep.P) + " total sequences, " + std::to_string(n) + " nucleotides per sequence.";
}

std::string maskLine(const RnaHeader& h) {
  return h.hasSeqMask ? "Mask Sequence: " + h.seqMaskTitle + "." : std::string("No Mask was used.");
}

std::string numberingTitle(const RnaHeader& h) {
  return h.hasNumberingMask ? h.numberingMaskTitle : std::string("(none)");
}

}  // namespace

bool runPairings(const RnaPrep& prep, const PpSettings& s, const RnaHeader& h, Out* list, Out* table,
                 const StepFn& step) {
  const int L = prep.L, P = prep.P;
  const std::string E = h.eol(), sepLine = prep.separator();
  const std::vector<int> num = prep.numbers(s.alignmentNumbering);
  std::vector<int> cols;
  for (int c = 0; c < L; ++c)
    if (prep.inMask[size_t(c)]) cols.push_back(c);
  const size_t n = cols.size();
  // Maps an alignment column back to its place among the included columns; entries of excluded
  // columns stay 0 and are not read.
  std::vector<size_t> indexOf(size_t(L), 0);
  for (size_t a = 0; a < n; ++a) indexOf[size_t(cols[a])] = a;

  if (list) {
    std::string t = "Potential Pairings List, " + h.versionText + E;
    t += "Input File: " + h.title + E;
    t += "Allowed Mispairings = " + std::to_string(s.mismatches) + E;
    t += sizeLine(prep, s, h) + E;
    t += h.dateTime + E;
    t += (s.alignmentNumbering ? std::string("Axes reflect numbering of the entire alignment.")
                               : "Positions reflect the numbering mask: " + numberingTitle(h)) + E;
    t += maskLine(h) + E;
    if (s.filterInvariant) t += "Hits on invariant pairs have been filtered out." + E;
    t += allowedLine(s) + E + E + E + sepLine + E;
    list->put(t);
  }
  if (table) {
    std::string t = "Potential Pairings Analysis, " + h.versionText + E;
    t += "Input File: " + h.title + E;
    t += std::string(s.frequencies ? "Frequency Matrix of allowed pairings" : "Numerical Matrix of allowed pairings") + E;
    t += sizeLine(prep, s, h) + E;
    t += h.dateTime + E;
    t += (s.alignmentNumbering ? std::string("Axes reflect numbering of the entire alignment")
                               : "Axes refect numbering of the numbering mask: " + numberingTitle(h)) + E;
    t += maskLine(h) + E;
    t += allowedLine(s) + E + E + E;
    for (int c : cols) {
      t += h.tableSeparator;
      t += std::to_string(num[size_t(c)]);
    }
    table->put(t);
  }
  // With no output wanted, the run ends before the bit sets are built and before step is called.
  if (!list && !table) return false;

  const PairCounter counter(prep, s.allowed);
  // J is symmetric: a row reuses what earlier rows found, when the matrix fits in memory.
  const bool cache = n * n <= (size_t(1) << 24);
  std::vector<uint32_t> J(cache ? n * n : 0);
  std::vector<uint8_t> rowDone(n, 0);
  std::vector<int> row(n);
  // The smallest count that makes a hit: 20 sequences with 1 mismatch allowed need 19. If the
  // allowance reaches the number of sequences, every pair qualifies.
  const int need = P - s.mismatches;
  bool cancelled = false;
  std::string t;
  for (int c = 0; c < L; ++c) {
    if (cancelled) {
      c = L - 1;
    } else if (step && step(c)) {
      // A cancel still calculates and writes the last column when the mask includes it, and the
      // loop ends after that.
      cancelled = true;
      c = L - 1;
    }
    if (!prep.inMask[size_t(c)]) continue;
    const size_t a = indexOf[size_t(c)];
    for (size_t b = 0; b < n; ++b) {
      // rowDone matters after a cancel: the jump to the last column leaves earlier rows unfilled,
      // and their zeros must not be taken for counts.
      if (cache && b < a && rowDone[b]) {
        row[b] = int(J[b * n + a]);
      } else {
        row[b] = counter.J(c, cols[b]);
        if (cache) J[a * n + b] = uint32_t(row[b]);
      }
    }
    rowDone[a] = 1;

    if (list) {
      const std::string ni = std::to_string(num[size_t(c)]);
      const std::string_view ri = prep.column(c);
      bool any = false;
      t.clear();
      for (size_t b = 0; b < n; ++b) {
        const int j = cols[b];
        if (row[b] < need || (s.filterInvariant && counter.invariant(c) && counter.invariant(j))) continue;
        // The position heading waits for the first hit, so a column without hits gets none.
        if (!any) t += "Position: " + ni + E + sepLine + E;
        any = true;
        if (s.showNucleotides) {
          t += ni + "\t";
          t += ri;
          t += E;
        }
        t += std::to_string(num[size_t(j)]);
        if (s.showNucleotides) {
          t += "\t";
          t += prep.column(j);
        }
        t += "\t" + std::to_string(P - row[b]) + " mis-matches" + E;
        if (s.showNucleotides) t += sepLine + E;
      }
      // Without a hit, the column's own residues are still listed when nucleotides are shown;
      // otherwise the text stays empty.
      if (any) {
        t += E;
      } else if (s.showNucleotides) {
        t += ni + "\t";
        t += ri;
        t += E + sepLine + E;
      }
      list->put(t);
    }
    if (table) {
      // A row starts with its line end because the column headings, like the rows, are written
      // without one at their end.
      t = E + std::to_string(num[size_t(c)]);
      for (size_t b = 0; b < n; ++b) {
        t += h.tableSeparator;
        if (!s.frequencies)
          t += std::to_string(row[b]);
        else
          t += b == a ? frequencyCell(0, h.decimalSeparator) : frequencyCell(double(row[b]) / P, h.decimalSeparator);
      }
      table->put(t);
    }
  }
  return cancelled;
}

}  // namespace rna
