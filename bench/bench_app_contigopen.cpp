// Opening contig documents to a shown contig window with the program itself: the `velmora`
// binary started offscreen with the file on its command line and the quit-when-shown switch
// (VELMORA_QUIT_WHEN_SHOWN), so each run is the program's whole start (font warm-up, style,
// main frame), the open by content, the first paint of the window and the program's Exit.
//   - a generated multiple-contig file (200 rows of 30 kb, 300 reads each) against the model's
//     reader alone on the same file;
//   - two generated phrap .ace files of 40 contigs against Biopython's Bio.Sequencing.Ace.parse
//     taking every read's sequence from the same file: ~82 MB of contigs of 300 kb with about
//     43 700 reads, and ~90 MB of contigs of 20 to 40 kb with about 100 000 reads. Each is also
//     opened with the program held to one processor (its CPU is what threads are measured
//     against: they must shorten the open, not only spend more), and beside the first stands
//     the floor, the same program path with the 15 KB sample .ace (a near-empty shown window).
//     The second is also opened and closed five times in one program (the sample's window
//     open beside it): what the program holds after the last close is bounded by what it held
//     before the first open, so a closed document gives its memory back.
// Every run is a fresh process; the sides take turns in VELMORA_BENCH_ROUNDS rounds (at least
// 3), each figure the median. Every process ends as it would on its own (the model children
// free their documents, Python its objects, the program closes its windows).
//
// Contigs in each .ace: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "acegen.h"
#include "benchproc.h"
#include "contiggen.h"

#include "app/TAlignMainForm.h"
#include "app/entry.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "contigwin/TcontigAlignForm.h"
#include "platform/cores.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A run stopped after this long is reported as not finished (a question box waits forever).
constexpr double kLimitSeconds = 600;

struct Side {
  std::vector<double> wall, cpu;
  long peakKb = 0;
  int lastStatus = 0;
  void add(const ProcRun& r, bool ok) {
    wall.push_back(ok ? r.seconds : kNoFigure);
    cpu.push_back(ok ? r.cpuSeconds : kNoFigure);
    peakKb = std::max(peakKb, r.peakKb);
    if (!ok) lastStatus = r.status == 0 ? 1 : r.status;
  }
  bool ok() const { return std::none_of(wall.begin(), wall.end(), [](double x) { return std::isnan(x); }); }
};

void line(const char* what, const Side& s, double fileMb = 0) {
  if (!s.ok()) {
    std::printf("  %-52s failed (status %d)\n", what, s.lastStatus);
    return;
  }
  const double mb = double(s.peakKb) / 1024.0;
  std::printf("  %-52s %8.3f s (CPU %.3f s)   peak %7.1f MB", what, benchMedian(s.wall), benchMedian(s.cpu), mb);
  if (fileMb > 0) std::printf(" (%.2f x the file)", mb / fileMb);
  std::printf("\n");
}

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The program on `path`: it must have shown a contig window (the switch prints its object name).
bool programRun(Side& side, const std::string& program, const std::string& path, const std::string& shownFile) {
  const ProcRun r = runFreshLimited({program, path}, kLimitSeconds, true, shownFile);
  const bool ok = r.status == 0 && readAll(shownFile).rfind("contigAlignForm\t", 0) == 0;
  if (!ok) std::printf("  velmora on %s: status %d, shown \"%s\"\n", path.c_str(), r.status, readAll(shownFile).c_str());
  side.add(r, ok);
  return ok;
}

// The processors this process may run on.
std::vector<int> allowedCpus() {
  std::vector<int> out;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

// Runs `body` with this process held to one processor, which the processes it starts inherit;
// the whole set again afterwards.
template <class Body>
void onOneCpu(int cpu, Body body) {
  cpu_set_t all, one;
  CPU_ZERO(&all);
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  const bool held = sched_getaffinity(0, sizeof all, &all) == 0 && sched_setaffinity(0, sizeof one, &one) == 0;
  body(held);
  if (held) sched_setaffinity(0, sizeof all, &all);
}

struct AceRun {
  const BenchTempDir& dir;
  std::string program, self, shown;
  int rounds;
  bool haveBio;
};

struct AceTargets {
  double wall, cpu, oneCoreCpu, peak;
  // The resident size after the file was opened and closed kCycles times in one program,
  // against the same before the first open; 0: not measured.
  double afterClose = 0;
};

constexpr int kCycles = 5;

// One generated .ace opened by the program: as it runs, held to one processor, and the
// floor, against Biopython's reader and the model's reader alone. `withFloor`: the floor
// rows (the same for every file) are given with this file's.
bool measureAce(const AceRun& run, const char* shapeName, const acegen::Shape& shape, const AceTargets& target,
                bool withFloor) {
  const std::string aceFile = run.dir.file("big.ace");
  std::ofstream(aceFile, std::ios::binary | std::ios::trunc) << acegen::generate(shape);
  malloc_trim(0);
  std::ifstream as(aceFile, std::ios::binary | std::ios::ate);
  const double aceMb = double(as.tellg()) / (1024.0 * 1024.0);
  const std::string small = std::string(VELMORA_SOURCE_ROOT) + "/tests/fixtures/contigimport/consed_sample.ace";
  const std::vector<int> cpus = allowedCpus();
  const int oneCpu = cpus.empty() ? 0 : cpus.back();
  std::printf("phrap .ace file, %s: %d contigs, %.1f MB, %d alternated rounds, one-core runs on processor %d (%s)\n",
              shapeName, shape.contigs, aceMb, run.rounds, oneCpu, benchLoadAverage().c_str());
  runFresh({"cat", aceFile});
  // Held to one processor, the program must see one: else its one-core run would still split
  // its work into parts that take turns.
  bool oneSeen = false;
  onOneCpu(oneCpu, [&](bool held) {
    const std::optional<std::string> out = freshOutput({run.self, "--cores"});
    oneSeen = held && out && std::atoi(out->c_str()) == 1;
    if (!oneSeen) std::printf("  held to one processor, the program sees %s\n", out ? out->c_str() : "(failed)");
  });
  Side aceModel, aceWindow, oneCore, floorWindow, bio;
  // The program's resident size after the last close / before the first open, each round.
  std::vector<double> afterClose;
  const std::string cycleOut = run.dir.file("cycle.txt");
  for (int r = 0; r < run.rounds; ++r) {
    const ProcRun m = runFreshLimited({run.self, "--ace", aceFile, std::to_string(shape.contigs)}, kLimitSeconds);
    aceModel.add(m, m.status == 0);
    // The window holds the contigs and the consensus row.
    programRun(aceWindow, run.program, aceFile, run.shown);
    onOneCpu(oneCpu, [&](bool held) {
      if (held && oneSeen) {
        programRun(oneCore, run.program, aceFile, run.shown);
      } else {
        ProcRun none;
        none.status = 1;
        oneCore.add(none, false);
      }
    });
    if (run.haveBio) {
      // Biopython's reader builds every read's records; the loop takes each read's sequence.
      const ProcRun b = runFreshLimited({"/usr/bin/python3", "-c",
                                         "import sys\nfrom Bio.Sequencing import Ace\nn = 0\n"
                                         "for c in Ace.parse(open(sys.argv[1])):\n"
                                         "    for r in c.reads:\n        n += len(r.rd.sequence)\n",
                                         aceFile},
                                        kLimitSeconds);
      bio.add(b, b.status == 0);
    }
    if (withFloor) programRun(floorWindow, run.program, small, run.shown);
    if (target.afterClose > 0) {
      const ProcRun c = runFreshLimited({run.self, "--cycle", small, aceFile, std::to_string(kCycles),
                                         std::to_string(shape.contigs + 1)},
                                        kLimitSeconds, true, cycleOut);
      long before = 0, after = 0;
      const bool ok = c.status == 0 && std::sscanf(readAll(cycleOut).c_str(), "%ld %ld", &before, &after) == 2 &&
                      before > 0 && after > 0;
      if (ok)
        std::printf("  open and close %d times in one program: resident %.1f MB before the first open, %.1f MB after the last close\n",
                    kCycles, double(before) / 1024.0, double(after) / 1024.0);
      else
        std::printf("  open and close %d times in one program: failed (status %d)\n", kCycles, c.status);
      afterClose.push_back(ok ? double(after) / double(before) : kNoFigure);
    }
  }
  line("model: ace::ReadAceFile", aceModel, aceMb);
  line("velmora: open to a shown window, exit", aceWindow, aceMb);
  line("velmora held to one processor", oneCore, aceMb);
  if (withFloor) line("floor: velmora on the 15 KB sample .ace", floorWindow);
  if (run.haveBio) line("Biopython Ace.parse, every read", bio, aceMb);
  if (aceModel.ok() && aceWindow.ok())
    std::printf("  the program beyond the model (start, consensus, labels, layout, paint, exit): %.3f s, CPU %.3f s\n",
                benchMedian(aceWindow.wall) - benchMedian(aceModel.wall),
                benchMedian(aceWindow.cpu) - benchMedian(aceModel.cpu));
  const double bioWall = run.haveBio ? benchMedian(bio.wall) : 0, bioCpu = run.haveBio ? benchMedian(bio.cpu) : 0;
  const std::string what = benchFmt("open %.0f MB .ace", aceMb) + " (" + shapeName + ") to a shown contig window";
  summaryRatio(what + ", wall", benchMedian(aceWindow.wall), "Biopython", bioWall, target.wall);
  summaryRatio(what + ", CPU", benchMedian(aceWindow.cpu), "Biopython", bioCpu, target.cpu);
  // Threads only where they shorten the open: the processor time of the open as it runs
  // against the same open held to one processor.
  const double oneCpuSeconds = benchMedian(oneCore.cpu);
  summaryBound(what + ", CPU / the one-core run's CPU",
               aceWindow.ok() && oneCore.ok() && oneCpuSeconds > 0 ? benchMedian(aceWindow.cpu) / oneCpuSeconds
                                                                   : kNoFigure,
               "x", target.oneCoreCpu, "one core " + figureText("%.3f s CPU", oneCpuSeconds));
  summaryBound(what + ", peak / file", aceWindow.ok() ? double(aceWindow.peakKb) / 1024.0 / aceMb : kNoFigure, "x",
               target.peak);
  if (target.afterClose > 0) {
    // The worst round; a failed one leaves no figure.
    const bool allRan = !afterClose.empty() && std::none_of(afterClose.begin(), afterClose.end(),
                                                             [](double x) { return std::isnan(x); });
    summaryBound(benchFmt("open and close %.0f MB .ace", aceMb) + " (" + shapeName + ") " + std::to_string(kCycles) +
                     " times in one program, resident after the last close / before the first open",
                 allRan ? *std::max_element(afterClose.begin(), afterClose.end()) : kNoFigure, "x", target.afterClose);
  }
  if (withFloor) {
    summaryRatio("open the 15 KB sample .ace (floor), wall", benchMedian(floorWindow.wall), "Biopython", bioWall, 0);
    summaryRatio("open the 15 KB sample .ace (floor), CPU", benchMedian(floorWindow.cpu), "Biopython", bioCpu, 0);
  }
  const bool cyclesRan = std::none_of(afterClose.begin(), afterClose.end(), [](double x) { return std::isnan(x); });
  return aceModel.ok() && aceWindow.ok() && oneCore.ok() && (!withFloor || floorWindow.ok()) && cyclesRan;
}

long residentKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The program, fresh, with the small sample .ace as its first window: once that is shown, the
// big .ace is opened into a contig window of its own, painted and closed, `times` over, each
// step from the event loop as a user's would be. Prints the resident kilobytes before the
// first open and after the last close; exit status 0 only when every open showed the file's
// rows and every close took its window away.
int cycleChild(char* self, const std::string& sample, const std::string& big, int times, int rows) {
  std::string first = sample;
  char* argv[] = {self, first.data(), nullptr};
  int status = 3;  // the sample never showed
  long before = 0;
  auto* frame = static_cast<TAlignMainForm*>(nullptr);
  auto contigWindows = [&] {
    std::vector<TcontigAlignForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* c = dynamic_cast<TcontigAlignForm*>(w)) out.push_back(c);
    return out;
  };
  std::function<void(int)> openAt;
  // The step after the last close: the figures, and Exit.
  auto finish = [&] {
    status = contigWindows().size() == 1 ? 0 : 6;
    std::printf("%ld %ld\n", before, residentKb());
    std::fflush(stdout);
    QCoreApplication::exit(status);
  };
  openAt = [&](int k) {
    if (k == times) {
      QTimer::singleShot(0, finish);
      return;
    }
    const size_t had = contigWindows().size();
    frame->OpenFileByContent(big, false, 0);
    const std::vector<TcontigAlignForm*> now = contigWindows();
    if (now.size() != had + 1 || now.back()->doc.rowCount() != rows) {
      std::fprintf(stderr, "open %d: %zu windows, %d rows\n", k, now.size(), now.empty() ? 0 : now.back()->doc.rowCount());
      QCoreApplication::exit(4);
      return;
    }
    QPointer<TcontigAlignForm> w = now.back();
    w->repaint();
    QTimer::singleShot(0, [&, w, k] {
      auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
      if (!sub || !sub->close()) {
        std::fprintf(stderr, "close %d refused\n", k);
        QCoreApplication::exit(5);
        return;
      }
      // The closed window goes once the loop runs again.
      QTimer::singleShot(0, [&, w, k] {
        if (w) {
          std::fprintf(stderr, "close %d left its window\n", k);
          QCoreApplication::exit(5);
          return;
        }
        openAt(k + 1);
      });
    });
  };
  const int exitCode = app::runProgram(2, argv, [&](QWidget* shown) {
    frame = dynamic_cast<TAlignMainForm*>(shown->window());
    if (!frame || !dynamic_cast<TcontigAlignForm*>(shown)) {
      QCoreApplication::exit(3);
      return;
    }
    before = residentKb();
    QTimer::singleShot(0, [&] { openAt(0); });
  });
  return exitCode != 0 ? exitCode : status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--cycle")
    return cycleChild(argv[0], argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  // The model alone, as a fresh process that frees what it read before it ends.
  if (argc == 4 && std::string(argv[1]) == "--caf") {
    contig::ContigDocument doc;
    return contig::ReadMultiplePhrapFile(argv[2], doc) && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }
  // The processors the program would work on, as it counts them.
  if (argc == 2 && std::string(argv[1]) == "--cores") {
    std::printf("%u\n", plat::usableCores());
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--ace") {
    contig::ContigDocument doc;
    return ace::ReadAceFile(doc, argv[2]) == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }

  BenchTempDir dir;
  // The program runs offscreen with empty settings and the built program folder.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VELMORA_WINDIR", dir.file("settings").c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  setenv("VELMORA_QUIT_WHEN_SHOWN", "1", 1);
  const std::string program = std::string(VELMORA_BUILD_BIN) + "/velmora";
  // This program again, for the model's fresh processes.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string shown = dir.file("shown.txt");
  const char* roundsText = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(3, roundsText ? std::atoi(roundsText) : 3);

  // A multiple-contig file: a standard, 198 contigs of 30 kb with 300 reads, a consensus.
  const std::string caf = dir.file("big.caf");
  int cafRows = 0;
  {
    std::mt19937 rng(11);
    contig::ContigDocument doc;
    doc.addSequence("standard", contiggen::randomBases(rng, 30000));
    doc.row(0).isStandard = true;
    for (int i = 0; i < 198; ++i) {
      auto r = std::make_unique<contig::seqStruct>();
      contiggen::fillContig(*r, rng, 30000, 300, 600);
      r->title = "contig" + std::to_string(i);
      doc.addRow(std::move(r));
    }
    doc.ComputeConsensus();
    cafRows = doc.rowCount();
    std::ofstream(caf, std::ios::binary) << contig::writeContigFileBytes(doc);
  }
  // A forked run starts as big as this process: give the generator's memory back, or a small
  // reference's peak would be this process's size.
  malloc_trim(0);
  std::ifstream cs(caf, std::ios::binary | std::ios::ate);
  const double cafMb = double(cs.tellg()) / (1024.0 * 1024.0);
  std::printf("multiple-contig file: %d rows, %.1f MB, %d alternated rounds (%s)\n", cafRows, cafMb, rounds,
              benchLoadAverage().c_str());
  runFresh({"cat", caf});  // in the page cache for both runs alike
  Side cafModel, cafWindow;
  for (int r = 0; r < rounds; ++r) {
    const ProcRun m = runFreshLimited({self, "--caf", caf, std::to_string(cafRows)}, kLimitSeconds);
    cafModel.add(m, m.status == 0);
    programRun(cafWindow, program, caf, shown);
  }
  line("model: ReadMultiplePhrapFile", cafModel, cafMb);
  line("velmora: open to a shown window, exit", cafWindow, cafMb);
  summaryBound(benchFmt("contig file %.0f MB: velmora shown window / model alone, wall", cafMb),
               benchMedian(cafWindow.wall) / benchMedian(cafModel.wall), "x", 3.0,
               benchFmt("model %.3f s", benchMedian(cafModel.wall)));

  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio.Sequencing.Ace"}).status == 0;
  if (!haveBio) std::printf("  Biopython not found (apt install python3-biopython)\n");
  const char* contigsText = std::getenv("VELMORA_BENCH_ACE_CONTIGS");
  const int contigs = contigsText ? std::atoi(contigsText) : 40;
  AceRun run{dir, program, self, shown, rounds, haveBio};
  // The assembly the report measured: contigs of 300 kb with about 1100 reads each, so the
  // consensus and its base qualities are half the file.
  const acegen::Shape wide{.contigs = contigs,
                           .minConsensus = 295000,
                           .maxConsensus = 305000,
                           .minReads = 1000,
                           .maxReads = 1185,
                           .minReadLength = 500,
                           .maxReadLength = 900,
                           .seed = 7};
  const bool wideOk = measureAce(run, "contigs of 300 kb", wide, {0.10, 0.24, 1.2, 1.5}, true);
  // The .ace of bench_contigimport: shorter contigs, deeper, the reads most of the file. Its
  // few base qualities make Biopython's reading short, near our program's start alone, so
  // against Biopython it shows figures only; its bounds are its own.
  const acegen::Shape deep{.contigs = contigs,
                           .minConsensus = 20000,
                           .maxConsensus = 40000,
                           .minReads = 2000,
                           .maxReads = 3000,
                           .minReadLength = 500,
                           .maxReadLength = 900,
                           .seed = 7};
  const bool deepOk = measureAce(run, "contigs of 20-40 kb", deep, {0, 0, 1.2, 1.5, 1.3}, false);
  return cafModel.ok() && cafWindow.ok() && wideOk && deepOk ? 0 : 1;
}
