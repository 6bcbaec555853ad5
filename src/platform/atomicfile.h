#pragma once
// Saving through a file beside the target: the reasons of a failed save in words a user can
// act on, the one temporary name every half-written file has, and a file written piece by
// piece that replaces its target whole.
#include "platform/folders.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {

// The reason a write of `path` failed with the system error `err`, in words a user can act
// on: a missing folder, a read-only file or disk, a full disk.
std::string writeFailureReason(const std::string& path, int err);
// The reason the last atomic write on this thread failed; empty after one that succeeded.
const std::string& lastWriteFailure();
// The message of a failed save: its fixed first line, then the file and the reason.
std::string saveFailedText(const std::string& path, const std::string& reason);

// Every half-written file the program keeps beside a target is named
// "<target>.~<process id>-<n>.tmp". A save removes those of its own target that a process
// no longer running left behind (a killed save) before it writes.
void removeStaleTemps(const std::string& target);
// A new empty file of that name beside `target`, mode 0666 less the umask; its descriptor,
// or -1 with errno set. Stale ones of the target are removed first.
int createTempBeside(const std::string& target, std::string& temp);

namespace detail {
class Beside;
}

// A file written piece by piece that replaces `path` whole when finished, as
// writeFileAtomic does; dropped unless finished.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path, Sync sync = Sync::ToDisk);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  bool ok() const;
  bool write(std::string_view bytes);
  // Replaces the target; false with the reason when any step failed.
  bool finish(std::string& reason);

 private:
  std::unique_ptr<detail::Beside> file_;
};

}  // namespace plat
