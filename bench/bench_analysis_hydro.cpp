// Hydrophobicity profiles at the sizes of a large protein set, each side a fresh process that
// reads the proteins, computes and writes its result:
//   Kyte-Doolittle profile, window 9, of 500 proteins x 5000 residues (20 by default) into
//   the chart model, its points written as "position value" lines, against pepwindow -window 9
//   -graph data (one protein a run, as it takes one sequence; its data files included);
//   hydrophobic moment profile (window 10, 100 degrees) of 500 proteins (100 by default),
//   written the same way,
//   against hmoment -aangle 100 -window 10 over all of them in one run;
//   the moment matrix (181 angles) of one 5000-residue protein with its table text written,
//   against a bound of 1 s.
//   bench_analysis_hydro --kd|--moment|--matrix IN.fa OUT.txt   one child run
#include "analysis/hydrophobicity.h"
#include "benchproc.h"
#include "mappedfasta.h"
#include "analysis/TcForm.h"
#include "platform/chart.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As the profile dialog does it: each profile computed and its curve put into the chart; the
// chart's points are then written out, the result a user takes away.
int child(const std::string& mode, const std::string& in, const std::string& outPath) {
  const MappedFasta fa(in);
  std::string text;
  if (mode == "--matrix") {
    if (fa.seqs.empty()) return 1;
    const auto m = hydro::momentMatrix(fa.seqs[0], hydro::scaleTable(9), 13);
    text = hydro::momentMatrixTable("p0", 13, m);
  } else {
    plat::Chart chart;
    const int w = mode == "--kd" ? 9 : 10;
    plat::ValueArena values;
    TcForm::ProfilePositions positions;
    for (const std::string_view s : fa.seqs) {
      plat::SeriesValues v = values.take(s.size() + 1);
      if (mode == "--kd")
        hydro::windowMean(s, hydro::scaleTable(1), w, v);
      else
        hydro::momentProfile(s, hydro::scaleTable(7), w, 100, v);
      plat::ChartSeries& series = chart.addSeries(plat::SeriesKind::Line);
      TcForm::fillProfileSeries(series, std::move(v), int(s.size()), w, &positions);
    }
    char buf[64];
    for (const auto& series : chart.series()) {
      for (int i = 0; i < series->count(); ++i) {
        const int n = std::snprintf(buf, sizeof buf, "%g\t%.3f\n", series->xs[size_t(i)], series->ys[size_t(i)]);
        text.append(buf, size_t(n));
      }
      text += '\n';
    }
  }
  FILE* out = std::fopen(outPath.c_str(), "wb");
  if (!out) return 1;
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}

void compare(const std::string& what, const ProcRun& ours, const char* tool, double seconds, bool failed) {
  std::printf("  velmora  %7.3f s  %8ld KB peak%s\n", ours.seconds, ours.peakKb, ours.status == 0 ? "" : "   (failed)");
  if (failed) {
    std::printf("  %-8s failed: no ratio\n", tool);
    summaryRatio(what, oursSeconds(ours), tool, kNoFigure, 1.0);
    return;
  }
  std::printf("  %-8s %7.3f s   ratio ours/theirs %.2fx\n", tool, seconds, ours.seconds / seconds);
  summaryRatio(what, oursSeconds(ours), tool, seconds, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) return child(argv[1], argv[2], argv[3]);
  const BenchTempDir tmp;
  const fs::path dir = tmp.path;
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::mt19937 rng(7);
  const char* alphabet = "ACDEFGHIKLMNPQRSTVWY";
  const int count = benchLarge() ? 500 : 100;
  std::vector<std::string> seqs;
  for (int i = 0; i < count; ++i) {
    std::string s(5000, 'A');
    for (char& c : s) c = alphabet[rng() % 20];
    seqs.push_back(std::move(s));
  }
  const std::string fa = (dir / "prot.fa").string();
  {
    std::ofstream out(fa, std::ios::binary);
    for (size_t i = 0; i < seqs.size(); ++i) out << ">p" << i << "\n" << seqs[i] << "\n";
  }

  const std::string size = std::to_string(count) + " x 5000 residues";
  // pepwindow pays a process start per protein: a smaller set keeps its share of the run short.
  const size_t kdCount = benchLarge() ? seqs.size() : 20;
  const std::string kdFa = (dir / "kd.fa").string();
  {
    std::ofstream out(kdFa, std::ios::binary);
    for (size_t i = 0; i < kdCount; ++i) out << ">p" << i << "\n" << seqs[i] << "\n";
  }
  std::string what = "Kyte-Doolittle profile, window 9, " + std::to_string(kdCount) + " x 5000 residues";
  std::printf("%s\n", what.c_str());
  const ProcRun kd = runFresh({self, "--kd", kdFa, (dir / "kd.txt").string()});
  if (haveProgram("pepwindow")) {
    // pepwindow reads one sequence: one file and one run per protein.
    std::vector<std::string> singles;
    for (size_t i = 0; i < kdCount; ++i) {
      const std::string p = (dir / ("p" + std::to_string(i) + ".fa")).string();
      std::ofstream(p, std::ios::binary) << ">p" << i << "\n" << seqs[i] << "\n";
      singles.push_back(p);
    }
    double seconds = 0;
    bool failed = false;
    for (size_t i = 0; i < singles.size(); ++i) {
      const ProcRun r = runFresh({"pepwindow", "-sequence", singles[i], "-window", "9", "-graph", "data", "-goutfile",
                                  (dir / ("pw" + std::to_string(i))).string(), "-auto"});
      seconds += r.seconds;
      failed = failed || r.status != 0;
    }
    compare(what, kd, "pepwindow", seconds, failed);
  } else {
    std::printf("  velmora  %7.3f s; pepwindow unavailable (emboss)\n", kd.seconds);
    summaryRatio(what, oursSeconds(kd), "pepwindow", 0, 1.0);
  }

  what = "hydrophobic moment profile, window 10, " + size;
  std::printf("%s\n", what.c_str());
  const ProcRun hm = runFresh({self, "--moment", fa, (dir / "moment.txt").string()});
  if (haveProgram("hmoment")) {
    const ProcRun r = runFresh({"hmoment", "-seqall", fa, "-aangle", "100", "-window", "10", "-outfile",
                                (dir / "prot.hmoment").string(), "-auto"});
    compare(what, hm, "hmoment", r.seconds, r.status != 0);
    std::printf("  processor: velmora %.3f s, hmoment %.3f s, ratio ours/theirs %.2fx\n", hm.cpuSeconds, r.cpuSeconds,
                hm.cpuSeconds / r.cpuSeconds);
  } else {
    std::printf("  velmora  %7.3f s; hmoment unavailable (emboss)\n", hm.seconds);
    summaryRatio(what, oursSeconds(hm), "hmoment", 0, 1.0);
  }

  std::printf("moment matrix, window 13, 181 angles: one protein of 5000 residues, table written\n");
  const ProcRun mm = runFresh({self, "--matrix", fa, (dir / "matrix.txt").string()});
  std::printf("  velmora  %7.3f s wall, %.3f s CPU, fresh process (the limit is 1 s)%s\n", mm.seconds, mm.cpuSeconds,
              mm.status == 0 ? "" : "   (failed)");
  // Processor time: the wall figure of a process this short follows the machine's load.
  summaryBound("moment matrix, 181 angles, 5000 residues (fresh process, processor)", oursSeconds(mm, true),
               "s", 1.0);
  return 0;
}
