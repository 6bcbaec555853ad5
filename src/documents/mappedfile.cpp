#include "documents/mappedfile.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace docs {

namespace {

// The live mappings, so only their pages are ever given back.
std::mutex& registryLock() {
  static std::mutex m;
  return m;
}
std::vector<std::pair<const char*, size_t>>& registry() {
  static std::vector<std::pair<const char*, size_t>> r;
  return r;
}

size_t pageSize() {
  static const auto page = size_t(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size_ = size_t(st.st_size);
    if (size_ == 0) {
      ok_ = true;
    } else {
      // Not populated up front: the readers give back what they have passed, so only a
      // window of the file is resident at a time (read faults map 64 KB each).
      void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const char*>(p);
        ok_ = mapped_ = true;
      }
    }
  }
  ::close(fd);
  if (!ok_) size_ = 0;
  if (mapped_) {
    const std::lock_guard<std::mutex> lock(registryLock());
    registry().emplace_back(data_, size_);
  }
}

MappedFile::~MappedFile() {
  if (!mapped_) return;
  {
    const std::lock_guard<std::mutex> lock(registryLock());
    auto& r = registry();
    r.erase(std::find(r.begin(), r.end(), std::make_pair(data_, size_)));
  }
  ::munmap(const_cast<char*>(data_), size_);
}

size_t PassedPages::stepFor(size_t textSize) {
  return std::clamp(textSize / 16, size_t(256) << 10, size_t(4) << 20);
}

PassedPages::PassedPages(std::string_view text) : step_(stepFor(text.size())) {
  if (text.empty()) return;
  const std::lock_guard<std::mutex> lock(registryLock());
  for (const auto& [data, size] : registry()) {
    if (text.data() >= data && text.data() + text.size() <= data + size) {
      from_ = text.data();
      end_ = text.data() + text.size();
      active_ = true;
      return;
    }
  }
}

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
