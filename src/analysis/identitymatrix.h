#pragma once
// The identity matrix of an alignment's sequences: every pair's fraction of identical
// columns, with gap-gap columns and columns where both carry the same character that the
// calculation sets leave out counted neither way; written as an upper-triangle table.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

struct IdentityInput {
  std::vector<std::string_view> texts;  // residue texts as in the document
  std::vector<int> classes;             // 0 protein, 1 nucleotide
  std::string nucleotideSet;            // characters included in calculations
  std::string aminoSet;
};

// The pairs' kernel: texts normalised (upper case, '-', '.', '*' as '~', padded with '~'),
// packed as bit planes so one pair costs a few word operations per 64 columns.
class IdentityKernel {
 public:
  explicit IdentityKernel(const IdentityInput& in);
  int count() const { return count_; }
  int length() const { return length_; }
  struct Counts {
    int64_t matches = 0, positions = 0;
  };
  Counts counts(int i, int j) const;
  // matches / positions, 0 when no position is left.
  double identity(int i, int j) const;

 private:
  int count_ = 0;
  int length_ = 0;
  int words_ = 0;
  int planes_ = 0;
  // Per sequence: planes_ bit planes of the character codes, then the mask of columns that
  // drop out when both sequences hold the same character there.
  std::vector<uint64_t> bits_;
  const uint64_t* seq(int i) const { return bits_.data() + size_t(i) * size_t(planes_ + 1) * size_t(words_); }
};

// The cell text: "0.000", "<.001", the value cut (not rounded) to three decimals, "1.000";
// decimal is the separator written.
std::string identityText(double value, char decimal);
// The same text from the exact counts (cutting the exact fraction gives the same digits).
std::string identityText(const IdentityKernel::Counts& c, char decimal);

struct IdentityReport {
  std::string fileName;              // the alignment's, for line 2
  std::vector<std::string> titles;   // document texts
  char separator = '\t';
  char decimal = '.';
};

// The file's text piece by piece (LF line ends), a few rows at a time computed on all cores,
// so that a large table is never held whole; progress(i) runs on the calling thread before
// row i is given. The kernel and the report must outlive it.
class IdentityMatrixText {
 public:
  IdentityMatrixText(const IdentityKernel& kernel, const IdentityReport& report,
                     std::function<void(int row)> progress = {});
  // The next piece, valid until the next call; empty at the end.
  std::string_view next();

 private:
  const IdentityKernel& kernel_;
  const IdentityReport& report_;
  std::function<void(int)> progress_;
  int row_ = -1;  // -1: the head lines come next
  std::string lower_;  // the cells left of the diagonal, one row's worth at most
  std::vector<std::string> rows_;
  std::string piece_;
};

// Writes the whole file (LF line ends) computing rows on all cores; progress(i) runs on the
// calling thread before row i is written.
void writeIdentityMatrix(const IdentityKernel& kernel, const IdentityReport& report, std::ostream& out,
                         const std::function<void(int row)>& progress = {});

}  // namespace analysis
