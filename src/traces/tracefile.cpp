#include "traces/tracefile.h"

#include "traces/abireader.h"
#include "traces/scf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace traces {

bool traceKindOf(const uint8_t* data, size_t size, TraceKind& kind) {
  if (size >= 4 && std::memcmp(data, "ABIF", 4) == 0) {
    kind = TraceKind::Abi;
    return true;
  }
  if (size >= 4 && std::memcmp(data, ".scf", 4) == 0) {
    kind = TraceKind::Scf;
    return true;
  }
  return false;
}

TraceRead readAnyTrace(const uint8_t* data, size_t size, std::string_view path) {
  TraceKind k;
  if (!traceKindOf(data, size, k)) {
    TraceRead r;
    r.reason = "the file is neither an ABI nor an SCF trace";
    return r;
  }
  return k == TraceKind::Abi ? readAbi(data, size, path) : readScf(data, size, path);
}

namespace {

// The whole file in one uninitialised buffer: a trace is read once, whole, and a plain
// read is cheaper than mapping for files of this size.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  bool ok = false;
};

FileBytes load(const std::string& path) {
  FileBytes f;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return f;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    f.size = size_t(st.st_size);
    f.data.reset(new uint8_t[f.size ? f.size : 1]);
    size_t got = 0;
    while (got < f.size) {
      const ssize_t n = ::read(fd, f.data.get() + got, f.size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    f.size = got;  // a file that shrank while read is read as it now is
    f.ok = true;
  }
  ::close(fd);
  return f;
}

}  // namespace

TraceRead readTraceFile(const std::string& path, TraceKind kind) {
  const FileBytes f = load(path);
  if (!f.ok) {
    TraceRead r;
    r.reason = "File not found";
    return r;
  }
  return kind == TraceKind::Abi ? readAbi(f.data.get(), f.size, path) : readScf(f.data.get(), f.size, path);
}

TraceRead readAnyTraceFile(const std::string& path) {
  const FileBytes f = load(path);
  if (!f.ok) {
    TraceRead r;
    r.reason = "File not found";
    return r;
  }
  return readAnyTrace(f.data.get(), f.size, path);
}

}  // namespace traces
