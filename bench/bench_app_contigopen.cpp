// Opening contig documents by content to a shown contig window, each in a fresh process,
// offscreen: a generated multiple-contig file (200 rows of 30 kb, 300 reads each) against
// the model's reader alone, and a generated ~100 MB phrap .ace file against the model's
// import alone and Biopython's Bio.Sequencing.Ace.parse on the same file.
//
// Size of the .ace: VELMORA_BENCH_ACE_CONTIGS (default 40).
#include "acegen.h"
#include "contiggen.h"

#include "app/TAlignMainForm.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "contigwin/TcontigAlignForm.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
  double seconds = -1;
  double peakMb = 0;
};

// Runs argv as a fresh process; its wall time and peak memory (-1 s when it failed).
Run measure(const std::vector<std::string>& argv) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  Run r;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMb = double(ru.ru_maxrss) / 1024.0;
  }
  return r;
}

Run best(const std::vector<std::string>& argv, int times = 3) {
  Run b;
  for (int i = 0; i < times; ++i) {
    const Run r = measure(argv);
    if (r.seconds >= 0 && (b.seconds < 0 || r.seconds < b.seconds)) b = r;
  }
  return b;
}

void line(const char* what, const Run& r) {
  if (r.seconds < 0)
    std::printf("  %-44s unavailable\n", what);
  else
    std::printf("  %-44s %8.3f s   peak %7.1f MB\n", what, r.seconds, r.peakMb);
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
    if (auto* c = dynamic_cast<TcontigAlignForm*>(w); c && c->isVisible() && c->doc.rowCount() == rows) return 0;
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 4 && std::string(argv[1]) == "--window") return openInWindow(argc, argv, argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "--caf") {
    contig::ContigDocument doc;
    return contig::ReadMultiplePhrapFile(argv[2], doc) && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }
  if (argc == 4 && std::string(argv[1]) == "--ace") {
    contig::ContigDocument doc;
    return ace::ReadAceFile(doc, argv[2]) == ace::FileRead::Read && doc.rowCount() == std::atoi(argv[3]) ? 0 : 2;
  }

  QTemporaryDir dir;
  // The program and settings folders of the window runs: empty settings, the built data.
  setenv("VELMORA_WINDIR", dir.filePath("settings").toStdString().c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  // This program again, for the fresh processes (no application object exists here yet).
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  // A multiple-contig file: a standard, 198 contigs of 30 kb with 300 reads, a consensus.
  const std::string caf = dir.filePath("big.caf").toStdString();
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
  std::ifstream cs(caf, std::ios::binary | std::ios::ate);
  std::printf("multiple-contig file: %d rows, %.1f MB\n", cafRows, double(cs.tellg()) / (1024.0 * 1024.0));
  const Run cafModel = best({self, "--caf", caf, std::to_string(cafRows)});
  const Run cafWindow = best({self, "--window", caf, std::to_string(cafRows)});
  line("model: ReadMultiplePhrapFile", cafModel);
  line("window: open by content to a shown window", cafWindow);
  if (cafModel.seconds > 0 && cafWindow.seconds > 0)
    std::printf("  window / model: %.2f x (wanted within 3)\n", cafWindow.seconds / cafModel.seconds);

  // The .ace of bench_contigimport.
  const std::string aceFile = dir.filePath("big.ace").toStdString();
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
  std::ifstream as(aceFile, std::ios::binary | std::ios::ate);
  std::printf("phrap .ace file: %d contigs, %.1f MB\n", shape.contigs, double(as.tellg()) / (1024.0 * 1024.0));
  const Run aceModel = best({self, "--ace", aceFile, std::to_string(shape.contigs)}, 1);
  // The window holds the contigs and the consensus row.
  const Run aceWindow = best({self, "--window", aceFile, std::to_string(shape.contigs + 1)}, 1);
  const Run bio = best({"/usr/bin/python3", "-c",
                        "import sys\nfrom Bio.Sequencing import Ace\nn = sum(len(c.reads) for c in "
                        "Ace.parse(open(sys.argv[1])))\n",
                        aceFile},
                       1);
  line("model: ace::ReadAceFile", aceModel);
  line("window: open by content to a shown window", aceWindow);
  line("Biopython Bio.Sequencing.Ace.parse", bio);
  if (aceModel.seconds > 0 && aceWindow.seconds > 0) {
    std::printf("  window part (quality arrays, consensus, labels, layout): %.3f s\n",
                aceWindow.seconds - aceModel.seconds);
    std::printf("  window / model: %.2f x\n", aceWindow.seconds / aceModel.seconds);
  }
  if (bio.seconds > 0 && aceWindow.seconds > 0)
    std::printf("  Biopython / window: %.2f x   Biopython / model: %.2f x\n", bio.seconds / aceWindow.seconds,
                bio.seconds / aceModel.seconds);
  return 0;
}
