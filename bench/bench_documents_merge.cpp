// Merging two alignments through a shared reference after reading both files, beside seqkit
// reading them; reading a Newick tree of 20000 leaves beside Biopython's Bio.Phylo.read. Each
// side a fresh process timed from outside, the median of VELMORA_BENCH_ROUNDS (default 3).
//
//   bench_documents_merge                      the table
//   bench_documents_merge merge <a> <b>        read both, merge; prints the read and merge seconds
//   bench_documents_merge newick <file>        one fresh tree read
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS per alignment (default 10000 x 5000).
#include "documents/aligndocument.h"
#include "documents/import.h"
#include "documents/merge.h"
#include "documents/newick.h"
#include "benchproc.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// One alignment whose first row is the reference: the core with gaps of its own.
void writeAlignment(const std::string& path, const std::string& core, int rows, int columns, unsigned seed) {
  std::mt19937 rng(seed);
  std::string ref;
  for (char c : core) {
    if (rng() % 20 == 0) ref += '-';
    ref += c;
  }
  std::ofstream out(path, std::ios::binary);
  out << ">ref\n" << ref << "\n";
  std::string row(size_t(columns), 'A');
  for (int r = 1; r < rows; ++r) {
    for (char& c : row) c = "ACGT-"[rng() % 5];
    out << ">s" << seed << "_" << r << "\n" << row << "\n";
  }
}

// Median wall seconds of fresh runs, as summaryRatio takes them: no figure when one failed; a
// tool not installed is 0.
double fresh(int rounds, const std::vector<std::string>& argv) {
  std::vector<double> t;
  for (int i = 0; i < rounds; ++i) {
    const ProcRun r = runFresh(argv);
    if (r.status != 0) return referenceSeconds(r);
    t.push_back(r.seconds);
  }
  return benchMedian(t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "merge") {
    docs::AlignDocument doc;
    const double read = seconds([&] {
      docs::importFile(doc, argv[2]);
      docs::importFile(doc, argv[3]);
    });
    const int rows = doc.seqCount() / 2;
    const double merge = seconds([&] { docs::mergeByReference(doc, 0, rows, rows, false); });
    std::printf("%.4f %.4f %d %d\n", read, merge, doc.seqCount(), doc.alignLength);
    return doc.seqCount() > 0 ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "newick") {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return docs::parseNewick(text).tree.nodes.empty() ? 1 : 0;
  }
  QCoreApplication app(argc, argv);
  const int rows = envInt("VELMORA_BENCH_ROWS", 10000);
  const int columns = envInt("VELMORA_BENCH_COLUMNS", 5000);
  const int rounds = std::max(1, envInt("VELMORA_BENCH_ROUNDS", 3));
  BenchTempDir dir;
  if (dir.path.empty()) return 1;
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const std::string a = dir.file("a.fas"), b = dir.file("b.fas");
  std::mt19937 rng(1);
  std::string core;
  for (int i = 0; i < columns * 19 / 20; ++i) core += "ACGT"[rng() % 4];
  writeAlignment(a, core, rows, columns, 2);
  writeAlignment(b, core, rows, columns, 3);

  const double ours = fresh(rounds, {self, "merge", a, b});
  const double seqkit = fresh(rounds, {"seqkit", "stats", "-T", a, b});
  if (std::isnan(ours)) {
    std::printf("our merge run failed\n");
    return 1;
  }
  std::printf("merge %d x %d through a reference, read both and merge, whole process: ours %.3f s, "
              "seqkit stats on both (reading only) %s\n",
              rows, columns, ours, referenceText("%.3f s", seqkit).c_str());
  summaryRatio("read two " + std::to_string(rows) + " x " + std::to_string(columns) +
                   " alignments and merge them, whole process",
               ours, "seqkit stats (reading only)", seqkit, 0);

  // A balanced-ish random tree of 20000 leaves with lengths.
  const int leaves = envInt("VELMORA_BENCH_LEAVES", 20000);
  std::vector<std::string> parts;
  for (int i = 0; i < leaves; ++i) parts.push_back("taxon_" + std::to_string(i) + ":0." + std::to_string(rng() % 1000));
  while (parts.size() > 1) {
    std::vector<std::string> next;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
      next.push_back("(" + parts[i] + "," + parts[i + 1] + "):0." + std::to_string(rng() % 1000));
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  const std::string treePath = dir.file("big.phy");
  std::ofstream(treePath, std::ios::binary) << parts.front() + ";";
  const double oursTree = fresh(rounds, {self, "newick", treePath});
  // Biopython not installed: "unavailable"; a run of it that failed: "failed".
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio.Phylo"}).status == 0;
  const double theirs =
      haveBio ? fresh(rounds, {"/usr/bin/python3", "-c",
                               "import sys\nfrom Bio import Phylo\nsys.setrecursionlimit(100000)\n"
                               "Phylo.read(sys.argv[1], 'newick')",
                               treePath})
              : 0;
  if (std::isnan(oursTree)) {
    std::printf("our tree read failed\n");
    return 1;
  }
  std::printf("newick %d leaves, whole process: ours %.4f s, Bio.Phylo.read %s\n", leaves, oursTree,
              referenceText("%.4f s", theirs).c_str());
  summaryRatio("read a Newick tree of " + std::to_string(leaves) + " leaves, whole process", oursTree,
               "Bio.Phylo.read", theirs, 0);
  return 0;
}
