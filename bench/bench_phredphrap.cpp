// An .ace file from 10,000 singlets with their .phd files, in a fresh process, against
// Biopython reading the same singlets (SeqIO "fasta") and .phd files (SeqIO "phd") in the
// same run. Target: at least as fast, aim 5x.
#include "benchproc.h"
#include "phredphrap/singletsace.h"
#include "platform/stringlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>

namespace {

// Wall time, so a process launched inside f is charged for its startup and exit as well as its
// work.
double seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Blocks until the child ends, with no time limit, and counts a crash or any nonzero exit code as
// a failure. The caller then drops the measured time, so a run that stopped early can't pass for a
// fast one.
bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::printf("  (%s failed: %s)\n", qPrintable(program), p.readAllStandardError().left(300).constData());
    return false;
  }
  return true;
}

// The measured child. Its exit code carries the result to run(): 1 when the singlets can't be
// read, 2 when fewer or more than 10000 reads took their data from .phd files. That number must
// stay equal to reads in main, or each run of ours counts as failed.
int convert(const char* singlets) {
  std::string bytes;
  if (!plat::loadFile(singlets, bytes)) return 1;
  const auto a = phredphrap::singletsToAce(bytes, singlets, phredphrap::phdFolderFor(singlets, "phd_dir"),
                                           "Velmora version 2.0.9 (4/5/2001)");
  std::ofstream(std::string(singlets) + ".ace", std::ios::binary) << a.text;
  return a.fromPhd == 10000 ? 0 : 2;
}

// Run with python3 -c, so sys.argv[1] is the singlets file, [2] the .phd folder and [3] the prefix
// of the two output files. The assert turns an empty input into a failed run.
const char* const kBiopython = R"(
import sys, os
from Bio import SeqIO
reads = []
for r in SeqIO.parse(sys.argv[1], 'fasta'):
    phd = SeqIO.read(os.path.join(sys.argv[2], r.id + '.phd.1'), 'phd')
    phd.id = r.id
    reads.append(phd)
assert reads
# The reads with their qualities written out, as the .ace file holds them on our side.
SeqIO.write(reads, sys.argv[3] + '.fasta', 'fasta')
SeqIO.write(reads, sys.argv[3] + '.qual', 'qual')
)";

}  // namespace

int main(int argc, char** argv) {
  // Handled before any Qt object exists, so the timed child doesn't pay for an application object.
  if (argc == 3 && std::strcmp(argv[1], "--convert") == 0) return convert(argv[2]);
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  // The streams below create files but not folders, so phd_dir has to exist first.
  QDir(dir.path()).mkpath("phd_dir");
  const int reads = 10000, length = 500;
  std::string singlets;
  const char* acgt = "ACGT";
  for (int i = 0; i < reads; ++i) {
    const std::string name = "read" + std::to_string(i);
    std::string bases, phd = "BEGIN_SEQUENCE " + name + "\n\nBEGIN_COMMENT\n\nCHROMAT_FILE: " + name +
                             "\n\nEND_COMMENT\n\nBEGIN_DNA\n";
    for (int j = 0; j < length; ++j) {
      // Fixed arithmetic instead of random numbers gives the same reads on every run. For i = 1, j
      // = 5 the index is (7 + 65 + 1) % 4 = 1, a C.
      const char b = acgt[(i * 7 + j * 13 + j / 5) % 4];
      bases.push_back(b);
      // Adding 32 makes the ASCII capital lower case. Qualities run from 5 to 54 and positions
      // step by 12, so i = 1, j = 5 gives the line "c 11 60".
      phd += char(b + 32);
      phd += " " + std::to_string((i + j) % 50 + 5) + " " + std::to_string(12 * j) + "\n";
    }
    phd += "END_DNA\n\nEND_SEQUENCE\n";
    // The name must match both the PHD_FILE entry in the header below and the id + '.phd.1' that
    // the Python script opens.
    std::ofstream(d + "/phd_dir/" + name + ".phd.1", std::ios::binary) << phd;
    singlets += ">" + name + " CHROMAT_FILE: " + name + " PHD_FILE: " + name + ".phd.1 CHEM: term\n";
    for (int j = 0; j < length; j += 50) singlets += bases.substr(size_t(j), 50) + "\n";
  }
  const std::string path = d + "/run.fasta.singlets";
  std::ofstream(path, std::ios::binary) << singlets;

  std::printf("An .ace file from %d singlets of %d bases with their .phd files (fresh process; the first run)\n", reads,
              length);
  // The first run of each, as a user meets it. A failed run gives no figure; Biopython not
  // installed is "unavailable".
  bool oursOk = false, theirsOk = false;
  const double o = seconds([&] {
    oursOk = run(QCoreApplication::applicationFilePath(), {"--convert", QString::fromStdString(path)});
  });
  const double ours = oursOk ? o : kNoFigure;
  // Probed outside the timed section, so a missing Biopython leaves theirs at 0 (unavailable)
  // rather than kNoFigure (failed).
  const bool haveBio = runFresh({"/usr/bin/python3", "-c", "import Bio"}).status == 0;
  double theirs = 0;
  if (haveBio) {
    const double t = seconds([&] {
      theirsOk = run("/usr/bin/python3", {"-c", kBiopython, QString::fromStdString(path),
                                          QString::fromStdString(d + "/phd_dir"), QString::fromStdString(d + "/bio")});
    });
    theirs = theirsOk ? t : kNoFigure;
  }
  std::printf("  velmora %s   Biopython (read fasta + phd, write fasta + qual) %s   Biopython/velmora %s (target >= 1x, "
              "aim 5x)\n",
              figureText("%7.3f s", ours).c_str(), referenceText("%7.3f s", theirs).c_str(),
              ratioText("%.1fx", theirs, ours).c_str());
  summaryRatio("ace file from " + std::to_string(reads) + " singlets with their .phd files", ours, "Biopython", theirs,
               1.0);
  return 0;
}
