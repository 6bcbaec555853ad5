// Opening contig documents to a shown contig window with the program itself: the `velmora`
// binary started offscreen with the file on its command line and the quit-when-shown switch
// (VELMORA_QUIT_WHEN_SHOWN), so each run is the program's whole start (font warm-up, style,
// main frame), the open by content, the first paint of the window and the program's Exit.
//   - a generated multiple-contig file (200 rows of 30 kb, 300 reads each) against the model's
//     reader alone on the same file;
//   - a generated ~90 MB phrap .ace file (40 contigs, about 100 000 reads) against Biopython's
//     Bio.Sequencing.Ace.parse taking every read's sequence from the same file; beside it the
//     floor, the same program path with the 15 KB sample .ace (a near-empty shown window).
// Every run is a fresh process; the sides take turns in VELMORA_BENCH_ROUNDS rounds (at least
// 3), each figure the median. Every process ends as it would on its own (the model children
// free their documents, Python its objects, the program closes its windows).
//
// Size of the .ace: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "acegen.h"
#include "benchproc.h"
#include "contiggen.h"

#include "contig/contigfile.h"
#include "contigimport/aceimport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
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

}  // namespace

int main(int argc, char** argv) {
  // The model alone, as a fresh process that frees what it read before it ends.
  if (argc == 4 && std::string(argv[1]) == "--caf") {
    contig::ContigDocument doc;
    return contig::ReadMultiplePhrapFile(argv[2], doc) && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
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

  // The .ace of bench_contigimport.
  const std::string aceFile = dir.file("big.ace");
  acegen::Shape shape;
  shape.contigs = std::getenv("VELMORA_BENCH_ACE_CONTIGS") ? std::atoi(std::getenv("VELMORA_BENCH_ACE_CONTIGS")) : 40;
  shape.minConsensus = 20000;
  shape.maxConsensus = 40000;
  shape.minReads = 2000;
  shape.maxReads = 3000;
  shape.minReadLength = 500;
  shape.maxReadLength = 900;
  shape.seed = 7;
  std::ofstream(aceFile, std::ios::binary) << acegen::generate(shape);
  malloc_trim(0);
  std::ifstream as(aceFile, std::ios::binary | std::ios::ate);
  const double aceMb = double(as.tellg()) / (1024.0 * 1024.0);
  const std::string small = std::string(VELMORA_SOURCE_ROOT) + "/tests/fixtures/contigimport/consed_sample.ace";
  std::printf("phrap .ace file: %d contigs, %.1f MB, %d alternated rounds (%s)\n", shape.contigs, aceMb, rounds,
              benchLoadAverage().c_str());
  runFresh({"cat", aceFile});
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio.Sequencing.Ace"}).status == 0;
  Side aceModel, aceWindow, floorWindow, bio;
  for (int r = 0; r < rounds; ++r) {
    const ProcRun m = runFreshLimited({self, "--ace", aceFile, std::to_string(shape.contigs)}, kLimitSeconds);
    aceModel.add(m, m.status == 0);
    // The window holds the contigs and the consensus row.
    programRun(aceWindow, program, aceFile, shown);
    if (haveBio) {
      // Biopython's reader builds every read's records; the loop takes each read's sequence.
      const ProcRun b = runFreshLimited({"/usr/bin/python3", "-c",
                                         "import sys\nfrom Bio.Sequencing import Ace\nn = 0\n"
                                         "for c in Ace.parse(open(sys.argv[1])):\n"
                                         "    for r in c.reads:\n        n += len(r.rd.sequence)\n",
                                         aceFile},
                                        kLimitSeconds);
      bio.add(b, b.status == 0);
    }
    programRun(floorWindow, program, small, shown);
  }
  line("model: ace::ReadAceFile", aceModel, aceMb);
  line("velmora: open to a shown window, exit", aceWindow, aceMb);
  line("floor: velmora on the 15 KB sample .ace", floorWindow);
  if (haveBio) line("Biopython Ace.parse, every read", bio, aceMb);
  else std::printf("  Biopython not found (apt install python3-biopython)\n");
  if (aceModel.ok() && aceWindow.ok())
    std::printf("  the program beyond the model (start, quality arrays, consensus, labels, layout, paint, exit): %.3f s, "
                "CPU %.3f s\n",
                benchMedian(aceWindow.wall) - benchMedian(aceModel.wall),
                benchMedian(aceWindow.cpu) - benchMedian(aceModel.cpu));
  const double bioWall = haveBio ? benchMedian(bio.wall) : 0, bioCpu = haveBio ? benchMedian(bio.cpu) : 0;
  const std::string what = benchFmt("open %.0f MB .ace to a shown contig window (velmora binary)", aceMb);
  summaryRatio(what + ", wall", benchMedian(aceWindow.wall), "Biopython", bioWall, 0.15);
  summaryRatio(what + ", floor: the 15 KB sample .ace, wall", benchMedian(floorWindow.wall), "Biopython", bioWall, 0);
  summaryRatio(what + ", CPU", benchMedian(aceWindow.cpu), "Biopython", bioCpu, 0.24);
  summaryRatio(what + ", floor: the 15 KB sample .ace, CPU", benchMedian(floorWindow.cpu), "Biopython", bioCpu, 0);
  summaryBound(what + ", peak / file", aceWindow.ok() ? double(aceWindow.peakKb) / 1024.0 / aceMb : kNoFigure, "x",
               1.5);
  return cafModel.ok() && cafWindow.ok() && aceModel.ok() && aceWindow.ok() && floorWindow.ok() ? 0 : 1;
}
