#pragma once
// Buffers of tens of megabytes are touched for the first time right after they are made;
// where the system gives large pages on request, asking for them saves a page fault per
// 4 KB (thousands per buffer). Only advice: without it the buffer works the same.
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace plat {

inline void adviseLargePages(const void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

// Fresh buffers of megabytes, committed in one call before they are filled: on this kind
// of machine each first-touch fault of a page costs far more than clearing it. Only
// advice: older kernels refuse it and the first writes commit the pages as before.
inline void commitFresh(const void* p, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(p) + bytes;
  if (bytes) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace plat
