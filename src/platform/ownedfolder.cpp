// Private folders that say whether their program still runs: each holds an owner file that
// its process keeps locked for as long as it keeps the folder. A program killed outright
// cannot remove its folders; the next start in the same place finds their locks free and
// removes them. The lock, not the pid written in it, decides: a pid may have been reused.
#include "platform/folders.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kOwnerFile = ".owner";
constexpr const char* kOwnerFileMade = ".owner.new";

std::mutex gOwnedMutex;
// Folder -> its locked owner file. Never destroyed: the folders made are removed at exit.
std::map<std::string, int>& ownedLocks() {
  static auto* m = new std::map<std::string, int>;
  return *m;
}
// Bases swept by this process already.
std::set<std::string>& sweptBases() {
  static auto* s = new std::set<std::string>;
  return *s;
}

// The names makeUniquePrivateFolder gives: "velmora-" and six letters or digits, after a dot
// when hidden.
bool ownNaming(const char* name) {
  if (*name == '.') ++name;
  static constexpr char kPrefix[] = "velmora-";
  const size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) != prefix + 6) return false;
  for (const char* c = name + prefix; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// The owner file of the folder, locked. It is locked under another name first and renamed
// into place, so a sweep never sees it free while its folder is being made.
int lockAsOwner(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return -1;
  int fd = ::openat(dfd, kOwnerFileMade, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                    ::write(fd, pid.data(), pid.size()) == ssize_t(pid.size()) &&
                    ::renameat(dfd, kOwnerFileMade, dfd, kOwnerFile) == 0;
    if (!ok) {
      ::unlinkat(dfd, kOwnerFileMade, 0);
      ::close(fd);
      fd = -1;
    }
  }
  ::close(dfd);
  return fd;
}

// Empties the open folder without following links. False when something stays, or when
// `stop` was set on the way. The owner file goes last: a folder left half emptied keeps it,
// and the next sweep takes the rest.
bool emptyFolderAt(int dfd, int depth, const std::atomic<bool>& stop) {
  if (depth > 64 || stop) return false;
  const int copy = ::dup(dfd);
  if (copy < 0) return false;
  DIR* d = ::fdopendir(copy);
  if (!d) {
    ::close(copy);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  ::closedir(d);
  bool all = true, owner = false;
  for (const std::string& n : names) {
    if (stop) return false;
    if (depth == 0 && n == kOwnerFile) {
      owner = true;
      continue;
    }
    struct stat st {};
    if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(dfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        all = false;
        continue;
      }
      emptyFolderAt(sub, depth + 1, stop);
      ::close(sub);
      if (::unlinkat(dfd, n.c_str(), AT_REMOVEDIR) != 0) all = false;
    } else if (::unlinkat(dfd, n.c_str(), 0) != 0) {
      all = false;
    }
  }
  if (stop) return false;
  if (owner && all && ::unlinkat(dfd, kOwnerFile, 0) != 0) all = false;
  return all;
}

void markSwept(const std::string& base) {
  const std::lock_guard<std::mutex> lock(gOwnedMutex);
  sweptBases().insert(absolutePath(base.empty() ? std::string(".") : base));
}

void sweep(const std::string& base, const std::atomic<bool>& stop) {
  const int bfd = ::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (bfd < 0) return;
  std::vector<std::string> names;
  if (const int copy = ::dup(bfd); copy >= 0) {
    if (DIR* d = ::fdopendir(copy)) {
      while (const dirent* e = ::readdir(d))
        if (ownNaming(e->d_name)) names.emplace_back(e->d_name);
      ::closedir(d);
    } else {
      ::close(copy);
    }
  }
  for (const std::string& n : names) {
    if (stop) break;
    // A link under such a name is never followed, and only the user's own folders are looked at.
    const int dfd = ::openat(bfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) continue;
    struct stat st {};
    if (::fstat(dfd, &st) != 0 || st.st_uid != ::geteuid()) {
      ::close(dfd);
      continue;
    }
    // Without an owner file nobody can tell whether its program runs: it stays.
    const int lfd = ::openat(dfd, kOwnerFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat ls {};
    if (lfd >= 0 && ::fstat(lfd, &ls) == 0 && S_ISREG(ls.st_mode) && ::flock(lfd, LOCK_EX | LOCK_NB) == 0) {
      // Its owner has gone; the lock held meanwhile keeps a second sweep out.
      if (emptyFolderAt(dfd, 0, stop)) ::unlinkat(bfd, n.c_str(), AT_REMOVEDIR);
    }
    if (lfd >= 0) ::close(lfd);
    ::close(dfd);
  }
  ::close(bfd);
}

// The sweeps started aside, one base after another on a thread of their own: a folder of
// many thousand files left by a killed program holds up no window. Stopped and joined as
// the program ends; a sweep stopped half way leaves the rest to the next start.
class Sweeps {
 public:
  ~Sweeps() { halt(true); }
  void add(const std::string& base) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    queue_.push_back(base);
    if (running_) return;
    if (thread_.joinable()) thread_.join();  // ended: giving up the lock was its last step
    running_ = true;
    thread_ = std::thread([this] { run(); });
  }
  // Ends the sweep under way and drops those waiting; a later add starts afresh unless
  // `forGood`.
  void halt(bool forGood) {
    std::thread ending;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      closed_ = closed_ || forGood;
      ending = std::move(thread_);
    }
    if (ending.joinable()) ending.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    stop_ = false;
  }

 private:
  void run() {
    for (;;) {
      std::string base;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty() || stop_) {
          running_ = false;
          return;
        }
        base = std::move(queue_.front());
        queue_.pop_front();
      }
      sweep(base, stop_);
    }
  }
  std::mutex mutex_;
  std::deque<std::string> queue_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool running_ = false, closed_ = false;
};

Sweeps& sweeps() {
  static Sweeps s;
  return s;
}

}  // namespace

std::string makeOwnedPrivateFolder(const std::string& base, bool hidden) {
  const std::string root = base.empty() ? std::string(".") : base;
  bool swept = false;
  {
    const std::lock_guard<std::mutex> lock(gOwnedMutex);
    swept = sweptBases().count(absolutePath(root)) > 0;
  }
  if (!swept) sweepAbandonedPrivateFoldersAside(root);
  std::string dir = makeUniquePrivateFolder(root, hidden);
  if (dir.empty()) return dir;
  const int fd = lockAsOwner(dir);
  if (fd >= 0) {
    const std::lock_guard<std::mutex> lock(gOwnedMutex);
    ownedLocks()[dir] = fd;
  }
  return dir;
}

void removeOwnedPrivateFolder(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // Let go of the lock only once the folder is gone.
  const std::lock_guard<std::mutex> lock(gOwnedMutex);
  auto& locks = ownedLocks();
  if (auto it = locks.find(dir); it != locks.end()) {
    ::close(it->second);
    locks.erase(it);
  }
}

void removeAbandonedPrivateFolders(const std::string& base) {
  markSwept(base);
  const std::atomic<bool> never{false};
  sweep(base, never);
}

void sweepAbandonedPrivateFoldersAside(const std::string& base) {
  markSwept(base);
  sweeps().add(base);
}

void stopPrivateFolderSweeps() { sweeps().halt(false); }

}  // namespace plat
