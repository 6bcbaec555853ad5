// The translated export (CDS features joined per record and translated in frame 1, then
// written as FASTA) of 200 records of 1 Mb each, against Biopython's
// feature.extract(record.seq).translate() over the same records: each side a fresh process
// that reads the GenBank file, translates and writes its result, timed from outside.
// VELMORA_BENCH_RECORDS sets another count.
#include "benchproc.h"
#include "analysis/codontable.h"
#include "annotation/splice.h"
#include "documents/textformats.h"
#include "documents/genbank.h"
#include "platform/stringlist.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
// Processor time of the whole process (all its threads): on a shared machine the wall
// time also counts the time spent waiting for a processor.
double cpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr size_t kLength = 1000000;

struct Part {
  int from, to;  // residue numbers
};

// The CDS features of record r: simple ones and joins of two or three parts, in frame.
std::vector<std::vector<Part>> cdsOf(int r) {
  std::mt19937 rng(unsigned(1000 + r));
  std::vector<std::vector<Part>> out;
  int at = 1 + int(rng() % 500);
  while (true) {
    const int parts = 1 + int(rng() % 3);
    std::vector<Part> cds;
    for (int p = 0; p < parts; ++p) {
      const int len = 3 * (300 + int(rng() % 3000));
      if (size_t(at + len) >= kLength) return out;
      cds.push_back({at, at + len - 1});
      at += len + 200 + int(rng() % 2000);
    }
    out.push_back(cds);
  }
}

std::string location(const std::vector<Part>& cds) {
  std::string s;
  for (const Part& p : cds) s += (s.empty() ? "" : ",") + std::to_string(p.from) + ".." + std::to_string(p.to);
  return cds.size() > 1 ? "join(" + s + ")" : s;
}

void writeGenBank(const std::string& path, int records) {
  std::ofstream f(path, std::ios::binary);
  std::mt19937 rng(42);
  std::string seq(kLength, 'a');
  for (int r = 0; r < records; ++r) {
    for (char& c : seq) c = "acgt"[rng() & 3];
    f << "LOCUS       REC" << r << "  " << kLength << " bp    DNA     linear   SYN 01-JAN-2000\n";
    f << "DEFINITION  record " << r << ".\nFEATURES             Location/Qualifiers\n";
    for (const auto& cds : cdsOf(r)) f << "     CDS             " << location(cds) << "\n";
    f << "ORIGIN\n";
    for (size_t j = 0; j < kLength; j += 60) {
      char num[16];
      std::snprintf(num, sizeof num, "%9zu", j + 1);
      f << num;
      for (size_t b = j; b < std::min(kLength, j + 60); b += 10) f << ' ' << seq.substr(b, 10);
      f << '\n';
    }
    f << "//\n";
  }
}

// The program folder's codon table (the standard code).
std::string tablePath() { return std::string(VELMORA_BUILD_BIN) + "/tables/codon.tab"; }

// The fresh process: read the file, place the CDS features, then the timed export.
int child(const std::string& in, const std::string& out) {
  std::string bytes;
  if (!plat::loadFile(in, bytes)) return 2;
  auto t0 = Clock::now();
  docs::AlignDocument doc;
  docs::readGenBank(doc, bytes);
  const double read = since(t0);
  for (int r = 0; r < doc.seqCount(); ++r)
    for (const auto& cds : cdsOf(r))
      for (const Part& p : cds) {
        docs::annotationStruct a;
        a.keyIndex = annotation::kCdsKey;
        a.alignStart = a.trueStart = p.from;
        a.alignEnd = a.trueEnd = p.to;
        doc[r].annotations.push_back(a);
      }
  std::string table;
  if (!plat::loadFile(tablePath(), table)) return 3;
  t0 = Clock::now();
  const double cpu0 = cpuNow();
  const analysis::CodonTable t = analysis::parseCodonTable(table);
  docs::AlignDocument spliced;
  annotation::buildTranslatedDocument(doc, annotation::kCdsKey, t, spliced);
  const double splice = since(t0);
  const double translate = 0;  // in one pass with the splice
  if (!docs::writeFasta(spliced, out)) return 4;
  std::printf("%.4f %.4f %.4f %.4f %.4f\n", since(t0), read, splice, translate, cpuNow() - cpu0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--child") return child(argv[2], argv[3]);
  const int records = std::getenv("VELMORA_BENCH_RECORDS") ? std::atoi(std::getenv("VELMORA_BENCH_RECORDS")) : 200;
  BenchTempDir tmp;
  if (tmp.path.empty()) return 1;
  const std::string dir = tmp.path;
  const std::string gb = dir + "/cds.gb", ours = dir + "/ours.fas", theirs = dir + "/bio.txt";
  writeGenBank(gb, records);

  // Ours: the child prints its own breakdown; the figure is its whole run. A failed run gives
  // no figures, whatever it printed.
  const std::string what = "translated export, " + std::to_string(records) + " x 1 Mb GenBank to FASTA";
  double export_ = 0, read = 0, splice = 0, translate = 0, cpu = 0;
  ProcRun oursRun;
  const std::optional<std::string> printed = freshOutput({argv[0], "--child", gb, ours}, &oursRun);
  const bool oursOk =
      printed && std::sscanf(printed->c_str(), "%lf %lf %lf %lf %lf", &export_, &read, &splice, &translate, &cpu) == 5;
  const double oursWhole = oursOk ? oursRun.seconds : kNoFigure;

  const std::string py =
      "import sys, warnings\nwarnings.simplefilter('ignore')\nfrom Bio import SeqIO\nout = []\n"
      "for r in SeqIO.parse(sys.argv[1], 'genbank'):\n"
      "    out.append(''.join(str(f.extract(r.seq).translate()) for f in r.features if f.type == 'CDS'))\n"
      "open(sys.argv[2], 'w').write('\\n'.join(out))\n";
  std::ofstream(dir + "/bio.py") << py;
  // Biopython not installed: "unavailable"; a run of it that failed: "failed".
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio"}).status == 0;
  const ProcRun bio = haveBio ? runFresh({"/usr/bin/python3", dir + "/bio.py", gb, theirs}) : ProcRun{};
  if (!oursOk || bio.status != 0) {
    const double bioSeconds = haveBio ? referenceSeconds(bio) : 0;
    std::printf("translated export: ours %s whole process; Biopython %s\n", figureText("%.3f s", oursWhole).c_str(),
                referenceText("%.3f s", bioSeconds).c_str());
    summaryRatio(what, oursWhole, "Biopython", bioSeconds, 0.05);
    return oursOk ? 0 : 1;
  }

  // Same protein text on both sides.
  std::string a, b, line;
  std::ifstream fa(ours), fb(theirs);
  while (std::getline(fa, line))
    if (line.empty() || line[0] != '>') a += line;
  while (std::getline(fb, line)) b += line;
  std::printf("translated export, %d records x %zu bases, each side read, translate and write in a fresh process:\n",
              records, kLength);
  std::printf("  ours %.3f s whole process; inside it: GenBank read %.3f s, splice and translate %.3f s, with the\n"
              "  write %.3f s (cpu %.3f s)\n",
              oursWhole, read, splice + translate, export_, cpu);
  std::printf("  Biopython %.3f s (cpu %.3f s); proteins %s\n", bio.seconds, bio.cpuSeconds, a == b ? "equal" : "DIFFER");
  summaryRatio(what, oursWhole, "Biopython", bio.seconds, 0.05);
  return a == b ? 0 : 1;
}
