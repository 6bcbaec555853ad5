// The contig window's analyses on contig rows:
//   - permanent translation, frame 1, of VELMORA_BENCH_ROWS (default 2000) rows of
//     VELMORA_BENCH_COLUMNS (default 40000) bases, each a fresh process timed from outside
//     that reads the rows, translates them and writes the proteins through the program's
//     synced file writer: the contig adapter, the alignment window's engine on the same
//     texts, and EMBOSS transeq on the same FASTA with its output synced too;
//   - the identity matrix of VELMORA_BENCH_ID_ROWS (default 200) rows of the same length,
//     fresh process, against distmat -nucmethod 0 on the same alignment;
//   - the majority consensus row of all the rows, in this process.
//
//   bench_contigwin_analysis contig|alignment <in.fas> <codon.tab> <out.fas>   one translation run
//   bench_contigwin_analysis matrix <in.fas> <out.txt>               one identity matrix run
#include "analysis/identitymatrix.h"
#include "analysis/translation.h"
#include "benchproc.h"
#include "mappedfasta.h"
#include "contigwin/contiganalysis.h"
#include "documents/formatcommon.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// An unset variable gives def, while a set one goes through atoi, so text that does not begin with
// a number counts as 0 and not as the default.
int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

// The stream is opened in binary, so the parser gets the table's bytes unchanged. A path that
// cannot be opened is not reported here: the parser then gets an empty text.
analysis::CodonTable readTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return analysis::parseCodonTable(s.str());
}

// One translation as the window runs it, in a fresh process: read the rows, translate,
// write the proteins.
int translateChild(bool contigRows, const std::string& in, const std::string& table, const std::string& outPath) {
  const analysis::CodonTable t = readTable(table);
  const MappedFasta fa(in);
  docs::fmt::FileOut out(outPath);
  // Writes one FASTA record with the protein on a single line. The title is looked up in the input
  // by i, so callers must pass the row's position in the input file, not a running count of the
  // proteins written.
  auto put = [&](size_t i, std::string_view protein) {
    out.put('>');
    out.put(fa.titles[i]);
    out.put('\n');
    out.put(protein);
    out.put('\n');
  };
  if (contigRows) {
    contig::ContigDocument doc;
    for (size_t i = 0; i < fa.seqs.size(); ++i) {
      // The rows as views of the mapped file, as the alignment engine reads them: no copy.
      const std::shared_ptr<const char> none(std::shared_ptr<const char>(), fa.seqs[i].data());
      // The pointer has an empty owner, so it counts no references and frees nothing. The rows
      // stay readable only while fa exists; fa is declared outside this block and so outlives doc.
      doc.addSequence("r", docs::SharedText(none, fa.seqs[i].data(), fa.seqs[i].size()));
      doc.row(doc.rowCount() - 1).titleSelected = true;
    }
    // Translation takes two steps here: translateRows works out the changes, and applyTranslation
    // puts them into the document and returns an undo record. The proteins are then read back from
    // the rows, so the timed run includes the cost of updating the document.
    auto changes = contiganalysis::translateRows(t, doc, true, 1, false, false);
    std::vector<int> changed;
    contig::UndoRecord rec = contiganalysis::applyTranslation(doc, changes, false, changed);
    for (int i = 0; i < doc.rowCount(); ++i) put(size_t(i), doc.row(i).seqData.sequence.view());
  } else {
    // The engine is run without a document: each record views the mapped text, and the proteins
    // are written straight from the returned changes. Each change carries the index of its record,
    // which put needs to find the title.
    std::vector<analysis::TranslationInput> records(fa.seqs.size());
    for (size_t i = 0; i < fa.seqs.size(); ++i) records[i] = {fa.seqs[i], {}, 1, true, false, 0, 0, false};
    std::vector<analysis::TranslationChange> changes = analysis::runTranslation(t, records, {});
    for (const auto& c : changes) put(size_t(c.index), c.residues.view());
  }
  // The exit status is how the parent learns that the output could not be completed.
  return out.finish() ? 0 : 1;
}

// Runs one identity matrix from file to file. Texts, classes and titles are filled in the same
// loop, so entry i of each belongs to row i of the document.
int matrixChild(const std::string& in, const std::string& out) {
  const MappedFasta fa(in);
  contig::ContigDocument doc;
  for (size_t i = 0; i < fa.seqs.size(); ++i) doc.addSequence(std::string(fa.titles[i]), docs::SharedText(fa.seqs[i]));
  analysis::IdentityInput input;
  analysis::IdentityReport report;
  // One string per row, sized before the loop, so that no string handed to plainText is moved or
  // reused for a later row while the kernel still works on the input.
  std::vector<std::string> scratch(static_cast<size_t>(doc.rowCount()));
  for (int i = 0; i < doc.rowCount(); ++i) {
    input.texts.push_back(contiganalysis::plainText(doc.row(i), scratch[size_t(i)]));
    input.classes.push_back(1);
    report.titles.push_back(doc.row(i).title);
  }
  // Each base is listed in both cases; U, N and the gap sign are not in the set.
  input.nucleotideSet = "AGCTagct";
  input.aminoSet = "ACDEFGHIKLMPQRSTVWYacdefghiklmpqrstvwy";
  report.fileName = in;
  const analysis::IdentityKernel kernel(input);
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  analysis::writeIdentityMatrix(kernel, report, f);
  // Closing flushes the last buffered bytes, and a failure there sets the stream's error state.
  // Testing f before the close could miss a full disk.
  f.close();
  return f ? 0 : 1;
}

}  // namespace

// The program starts itself again for its own timed runs, so the child forms are recognised first
// and return before any test data is made.
int main(int argc, char** argv) {
  if (argc == 5 && (std::string(argv[1]) == "contig" || std::string(argv[1]) == "alignment"))
    return translateChild(std::string(argv[1]) == "contig", argv[2], argv[3], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "matrix") return matrixChild(argv[2], argv[3]);

  const int rows = envInt("VELMORA_BENCH_ROWS", 2000);
  const int cols = envInt("VELMORA_BENCH_COLUMNS", 40000);
  const int idRows = envInt("VELMORA_BENCH_ID_ROWS", 200);
  const int rounds = envInt("VELMORA_BENCH_ROUNDS", 3);
  // The resolved path of the running binary, which does not depend on the working directory or on
  // how the program was called.
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string table = std::string(VELMORA_BUILD_BIN) + "/tables/codon.tab";
  BenchTempDir tmp;
  const fs::path dir = tmp.path;
  const std::string in = (dir / "rows.fas").string();
  std::vector<std::string> seqs;
  {
    // A fixed seed, so every run with the same sizes measures the same bases.
    std::mt19937 g(7);
    // The stream is closed at the end of this block, so the file is complete before the first
    // child opens it.
    std::ofstream f(in, std::ios::binary);
    for (int r = 0; r < rows; ++r) {
      std::string s(size_t(cols), 'A');
      // The mask keeps the two lowest bits, an index from 0 to 3: a draw of 6 gives 2, which is G.
      for (char& c : s) c = "ACGT"[g() & 3];
      f << ">c" << r << "\n" << s << "\n";
      seqs.push_back(std::move(s));
    }
  }
  std::printf("Contig window analyses, %d rows x %d bases (%s)\n", rows, cols, benchLoadAverage().c_str());

  std::vector<double> contigT, alignT, transeqT, contigC, alignC, transeqC;
  const bool haveTranseq = haveProgram("transeq");
  const std::string out = (dir / "ours.fas").string(), tout = (dir / "transeq.fas").string();
  // A round that failed leaves no figure, and the row says so.
  for (int k = 0; k < rounds; ++k) {
    // The programs take turns within a round, so a slow change in the machine's load falls on all
    // of them and not on one.
    const ProcRun c = runFresh({self, "contig", in, table, out});
    contigT.push_back(oursSeconds(c)), contigC.push_back(oursSeconds(c, true));
    const ProcRun a = runFresh({self, "alignment", in, table, out});
    alignT.push_back(oursSeconds(a)), alignC.push_back(oursSeconds(a, true));
    if (haveTranseq) {
      const ProcRun r = runFresh({"transeq", "-sequence", in, "-outseq", tout, "-frame", "1", "-auto"});
      // Our writer syncs its output, so transeq's file is synced as well and that time is added:
      // 1.2 s and 0.3 s count as 1.5 s. Both steps must succeed for the round to give a figure.
      const ProcRun sy = runFresh({"sync", tout});
      const bool ok = r.status == 0 && sy.status == 0;
      transeqT.push_back(ok ? r.seconds + sy.seconds : kNoFigure);
      transeqC.push_back(ok ? r.cpuSeconds + sy.cpuSeconds : kNoFigure);
    }
  }
  const double c = benchMedian(contigT), a = benchMedian(alignT), e = haveTranseq ? benchMedian(transeqT) : 0;
  std::printf("Translation, frame 1 (fresh processes: read, translate, synced write; transeq's output synced too)\n");
  std::printf("  contig rows          %8.3f s, processor %.3f s\n  alignment engine     %8.3f s, processor %.3f s\n", c,
              benchMedian(contigC), a, benchMedian(alignC));
  if (haveTranseq) std::printf("  transeq + sync       %8.3f s, processor %.3f s\n", e, benchMedian(transeqC));
  else std::printf("  transeq not found (apt install emboss)\n");
  const std::string w = "contig rows translation " + std::to_string(rows) + " x " + std::to_string(cols) + ", file in -> file out";
  summaryRatio(w + ", wall", c, "transeq + sync", e, 1.0);
  summaryRatio(w + ", processor", benchMedian(contigC), "transeq + sync", haveTranseq ? benchMedian(transeqC) : 0, 1.0);
  summaryRatio(w + ", contig adapter against the alignment engine", c, "alignment engine", a, 1.5);

  // Identity matrix on the first idRows rows.
  const std::string idIn = (dir / "id.fas").string();
  {
    std::ofstream f(idIn, std::ios::binary);
    // No more rows can be taken than were generated: with 50 rows and the default of 200, the
    // matrix has 50.
    for (int r = 0; r < std::min(idRows, rows); ++r) f << ">c" << r << "\n" << seqs[size_t(r)] << "\n";
  }
  std::vector<double> oursM, distM, oursC, distC;
  const bool haveDistmat = haveProgram("distmat");
  for (int k = 0; k < rounds; ++k) {
    const ProcRun r = runFresh({self, "matrix", idIn, (dir / "id.txt").string()});
    oursM.push_back(oursSeconds(r)), oursC.push_back(oursSeconds(r, true));
    if (haveDistmat) {
      // No sync is added here, because matrixChild writes through a plain stream and does not sync
      // either.
      const ProcRun d = runFresh({"distmat", "-sequence", idIn, "-nucmethod", "0", "-outfile",
                                  (dir / "distmat.txt").string(), "-auto"});
      distM.push_back(oursSeconds(d)), distC.push_back(oursSeconds(d, true));
    }
  }
  const double om = benchMedian(oursM), dm = benchMedian(distM);
  std::printf("Identity matrix, %d rows x %d columns (fresh process, file written)\n", std::min(idRows, rows), cols);
  std::printf("  ours                 %8.3f s\n", om);
  // The speed-up is distmat's time divided by ours; 0.0 is printed when ours is not above zero,
  // which avoids dividing by it.
  if (haveDistmat)
    std::printf("  distmat -nucmethod 0 %8.3f s   distmat/ours %.1f (aim >= 20); processor %.3f s against %.3f s, "
                "%.1f\n",
                dm, om > 0 ? dm / om : 0.0, benchMedian(oursC), benchMedian(distC),
                benchMedian(oursC) > 0 ? benchMedian(distC) / benchMedian(oursC) : 0.0);
  else
    std::printf("  distmat not found (apt install emboss)\n");
  // The limit 0.05 is the printed aim turned round: at least 20 times faster means at most 1/20 of
  // distmat's time, so 10 s there allows 0.5 s here.
  summaryRatio("contig rows identity matrix " + std::to_string(std::min(idRows, rows)) + " x " + std::to_string(cols) +
                   ", file out, wall",
               om, "distmat -nucmethod 0", haveDistmat ? dm : 0, 0.05);

  // Majority consensus of every row.
  {
    contig::ContigDocument doc;
    // The texts are moved out of seqs, so this part has to come after the identity input, which is
    // written from them.
    for (std::string& s : seqs) doc.addSequence("c", docs::SharedText(std::move(s)));
    std::vector<int> all(static_cast<size_t>(doc.rowCount()));
    for (int i = 0; i < doc.rowCount(); ++i) all[size_t(i)] = i;
    analysis::ConsensusSettings s;
    std::vector<double> t;
    for (int k = 0; k < rounds; ++k) {
      const auto t0 = Clock::now();
      const std::string cons = contiganalysis::majorityConsensus(doc, all, cols, s);
      t.push_back(since(t0));
      // A consensus has one character per column; any other length ends the benchmark with an
      // error instead of reporting a time for a wrong result.
      if (cons.size() != size_t(cols)) return 1;
    }
    std::printf("Consensus row, %d x %d: %.3f s (aim < 0.5)\n", rows, cols, benchMedian(t));
    summaryBound("contig majority consensus row " + std::to_string(rows) + " x " + std::to_string(cols) + ", in the window",
                 benchMedian(t), "s", 0.5);
  }
  return 0;
}
