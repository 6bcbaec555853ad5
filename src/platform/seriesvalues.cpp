#include "platform/seriesvalues.h"

#include "platform/largepages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace plat {

namespace {

std::shared_ptr<double[]> heapArray(size_t n) { return std::shared_ptr<double[]>(new double[n]); }

}  // namespace

SeriesValues::SeriesValues(std::initializer_list<double> values) {
  if (values.size() == 0) return;
  reallocate(values.size());
  std::copy(values.begin(), values.end(), data_);
  size_ = values.size();
}

SeriesValues::SeriesValues(std::vector<double>&& values) {
  if (values.empty()) return;
  auto v = std::make_shared<std::vector<double>>(std::move(values));
  data_ = v->data();
  size_ = capacity_ = v->size();
  owner_ = std::move(v);
}

SeriesValues::SeriesValues(const std::vector<double>& values) {
  if (values.empty()) return;
  reallocate(values.size());
  std::memcpy(data_, values.data(), values.size() * sizeof(double));
  size_ = values.size();
}

SeriesValues::SeriesValues(const SeriesValues& other) {
  if (other.empty()) return;
  reallocate(other.size_);
  std::memcpy(data_, other.data_, other.size_ * sizeof(double));
  size_ = other.size_;
}

SeriesValues::SeriesValues(SeriesValues&& other) noexcept
    : owner_(std::move(other.owner_)),
      data_(other.data_),
      size_(other.size_),
      capacity_(other.capacity_),
      shared_(other.shared_) {
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
  other.shared_ = false;
}

SeriesValues& SeriesValues::operator=(const SeriesValues& other) {
  if (this != &other) *this = SeriesValues(other);
  return *this;
}

SeriesValues& SeriesValues::operator=(SeriesValues&& other) noexcept {
  if (this != &other) {
    owner_ = std::move(other.owner_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    shared_ = other.shared_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.shared_ = false;
  }
  return *this;
}

SeriesValues& SeriesValues::operator=(std::initializer_list<double> values) {
  *this = SeriesValues(values);
  return *this;
}

void SeriesValues::resize(size_t n, double v) {
  if (shared_ && n > size_) unshare();
  if (n > capacity_) grow(n);
  if (n > size_) std::fill(data_ + size_, data_ + n, v);
  size_ = n;
}

void SeriesValues::assign(size_t n, double v) {
  clear();
  resize(n, v);
}

void SeriesValues::keep(size_t from, size_t count) {
  if (count == 0) {
    size_ = 0;
    return;
  }
  data_ += from;
  size_ = count;
  capacity_ = count;  // what lay before is gone; what follows is not ours to grow into
}

SeriesValues SeriesValues::share(size_t n) {
  SeriesValues v;
  if (n == 0) return v;
  shared_ = true;
  v.owner_ = owner_;
  v.data_ = data_;
  v.size_ = v.capacity_ = n;
  v.shared_ = true;
  return v;
}

void SeriesValues::unshare() {
  // The last holder of shared values may write them where they are.
  if (owner_.use_count() > 1) {
    if (size_) {
      reallocate(size_);
    } else {
      owner_.reset();
      data_ = nullptr;
      capacity_ = 0;
    }
  }
  shared_ = false;
}

void SeriesValues::grow(size_t atLeast) {
  // Doubling, as a vector does, so points added one by one stay cheap.
  reallocate(std::max({atLeast, capacity_ * 2, size_t(8)}));
}

void SeriesValues::reallocate(size_t n) {
  std::shared_ptr<double[]> a = heapArray(n);
  if (size_) std::memcpy(a.get(), data_, size_ * sizeof(double));
  data_ = a.get();
  capacity_ = n;
  owner_ = std::move(a);
  shared_ = false;
}

bool operator==(const SeriesValues& a, const SeriesValues& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const SeriesValues& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// One mapping of its own, given back whole when its last values go.
struct ValueArena::Block {
  char* base = nullptr;
  size_t bytes = 0;

  explicit Block(size_t want) {
    bytes = (want + 4095) & ~size_t(4095);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base = static_cast<char*>(p);
  }
  ~Block() { munmap(base, bytes); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
};

namespace {

constexpr size_t kFirstBlock = size_t(2) << 20;
constexpr size_t kLargestBlock = size_t(32) << 20;
constexpr size_t kCommitStep = size_t(2) << 20;

}  // namespace

ValueArena::ValueArena() : nextBytes_(kFirstBlock) {}

ValueArena::~ValueArena() = default;

SeriesValues ValueArena::take(size_t n) {
  SeriesValues v;
  if (n == 0) return v;
  if (n > (SIZE_MAX - kCommitStep) / sizeof(double)) throw std::bad_alloc();
  // Whole cache lines per run: neighbouring curves never share one.
  const size_t bytes = (n * sizeof(double) + 63) & ~size_t(63);
  if (!block_ || block_->bytes - used_ < bytes) {
    // Blocks double up to a limit, so a small plot takes little and a large one few blocks.
    block_ = std::make_shared<Block>(std::max(bytes, nextBytes_));
    nextBytes_ = std::min(nextBytes_ * 2, kLargestBlock);
    used_ = committed_ = 0;
  }
  v.data_ = reinterpret_cast<double*>(block_->base + used_);
  v.size_ = v.capacity_ = n;
  v.owner_ = block_;
  used_ += bytes;
  if (used_ > committed_) {
    // Ahead by as much as is in use, up to a step: a small plot commits little, a large
    // one makes few calls.
    const size_t ahead = std::min(used_, kCommitStep);
    const size_t to = std::min(block_->bytes, (used_ + ahead + 4095) & ~size_t(4095));
    commitFresh(block_->base + committed_, to - committed_);
    committed_ = to;
  }
  return v;
}

}  // namespace plat
