// Opening contig documents by content to a shown contig window, each once in a fresh
// process, offscreen: a generated multiple-contig file (200 rows of 30 kb, 300 reads each)
// against the model's reader alone, and a generated ~90 MB phrap .ace file (40 contigs,
// about 100 000 reads) against Biopython's Bio.Sequencing.Ace.parse taking every read's
// sequence from the same file.
//
// Size of the .ace: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "acegen.h"
#include "benchproc.h"
#include "contiggen.h"

#include "app/TAlignMainForm.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "contigwin/TcontigAlignForm.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void line(const char* what, const ProcRun& r, double fileMb = 0) {
  if (r.status != 0) {
    std::printf("  %-44s unavailable (status %d)\n", what, r.status);
    return;
  }
  std::printf("  %-44s %8.3f s (CPU %.3f s)   peak %7.1f MB", what, r.seconds, r.cpuSeconds, double(r.peakKb) / 1024.0);
  if (fileMb > 0) std::printf(" (%.2f x the file)", double(r.peakKb) / 1024.0 / fileMb);
  std::printf("\n");
}

// 0 when the reference could not run: summaryRatio then says "unavailable".
double okSeconds(const ProcRun& r, bool cpu) { return r.status == 0 ? (cpu ? r.cpuSeconds : r.seconds) : 0.0; }

// The measured runs end as soon as their result stands: taking the document down again is
// no part of opening it.
[[noreturn]] void finish(int code) {
  std::fflush(nullptr);
  _exit(code);
}

// The program's own window, by content, in a frame of its own: exit 0 once a contig window
// with `rows` rows is shown.
int openInWindow(int argc, char** argv, const std::string& path, int rows) {
  QApplication app(argc, argv);
  TAlignMainForm frame;
  frame.show();
  frame.OpenFileByContent(path, false, 0);
  QApplication::processEvents();
  for (QWidget* w : frame.childWindows())
    if (auto* c = dynamic_cast<TcontigAlignForm*>(w); c && c->isVisible() && c->doc.rowCount() == rows) finish(0);
  finish(3);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 4 && std::string(argv[1]) == "--window") return openInWindow(argc, argv, argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "--caf") {
    contig::ContigDocument doc;
    finish(contig::ReadMultiplePhrapFile(argv[2], doc) && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2);
  }
  if (argc == 4 && std::string(argv[1]) == "--ace") {
    contig::ContigDocument doc;
    finish(ace::ReadAceFile(doc, argv[2]) == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2);
  }

  BenchTempDir dir;
  // The program and settings folders of the window runs: empty settings, the built data.
  setenv("VELMORA_WINDIR", dir.file("settings").c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  // This program again, for the fresh processes (no application object exists here yet).
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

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
  std::printf("multiple-contig file: %d rows, %.1f MB\n", cafRows, cafMb);
  runFresh({"cat", caf});  // in the page cache for both runs alike
  const ProcRun cafModel = runFresh({self, "--caf", caf, std::to_string(cafRows)});
  const ProcRun cafWindow = runFresh({self, "--window", caf, std::to_string(cafRows)});
  line("model: ReadMultiplePhrapFile", cafModel, cafMb);
  line("window: open by content to a shown window", cafWindow, cafMb);
  bool ok = cafModel.status == 0 && cafWindow.status == 0;
  if (ok)
    summaryBound(benchFmt("contig file %.0f MB: shown window / model alone, wall", cafMb),
                 cafWindow.seconds / cafModel.seconds, "x", 3.0, benchFmt("model %.3f s", cafModel.seconds));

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
  std::printf("phrap .ace file: %d contigs, %.1f MB\n", shape.contigs, aceMb);
  runFresh({"cat", aceFile});
  const ProcRun aceModel = runFresh({self, "--ace", aceFile, std::to_string(shape.contigs)});
  // The window holds the contigs and the consensus row.
  const ProcRun aceWindow = runFresh({self, "--window", aceFile, std::to_string(shape.contigs + 1)});
  // Biopython's reader builds every read's records; the loop takes each read's sequence.
  const ProcRun bio = runFresh({"/usr/bin/python3", "-c",
                                "import sys\nfrom Bio.Sequencing import Ace\nn = 0\n"
                                "for c in Ace.parse(open(sys.argv[1])):\n"
                                "    for r in c.reads:\n        n += len(r.rd.sequence)\n",
                                aceFile});
  line("model: ace::ReadAceFile", aceModel, aceMb);
  line("window: open by content to a shown window", aceWindow, aceMb);
  line("Biopython Ace.parse, every read", bio, aceMb);
  if (aceModel.status == 0 && aceWindow.status == 0)
    std::printf("  window part (quality arrays, consensus, labels, layout, paint): %.3f s\n",
                aceWindow.seconds - aceModel.seconds);
  if (aceWindow.status != 0) {
    summaryLine(benchFmt("open %.0f MB .ace to a shown window", aceMb), "failed", "-", "-", "-", "missed");
    return 1;
  }
  const std::string what = benchFmt("open %.0f MB .ace to a shown window", aceMb);
  summaryRatio(what + ", wall", aceWindow.seconds, "Biopython", okSeconds(bio, false), 0.1);
  summaryRatio(what + ", CPU", aceWindow.cpuSeconds, "Biopython", okSeconds(bio, true), 0.1);
  summaryBound(what + ", peak / file", double(aceWindow.peakKb) / 1024.0 / aceMb, "x", 1.5);
  return ok ? 0 : 1;
}
