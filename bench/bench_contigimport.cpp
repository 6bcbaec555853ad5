// Importing a big phrap .ace file (about 90 MB: 40 contigs of 20 to 40 kb with 2000 to 3000
// reads each) into a contig document's rows, against Biopython's Bio.Sequencing.Ace.parse
// taking every read's sequence, and staden's tg_index -A on the same file (which builds and
// writes a gap5 database: more work than rows in memory, so its row has no target). Every
// reader runs as a fresh process that ends as it would on its own (ours frees its rows, Python
// its objects), the three taking turns in VELMORA_BENCH_ROUNDS rounds (at least 3), each figure
// the median; peak memory is the largest maximum resident size of a run.
//
// Size: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "contig/contigdocument.h"
#include "contigimport/aceimport.h"

#include "acegen.h"
#include "benchproc.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Side {
  std::vector<double> wall, cpu;
  long peakKb = 0;
  void add(const ProcRun& r) {
    wall.push_back(oursSeconds(r));
    cpu.push_back(oursSeconds(r, true));
    peakKb = std::max(peakKb, r.peakKb);
  }
};

void line(const char* what, const Side& s, double fileMb) {
  const double w = benchMedian(s.wall);
  if (std::isnan(w)) {
    std::printf("  %-40s failed\n", what);
    return;
  }
  std::printf("  %-40s %8.3f s (CPU %.3f s)   peak %7.1f MB (%.2f x the file)\n", what, w, benchMedian(s.cpu),
              double(s.peakKb) / 1024.0, double(s.peakKb) / 1024.0 / fileMb);
}

}  // namespace

int main(int argc, char** argv) {
  // The import itself, run as a fresh process of its own by the measurement below.
  if (argc == 4 && std::string(argv[1]) == "--import") {
    contig::ContigDocument doc;
    const ace::FileRead r = ace::ReadAceFile(doc, argv[2]);
    return r == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }
  // Buffers of 8 MB filled one after the other, after the open (the file's rows still held)
  // or in a process that opened nothing ("-"): an open must leave the allocator as it found
  // it, so that the buffers an analysis or a save takes afterwards cost what they did.
  if (argc == 4 && std::string(argv[1]) == "--buffers") {
    contig::ContigDocument doc;
    if (std::string(argv[2]) != "-" && ace::ReadAceFile(doc, argv[2]) != ace::FileRead::Read) return 2;
    constexpr size_t kBytes = size_t(8) << 20;
    unsigned sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
      char* volatile p = static_cast<char*>(std::malloc(kBytes));
      if (!p) return 2;
      std::memset(p, i, kBytes);
      sum += unsigned(p[kBytes / 2]);
      std::free(p);
    }
    std::printf("%.6f %u\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), sum);
    return 0;
  }
  acegen::Shape shape;
  shape.contigs = std::getenv("VELMORA_BENCH_ACE_CONTIGS") ? std::atoi(std::getenv("VELMORA_BENCH_ACE_CONTIGS")) : 40;
  shape.minConsensus = 20000;
  shape.maxConsensus = 40000;
  shape.minReads = 2000;
  shape.maxReads = 3000;
  shape.minReadLength = 500;
  shape.maxReadLength = 900;
  shape.seed = 7;
  if (argc == 3 && std::string(argv[1]) == "--generate") {
    std::ofstream(argv[2], std::ios::binary) << acegen::generate(shape);
    std::fflush(nullptr);
    _exit(0);
  }
  QCoreApplication app(argc, argv);
  BenchTempDir dir;
  // Empty settings for the program's own runs.
  setenv("VELMORA_WINDIR", dir.file("settings").c_str(), 1);
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const std::string path = dir.file("big.ace");
  // The file is written by a process of its own: a run is started from this process and
  // inherits its highest resident size as the floor of its own peak, so this one stays small.
  if (runFresh({self, "--generate", path}).status != 0) {
    std::printf("  the file could not be written\n");
    return 1;
  }
  std::ifstream sz(path, std::ios::binary | std::ios::ate);
  const double fileMb = double(sz.tellg()) / (1024.0 * 1024.0);
  const char* roundsText = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(3, roundsText ? std::atoi(roundsText) : 3);
  std::printf("phrap .ace import: %d contigs, %.1f MB, %d alternated rounds (%s)\n", shape.contigs, fileMb, rounds,
              benchLoadAverage().c_str());
  // The file is in the page cache for every reader alike.
  runFresh({"cat", path});

  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio.Sequencing.Ace"}).status == 0;
  // Debian keeps staden's tools out of PATH.
  std::string tg = QStandardPaths::findExecutable("tg_index").toStdString();
  if (tg.empty()) tg = QStandardPaths::findExecutable("tg_index", {"/usr/lib/staden/bin"}).toStdString();
  if (!tg.empty()) {
    // Its wrapper script finds the program beside it only through PATH.
    const std::string folder = tg.substr(0, tg.rfind('/'));
    setenv("PATH", (folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str(), 1);
  }
  Side ours, bio, staden;
  for (int round = 0; round < rounds; ++round) {
    ours.add(runFresh({self, "--import", path, std::to_string(shape.contigs)}));
    // Biopython's reader builds every read's records; the loop takes each read's sequence.
    if (haveBio)
      bio.add(runFresh({"/usr/bin/python3", "-c",
                        "import sys\nfrom Bio.Sequencing import Ace\nn = 0\n"
                        "for c in Ace.parse(open(sys.argv[1])):\n"
                        "    for r in c.reads:\n        n += len(r.rd.sequence)\n",
                        path}));
    // Its database goes into the private folder, a new one each round.
    if (!tg.empty())
      staden.add(runFresh({"sh", "-c", "cd \"$1\" && rm -f tgdb.* && exec \"$2\" -A -o tgdb \"$3\"", "sh", dir.path, tg,
                           path}));
  }

  // The buffers after the open against the same in a fresh process, taking turns.
  std::vector<double> after, fresh;
  const std::string fillOut = dir.file("fill.txt");
  auto fillSeconds = [&](const std::string& file) {
    if (runFresh({self, "--buffers", file, "30"}, true, fillOut).status != 0) return kNoFigure;
    double s = kNoFigure;
    std::ifstream(fillOut) >> s;
    return s;
  };
  for (int round = 0; round < rounds; ++round) {
    after.push_back(fillSeconds(path));
    fresh.push_back(fillSeconds("-"));
  }

  line("velmora ReadAceFile into rows", ours, fileMb);
  std::printf("  30 buffers of 8 MB filled: after the open %.3f s, in a fresh process %.3f s\n", benchMedian(after),
              benchMedian(fresh));
  if (haveBio) line("Biopython Ace.parse, every read", bio, fileMb);
  else std::printf("  Biopython not found (apt install python3-biopython)\n");
  if (!tg.empty()) line("staden tg_index -A, database written", staden, fileMb);
  else std::printf("  tg_index not found (apt install staden)\n");
  const std::string size = benchFmt("%.0f MB", fileMb);
  const double o = benchMedian(ours.wall), oc = benchMedian(ours.cpu);
  summaryRatio("ace import " + size + ": rows, wall", o, "Biopython", haveBio ? benchMedian(bio.wall) : 0, 0.05);
  summaryRatio("ace import " + size + ": rows, CPU", oc, "Biopython", haveBio ? benchMedian(bio.cpu) : 0, 0.05);
  summaryRatio("ace import " + size + ": rows in memory against a gap5 database written, wall", o, "tg_index -A",
               tg.empty() ? 0 : benchMedian(staden.wall), 0);
  summaryRatio("ace import " + size + ": 30 buffers of 8 MB filled after the open", benchMedian(after),
               "a fresh process", benchMedian(fresh), 1.5);
  summaryBound("ace import " + size + ": rows, peak / file", std::isnan(o) ? kNoFigure : double(ours.peakKb) / 1024.0 / fileMb,
               "x", 2.0);
  return std::isnan(o) ? 1 : 0;
}
