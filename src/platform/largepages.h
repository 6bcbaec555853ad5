#pragma once
// Large pages and the heaps. Buffers of tens of megabytes are touched for the first time right
// after they are made; where the system gives large pages on request, asking for them saves a
// page fault per 4 KB (thousands per buffer). Only advice: without it the memory works the same.
// Nothing here changes a setting of the allocator: such a setting outlives the command that
// made it (glibc's top padding, once set, stops its mmap threshold from following the
// program's buffers for the rest of the process, and every large buffer is then mapped fresh).
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// glibc's own heaps, unless a sanitizer has put its allocator in their place.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) && !__has_feature(memory_sanitizer)
#define VELMORA_GLIBC_HEAPS 1
#endif
#else
#define VELMORA_GLIBC_HEAPS 1
#endif
#endif

namespace plat {

inline constexpr size_t kLargePage = size_t(2) << 20;

// The whole large pages inside [p, p + bytes) asked for.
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
// advice: older kernels refuse it and the first writes commit the pages as before.
inline void commitFresh(const void* p, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(p) + bytes;
  if (bytes) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// The calling thread's own heap made ready for many small records (the rows of a file read
// in parts) and asked for large pages. glibc reserves a thread's heap whole (64 MB, aligned to
// its size) but opens it a page at a time as it grows, a system call per page under the lock
// every page fault of the process waits for, and a page opened so is touched 4 KB at a time.
// The reserve is opened at once instead, as glibc itself does when its top padding is set
// (a setting that would outlive the command). `first` is one of the thread's allocations, so
// it names the heap. Nothing for a thread that shares the main heap, or without glibc's heaps.
void readyThreadHeap(const void* first);

// Room in the main heap for about `bytes` of small records made on this thread (the rows of a
// big file read on one thread), asked for large pages: the heap is grown by blocks it gives
// out itself, which are then freed but for the last, so the stretch stays with the heap until
// this goes and holds no page touched yet. Without it the heap grows 128 KB at a time, each
// stretch touched 4 KB at a time. Nothing without glibc's heaps.
class MainHeapRoom {
 public:
  explicit MainHeapRoom(size_t bytes);
  ~MainHeapRoom();
  MainHeapRoom(const MainHeapRoom&) = delete;
  MainHeapRoom& operator=(const MainHeapRoom&) = delete;

 private:
  void* last_ = nullptr;  // the block that keeps the stretch below it from going back
};

// Memory the heaps hold free given back to the system. It locks every heap in turn, the
// user-interface thread's included: at most once for a command.
void trimHeaps();

}  // namespace plat
