#pragma once
// The values of a chart curve. Most series are built point by point and live on the heap
// like a vector; long profiles (a point per residue, hundreds of curves) are cut instead
// from a ValueArena, a few large blocks committed in big steps rather than a heap block
// and its page faults per curve: first touches of fresh memory dominate there. Curves
// with the same positions may share one run of them (share()): shared values are copied
// before they are first written, so sharing never shows. A copy is always a plain heap
// array of its own; a move hands the storage over.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace plat {

class SeriesValues {
 public:
  using value_type = double;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = double&;
  using const_reference = const double&;
  using pointer = double*;
  using const_pointer = const double*;
  using iterator = double*;
  using const_iterator = const double*;

  SeriesValues() = default;
  SeriesValues(std::initializer_list<double> values);
  // Takes the vector's storage over: no copy of the values.
  SeriesValues(std::vector<double>&& values);
  SeriesValues(const std::vector<double>& values);
  SeriesValues(const SeriesValues& other);
  SeriesValues(SeriesValues&& other) noexcept;
  SeriesValues& operator=(const SeriesValues& other);
  SeriesValues& operator=(SeriesValues&& other) noexcept;
  SeriesValues& operator=(std::initializer_list<double> values);

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // Access that may write makes shared values the caller's own first.
  double* data() { return writable(); }
  const double* data() const { return data_; }
  iterator begin() { return writable(); }
  iterator end() { return writable() + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  double& operator[](size_t i) { return writable()[i]; }
  double operator[](size_t i) const { return data_[i]; }
  double& front() { return writable()[0]; }
  double front() const { return data_[0]; }
  double& back() { return writable()[size_ - 1]; }
  double back() const { return data_[size_ - 1]; }

  void push_back(double v) {
    if (shared_) unshare();
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = v;
  }
  void reserve(size_t n) {
    if (n > capacity_) reallocate(n);
  }
  // New values are v, as a vector's would be.
  void resize(size_t n, double v = 0.0);
  void assign(size_t n, double v);
  void clear() { size_ = 0; }
  // Keeps the count values from index from on (both within the values): the rest are
  // dropped without moving anything.
  void keep(size_t from, size_t count);
  // The first n values (n within the values) on this storage: from now on each of the two
  // copies the values before writing them.
  SeriesValues share(size_t n);
  bool sharing() const { return shared_; }

  friend bool operator==(const SeriesValues& a, const SeriesValues& b);
  friend bool operator==(const SeriesValues& a, const std::vector<double>& b);

 private:
  friend class ValueArena;
  void grow(size_t atLeast);
  void reallocate(size_t n);  // onto the heap, with room for exactly n
  double* writable() {
    if (shared_) unshare();
    return data_;
  }
  void unshare();

  std::shared_ptr<void> owner_;  // keeps data_ alive: a heap array, a vector taken over, an arena block
  double* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
  bool shared_ = false;  // other values may read this storage
};

// Hands out runs of values from large blocks, committed up to 2 MB at a time as the runs
// reach them: a few hundred long curves cost a few dozen calls instead of a page fault per
// 4 KB and a heap allocation per curve. Large pages are not asked for: clearing fresh ones
// was at times several times slower than the faults they save. Each run keeps its block
// alive, so the arena may go before its values do. Memory is not reused until a whole
// block is free: meant for the curves of one plot, not for values that come and go. Not
// thread-safe.
class ValueArena {
 public:
  ValueArena();
  ~ValueArena();
  ValueArena(const ValueArena&) = delete;
  ValueArena& operator=(const ValueArena&) = delete;

  // n values whose contents are not set; they grow onto the heap if pushed beyond n.
  SeriesValues take(size_t n);

 private:
  struct Block;
  std::shared_ptr<Block> block_;
  size_t used_ = 0;       // bytes handed out of block_
  size_t committed_ = 0;  // bytes of block_ committed
  size_t nextBytes_;      // size of the next block
};

}  // namespace plat
