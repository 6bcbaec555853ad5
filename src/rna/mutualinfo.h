#pragma once
// Folder src/rna: RNA analyses: mutual information, covariation, pairings and CT export.
// Mutual information of every pair of columns of a nucleic-acid alignment. Residues fall
// into five classes (A, G, C, U/T, everything else); entropies use the natural log.
// Columns are numbered from 0 here; the outputs turn them into position numbers.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rna {

enum class Measure { M = 0, R1 = 1, R2 = 2 };

// The [Mutual Information] settings as the command reads them.
struct MiSettings {
  bool saveTable = true, mxy = true, r1 = false, r2 = false;
  bool fullTable = true;       // false: every row starts at its own column
  bool diagonalZero = false;   // "Set Mxy to zero when X is Y"; else the diagonal holds H(x)
  bool macFile = false;        // line ends CR instead of CR LF
  bool pbest = false, pbestByPosition = true;
  Measure pbestMeasure = Measure::M;
  int pbestNumber = 95;        // scroll position; P = 100 - it, in percent
  bool nbest = false, nbestByPosition = true;
  Measure nbestMeasure = Measure::M;
  int nbestNumber = 90;        // scroll position; N = 100 - it per row, 5000 - it overall
  bool alignmentNumbering = true;
  bool linkToApp = false;
  std::string appPath = "0";
  bool openInMatrixPlotter = false;

  int pbestPercent() const;
  double pbestFraction() const { return pbestPercent() / 100.0; }
  int nbestCount() const;
  std::string eol() const { return macFile ? "\r" : "\r\n"; }
};

// From key texts ("1"/"0", numbers, the path) by their [Mutual Information] key names;
// a missing key keeps its default.
MiSettings miSettingsFromValues(const std::map<std::string, std::string>& values);

// One byte per column 0..L-1: 1 when a mask (if any) leaves the column in. A mask
// shorter than L excludes the columns past its end.
std::vector<uint8_t> columnFlags(const std::string_view* mask, int L);

// Position numbers of columns 0..L-1: the column number from 1, or with mask numbering
// the count of numbered columns up to and including it.
std::vector<int> positionNumbers(const std::vector<uint8_t>& numbered, bool alignmentNumbering);

// Class of one residue: 0 A, 1 G, 2 C, 3 U or T, 4 anything else.
int residueClass(char c);

// One finished row x: values per column y (only the row's included columns are set).
struct MiRow {
  int x = 0;
  std::vector<double> M, R1, R2;
  double maxM = 0, maxR1 = 0, maxR2 = 0;  // over the included y != x of the row
  std::string text;                       // the row's table text, when prepared ahead
};

// Column statistics and pair arithmetic. Sequences shorter than L count as gap (class 4)
// past their end. Each column keeps four bit sets (A, G, C, U); a pair's 4 x 4 counts
// come from popcounts and the fifth row and column from the column counts.
class MiCalculator {
 public:
  MiCalculator(const std::vector<std::string_view>& seqs, int L, std::vector<uint8_t> included, bool diagonalZero,
               bool fullTable);

  int n() const { return n_; }
  int length() const { return L_; }
  int firstIncluded() const { return x0_; }  // -1 when no column is included
  const std::vector<uint8_t>& included() const { return included_; }
  double entropy(int k) const { return H_[size_t(k)]; }
  double frequency(int k, int c) const { return double(counts_[size_t(k) * 5 + size_t(c)]) / n_; }
  // Fills r (resized to L) for row x; x must be included.
  void computeRow(int x, MiRow& r) const;

 private:
  double pairEntropy(int x, int y) const;

  int n_, L_, words_;
  int x0_ = -1;
  bool diagonalZero_, fullTable_;
  std::vector<uint8_t> included_;
  std::vector<uint64_t> bits_;     // column k, class c: bits_[(k * 4 + c) * words_ ...]
  std::vector<int> counts_;        // column k, class c: counts_[k * 5 + c]
  std::vector<double> plnp_;       // -p ln p of the count c, p = c / n
  std::vector<double> H_;
};

// Drives the row loop: x from 0 to L-1, excluded columns skipped. Before every column
// `poll(x)` runs (it lets the window breathe); when it returns true the loop jumps to
// the last column, calculates it when included and ends. `progress(x)` runs before each
// included row, `deliver(row)` after it, in row order. Rows are calculated ahead in
// parallel by up to `threads` workers (0: the machine's cores, at most 8).
// Result: true when the loop was cancelled.
// `prepare`, when given, runs on the worker right after a row is calculated (the table
// text of the row is made there, in parallel).
bool runRows(const MiCalculator& calc, const std::function<bool(int)>& poll, const std::function<void(int)>& progress,
             const std::function<void(const MiRow&)>& deliver, int threads = 0,
             const std::function<void(MiRow&)>& prepare = nullptr);

}  // namespace rna
