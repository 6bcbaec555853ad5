// The banded aligner of contig import.
// 1. A 10 kb x 10 kb pair over the whole matrix (test end -1, texts wanted) against EMBOSS
//    stretcher on the same two FASTA files; each in a fresh process, with its peak memory.
// 2. A generated 30 kb standard and contigs of 1-30 kb (1 % substitutions, 0.5 % indels, both
//    orientations) taken through the orientation test, the banded alignment and the merge
//    in one work document: aligner time, the rest, and the 10th against the 100th merge.
//
// 3. Merges alone (pairs made without the aligner), to see how a merge grows with the rows.
// Both merge as the builder does: each merge rebuilds the master and its pair, and the older
// rows take all their columns once at the end (timed apart, and counted in the rest).
//
// Sizes: VELMORA_BENCH_ALIGN_KB (default 10), VELMORA_BENCH_CONTIGS (default 100);
// VELMORA_BENCH_SKIP_BUILD skips part 2 (about six minutes on a loaded machine).
#include "contigimport/workdocument.h"
#include "contigimport/bandalign.h"
#include "contigimport/contigtexts.h"
#include "contigimport/mergestd.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = -1;
  double peakMb = 0;
};

Run measure(const std::vector<std::string>& argv) {
  const auto t0 = Clock::now();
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
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.peakMb = double(ru.ru_maxrss) / 1024.0;
  }
  return r;
}

// This thread's CPU time: a merge takes about a millisecond, and on a busy machine its wall
// time is mostly waiting for a processor.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string randomBases(std::mt19937& rng, size_t n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// 1 % substitutions, 0.25 % insertions, 0.25 % deletions.
std::string mutate(std::mt19937& rng, const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 100);
  for (char c : s) {
    const unsigned p = rng() % 10000;
    if (p < 25) continue;
    if (p < 50) out += "ACGT"[rng() % 4];
    out += p < 150 ? "ACGT"[rng() % 4] : c;
  }
  return out;
}

std::string readFasta(const std::string& path) {
  std::ifstream f(path);
  std::string line, s;
  while (std::getline(f, line))
    if (!line.empty() && line[0] != '>') s += line;
  return s;
}

void writeFasta(const std::string& path, const std::string& title, const std::string& s) {
  std::ofstream f(path);
  f << '>' << title << '\n';
  for (size_t i = 0; i < s.size(); i += 60) f << s.substr(i, 60) << '\n';
}

struct Plain : calign::AlignProgress {
  uint64_t availableBytes() override { return uint64_t(1) << 40; }
  bool confirm(const std::string&, const std::string&) override { return true; }
  void report(const std::string& t) override { std::fprintf(stderr, "%s\n", t.c_str()); }
};

int alignFiles(const std::string& a, const std::string& b) {
  const std::string s1 = readFasta(a), s2 = readFasta(b);
  calign::AlignmentResult r;
  Plain p;
  const int code = calign::BandedGlobalAlign(s1, s2, r, {}, true, p, false, -1, {});
  return code == -1 && !r.alignedText1.empty() ? 0 : 1;
}

struct NoMain : WorkMainWindow {
  std::vector<SequenceClipEntry> clip;
  std::string programFolder() const override { return VELMORA_BUILD_BIN; }
  std::vector<SequenceClipEntry>& sequenceClipboard() override { return clip; }
};

void buildBench(int contigs) {
  std::mt19937 rng(30);
  const std::string standard = randomBases(rng, 30000);
  NoMain main;
  TAlignForm2 work(&main);
  work.AddSequence("standard", standard, "DNA", 1);
  const calign::ContigAlignSettings settings;
  Plain p;
  double alignSeconds = 0, restSeconds = 0;
  std::vector<double> mergeSeconds, mergeCpu;
  std::vector<int> masterLength;  // before each merge
  calign::PendingColumns pending;  // as the builder merges: older rows take their columns once, at the end
  for (int k = 0; k < contigs; ++k) {
    const size_t len = 1000 + rng() % 29001;
    const size_t at = rng() % (standard.size() - len + 1);
    std::string contig = mutate(rng, standard.substr(at, len));
    if (k % 2) contig = ReverseComplementSequence(contig);
    const std::string title = "Contig" + std::to_string(k + 1);
    // The steps of the contig-to-standard call, timed apart.
    const auto t0 = Clock::now();
    const std::string S = RestoreMarksAndStripGaps(work.row(0).data.residues.view());
    const std::string Xr = ReverseComplementSequence(contig);
    const int w = 150, start = std::max(int(contig.size() / 2) - w / 2, 1);
    calign::AlignmentResult f, r, pair;
    const int fe = calign::BandedGlobalAlign(S, std::string_view(contig).substr(start - 1, w), f, settings.scores,
                                             false, p, true, -1, settings.band);
    const int re = calign::BandedGlobalAlign(S, std::string_view(Xr).substr(start - 1, w), r, settings.scores, false,
                                             p, true, -1, settings.band);
    const bool rev = !(f.score > r.score);
    calign::BandedGlobalAlign(S, rev ? Xr : contig, pair, settings.scores, true, p, false, rev ? re : fe,
                              settings.band);
    masterLength.push_back(int(work.row(0).data.residues.size()));
    const double c1 = threadCpuSeconds();
    const auto t1 = Clock::now();
    work.AddSequence("standard", pair.alignedText1, "DNA", 1);
    work.AddSequence(title, pair.alignedText2, "DNA", 1);
    const int copy = work.rowCount() - 2;
    calign::MergePairThroughStandard(work, 0, copy, copy, p, &pending);
    const auto t2 = Clock::now();
    mergeCpu.push_back(threadCpuSeconds() - c1);
    alignSeconds += std::chrono::duration<double>(t1 - t0).count();
    const double m = std::chrono::duration<double>(t2 - t1).count();
    restSeconds += m;
    mergeSeconds.push_back(m);
  }
  const auto s0 = Clock::now();
  pending.settle(work);
  const double settleSeconds = std::chrono::duration<double>(Clock::now() - s0).count();
  restSeconds += settleSeconds;
  std::printf("contig build model: 30 kb standard, %d contigs of 1-30 kb, %d rows, alignment length %d\n", contigs,
              work.rowCount(), work.alignmentLength());
  std::printf("  aligner (2 tests + banded run each) %8.3f s\n", alignSeconds);
  std::printf("  the rest (rows and merges)          %8.3f s   = %.2f %% of the aligner (wanted under 25 %%)\n",
              restSeconds, 100 * restSeconds / alignSeconds);
  std::printf("  the older rows' columns, once at the end %.3f ms (in the rest)\n", settleSeconds * 1e3);
  if (contigs >= 100) {
    std::printf("  merge of contig 10 %.3f ms, of contig 100 %.3f ms: %.2f x (wanted within 2)\n",
                mergeSeconds[9] * 1e3, mergeSeconds[99] * 1e3, mergeSeconds[99] / std::max(mergeSeconds[9], 1e-9));
    // One merge is a fraction of a millisecond: on a busy machine a single one can be off by
    // a factor, so the medians of the five around each are shown too.
    auto around = [&](const std::vector<double>& t, int k) {
      std::vector<double> v(t.begin() + (k - 3), t.begin() + (k + 2));
      std::sort(v.begin(), v.end());
      return v[2];
    };
    std::printf("  median of five around contig 10 %.3f ms, around contig 100 %.3f ms: %.2f x\n",
                around(mergeSeconds, 10) * 1e3, around(mergeSeconds, 98) * 1e3,
                around(mergeSeconds, 98) / std::max(around(mergeSeconds, 10), 1e-9));
    std::printf("  the same in CPU time: %.3f ms and %.3f ms: %.2f x; the master grew from %d to %d columns (%.2f x)\n",
                around(mergeCpu, 10) * 1e3, around(mergeCpu, 98) * 1e3,
                around(mergeCpu, 98) / std::max(around(mergeCpu, 10), 1e-9), masterLength[9], masterLength[99],
                double(masterLength[99]) / std::max(masterLength[9], 1));
  }
}

// Merges alone: each pair is the standard with 0.25 % gaps opened at random, so every merge
// opens columns in the rows before it.
void mergeBench(int contigs) {
  std::mt19937 rng(40);
  const std::string standard = randomBases(rng, 30000);
  NoMain main;
  TAlignForm2 work(&main);
  work.AddSequence("standard", standard, "DNA", 1);
  Plain p;
  std::vector<double> seconds, cpu;
  calign::PendingColumns pending;
  for (int k = 0; k < contigs; ++k) {
    std::string copy, contig;
    for (char c : standard) {
      if (rng() % 400 == 0) {
        copy += '-';
        contig += "ACGT"[rng() % 4];
      }
      copy += c;
      contig += c;
    }
    const double c0 = threadCpuSeconds();
    const auto t0 = Clock::now();
    work.AddSequence("standard", copy, "DNA", 1);
    work.AddSequence("c", contig, "DNA", 1);
    const int row = work.rowCount() - 2;
    calign::MergePairThroughStandard(work, 0, row, row, p, &pending);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    cpu.push_back(threadCpuSeconds() - c0);
  }
  auto around = [&](int k, const std::vector<double>& t) {  // median of five merges around the k-th
    std::vector<double> v(t.begin() + (k - 3), t.begin() + (k + 2));
    std::sort(v.begin(), v.end());
    return v[2];
  };
  const auto s0 = Clock::now();
  pending.settle(work);
  const double settle = std::chrono::duration<double>(Clock::now() - s0).count();
  std::printf("merges alone: %d pairs into a 30 kb standard, alignment length %d; the older rows' columns at the end "
              "%.3f ms\n",
              contigs, work.alignmentLength(), settle * 1e3);
  if (contigs >= 100)
    std::printf("  merge near contig 10 %.3f ms, near contig 100 %.3f ms: %.2f x (wanted within 2); CPU time %.3f ms "
                "and %.3f ms: %.2f x\n",
                around(10, seconds) * 1e3, around(98, seconds) * 1e3, around(98, seconds) / around(10, seconds),
                around(10, cpu) * 1e3, around(98, cpu) * 1e3, around(98, cpu) / around(10, cpu));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--align") return alignFiles(argv[2], argv[3]);
  QCoreApplication app(argc, argv);
  const char* kbEnv = std::getenv("VELMORA_BENCH_ALIGN_KB");
  const int kb = kbEnv ? std::max(1, std::atoi(kbEnv)) : 10;
  const char* nEnv = std::getenv("VELMORA_BENCH_CONTIGS");
  const int contigs = nEnv ? std::max(1, std::atoi(nEnv)) : 100;

  QTemporaryDir dir;
  std::mt19937 rng(10);
  const std::string a = randomBases(rng, size_t(kb) * 1000);
  const std::string b = mutate(rng, a);
  const std::string fa = dir.filePath("a.fa").toStdString(), fb = dir.filePath("b.fa").toStdString();
  writeFasta(fa, "a", a);
  writeFasta(fb, "b", b);
  std::printf("banded aligner, whole matrix: %d kb x %d kb\n", kb, kb);
  const Run ours = measure({QCoreApplication::applicationFilePath().toStdString(), "--align", fa, fb});
  const Run emboss = measure({"stretcher", "-asequence", fa, "-bsequence", fb, "-outfile",
                              dir.filePath("out.stretcher").toStdString(), "-auto"});
  auto show = [](const char* what, const Run& r) {
    if (r.seconds < 0) std::printf("  %-22s unavailable\n", what);
    else std::printf("  %-22s %8.3f s   peak %7.1f MB\n", what, r.seconds, r.peakMb);
  };
  show("velmora", ours);
  show("EMBOSS stretcher", emboss);
  if (ours.seconds > 0 && emboss.seconds > 0)
    std::printf("  ratio stretcher / velmora: %.2f x (wanted at least 1)\n", emboss.seconds / ours.seconds);
  mergeBench(std::max(contigs, 100));
  if (!std::getenv("VELMORA_BENCH_SKIP_BUILD")) buildBench(contigs);
  return 0;
}
