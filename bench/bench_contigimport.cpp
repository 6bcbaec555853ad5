// Importing a big phrap .ace file (about 100 MB: 40 contigs of up to 40 kb with up to 3000
// reads each) against Biopython's Bio.Sequencing.Ace.parse and staden's tg_index -A on the
// same file in the same run. Every reader runs in a fresh process; its peak memory is
// that process's maximum resident size.
//
// Size: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "contig/contigdocument.h"
#include "contigimport/aceimport.h"

#include "acegen.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
  double seconds = -1;
  double peakMb = 0;
  long pageFaults = 0;  // minor faults: on a loaded virtual machine these dominate
  double userSeconds = 0, systemSeconds = 0;
};

// Runs a program as a fresh process and measures its wall time, peak memory and page faults.
Run measure(const std::function<int()>& fn, const std::vector<std::string>& argv, const std::string& cwd = {}) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (!argv.empty()) {
      std::vector<char*> a;
      for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execvp(a[0], a.data());
      _exit(127);
    }
    _exit(fn());
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  Run r;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMb = double(ru.ru_maxrss) / 1024.0;
    r.pageFaults = ru.ru_minflt;
    r.userSeconds = double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) / 1e6;
    r.systemSeconds = double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1e6;
  }
  return r;
}

void line(const char* what, const Run& r, double fileMb) {
  if (r.seconds < 0) {
    std::printf("  %-34s unavailable\n", what);
    return;
  }
  std::printf("  %-34s %8.3f s (user %.3f, system %.3f)   peak %7.1f MB (%.2f x the file)   %ld page faults\n", what,
              r.seconds, r.userSeconds, r.systemSeconds, r.peakMb, r.peakMb / fileMb, r.pageFaults);
}

}  // namespace

int main(int argc, char** argv) {
  // The import itself, run as a fresh process of its own by the measurement below.
  if (argc == 4 && std::string(argv[1]) == "--import") {
    contig::ContigDocument doc;
    const ace::FileRead r = ace::ReadAceFile(doc, argv[2]);
    return r == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string path = dir.filePath("big.ace").toStdString();
  acegen::Shape shape;
  shape.contigs = std::getenv("VELMORA_BENCH_ACE_CONTIGS") ? std::atoi(std::getenv("VELMORA_BENCH_ACE_CONTIGS")) : 40;
  shape.minConsensus = 20000;
  shape.maxConsensus = 40000;
  shape.minReads = 2000;
  shape.maxReads = 3000;
  shape.minReadLength = 500;
  shape.maxReadLength = 900;
  shape.seed = 7;
  {
    const std::string text = acegen::generate(shape);
    std::ofstream(path, std::ios::binary) << text;
  }
  std::ifstream sz(path, std::ios::binary | std::ios::ate);
  const double fileMb = double(sz.tellg()) / (1024.0 * 1024.0);
  std::printf("phrap .ace import: %d contigs, %.1f MB\n", shape.contigs, fileMb);

  const Run ours = measure({}, {QCoreApplication::applicationFilePath().toStdString(), "--import", path,
                                std::to_string(shape.contigs)});
  const Run bio = measure({}, {"/usr/bin/python3", "-c",
                               "import sys\nfrom Bio.Sequencing import Ace\nn = sum(len(c.reads) for c in "
                               "Ace.parse(open(sys.argv[1])))\n",
                               path});
  // Debian keeps staden's tools out of PATH.
  std::string tg = QStandardPaths::findExecutable("tg_index").toStdString();
  if (tg.empty()) tg = QStandardPaths::findExecutable("tg_index", {"/usr/lib/staden/bin"}).toStdString();
  Run staden;
  if (!tg.empty()) {
    // Its wrapper script finds the program beside it only through PATH.
    const std::string folder = tg.substr(0, tg.rfind('/'));
    setenv("PATH", (folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str(), 1);
  }
  if (!tg.empty()) staden = measure({}, {tg, "-A", "-o", dir.filePath("tgdb").toStdString(), path}, dir.path().toStdString());

  line("velmora ReadAceFile into rows", ours, fileMb);
  line("Biopython Bio.Sequencing.Ace.parse", bio, fileMb);
  line("staden tg_index -A", staden, fileMb);
  if (bio.seconds > 0) {
    std::printf("  ratio Biopython / velmora: %.1f x (wanted at least 20)\n", bio.seconds / ours.seconds);
    std::printf("  ratio of user time:        %.1f x\n", bio.userSeconds / std::max(ours.userSeconds, 1e-6));
  }
  if (staden.seconds > 0) std::printf("  ratio tg_index / velmora:  %.2f x (wanted at least 1)\n", staden.seconds / ours.seconds);
  std::printf("  velmora peak memory / file: %.2f (wanted under 2)\n", ours.peakMb / fileMb);
  return 0;
}
