#include "documents/sharedtext.h"

#include "platform/cores.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace docs {

namespace {

// Big blocks are mapped and committed in large steps rather than page by page: touching
// 200 MB a page at a time costs several times more than reading it.
constexpr size_t kMapFrom = size_t(1) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
// Huge pages round what a block commits ahead up to 2 MB: worth it only where that is little.
constexpr size_t kHugeFrom = size_t(32) << 20;
// Commits run ahead of the cursor by a sixteenth of what is committed, within these: a
// block that holds a small part of a text doesn't commit many times what it will hold.
constexpr size_t kCommitStepMin = size_t(256) << 10;
constexpr size_t kCommitStep = size_t(16) << 20;
constexpr size_t kParallelCommitFrom = size_t(32) << 20;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct Memory {
  char* base = nullptr;
  size_t size = 0;  // bytes still mapped or allocated
  bool mapped = false;
  ~Memory() {
    if (!base) return;
    if (mapped) munmap(base, size);
    else std::free(base);
  }
};

size_t pageRound(size_t n) {
  const auto page = size_t(sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

}  // namespace

TextBlock::TextBlock(size_t capacity, bool commitAll) : capacity_(capacity) {
  auto mem = std::make_shared<Memory>();
  if (capacity >= kMapFrom) {
    const size_t size = pageRound(capacity);
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      mem->base = static_cast<char*>(p);
      mem->size = size;
      mem->mapped = true;
      // Fewer faults and TLB misses; refused quietly where not offered.
      // A block committed whole can't round up: huge pages stay inside the mapping.
      if (capacity >= kHugeFrom || commitAll) madvise(p, size, MADV_HUGEPAGE);
    }
  }
  if (!mem->base) {
    mem->base = static_cast<char*>(std::malloc(capacity ? capacity : 1));
    if (!mem->base) throw std::bad_alloc();
    mem->size = capacity;
  }
  base_ = mem->base;
  mapped_ = mem->mapped;
  committed_ = mapped_ ? 0 : capacity_;
  owner_ = std::shared_ptr<const char>(mem, mem->base);
  memory_ = std::move(mem);
  if (commitAll) commit(capacity_);
}

TextBlock::~TextBlock() = default;

void TextBlock::commit(size_t upTo) {
  if (!mapped_ || committed_ >= capacity_) return;
  // In steps, so a reader that asks a record at a time still commits in few calls.
  size_t end = std::max(upTo, committed_ + std::clamp(committed_ / 16, kCommitStepMin, kCommitStep));
  end = capacity_ >= kHugeFrom ? (end + kHugePage - 1) / kHugePage * kHugePage : pageRound(end);
  end = std::min(pageRound(capacity_), end);
  if (end <= committed_) return;
  // Older kernels don't know the advice: the first writes then commit the pages. Fresh
  // memory costs most in clearing it, so a big stretch is committed by several threads.
  const size_t span = end - committed_;
  const size_t pieces = span / kParallelCommitFrom + 1;
  const size_t threads = pieces > 1 ? std::min<size_t>({plat::usableCores(), 8, pieces}) : 1;
  if (threads > 1) {
    const size_t piece = (span / threads + kHugePage - 1) / kHugePage * kHugePage;
    char* const from = base_ + committed_;
    plat::runParts((span + piece - 1) / piece, [=](size_t k) {
      madvise(from + k * piece, std::min(piece, span - k * piece), MADV_POPULATE_WRITE);
    });
  } else {
    madvise(base_ + committed_, span, MADV_POPULATE_WRITE);
  }
  committed_ = end;
}

SharedText TextBlock::take(size_t size) {
  SharedText t(owner_, base_ + used_, size);
  used_ += size;
  return t;
}

SharedText TextBlock::slice(size_t offset, size_t size) const { return SharedText(owner_, base_ + offset, size); }

void TextBlock::commitSlots(size_t offset, size_t bytes) const {
  if (!mapped_ || bytes == 0 || offset >= capacity_) return;
  const auto page = size_t(sysconf(_SC_PAGESIZE));
  const size_t from = offset / page * page, to = pageRound(std::min(capacity_, offset + bytes));
  madvise(base_ + from, to - from, MADV_POPULATE_WRITE);
}

void TextBlock::shrinkToFit() {
  if (!mapped_) return;
  auto* mem = static_cast<Memory*>(memory_.get());
  const size_t keep = pageRound(used_ ? used_ : 1);
  if (keep < mem->size) {
    munmap(mem->base + keep, mem->size - keep);
    mem->size = keep;
  }
  capacity_ = used_;
  committed_ = std::min(committed_, capacity_);
}

}  // namespace docs
