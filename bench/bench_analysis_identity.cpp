// The identity matrix of 500 DNA sequences x 1500 columns (2000 with VELMORA_BENCH_LARGE=1)
// in a fresh process (read the alignment, compute, write the file) against EMBOSS distmat
// -nucmethod 0 on the same alignment in the same run; then 5000 sequences (20000) with
// progress to a file; then the consensus of 20000 x 10000.
//   bench_analysis_identity --matrix IN.fa OUT.txt   one run, as the window's command does it
#include "analysis/consensus.h"
#include "analysis/identitymatrix.h"
#include "benchproc.h"
#include "mappedfasta.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Serves as both the nucleotide and the amino set, for the matrix and the consensus alike, and
// includes the gap character that makeAlignment writes.
const char* kSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.";

// Returns the seconds from copying the rows into the input to closing the file, so building the
// kernel counts as well as writing. It is a template because the child run passes the rows of a
// MappedFasta, while the in-process run passes vectors of strings.
template <class Text, class Title>
double writeMatrix(const std::vector<Text>& seqs, const std::vector<Title>& titles, const std::string& out,
                   int* progressCalls = nullptr) {
  const auto t0 = std::chrono::steady_clock::now();
  analysis::IdentityInput in;
  for (const auto& s : seqs) {
    in.texts.push_back(s);
    in.classes.push_back(1);
  }
  in.nucleotideSet = in.aminoSet = kSet;
  const analysis::IdentityKernel kernel(in);
  analysis::IdentityReport report;
  report.fileName = out;
  report.titles.assign(titles.begin(), titles.end());
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(1 << 20);
  f.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
  // The callback ignores its argument and just counts calls. The child run passes no counter, so
  // there it does nothing.
  analysis::writeIdentityMatrix(kernel, report, f, [&](int) {
    if (progressCalls) ++*progressCalls;
  });
  // Closing before the clock is read puts the last flush inside the measured time, and lets the
  // caller read the full file size afterwards.
  f.close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each row is a copy of one random base row with cols / 5 random overwrites, so rows stay similar
// and equally long: a gap replaces a letter and never shifts the columns. For 1500 columns that is
// 300 writes, but fewer real changes, as a position can be hit twice or receive the letter it
// already had.
std::vector<std::string> makeAlignment(int n, int cols, std::mt19937& rng) {
  const char* bases = "ACGT";
  std::string base(size_t(cols), 'A');
  for (char& c : base) c = bases[rng() % 4];
  std::vector<std::string> seqs;
  for (int i = 0; i < n; ++i) {
    std::string s = base;
    for (int k = 0; k < cols / 5; ++k) s[rng() % size_t(cols)] = "ACGT-"[rng() % 5];
    seqs.push_back(std::move(s));
  }
  return seqs;
}

// The stream closes on return, so the file is complete before a child process or distmat opens it.
void writeFasta(const std::string& path, const std::vector<std::string>& seqs) {
  std::ofstream out(path);
  for (size_t i = 0; i < seqs.size(); ++i) out << ">s" << i << "\n" << seqs[i] << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--matrix") {
    const MappedFasta fa(argv[2]);  // rows as views, as the window holds them
    writeMatrix(fa.seqs, fa.titles, argv[3]);
    return 0;
  }
  const BenchTempDir tmp;
  const fs::path dir = tmp.path;
  // The resolved path of the running program lets it start itself again as the child, whatever the
  // working directory or argv[0].
  const std::string self = fs::canonical("/proc/self/exe").string();
  // One generator feeds the blocks in turn, so changing the size or order of an earlier block also
  // changes the data of the later ones.
  std::mt19937 rng(3);

  {
    const int n = benchLarge() ? 2000 : 500;
    const auto seqs = makeAlignment(n, 1500, rng);
    const std::string fa = (dir / "aln.fa").string();
    writeFasta(fa, seqs);
    const std::string what = "identity matrix, " + std::to_string(n) + " x 1500 columns, file in -> file out";
    std::printf("%s\n", what.c_str());
    const ProcRun ours = runFresh({self, "--matrix", fa, (dir / "out.txt").string()});
    std::printf("  velmora  %7.2f s  %8ld KB peak\n", ours.seconds, ours.peakKb);
    if (haveProgram("distmat")) {
      const ProcRun d = runFresh({"distmat", "-sequence", fa, "-nucmethod", "0", "-outfile",
                                  (dir / "out.distmat").string(), "-auto"});
      // Ours is divided by theirs, so below 1 means this program is faster: 2 s against 4 s prints
      // 0.500x.
      std::printf("  distmat  %7.2f s  %8ld KB peak   ratio ours/theirs %.3fx\n", d.seconds, d.peakKb,
                  ours.seconds / d.seconds);
      summaryRatio(what, oursSeconds(ours), "distmat", referenceSeconds(d), 1.0);
    } else {
      std::printf("  distmat unavailable (emboss)\n");
      summaryRatio(what, oursSeconds(ours), "distmat", 0, 1.0);
    }
  }
  {
    const int n = benchLarge() ? 20000 : 5000;
    const auto seqs = makeAlignment(n, 1500, rng);
    std::vector<std::string> titles;
    for (int i = 0; i < n; ++i) titles.push_back("s" + std::to_string(i));
    int calls = 0;
    const std::string out = (dir / "big.txt").string();
    // Runs in this process on rows already in memory, so unlike the first block it includes no
    // process start or FASTA reading.
    const double s = writeMatrix(seqs, titles, out, &calls);
    const double mb = double(fs::file_size(out)) / 1e6;
    std::printf("identity matrix: %d sequences x 1500 columns: %.1f s, %d progress steps, %.0f MB (%.0f MB/s)\n", n, s,
                calls, mb, mb / s);
    summaryLine("identity matrix, " + std::to_string(n) + " x 1500 columns, with progress (same process)",
                benchFmt("%.3f s", s), "-", "-", "-", "-");
    fs::remove(out);
  }
  {
    // This size does not depend on benchLarge(): the rows alone take about 200 MB.
    const auto seqs = makeAlignment(20000, 10000, rng);
    std::vector<analysis::ConsensusRow> rows;
    for (const auto& s : seqs) rows.push_back({s, 1});
    analysis::ConsensusSettings st;
    st.nucleotideSet = st.aminoSet = kSet;
    // The clock starts after the rows and settings are ready, so only consensusText is measured.
    const auto t0 = std::chrono::steady_clock::now();
    const std::string c = analysis::consensusText(rows, 10000, st);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("consensus: 20000 x 10000: %.3f s (%zu columns)\n", s, c.size());
    summaryLine("consensus, 20000 x 10000 (same process)", benchFmt("%.3f s", s), "-", "-", "-", "-");
  }
  return 0;
}
