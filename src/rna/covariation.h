#pragma once
// Covariation of the columns of a nucleic-acid alignment, and the preparation it shares
// with the potential pairings: which columns take part, the normalised residues, the
// numbering, the output files and their headers. Columns are numbered from 0 here; the
// outputs write position numbers.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rna {

// '-', '.' and '*' become the gap '~', a to z upper case; T and U stay apart.
inline char normaliseResidue(char c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if (c == '-' || c == '.' || c == '*') return '~';
  return c;
}

struct PrepInput {
  std::vector<std::string_view> seqs;  // the taking-part residue texts, document order
  std::optional<std::string_view> seqMask, numberingMask;
};

// The working data of one run. Residues are kept column by column, each column one
// text of P residues in sequence order, padded with '~' past a sequence's end.
class RnaPrep {
 public:
  explicit RnaPrep(const PrepInput& in);
  int P = 0, L = 0;
  std::vector<uint8_t> inMask;    // per column; past a short mask's end: out
  std::vector<uint8_t> numbered;  // the same rule for the numbering mask
  std::string_view column(int c) const { return {data_.get() + size_t(c) * size_t(P), size_t(P)}; }
  // Column numbers: c + 1, or the count of numbered columns up to c.
  std::vector<int> numbers(bool alignmentNumbering) const;
  std::string separator() const { return std::string(size_t(P) + 8, '-'); }

 private:
  std::unique_ptr<char[]> data_;  // L columns of P residues; every byte written once, no fill first
};

// Header facts of the document, the same for both analyses' files.
struct RnaHeader {
  std::string versionText, dateTime, title;
  bool hasSeqMask = false, hasNumberingMask = false;
  std::string seqMaskTitle, numberingMaskTitle;
  size_t seqMaskLength = 0;
  char decimalSeparator = '.';
  char tableSeparator = '\t';
  bool mac = false;  // lines end CR alone, else CR LF (the peers these files go to read either)
  std::string eol() const { return mac ? "\r" : "\r\n"; }
};

// One output: text collects here and goes to its file in large pieces. Without a file
// (tests) everything stays in `text`.
struct Out {
  std::FILE* file = nullptr;
  std::string text;
  bool failed = false;
  void put(std::string_view s) {
    text.append(s);
    if (file && text.size() >= (1u << 20)) flush();
  }
  void flush();
};

// The chosen files, written beside their targets and renamed over them when finished,
// so a failed run keeps what was there. Unfinished ones are removed.
class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();
  // Creates a file for every non-empty path; the first path that cannot be created is
  // returned (then none is left).
  std::string open(const std::vector<std::string>& paths);
  // The output of path number i; null when that path was empty.
  Out* out(size_t i) { return i < outs_.size() && outs_[i].file ? &outs_[i] : nullptr; }
  // Writes, closes and renames; the first path that could not be written, else empty.
  std::string finish();

 private:
  void discard();
  std::vector<Out> outs_;
  std::vector<std::string> paths_, parts_;
};

// Shown when a comma-delimited table is asked for on a machine whose decimal separator is ','.
extern const char* const kCommaTableWarning;

// Called before each column c of every pass: it shows the progress and lets events
// run; true once the user has cancelled, after which every pass handles only its last
// column.
using StepFn = std::function<bool(int c)>;

// ---- Covariation ----------------------------------------------------------------------

struct CovSettings {
  bool list = true, showNucleotides = true, table = false;
  bool tableAlignmentNumbering = true, listAlignmentNumbering = true;
  bool showInvariant = false, mac = false;
};
// From key texts by their [Covariation] key names; a missing key keeps its default.
CovSettings covSettingsFromValues(const std::map<std::string, std::string>& values);

// Column patterns as class vectors (each residue relabelled by first occurrence), and
// the groups of columns with equal patterns, found by hashing. Only each group's first
// column is kept; a candidate's vector is made again from its residues to compare.
class Covariation {
 public:
  explicit Covariation(const RnaPrep& prep);
  // Makes the pattern of column c (in the mask; others are ignored).
  void computeColumn(int c);
  bool hasPattern(int c) const { return group_[size_t(c)] >= 0; }
  bool invariant(int c) const { return invariant_[size_t(c)] != 0; }
  bool samePattern(int a, int b) const { return hasPattern(a) && group_[size_t(a)] == group_[size_t(b)]; }
  // The columns that covary with c, in column order.
  std::vector<int> partners(int c) const;

 private:
  // The class vector of column c into out (P bytes); the number of classes.
  int classVector(int c, uint8_t* out) const;

  const RnaPrep& prep_;
  std::vector<uint8_t> scratch_, other_;  // class vectors being compared
  std::vector<int> group_;                // -1: no pattern
  std::vector<uint8_t> invariant_;
  std::vector<std::vector<int>> members_;
  struct Index;
  std::shared_ptr<Index> index_;
};

// True when every sequence's residue x at column m may pair with its y at column u by
// Watson-Crick or G-U rules (gaps and letters other than A, C, G, T, U at m pass).
bool watsonCrickOrGU(std::string_view m, std::string_view u);
extern const char* const kPairsVerdict;      // "All potential Watson Crick or G-U pairs"
extern const char* const kViolationsVerdict; // "Watson-Crick and/or G-U violations"

// The whole run: patterns, list, table. list and table may be null. True when cancelled.
bool runCovariation(const RnaPrep& prep, const CovSettings& s, const RnaHeader& h, Out* list, Out* table,
                    const StepFn& step);

}  // namespace rna
