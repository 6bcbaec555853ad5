#pragma once
// Runs a program as a fresh process and measures its wall time and peak resident memory.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ProcRun {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system: on a loaded machine the steadier figure
  long peakKb = 0;
  int status = -1;
};

// The highest resident size this process has had, in KB.
inline long ownPeakKb() {
  rusage ru{};
  return getrusage(RUSAGE_SELF, &ru) == 0 ? ru.ru_maxrss : 0;
}

// quiet: its output goes nowhere; stdoutFile, when given, takes its standard output.
inline ProcRun runFresh(const std::vector<std::string>& argv, bool quiet = true, const std::string& stdoutFile = "") {
  // The kernel gives a program started by posix_spawn the peak the parent had reached, so a
  // child of a bench that has ever held a large input would report the bench's size: then
  // GNU time, itself small, starts it and reports its own peak.
  std::vector<std::string> run = argv;
  char peakFile[] = "/tmp/velmora-peak-XXXXXX";
  int peakFd = -1;
  if (ownPeakKb() > 32 * 1024 && access("/usr/bin/time", X_OK) == 0 && (peakFd = mkstemp(peakFile)) >= 0) {
    close(peakFd);
    run.insert(run.begin(), {"/usr/bin/time", "-q", "-f", "%M", "-o", peakFile});
  }
  std::vector<char*> args;
  for (const auto& a : run) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(stdout);  // or the child writes the parent's pending output again
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (!stdoutFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProcRun r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (peakFd >= 0) unlink(peakFile);
    r.status = 127;
    return r;
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakKb = ru.ru_maxrss;
  r.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (peakFd >= 0) {
    if (FILE* f = std::fopen(peakFile, "r")) {
      // A killed or failing child makes time write a line before the figure.
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (long kb = std::atol(line); kb > 0) r.peakKb = kb;
      std::fclose(f);
    }
    unlink(peakFile);
  }
  return r;
}

inline bool haveProgram(const char* name) {
  return runFresh({"sh", "-c", std::string("command -v ") + name}).status == 0;
}

// Like runFresh, but a run still going after limitSeconds is killed and reported with
// status -2: the caller prints "not finished", never a ratio against a stopped run.
inline ProcRun runFreshLimited(const std::vector<std::string>& argv, double limitSeconds, bool quiet = true,
                               const std::string& stdoutFile = "") {
  std::vector<std::string> wrapped = {"timeout", "-s", "KILL", std::to_string(limitSeconds)};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  ProcRun r = runFresh(wrapped, quiet, stdoutFile);
  if (r.status == -1 || r.status == 137 || r.status == 124) r.status = -2;
  return r;
}

// Where a bench's private files go: $TMPDIR, else /tmp.
inline std::string benchTempBase() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// A private folder for one bench run, removed at the end (never a fixed path under /tmp).
struct BenchTempDir {
  std::string path;
  BenchTempDir() {
    std::string tmpl = benchTempBase() + "/velmora-bench-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path = buf.data();
  }
  ~BenchTempDir() {
    if (!path.empty()) runFresh({"/bin/rm", "-rf", path});
  }
  BenchTempDir(const BenchTempDir&) = delete;
  BenchTempDir& operator=(const BenchTempDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// A fresh process's standard output when it ended well; nothing when it failed (exit status,
// signal, not started), whatever it printed before. Its standard error is shown; `run`, when
// given, gets its times.
inline std::optional<std::string> freshOutput(const std::vector<std::string>& argv, ProcRun* run = nullptr) {
  std::string tmpl = benchTempBase() + "/velmora-out-XXXXXX";
  std::vector<char> path(tmpl.begin(), tmpl.end());
  path.push_back('\0');
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  close(fd);
  const ProcRun r = runFresh(argv, false, path.data());
  if (run) *run = r;
  std::string out;
  if (FILE* f = std::fopen(path.data(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  unlink(path.data());
  if (r.status != 0) return std::nullopt;
  return out;
}

// Larger inputs only when asked: scripts/bench runs every bench at its default size.
inline bool benchLarge() {
  const char* v = std::getenv("VELMORA_BENCH_LARGE");
  return v && *v && std::string(v) != "0";
}

// Summary rows: one line each, "SUMMARY|workload|ours|reference|ratio|target|met", collected by
// scripts/bench into the table it prints at the end.
inline void summaryLine(const std::string& workload, const std::string& ours, const std::string& reference,
                        const std::string& ratio, const std::string& target, const std::string& met) {
  std::printf("SUMMARY|%s|%s|%s|%s|%s|%s\n", workload.c_str(), ours.c_str(), reference.c_str(), ratio.c_str(),
              target.c_str(), met.c_str());
  std::fflush(stdout);
}

inline std::string benchFmt(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A figure that is missing: a run that failed, or a median of no runs. Every row refuses it.
constexpr double kNoFigure = std::numeric_limits<double>::quiet_NaN();

// A figure a child measured itself and printed first; none when it failed or printed none.
inline double childFigure(const std::vector<std::string>& argv) {
  const std::optional<std::string> out = freshOutput(argv);
  double v = 0;
  return out && std::sscanf(out->c_str(), "%lf", &v) == 1 && std::isfinite(v) ? v : kNoFigure;
}

// For a child that prints lines of its own: they are shown, and the figure is the number after
// `key` on the last line holding it; none when the child failed or printed no such line.
inline double keyedFigure(const std::vector<std::string>& argv, const std::string& key) {
  const std::optional<std::string> out = freshOutput(argv);
  if (!out) {
    std::printf("(%s failed)\n", argv[0].c_str());
    return kNoFigure;
  }
  std::fputs(out->c_str(), stdout);
  const size_t at = out->rfind(key);
  double v = 0;
  return at != std::string::npos && std::sscanf(out->c_str() + at + key.size(), "%lf", &v) == 1 && std::isfinite(v)
             ? v
             : kNoFigure;
}

// A figure as a printed line shows it: "failed" for a run that gave none.
inline std::string figureText(const char* fmt, double v) { return std::isfinite(v) ? benchFmt(fmt, v) : "failed"; }

// a / b for a printed line; "-" where either side gave no figure.
inline std::string ratioText(const char* fmt, double a, double b) {
  return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0 ? benchFmt(fmt, a / b) : "-";
}

// Our run's seconds (wall, or processor with `cpu`), or no figure when it failed.
inline double oursSeconds(const ProcRun& r, bool cpu = false) {
  return r.status == 0 ? (cpu ? r.cpuSeconds : r.seconds) : kNoFigure;
}

// A reference's seconds as summaryRatio takes them: 0 when its program is not installed
// (status 127), -1 when stopped at its limit, no figure when it ran and failed.
inline double referenceSeconds(const ProcRun& r, bool cpu = false) {
  if (r.status == 0) return cpu ? r.cpuSeconds : r.seconds;
  if (r.status == 127) return 0;
  if (r.status == -2) return -1;
  return kNoFigure;
}

// A reference's figure as summaryRatio takes it, for a printed line: "failed", "not finished",
// "unavailable" or the figure.
inline std::string referenceText(const char* fmt, double v) {
  return std::isnan(v) ? "failed" : v < 0 ? "not finished" : v == 0 ? "unavailable" : benchFmt(fmt, v);
}

// Ours against a reference tool on the same work. theirsSeconds < 0: the reference was stopped
// at its limit ("not finished"); == 0: not installed ("unavailable"); no figure: it failed.
// maxRatio <= 0: no target. Our figure zero or missing: the run failed, and the row is missed
// whatever its target.
inline bool summaryRatio(const std::string& workload, double oursSeconds, const std::string& refName,
                         double theirsSeconds, double maxRatio) {
  const std::string target = maxRatio > 0 ? benchFmt("<= %.2fx", maxRatio) : "no target";
  const bool theirsOk = std::isfinite(theirsSeconds) && theirsSeconds > 0;
  const std::string reference = refName + " " + referenceText("%.3f s", theirsSeconds);
  if (!(std::isfinite(oursSeconds) && oursSeconds > 0)) {
    summaryLine(workload, "failed", reference, "-", target, "missed");
    return false;
  }
  const std::string ours = benchFmt("%.3f s", oursSeconds);
  if (!theirsOk) {
    summaryLine(workload, ours, reference, "-", target, "-");
    return false;
  }
  const double ratio = oursSeconds / theirsSeconds;
  const bool met = maxRatio <= 0 || ratio <= maxRatio;
  summaryLine(workload, ours, reference, benchFmt("%.3fx", ratio), target,
              maxRatio > 0 ? (met ? "met" : "missed") : "-");
  return met;
}

// A figure against a stated bound of its own (seconds, a multiple of the file size...). A
// missing figure, or one of zero or less unless `mayBeZeroOrLess` (a difference), is a failed run.
inline bool summaryBound(const std::string& workload, double value, const std::string& unit, double maxValue,
                         const std::string& reference = "-", bool mayBeZeroOrLess = false) {
  const std::string bound = benchFmt("<= %.3f ", maxValue) + unit;
  if (!std::isfinite(value) || (!mayBeZeroOrLess && value <= 0)) {
    summaryLine(workload, "failed", reference, "-", bound, "missed");
    return false;
  }
  const bool met = value <= maxValue;
  summaryLine(workload, benchFmt("%.3f ", value) + unit, reference, "-", bound, met ? "met" : "missed");
  return met;
}

// A figure with no target: shown as it is, or, for a run that gave none, a failed row.
inline void summaryFigure(const std::string& workload, double value, const char* fmt,
                          const std::string& reference = "-") {
  if (std::isfinite(value)) summaryLine(workload, benchFmt(fmt, value), reference, "-", "-", "-");
  else summaryLine(workload, "failed", reference, "-", "-", "missed");
}

// The median; no figure for no runs, or when one of them gave none.
inline double benchMedian(std::vector<double> v) {
  if (v.empty() || std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); })) return kNoFigure;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The machine's load, printed beside figures taken on a shared machine.
inline std::string benchLoadAverage() {
  std::string a, b, c;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    char x[32], y[32], z[32];
    if (std::fscanf(f, "%31s %31s %31s", x, y, z) == 3) a = x, b = y, c = z;
    std::fclose(f);
  }
  return "load average " + a + " " + b + " " + c;
}
