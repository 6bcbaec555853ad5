// Whole-sequence commands on a big alignment, each the first run in a fresh process timed
// from outside (start, read, command, synced save), beside seqkit on the same FASTA file in
// the same run, its output synced too: strip gap columns, degap and Minimize Alignment beside
// `seqkit seq -g`; deleting half the records and sorting by title beside `seqkit sort -n`.
// Each line also gives the child's own read and command times.
//
//   bench_aligneditor_seqcmds                            the table (generates the data first)
//   bench_aligneditor_seqcmds run <command> <fas> <out>  one run; prints "read command command-cpu"
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS (default 20000 x 10000).
#include "aligneditor/model/seqclipboard.h"
#include "aligneditor/model/seqcommands.h"
#include "aligneditor/model/sorting.h"
#include "benchproc.h"
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// The child's own figures and its whole run; none when it failed, whatever it printed.
struct Run {
  double read = kNoFigure, command = kNoFigure, commandCpu = kNoFigure;
  ProcRun whole;
};
Run child(const std::string& self, const std::string& command, const std::string& fas, const std::string& out) {
  Run r;
  const std::optional<std::string> printed = freshOutput({self, "run", command, fas, out}, &r.whole);
  double read = 0, cmd = 0, cpu = 0;
  if (printed && std::sscanf(printed->c_str(), "%lf %lf %lf", &read, &cmd, &cpu) == 3)
    r.read = read, r.command = cmd, r.commandCpu = cpu;
  return r;
}

// A reference run and the sync of its output, as our save syncs.
ProcRun tool(const std::vector<std::string>& argv, const std::string& out) {
  ProcRun r = runFresh(argv);
  const ProcRun s = runFresh({"sync", out});
  r.seconds += s.seconds;
  r.cpuSeconds += s.cpuSeconds;
  if (s.status != 0) r.status = s.status;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "run") {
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
    const double command = since(t0), commandCpu = cpuSeconds() - cpu0;
    if (!docs::writeFasta(d, argv[4])) return 1;
    std::printf("%.4f %.4f %.4f\n", read, command, commandCpu);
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
  const std::string out = dir + "/out.fas";
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  std::printf("Alignment of %d x %d; each figure a first run in a fresh process, file in and file out, synced\n", rows,
              cols);
  const bool haveSeqkit = haveProgram("seqkit");
  const ProcRun seqkitDegap = haveSeqkit ? tool({"seqkit", "seq", "-g", "-w", "0", fasPath, "-o", out}, out) : ProcRun{};
  const ProcRun seqkitSort = haveSeqkit ? tool({"seqkit", "sort", "-n", "-w", "0", fasPath, "-o", out}, out) : ProcRun{};
  struct Line {
    const char* command;
    const char* label;
    const ProcRun& reference;
    const char* referenceName;
  };
  const Line lines[] = {{"strip", "strip gap columns", seqkitDegap, "seqkit seq -g"},
                        {"degap", "degap (all selected)", seqkitDegap, "seqkit seq -g"},
                        {"minimize", "Minimize Alignment", seqkitDegap, "seqkit seq -g"},
                        {"delete", "delete 1 in 2 records", seqkitSort, "seqkit sort -n"},
                        {"sort", "sort by title", seqkitSort, "seqkit sort -n"}};
  for (const Line& l : lines) {
    const Run r = child(self, l.command, fasPath, out);
    const bool ok = !std::isnan(r.read);
    const double wall = ok ? r.whole.seconds : kNoFigure, cpu = ok ? r.whole.cpuSeconds : kNoFigure;
    // seqkit not installed: "unavailable"; a run of it that failed: "failed".
    const double refWall = haveSeqkit ? referenceSeconds(l.reference) : 0;
    const double refCpu = haveSeqkit ? referenceSeconds(l.reference, true) : 0;
    if (std::isnan(wall))
      std::printf("  %-24s failed (status %d)", l.label, r.whole.status);
    else
      std::printf("  %-24s whole run %7.3f s (processor %6.3f s; read %6.3f s, command %6.3f s)", l.label, wall, cpu,
                  r.read, r.command);
    std::printf("   %s + sync %s\n", l.referenceName, referenceText("%7.3f s", refWall).c_str());
    const std::string w = std::string(l.label) + ", " + std::to_string(rows) + " x " + std::to_string(cols) +
                          ", file in -> file out";
    summaryRatio(w + ", wall", wall, std::string(l.referenceName) + " + sync", refWall, 0);
    summaryRatio(w + ", processor", cpu, std::string(l.referenceName) + " + sync", refCpu, 0);
  }
  return 0;
}
