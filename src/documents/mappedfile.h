#pragma once
// A whole file's bytes without copying them: the file is mapped read-only, its pages
// taken from the page cache in one call. For the big sequence files the readers take.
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

}  // namespace docs
