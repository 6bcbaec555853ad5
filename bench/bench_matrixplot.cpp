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
#include <cmath>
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
  // A failed run of ours gives no figure; a tool not installed is "unavailable", one that failed "failed".
  const ProcRun ours = runFresh({self, "--dot", fa, fb, (dir / "dot.txt").string()});
  std::printf("dot plot 2000 x 2000, window 10: %s (status %d)\n", figureText("%.3f s", oursSeconds(ours)).c_str(),
              ours.status);
  double dot = 0;
  if (haveProgram("dotmatcher")) {
    const ProcRun em = runFresh({"dotmatcher", "-asequence", fa, "-bsequence", fb, "-windowsize", "10", "-threshold",
                                 "23", "-graph", "data", "-goutfile", (dir / "em").string(), "-auto"});
    dot = referenceSeconds(em);
    std::printf("EMBOSS dotmatcher -windowsize 10 -threshold 23: %s (status %d); ratio %s\n",
                referenceText("%.3f s", dot).c_str(), em.status, ratioText("%.1fx", dot, oursSeconds(ours)).c_str());
    std::printf("  processor: ours %s, dotmatcher %s, ratio %s\n", figureText("%.3f s", oursSeconds(ours, true)).c_str(),
                referenceText("%.3f s", referenceSeconds(em, true)).c_str(),
                ratioText("%.1fx", referenceSeconds(em, true), oursSeconds(ours, true)).c_str());
  } else {
    std::printf("dotmatcher unavailable: no comparison\n");
  }
  summaryRatio("dot plot 2000 x 2000, window 10, file out", oursSeconds(ours), "dotmatcher", dot, 1.0);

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
  std::printf("read 2000 x 2000 table: %s (status %d)\n", figureText("%.3f s", oursSeconds(rd)).c_str(), rd.status);
  // numpy not installed: "unavailable"; a run of it that failed: "failed".
  const bool haveNumpy = runFresh({"/usr/bin/python3", "-c", "import numpy"}).status == 0;
  const ProcRun np = haveNumpy ? runFresh({"/usr/bin/python3", "-c",
                                           "import numpy, sys; a = numpy.loadtxt(sys.argv[1], skiprows=3, "
                                           "delimiter='\\t'); assert a.shape == (2000, 2001)",
                                           table})
                               : ProcRun{};
  const double loadtxt = haveNumpy ? referenceSeconds(np) : 0;
  if (std::isfinite(loadtxt) && loadtxt > 0)
    std::printf("numpy.loadtxt: %.3f s; ratio %s; processor %s against %.3f s, ratio %s\n", loadtxt,
                ratioText("%.1fx", loadtxt, oursSeconds(rd)).c_str(), figureText("%.3f s", oursSeconds(rd, true)).c_str(),
                np.cpuSeconds, ratioText("%.1fx", np.cpuSeconds, oursSeconds(rd, true)).c_str());
  else
    std::printf("numpy.loadtxt %s (status %d): no comparison\n", referenceText("", loadtxt).c_str(), np.status);
  summaryRatio("read a 2000 x 2000 table of decimals", oursSeconds(rd), "numpy.loadtxt", loadtxt, 1.0);

  return 0;
}
