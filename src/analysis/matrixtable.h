#pragma once
// A matrix data table as the plotter keeps it: the plotted range, the labels, and the
// values with a margin of zeros round them. Shared by the plotter and the row graph.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace analysis {

// Vectors with this allocator leave new numbers unset when they grow: a big table is zeroed
// part by part on the threads that fill it, so zeroing it all beforehand would be wasted.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

struct MatrixTable {
  int columnCount = 0, rowCount = 0;                           // found in the file
  int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;  // plotted, 1-based, inclusive
  std::vector<int32_t> columnLabels;  // the first lastColumn column numbers
  std::vector<int32_t> rowLabels;     // the first lastRow row labels
  std::vector<double, UnsetAllocator<double>> values;  // (plotted rows + 2) x (plotted columns + 2)
  double maxValue = 0;                // largest value stored, never below 0

  int plottedColumns() const { return lastColumn - firstColumn + 1; }
  int plottedRows() const { return lastRow - firstRow + 1; }
  int stride() const { return plottedColumns() + 2; }
  bool empty() const { return values.empty(); }
  // The value of file row r and column c, both 0-based and inside the plotted range.
  double at(int r, int c) const {
    return values[size_t(r - firstRow + 2) * size_t(stride()) + size_t(c - firstColumn + 2)];
  }
  double& at(int r, int c) {
    return values[size_t(r - firstRow + 2) * size_t(stride()) + size_t(c - firstColumn + 2)];
  }
};

}  // namespace analysis
