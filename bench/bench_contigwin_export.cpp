// The contig window's FASTA export against `seqkit seq -w 50` writing the same records, each a
// fresh process timed whole: ours opens the saved contig file and exports FASTA, seqkit reads
// the same rows as FASTA and writes them. 500 rows x 50 kb by default, 2000 with
// VELMORA_BENCH_LARGE=1.
//   bench_contigwin_export ours IN.contig OUT.fas   one child run
#include "benchproc.h"
#include "contig/contigdocument.h"
#include "contig/contigfile.h"
#include "contigwin/contigexport.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

void build(contig::ContigDocument& doc, int rows) {
  std::mt19937 rng(5);
  std::string text(50000, 'A');
  for (int i = 0; i < rows; ++i) {
    for (char& c : text) c = "ACGT"[rng() % 4];
    doc.addSequence("contig" + std::to_string(i), docs::SharedText(text));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "ours") {
    contig::ContigDocument doc;
    if (!contig::ReadMultiplePhrapFile(argv[2], doc)) return 1;
    return contigexport::writeFasta(doc, argv[3]) ? 0 : 1;
  }
  const BenchTempDir dir;
  const int rows = benchLarge() ? 2000 : 500;
  const std::string saved = dir.file("rows.contig"), input = dir.file("in.fas"), ours = dir.file("ours.fas"),
                    theirs = dir.file("seqkit.fas");
  {
    contig::ContigDocument doc;
    build(doc, rows);
    if (!contig::WriteMultiplePhrapFile(saved, doc) || !contigexport::writeFasta(doc, input)) return 1;
  }
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string what = "contig FASTA export, " + std::to_string(rows) + " rows x 50 kb, file in -> file out";
  std::printf("%s (%.0f MB)\n", what.c_str(), rows * 50000 / 1e6);
  const ProcRun velmora = runFresh({self, "ours", saved, ours});
  if (velmora.status != 0) {
    std::printf("  our export failed\n");
    return 1;
  }
  double seqkit = 0;
  if (haveProgram("seqkit")) {
    const ProcRun r = runFresh({"seqkit", "seq", "-w", "50", input, "-o", theirs});
    seqkit = referenceSeconds(r);
    std::printf("  velmora %7.3f s (%.3f s processor)   seqkit seq %7.3f s (%.3f s processor)%s\n", velmora.seconds,
                velmora.cpuSeconds, r.seconds, r.cpuSeconds, r.status == 0 ? "" : "   (seqkit failed)");
  } else {
    std::printf("  velmora %7.3f s; seqkit unavailable\n", velmora.seconds);
  }
  summaryRatio(what, velmora.seconds, "seqkit seq", seqkit, 1.0);
  return 0;
}
