#pragma once
// A whole file's bytes without copying them: the file is mapped read-only, its pages
// taken from the page cache as they are read. For the big sequence files the readers take.
#include <string>
#include <string_view>

namespace docs {

class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::string_view text() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
  bool mapped_ = false;
};

// Gives back the pages of a mapped file's text that a reader has passed: they are read again
// from the page cache should anyone look, so reading a big file costs little more memory than
// the records it holds. Text that no live MappedFile holds is left alone.
class PassedPages {
 public:
  explicit PassedPages(std::string_view text);
  // Everything before `upTo` has been read; given back in large steps.
  void passed(const char* upTo) {
    if (active_ && upTo >= from_ + step_) release(upTo);
  }
  // The stretch given back at a time: a sixteenth of the text, from 256 KB to 4 MB, so a
  // small text (or a small part of one read on several threads) is not resident whole.
  static size_t stepFor(size_t textSize);

 private:
  void release(const char* upTo);
  const char* from_ = nullptr;
  const char* end_ = nullptr;
  size_t step_ = 0;
  bool active_ = false;
};

}  // namespace docs
