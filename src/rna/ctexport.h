#pragma once
// One RNA sequence with the pairs of a structure mask as a CT structure file. The mask
// pairs with four bracket kinds, '<' '>', '(' ')', '[' ']' and '{' '}', each nesting on
// its own, so pairs of different kinds may cross.
#include <string>
#include <string_view>
#include <vector>

namespace rna {

struct CtInput {
  std::string error;     // the message that stops the export; empty when it may go on
  std::string seq, mask; // the sequence without gaps, the mask cut and padded to its length
};

// Removes the sequence's gap positions from both texts, trims the mask after its last
// bracket, and checks its length and the balance of every bracket kind.
CtInput prepareCt(std::string_view sequence, std::string_view mask);

// For every position (from 0) the partner's position from 1, or 0: one stack per bracket
// kind, so an opening bracket pairs with the closing one its own kind nests to.
std::vector<int> ctPartners(std::string_view mask);

// The file text: the header, then one line per base (LF line ends).
std::string ctText(std::string_view title, std::string_view seq, const std::vector<int>& partners);

// The same text in pieces, for writing a large file without holding it whole. The texts
// and partners must outlive it.
class CtFormatter {
 public:
  CtFormatter(std::string_view title, std::string_view seq, const std::vector<int>& partners);
  // Writes the next bytes at `to`, at most `room` (at least 128, the widest line), and
  // returns how many; 0 once all is given.
  size_t fill(char* to, size_t room);

 private:
  // The running numbers m - 1, m and m + 1 as decimal texts, counted up in place.
  struct Counter {
    char text[24];
    int start = 23;  // text[start..22] holds the digits
    explicit Counter(long long v);
    void next();
    int length() const { return 23 - start; }
  };
  std::string head_;
  size_t headDone_ = 0;
  std::string_view seq_;
  const std::vector<int>& partners_;
  long long n_, m_ = 1;
  size_t lineMax_;
  Counter before_{0}, at_{1}, after_{2};
};

}  // namespace rna
