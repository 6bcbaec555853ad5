// Whole-alignment mutual information, each figure from a fresh process.
//
//   bench_rna                         both comparisons (generates the data first)
//   bench_rna calc <fasta>            the calculation alone; prints seconds and peak memory
//   bench_rna table <fasta> <out>     the full table and a whole-alignment P-best list;
//                                     prints total and table-writing seconds, peak memory
//
// 1. The calculation on 1,000 columns x 1,000 sequences (1,600 columns with
//    VELMORA_BENCH_LARGE=1) beside the numpy reference (bench/mi_numpy.py: one-hot matrix
//    product, then the entropies) run with Debian's python3 on the same file; each side a
//    whole fresh process that reads the file and computes, its first run; ratio ours / numpy.
// 2. 4,000 columns x 1,000 sequences (10,000 x 2,000 large; VELMORA_BENCH_COLUMNS /
//    VELMORA_BENCH_ROWS scale it) with the table: peak memory against 2 x n x L bytes, and
//    the table's writing time against cat copying the finished file.
#include "rna/bestlists.h"
#include "rna/mioutputs.h"
#include "rna/mutualinfo.h"

#include "benchproc.h"
#include "mappedfasta.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

long peakKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

// An RNA-like alignment: conserved stretches, variable columns, compensating pairs, gaps.
void generate(const std::string& path, int n, int L, unsigned seed) {
  std::mt19937 rng(seed);
  std::string base(size_t(L), 'A');
  for (char& c : base) c = "AGCU"[rng() % 4];
  std::vector<int> partner(size_t(L), -1);
  for (int k = 0; k + 20 < L; k += 40)
    for (int j = 0; j < 8; ++j) partner[size_t(k + j)] = k + 19 - j;
  std::ofstream f(path, std::ios::binary);
  for (int i = 0; i < n; ++i) {
    std::string s = base;
    for (int k = 0; k < L; ++k) {
      const unsigned r = rng() % 100;
      if (r < 15) s[size_t(k)] = "AGCU"[rng() % 4];
      else if (r < 18) s[size_t(k)] = '-';
      else if (r < 19) s[size_t(k)] = 'N';
    }
    for (int k = 0; k < L; ++k)
      if (partner[size_t(k)] > k) {
        const char pair[4][2] = {{'G', 'C'}, {'C', 'G'}, {'A', 'U'}, {'U', 'A'}};
        const auto& p = pair[rng() % 4];
        s[size_t(k)] = p[0], s[size_t(partner[size_t(k)])] = p[1];
      }
    f << ">s" << i << "\n" << s << "\n";
  }
}

rna::MiCalculator calculator(const std::vector<std::string_view>& v, int& L) {
  L = 0;
  for (auto& s : v) L = std::max(L, int(s.size()));
  return rna::MiCalculator(v, L, std::vector<uint8_t>(size_t(L), 1), false, true);
}

int calcMode(const std::string& fasta) {
  const MappedFasta fa(fasta);
  const auto& seqs = fa.seqs;
  const auto t0 = Clock::now();
  int L = 0;
  const rna::MiCalculator calc = calculator(seqs, L);
  double sum = 0;
  rna::runRows(calc, nullptr, nullptr, [&](const rna::MiRow& r) {
    for (int y = 0; y < L; ++y) sum += r.M[size_t(y)] + r.R1[size_t(y)] + r.R2[size_t(y)];
  });
  std::printf("%.4f %ld %.6f\n", since(t0), peakKb(), sum);
  return 0;
}

int tableMode(const std::string& fasta, const std::string& out) {
  const long startKb = peakKb();  // the process before any data: libraries and runtime
  const MappedFasta fa(fasta);
  const auto& seqs = fa.seqs;
  const auto t0 = Clock::now();
  int L = 0;
  const rna::MiCalculator calc = calculator(seqs, L);
  rna::MiSettings s;
  s.pbest = true, s.pbestByPosition = false;
  std::vector<uint8_t> inc(size_t(L), 1);
  std::vector<int> pos = rna::positionNumbers(inc, true);
  rna::MiHeader h;
  h.versionText = "bench";
  rna::MiOutputs files(s, h, inc, pos);
  if (!files.open(out, out + ".pbest", "").empty()) return 1;
  rna::MiLists lists(s, inc, pos, files);
  double writing = 0;
  rna::runRows(
      calc, nullptr, nullptr,
      [&](const rna::MiRow& r) {
        const auto w0 = Clock::now();
        files.tableRow(r);
        writing += since(w0);
        lists.row(r);
      },
      0, [&files](rna::MiRow& r) { files.formatRow(r, r.text); });
  lists.finish();
  const auto w0 = Clock::now();
  files.close();
  writing += since(w0);
  std::printf("%.4f %.4f %ld %ld\n", since(t0), writing, peakKb(), startKb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  if (argc == 3 && std::string(argv[1]) == "calc") return calcMode(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "table") return tableMode(argv[2], argv[3]);

  const BenchTempDir tmp;
  const std::filesystem::path dir = tmp.path;
  const std::string script = std::string(VELMORA_BUILD_BIN) + "/../../bench/mi_numpy.py";
  const std::string numpyScript =
      std::filesystem::exists(script) ? script : (std::filesystem::path(__FILE__).parent_path() / "mi_numpy.py").string();

  // 1. The calculation beside numpy, each a whole fresh process reading the same file.
  const int smallL = benchLarge() ? 1600 : 1000;
  const std::string small = (dir / "mi_small.fas").string();
  generate(small, 1000, smallL, 1);
  const ProcRun ours = runFresh({self, "calc", small});
  const bool haveNumpy = runFresh({"/usr/bin/python3", "-c", "import numpy"}).status == 0;
  const ProcRun theirs = haveNumpy ? runFresh({"/usr/bin/python3", numpyScript, small}) : ProcRun{};
  const double oursS = oursSeconds(ours), theirsS = haveNumpy ? referenceSeconds(theirs) : 0;
  const std::string what = "mutual information, " + std::to_string(smallL) + " columns x 1000 sequences, fresh process";
  std::printf("%s:\n", what.c_str());
  if (std::isnan(oursS)) std::printf("  velmora failed (status %d)\n", ours.status);
  else std::printf("  velmora %.3f s (peak %ld KB)\n", oursS, ours.peakKb);
  if (!(theirsS > 0))
    std::printf("  numpy reference %s\n", referenceText("", theirsS).c_str());
  else
    std::printf("  numpy   %.3f s (peak %ld KB)\n  ratio velmora / numpy = %s\n", theirsS, theirs.peakKb,
                ratioText("%.3f", oursS, theirsS).c_str());
  summaryRatio(what, oursS, "numpy", theirsS, 1.0);

  // 2. The big table: memory and writing time against cat.
  const int L = envInt("VELMORA_BENCH_COLUMNS", benchLarge() ? 10000 : 4000),
            n = envInt("VELMORA_BENCH_ROWS", benchLarge() ? 2000 : 1000);
  const std::string big = (dir / "mi_big.fas").string();
  const std::string table = (dir / "table.txt").string();
  generate(big, n, L, 2);
  // A failed run gives no figures, whatever it printed.
  ProcRun tableRun;
  const std::optional<std::string> printed = freshOutput({self, "table", big, table}, &tableRun);
  double total = kNoFigure, writing = kNoFigure, cat = kNoFigure;
  long kb = 0, startKb = 0;
  std::istringstream t(printed.value_or(""));
  if (double a = 0, b = 0; t >> a >> b >> kb >> startKb) total = a, writing = b;
  const std::string size = std::to_string(L) + " columns x " + std::to_string(n) + " sequences";
  std::printf("mutual information, %s, full table and whole-alignment P-best:\n", size.c_str());
  const double bound = 2.0 * n * L / 1024;
  std::string catText = "-";
  if (std::isnan(total)) {
    std::printf("  our run failed (status %d): no figures\n", tableRun.status);
  } else {
    const ProcRun c = runFresh({"cat", table}, true, (dir / "copy.txt").string());
    cat = c.status == 0 ? c.seconds : kNoFigure;
    catText = std::isnan(cat) ? "cat failed" : benchFmt("cat %.3f s", cat);
    std::printf("  total %.2f s, table writing %.2f s, cat of the %.0f MB table %s, ratio %s (bound 1.5)\n", total,
                writing, double(std::filesystem::file_size(table)) / 1e6, figureText("%.2f s", cat).c_str(),
                ratioText("%.2f", writing, cat).c_str());
    std::printf("  peak memory %ld KB, of which %ld KB before reading the data; data %ld KB, 2 x n x L = %.0f KB\n",
                kb, startKb, kb - startKb, bound);
  }
  summaryFigure("mutual information table, " + size, total, "%.3f s");
  const std::string writingRow = "MI table writing / cat of the table, " + size;
  // cat failing is the reference's failure: our row then has no ratio, and no verdict.
  if (!std::isnan(writing) && std::isnan(cat))
    summaryLine(writingRow, benchFmt("writing %.3f s", writing), catText, "-", "<= 1.500 x", "-");
  else
    summaryBound(writingRow, writing / cat, "x", 1.5, catText);
  summaryBound("MI peak memory for the data / (2 x n x L), " + size,
               std::isnan(total) ? kNoFigure : double(kb - startKb) / bound, "x", 1.0);
  return 0;
}
