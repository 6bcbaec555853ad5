#include "platform/largepages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <unistd.h>
#if defined(VELMORA_GLIBC_HEAPS)
#include <malloc.h>
#endif

namespace plat {

namespace {

#if defined(VELMORA_GLIBC_HEAPS)
// glibc's marks in the size word before an allocation.
constexpr size_t kMapped = 2, kThreadHeap = 4;

size_t marks(const void* p) {
  const char* word = static_cast<const char*>(p) - sizeof(size_t);
  asm("" : "+r"(word));  // the word lies before the allocation, where glibc keeps it
  size_t w;
  std::memcpy(&w, word, sizeof w);
  return w & 7;
}

// Where glibc lays its heaps out otherwise (its large-page tunable), it sees to them itself.
bool heapsAsUsual() {
  static const bool usual = [] {
    const char* t = std::getenv("GLIBC_TUNABLES");
    return !t || !std::strstr(t, "hugetlb");
  }();
  return usual;
}
#endif

}  // namespace

void readyThreadHeap(const void* first) {
#if defined(VELMORA_GLIBC_HEAPS)
  if (!first || !heapsAsUsual() || (marks(first) & (kMapped | kThreadHeap)) != kThreadHeap) return;
  constexpr uintptr_t kHeapSpan = uintptr_t(64) << 20;  // glibc's heap size, to which heaps are aligned
  void* heap = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(first) & ~(kHeapSpan - 1));
#ifdef MADV_HUGEPAGE
  madvise(heap, kHeapSpan, MADV_HUGEPAGE);
#endif
  // Only the protection changes: glibc writes no page of it before it hands it out.
  mprotect(heap, kHeapSpan, PROT_READ | PROT_WRITE);
#else
  (void)first;
#endif
}

MainHeapRoom::MainHeapRoom(size_t bytes) {
#if defined(VELMORA_GLIBC_HEAPS)
  if (bytes == 0 || !heapsAsUsual()) return;
  // Blocks below the size glibc maps on its own (128 KB at least), so the heap gives them.
  constexpr size_t kBlock = size_t(120) << 10;
  const auto inMainHeap = [](const char* p) {
    return p && p < static_cast<const char*>(sbrk(0)) && (marks(p) & (kMapped | kThreadHeap)) == 0;
  };
  std::vector<char*> blocks;
  try {
    blocks.reserve(bytes / kBlock + 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (size_t n = 0; n < bytes / kBlock + 2; ++n) {
    char* p = static_cast<char*>(std::malloc(kBlock));
    if (!inMainHeap(p)) {
      std::free(p);
      break;
    }
    blocks.push_back(p);
  }
  if (blocks.size() < 3) {
    for (char* p : blocks) std::free(p);
    return;
  }
  last_ = blocks.back();
  blocks.pop_back();
  // The blocks laid one after another up to the last become one free stretch.
  const size_t stride = size_t(static_cast<char*>(last_) - blocks.back());
  size_t first = blocks.size() - 1;
  while (first > 0 && size_t(blocks[first] - blocks[first - 1]) == stride) --first;
  const bool run = stride >= kBlock && stride < kBlock + 64;
  for (char* p : blocks) std::free(p);
  if (!run) return;
  // Its pages touched so far (each block's head) are given back, so that its large pages are
  // whole when the rows come; glibc keeps the stretch's head and foot in the pages left.
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(blocks[first]) + 64 + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(last_) - 64) & ~(kPage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  adviseLargePages(blocks[first], size_t(static_cast<char*>(last_) - blocks[first]));
#else
  (void)bytes;
#endif
}

MainHeapRoom::~MainHeapRoom() { std::free(last_); }

void trimHeaps() {
#if defined(VELMORA_GLIBC_HEAPS)
  malloc_trim(0);
#endif
}

}  // namespace plat
