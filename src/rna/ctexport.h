#pragma once
// One RNA sequence with the pairs of a structure mask as a CT structure file. The mask
// pairs with four bracket kinds, '<' '>', '(' ')', '[' ']' and '{' '}', each nesting on
// its own, so pairs of different kinds may cross.
#include "platform/largepages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace rna {

// Storage as long as the sequence, all touched right after it is made: from a megabyte on
// it is a mapping of its own on a large-page bound, asked for large pages (a fault per 2 MB
// instead of per 4 KB), and unmapped when it goes.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  static constexpr size_t kLarge = size_t(2) << 20, kFrom = size_t(1) << 20;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) {}
  static size_t mappedBytes(size_t bytes) { return (bytes + kLarge - 1) & ~(kLarge - 1); }
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kFrom) return std::allocator<T>().allocate(n);
    const size_t size = mappedBytes(bytes);
    // A large page more than needed, then what lies outside the large-page bounds goes again.
    void* raw = mmap(nullptr, size + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    char* const from = static_cast<char*>(raw);
    char* const at = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(from) + kLarge - 1) & ~uintptr_t(kLarge - 1));
    if (at > from) munmap(from, size_t(at - from));
    if (from + size + kLarge > at + size) munmap(at + size, size_t(from + size + kLarge - (at + size)));
    plat::adviseLargePages(at, size);
    return reinterpret_cast<T*>(at);
  }
  // Elements made without a value are left as they come, not cleared: their users write
  // each before reading it (the partners on several threads, each its own part).
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kFrom) std::allocator<T>().deallocate(p, n);
    else munmap(p, mappedBytes(n * sizeof(T)));
  }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

// For every position (from 0) the partner's position from 1, or 0.
using CtPartners = std::vector<int, LargePageAllocator<int>>;

struct CtInput {
  std::string error;            // the message that stops the export; empty when it may go on
  std::string_view seq, mask;   // the sequence without gaps, the mask cut and padded to its length
  std::vector<char, LargePageAllocator<char>> text;  // where both views point, one after the other

  CtInput() = default;
  // A copy would point into the original's text; a move keeps the views' buffer.
  CtInput(const CtInput&) = delete;
  CtInput& operator=(const CtInput&) = delete;
  CtInput(CtInput&&) = default;
  CtInput& operator=(CtInput&&) = default;
};

// Removes the sequence's gap positions from both texts, trims the mask after its last
// bracket, and checks its length and the balance of every bracket kind.
CtInput prepareCt(std::string_view sequence, std::string_view mask);

// The partners of the mask's positions: one stack per bracket kind, so an opening bracket
// pairs with the closing one its own kind nests to.
CtPartners ctPartners(std::string_view mask);

// The file text: the header, then one line per base (LF line ends).
std::string ctText(std::string_view title, std::string_view seq, std::span<const int> partners);

// Writes the file as plat::writeFileAtomic does (whole or not at all, synced), the lines
// of a long sequence made by several threads at once; a failure's reason in `reason`.
bool saveCt(const std::string& path, std::string_view title, std::string_view seq, std::span<const int> partners,
            std::string& reason);

// The same text in pieces, for writing a large file without holding it whole. The texts
// and partners must outlive it.
class CtFormatter {
 public:
  CtFormatter(std::string_view title, std::string_view seq, std::span<const int> partners);
  // Only the lines first..last (from 1), after the header when first is 1.
  CtFormatter(std::string_view title, std::string_view seq, std::span<const int> partners, long long first,
              long long last);
  // Writes the next bytes at `to`, at most `room` (at least 128, more than the widest
  // line), and returns how many; 0 once all is given. Bytes past those given may be
  // overwritten, within `room`.
  size_t fill(char* to, size_t room);

 private:
  // The running numbers m - 1, m and m + 1 of line m as eight characters each, blanks
  // before the digits, and how many digits each has: every line makes one new number.
  struct Number {
    unsigned long long text = 0;
    int digits = 0;
  };
  static Number number(unsigned v);
  char* putPlain(char* p, long long partner) const;

  std::string head_;
  size_t headDone_ = 0;
  std::string_view seq_;
  std::span<const int> partners_;
  long long n_, m_ = 1, last_;
  size_t lineMax_;
  bool eight_ = false;  // every running number has at most eight digits
  Number before_, at_, after_;
};

}  // namespace rna
