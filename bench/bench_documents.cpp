// Reading big alignments into the store, against seqkit and Biopython on the same files;
// the undo snapshot's cost and the store's memory.
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS (default 20000 x 10000).
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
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

// Best of a few runs: the least disturbed one.
double best(int runs, const std::function<void()>& fn) {
  double b = 1e300;
  for (int i = 0; i < runs; ++i) b = std::min(b, seconds(fn));
  return b;
}

long residentBytes() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Runs a program and returns its wall time, or a negative value when it failed.
double runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  const double t = seconds([&] {
    p.start(program, args);
    p.waitForFinished(-1);
  });
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::printf("  (%s failed: %s)\n", qPrintable(program), p.readAll().left(300).constData());
    return -1;
  }
  return t;
}

double bestTool(int runs, const QString& program, const QStringList& args) {
  double b = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double t = runTool(program, args);
    if (t < 0) return t;
    b = std::min(b, t);
  }
  return b;
}

void ratioLine(const char* what, double ours, const char* tool, double theirs) {
  if (theirs < 0) {
    std::printf("%-34s velmora %7.3f s   %-22s unavailable\n", what, ours, tool);
    return;
  }
  std::printf("%-34s velmora %7.3f s   %-22s %7.3f s   ratio %.2f\n", what, ours, tool, theirs, ours / theirs);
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
  QCoreApplication app(argc, argv);
  const int rows = envInt("VELMORA_BENCH_ROWS", 20000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  const std::string fasta = dir + "/big.fas", phylip = dir + "/big.phy", clustal = dir + "/big.aln";
  const QString python = "/usr/bin/python3";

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
  std::printf("Alignment of %d x %d (%.1f MB of residues)\n\n", rows, cols, residueMB);

  // Memory first, in a fresh process state: what the store holds once the file is closed.
  docs::AlignDocument doc;
  const long before = residentBytes();
  readFile(doc, fasta, docs::readFasta);
  const long after = residentBytes();
  size_t held = 0;
  for (const auto& s : doc.seqs) held += s->data.residues.capacity() + sizeof(docs::seqStruct) + 64 + s->title.capacity();
  std::printf("Store memory: resident growth %.1f MB, accounted %.1f MB, residues %.1f MB -> %.3fx (target < 1.3x)\n",
              double(after - before) / 1e6, double(held) / 1e6, residueMB, double(after - before) / 1e6 / residueMB);

  // FASTA: map the file and fill the store, against seqkit stats on the same file.
  const double oursFasta = best(3, [&] {
    docs::AlignDocument d;
    readFile(d, fasta, docs::readFasta);
  });
  ratioLine("FASTA read", oursFasta, "seqkit stats", bestTool(3, "seqkit", {"stats", QString::fromStdString(fasta)}));

  // Undo snapshot: the copy is O(records) because residue texts are shared.
  const double snap = best(5, [&] { doc.takeSnapshot(); });
  std::printf("Undo snapshot copy of %d records: %.2f ms (target < 5 ms)\n", doc.seqCount(), snap * 1e3);
  if (int64_t(doc.alignLength) * doc.seqCount() > docs::kUndoCellLimit)
    std::printf("  (saveUndo itself keeps the 40000000-cell rule: this document gets no snapshot)\n");
  {
    docs::AlignDocument limit;
    const docs::SharedText row(std::string(2000, 'A'));
    for (int i = 0; i < 20000; ++i) limit.addSequence("s", row, "DNA", docs::ClassNucleotide);
    const double t = best(5, [&] { limit.saveUndo(); });
    std::printf("saveUndo at the limit (20000 x 2000): %.2f ms\n", t * 1e3);
  }

  // Writers, then PHYLIP and Clustal reading against Biopython (seqkit reads neither).
  const double writeFasta = best(3, [&] { docs::writeFasta(doc, dir + "/out.fas"); });
  std::printf("FASTA write: %.3f s\n", writeFasta);
  const double writePhy = best(1, [&] { docs::writePhylip4(doc, phylip); });
  std::printf("PHYLIP 4 write: %.3f s\n\n", writePhy);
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

  const bool haveBio = runTool(python, {"-c", "import Bio"}) >= 0;
  auto bio = [&](const char* format, const std::string& path) {
    if (!haveBio) return -1.0;
    return bestTool(1, python, {"-c", QString("import sys\nfrom Bio import AlignIO\nAlignIO.read(sys.argv[1], '%1')").arg(format),
                                QString::fromStdString(path)});
  };
  const double oursPhy = best(3, [&] {
    docs::AlignDocument d;
    readFile(d, phylip, docs::readPhylip4);
  });
  ratioLine("PHYLIP 4 read", oursPhy, "Biopython AlignIO", bio("phylip", phylip));
  const double oursAln = best(3, [&] {
    docs::AlignDocument d;
    docs::readClustal(d, clustal);
  });
  ratioLine("Clustal read", oursAln, "Biopython AlignIO", bio("clustal", clustal));
  if (haveBio) {
    const double bioFasta = bestTool(1, python, {"-c", "import sys\nfrom Bio import SeqIO\nfor r in SeqIO.parse(sys.argv[1], 'fasta'): pass",
                                                 QString::fromStdString(fasta)});
    ratioLine("FASTA read", oursFasta, "Biopython SeqIO", bioFasta);
  }
  return 0;
}
