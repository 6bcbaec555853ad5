// Reading and writing GenBank and project files of 20000 records against Biopython's
// GenBank parser on the same file, in the same run.
//
// Records: VELMORA_BENCH_GB_RECORDS (default 20000), each 1000 bases with three features.
#include "documents/aligndocument.h"
#include "documents/genbank.h"
#include "documents/mappedfile.h"
#include "documents/projectfile.h"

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

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double best(int runs, const std::function<void()>& fn) {
  double b = 1e300;
  for (int i = 0; i < runs; ++i) b = std::min(b, seconds(fn));
  return b;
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

const char* const kBiopython = R"(
import sys, time, warnings
warnings.simplefilter('ignore')
from Bio import SeqIO
t = time.perf_counter()
n = sum(1 for _ in SeqIO.parse(sys.argv[1], 'genbank'))
print(n, time.perf_counter() - t)
)";

// A fresh process opens the file and takes the undo snapshot its first edit needs, then a
// later one after one record changed: what a user meets. Prints both.
int snapshotProcess(const char* path) {
  docs::AlignDocument doc;
  const docs::MappedFile file(path);
  docs::readGenBank(doc, file.text());
  const double first = seconds([&] { doc.takeSnapshot(); });
  doc[doc.seqCount() / 2].data.residues.edit()[0] = 'n';
  const double later = seconds([&] { doc.takeSnapshot(); });
  std::printf("%.2f ms first, %.2f ms later\n", first * 1e3, later * 1e3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "snapshot") return snapshotProcess(argv[2]);
  QCoreApplication app(argc, argv);
  const char* env = std::getenv("VELMORA_BENCH_GB_RECORDS");
  const int records = env ? std::max(1, std::atoi(env)) : 20000;
  QTemporaryDir dir;
  const std::string in = dir.path().toStdString() + "/in.gb";
  const std::string out = dir.path().toStdString() + "/out.gb";
  const std::string project = dir.path().toStdString() + "/out.tvl";
  {
    std::ofstream f(in, std::ios::binary);
    f << makeFile(records);
  }
  const docs::MappedFile file(in);
  std::printf("GenBank: %d records of 1000 bases, %.1f MB\n", records, double(file.text().size()) / 1e6);

  int readCount = 0;
  const double read = best(3, [&] {
    docs::AlignDocument doc;
    docs::readGenBank(doc, file.text());
    readCount = doc.seqCount();
  });
  docs::AlignDocument doc;
  docs::readGenBank(doc, file.text());
  const double write = best(3, [&] { docs::writeGenBank(doc, out); });
  size_t textSize = 0;
  const double format = best(3, [&] { textSize = docs::genBankText(doc, false).size(); });
  const double projectWrite = best(3, [&] { docs::writeProject(doc, project); });
  const double projectRead = best(3, [&] {
    docs::AlignDocument d;
    docs::readProject(d, project);
  });
  // The undo snapshot of these records with their header and feature texts: the first one
  // (copy records made) and a later one (copy records reused).
  const double firstSnapshot = seconds([&] { doc.takeSnapshot(); });
  const double laterSnapshot = best(3, [&] { doc.takeSnapshot(); });

  std::printf("  Velmora read          %8.3f s  %10.0f records/s  (%d records)\n", read, records / read, readCount);
  std::printf("  Velmora write         %8.3f s  %10.0f records/s\n", write, records / write);
  std::printf("  Velmora format only   %8.3f s  %10.0f records/s  (%.1f MB, no file)\n", format, records / format,
              double(textSize) / 1e6);
  std::printf("  Velmora read + write  %8.3f s  %10.0f records/s\n", read + write, records / (read + write));
  std::printf("  project write         %8.3f s  %10.0f records/s\n", projectWrite, records / projectWrite);
  std::printf("  project read          %8.3f s  %10.0f records/s\n", projectRead, records / projectRead);
  std::printf("  undo snapshot         %8.2f ms first, %.2f ms later (target < 5 ms)\n", firstSnapshot * 1e3,
              laterSnapshot * 1e3);
  // The same right after opening the file in fresh processes, as a user's first edit meets it.
  for (int run = 0; run < 3; ++run) {
    QProcess snap;
    snap.start(QCoreApplication::applicationFilePath(), {"snapshot", QString::fromStdString(in)});
    snap.waitForFinished(-1);
    std::printf("  undo snapshot, fresh process after the read: %s", snap.readAllStandardOutput().constData());
  }

  QProcess p;
  p.start("/usr/bin/python3", {"-c", kBiopython, QString::fromStdString(in)});
  p.waitForFinished(-1);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::printf("  Biopython: not available (%s)\n", p.readAllStandardError().left(200).constData());
    return 0;
  }
  const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
  const double bio = parts.value(1).toDouble();
  std::printf("  Biopython parse       %8.3f s  %10.0f records/s  (%s records)\n", bio, records / bio,
              qPrintable(parts.value(0)));
  std::printf("  ratio: read %.1fx, read + format %.1fx, read + write to disk %.1fx Biopython's parse\n", bio / read,
              bio / (read + format), bio / (read + write));
  return 0;
}
