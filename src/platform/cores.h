#pragma once
// How many threads work side by side usefully: the processors this thread may run on. Under
// taskset or a container's CPU set that is fewer than the machine has, and more threads than
// that only take turns, paying for the split without any gain. Asked each time (one system
// call), so a process whose processors change is followed.
#include <algorithm>
#include <thread>

#include <sched.h>

namespace plat {

inline unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return unsigned(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace plat
