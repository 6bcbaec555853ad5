// Matrix plots in fresh processes: the dot plot of two 2000-residue proteins, window 10
// (compute and write the table) against EMBOSS dotmatcher -windowsize 10 -threshold 23;
// reading the 2000 x 2000 table against numpy.loadtxt on the same numbers. Plotting it is
// bench_matrixplot_plot: a child here loads no more libraries than its work needs.
//   bench_matrixplot --dot A.fa B.fa OUT.txt    one dot plot, as the command does it
//   bench_matrixplot --read TABLE               one read of a table
#include "benchproc.h"
#include "documents/mappedfile.h"
#include "matrixplot/datatable.h"
#include "matrixplot/dotplot.h"
#include "platform/folders.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string fastaText(const std::string& path) {
  std::ifstream in(path);
  std::string line, s;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '>') s += line;
  return s;
}

int dotOnce(const std::string& a, const std::string& b, const std::string& out) {
  mplot::DotPlotOptions o;
  o.window = 10;
  o.mismatchLimit = 2;
  const auto scores = mplot::dotPlot(mplot::plotText(fastaText(a)), mplot::plotText(fastaText(b)), o);
  return plat::writeFileAtomic(out, mplot::dotPlotTable(scores, "bench", "a", "b")) ? 0 : 1;
}

int readOnce(const std::string& path) {
  // Mapped, as the plotter reads it.
  const docs::MappedFile file(path);
  if (!file.ok()) return 1;
  const std::string_view text = file.text();
  mplot::TableLayout l;
  if (mplot::scanLayout(text, '.', l) != mplot::ReadStatus::Ok) return 1;
  analysis::MatrixTable t;
  const mplot::PlotRange r{1, 1, int(l.columnNumbers.size()), int(l.rowLabels.size())};
  return mplot::readValues(text, l, r, '.', t) == mplot::ReadStatus::Ok && t.maxValue > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--dot") return dotOnce(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::string(argv[1]) == "--read") return readOnce(argv[2]);

  const BenchTempDir tmp;
  const fs::path dir = tmp.path;
  std::mt19937 rng(42);
  const char* aa = "ACDEFGHIKLMNPQRSTVWY";
  std::string p1(2000, 'A');
  for (char& c : p1) c = aa[rng() % 20];
  std::string p2 = p1;  // a related protein: point changes and a shifted stretch
  for (int i = 0; i < 400; ++i) p2[rng() % 2000] = aa[rng() % 20];
  std::rotate(p2.begin() + 500, p2.begin() + 520, p2.begin() + 900);
  const std::string fa = (dir / "a.fa").string(), fb = (dir / "b.fa").string();
  std::ofstream(fa) << ">a\n" << p1 << "\n";
  std::ofstream(fb) << ">b\n" << p2 << "\n";
  const std::string self = fs::canonical("/proc/self/exe").string();

  // 1. Dot plot.
  const ProcRun ours = runFresh({self, "--dot", fa, fb, (dir / "dot.txt").string()});
  std::printf("dot plot 2000 x 2000, window 10: %.3f s (status %d)\n", ours.seconds, ours.status);
  if (haveProgram("dotmatcher")) {
    const ProcRun em = runFresh({"dotmatcher", "-asequence", fa, "-bsequence", fb, "-windowsize", "10", "-threshold",
                                 "23", "-graph", "data", "-goutfile", (dir / "em").string(), "-auto"});
    std::printf("EMBOSS dotmatcher -windowsize 10 -threshold 23: %.3f s (status %d); ratio %.1fx\n", em.seconds,
                em.status, em.seconds / ours.seconds);
    std::printf("  processor: ours %.3f s, dotmatcher %.3f s, ratio %.1fx\n", ours.cpuSeconds, em.cpuSeconds,
                em.cpuSeconds / ours.cpuSeconds);
    summaryRatio("dot plot 2000 x 2000, window 10, file out", ours.seconds, "dotmatcher",
                 em.status == 0 && ours.status == 0 ? em.seconds : 0, 1.0);
  } else {
    std::printf("dotmatcher unavailable: no comparison\n");
    summaryRatio("dot plot 2000 x 2000, window 10, file out", ours.seconds, "dotmatcher", 0, 1.0);
  }

  // 2. Reading a 2000 x 2000 table of decimals.
  const std::string table = (dir / "table.txt").string();
  {
    std::string t = "Bench table\r\n\r\n";
    for (int c = 1; c <= 2000; ++c) t += "\t" + std::to_string(c) + "     ";
    t += "\r\n";
    char buf[32];
    for (int r = 1; r <= 2000; ++r) {
      t += std::to_string(r);
      for (int c = 0; c < 2000; ++c) {
        std::snprintf(buf, sizeof buf, "\t%.4f", double(rng() % 100000) / 10000.0);
        t += buf;
      }
      t += "\r\n";
    }
    std::ofstream(table, std::ios::binary) << t;
  }
  const ProcRun rd = runFresh({self, "--read", table});
  std::printf("read 2000 x 2000 table: %.3f s (status %d)\n", rd.seconds, rd.status);
  const ProcRun np = runFresh({"/usr/bin/python3", "-c",
                               "import numpy, sys; a = numpy.loadtxt(sys.argv[1], skiprows=3, delimiter='\\t'); "
                               "assert a.shape == (2000, 2001)",
                               table});
  if (np.status == 0)
    std::printf("numpy.loadtxt: %.3f s; ratio %.1fx; processor %.3f s against %.3f s, ratio %.1fx\n", np.seconds,
                np.seconds / rd.seconds, rd.cpuSeconds, np.cpuSeconds, np.cpuSeconds / rd.cpuSeconds);
  else
    std::printf("numpy.loadtxt unavailable (status %d): no comparison\n", np.status);
  summaryRatio("read a 2000 x 2000 table of decimals", rd.seconds, "numpy.loadtxt",
               np.status == 0 && rd.status == 0 ? np.seconds : 0, 1.0);

  return 0;
}
