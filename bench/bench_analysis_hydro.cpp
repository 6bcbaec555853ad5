// Hydrophobicity profiles at the sizes of a large protein set, each in the same run as
// EMBOSS on the same proteins:
//   Kyte-Doolittle profile, window 9, of 500 proteins x 5000 residues in a fresh process,
//   into the chart model, against pepwindow -window 9 -graph data (one protein a run, as
//   it takes one sequence; its data files included);
//   hydrophobic moment profile (window 10, 100 degrees) of the same set against hmoment
//   -aangle 100 -window 10 over all of them in one run;
//   the moment matrix (181 angles) of one 5000-residue protein with its table text.
//   bench_analysis_hydro --kd|--moment IN.fa   one child run
#include "analysis/hydrophobicity.h"
#include "benchproc.h"
#include "mappedfasta.h"
#include "analysis/TcForm.h"
#include "platform/chart.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As the profile dialog does it: each profile computed and its curve put into the chart.
int child(const std::string& mode, const std::string& in) {
  const MappedFasta fa(in);
  plat::Chart chart;
  const int w = mode == "--kd" ? 9 : 10;
  double total = 0;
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
    total += series.count();
  }
  return total > 0 ? 0 : 1;
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void compare(const ProcRun& ours, const char* tool, double seconds, bool failed) {
  std::printf("  velmora  %7.3f s  %8ld KB peak\n", ours.seconds, ours.peakKb);
  std::printf("  %-8s %7.3f s   ratio %.1fx%s\n", tool, seconds, seconds / ours.seconds, failed ? "   (tool failed)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return child(argv[1], argv[2]);
  const fs::path dir = fs::temp_directory_path() / ("velmora-bench-hydro-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::mt19937 rng(7);
  const char* alphabet = "ACDEFGHIKLMNPQRSTVWY";
  std::vector<std::string> seqs;
  for (int i = 0; i < 500; ++i) {
    std::string s(5000, 'A');
    for (char& c : s) c = alphabet[rng() % 20];
    seqs.push_back(std::move(s));
  }
  const std::string fa = (dir / "prot.fa").string();
  {
    std::ofstream out(fa, std::ios::binary);
    for (size_t i = 0; i < seqs.size(); ++i) out << ">p" << i << "\n" << seqs[i] << "\n";
  }

  std::printf("Kyte-Doolittle profile, window 9: 500 proteins x 5000 residues\n");
  const ProcRun kd = runFresh({self, "--kd", fa});
  if (haveProgram("pepwindow")) {
    // pepwindow reads one sequence: one file and one run per protein.
    std::vector<std::string> singles;
    for (size_t i = 0; i < seqs.size(); ++i) {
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
    compare(kd, "pepwindow", seconds, failed);
  } else {
    std::printf("  velmora  %7.3f s; pepwindow not installed (emboss)\n", kd.seconds);
  }

  std::printf("hydrophobic moment profile, window 10, 100 degrees: the same proteins\n");
  const ProcRun hm = runFresh({self, "--moment", fa});
  if (haveProgram("hmoment")) {
    const ProcRun r = runFresh({"hmoment", "-seqall", fa, "-aangle", "100", "-window", "10", "-outfile",
                                (dir / "prot.hmoment").string(), "-auto"});
    compare(hm, "hmoment", r.seconds, r.status != 0);
    std::printf("  processor: velmora %.3f s, hmoment %.3f s, ratio %.1fx\n", hm.cpuSeconds, r.cpuSeconds,
                r.cpuSeconds / hm.cpuSeconds);
  } else {
    std::printf("  velmora  %7.3f s; hmoment not installed (emboss)\n", hm.seconds);
  }

  std::printf("moment matrix, window 13, 181 angles: one protein of 5000 residues\n");
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  const auto m = hydro::momentMatrix(seqs[0], hydro::scaleTable(9), 13);
  const std::string table = hydro::momentMatrixTable("p0", 13, m);
  std::printf("  velmora  %7.3f s wall, %.3f s CPU (%zu bytes of table; the limit is 1 s)\n", since(t0),
              double(std::clock() - c0) / CLOCKS_PER_SEC, table.size());
  fs::remove_all(dir);
  return 0;
}
