#include "platform/recordroom.h"

#include "platform/largepages.h"

#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#if defined(VELMORA_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

namespace {

// Before each record: the mapping it lives in, or none for a record from the heap. Sixteen
// bytes keep the record as aligned as operator new's own.
constexpr size_t kHeader = 16;
constexpr size_t kFirst = 64;  // where the first record's header starts, past the mapping's own

size_t withHeader(size_t bytes) { return (bytes + kHeader + 15) & ~size_t(15); }

thread_local RecordRoom* openRoom = nullptr;

}  // namespace

RecordRoom::RecordRoom(size_t bytes) : outer_(openRoom) {
  openRoom = this;
  static_assert(sizeof(Mapping) <= kFirst);
  const size_t page = 4096;
  // Each record's header and rounding: a sixteenth more than the records themselves at most
  // for records of a few hundred bytes; past the size, records come from the heap.
  const size_t size = (kFirst + bytes + bytes / 16 + page - 1) & ~(page - 1);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;
  adviseLargePages(p, size);
  commitFresh(p, size);
#if defined(VELMORA_ASAN)
  // Records hold pointers to the heap (their texts): the leak checker must look in here.
  __lsan_register_root_region(p, size);
#endif
  mapping_ = new (p) Mapping;
  mapping_->size = size;
  mapping_->used = kFirst;
}

RecordRoom::~RecordRoom() {
  openRoom = outer_;
  if (mapping_) drop(mapping_);
}

void* RecordRoom::allocate(size_t bytes) {
  const size_t need = withHeader(bytes);
  if (RecordRoom* room = openRoom; room && room->mapping_) {
    Mapping* m = room->mapping_;
    if (m->size - m->used >= need) {
      char* at = reinterpret_cast<char*>(m) + m->used;
      m->used += need;
      m->holders.fetch_add(1, std::memory_order_relaxed);
      *reinterpret_cast<Mapping**>(at) = m;
      return at + kHeader;
    }
  }
  char* at = static_cast<char*>(::operator new(need));
  *reinterpret_cast<Mapping**>(at) = nullptr;
  return at + kHeader;
}

void RecordRoom::release(void* p, size_t bytes) noexcept {
  if (!p) return;
  char* at = static_cast<char*>(p) - kHeader;
  Mapping* m = *reinterpret_cast<Mapping**>(at);
  if (!m) {
    ::operator delete(at);
    return;
  }
#if defined(VELMORA_ASAN)
  // A freed record is never used again: reading it is a fault the sanitizer should report.
  ASAN_POISON_MEMORY_REGION(at, withHeader(bytes));
#endif
  drop(m);
}

void RecordRoom::drop(Mapping* m) noexcept {
  if (m->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const size_t size = m->size;
  m->~Mapping();
#if defined(VELMORA_ASAN)
  __lsan_unregister_root_region(m, size);
  ASAN_UNPOISON_MEMORY_REGION(m, size);
#endif
  munmap(m, size);
}

}  // namespace plat
