// Reading and writing GenBank files of 20000 records against Biopython's GenBank parser and
// writer on the same file, each side a fresh process timed from outside; project files and the
// undo snapshot inside this process (no tool does either).
//
//   bench_documents_genbank                   the table
//   bench_documents_genbank read <in>          one fresh read
//   bench_documents_genbank rw <in> <out>      one fresh read and write (synced, as a save)
//
// Records: VELMORA_BENCH_GB_RECORDS (default 20000), each 1000 bases with three features.
#include "documents/aligndocument.h"
#include "documents/genbank.h"
#include "documents/mappedfile.h"
#include "documents/projectfile.h"
#include "benchproc.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A standard-looking entry: header, two references, a feature table, 1000 bases.
std::string makeFile(int records) {
  std::mt19937 rng(7);
  std::string out;
  out.reserve(size_t(records) * 2600);
  for (int r = 0; r < records; ++r) {
    const std::string id = "BEN" + std::to_string(100000 + r);
    out += "LOCUS       " + id + "                1000 bp    DNA     linear   SYN 01-JAN-2024\n";
    out += "DEFINITION  Synthetic benchmark construct " + std::to_string(r) + ", complete sequence.\n";
    out += "ACCESSION   " + id + "\nVERSION     " + id + ".1\nKEYWORDS    .\n";
    out += "SOURCE      synthetic construct\n  ORGANISM  synthetic construct\n            other sequences.\n";
    for (int ref = 1; ref <= 2; ++ref) {
      out += "REFERENCE   " + std::to_string(ref) + "  (bases 1 to 1000)\n";
      out += "  AUTHORS   Doe,J. and Roe,R.\n  TITLE     Benchmark entries\n  JOURNAL   Unpublished\n";
    }
    out += "FEATURES             Location/Qualifiers\n";
    out += "     source          1..1000\n                     /organism=\"synthetic construct\"\n"
           "                     /mol_type=\"other DNA\"\n";
    out += "     gene            complement(101..900)\n                     /gene=\"benA\"\n";
    out += "     CDS             join(101..400,501..900)\n                     /gene=\"benA\"\n"
           "                     /note=\"generated\"\n";
    out += "ORIGIN      \n";
    for (int j = 0; j < 1000; ++j) {
      if (j % 60 == 0) {
        if (j) out += '\n';
        const std::string n = std::to_string(j + 1);
        out += std::string(9 - n.size(), ' ') + n;
      }
      if (j % 10 == 0) out += ' ';
      out += "acgt"[rng() & 3];
    }
    out += "\n//\n";
  }
  return out;
}

// Biopython's read, and with a second argument its write of the records read.
const char* const kBiopython = R"(
import sys, os, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
records = SeqIO.parse(sys.argv[1], 'genbank')
if len(sys.argv) > 2:
    with open(sys.argv[2], 'w') as f:
        SeqIO.write(records, f, 'genbank')
        f.flush()
        os.fsync(f.fileno())
    d = os.open(os.path.dirname(os.path.abspath(sys.argv[2])), os.O_RDONLY)
    os.fsync(d)
else:
    sum(1 for _ in records)
)";

// A fresh process opens the file and takes the undo snapshot its first edit needs, then a
// later one after one record changed: what a user meets. Prints both.
int snapshotProcess(const char* path) {
  docs::AlignDocument doc;
  const docs::MappedFile file(path);
  docs::readGenBank(doc, file.text());
  if (doc.seqCount() == 0) return 1;
  const double first = seconds([&] { doc.takeSnapshot(); });
  doc[doc.seqCount() / 2].data.residues.edit()[0] = 'n';
  const double later = seconds([&] { doc.takeSnapshot(); });
  std::printf("%.2f ms first, %.2f ms later\n", first * 1e3, later * 1e3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "snapshot") return snapshotProcess(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "read") {
    docs::AlignDocument doc;
    const docs::MappedFile file(argv[2]);
    docs::readGenBank(doc, file.text());
    return doc.seqCount() > 0 ? 0 : 1;
  }
  if (argc == 4 && std::string(argv[1]) == "rw") {
    docs::AlignDocument doc;
    {
      const docs::MappedFile file(argv[2]);
      docs::readGenBank(doc, file.text());
    }
    return doc.seqCount() > 0 && docs::writeGenBank(doc, argv[3]) ? 0 : 1;
  }
  QCoreApplication app(argc, argv);
  const char* env = std::getenv("VELMORA_BENCH_GB_RECORDS");
  const int records = env ? std::max(1, std::atoi(env)) : 20000;
  const char* roundsEnv = std::getenv("VELMORA_BENCH_ROUNDS");
  const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 3);
  BenchTempDir dir;
  if (dir.path.empty()) return 1;
  const std::string in = dir.file("in.gb"), out = dir.file("out.gb"), bioOut = dir.file("bio.gb");
  const std::string project = dir.file("out.tvl");
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  {
    std::ofstream f(in, std::ios::binary);
    f << makeFile(records);
  }
  const docs::MappedFile file(in);
  std::printf("GenBank: %d records of 1000 bases, %.1f MB; fresh processes, the median of %d in turns; %s\n",
              records, double(file.text().size()) / 1e6, rounds, benchLoadAverage().c_str());

  // Fresh processes, ours and Biopython's in turns.
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio"}).status == 0;
  std::vector<double> oursRead, oursRw, bioRead, bioRw;
  for (int i = 0; i < rounds; ++i) {
    const ProcRun r = runFresh({self, "read", in});
    std::remove(out.c_str());
    const ProcRun w = runFresh({self, "rw", in, out});
    if (r.status != 0 || w.status != 0) {
      std::printf("  our run failed (status %d, %d)\n", r.status, w.status);
      return 1;
    }
    oursRead.push_back(r.seconds);
    oursRw.push_back(w.seconds);
    if (!haveBio) continue;
    const ProcRun br = runFresh({"/usr/bin/python3", "-c", kBiopython, in});
    std::remove(bioOut.c_str());
    const ProcRun bw = runFresh({"/usr/bin/python3", "-c", kBiopython, in, bioOut});
    if (br.status == 0) bioRead.push_back(br.seconds);
    if (bw.status == 0) bioRw.push_back(bw.seconds);
  }
  const std::string size = std::to_string(records) + " GenBank records";
  std::printf("  read, whole process           ours %8.3f s   Biopython parse %8.3f s\n", benchMedian(oursRead),
              benchMedian(bioRead));
  std::printf("  read + write, whole process   ours %8.3f s   Biopython parse + write %8.3f s (both synced)\n",
              benchMedian(oursRw), benchMedian(bioRw));
  summaryRatio("read " + size + ", whole process", benchMedian(oursRead), "Biopython parse", benchMedian(bioRead), 0);
  summaryRatio("read + write " + size + " with sync, whole process", benchMedian(oursRw), "Biopython parse + write",
               benchMedian(bioRw), 0);

  // Inside this process: what has no tool beside it.
  docs::AlignDocument doc;
  docs::readGenBank(doc, file.text());
  size_t textSize = 0;
  const double format = seconds([&] { textSize = docs::genBankText(doc, false).size(); });
  const double projectWrite = seconds([&] { docs::writeProject(doc, project); });
  const double projectRead = seconds([&] {
    docs::AlignDocument d;
    docs::readProject(d, project);
  });
  // The undo snapshot of these records with their header and feature texts: the first one
  // (copy records made) and a later one (copy records reused).
  const double firstSnapshot = seconds([&] { doc.takeSnapshot(); });
  const double laterSnapshot = seconds([&] { doc.takeSnapshot(); });
  std::printf("  format only (in process)  %8.3f s  (%.1f MB, no file)\n", format, double(textSize) / 1e6);
  std::printf("  project write             %8.3f s\n", projectWrite);
  std::printf("  project read              %8.3f s\n", projectRead);
  std::printf("  undo snapshot             %8.2f ms first, %.2f ms later (target < 5 ms)\n", firstSnapshot * 1e3,
              laterSnapshot * 1e3);
  // The same right after opening the file in fresh processes, as a user's first edit meets it.
  // A run that failed shows no figure, whatever it printed.
  for (int run = 0; run < 3; ++run)
    std::printf("  undo snapshot, fresh process after the read: %s",
                freshOutput({QCoreApplication::applicationFilePath().toStdString(), "snapshot", in})
                    .value_or("failed\n")
                    .c_str());
  summaryBound("undo snapshot of " + size + ", later ones", laterSnapshot * 1e3, "ms", 5);
  return 0;
}
