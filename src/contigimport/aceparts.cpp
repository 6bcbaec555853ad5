#include "contigimport/acelines.h"

#include "documents/formatcommon.h"
#include "platform/largepages.h"
#include "platform/parallel.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace ace {

namespace {

// Threads that read one file. Past four, a file of ~100 MB opens a few tens of milliseconds
// sooner, but every thread adds its own heap (its last large page partly used) to the memory
// the open keeps, and the processor time of the whole reading grows with the count.
constexpr size_t kMostThreads = 4;

}  // namespace

// Named, not anonymous: a reading holds these.
namespace parts {

struct Part {
  PartStop stop;
  size_t made = 0;      // contigs handed to make()
  Result result;    // how the reading ended, when it did not stop at a later part
  std::exception_ptr failure;
};

// Reads part k into `contig`, the thread's record; open(offset) gives the lines of the text
// from that offset.
void readPart(size_t k, const std::vector<size_t>& from, const OpenLines& open, const NamingRule& naming,
              ContigParts& out, Contig& contig, Part& p) {
  p.stop.from = &from;
  p.stop.self = k;
  try {
    const ContigSink sink = [&](Contig&& c) {
      out.make(k, std::move(c));
      ++p.made;
      return true;
    };
    std::string_view line;
    if (k == 0) {
      Lines lines = open(0);
      lines.watch(from, 1);
      bool have = lines.next(line);  // the AS line
      if (have) have = lines.next(line);
      p.result = parseContigs(lines, line, have, naming, sink, contig, &p.stop);
      return;
    }
    // From the byte before the part's start, so the first line read ends where the first
    // whole line of the part begins; then on to the first contig header.
    Lines lines = open(from[k] - 1);
    const bool have = lines.next(line) && lines.nextHeader(line);
    // No contig begins in this part's share: the part before reads on over it.
    if (!have || (k + 1 < from.size() && lines.lineAt() >= from[k + 1])) return;
    lines.countFromLastLine();
    lines.watch(from, k + 1);
    p.result = parseContigs(lines, line, true, naming, sink, contig, &p.stop);
  } catch (...) {
    p.failure = std::current_exception();
  }
}

}  // namespace parts

using parts::Part;
using parts::readPart;

class PartsReading::State {
 public:
  State(std::vector<size_t> from, OpenLines open, const NamingRule& naming, ContigParts& out)
      : from_(std::move(from)),
        open_(std::move(open)),
        naming_(naming),
        out_(out),
        part_(from_.size()),
        done_(from_.size(), 0),
        team_(std::min(from_.size(), kMostThreads) - 1) {
    team_.start([this](size_t) {
      Contig contig;
      contig.qualities.reserve(kQualityRoom);  // the thread's first allocation makes its heap
      plat::readyThreadHeap(contig.qualities.data());
      while (!plat::StepThreads::yieldSeat()) {
        const size_t k = next_.fetch_add(1);
        if (k >= from_.size()) break;
        readOne(k, contig);
      }
    });
  }
  ~State() { join(); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Result finish() {
    Result res;
    Contig contig;              // this thread's record
    size_t at = 0, base = 0;    // the part taken next, and the file's lines before its first
    for (bool more = true; more;) {
      waitFor(at, contig);
      Part& p = part_[at];
      if (p.failure) std::rethrow_exception(p.failure);
      more = false;
      for (size_t i = 0; i < p.made; ++i) {
        ++res.contigsHanded;
        if (!out_.take(at, i)) {
          res.outcome = Outcome::Stopped;
          break;
        }
      }
      if (res.outcome == Outcome::Stopped) break;
      if (p.stop.at != size_t(-1)) {
        base += p.stop.linesBefore;
        at = p.stop.at;
        more = true;
        continue;
      }
      res.outcome = p.result.outcome;
      res.line = p.result.line ? p.result.line + base : 0;
      res.detail = p.stop.noQaLine ? noQaDetail(p.stop.noQaLine + base) : p.result.detail;
      res.contig = p.result.contig;
    }
    join();
    return res;
  }

 private:
  void readOne(size_t k, Contig& contig) {
    if (!abandon_.load(std::memory_order_relaxed)) readPart(k, from_, open_, naming_, out_, contig, part_[k]);
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_[k] = 1;
    }
    cv_.notify_all();
  }
  // Reads parts while part k is not done, then waits for it.
  void waitFor(size_t k, Contig& contig) {
    for (;;) {
      {
        const std::lock_guard<std::mutex> lock(m_);
        if (done_[k]) return;
      }
      if (const size_t j = next_.fetch_add(1); j < from_.size()) {
        readOne(j, contig);
        continue;
      }
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return done_[k] != 0; });
      return;
    }
  }
  void join() {
    if (joined_) return;
    joined_ = true;
    abandon_ = true;
    const bool helped = team_.helpers() > 0;
    team_.join();
    // What the helpers kept between their parts goes back to the system, once for the file.
    if (helped) plat::trimHeaps();
  }

  const std::vector<size_t> from_;
  const OpenLines open_;
  const NamingRule naming_;
  ContigParts& out_;
  std::vector<Part> part_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<char> done_;  // under m_
  std::atomic<size_t> next_{0};
  std::atomic<bool> abandon_{false};
  bool joined_ = false;
  plat::StepThreads team_;  // last: its threads use everything above
};

PartsReading::PartsReading(std::vector<size_t> from, OpenLines open, const NamingRule& naming, ContigParts& out)
    : state_(std::make_unique<State>(std::move(from), std::move(open), naming, out)) {}

PartsReading::~PartsReading() = default;

Result PartsReading::finish() { return state_->finish(); }

std::vector<size_t> partOffsets(size_t n) {
  const docs::fmt::PartSettings& s = docs::fmt::partSettings();
  // Unless parts are asked for, a file is read in one: its rows then take fresh memory in
  // large pages at once, and the whole reading costs less than a third of the processor time
  // of four parts and ends no later (each part's thread pays for its heap's first touches,
  // and the threads' page faults wait on each other).
  if (!s.parts && s.starts.empty()) return {0};
  const size_t parts = s.parts ? docs::fmt::partCount(n) : std::min(docs::fmt::partCount(n), kMostThreads);
  return docs::fmt::partStarts(0, n, parts, true, [](size_t q) { return q; });
}

}  // namespace ace
