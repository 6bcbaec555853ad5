#pragma once
// Memory given back after a large document goes.
#include <cstddef>

namespace plat {

// What a document must have held for its going to give memory back.
inline constexpr size_t kGiveBackFrom = size_t(16) << 20;

// The memory the allocator holds free goes back to the system. The allocator keeps what is
// freed for the next allocations, and after a document of tens of megabytes has gone that is
// most of what the process holds. It walks every heap under its lock: call it once after such
// a document has gone, never for every small free.
void giveBackFreedMemory();

}  // namespace plat
