#include "platform/parallel.h"

#include "platform/cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>

namespace parallel_test {

using Clock = std::chrono::steady_clock;

// Keeps the test's threads (and every thread they start) on at most `most` processors, and
// puts the process's processors back afterwards.
class Pinned {
 public:
  explicit Pinned(int most) {
    CPU_ZERO(&all_);
    sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < most; ++c)
      if (CPU_ISSET(c, &all_)) CPU_SET(c, &some), ++n;
    sched_setaffinity(0, sizeof some, &some);
  }
  ~Pinned() { sched_setaffinity(0, sizeof all_, &all_); }

 private:
  cpu_set_t all_;
};

// The threads inside a part, counted once per thread however deep its parts nest.
class Working {
 public:
  void enter() {
    if (depth()++ == 0) {
      const int n = ++now_;
      for (int m = most_.load(); n > m && !most_.compare_exchange_weak(m, n);) {
      }
      const std::lock_guard<std::mutex> lock(m_);
      threads_.insert(std::this_thread::get_id());
    }
  }
  void leave() {
    if (--depth() == 0) --now_;
  }
  int most() const { return most_; }
  size_t threads() const {
    const std::lock_guard<std::mutex> lock(m_);
    return threads_.size();
  }

 private:
  static int& depth() {
    thread_local int d = 0;
    return d;
  }
  std::atomic<int> now_{0}, most_{0};
  mutable std::mutex m_;
  std::set<std::thread::id> threads_;
};

// A part's work: a little processor time while it is counted.
void spin(Working& w, std::chrono::microseconds span) {
  w.enter();
  for (const auto end = Clock::now() + span; Clock::now() < end;) {
  }
  w.leave();
}

bool soonEnough(const std::function<bool()>& done) {
  for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

}  // namespace parallel_test

using parallel_test::Clock;
using parallel_test::Pinned;
using parallel_test::Working;

// Every part runs once, the first on the calling thread; what parts throw comes back by part.
TEST(Parallel, EveryPartOnceAndItsFailure) {
  for (size_t parts : {0u, 1u, 2u, 7u, 64u}) {
    for (size_t most : {0u, 1u, 3u}) {
      std::vector<std::atomic<int>> ran(parts);
      std::thread::id first;
      const auto failures = plat::runParts(parts, [&](size_t k) {
        if (k == 0) first = std::this_thread::get_id();
        ++ran[k];
        if (k % 3 == 1) throw std::runtime_error("part " + std::to_string(k));
      }, most);
      ASSERT_EQ(failures.size(), parts);
      for (size_t k = 0; k < parts; ++k) {
        EXPECT_EQ(ran[k], 1) << k;
        EXPECT_EQ(bool(failures[k]), k % 3 == 1) << k;
      }
      if (parts) {
        EXPECT_EQ(first, std::this_thread::get_id());
      }
    }
  }
}

// Two steps at once, the second begun inside the first (a file opened from an analysis's
// progress poll on the same thread, or a part that runs parts of its own on a helper): never
// more threads work than the process may run, and nothing waits for anything that cannot come.
TEST(Parallel, TwoStepsAtOnceNeverRunMoreThreadsThanTheProcessMayRun) {
  const Pinned pinned(4);
  const int cores = int(plat::usableCores());
  const auto part = std::chrono::milliseconds(2);
  for (const size_t nestIn : {size_t(0), size_t(5)}) {
    SCOPED_TRACE(nestIn ? "inside a part anywhere" : "inside the first part, on the calling thread");
    Working w;
    std::atomic<int> inner{0};
    const auto failures = plat::runParts(40, [&](size_t k) {
      w.enter();
      // The step's helpers are at work before the nested step begins.
      if (k == 0 && cores > 1) {
        EXPECT_TRUE(parallel_test::soonEnough([&] { return w.threads() > 1; }));
      }
      if (k == nestIn) {
        const auto nested = plat::runParts(40, [&](size_t) {
          parallel_test::spin(w, part);
          ++inner;
        });
        EXPECT_TRUE(std::none_of(nested.begin(), nested.end(), [](auto& f) { return bool(f); }));
      }
      parallel_test::spin(w, part);
      w.leave();
    });
    EXPECT_TRUE(std::none_of(failures.begin(), failures.end(), [](auto& f) { return bool(f); }));
    EXPECT_EQ(inner, 40);
    EXPECT_LE(w.most(), cores);
    if (cores > 1) {
      EXPECT_GT(w.threads(), 1u);
    }
  }

  // Two steps on threads of their own, both splitting their parts.
  Working w;
  std::thread other([&] { plat::runParts(60, [&](size_t) { parallel_test::spin(w, part); }); });
  plat::runParts(60, [&](size_t) { parallel_test::spin(w, part); });
  other.join();
  // The second step's caller may come while the first holds every seat: one thread over, for
  // a part at most (see below).
  EXPECT_LE(w.most(), cores + 1);
}

// A step begun on a thread of its own while another holds every seat works on its calling
// thread alone, and the other step's helpers give a seat back at their next part: from then
// on no more threads work than the process may run.
TEST(Parallel, AStepBegunElsewhereTakesASeatBackAtTheNextPart) {
  const Pinned pinned(3);
  const int cores = int(plat::usableCores());
  if (cores < 2) GTEST_SKIP() << "one processor: no helpers to give a seat back";
  std::atomic<bool> gate{false}, firstOver{false};
  std::atomic<int> atGate{0}, pastGate{0}, working{0}, mostAfterHandover{0};
  auto enter = [&] {
    const bool handedOver = pastGate == cores;  // every thread of the first step has left its first part
    const int n = ++working;
    if (handedOver)
      for (int m = mostAfterHandover.load(); n > m && !mostAfterHandover.compare_exchange_weak(m, n);) {
      }
  };
  std::thread first, second;
  // A failed assertion returns from here: the threads are let go and joined first, or the
  // whole test program would end on a joinable thread.
  const struct Release {
    std::function<void()> f;
    ~Release() { f(); }
  } release{[&] {
    gate = true;
    firstOver = true;
    for (std::thread* t : {&first, &second})
      if (t->joinable()) t->join();
  }};
  first = std::thread([&] {
    plat::runParts(400, [&](size_t k) {
      enter();
      if (k < size_t(cores)) {
        // Each of the step's threads holds one of these until the second step has begun.
        ++atGate;
        while (!gate) std::this_thread::yield();
        --working;
        ++pastGate;
        return;
      }
      for (const auto end = Clock::now() + std::chrono::microseconds(200); Clock::now() < end;) {
      }
      --working;
    });
    firstOver = true;
  });
  ASSERT_TRUE(parallel_test::soonEnough([&] { return atGate == cores; })) << "the first step never had " << cores << " threads";

  std::set<std::thread::id> secondThreads;
  std::mutex m;
  second = std::thread([&] {
    plat::runParts(8, [&](size_t k) {
      enter();
      {
        const std::lock_guard<std::mutex> lock(m);
        secondThreads.insert(std::this_thread::get_id());
      }
      if (k == 0) {
        gate = true;
        // Working on, counted, while the first step runs its other parts.
        while (!firstOver) std::this_thread::yield();
      }
      --working;
    });
  });
  second.join();
  first.join();
  EXPECT_EQ(secondThreads.size(), 1u);
  EXPECT_GT(mostAfterHandover, 0);
  EXPECT_LE(mostAfterHandover, cores);
}
