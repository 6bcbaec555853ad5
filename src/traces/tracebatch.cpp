#include "traces/tracebatch.h"

#include "traces/abireader.h"
#include "traces/replacefile.h"
#include "traces/scf.h"
#include "traces/traceexport.h"
#include "traces/tracefile.h"
#include "traces/traceview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <unordered_set>

namespace traces {

std::string batchBaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

namespace {

// One buffer for every file of a run: it only grows, so the next file of like size reuses
// pages already in use instead of fresh ones.
struct Bytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  size_t room = 0;
};

// The whole file, or false when it cannot be opened as a plain file.
bool loadFile(const std::string& path, Bytes& b) {
  b.size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    if (b.room < size_t(st.st_size) + 1) {
      b.data.reset();
      b.room = size_t(st.st_size) + 1;
      b.data.reset(new uint8_t[b.room]);
    }
    size_t got = 0;
    while (got < size_t(st.st_size)) {
      const ssize_t n = ::read(fd, b.data.get() + got, size_t(st.st_size) - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += size_t(n);
    }
    b.size = got;
  }
  ::close(fd);
  return ok;
}

// "ABIF" or ".scf" followed by a zero byte.
bool kindOf(const Bytes& b, TraceKind& kind) {
  return b.size >= 5 && b.data[4] == 0 && traceKindOf(b.data.get(), b.size, kind);
}

}  // namespace

BatchResult runTraceBatch(BatchJob job, const std::vector<std::string>& files, const std::string& folder,
                          const BatchOptions& options) {
  const bool convert = job == BatchJob::AbiToScf;
  const std::string ext = convert ? ".scf" : ".txt";
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  BatchResult result;
  result.logPath = dir + "/" + (convert ? kAbiToScfLogName : kTraceDataLogName);
  std::unordered_set<std::string> used;
  const int count = int(files.size());
  Bytes b;
  TraceRead r;  // its channel buffers serve every ABI file of the run
  for (int i = 0; i < count; ++i) {
    if (options.progress) options.progress(i, count);
    const std::string& path = files[size_t(i)];
    if (!loadFile(path, b)) {
      result.lines.push_back("Error: " + path + ": Unable to open file");
      continue;
    }
    TraceKind kind;
    const bool known = kindOf(b, kind);
    if (convert && (!known || kind != TraceKind::Abi)) {
      result.lines.push_back("Error: " + path + " Does not appear to be an ABI trace file");
      continue;
    }
    if (!known) {
      result.lines.push_back("Error: " + path + " Does not appear to be a sequence trace file");
      continue;
    }
    if (kind == TraceKind::Abi)
      readAbi(b.data.get(), b.size, path, r);
    else
      r = readScf(b.data.get(), b.size, path);
    if (!r.ok) {
      result.lines.push_back("Error: " + path + ": " + r.reason);
      continue;
    }
    // A later file of the same base name gets a numbered name instead of replacing the
    // earlier one's output.
    const std::string base = dir + "/" + batchBaseName(path);
    std::string out = base + ext;
    for (int n = 2; used.count(out); ++n) out = base + "_" + std::to_string(n) + ext;
    used.insert(out);
    const bool ok = convert ? writeScfFile(r.record, out, options.versionText, options.dateText, false)
                            : exportTraceValues(out, r.record,
                                                {options.versionText, shownText(r.record, false, false), {}}, false);
    if (!ok) {
      result.lines.push_back("Error: " + path + " to " + out + ": Unable to write file");
      continue;
    }
    ++result.written;
    result.lines.push_back(path + " to " + out + ": O.K.");
  }
  std::string log;
  for (const std::string& l : result.lines) log += l + "\n";
  result.logWritten = replaceFile(result.logPath, log, false);
  return result;
}

}  // namespace traces
