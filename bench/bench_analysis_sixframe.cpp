// The sorted six-frame listing beside EMBOSS getorf.
//
//   bench_analysis_sixframe                    the table (generates the data first)
//   bench_analysis_sixframe sorted <in.fas> <out.txt> <codon.tab>
//                                              one fresh process: read, list sorted, write
//
// The sorted listing (minimum 50 residues, start "Any") of one random nucleotide sequence of
// VELMORA_BENCH_BASES (default 10000000), in a fresh process, beside `getorf -find 0 -minsize
// 150` (which counts nucleotides) on the same FASTA; each prints its ORF count.
// Rounds: VELMORA_BENCH_ROUNDS (default 1: the first run, as a user meets it), each figure the median.
#include "analysis/sixframe.h"
#include "benchproc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> v) { return benchMedian(std::move(v)); }

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

std::string slurp(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    s.resize(size_t(std::max(0L, std::ftell(f))));
    std::fseek(f, 0, SEEK_SET);
    s.resize(std::fread(s.data(), 1, s.size(), f));
    std::fclose(f);
  }
  return s;
}

int sortedChild(const std::string& in, const std::string& out, const std::string& table) {
  const analysis::CodonTable t = analysis::parseCodonTable(slurp(table));
  // One sequence: the header line off, line ends squeezed out in place.
  std::string seq = slurp(in);
  size_t k = 0;
  for (size_t i = seq.find('\n') + 1; i < seq.size(); ++i)
    if (seq[i] != '\n' && seq[i] != '\r') seq[k++] = seq[i];
  seq.resize(k);
  const analysis::SortedSixFrames r = analysis::sortedSixFrames(t, seq, "bench", -1, -1, 50);
  // Streamed through one reused 1 MB buffer: no second ~10 MB copy of the listing to fault in.
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) return 1;
  std::vector<char> buffer(size_t(1) << 20);
  std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
  for (const std::string& l : r.lines) {
    fwrite_unlocked(l.data(), 1, l.size(), f);
    putc_unlocked('\n', f);
  }
  const bool failed = std::ferror(f) != 0;
  if ((std::fclose(f) != 0) || failed) return 1;
  std::printf("%zu\n", r.orfStarts.size());
  return 0;
}

size_t countHeaders(const std::string& path) {
  const std::string s = slurp(path);
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '>' && (i == 0 || s[i - 1] == '\n')) ++n;
  return n;
}

std::string randomBases(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() & 3];
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "sorted") return sortedChild(argv[2], argv[3], argv[4]);

  const int bases = envInt("VELMORA_BENCH_BASES", 10000000);
  const int rounds = envInt("VELMORA_BENCH_ROUNDS", 1);
  const BenchTempDir tmp;
  const std::string dir = tmp.path;
  const std::string in = dir + "/seq.fas";
  {
    const std::string s = randomBases(size_t(bases), 2026);
    std::ofstream f(in, std::ios::binary);
    f << ">bench\n";
    for (size_t i = 0; i < s.size(); i += 60) f << s.substr(i, 60) << '\n';
  }
  const std::string table = std::string(VELMORA_SOURCE_ROOT) + "/data/tables/codon.tab";
  std::printf("Sorted six-frame listing, %d nt, minimum 50 residues, start Any (fresh processes, %d rounds)\n",
              bases, rounds);
  std::vector<double> ours, theirs;
  // A failed run leaves no figure, and the row says "failed".
  for (int i = 0; i < rounds; ++i) ours.push_back(oursSeconds(runFresh({argv[0], "sorted", in, dir + "/ours.txt", table})));
  const size_t ourCount = countHeaders(dir + "/ours.txt");
  std::printf("  ours          %.3f s  %zu ORFs\n", median(ours), ourCount);
  if (haveProgram("getorf")) {
    for (int i = 0; i < rounds; ++i)
      theirs.push_back(oursSeconds(runFresh({"getorf", "-sequence", in, "-outseq", dir + "/getorf.fa", "-find", "0",
                                             "-minsize", "150", "-auto"})));
    std::printf("  getorf        %.3f s  %zu ORFs\n", median(theirs), countHeaders(dir + "/getorf.fa"));
    std::printf("  ratio ours/getorf %.2f (need <= 1, aim 0.33)\n", median(ours) / median(theirs));
  } else {
    std::printf("  getorf unavailable: no ratio\n");
  }
  summaryRatio("sorted six-frame listing, " + std::to_string(bases) + " nt, file in -> file out", benchMedian(ours),
               "getorf", theirs.empty() ? 0 : benchMedian(theirs), 1.0);

  return 0;
}
