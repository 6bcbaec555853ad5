#include "platform/cores.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace plat::cores {

namespace {

// A small file of the kernel's whole (they are made as they are read); empty when missing.
std::string smallFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  for (ssize_t n; text.size() < (size_t(64) << 10) && (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fd);
  return text;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// A positive decimal number of at most 18 digits.
std::optional<uint64_t> positive(std::string_view s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v == 0) return std::nullopt;
  return v;
}

std::optional<unsigned> processors(uint64_t quota, uint64_t period) {
  const uint64_t n = (quota + period - 1) / period;
  return unsigned(std::clamp<uint64_t>(n, 1, 1u << 20));
}

std::optional<unsigned> smaller(std::optional<unsigned> a, std::optional<unsigned> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The control group at `path` ("/" or "/a/b") under `mount`, and each above it up to the mount.
template <class Fn>
void upFrom(const std::string& mount, std::string path, Fn fn) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  for (;;) {
    fn(mount + path);
    if (path.empty()) return;
    path.erase(path.rfind('/'));
  }
}

bool isFolder(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace

std::optional<unsigned> quotaOfCpuMax(std::string_view text) {
  text = trimmed(text);
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> period = positive(trimmed(text.substr(blank + 1)));
  const std::optional<uint64_t> quota = positive(text.substr(0, blank));
  if (!quota || !period) return std::nullopt;  // "max", or not of this form
  return processors(*quota, *period);
}

std::optional<unsigned> quotaOfCfs(std::string_view quota, std::string_view period) {
  const std::optional<uint64_t> q = positive(trimmed(quota)), p = positive(trimmed(period));
  if (!q || !p) return std::nullopt;  // -1: no quota
  return processors(*q, *p);
}

std::optional<unsigned> cgroupQuota(std::string_view procSelfCgroup, const std::string& root) {
  std::optional<unsigned> least;
  while (!procSelfCgroup.empty()) {
    const size_t eol = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, eol);
    procSelfCgroup.remove_prefix(eol == std::string_view::npos ? procSelfCgroup.size() : eol + 1);
    // "hierarchy:controllers:path"
    const size_t c1 = line.find(':'), c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string path(trimmed(line.substr(c2 + 1)));
    if (path.empty() || path[0] != '/') continue;
    if (line.substr(0, c1) == "0" && controllers.empty()) {
      upFrom(root, path, [&](const std::string& dir) { least = smaller(least, quotaOfCpuMax(smallFile(dir + "/cpu.max"))); });
      continue;
    }
    bool cpu = false;
    for (std::string_view rest = controllers; !rest.empty();) {
      const size_t comma = rest.find(',');
      cpu = cpu || rest.substr(0, comma) == "cpu";
      rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
    if (!cpu) continue;
    // Mounted under the controllers' names ("cpu,cpuacct"), usually with "cpu" beside it.
    std::string mount = root + "/" + std::string(controllers);
    if (!isFolder(mount)) mount = root + "/cpu";
    upFrom(mount, path, [&](const std::string& dir) {
      least = smaller(least, quotaOfCfs(smallFile(dir + "/cpu.cfs_quota_us"), smallFile(dir + "/cpu.cfs_period_us")));
    });
  }
  return least;
}

}  // namespace plat::cores

namespace plat {

unsigned usableCores() {
  unsigned n = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = unsigned(CPU_COUNT(&set));
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  if (const std::optional<unsigned> q = cores::cgroupQuota(cores::smallFile("/proc/self/cgroup"), "/sys/fs/cgroup")) n = std::min(n, *q);
  return std::max(1u, n);
}

namespace {
std::atomic<int> gPlainPaths{0};
}  // namespace

bool vectorPaths() { return gPlainPaths.load(std::memory_order_relaxed) == 0; }

bool byteShuffle() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool have = __builtin_cpu_supports("ssse3");
  return have && vectorPaths();
#else
  return false;
#endif
}

PlainVectorPath::PlainVectorPath() { gPlainPaths.fetch_add(1, std::memory_order_relaxed); }
PlainVectorPath::~PlainVectorPath() { gPlainPaths.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace plat
