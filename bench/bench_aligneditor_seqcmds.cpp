// Whole-sequence commands on a big alignment, each the first run in a fresh process,
// beside seqkit on the same FASTA file in the same run: strip gap columns, degap and
// Minimize Alignment beside `seqkit seq -g`; deleting half the records and sorting by
// title beside `seqkit sort -n`. seqkit's figures include its reading and writing, so
// each line also gives our read + command.
//
//   bench_aligneditor_seqcmds                      the table (generates the data first)
//   bench_aligneditor_seqcmds run <command> <fas>  one run; prints "read-seconds command-seconds"
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS (default 20000 x 10000).
#include "aligneditor/model/seqclipboard.h"
#include "aligneditor/model/seqcommands.h"
#include "aligneditor/model/sorting.h"
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
// Processor seconds of this process: on a loaded machine the wall clock also counts waiting.
double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

struct Run {
  double read = -1, command = -1, commandCpu = -1;
};
Run child(const QString& command, const QString& fas) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {"run", command, fas});
  p.waitForFinished(-1);
  Run r;
  std::sscanf(p.readAllStandardOutput().constData(), "%lf %lf %lf", &r.read, &r.command, &r.commandCpu);
  return r;
}

double tool(const QString& command) {
  QProcess p;
  const auto t0 = Clock::now();
  p.start("/bin/sh", {"-c", command});
  p.waitForFinished(-1);
  const double t = since(t0);
  return p.exitCode() == 0 ? t : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "run") {
    const std::string cmd = argv[2];
    auto t0 = Clock::now();
    docs::AlignDocument d;
    {
      const docs::MappedFile f(argv[3]);
      docs::readFasta(d, f.text());
    }
    d.updateAlignmentLength();
    const double read = since(t0);
    if (cmd == "degap" || cmd == "delete")
      for (int i = 0; i < d.seqCount(); ++i) d[i].selected = cmd == "degap" || i % 2 == 0;
    t0 = Clock::now();
    const double cpu0 = cpuSeconds();
    if (cmd == "strip") seqcmd::stripGapColumns(d);
    else if (cmd == "degap") seqcmd::degap(d);
    else if (cmd == "minimize") seqcmd::minimizeAlignment(d);
    else if (cmd == "delete") seqclip::deleteSelected(d);
    else if (cmd == "sort") seqsort::sortByText(d, seqsort::TextKey::Title);
    d.updateAlignmentLength();
    std::printf("%.4f %.4f %.4f\n", read, since(t0), cpuSeconds() - cpu0);
    return 0;
  }

  const int rows = envInt("VELMORA_BENCH_ROWS", 20000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  QTemporaryDir tmp(QDir::currentPath() + "/velmora-bench-XXXXXX");
  const std::string dir = tmp.path().toStdString();
  const std::string fasPath = dir + "/big.fas";
  {
    docs::AlignDocument d;
    std::mt19937 rng(2718);
    // Gaps in runs, as aligners leave them, so some columns are gaps only.
    const char residues[] = "ACGT";
    for (int r = 0; r < rows; ++r) {
      std::string res(size_t(cols), 'A');
      for (int c = 0; c < cols; ++c) res[size_t(c)] = (c % 97 < 3 || rng() % 10 == 0) ? "-~."[rng() % 3] : residues[rng() % 4];
      d.addSequence("seq" + std::to_string(rng() % 1000000) + "_" + std::to_string(r), std::move(res), "DNA", docs::ClassNucleotide);
    }
    d.updateAlignmentLength();
    docs::writeFasta(d, fasPath);
  }
  const QString fas = QString::fromStdString(fasPath);
  const QString out = QString::fromStdString(dir + "/out.fas");
  std::printf("Alignment of %d x %d; each figure a first run in a fresh process\n", rows, cols);
  const double seqkitDegap = tool("seqkit seq -g -w 0 " + fas + " -o " + out);
  const double seqkitSort = tool("seqkit sort -n -w 0 " + fas + " -o " + out);
  struct Line {
    const char* command;
    const char* label;
    double reference;
    const char* referenceName;
  };
  const Line lines[] = {{"strip", "strip gap columns", seqkitDegap, "seqkit seq -g"},
                        {"degap", "degap (all selected)", seqkitDegap, "seqkit seq -g"},
                        {"minimize", "Minimize Alignment", seqkitDegap, "seqkit seq -g"},
                        {"delete", "delete 1 in 2 records", seqkitSort, "seqkit sort -n"},
                        {"sort", "sort by title", seqkitSort, "seqkit sort -n"}};
  for (const Line& l : lines) {
    const Run r = child(l.command, fas);
    std::printf("  %-24s %7.3f s (cpu %6.3f s; read + command %6.3f s)   %s %6.3f s   ratio %.3f (read + command %.2f)\n",
                l.label, r.command, r.commandCpu, r.read + r.command, l.referenceName, l.reference,
                r.command / l.reference, (r.read + r.command) / l.reference);
  }
  return 0;
}
