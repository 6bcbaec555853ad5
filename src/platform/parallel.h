#pragma once
// Every step that shares its work out over threads does it here, so that two at once (a file
// opened while an analysis runs) share the processors instead of each starting a thread a
// processor.
//
// The process has usableCores() seats. A step's calling thread always works and holds a seat
// while the step runs (one seat per thread, however deep steps nest on it); the step's helper
// threads start only on seats that are free, each giving its seat back as it ends. A step
// never waits for a seat, so a part that runs parts of its own cannot deadlock. A step begun
// on a thread that holds no seat while every seat is taken still works on that thread; the
// other steps' helpers hand seats back at their next part (runParts does, and so does any
// helper loop that asks yieldSeat()), so the process is over its seats for one part at most.
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace plat {

// The threads of one step. Made and ended on the thread that runs the step.
class StepThreads {
 public:
  // Seats for the calling thread and for up to `helpers` threads beside it, as many as are free.
  explicit StepThreads(size_t helpers);
  ~StepThreads() { join(); }
  StepThreads(const StepThreads&) = delete;
  StepThreads& operator=(const StepThreads&) = delete;

  // Helper seats held (before start) or threads started (after).
  size_t helpers() const { return seats_; }
  // Starts a thread on each seat running work(i), i from 1; a seat whose thread cannot be
  // started is given back. work must not throw. How many started.
  size_t start(std::function<void(size_t)> work);
  // Waits for the helpers and gives every seat back; the step is over.
  void join();

  // For a helper between two pieces of its work: true when it should end now, the process
  // being over its seats (a step begun elsewhere); its seat is then given back.
  static bool yieldSeat();

 private:
  size_t seats_ = 0;
  bool caller_ = false;  // this step counted the calling thread
  bool over_ = false;
  std::function<void(size_t)> work_;
  std::vector<std::thread> threads_;
};

// Runs body(k) for every k in [0, parts), each on one thread: part 0 first on the calling
// thread, the others by it and by up to mostThreads - 1 helpers (0: as many as are free), in
// ascending order of their start. What a part threw is kept for it and handed back, so the
// caller can raise it in order.
std::vector<std::exception_ptr> runParts(size_t parts, const std::function<void(size_t)>& body, size_t mostThreads = 0);

}  // namespace plat
