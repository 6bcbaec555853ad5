#pragma once
// A bench's input mapped read-only; for FASTA, its records as views into the mapping (the
// bench generators put each record on one line). A window holds its rows in memory
// already, so a child run that stands for a window command reads without copying every
// residue.
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

struct MappedText {
  void* base = MAP_FAILED;
  size_t size = 0;
  explicit MappedText(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat st{};
    if (fd < 0) return;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      size = size_t(st.st_size);
      base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    close(fd);
  }
  MappedText(const MappedText&) = delete;
  MappedText& operator=(const MappedText&) = delete;
  ~MappedText() {
    if (base != MAP_FAILED) munmap(base, size);
  }
  bool ok() const { return base != MAP_FAILED; }
  std::string_view text() const { return ok() ? std::string_view(static_cast<const char*>(base), size) : std::string_view(); }
};

struct MappedFasta {
  MappedText file;
  std::vector<std::string_view> titles, seqs;
  explicit MappedFasta(const std::string& path) : file(path) {
    const std::string_view all = file.text();
    size_t at = 0;
    while (at < all.size()) {
      size_t eol = all.find('\n', at);
      if (eol == std::string_view::npos) eol = all.size();
      std::string_view line = all.substr(at, eol - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty() && line[0] == '>') {
        titles.push_back(line.substr(1));
        seqs.emplace_back();
      } else if (!seqs.empty()) {
        seqs.back() = line;
      }
      at = eol + 1;
    }
  }
};
