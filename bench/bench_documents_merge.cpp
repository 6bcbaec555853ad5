// Merging two alignments through a shared reference, beside reading both files (and
// seqkit reading them in the same run); reading a Newick tree of 20000 leaves beside
// Biopython's Bio.Phylo.read.
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS per alignment (default 10000 x 5000).
#include "documents/aligndocument.h"
#include "documents/import.h"
#include "documents/merge.h"
#include "documents/newick.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = envInt("VELMORA_BENCH_ROWS", 10000);
  const int columns = envInt("VELMORA_BENCH_COLUMNS", 5000);
  QTemporaryDir dir;
  const std::string a = dir.path().toStdString() + "/a.fas", b = dir.path().toStdString() + "/b.fas";
  std::mt19937 rng(1);
  std::string core;
  for (int i = 0; i < columns * 19 / 20; ++i) core += "ACGT"[rng() % 4];
  writeAlignment(a, core, rows, columns, 2);
  writeAlignment(b, core, rows, columns, 3);

  docs::AlignDocument doc;
  const double read = seconds([&] {
    docs::importFile(doc, a);
    docs::importFile(doc, b);
  });
  double seqkit = -1;
  {
    QProcess p;
    const auto t0 = Clock::now();
    p.start("seqkit", {"stats", "-T", QString::fromStdString(a), QString::fromStdString(b)});
    if (p.waitForFinished(600000) && p.exitCode() == 0)
      seqkit = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const double merge = seconds([&] { docs::mergeByReference(doc, 0, rows, rows, false); });
  std::printf("merge %d x %d through a reference: read both %.3f s, merge %.3f s (seqkit stats on both %.3f s)\n",
              rows, columns, read, merge, seqkit);
  std::printf("  merged: %d records of %d columns\n", doc.seqCount(), doc.alignLength);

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
  const std::string tree = parts.front() + ";";
  const std::string treePath = dir.path().toStdString() + "/big.phy";
  std::ofstream(treePath, std::ios::binary) << tree;
  double ours = 1e300;
  size_t nodes = 0;
  for (int run = 0; run < 3; ++run) {
    ours = std::min(ours, seconds([&] {
      std::ifstream in(treePath, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      nodes = docs::parseNewick(text).tree.nodes.size();
    }));
  }
  double theirs = -1;
  {
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import sys,time\nfrom Bio import Phylo\nsys.setrecursionlimit(100000)\nb=1e300\n"
             "for _ in range(3):\n t=time.perf_counter(); Phylo.read(sys.argv[1],'newick'); "
             "b=min(b,time.perf_counter()-t)\nprint(b)",
             QString::fromStdString(treePath)});
    if (p.waitForFinished(600000) && p.exitCode() == 0) theirs = p.readAllStandardOutput().trimmed().toDouble();
  }
  std::printf("newick %d leaves (%zu nodes): ours %.4f s, Bio.Phylo.read %.4f s, ratio %.1fx\n", leaves, nodes, ours,
              theirs, theirs > 0 ? theirs / ours : 0.0);
  return 0;
}
