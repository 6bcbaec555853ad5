// Finding an IUPAC motif in every sequence of a big DNA alignment, beside seqkit locate on
// the same FASTA file. Each figure is a first run in a fresh process.
//
//   bench_aligneditor_motif                       the table (generates the data first)
//   bench_aligneditor_motif find <pattern> <file> one run: read the file, find every match;
//                                                 prints "read-seconds search-seconds matches"
//
// Size: VELMORA_BENCH_ROWS x VELMORA_BENCH_COLUMNS (default 5000 x 10000; 20000 rows with
// VELMORA_BENCH_LARGE=1).
#include "benchproc.h"
#include "aligneditor/model/motif.h"
#include "documents/aligndocument.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

// Ours in a fresh process: the phases it printed and its whole wall time; no figures when it
// failed, whatever it printed.
struct Run {
  double read = kNoFigure, search = kNoFigure, total = kNoFigure;
  long matches = 0;
};

Run child(const std::string& pattern, const std::string& file) {
  ProcRun whole;
  const std::optional<std::string> out =
      freshOutput({QCoreApplication::applicationFilePath().toStdString(), "find", pattern, file}, &whole);
  Run r;
  double read = 0, search = 0;
  long matches = 0;
  if (out && std::sscanf(out->c_str(), "%lf %lf %ld", &read, &search, &matches) == 3)
    r = {read, search, whole.seconds, matches};
  return r;
}

// A tool's wall time (0 when it is not installed, no figure when it failed) and the number of
// lines it printed.
std::pair<double, long> tool(const std::vector<std::string>& argv) {
  ProcRun r;
  const std::optional<std::string> out = freshOutput(argv, &r);
  if (!out) return {r.status == 127 ? 0 : kNoFigure, 0};
  return {r.seconds, long(std::count(out->begin(), out->end(), '\n'))};
}

// A tool's figure and the lines it printed less its header, for a printed line.
std::string toolText(const std::pair<double, long>& t) {
  return t.first > 0 ? benchFmt("%.3f s; ", t.first) + std::to_string(t.second - 1) + " lines"
                     : referenceText("", t.first);
}

void writeFasta(const std::string& path, int rows, int cols, bool gaps) {
  std::mt19937 rng(4242);
  std::ofstream f(path, std::ios::binary);
  std::string res(size_t(cols), 'A');
  for (int r = 0; r < rows; ++r) {
    for (auto& c : res) {
      const unsigned v = rng() % 100;
      c = gaps && v < 6 ? '-' : "ACGT"[v & 3];
    }
    f << ">s" << r << '\n';
    for (size_t j = 0; j < res.size(); j += 60) f.write(res.data() + j, std::streamsize(std::min<size_t>(60, res.size() - j))) << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "find" && argc == 4) {
    const auto t0 = Clock::now();
    docs::AlignDocument d;
    const docs::MappedFile f(argv[3]);
    docs::readFasta(d, f.text());
    const double read = since(t0);
    const auto t1 = Clock::now();
    // As the window searches: every record selected, the pattern built once.
    const motif::Compiled m = motif::compile(argv[2], motif::Mode::Nucleic);
    long matches = 0;
    for (int i = 0; i < d.seqCount(); ++i) matches += long(motif::findAll(m, d[i].data.residues.view()).size());
    std::printf("%.4f %.4f %ld\n", read, since(t1), matches);
    return 0;
  }

  const int rows = envInt("VELMORA_BENCH_ROWS", benchLarge() ? 20000 : 5000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 10000);
  QTemporaryDir tmp(QDir::currentPath() + "/velmora-bench-XXXXXX");
  const std::string plain = tmp.path().toStdString() + "/dna.fas";
  const std::string gapped = tmp.path().toStdString() + "/aligned.fas";
  writeFasta(plain, rows, cols, false);
  writeFasta(gapped, rows, cols, true);
  std::printf("Motif GANTC in every sequence of %d x %d DNA; first runs in fresh processes\n\n", rows, cols);

  const std::string pat = "GANTC";
  for (const auto& [label, file] : {std::pair{"ungapped", plain}, std::pair{"6% gaps", gapped}}) {
    const Run ours = child(pat, file);
    const auto seqkit = tool({"seqkit", "locate", "-d", "-p", pat, file});
    const auto seqkitPlus = tool({"seqkit", "locate", "-d", "-P", "-p", pat, file});
    std::printf("%s\n", label);
    if (std::isnan(ours.total))
      std::printf("  velmora: failed\n");
    else
      std::printf("  velmora: read %.3f s + search %.3f s = %.3f s in the process, %.3f s wall; %ld matches\n",
                  ours.read, ours.search, ours.read + ours.search, ours.total, ours.matches);
    std::printf("  seqkit locate -d -p %s: %s (both strands: a palindrome is found twice)\n", pat.c_str(),
                toolText(seqkit).c_str());
    std::printf("  seqkit locate -d -P -p %s: %s\n", pat.c_str(), toolText(seqkitPlus).c_str());
    std::printf("  ratio (velmora wall / seqkit locate -d): %s   search alone / seqkit: %s\n\n",
                ratioText("%.3f", ours.total, seqkit.first).c_str(),
                ratioText("%.3f", ours.search, seqkit.first).c_str());
    // seqkit with -P reports the same matches as ours (one strand): the like-for-like figure.
    summaryRatio(std::string("motif GANTC search, ") + std::to_string(rows) + " x " + std::to_string(cols) + " " + label +
                     " (fresh process)",
                 ours.total, "seqkit locate -d -P", seqkitPlus.first, 1.0);
  }
  return 0;
}
