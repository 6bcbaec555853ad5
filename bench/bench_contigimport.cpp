// Importing a big phrap .ace file (about 90 MB: 40 contigs of 20 to 40 kb with 2000 to 3000
// reads each) into a contig document's rows, against Biopython's Bio.Sequencing.Ace.parse
// taking every read's sequence and staden's tg_index -A on the same file. Every reader runs
// once as a fresh process; its peak memory is that process's maximum resident size.
//
// Size: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "contig/contigdocument.h"
#include "contigimport/aceimport.h"

#include "acegen.h"
#include "benchproc.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void line(const char* what, const ProcRun& r, double fileMb) {
  if (r.status != 0) {
    std::printf("  %-40s unavailable\n", what);
    return;
  }
  std::printf("  %-40s %8.3f s (CPU %.3f s)   peak %7.1f MB (%.2f x the file)\n", what, r.seconds, r.cpuSeconds,
              double(r.peakKb) / 1024.0, double(r.peakKb) / 1024.0 / fileMb);
}

// 0 when the reference could not run: summaryRatio then says "unavailable".
double okSeconds(const ProcRun& r, bool cpu) { return r.status == 0 ? (cpu ? r.cpuSeconds : r.seconds) : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  // The import itself, run as a fresh process of its own by the measurement below.
  if (argc == 4 && std::string(argv[1]) == "--import") {
    // It ends as soon as the rows stand: taking them down again is no part of the import.
    contig::ContigDocument doc;
    const ace::FileRead r = ace::ReadAceFile(doc, argv[2]);
    std::fflush(nullptr);
    _exit(r == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2);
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
  const std::string path = dir.file("big.ace");
  // The file is written by a process of its own: a run is started from this process and
  // inherits its highest resident size as the floor of its own peak, so this one stays small.
  if (runFresh({QCoreApplication::applicationFilePath().toStdString(), "--generate", path}).status != 0) {
    std::printf("  the file could not be written\n");
    return 1;
  }
  std::ifstream sz(path, std::ios::binary | std::ios::ate);
  const double fileMb = double(sz.tellg()) / (1024.0 * 1024.0);
  std::printf("phrap .ace import: %d contigs, %.1f MB\n", shape.contigs, fileMb);
  // The file is in the page cache for every reader alike.
  runFresh({"cat", path});

  const ProcRun ours = runFresh({QCoreApplication::applicationFilePath().toStdString(), "--import", path,
                                 std::to_string(shape.contigs)});
  // Biopython's reader builds every read's records; the loop takes each read's sequence.
  const ProcRun bio = runFresh({"/usr/bin/python3", "-c",
                                "import sys\nfrom Bio.Sequencing import Ace\nn = 0\n"
                                "for c in Ace.parse(open(sys.argv[1])):\n"
                                "    for r in c.reads:\n        n += len(r.rd.sequence)\n",
                                path});
  // Debian keeps staden's tools out of PATH.
  std::string tg = QStandardPaths::findExecutable("tg_index").toStdString();
  if (tg.empty()) tg = QStandardPaths::findExecutable("tg_index", {"/usr/lib/staden/bin"}).toStdString();
  ProcRun staden;
  if (!tg.empty()) {
    // Its wrapper script finds the program beside it only through PATH; it writes its
    // database into the private folder.
    const std::string folder = tg.substr(0, tg.rfind('/'));
    setenv("PATH", (folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str(), 1);
    staden = runFresh({"sh", "-c", "cd \"$1\" && exec \"$2\" -A -o tgdb \"$3\"", "sh", dir.path, tg, path});
  }

  line("velmora ReadAceFile into rows", ours, fileMb);
  line("Biopython Ace.parse, every read", bio, fileMb);
  line("staden tg_index -A", staden, fileMb);
  if (ours.status != 0) {
    std::printf("  the import failed (status %d)\n", ours.status);
    summaryLine("ace import: model", "failed", "-", "-", "-", "missed");
    return 1;
  }
  const std::string size = benchFmt("%.0f MB", fileMb);
  summaryRatio("ace import " + size + ": rows, wall", ours.seconds, "Biopython", okSeconds(bio, false), 0.05);
  summaryRatio("ace import " + size + ": rows, CPU", ours.cpuSeconds, "Biopython", okSeconds(bio, true), 0.05);
  summaryRatio("ace import " + size + ": rows, wall", ours.seconds, "tg_index -A", okSeconds(staden, false), 1.0);
  summaryBound("ace import " + size + ": rows, peak / file", double(ours.peakKb) / 1024.0 / fileMb, "x", 2.0);
  return 0;
}
