#include "documents/mappedfile.h"

#include "platform/stringlist.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace docs {

namespace {

// The live mappings. The SIGBUS handler reads this table, so it is fixed in size and read
// through atomics alone; changes to it are made under the lock.
constexpr int kSlots = 64;
enum : int { kFree = 0, kTaken = 1, kLive = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};  // rounded up to a whole page
  std::atomic<bool> cut{false};   // a page past the file's end was read (as zeros)
  std::atomic<uintptr_t> zeroLow{0}, zeroHigh{0};  // the span the zero windows have covered
  std::atomic<const MappedFile*> owner{nullptr};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uintptr_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free && std::atomic<const MappedFile*>::is_always_lock_free);

Slot table[kSlots];
std::atomic<uintptr_t> pageMask{0};

std::mutex& tableLock() {
  static std::mutex m;
  return m;
}
// Slots taken; the handler is ours while there are any.
int users = 0;
struct sigaction previous {};

uintptr_t pageSize() {
  static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  return page;
}

// What SIGBUS did before the first mapping: a handler is called, the default ends the process.
void passOn(int sig, siginfo_t* info, void* context) {
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
    return;
  }
  const bool sent = info == nullptr || info->si_code <= 0;  // by kill or raise, not by a fault
  if (previous.sa_handler == SIG_IGN && sent) return;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // A fault comes back when the handler returns; a sent signal waits until then.
  if (sent) raise(sig);
}

// The zeros that stand for what a cut took away are mapped a window at a time, aligned so a
// scan backwards meets each window once as a scan forwards does. Reading zeros costs memory
// like any other page, so each new window gives back the pages of the ones before: a reader
// that runs on through them before it sees the cut holds a window or two, not the rest of
// the file. Small, as each thread that meets the cut holds one before it looks at the cut
// flag (readers look within a megabyte): a fault a window costs far less than the memory.
constexpr uintptr_t kZeroWindow = uintptr_t(256) << 10;

// Async-signal-safe: atomics and system calls, nothing else.
void onBus(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const auto at = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
  for (Slot& s : table) {
    if (s.state.load(std::memory_order_acquire) != kLive) continue;
    const uintptr_t begin = s.begin.load(std::memory_order_relaxed);
    const uintptr_t end = s.end.load(std::memory_order_relaxed);
    if (at < begin || at >= end) continue;
    // The file now ends before this page. Pages of the window before it may still hold the
    // file's bytes; they go too, and the read with them: it is thrown away all the same.
    const uintptr_t from = std::max(begin, at & ~(kZeroWindow - 1));
    const uintptr_t to = std::min(end, (at | (kZeroWindow - 1)) + 1);
    const long r = syscall(SYS_mmap, from, to - from, long(PROT_READ), long(MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED),
                           -1L, 0L);
    if (r == -1) break;
    // Left to fault in page by page as the reader goes, not asked for up front: zeros read
    // can cost real memory, a window for every thread that met the cut, and readers stop
    // within a step of it.
    //
    // The span every window lies in grows by atomic minimum and maximum: threads that meet
    // the cut at once each widen it, and no window falls outside it to be held to the end.
    uintptr_t low = s.zeroLow.load(std::memory_order_relaxed);
    while ((low == 0 || from < low) && !s.zeroLow.compare_exchange_weak(low, from, std::memory_order_relaxed)) {
    }
    uintptr_t high = s.zeroHigh.load(std::memory_order_relaxed);
    while (to > high && !s.zeroHigh.compare_exchange_weak(high, to, std::memory_order_relaxed)) {
    }
    // The windows mapped before: still zeros should a reader come back, but no longer held.
    // Another thread's window goes too; it comes back a page at a time as that thread reads.
    if (low != 0 && low < from) syscall(SYS_madvise, low, from - low, long(MADV_DONTNEED));
    if (high > to) syscall(SYS_madvise, to, high - to, long(MADV_DONTNEED));
    s.cut.store(true, std::memory_order_relaxed);
    errno = savedErrno;
    return;
  }
  errno = savedErrno;
  passOn(sig, info, context);
}

bool handlerIsOurs() {
  struct sigaction now {};
  sigaction(SIGBUS, nullptr, &now);
  return (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onBus;
}

// Under the lock. False when the handler cannot be ours (a sanitizer that keeps the signal).
bool installHandler() {
  pageMask.store(~(pageSize() - 1), std::memory_order_relaxed);
  struct sigaction act {};
  act.sa_sigaction = onBus;
  act.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&act.sa_mask);
  if (sigaction(SIGBUS, &act, &previous) != 0) return false;
  return handlerIsOurs();
}

// Under the lock: the disposition from before the first mapping, unless someone has put a
// handler of their own in since.
void restoreHandler() {
  if (handlerIsOurs()) sigaction(SIGBUS, &previous, nullptr);
}

// A slot with the handler in place, or -1.
int takeSlot() {
  const std::lock_guard<std::mutex> lock(tableLock());
  for (int k = 0; k < kSlots; ++k) {
    if (table[k].state.load(std::memory_order_relaxed) != kFree) continue;
    if (users == 0 && !installHandler()) return -1;
    ++users;
    table[k].cut.store(false, std::memory_order_relaxed);
    table[k].zeroLow.store(0, std::memory_order_relaxed);
    table[k].zeroHigh.store(0, std::memory_order_relaxed);
    table[k].state.store(kTaken, std::memory_order_relaxed);
    return k;
  }
  return -1;
}

void publish(int k, const char* data, size_t size, const MappedFile* owner) {
  const std::lock_guard<std::mutex> lock(tableLock());
  const auto begin = reinterpret_cast<uintptr_t>(data);
  table[k].begin.store(begin, std::memory_order_relaxed);
  table[k].end.store((begin + size + pageSize() - 1) & ~(pageSize() - 1), std::memory_order_relaxed);
  table[k].owner.store(owner, std::memory_order_relaxed);
  table[k].state.store(kLive, std::memory_order_release);
}

// Frees the slot, then unmaps: the handler never maps zeros where something else may be
// mapped next.
void giveBack(int k, const char* data, size_t size) {
  const std::lock_guard<std::mutex> lock(tableLock());
  table[k].state.store(kFree, std::memory_order_release);
  table[k].owner.store(nullptr, std::memory_order_relaxed);
  if (data) ::munmap(const_cast<char*>(data), size);
  if (--users == 0) restoreHandler();
}

}  // namespace

MappedFile::MappedFile(const std::string& path) : path_(path) {
  // Not waiting for a writer should the path be a FIFO: it is refused below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = size_t(st.st_size);
  fileSize_ = size_;
  mtime_ = st.st_mtim;
  if (size_ == 0) {
    ok_ = true;
    return;
  }
  slot_ = takeSlot();
  if (slot_ >= 0) {
    // Not populated up front: the readers give back what they have passed, so only a
    // window of the file is resident at a time (read faults map 64 KB each).
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (p == MAP_FAILED) {
      giveBack(slot_, nullptr, 0);
      slot_ = -1;
      size_ = 0;
      return;
    }
    data_ = static_cast<const char*>(p);
    publish(slot_, data_, size_, this);
    ok_ = true;
    return;
  }
  // No handler to catch a page past a shortened file's end: the bytes are read instead.
  try {
    copy_.resize(size_);
  } catch (const std::bad_alloc&) {
    size_ = 0;
    return;
  }
  size_t got = 0;
  while (got < copy_.size()) {
    const ssize_t k = ::pread(fd_, copy_.data() + got, copy_.size() - got, off_t(got));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    got += size_t(k);
  }
  shortRead_ = got < copy_.size();
  copy_.resize(got);
  data_ = copy_.data();
  size_ = got;
  ok_ = true;
}

MappedFile::~MappedFile() {
  if (slot_ >= 0) giveBack(slot_, data_, size_);
  if (fd_ >= 0) ::close(fd_);
}

bool MappedFile::changed() const {
  if (!ok_) return false;
  if (shortRead_) return true;
  if (slot_ >= 0 && table[slot_].cut.load(std::memory_order_relaxed)) return true;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return true;
  return size_t(st.st_size) != fileSize_ || st.st_mtim.tv_sec != mtime_.tv_sec || st.st_mtim.tv_nsec != mtime_.tv_nsec;
}

void MappedFile::throwIfChanged() const {
  if (changed()) throw FileChanged(path_);
}

std::string changedWhileReadMessage(const std::string& path) { return plat::changedWhileReadMessage(path); }

void throwIfChanged(std::string_view text) {
  if (text.empty()) return;
  const MappedFile* holder = nullptr;
  {
    const std::lock_guard<std::mutex> lock(tableLock());
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    for (const Slot& s : table)
      if (s.state.load(std::memory_order_acquire) == kLive && at >= s.begin.load(std::memory_order_relaxed) &&
          at < s.end.load(std::memory_order_relaxed))
        holder = s.owner.load(std::memory_order_relaxed);
  }
  if (holder) holder->throwIfChanged();
}

bool guardRead(const std::function<void()>& fn) {
  std::exception_ptr changed;
  const bool finished = plat::guard([&] {
    try {
      fn();
    } catch (const FileChanged&) {
      changed = std::current_exception();
    }
  });
  if (changed) std::rethrow_exception(changed);
  return finished;
}

void rethrowChanged(const std::vector<std::exception_ptr>& failures) {
  for (const std::exception_ptr& f : failures) {
    if (!f) continue;
    try {
      std::rethrow_exception(f);
    } catch (const FileChanged&) {
      throw;
    } catch (...) {
    }
  }
}

size_t PassedPages::stepFor(size_t textSize) {
  return std::clamp(textSize / 16, size_t(256) << 10, size_t(4) << 20);
}

PassedPages::PassedPages(std::string_view text) : step_(stepFor(text.size())) {
  if (text.empty()) return;
  const std::lock_guard<std::mutex> lock(tableLock());
  const auto begin = reinterpret_cast<uintptr_t>(text.data());
  for (const Slot& s : table) {
    if (s.state.load(std::memory_order_acquire) != kLive) continue;
    if (begin >= s.begin.load(std::memory_order_relaxed) && begin + text.size() <= s.end.load(std::memory_order_relaxed)) {
      from_ = text.data();
      end_ = text.data() + text.size();
      active_ = true;
      cut_ = &s.cut;
      owner_ = s.owner.load(std::memory_order_relaxed);
      return;
    }
  }
}

void PassedPages::stop() const { throw FileChanged(owner_->path()); }


void PassedPages::release(const char* upTo) {
  // Whole pages only: the first and last may be shared with bytes still to be read.
  const size_t page = pageSize();
  const auto first = (reinterpret_cast<uintptr_t>(from_) + page - 1) / page * page;
  const auto last = reinterpret_cast<uintptr_t>(std::min(upTo, end_)) / page * page;
  if (last > first) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    from_ = reinterpret_cast<const char*>(last);
  }
}

}  // namespace docs
