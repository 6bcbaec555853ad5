#include "platform/parallel.h"

#include "platform/cores.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace plat {

namespace {

std::atomic<int> taken{0};  // seats held in the process
std::atomic<int> seats{1};  // the process's seats, as the last step to start found them

thread_local int depth = 0;         // steps running on this thread; from 1 on it holds a seat
thread_local bool helper = false;   // this thread is a step's helper
thread_local bool yielded = false;  // and has given its seat back

}  // namespace

StepThreads::StepThreads(size_t helpers) {
  if (helpers == 0) return;
  const int limit = int(usableCores());
  seats.store(limit);
  caller_ = true;
  if (depth++ == 0) taken.fetch_add(1);  // the calling thread works whatever is free
  for (int n = taken.load(); seats_ < helpers && n < limit;)
    if (taken.compare_exchange_weak(n, n + 1)) ++seats_;
}

size_t StepThreads::start(std::function<void(size_t)> work) {
  const size_t held = seats_;
  seats_ = 0;
  if (held == 0) return 0;
  try {
    work_ = std::move(work);
    threads_.reserve(held);
  } catch (...) {
    taken.fetch_sub(int(held));
    return 0;
  }
  for (size_t i = 1; i <= held; ++i) {
    try {
      threads_.emplace_back([this, i] {
        depth = 1;
        helper = true;
        yielded = false;
        work_(i);
        depth = 0;
        helper = false;
        if (!yielded) taken.fetch_sub(1);
      });
      ++seats_;
    } catch (const std::system_error&) {
      taken.fetch_sub(1);
    }
  }
  return seats_;
}

void StepThreads::join() {
  if (over_) return;
  over_ = true;
  if (threads_.empty()) taken.fetch_sub(int(seats_));  // seats never started on
  for (std::thread& t : threads_) t.join();
  if (caller_ && --depth == 0) taken.fetch_sub(1);
}

bool StepThreads::yieldSeat() {
  if (!helper || depth != 1) return false;
  if (yielded) return true;
  const int limit = seats.load();
  for (int n = taken.load(); n > limit;)
    if (taken.compare_exchange_weak(n, n - 1)) return yielded = true;
  return false;
}

std::vector<std::exception_ptr> runParts(size_t parts, const std::function<void(size_t)>& body, size_t mostThreads) {
  std::vector<std::exception_ptr> failures(parts);
  auto one = [&](size_t k) {
    try {
      body(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  const size_t threads = std::min(parts, mostThreads ? mostThreads : parts);
  if (threads <= 1) {
    for (size_t k = 0; k < parts; ++k) one(k);
    return failures;
  }
  StepThreads team(threads - 1);
  std::atomic<size_t> next{1};
  team.start([&](size_t) {
    for (size_t k; !StepThreads::yieldSeat() && (k = next.fetch_add(1)) < parts;) one(k);
  });
  one(0);
  for (size_t k; (k = next.fetch_add(1)) < parts;) one(k);
  team.join();
  return failures;
}

}  // namespace plat
