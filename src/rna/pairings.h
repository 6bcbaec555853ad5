#pragma once
// Potential pairings: for every pair of columns, how many sequences could pair their two
// residues under the allowed pairing classes. Shares the preparation, files and headers
// of the covariation (covariation.h).
#include "rna/covariation.h"

#include <array>

namespace rna {

// Pairing codes: A 2, G 3, C 5, U or T 9, gap 14, anything else 0 (never counted).
// A class is the sum of its two codes; the 15 sums differ.
int pairingCode(char c);

struct PairClass {
  const char* label;  // as the outputs write it, two blanks at the end
  int sum;
  const char* key;    // in [Potential Pairings]
  bool allowedByDefault;
};
// The 15 classes in the order the outputs list them.
extern const std::array<PairClass, 15> kPairClasses;

struct PpSettings {
  std::array<bool, 29> allowed{};  // by code sum
  bool list = true, table = false, frequencies = true, alignmentNumbering = true;
  bool showNucleotides = true, mac = false, filterInvariant = false;
  int mismatches = 1;  // 0 to 10
  PpSettings();
};
// From key texts by their [Potential Pairings] key names; a missing key keeps its default.
PpSettings ppSettingsFromValues(const std::map<std::string, std::string>& values);

// J of column pairs from per-column bit sets: for each residue kind a, the sequences
// that have it, and the sequences whose residue may pair with a.
class PairCounter {
 public:
  PairCounter(const RnaPrep& prep, const std::array<bool, 29>& allowed);
  // The number of sequences whose residues at i and j pair under an allowed class.
  int J(int i, int j) const;
  // Every sequence has the first sequence's residue at c.
  bool invariant(int c) const { return invariant_[size_t(c)] != 0; }

 private:
  int words_ = 0;
  std::vector<uint64_t> has_;      // column c, kind a: has_[(c * 5 + a) * words_ ...]
  std::vector<uint64_t> partner_;  // column c, kind a: sequences whose residue pairs with a
  std::vector<uint8_t> invariant_;
};

// A frequency cell: "0.0000", "1.0000", or the general text with "000" added, cut to 6.
std::string frequencyCell(double f, char decimalSeparator);

// The whole run: one pass over the columns. list and table may be null. True when cancelled.
bool runPairings(const RnaPrep& prep, const PpSettings& s, const RnaHeader& h, Out* list, Out* table,
                 const StepFn& step);

}  // namespace rna
