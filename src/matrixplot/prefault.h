#pragma once
// Fresh buffers of megabytes, committed in one call before they are filled: on this kind
// of machine each first-touch fault of a page costs far more than clearing it. Only
// advice: older kernels refuse it and the first writes commit the pages as before.
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace mplot {

inline void commitFresh(const void* p, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(p) + bytes;
  if (bytes) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace mplot
