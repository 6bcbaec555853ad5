#pragma once
// Large pages for memory of the program's own. Buffers of tens of megabytes are touched for the
// first time right after they are made; where the system gives large pages on request, asking
// for them saves a page fault per 4 KB (thousands per buffer). Only advice: without it the
// memory works the same. Large pages are asked only for memory the program mapped itself and
// unmaps when done: on an allocator's memory the advice would stay after the buffer is freed.
// Nothing here knows how an allocator lays out its heaps, and nothing changes a setting of the
// allocator (such a setting would outlive the command that made it).
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace plat {

inline constexpr size_t kLargePage = size_t(2) << 20;

// The whole large pages inside [p, p + bytes), a mapping of the program's own, asked for.
inline void adviseLargePages(const void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~uintptr_t(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

// Fresh buffers of megabytes, committed in one call before they are filled: on this kind
// of machine each first-touch fault of a page costs far more than clearing it. Only
// advice: older kernels refuse it and the first writes commit the pages as before. It
// commits what the first writes would, so it suits any buffer the caller holds.
inline void commitFresh(const void* p, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(p) + bytes;
  if (bytes) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace plat
