// The mutual-information examiner's multi-pair report and the CT export, each timed as a
// fresh process beside a Python reference on the same input.
//
//   bench_rna_examiner                              both comparisons (generates the data)
//   bench_rna_examiner report <fasta> <pairs> <out> the multi-pair report of the pairs file
//   bench_rna_examiner ct <seq> <mask> <out>         the CT file of a sequence and its mask
//
// 1. 10,000 typed pairs over 2,000 sequences (5,000 large) of 600 columns (VELMORA_BENCH_PAIRS /
//    VELMORA_BENCH_ROWS scale it) against bench/mie_numpy.py (every pair at once with numpy).
// 2. A 1 Mb sequence with 300,000 pairs of four crossing bracket kinds against the Python
//    stack writer of the tests (tests/rna/ct_reader.py write).
// Rounds: VELMORA_BENCH_ROUNDS (default 1: the first run), each figure the median of whole-process times.
// Both sides sync their CT file to disk; VELMORA_BENCH_DIR=/dev/shm measures without the disk.
#include "benchproc.h"
#include "mappedfasta.h"
#include "platform/folders.h"
#include "rna/ctexport.h"
#include "rna/miexaminer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

int report(const std::string& fasta, const std::string& pairsPath, const std::string& out) {
  std::vector<std::string> seqs;
  {
    std::ifstream f(fasta, std::ios::binary);
    for (std::string line; std::getline(f, line);) {
      if (!line.empty() && line[0] == '>') seqs.emplace_back();
      else if (!seqs.empty()) seqs.back() += line;
    }
  }
  std::vector<std::string_view> v(seqs.begin(), seqs.end());
  int L = 0;
  for (const auto& s : seqs) L = std::max(L, int(s.size()));
  // The pairs file as the two typed fields would hold it.
  std::string xText, yText;
  {
    std::ifstream f(pairsPath);
    int x, y;
    while (f >> x >> y) xText += std::to_string(x) + ",", yText += std::to_string(y) + ",";
  }
  const std::vector<int> map = rna::examinerPositionMap(nullptr, L);
  const std::vector<int> xs = rna::scanPositions(xText, map, false);
  // Y is read in the same order as typed here: a list of single values.
  const std::vector<int> ys = rna::scanPositions(yText, map, true);
  if (xs.size() != ys.size()) return 2;
  rna::MIExamSettings s;
  rna::MIExamReportHead h;
  h.versionText = "Velmora version 2.0.9 (4/5/2001)";
  std::string text = rna::examReportHeader(s, h);
  text.reserve(text.size() + xs.size() * 360);
  rna::MIExamResult r;
  std::vector<int> wanted;
  for (size_t i = 0; i < xs.size(); ++i) wanted.push_back(map[size_t(xs[i])]), wanted.push_back(map[size_t(ys[i])]);
  const rna::ExamColumns columns(v, wanted);
  for (size_t i = 0; i < xs.size(); ++i) {
    if (i) text += '\n';
    r.xTyped = xs[i];
    r.yTyped = ys[i];
    rna::examinePair(columns, map[size_t(xs[i])], map[size_t(ys[i])], r);
    rna::appendExamReportLine(text, s, r, '.');
  }
  return plat::writeFileAtomic(out, text) ? 0 : 1;
}

int ct(const std::string& seqPath, const std::string& maskPath, const std::string& out) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  // The window holds the sequence and its mask in memory: mapped, not copied.
  const MappedText seqFile(seqPath), maskFile(maskPath);
  if (!seqFile.ok() || !maskFile.ok()) return 2;
  std::string_view seq = seqFile.text(), mask = maskFile.text();
  while (!seq.empty() && seq.back() == '\n') seq.remove_suffix(1);
  while (!mask.empty() && mask.back() == '\n') mask.remove_suffix(1);
  const auto t1 = Clock::now();
  const rna::CtInput in = rna::prepareCt(seq, mask);
  if (!in.error.empty()) return 2;
  const rna::CtPartners partners = rna::ctPartners(in.mask);
  const auto t2 = Clock::now();
  // Lines are made piece by piece as the file is written, as the window does.
  std::string reason;
  const bool ok = rna::saveCt(out, "python", in.seq, partners, reason);
  const auto t4 = Clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::fprintf(stderr, "read %.0f ms, mask and partners %.0f ms, text and write %.0f ms\n", ms(t0, t1),
               ms(t1, t2), ms(t2, t4));
  return ok ? 0 : 1;
}

void generateAlignment(const std::string& path, const std::string& pairsPath, int n, int L, int pairs) {
  std::mt19937 rng(55);
  std::string base(size_t(L), 'A');
  for (char& c : base) c = "ACGU"[rng() % 4];
  std::ofstream f(path, std::ios::binary);
  for (int i = 0; i < n; ++i) {
    std::string s = base;
    for (char& c : s)
      if (rng() % 100 < 20) c = "ACGU-."[rng() % 6];
    f << ">s" << i << "\n" << s << "\n";
  }
  std::ofstream p(pairsPath);
  for (int i = 0; i < pairs; ++i) p << 1 + rng() % unsigned(L) << " " << 1 + rng() % unsigned(L) << "\n";
}

// A sequence of `len` bases and a mask with `pairs` pairs of four crossing kinds.
void generateStructure(const std::string& seqPath, const std::string& maskPath, int len, int pairs) {
  std::mt19937 rng(300);
  std::string seq(size_t(len), 'A'), mask(size_t(len), '.');
  for (char& c : seq) c = "ACGU"[rng() % 4];
  const char open[] = "<([{", close[] = ">)]}";
  // Random opening and closing per kind: each kind nests within itself, kinds cross.
  std::vector<size_t> stack[4];
  int made = 0, pending = 0;
  for (size_t i = 0; i < size_t(len); ++i) {
    const unsigned r = rng() % 10, k = rng() % 4;
    if (r < 4 && made + pending < pairs) {
      stack[k].push_back(i), mask[i] = open[k], ++pending;
    } else if (r < 8 && !stack[k].empty()) {
      stack[k].pop_back(), mask[i] = close[k], --pending, ++made;
    }
  }
  for (auto& st : stack)
    for (size_t i : st) mask[i] = '.';
  std::ofstream(seqPath, std::ios::binary) << seq << "\n";
  std::ofstream(maskPath, std::ios::binary) << mask << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "report") return report(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "ct") return ct(argv[2], argv[3], argv[4]);

  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string root = VELMORA_SOURCE_ROOT;
  // VELMORA_BENCH_DIR: where the files go (a memory file system leaves the disk's sync out).
  const char* where = std::getenv("VELMORA_BENCH_DIR");
  if (where) setenv("TMPDIR", where, 1);
  const BenchTempDir tmp;
  const std::filesystem::path dir = tmp.path;
  const int rounds = std::max(1, envInt("VELMORA_BENCH_ROUNDS", 1));
  const int n = envInt("VELMORA_BENCH_ROWS", benchLarge() ? 5000 : 2000), P = envInt("VELMORA_BENCH_PAIRS", 10000);
  const std::string fasta = (dir / "aln.fas").string(), pairs = (dir / "pairs.txt").string();
  generateAlignment(fasta, pairs, n, 600, P);
  std::vector<double> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    const ProcRun a = runFresh({self, "report", fasta, pairs, (dir / "ours.txt").string()});
    const ProcRun b = runFresh({"/usr/bin/python3", root + "/bench/mie_numpy.py", fasta, pairs, (dir / "py.txt").string()});
    if (a.status != 0) {
      std::printf("examiner report: our run failed (%d)\n", a.status);
      return 1;
    }
    ours.push_back(a.seconds);
    if (b.status == 0) theirs.push_back(b.seconds);  // numpy missing: "unavailable"
  }
  if (theirs.empty()) theirs.push_back(0);
  std::printf("examiner report, %d pairs x %d sequences: ours %.3f s, numpy %.3f s, ratio %.1fx (need >= 10)\n", P, n,
              median(ours), median(theirs), median(theirs) / median(ours));
  summaryRatio("examiner report, " + std::to_string(P) + " pairs x " + std::to_string(n) + " sequences", median(ours),
               "numpy", median(theirs), 0.1);

  const std::string seq = (dir / "seq.txt").string(), mask = (dir / "mask.txt").string();
  generateStructure(seq, mask, 1000000, 300000);
  ours.clear();
  theirs.clear();
  std::vector<double> oursCpu, theirsCpu;
  for (int r = 0; r < rounds; ++r) {
    const ProcRun a = runFresh({self, "ct", seq, mask, (dir / "ours.ct").string()});
    const ProcRun b = runFresh({"/usr/bin/python3", root + "/tests/rna/ct_reader.py", "write", seq, mask,
                                (dir / "py.ct").string()});
    if (a.status != 0) {
      std::printf("CT export: our run failed (%d)\n", a.status);
      return 1;
    }
    ours.push_back(a.seconds);
    oursCpu.push_back(a.cpuSeconds);
    if (b.status == 0) theirs.push_back(b.seconds), theirsCpu.push_back(b.cpuSeconds);
  }
  if (theirs.empty()) theirs.push_back(0), theirsCpu.push_back(0);
  const bool same = theirs[0] == 0 || readAll((dir / "ours.ct").string()) == readAll((dir / "py.ct").string());
  std::printf("CT export, 1 Mb with 300,000 pairs: ours %.3f s, python %.3f s, ratio %.1fx (need >= 20)%s\n",
              median(ours), median(theirs), median(theirs) / median(ours), same ? "" : "  FILES DIFFER");
  std::printf("  processor: ours %.3f s, python %.3f s, ratio %.1fx\n", median(oursCpu), median(theirsCpu),
              median(theirsCpu) / median(oursCpu));
  summaryRatio(std::string("CT export, 1 Mb with 300,000 pairs, synced") + (same ? "" : " FILES DIFFER"), median(ours),
               "Python", median(theirs), 0.05);
  return same ? 0 : 1;
}
