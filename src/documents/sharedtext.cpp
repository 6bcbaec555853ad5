#include "documents/sharedtext.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace docs {

namespace {

// Big blocks are mapped with their pages committed in one call: touching 200 MB page by
// page costs several times more than reading it.
constexpr size_t kMapFrom = size_t(1) << 20;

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

TextBlock::TextBlock(size_t capacity) : capacity_(capacity) {
  auto mem = std::make_shared<Memory>();
  if (capacity >= kMapFrom) {
    const size_t size = pageRound(capacity);
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED) {
      mem->base = static_cast<char*>(p);
      mem->size = size;
      mem->mapped = true;
    }
  }
  if (!mem->base) {
    mem->base = static_cast<char*>(std::malloc(capacity ? capacity : 1));
    if (!mem->base) throw std::bad_alloc();
    mem->size = capacity;
  }
  base_ = mem->base;
  mapped_ = mem->mapped;
  owner_ = std::shared_ptr<const char>(mem, mem->base);
  memory_ = std::move(mem);
}

TextBlock::~TextBlock() = default;

SharedText TextBlock::take(size_t size) {
  SharedText t(owner_, base_ + used_, size);
  used_ += size;
  return t;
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
}

}  // namespace docs
