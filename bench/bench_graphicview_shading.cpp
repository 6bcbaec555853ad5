// Graphic view shading: 2000 protein rows x 20000 columns with BLOSUM62. A fresh process
// reads the alignment and computes every mark; EMBOSS cons reads the same alignment and
// computes its consensus with EBLOSUM62 in the same run. In process: the column-histogram
// computation against the cell-by-cell loops, and its time at half the rows (linearity).
#include "../support/literalshading.h"
#include "benchproc.h"
#include "graphicview/viewrows.h"
#include "graphicview/viewshading.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr const char* kAmino = "ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy";

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Reads the file into one buffer and cuts lines out by position, which avoids building a string
// per line. Opening at the end makes tellg give the size; seekg then goes back to the start for
// the read.
graphicview::ViewRows readAlignment(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string text(size_t(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), std::streamsize(text.size()));
  docs::GraphicRows g;
  std::string cur;
  size_t pos = 0;
  auto flush = [&] {
    if (g.rows.empty()) return;
    // Measured before the move on the next line empties cur.
    g.longest = std::max(g.longest, int(cur.size()));
    g.rows.back().residues = docs::SharedText(std::move(cur));
    cur.clear();
  };
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then becomes size + 1 and the
    // loop stops.
    if (nl == std::string::npos) nl = text.size();
    if (text[pos] == '>') {
      flush();
      docs::GraphicRow r;
      // For ">s12" at position 0 the newline is at 4, so three characters from position 1 give
      // "s12".
      r.title = text.substr(pos + 1, nl - pos - 1);
      r.residueClass = 0;
      g.rows.push_back(std::move(r));
    } else {
      // On an empty line nl equals pos, so nothing is appended.
      cur.append(text, pos, nl - pos);
    }
    pos = nl + 1;
  }
  flush();
  return graphicview::copyRows(g);
}

// The measured child: read, load the matrix, shade. A matrix that cannot be read gives exit status
// 2, so the parent reports a failure instead of a time.
int shadeFile(const char* path, const char* programDir) {
  graphicview::ViewRows v = readAlignment(path);
  alignview::SimMatrix m;
  if (!graphicview::readSimilarityMatrix(programDir, "BLOSUM62", m)) return 2;
  graphicview::Shading s;
  graphicview::ComputeShading(v, m, alignview::IncludedChars::from(kAmino, "ACGTU"), {true, 50}, s);
  long marked = 0;
  // Adds 1 for each mark above 1. This pass over the marks is part of the child's measured time,
  // and printing the total makes the result observable output.
  for (uint8_t k : s.cellMarks) marked += k > 1;
  std::fprintf(stderr, "%ld\n", marked);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The child returns here, before the temporary folder and the generated alignment are made.
  if (argc == 3 && std::strcmp(argv[1], "--shade") == 0) return shadeFile(argv[2], VELMORA_BUILD_BIN);
  constexpr int kRows = 2000, kCols = 20000;
  const BenchTempDir dir;
  const std::string fasta = dir.file("aln.fasta"), cons = dir.file("cons.fasta");

  std::mt19937 rng(68);
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string base(kCols, 'A');
  for (auto& c : base) c = aa[rng() % 20];
  {
    // The inner scope closes the stream, so the whole file is flushed before the child opens it.
    std::ofstream f(fasta, std::ios::binary);
    for (int r = 0; r < kRows; ++r) {
      std::string s = base;
      // 20000 / 3 gives 6666 draws per row. Repeated positions leave about 5,670 distinct cells
      // touched, so most of the row still matches the base.
      for (int k = 0; k < kCols / 3; ++k) s[rng() % kCols] = "ACDEFGHIKLMNPQRSTVWY-"[rng() % 21];
      f << ">s" << r << "\n";
      // 20000 columns make 334 lines: 333 full ones and a last one of 20 letters, where substr
      // stops at the end of the row.
      for (int i = 0; i < kCols; i += 60) f << s.substr(size_t(i), 60) << "\n";
    }
  }
  std::printf("graphic view shading, %d protein rows x %d columns, BLOSUM62\n", kRows, kCols);
  const ProcRun ours = runFresh({argv[0], "--shade", fasta});
  if (ours.status != 0) {
    std::printf("  our run failed (%d)\n", ours.status);
    return 1;
  }
  // The marks figure is computed, not measured: 2000 x 20001 bytes / 1024 is 39064 kB, with one
  // slot more than the columns in each row.
  std::printf("  velmora, fresh process (read + shade): %.3f s, peak %ld kB (marks %ld kB, 1 byte per cell)\n",
              ours.seconds, ours.peakKb, long(kRows) * (kCols + 1) / 1024);
  // Only the variable's presence counts; any value, even an empty one, skips cons.
  if (std::getenv("VELMORA_BENCH_SKIP_CONS")) {
    std::printf("  EMBOSS cons skipped (VELMORA_BENCH_SKIP_CONS)\n");
  } else if (haveProgram("em_cons")) {
    // cons compares the sequences of a column pairwise: on this size it runs for many
    // minutes. It is stopped at a limit (two minutes, ten with VELMORA_BENCH_LARGE=1), and a
    // stopped run is "not finished", never a ratio.
    const double limit = benchLarge() ? 600 : 120;
    const ProcRun em = runFreshLimited({"em_cons", "-sequence", fasta, "-datafile", "EBLOSUM62", "-outseq", cons,
                                        "-auto"},
                                       limit);
    if (em.status == -2)
      std::printf("  EMBOSS cons: not finished (stopped after %.0f s)\n", limit);
    else if (em.status != 0)
      std::printf("  EMBOSS cons: failed (status %d)\n", em.status);
    else
      std::printf("  EMBOSS cons: %.3f s, peak %ld kB\n", em.seconds, em.peakKb);
    summaryRatio("graphic view shading, 2000 x 20000 (read + shade)", ours.seconds, "cons", referenceSeconds(em), 0);
  } else {
    std::printf("  em_cons not found (Debian package emboss): no comparison\n");
  }

  // Reading and loading stay outside the timers below, so the in-process figures cover the shading
  // alone.
  graphicview::ViewRows v = readAlignment(fasta);
  alignview::SimMatrix m;
  graphicview::readSimilarityMatrix(VELMORA_BUILD_BIN, "BLOSUM62", m);
  const auto inc = alignview::IncludedChars::from(kAmino, "ACGTU");
  graphicview::Shading s;
  double t0 = now();
  graphicview::ComputeShading(v, m, inc, {true, 50}, s);
  const double cold = now() - t0;
  t0 = now();  // again, with the marks' pages already touched
  graphicview::ComputeShading(v, m, inc, {true, 50}, s);
  const double fast = now() - t0;
  std::printf("  in process, first computation: %.3f s\n", cold);
  std::vector<uint8_t> marks;
  std::string ignored;
  t0 = now();
  // The true and 50 must match the {true, 50} given to ComputeShading, or the comparison of marks
  // below would mean nothing.
  literal::computeShading(v, m, inc, true, 50, marks, ignored);
  const double slow = now() - t0;
  // The marks are compared here because the half-size run below writes into s again. A difference
  // prints NO but leaves the exit status at 0.
  std::printf("  in process, again: column counts %.3f s, cell-by-cell loops %.3f s, speed-up %.1fx, same marks: %s\n", fast,
              slow, slow / fast, marks == s.cellMarks ? "yes" : "NO");
  // Keeps the first 1000 rows. Both per-row lists are cut to the same length, while longestRow
  // stays as it was, so the column count does not change.
  v.rowResidues.resize(kRows / 2);
  v.rowTypes.resize(kRows / 2);
  t0 = now();
  graphicview::ComputeShading(v, m, inc, {true, 50}, s);
  const double half = now() - t0;
  // Compared with the second full run, which like this one works on memory already touched. A cost
  // proportional to the rows gives a ratio near 2; a cost set by the columns alone would give one
  // near 1.
  std::printf("  half the rows: %.3f s (full / half %.2f)\n", half, fast / half);
  return 0;
}
