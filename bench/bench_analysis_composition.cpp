// Composition, entropy and conserved regions at the sizes of large alignments, each in the
// same run as a real tool or baseline:
//   amino-acid composition of 20000 proteins x 1000 residues in a fresh process against
//   EMBOSS pepstats; nucleotide composition of 2000 x 100 kb against compseq -word 1 (200 x 100 kb by default);
//   column entropy of 4000 x 10000 (20000 large) against numpy (bench/entropy_numpy.py, one bincount
//   over the code matrix); conserved regions on 2000 x 50000 with long low-entropy stretches against a
//   naive search written straight from the rules. (The chart repaint is
//   bench_analysis_chart: a child here loads no more libraries than its work needs.)
//   bench_analysis_composition --protein|--nucleotide|--entropy IN.fa OUT.txt   one child run
#include "analysis/composition.h"
#include "analysis/conserved.h"
#include "analysis/entropy.h"
#include "benchproc.h"
#include "mappedfasta.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void writeFasta(const std::string& path, const std::vector<std::string>& seqs) {
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < seqs.size(); ++i) out << ">s" << i << "\n" << seqs[i] << "\n";
}

// One child run as the window's command does it: compute over the rows, write the report.
int child(const std::string& mode, const std::string& in, const std::string& outPath) {
  const MappedFasta r(in);  // rows as views, as the window holds them
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(1 << 20);
  out.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
  auto put = [&](const std::vector<std::string>& lines) {
    for (const auto& l : lines) out << l << '\n';
  };
  const size_t n = r.seqs.size();
  if (mode == "--protein") {
    for (size_t i = 0; i < n; ++i) put(comp::proteinBlock(std::string(r.titles[i]), comp::aminoAcidComposition(r.seqs[i]), '.'));
  } else if (mode == "--nucleotide") {
    for (size_t i = 0; i < n; ++i)
      put(comp::nucleotideBlock(std::string(r.titles[i]), comp::nucleotideComposition(r.seqs[i], false), '.'));
  } else {
    int length = 0;
    for (const auto& s : r.seqs) length = std::max(length, int(s.size()));
    const auto hx = entropy::columnEntropy(r.seqs, length);
    put(entropy::positionalEntropy(hx, in, nullptr).report);
  }
  // A report that did not reach its file is a failed run.
  out.close();
  return r.seqs.empty() || !out ? 1 : 0;
}

std::string randomText(size_t n, const char* alphabet, int k, std::mt19937& rng) {
  std::string s(n, 'A');
  for (char& c : s) c = alphabet[rng() % unsigned(k)];
  return s;
}

void compare(const std::string& what, const ProcRun& ours, const char* tool, const ProcRun& theirs) {
  std::printf("  velmora  %7.2f s  %8ld KB peak  (%.2f s processor)%s\n", ours.seconds, ours.peakKb, ours.cpuSeconds,
              ours.status == 0 ? "" : "   (failed)");
  std::printf("  %-8s %7.2f s  %8ld KB peak  (%.2f s processor)   ratio %.1fx, processor %.1fx%s\n", tool,
              theirs.seconds, theirs.peakKb, theirs.cpuSeconds, theirs.seconds / ours.seconds,
              theirs.cpuSeconds / ours.cpuSeconds, theirs.status == 0 ? "" : "   (tool failed)");
  summaryRatio(what, oursSeconds(ours), tool, referenceSeconds(theirs), 1.0);
}

void unavailable(const std::string& what, const ProcRun& ours, const char* tool) {
  std::printf("  velmora  %7.2f s; %s unavailable\n", ours.seconds, tool);
  summaryRatio(what, oursSeconds(ours), tool, 0, 1.0);
}

// The search rules as written: every row looked at column by column, no shortcuts.
std::vector<conserved::Region> naive(const std::vector<std::string>& rows, const std::vector<double>& H,
                                     const conserved::Params& p) {
  const int L = int(H.size()), n = int(rows.size());
  std::vector<conserved::Region> out;
  int start = 1;
  while (start <= L - p.minLength) {
    double sum = 0, avg = 0;
    int end = start - 1, exc = 0;
    std::vector<int> gaps(n, 0), run(n, 0);
    bool stop = false;
    while (avg <= p.maxAverage && end < L && !stop) {
      ++end;
      sum += H[end - 1];
      avg = sum / (end - start + 1);
      for (int s = 0; s < n; ++s) {
        if (rows[s][end - 1] != '-') {
          run[s] = 0;
          continue;
        }
        if (p.noGaps) { stop = true; break; }
        ++gaps[s];
        ++run[s];
        if (p.limitGaps && gaps[s] > p.gapLimit) { stop = true; break; }
        if (p.limitGapStretch && run[s] > p.gapStretchLimit) { stop = true; break; }
      }
      if (p.maxEntropyOn && H[end - 1] > p.maxEntropy) {
        if (p.exceptionsOn) {
          if (++exc > p.exceptions) stop = true;
        } else {
          stop = true;
        }
      }
    }
    int len = end - start + 1;
    if (avg > p.maxAverage || stop) { --end; --len; }
    bool ok = len >= p.minLength;
    for (int s = 0; s < n && ok; ++s) ok = len - gaps[s] >= p.minLength;
    if (ok) {
      out.push_back({start, end});
      start = end + 2;
    } else {
      ++start;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) return child(argv[1], argv[2], argv[3]);
  const BenchTempDir tmp;
  const fs::path dir = tmp.path;
  const std::string self = fs::canonical("/proc/self/exe").string();
  std::mt19937 rng(5);

  {
    const int n = 20000;
    std::vector<std::string> seqs;
    for (int i = 0; i < n; ++i) seqs.push_back(randomText(1000, "ACDEFGHIKLMNPQRSTVWY", 20, rng));
    const std::string fa = (dir / "prot.fa").string();
    writeFasta(fa, seqs);
    const std::string what = "amino-acid composition, " + std::to_string(n) + " x 1000 residues";
    std::printf("%s\n", what.c_str());
    const ProcRun ours = runFresh({self, "--protein", fa, (dir / "prot.txt").string()});
    if (haveProgram("pepstats"))
      compare(what, ours, "pepstats",
              runFresh({"pepstats", "-sequence", fa, "-outfile", (dir / "prot.pepstats").string(), "-auto"}));
    else
      unavailable(what, ours, "pepstats");
    fs::remove(fa);
  }
  {
    const int n = benchLarge() ? 2000 : 200;
    std::vector<std::string> seqs;
    for (int i = 0; i < n; ++i) seqs.push_back(randomText(100000, "ACGT", 4, rng));
    const std::string fa = (dir / "nuc.fa").string();
    writeFasta(fa, seqs);
    seqs.clear();
    const std::string what = "nucleotide composition, " + std::to_string(n) + " x 100 kb";
    std::printf("%s\n", what.c_str());
    const ProcRun ours = runFresh({self, "--nucleotide", fa, (dir / "nuc.txt").string()});
    if (haveProgram("compseq"))
      compare(what, ours, "compseq",
              runFresh({"compseq", "-sequence", fa, "-word", "1", "-outfile", (dir / "nuc.comp").string(), "-auto"}));
    else
      unavailable(what, ours, "compseq");
    fs::remove(fa);
  }
  {
    const std::string base = randomText(10000, "ACGT", 4, rng);
    const int n = benchLarge() ? 20000 : 4000;
    std::vector<std::string> seqs;
    for (int i = 0; i < n; ++i) {
      std::string s = base;
      for (int k = 0; k < 2000; ++k) s[rng() % s.size()] = "ACGT-"[rng() % 5];
      seqs.push_back(std::move(s));
    }
    const std::string fa = (dir / "ent.fa").string();
    writeFasta(fa, seqs);
    seqs.clear();
    const std::string what = "column entropy, " + std::to_string(n) + " x 10000 columns";
    std::printf("%s\n", what.c_str());
    const ProcRun ours = runFresh({self, "--entropy", fa, (dir / "ent.txt").string()});
    const std::string script = (fs::path(VELMORA_SOURCE_ROOT) / "bench" / "entropy_numpy.py").string();
    if (runFresh({"/usr/bin/python3", "-c", "import numpy"}).status == 0)
      compare(what, ours, "numpy", runFresh({"/usr/bin/python3", script, fa, (dir / "ent.numpy").string()}));
    else
      unavailable(what, ours, "numpy");
    fs::remove(fa);
  }
  {
    // Stretches of 5000 nearly identical columns between 300 noisy ones.
    const int n = 2000, L = 50000;
    std::vector<std::string_view> views;
    std::vector<std::string> seqs(size_t(n), randomText(size_t(L), "ACGT", 4, rng));
    for (int c = 0; c < L; ++c) {
      const bool noisy = c % 5300 >= 5000;
      const int changes = noisy ? n / 3 : (rng() % 8 == 0 ? 1 : 0);
      for (int k = 0; k < changes; ++k) seqs[rng() % unsigned(n)][size_t(c)] = "ACGT-"[rng() % 5];
    }
    for (const auto& s : seqs) views.push_back(s);
    auto t0 = std::chrono::steady_clock::now();
    const auto rows = conserved::workingRows(views, L);
    const auto hx = entropy::columnEntropy(views, L);
    const double prep = since(t0);
    const conserved::Params p;
    t0 = std::chrono::steady_clock::now();
    const auto fast = conserved::findRegions(rows, hx, p);
    const double ours = since(t0);
    t0 = std::chrono::steady_clock::now();
    const auto slow = naive(rows, hx, p);
    const double theirs = since(t0);
    std::printf("conserved regions: %d x 50000, long low-entropy stretches (rows+entropy %.2f s)\n", n, prep);
    std::printf("  velmora  %7.3f s  %zu regions\n  naive    %7.3f s  %zu regions   ratio %.1fx%s\n", ours, fast.size(),
                theirs, slow.size(), theirs / ours, fast == slow ? "" : "   (RESULTS DIFFER)");
    // Regions that differ from the rules' are a failed run, however fast.
    summaryRatio("conserved regions, " + std::to_string(n) + " x 50000 (same process)" +
                     (fast == slow ? "" : " RESULTS DIFFER"),
                 fast == slow ? ours : kNoFigure, "naive search", theirs, 1.0);
  }
  return 0;
}
