// Pairwise alignment in a fresh process against EMBOSS needle and Biopython's
// PairwiseAligner (affine, global) on the same pair in the same run, each side reading the
// two files and writing its alignment to a file: two 5 kb DNA sequences (10 kb with
// VELMORA_BENCH_LARGE=1) and two 3000-residue proteins. Prints wall time and peak memory of
// each and the ratios (ours / theirs).
//   bench_analysis_pairwise --align dna|protein A.fa B.fa [slide]  one alignment, prints score and texts
//   bench_analysis_pairwise --pairs dna|protein FILE slide|global     one alignment per two lines of FILE
#include "analysis/pairwise.h"
#include "benchproc.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readFasta(const std::string& path) {
  std::ifstream in(path);
  std::string line, seq;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '>') seq += line;
  return seq;
}

analysis::PairScores proteinScores() {
  std::array<std::array<int, 27>, 27> m{};
  std::array<uint8_t, 127> index{};
  index.fill(26);
  std::ifstream in(VELMORA_BUILD_BIN "/tables/BLOSUM62");
  std::string line, header;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header.empty()) {
      for (char c : line)
        if (c != ' ') header += c;
      for (size_t k = 0; k < header.size() && k < 27; ++k) index[size_t((unsigned char)header[k])] = uint8_t(k);
      continue;
    }
    std::istringstream is(line);
    std::string row;
    is >> row;
    int v, c = 0;
    while (is >> v && c < 27) m[index[size_t((unsigned char)row[0])]][size_t(c++)] = v;
  }
  return analysis::matrixScores(m, index);
}

// The window's defaults: nucleotides match 2, mismatch 1, gaps 3 + 1 per residue; proteins
// the shading matrix with gaps 8 + 2 per residue.
struct Params {
  analysis::PairScores scores;
  int gi, gx;
};
Params params(const std::string& kind) {
  if (kind == "dna") return {analysis::nucleotideScores(2, 1), 3, 1};
  return {proteinScores(), 8, 2};
}

void writeFasta(const std::string& path, const std::string& name, const std::string& s) {
  std::ofstream out(path);
  out << ">" << name << "\n";
  for (size_t k = 0; k < s.size(); k += 60) out << s.substr(k, 60) << "\n";
}

std::string mutate(const std::string& s, const std::string& letters, std::mt19937& rng) {
  std::string out;
  for (char c : s) {
    const unsigned r = rng() % 100;
    if (r < 8) out += letters[rng() % letters.size()];  // substitution
    else if (r < 10) continue;                          // deletion
    else if (r < 12) (out += c) += letters[rng() % letters.size()];  // insertion
    else out += c;
  }
  return out;
}

const char* kBiopython = R"(
import sys
from Bio import SeqIO
from Bio.Align import PairwiseAligner, substitution_matrices
kind, fa, fb = sys.argv[1:4]
a = str(next(SeqIO.parse(fa, 'fasta')).seq)
b = str(next(SeqIO.parse(fb, 'fasta')).seq)
al = PairwiseAligner()
al.mode = 'global'
if kind == 'dna':
    al.match_score, al.mismatch_score = 2, -1
    al.open_gap_score, al.extend_gap_score = -4, -1
else:
    al.substitution_matrix = substitution_matrices.load('BLOSUM62')
    al.open_gap_score, al.extend_gap_score = -10, -2
aln = al.align(a, b)[0]
print(aln.score)
print(aln)
)";

// The command with its standard output in a file: the result written, as the tools do.
ProcRun runTo(const std::vector<std::string>& argv, const std::string& out) {
  std::string cmd = "exec";
  for (const auto& a : argv) cmd += " '" + a + "'";
  return runFresh({"sh", "-c", cmd + " > '" + out + "'"});
}

void compare(const std::string& self, const std::string& kind, size_t length, const fs::path& dir) {
  std::mt19937 rng(kind == "dna" ? 5 : 6);
  const std::string letters = kind == "dna" ? "ACGT" : "ACDEFGHIKLMNPQRSTVWY";
  std::string a(length, 'A');
  for (char& c : a) c = letters[rng() % letters.size()];
  const std::string b = mutate(a, letters, rng);
  const std::string fa = (dir / (kind + "_a.fa")).string(), fb = (dir / (kind + "_b.fa")).string();
  writeFasta(fa, "a", a);
  writeFasta(fb, "b", b);
  const std::string what = "global alignment, " + kind + " " + std::to_string(a.size()) + " x " + std::to_string(b.size());
  std::printf("%s\n", what.c_str());
  const ProcRun ours = runTo({self, "--align", kind, fa, fb}, (dir / (kind + ".ours")).string());
  std::printf("  velmora   %7.2f s  %8ld KB peak\n", ours.seconds, ours.peakKb);
  if (haveProgram("needle")) {
    const ProcRun n = runFresh({"needle", "-asequence", fa, "-bsequence", fb, "-gapopen", "10", "-gapextend", "0.5",
                                "-outfile", (dir / "out.needle").string(), "-auto"});
    std::printf("  needle    %7.2f s  %8ld KB peak   time ratio %.3fx, memory ratio %.3fx\n", n.seconds, n.peakKb,
                ours.seconds / n.seconds, double(ours.peakKb) / double(n.peakKb));
    summaryRatio(what, oursSeconds(ours), "needle", referenceSeconds(n), 1.0);
  } else {
    std::printf("  needle unavailable (emboss)\n");
    summaryRatio(what, oursSeconds(ours), "needle", 0, 1.0);
  }
  const fs::path script = dir / "bio.py";
  std::ofstream(script) << kBiopython;
  const ProcRun p = runTo({"/usr/bin/python3", script.string(), kind, fa, fb}, (dir / (kind + ".bio")).string());
  if (p.status == 0)
    std::printf("  Biopython %7.2f s  %8ld KB peak   time ratio %.3fx, memory ratio %.3fx\n", p.seconds, p.peakKb,
                ours.seconds / p.seconds, double(ours.peakKb) / double(p.peakKb));
  else
    std::printf("  Biopython unavailable (python3-biopython)\n");
  summaryRatio(what, oursSeconds(ours), "Biopython", referenceSeconds(p), 1.0);
}

void printAlignment(const analysis::PairAlignment& r) { std::cout << r.score << "\n" << r.a << "\n" << r.b << "\n"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--align") {
    const Params p = params(argv[2]);
    const bool global = argc < 6 || std::string(argv[5]) != "slide";
    printAlignment(analysis::alignPair(readFasta(argv[3]), readFasta(argv[4]), p.scores, p.gi, p.gx, global));
    return 0;
  }
  if (argc >= 5 && std::string(argv[1]) == "--pairs") {
    const Params p = params(argv[2]);
    const bool global = std::string(argv[4]) != "slide";
    std::ifstream in(argv[3]);
    std::string a, b;
    while (std::getline(in, a) && std::getline(in, b)) printAlignment(analysis::alignPair(a, b, p.scores, p.gi, p.gx, global));
    return 0;
  }
  const BenchTempDir tmp;
  const fs::path dir = tmp.path;
  const std::string self = fs::canonical("/proc/self/exe").string();
  compare(self, "dna", benchLarge() ? 10000 : 5000, dir);
  compare(self, "protein", 3000, dir);
  return 0;
}
