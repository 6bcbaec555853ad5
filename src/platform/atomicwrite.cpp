// Saving a file whole or not at all, with plain system calls only (no Qt), so that a
// command writing one large file does not load Qt for it: the text goes to a file beside
// the target, which replaces the target once every byte is written.
#include "platform/atomicfile.h"
#include "platform/folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Pieces small enough to stay in the processor's cache while the system copies them (one
// call for megabytes runs several times slower).
constexpr size_t kPiece = size_t(256) << 10;
// Every few megabytes of a synced file the disk write is started at once, so the final
// sync waits for the last ones only.
constexpr size_t kStartWrite = size_t(8) << 20;
// Replaced files from this size have their pages let go beside the writing.
constexpr size_t kLetGoFrom = size_t(8) << 20;

// The folder of a path, "." for a bare name (the folder helpers beside would bring Qt in).
std::string folderFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a document save writes: the end of the symbolic links from `path` (the link
// stays a link), or `path` itself.
std::string linkEnd(const std::string& path) {
  std::string at = path;
  struct stat st {};
  for (int depth = 0; depth < 127 && ::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++depth) {
    std::string to(size_t(PATH_MAX), '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0) return at;
    to.resize(size_t(n));
    at = to.front() == '/' ? to : folderFor(at) + '/' + to;
  }
  return ::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? path : at;  // a loop: the link itself
}

std::string baseFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<target>.~<pid>-<n>.tmp": the one name of a half-written file beside its target.
std::string tempName(const std::string& target, unsigned n) {
  return target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

// The process id in `name` when it is `base` + ".~<pid>-<n>.tmp", else 0.
long tempOwner(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + 2 || name.substr(0, base.size()) != base) return 0;
  std::string_view rest = name.substr(base.size());
  if (rest.substr(0, 2) != ".~" || rest.size() < 6 || rest.substr(rest.size() - 4) != ".tmp") return 0;
  rest = rest.substr(2, rest.size() - 6);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size() || dash > 10) return 0;
  long pid = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (i == dash) continue;
    if (c < '0' || c > '9') return 0;
    if (i < dash) pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool processGone(long pid) {
  if (pid <= 0 || pid == long(::getpid())) return false;
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

thread_local std::string tLastFailure;

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void removeStaleTemps(const std::string& target) {
  DIR* d = ::opendir(folderFor(target).c_str());
  if (!d) return;
  const std::string base = baseFor(target), folder = folderFor(target);
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d))
    if (processGone(tempOwner(e->d_name, base))) stale.push_back(folder + '/' + e->d_name);
  ::closedir(d);
  for (const std::string& f : stale) {
    struct stat st {};
    if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(f.c_str());
  }
}

int createTempBeside(const std::string& target, std::string& temp) {
  removeStaleTemps(target);
  static std::atomic<unsigned> counter{0};
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = tempName(target, counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::fchmod(fd, 0666 & ~mask);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  const int err = errno;
  temp.clear();
  errno = err;
  return -1;
}

std::string writeFailureReason(const std::string& path, int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: {
      struct stat st {};
      const std::string folder = folderFor(path);
      if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "The folder " + folder + " does not exist.";
      break;
    }
    case EACCES:
    case EPERM: return "Permission denied: the file or its folder is read only.";
    case EROFS: return "The disk is read only.";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "The disk is full.";
    case EISDIR: return "The name is that of a folder.";
    default: break;
  }
  return std::strerror(err);
}

const std::string& lastWriteFailure() { return tLastFailure; }

std::string saveFailedText(const std::string& path, const std::string& reason) {
  std::string t = "Unable to Save File in specified location\n\n" + path;
  if (!reason.empty()) t += "\n" + reason;
  return t;
}

namespace detail {

// The file being written beside the target, renamed over it by finish().
class Beside {
 public:
  Beside(const std::string& path, Sync sync) : sync_(sync) { open(path); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() {
    stopHelper();
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

  bool ok() const { return fd_ >= 0 && !err_; }

  // Any thread, one at a time.
  bool write(std::string_view piece) {
    const size_t total = piece.size();
    while (!piece.empty() && !err_) {
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) err_ = n < 0 ? errno : EIO;
      else piece.remove_prefix(size_t(n));
    }
    at_ += total;
#ifdef SYNC_FILE_RANGE_WRITE
    if (sync_ == Sync::ToDisk && !err_ && at_ - started_ >= kStartWrite) {
      if (startHelper()) {
        {
          const std::lock_guard<std::mutex> lock(helperLock_);
          flushTo_ = at_;
        }
        helperWake_.notify_one();
      } else {
        ::sync_file_range(fd_, off_t(started_), off_t(at_ - started_), SYNC_FILE_RANGE_WRITE);
      }
      started_ = at_;
    }
#endif
    return !err_;
  }

  // Syncs (for a document), closes and renames over the target; the reason of a failure.
  bool finish(std::string& reason) {
    stopHelper();
    if (fd_ >= 0 && !err_ && sync_ == Sync::ToDisk && ::fdatasync(fd_) != 0) err_ = errno;
    if (fd_ >= 0 && !err_ && unnamed_) name();
    if (fd_ >= 0 && ::close(fd_) != 0 && !err_) err_ = errno;
    fd_ = -1;
    if (!err_ && !temp_.empty() && std::rename(temp_.c_str(), final_.c_str()) != 0) err_ = errno;
    if (!err_) temp_.clear();  // renamed, or linked as the target itself
    // The new name is kept on disk only once the folder is synced too. The file is in
    // place by now, so a folder that can't be synced changes nothing of the save.
    if (!err_ && sync_ == Sync::ToDisk) syncFolder(folderFor(final_));
    if (err_ && reason_.empty()) reason_ = writeFailureReason(final_.empty() ? path_ : final_, err_);
    reason = reason_;
    tLastFailure = reason_;
    return !err_;
  }

 private:
  void open(const std::string& path) {
    path_ = path;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (sync_ == Sync::None) {
      // A scratch file: the temporary file takes the old one's mode, links are replaced.
      final_ = path;
      removeStaleScratch(final_);
      makeNamed();
      if (fd_ >= 0 && exists) ::fchmod(fd_, old.st_mode & 07777);
      letOldGo();
      return;
    }
    // A document: an existing file must be writable by us and is written through its links;
    // the new file keeps its permissions and its owner may write it.
    if (exists && S_ISDIR(old.st_mode)) return refuse(writeFailureReason(path, EISDIR));
    if (exists && ::access(path.c_str(), W_OK) != 0) return refuse("The file is read only.");
    final_ = linkEnd(path);
    removeStaleTemps(final_);
#ifdef O_TMPFILE
    // Without a name until it is whole: a crash leaves nothing behind.
    fd_ = ::open(folderFor(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = fd_ >= 0;
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      err_ = errno;
      return;
    }
#endif
    if (fd_ < 0) makeNamed();
    if (fd_ >= 0 && exists) ::fchmod(fd_, (old.st_mode & 0777) | S_IWUSR);
    letOldGo();
  }

  // The rename lets go of the file replaced, and of its pages in memory on the way, which
  // for a large file takes long: they are let go beside the writing instead. Only the
  // cached copy goes; the file stays as it is until the rename.
  void letOldGo() {
    struct stat st {};
    if (fd_ < 0 || ::lstat(final_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) < kLetGoFrom) return;
    oldPath_ = final_;
    startHelper();
  }

  // A second thread for the system's slow bookkeeping beside the writing: the old file's
  // pages, then starting the disk writes of what is written so far. False when none can be
  // started.
  bool startHelper() {
    if (helper_.joinable()) return true;
    try {
      helper_ = std::thread([this] { helperRun(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  void helperRun() {
#ifdef POSIX_FADV_DONTNEED
    if (!oldPath_.empty()) {
      const int old = ::open(oldPath_.c_str(), O_RDONLY | O_CLOEXEC);
      if (old >= 0) {
        ::posix_fadvise(old, 0, 0, POSIX_FADV_DONTNEED);
        ::close(old);
      }
    }
#endif
    std::unique_lock<std::mutex> lock(helperLock_);
    for (;;) {
      helperWake_.wait(lock, [this] { return helperStop_ || flushTo_ > flushed_; });
      if (helperStop_) return;  // the sync that follows writes the rest
      const size_t from = flushed_, to = flushTo_;
      lock.unlock();
#ifdef SYNC_FILE_RANGE_WRITE
      ::sync_file_range(fd_, off_t(from), off_t(to - from), SYNC_FILE_RANGE_WRITE);
#endif
      lock.lock();
      flushed_ = to;
    }
  }

  void stopHelper() {
    if (!helper_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(helperLock_);
      helperStop_ = true;
    }
    helperWake_.notify_one();
    helper_.join();
  }

  // Scratch files come many to a folder (a batch conversion): the folder is looked through
  // once per run, and each target's stale files go at its own save.
  static void removeStaleScratch(const std::string& target) {
    static std::mutex lock;
    static std::map<std::string, std::multimap<std::string, std::string>> staleIn;
    const std::string folder = folderFor(target);
    std::vector<std::string> mine;
    {
      const std::lock_guard<std::mutex> hold(lock);
      auto at = staleIn.find(folder);
      if (at == staleIn.end()) {
        at = staleIn.emplace(folder, std::multimap<std::string, std::string>()).first;
        if (DIR* d = ::opendir(folder.c_str())) {
          while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            const size_t mark = name.rfind(".~");
            if (mark != std::string::npos && mark > 0 && processGone(tempOwner(name, name.substr(0, mark))))
              at->second.emplace(name.substr(0, mark), folder + '/' + name);
          }
          ::closedir(d);
        }
      }
      const auto [from, to] = at->second.equal_range(baseFor(target));
      for (auto i = from; i != to; ++i) mine.push_back(i->second);
      at->second.erase(from, to);
    }
    for (const std::string& f : mine) {
      struct stat st {};
      if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(f.c_str());
    }
  }

  void refuse(std::string why) {
    reason_ = std::move(why);
    err_ = EACCES;
  }

  // A new file of a name no one else uses, beside the target.
  void makeNamed() {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temp_ = tempName(final_, counter++);
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      err_ = errno ? errno : EEXIST;
      temp_.clear();
    }
  }

  // Gives the unnamed file its name: the target's when there is none yet, else a
  // temporary one that finish() renames over the target.
  void name() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, final_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) {
      err_ = errno;
      return;
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp = tempName(final_, counter++);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp_ = std::move(temp);
        return;
      }
      if (errno != EEXIST) break;
    }
    err_ = errno ? errno : EEXIST;
  }

  Sync sync_;
  int fd_ = -1;
  int err_ = 0;
  bool unnamed_ = false;
  std::string path_, final_, temp_, reason_;
  size_t at_ = 0, started_ = 0;
  std::string oldPath_;
  std::thread helper_;
  std::mutex helperLock_;
  std::condition_variable helperWake_;
  size_t flushTo_ = 0, flushed_ = 0;
  bool helperStop_ = false;
};

}  // namespace detail

namespace {

using detail::Beside;

// The pieces of a large filled text are written by a second thread while the next ones
// are made, so the making and the system's copying overlap. A text of one piece is written
// by the caller, without a thread.
class PieceWriter {
 public:
  explicit PieceWriter(Beside& to) : to_(to) {}
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;
  ~PieceWriter() { finish(); }

  // The room for the next piece, kPiece bytes, once the writer has given it back; null
  // after a failed write.
  char* room() {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait(lock, [this] { return made_ - written_ < kSlots || failed_; });
    if (failed_) return nullptr;
    std::unique_ptr<char[]>& slot = slots_[made_ % kSlots];
    if (!slot) slot.reset(new char[kPiece]);
    return slot.get();
  }
  // The room last asked for holds `length` bytes to write.
  void give(size_t length) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      lengths_[made_ % kSlots] = length;
      ++made_;
    }
    changed_.notify_all();
    if (made_ == 2) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        alone_ = true;
      }
    }
    if (alone_) writePending();  // no second thread: each piece at once
  }
  // Writes what is left; false when a piece could not be written.
  bool finish() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    else writePending();
    return !failed_;
  }

 private:
  static constexpr size_t kSlots = 3;

  // On the caller's thread, when there is no second one.
  void writePending() {
    for (; written_ < made_ && !failed_; ++written_) {
      const size_t slot = written_ % kSlots;
      failed_ = !to_.write(std::string_view(slots_[slot].get(), lengths_[slot]));
    }
  }

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      changed_.wait(lock, [this] { return written_ < made_ || done_ || failed_; });
      if (written_ == made_ || failed_) return;
      const size_t slot = written_ % kSlots;
      lock.unlock();
      const bool ok = to_.write(std::string_view(slots_[slot].get(), lengths_[slot]));
      lock.lock();
      ++written_;
      failed_ = failed_ || !ok;
      changed_.notify_all();
    }
  }

  Beside& to_;
  std::unique_ptr<char[]> slots_[kSlots];
  size_t lengths_[kSlots] = {};
  size_t made_ = 0, written_ = 0;
  bool done_ = false, failed_ = false, alone_ = false;
  std::mutex m_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace

AtomicFile::AtomicFile(const std::string& path, Sync sync) : file_(std::make_unique<Beside>(path, sync)) {}
AtomicFile::~AtomicFile() = default;
bool AtomicFile::ok() const { return file_->ok(); }
bool AtomicFile::write(std::string_view bytes) { return file_->write(bytes); }
bool AtomicFile::finish(std::string& reason) { return file_->finish(reason); }

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
  std::string reason;
  return writeFileAtomic(path, bytes, reason);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason, Sync sync) {
  Beside f(path, sync);
  for (size_t at = 0; f.ok() && at < bytes.size(); at += kPiece) f.write(bytes.substr(at, kPiece));
  return f.finish(reason);
}

bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason, Sync sync) {
  Beside f(path, sync);
  if (f.ok()) {
    PieceWriter w(f);
    for (char* to; (to = w.room()) != nullptr;) {
      const size_t n = std::min(kPiece, fill(to, kPiece));
      if (!n) break;
      w.give(n);
    }
    w.finish();
  }
  return f.finish(reason);
}

bool writeFileAtomic(const std::string& path, const std::function<std::string_view()>& next, std::string& reason,
                     Sync sync) {
  Beside f(path, sync);
  if (f.ok())
    for (std::string_view piece = next(); !piece.empty() && f.write(piece);) piece = next();
  return f.finish(reason);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason) {
  return writeFileAtomic(path, bytes, reason, Sync::ToDisk);
}

bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason) {
  return writeFileAtomic(path, fill, reason, Sync::ToDisk);
}

}  // namespace plat
