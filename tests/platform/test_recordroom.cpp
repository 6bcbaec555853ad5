// Records made in a room of the program's own: the records of the thread that opened it come
// from its mapping up to its size, all others from the heap, and the mapping goes back to the
// system once the room is closed and its last record freed, whichever goes last.
#include "platform/recordroom.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>

// Named, not anonymous: the unity build puts the test files of the folder together.
namespace recordroom {

using plat::RecordRoom;

// A record as the documents have them: texts of its own on the heap beside fixed fields.
struct Record {
  std::string title;
  std::vector<int> marks;
  char body[200] = {};
  static void* operator new(size_t bytes) { return RecordRoom::allocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { RecordRoom::release(p, bytes); }
};

// Whether the page holding p is still mapped.
bool mapped(const void* p) {
  const auto page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(4095);
  return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}

std::unique_ptr<Record> made(int i) {
  auto r = std::make_unique<Record>();
  r->title = "a title long enough for a heap block of its own, record " + std::to_string(i);
  r->marks.assign(size_t(i % 7 + 1), i);
  r->body[0] = char(i);
  return r;
}

// Records at one stride from the first: they lie one after another in one mapping.
bool together(const std::vector<std::unique_ptr<Record>>& v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (reinterpret_cast<const char*>(v[i].get()) - reinterpret_cast<const char*>(v[i - 1].get()) !=
        reinterpret_cast<const char*>(v[1].get()) - reinterpret_cast<const char*>(v[0].get()))
      return false;
  return true;
}

bool intact(const std::vector<std::unique_ptr<Record>>& v) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i]->title != "a title long enough for a heap block of its own, record " + std::to_string(i) ||
        v[i]->marks.size() != i % 7 + 1 || v[i]->body[0] != char(i))
      return false;
  return true;
}

TEST(RecordRoom, TheMappingGoesWithTheRoomAndItsLastRecordWhicheverGoesLast) {
  enum class Last { Room, Records, RecordsInTurns };
  for (Last last : {Last::Room, Last::Records, Last::RecordsInTurns}) {
    SCOPED_TRACE(int(last));
    std::vector<std::unique_ptr<Record>> records;
    auto room = std::make_unique<RecordRoom>(1000 * sizeof(Record));
    ASSERT_TRUE(room->mapped());
    for (int i = 0; i < 1000; ++i) records.push_back(made(i));
    EXPECT_TRUE(together(records));
    const Record* first = records.front().get();
    const Record* end = records.back().get() + 1;
    if (last == Last::Records) room.reset();
    if (last == Last::RecordsInTurns) {
      // Every other record first, then the room, then the rest: the mapping stays for them.
      for (size_t i = 0; i < records.size(); i += 2) records[i].reset();
      room.reset();
      for (size_t i = 1; i < records.size(); i += 2) {
        EXPECT_EQ(records[i]->marks.size(), i % 7 + 1);
      }
    }
    EXPECT_TRUE(mapped(first) && mapped(end - 1));
    if (last != Last::RecordsInTurns) {
      EXPECT_TRUE(intact(records));
    }
    records.clear();
    EXPECT_EQ(mapped(first), last == Last::Room);
    room.reset();
    EXPECT_FALSE(mapped(first));
    EXPECT_FALSE(mapped(end - 1));
  }
}

TEST(RecordRoom, OtherThreadsAndRecordsPastTheSizeTakeTheHeap) {
  std::vector<std::unique_ptr<Record>> inRoom, past, elsewhere, after;
  // A record and its header, rounded as the room lays them out.
  const std::ptrdiff_t stride = std::ptrdiff_t((sizeof(Record) + 16 + 15) & ~size_t(15));
  {
    RecordRoom room(10 * sizeof(Record));
    // The room holds ten and what its last page has left: records follow one another until
    // it is full, and the next comes from elsewhere.
    inRoom.push_back(made(0));
    for (int i = 1; i < 40 && past.empty(); ++i) {
      std::unique_ptr<Record> r = made(i);
      if (reinterpret_cast<const char*>(r.get()) - reinterpret_cast<const char*>(inRoom.back().get()) == stride)
        inRoom.push_back(std::move(r));
      else
        past.push_back(std::move(r));
    }
    EXPECT_GE(inRoom.size(), 10u);
    EXPECT_LT(inRoom.size(), 10u + 4096 / size_t(stride) + 1);
    ASSERT_EQ(past.size(), 1u);
    for (int i = 0; i < 10; ++i) past.push_back(made(i));
    std::thread([&] {
      for (int i = 0; i < 10; ++i) elsewhere.push_back(made(i));
    }).join();
  }
  for (int i = 0; i < 10; ++i) after.push_back(made(i));
  EXPECT_TRUE(intact(inRoom) && intact(elsewhere) && intact(after));
  const Record* first = inRoom.front().get();
  const auto* from = reinterpret_cast<const char*>(first);
  const auto* end = reinterpret_cast<const char*>(inRoom.back().get()) + stride;
  auto outside = [&](const std::vector<std::unique_ptr<Record>>& v) {
    for (const auto& r : v) {
      const auto* p = reinterpret_cast<const char*>(r.get());
      if (p >= from && p < end) return false;
    }
    return true;
  };
  EXPECT_TRUE(outside(past));
  EXPECT_TRUE(outside(elsewhere));
  EXPECT_TRUE(outside(after));
  inRoom.clear();
  EXPECT_FALSE(mapped(first));
  // The heap's records go as heap blocks (the sanitizer checks the pairs).
  past.clear();
  elsewhere.clear();
  after.clear();
}

// A room opened inside another stands in for it until it closes; then the outer one gives again.
TEST(RecordRoom, AnInnerRoomStandsInForTheOuterOne) {
  std::vector<std::unique_ptr<Record>> outer, inner, outerAgain;
  RecordRoom a(20 * sizeof(Record));
  for (int i = 0; i < 3; ++i) outer.push_back(made(i));
  {
    RecordRoom b(20 * sizeof(Record));
    for (int i = 0; i < 3; ++i) inner.push_back(made(i));
  }
  for (int i = 3; i < 6; ++i) outer.push_back(made(i));
  EXPECT_TRUE(together(outer));
  EXPECT_TRUE(together(inner));
  EXPECT_GT(std::abs(reinterpret_cast<const char*>(inner[0].get()) - reinterpret_cast<const char*>(outer[0].get())),
            std::ptrdiff_t(20 * sizeof(Record)));
  const Record* b0 = inner[0].get();
  inner.clear();
  EXPECT_FALSE(mapped(b0));
  EXPECT_TRUE(intact(outer));
}

}  // namespace recordroom
