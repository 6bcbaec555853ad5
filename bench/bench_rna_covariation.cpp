// Covariation, potential pairings and the nucleotide summary, each from a fresh process,
// beside Python references run with Debian's python3 on the same file in the same run
// (bench/rna_covariation_python.py).
//
//   bench_rna_covariation                  all three comparisons (generates the data first)
//   bench_rna_covariation cov <fasta> <out>   covariation list of positions
//   bench_rna_covariation covfull <fasta> <out>  the list with nucleotides and the table
//   bench_rna_covariation pairs <fasta>       J of every column pair; prints seconds, sum of J
//   bench_rna_covariation summary <fasta>     the summary text; prints seconds
//
// 1. Covariation on 5,000 columns x 2,000 sequences, the list of positions, against the
//    pure Python grouping that finds and writes the same pairs: whole processes, reading included.
//    The list with nucleotides and the table (about 70 MB) are timed as well.
// 2. J on 1,000 columns x 2,000 sequences (3,000 with VELMORA_BENCH_LARGE=1) against numpy's products of the five class-
//    indicator matrices: whole processes (reading included), with the sums compared.
// 3. The summary of 20,000 columns x 2,000 rows against Python's column counts: whole
//    processes.
// Rounds: VELMORA_BENCH_ROUNDS (default 1: the first run), each figure the median.
#include "rna/covariation.h"
#include "rna/ntsummary.h"
#include "rna/pairings.h"

#include "benchproc.h"
#include "mappedfasta.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

// RNA-like: a consensus with 15% changes, some gaps, N and lower case, and stems whose
// two strands change together (those columns covary).
void generate(const std::string& path, int n, int L, unsigned seed) {
  std::mt19937 rng(seed);
  std::string base(size_t(L), 'A');
  for (char& c : base) c = "AGCU"[rng() % 4];
  std::ofstream f(path, std::ios::binary);
  for (int i = 0; i < n; ++i) {
    std::string s = base;
    for (int k = 0; k < L; ++k) {
      const unsigned r = rng() % 100;
      if (r < 15) s[size_t(k)] = "AGCU"[rng() % 4];
      else if (r < 18) s[size_t(k)] = '-';
      else if (r < 19) s[size_t(k)] = 'N';
      else if (r < 21) s[size_t(k)] = "agcu"[rng() % 4];
    }
    for (int k = 0; k + 20 < L; k += 40)
      for (int j = 0; j < 6; ++j) {
        const char pair[4][2] = {{'G', 'C'}, {'C', 'G'}, {'A', 'U'}, {'U', 'A'}};
        const auto& p = pair[rng() % 4];
        s[size_t(k + j)] = p[0], s[size_t(k + 19 - j)] = p[1];
      }
    f << ">s" << i << "\n" << s << "\n";
  }
}

rna::RnaPrep prepOf(const std::vector<std::string_view>& seqs) {
  rna::PrepInput in;
  in.seqs = seqs;
  return rna::RnaPrep(in);
}

int covMode(const std::string& fasta, const std::string& out, bool full) {
  const MappedFasta fa(fasta);
  const rna::RnaPrep prep = prepOf(fa.seqs);
  rna::CovSettings s;
  s.table = full;
  s.showNucleotides = full;
  rna::RnaHeader h;
  h.versionText = "bench";
  rna::OutputFiles files;
  if (!files.open({out, full ? out + ".table" : ""}).empty()) return 1;
  rna::runCovariation(prep, s, h, files.out(0), files.out(1), nullptr);
  return files.finish().empty() ? 0 : 1;
}

int pairsMode(const std::string& fasta) {
  const MappedFasta fa(fasta);
  const rna::RnaPrep prep = prepOf(fa.seqs);
  const auto t0 = Clock::now();
  const rna::PpSettings s;
  const rna::PairCounter counter(prep, s.allowed);
  // J is symmetric: the upper half, the diagonal once.
  long long sum = 0;
  for (int i = 0; i < prep.L; ++i) {
    sum += counter.J(i, i);
    for (int j = i + 1; j < prep.L; ++j) sum += 2LL * counter.J(i, j);
  }
  std::printf("%.4f %lld\n", since(t0), sum);
  return 0;
}

int summaryMode(const std::string& fasta) {
  const MappedFasta fa(fasta);
  const std::vector<std::string_view>& rows = fa.seqs;
  int L = 0;
  for (const auto& s : rows) L = std::max(L, int(s.size()));
  rna::NtSummaryInput in;
  in.fileName = fasta;
  const std::string text = rna::alignmentNtSummary(in, rna::nucleotideCounts(rows, L));
  std::printf("%zu\n", text.size());
  return 0;
}

std::string scriptPath() {
  const std::string built = std::string(VELMORA_SOURCE_ROOT) + "/bench/rna_covariation_python.py";
  return std::filesystem::exists(built)
             ? built
             : (std::filesystem::path(__FILE__).parent_path() / "rna_covariation_python.py").string();
}

// The processor seconds of the children that ended so far.
double childCpu() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Whole fresh processes, ours and the Python reference's, in alternation. On a loaded
// machine the processor time is the steadier figure; both are printed. A failed run gives no
// figure, and its median none.
void compareProcesses(const char* what, const std::vector<std::string>& ours, const std::vector<std::string>& python,
                      int rounds, double target) {
  std::vector<double> a, b, ac, bc;
  long kb = 0;
  for (int r = 0; r < rounds; ++r) {
    double c0 = childCpu();
    const ProcRun x = runFresh(ours);
    ac.push_back(x.status == 0 ? childCpu() - c0 : kNoFigure);
    a.push_back(oursSeconds(x));
    kb = x.peakKb;
    c0 = childCpu();
    const ProcRun y = runFresh(python);
    bc.push_back(y.status == 0 ? childCpu() - c0 : kNoFigure);
    b.push_back(referenceSeconds(y));
  }
  const double wall = benchMedian(a), cpu = benchMedian(ac), pyWall = benchMedian(b), pyCpu = benchMedian(bc);
  std::printf("%s (median of %d, fresh processes):\n", what, rounds);
  if (std::isnan(wall)) std::printf("  velmora failed\n");
  else std::printf("  velmora %.3f s wall, %.3f s processor (peak %ld KB)\n", wall, cpu, kb);
  if (!(pyWall > 0))
    std::printf("  Python reference %s\n", referenceText("", pyWall).c_str());
  else
    std::printf("  python  %.3f s wall, %.3f s processor\n  ratio python / velmora = %s wall, %s processor (aim at "
                "least %.0f)\n",
                pyWall, pyCpu, ratioText("%.1f", pyWall, wall).c_str(), ratioText("%.1f", pyCpu, cpu).c_str(), target);
  summaryRatio(what, wall, "Python", pyWall, 1.0 / target);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  if (argc == 4 && std::string(argv[1]) == "cov") return covMode(argv[2], argv[3], false);
  if (argc == 4 && std::string(argv[1]) == "covfull") return covMode(argv[2], argv[3], true);
  if (argc == 3 && std::string(argv[1]) == "pairs") return pairsMode(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "summary") return summaryMode(argv[2]);

  const int rounds = envInt("VELMORA_BENCH_ROUNDS", 1);
  const BenchTempDir tmp;
  const std::filesystem::path dir = tmp.path;
  const std::string script = scriptPath();

  // 1. Covariation.
  const std::string covFile = (dir / "cov_5000x2000.fas").string();
  generate(covFile, envInt("VELMORA_BENCH_ROWS", 2000), envInt("VELMORA_BENCH_COLUMNS", 5000), 1);
  compareProcesses("covariation, 5000 columns x 2000 sequences, list of positions",
                   {self, "cov", covFile, (dir / "cov.txt").string()}, {"/usr/bin/python3", script, "cov", covFile, (dir / "cov.py.txt").string()},
                   rounds, 20);
  {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r)
      t.push_back(oursSeconds(runFresh({self, "covfull", covFile, (dir / "cov.txt").string()})));
    const double full = benchMedian(t);
    std::string what = "covariation with nucleotides and the table";
    if (std::isnan(full)) {
      std::printf("  velmora with nucleotides and the table: failed\n");
    } else {
      const double mb =
          double(std::filesystem::file_size(dir / "cov.txt") + std::filesystem::file_size(dir / "cov.txt.table")) / 1e6;
      std::printf("  velmora with nucleotides and the table: %.3f s (%.0f MB written)\n", full, mb);
      what += benchFmt(" (%.0f MB written)", mb);
    }
    summaryFigure(what, full, "%.3f s");
  }

  // 2. J of every column pair, calculation only, beside numpy.
  const int ppL = benchLarge() ? 3000 : 1000;
  const std::string ppFile = (dir / "pp.fas").string();
  generate(ppFile, 2000, ppL, 2);
  const bool haveNumpy = runFresh({"/usr/bin/python3", "-c", "import numpy"}).status == 0;
  std::vector<double> ours, theirs;
  std::string ourSum, theirSum;
  for (int r = 0; r < rounds; ++r) {
    // Each side's whole process, reading included; the printed sums are compared. A failed run
    // gives no figure, whatever it printed.
    ProcRun run;
    double inner = 0;
    std::istringstream a(freshOutput({self, "pairs", ppFile}, &run).value_or(""));
    ours.push_back(a >> inner >> ourSum ? run.seconds : kNoFigure);
    if (!haveNumpy) continue;
    std::istringstream b(freshOutput({"/usr/bin/python3", script, "pairs", ppFile}, &run).value_or(""));
    theirs.push_back(b >> inner >> theirSum ? run.seconds : kNoFigure);
  }
  const double o = benchMedian(ours), t = haveNumpy ? benchMedian(theirs) : 0;
  std::printf("potential pairings J, %d columns x 2000 sequences, whole processes (median of %d):\n", ppL, rounds);
  std::printf("  velmora %s (one thread)\n", figureText("%.3f s", o).c_str());
  // The sums are compared only when both sides gave them.
  const bool differ = std::isfinite(o) && t > 0 && ourSum != theirSum;
  if (!(t > 0))
    std::printf("  numpy reference %s\n", referenceText("", t).c_str());
  else
    std::printf("  numpy   %.3f s\n  ratio numpy / velmora = %s (aim 2, at least 1); sums %s\n", t,
                ratioText("%.2f", t, o).c_str(), !std::isfinite(o) ? "not compared" : differ ? "DIFFER" : "agree");
  summaryRatio("potential pairings J, " + std::to_string(ppL) + " columns x 2000 sequences" +
                   (differ ? " SUMS DIFFER" : ""),
               o, "numpy", t, 1.0);

  // 3. The summary.
  const std::string ntFile = (dir / "nt_20000x2000.fas").string();
  generate(ntFile, 2000, 20000, 3);
  compareProcesses("positional nucleotide summary, 20000 columns x 2000 rows", {self, "summary", ntFile},
                   {"/usr/bin/python3", script, "summary", ntFile}, rounds, 10);
  return 0;
}
