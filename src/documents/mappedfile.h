#pragma once
// A whole file's bytes without copying them: the file is mapped read-only, its pages
// taken from the page cache as they are read. For the big sequence files the readers take.
//
// Another program may cut the file short while it is read. A page past the new end then
// reads as zeros instead of ending the process, and changed() says so; so does a file that
// grew or was rewritten meanwhile. Whoever reads through a MappedFile checks changed()
// when done and throws away what it read; readers stop sooner, as soon as they meet the cut
// (PassedPages::stopIfCut).
#include "platform/errors.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <ctime>

namespace docs {

class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::string_view text() const { return {data_, size_}; }
  const std::string& path() const { return path_; }

  // The file was cut short under the reads, or its size or modification time is no longer
  // what they were at the open.
  bool changed() const;
  // Throws FileChanged when changed().
  void throwIfChanged() const;

 private:
  std::string path_;
  std::string copy_;  // the bytes, when the file could not be mapped safely
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t fileSize_ = 0;  // as the open found it
  int fd_ = -1;
  int slot_ = -1;  // the live mapping's entry, or -1
  bool ok_ = false;
  bool shortRead_ = false;
  timespec mtime_{};
};

// What the user is told of a file that changed or ended while it was read.
std::string changedWhileReadMessage(const std::string& path);

// A file changed or ended while it was read: what() is that message. What was read from it
// is thrown away; nothing that was open changes.
class FileChanged : public plat::Error {
 public:
  explicit FileChanged(const std::string& path) : plat::Error(changedWhileReadMessage(path)) {}
};

// When text lies within a live MappedFile whose file changed, throws FileChanged; texts
// from anywhere else pass. For code that is handed a file's text without its MappedFile.
void throwIfChanged(std::string_view text);

// Rethrows the first FileChanged among the failures of a read's parts: the part that met the
// cut stopped there, and the others at their next step. Other failures are left to the reader.
void rethrowChanged(const std::vector<std::exception_ptr>& failures);

// As plat::guard, but FileChanged goes on to the caller, whose message it is (the guard would
// report it as an error of its own).
bool guardRead(const std::function<void()>& fn);

// Gives back the pages of a mapped file's text that a reader has passed: they are read again
// from the page cache should anyone look, so reading a big file costs little more memory than
// the records it holds. Text that no live MappedFile holds is left alone.
//
// It also stops the read once the file was cut short under it: whatever follows the cut
// reads as zeros to the end of the text, and a reader that went on through them would
// spend time, and memory for every page of zeros it touched, on a read thrown away anyway.
class PassedPages {
 public:
  explicit PassedPages(std::string_view text);
  // Everything before `upTo` has been read; given back in large steps. Throws FileChanged
  // once the file was cut.
  void passed(const char* upTo) {
    stopIfCut();
    if (active_ && upTo >= from_ + step_) release(upTo);
  }
  // Throws FileChanged once a page past the file's new end was read: one atomic load, for a
  // reader's inner loops.
  void stopIfCut() const {
    if (cut_ && cut_->load(std::memory_order_relaxed)) stop();
  }
  // memchr over [from, to) in steps, stopIfCut() between them: a search that runs into a cut
  // would otherwise read zeros to the end of the text. Null when c is not there.
  const char* find(const char* from, const char* to, char c) const {
    constexpr size_t kStep = size_t(1) << 20;
    while (from < to) {
      const size_t m = size_t(to - from) < kStep ? size_t(to - from) : kStep;
      if (const void* at = std::memchr(from, c, m)) return static_cast<const char*>(at);
      from += m;
      stopIfCut();
    }
    return nullptr;
  }
  // The stretch given back at a time: a sixteenth of the text, from 256 KB to 4 MB, so a
  // small text (or a small part of one read on several threads) is not resident whole.
  static size_t stepFor(size_t textSize);

 private:
  void release(const char* upTo);
  [[noreturn]] void stop() const;
  const std::atomic<bool>* cut_ = nullptr;
  const MappedFile* owner_ = nullptr;
  const char* from_ = nullptr;
  const char* end_ = nullptr;
  size_t step_ = 0;
  bool active_ = false;
};

}  // namespace docs
