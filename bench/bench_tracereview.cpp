// Trace review: reading Biopython's phd1 sample (its first record), ours against
// Biopython's in-process next(SeqIO.parse(..., "phd")) on the same file in the same run:
// mean of 200 reads, best of 7 rounds on each side.
#include "benchproc.h"
#include "tracereview/phdfile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;
const char* const kSample = "/usr/share/doc/python-biopython-doc/Tests/Phd/phd1.gz";
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/phd1";
  {
    // The sample is unpacked to a plain file before any clock starts, so both sides parse the same
    // uncompressed bytes and neither pays for gzip.
    QProcess z;
    z.setStandardOutputFile(QString::fromStdString(path));
    z.start("gzip", {"-dc", kSample});
    // A timeout of -1 waits without limit, so false here means gzip did not run. A missing sample
    // still exits with 0 and leaves its own summary row.
    if (!z.waitForFinished(-1) || z.exitCode() != 0) {
      std::printf("phd1 sample not installed (python-biopython-doc)\n");
      summaryLine("phd file read", "sample phd1 unavailable", "-", "-", "-", "-");
      return 0;
    }
  }
  constexpr int kReads = 200;
  double ours = 1e9;
  int bases = 0;
  for (int round = 0; round < 7; ++round) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kReads; ++i) {
      // A new PhdParse for each read keeps its construction and destruction inside the timing and
      // carries nothing over from the read before.
      tracereview::PhdParse p;
      tracereview::readPhdFile(path, false, p);
      bases = p.calls.count();
    }
    ours = std::min(ours, std::chrono::duration<double>(Clock::now() - t0).count() / kReads);
  }
  QProcess py;
  // The f() printed first runs before timeit, so Biopython gets one untimed read and its import is
  // not counted either.
  py.start("/usr/bin/python3",
           {"-c",
            "import sys,timeit\nfrom Bio import SeqIO\np=sys.argv[1]\n"
            "f=lambda: len(next(SeqIO.parse(p,'phd')))\n"
            "print(f(), min(timeit.repeat(f, number=200, repeat=7))/200)\n",
            QString::fromStdString(path)});
  py.waitForFinished(-1);
  // The script prints the base count, a space, then seconds per read, so out[0] is the count and
  // out[1] the time.
  const QStringList out = QString(py.readAllStandardOutput()).split(' ');
  if (py.exitCode() != 0 || out.size() < 2) {
    std::printf("Biopython unavailable\n");
    summaryRatio("phd file read, first record (both in process)", ours, "Biopython SeqIO phd", 0, 1.0);
    return 0;
  }
  const double theirs = out[1].toDouble();
  std::printf("phd1 first record (%d bases, Biopython %s): ours %.1f us, Biopython %.1f us, ratio %.1fx faster\n",
              bases, qPrintable(out[0]), ours * 1e6, theirs * 1e6, theirs / ours);
  // This ratio is the inverse of the printed one: 50 us against 200 us prints 4.0x faster but is
  // summarised as 0.250x, met.
  summaryLine("phd file read, first record (both in process)", benchFmt("%.1f us", ours * 1e6),
              benchFmt("Biopython SeqIO phd %.1f us", theirs * 1e6), benchFmt("%.3fx", ours / theirs), "<= 1.00x",
              ours <= theirs ? "met" : "missed");
  return 0;
}
