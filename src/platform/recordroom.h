#pragma once
// Room of the program's own for the many small records a reader makes one after another (the
// records of a file of ten thousand sequences): one mapping, asked for large pages and
// committed in one call, instead of a fresh heap page every few records, each page a fault.
//
// A type takes part by making RecordRoom::allocate and release its operator new and delete.
// While a room is open on a thread, the records that thread makes come from it; others, and
// any past the room's size, come from the heap. The mapping goes back to the system once the
// room is closed and the last record made in it is freed: whoever frees the records (a
// document that closes) gives the memory back with them. A freed record's place is not used
// again, so a room suits records that are made together and mostly go together.
#include <atomic>
#include <cstddef>

namespace plat {

class RecordRoom {
 public:
  // Room for `bytes` of records (their own sizes, as operator new is asked for them). Opened on
  // the calling thread until this goes; a room opened while another is open stands in for it
  // meanwhile.
  explicit RecordRoom(size_t bytes);
  ~RecordRoom();
  RecordRoom(const RecordRoom&) = delete;
  RecordRoom& operator=(const RecordRoom&) = delete;

  // Whether the system gave the mapping (else every record comes from the heap).
  bool mapped() const { return mapping_ != nullptr; }

  // A record's memory: from the room open on this thread while it has room, else from the heap.
  static void* allocate(size_t bytes);
  // `bytes` as given to allocate.
  static void release(void* p, size_t bytes) noexcept;

 private:
  struct Mapping {
    std::atomic<size_t> holders{1};  // records made in it and not freed, and the room while open
    size_t size = 0;                 // bytes mapped, this header included
    size_t used = 0;                 // bytes given out from the mapping's start
  };
  static void drop(Mapping* m) noexcept;

  Mapping* mapping_ = nullptr;
  RecordRoom* outer_ = nullptr;  // the room open on this thread before this one
};

}  // namespace plat
