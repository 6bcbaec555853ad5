// Reading big alignments into the store, against seqkit and Biopython on the same files,
// each side a fresh process timed from outside; the undo snapshot's cost and the store's
// memory, measured inside this process (no tool does either).
//
//   bench_documents                         the table
//   bench_documents read <format> <file>    one fresh read (fasta, phylip or clustal)
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS (default 20000 x 10000). Rounds:
// VELMORA_BENCH_ROUNDS (default 3), ours and the tool taking turns, each figure the median.
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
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
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

long residentBytes() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Median wall seconds of fresh runs, as summaryRatio takes them: no figure when one failed; a
// tool not installed is 0.
double freshMedian(int rounds, const std::vector<std::string>& argv) {
  std::vector<double> t;
  for (int i = 0; i < rounds; ++i) {
    const ProcRun r = runFresh(argv);
    if (r.status != 0) return referenceSeconds(r);
    t.push_back(r.seconds);
  }
  return benchMedian(t);
}

// Ours and a tool in turns, each a fresh process; the two medians (a tool not installed: 0,
// one that failed: no figure).
std::pair<double, double> inTurns(int rounds, const std::vector<std::string>& ours, const std::vector<std::string>& tool) {
  std::vector<double> a, b;
  bool toolOk = true;
  for (int i = 0; i < rounds; ++i) {
    const ProcRun o = runFresh(ours);
    if (o.status != 0) {
      std::printf("our read failed (status %d)\n", o.status);
      std::exit(1);
    }
    a.push_back(o.seconds);
    if (!toolOk) continue;
    const ProcRun t = runFresh(tool);
    toolOk = t.status == 0;
    b.push_back(referenceSeconds(t));
  }
  return {benchMedian(a), toolOk ? benchMedian(b) : b.back()};
}

void ratioLine(const std::string& what, double ours, const std::string& tool, double theirs, double target = 0) {
  if (!(theirs > 0))
    std::printf("%-34s ours %7.3f s   %-22s %s\n", what.c_str(), ours, tool.c_str(),
                referenceText("", theirs).c_str());
  else
    std::printf("%-34s ours %7.3f s   %-22s %7.3f s   ratio %.2f\n", what.c_str(), ours, tool.c_str(), theirs,
                ours / theirs);
  // Ours is the reader alone in a process of its own, not the program opening the file.
  summaryRatio(what + ", the reader alone (not the program), whole process", ours, tool, theirs, target);
}

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

// Reads a file the way the program does for big inputs: mapped, not copied.
template <class Reader>
void readFile(docs::AlignDocument& d, const std::string& path, Reader reader) {
  const docs::MappedFile f(path);
  if (!f.ok()) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  reader(d, f.text());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "read") {
    // One fresh read, as a user opens the file.
    docs::AlignDocument d;
    const std::string format = argv[2];
    if (format == "fasta") readFile(d, argv[3], docs::readFasta);
    else if (format == "phylip") readFile(d, argv[3], docs::readPhylip4);
    else if (format == "clustal") docs::readClustal(d, argv[3]);
    return d.seqCount() > 0 ? 0 : 1;
  }
  QCoreApplication app(argc, argv);
  const int rows = envInt("VELMORA_BENCH_ROWS", 20000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  const int rounds = std::max(1, envInt("VELMORA_BENCH_ROUNDS", 3));
  BenchTempDir tmp;
  if (tmp.path.empty()) return 1;
  const std::string dir = tmp.path;
  const std::string fasta = dir + "/big.fas", phylip = dir + "/big.phy", clustal = dir + "/big.aln";
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const std::string python = "/usr/bin/python3";

  // An alignment with gaps, written the way other tools write FASTA (60 per line, LF).
  std::string residues(size_t(rows) * size_t(cols), 'A');
  {
    std::mt19937 rng(12345);
    const char alphabet[] = "ACGTACGTACGT-";
    for (auto& c : residues) c = alphabet[rng() % 13];
    std::string text;
    text.reserve(residues.size() * 62 / 60 + size_t(rows) * 16);
    for (int r = 0; r < rows; ++r) {
      text += ">seq" + std::to_string(r) + " sample sequence\n";
      for (int j = 0; j < cols; j += 60) {
        text.append(residues, size_t(r) * size_t(cols) + size_t(j), size_t(std::min(60, cols - j)));
        text += '\n';
      }
    }
    std::ofstream(fasta, std::ios::binary) << text;
  }
  const double residueMB = double(residues.size()) / 1e6;
  std::printf("Alignment of %d x %d (%.1f MB of residues); reads are fresh processes of ours and of the tools,\n"
              "the median of %d in turns (Biopython once); %s\n\n",
              rows, cols, residueMB, rounds, benchLoadAverage().c_str());

  // Memory first, in a fresh process state: what the store holds once the file is closed.
  docs::AlignDocument doc;
  const long before = residentBytes();
  readFile(doc, fasta, docs::readFasta);
  const long after = residentBytes();
  size_t held = 0;
  for (const auto& s : doc.seqs) held += s->data.residues.capacity() + sizeof(docs::seqStruct) + 64 + s->title.capacity();
  const double growth = double(after - before) / 1e6 / residueMB;
  std::printf("Store memory: resident growth %.1f MB, accounted %.1f MB, residues %.1f MB -> %.3fx (target < 1.3x)\n",
              double(after - before) / 1e6, double(held) / 1e6, residueMB, growth);
  summaryBound("FASTA store memory, " + benchFmt("%.0f MB", residueMB) + ": resident growth over the residues",
               growth, "x", 1.3);

  // Undo snapshot: the copy is O(records) because residue texts are shared.
  std::vector<double> snaps;
  for (int i = 0; i < 5; ++i) snaps.push_back(seconds([&] { doc.takeSnapshot(); }));
  std::printf("Undo snapshot copy of %d records: %.2f ms (target < 5 ms)\n", doc.seqCount(), benchMedian(snaps) * 1e3);
  summaryBound("undo snapshot of " + std::to_string(doc.seqCount()) + " records", benchMedian(snaps) * 1e3, "ms", 5);
  if (int64_t(doc.alignLength) * doc.seqCount() > docs::kUndoCellLimit)
    std::printf("  (saveUndo itself keeps the 40000000-cell rule: this document gets no snapshot)\n");
  {
    docs::AlignDocument limit;
    const docs::SharedText row(std::string(2000, 'A'));
    for (int i = 0; i < 20000; ++i) limit.addSequence("s", row, "DNA", docs::ClassNucleotide);
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) t.push_back(seconds([&] { limit.saveUndo(); }));
    std::printf("saveUndo at the limit (20000 x 2000): %.2f ms\n", benchMedian(t) * 1e3);
  }

  // PHYLIP and Clustal files for the readers (seqkit reads neither: Biopython is the tool).
  docs::writePhylip4(doc, phylip);
  {
    // Clustal with 60 columns per block, a conservation line and a blank line after each.
    std::ofstream f(clustal, std::ios::binary);
    std::string block;
    std::vector<int> ungapped(size_t(rows), 0);  // the running counts at the line ends
    f << "CLUSTAL W (1.83) multiple sequence alignment\n\n\n";
    for (int j = 0; j < cols; j += 60) {
      const int k = std::min(60, cols - j);
      block.clear();
      for (int r = 0; r < rows; ++r) {
        std::string name = "seq" + std::to_string(r);
        name.resize(16, ' ');
        block += name;
        const size_t from = size_t(r) * size_t(cols) + size_t(j);
        block.append(residues, from, size_t(k));
        ungapped[size_t(r)] += int(std::count_if(residues.begin() + long(from), residues.begin() + long(from) + k,
                                                 [](char c) { return c != '-'; }));
        block += ' ' + std::to_string(ungapped[size_t(r)]) + '\n';
      }
      block += std::string(16, ' ') + std::string(size_t(k), '*') + "\n\n";
      f << block;
    }
  }
  residues.clear();
  residues.shrink_to_fit();
  doc.seqs.clear();
  doc.undo.seqs.clear();

  // The fresh reads, with this process's own copies gone: it forks every run.
  const auto [oursFasta, seqkitFasta] =
      inTurns(rounds, {self, "read", "fasta", fasta}, {"seqkit", "stats", fasta});
  ratioLine("FASTA read " + benchFmt("%.0f MB", residueMB), oursFasta, "seqkit stats", seqkitFasta);
  const bool haveBio = runFresh({python, "-c", "import Bio"}).status == 0;
  auto bio = [&](const char* format, const std::string& path) {
    if (!haveBio) return 0.0;
    return freshMedian(1, {python, "-c", std::string("import sys\nfrom Bio import AlignIO\nAlignIO.read(sys.argv[1], '") +
                                             format + "')",
                           path});
  };
  const double oursPhy = freshMedian(rounds, {self, "read", "phylip", phylip});
  const double oursAln = freshMedian(rounds, {self, "read", "clustal", clustal});
  if (std::isnan(oursPhy) || std::isnan(oursAln)) {
    std::printf("our read failed\n");
    return 1;
  }
  ratioLine("PHYLIP 4 read", oursPhy, "Biopython AlignIO", bio("phylip", phylip));
  ratioLine("Clustal read", oursAln, "Biopython AlignIO", bio("clustal", clustal));
  if (haveBio) {
    const double bioFasta = freshMedian(
        1, {python, "-c", "import sys\nfrom Bio import SeqIO\nfor r in SeqIO.parse(sys.argv[1], 'fasta'): pass", fasta});
    ratioLine("FASTA read " + benchFmt("%.0f MB", residueMB), oursFasta, "Biopython SeqIO", bioFasta);
  }
  std::printf("%s\n", benchLoadAverage().c_str());
  return 0;
}
