// Trace reading and ABI-to-SCF conversion, against Biopython and io_lib on the same
// files in the same run.
//
//   reading 3730.ab1 (all twelve channels): mean of 50 in-process reads (the best of 7
//     such rounds on each side), ours against Biopython's SeqIO.read(..., "abi"); also the
//     first read of a fresh process;
//   ABI to SCF of 200 copies of 3730.ab1 to disk: our converter in a fresh process
//     against convert_trace -out_format scf -fofn on the same list.
#include "benchproc.h"
#include "traces/scf.h"
#include "traces/tracebatch.h"
#include "traces/tracefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const char* const kSample = "/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz";

double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs a program; its standard output, or empty with ok false.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  if (out) *out = p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::printf("  (%s failed: %s)\n", qPrintable(program), p.readAllStandardError().left(300).constData());
    return false;
  }
  return true;
}

// Converts every "input output" line of a list, as convert_trace's -fofn does.
int convertList(const char* fofn) {
  std::ifstream in(fofn);
  std::string from, to;
  int failed = 0;
  while (in >> from >> to) {
    auto r = traces::readTraceFile(from, traces::TraceKind::Abi);
    if (!r.ok || !traces::writeScfFile(r.record, to, "Velmora", "12/14/2026", false)) ++failed;
  }
  return failed ? 1 : 0;
}

// The batch command's own run over the inputs of a list, into folder.
int batchList(const char* fofn, const char* folder) {
  std::ifstream in(fofn);
  std::string from, to;
  std::vector<std::string> files;
  while (in >> from >> to) files.push_back(from);
  const auto r = traces::runTraceBatch(traces::BatchJob::AbiToScf, files, folder, {"Velmora", "12/14/2026", {}});
  return r.written == int(files.size()) && r.logWritten ? 0 : 1;
}

const char* const kBiopythonTiming = R"(
import sys, time, warnings
warnings.simplefilter('ignore')
t0 = time.perf_counter()
from Bio import SeqIO
t1 = time.perf_counter()
SeqIO.read(sys.argv[1], 'abi')
t2 = time.perf_counter()
n = 50
mean = 1e300
for _ in range(7):
    start = time.perf_counter()
    for _ in range(n):
        r = SeqIO.read(sys.argv[1], 'abi')
    mean = min(mean, (time.perf_counter() - start) / n)
assert len(r.annotations['abif_raw']['DATA12']) > 0
print('%.9f %.9f %.9f' % (t1 - t0, t2 - t1, mean))
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--convert") == 0) return convertList(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--batch") == 0) return batchList(argv[2], argv[3]);
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString abi = dir.path() + "/3730.ab1";
  {
    QByteArray bytes;
    if (!run("gzip", {"-dc", kSample}, &bytes) || bytes.isEmpty()) {
      std::printf("%s is missing: install python-biopython-doc\n", kSample);
      summaryLine("ABI read and conversion", "sample 3730.ab1 unavailable", "-", "-", "-", "-");
      return 0;
    }
    QFile f(abi);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  const std::string path = abi.toStdString();

  // Reading.
  traces::TraceRead r;
  const double first = seconds([&] { r = traces::readTraceFile(path, traces::TraceKind::Abi); });
  if (!r.ok) {
    std::printf("cannot read %s: %s\n", path.c_str(), r.reason.c_str());
    return 1;
  }
  const int n = 50;
  // The best of several rounds of 50 on both sides: the machine may be shared.
  const int rounds = 7;
  size_t samples = 0;  // keeps the reads from being optimised away
  double ours = 1e300;
  for (int round = 0; round < rounds; ++round)
    ours = std::min(ours, seconds([&] {
             for (int i = 0; i < n; ++i) {
               const auto again = traces::readTraceFile(path, traces::TraceKind::Abi);
               samples += again.record.traces[3].size() + again.record.rawTraces[3].size();
             }
           }) / n);
  if (samples != size_t(rounds) * n * (r.record.traceCounts[3] + r.record.rawCounts[3]))
    std::printf("  (reads differ)\n");
  std::printf("Reading 3730.ab1 (%u + %u samples per channel, %zu bases)\n", r.record.traceCounts[0],
              r.record.rawCounts[0], r.record.calledSequence.size());
  QByteArray out;
  double imp = 0, bfirst = 0, mean = 0;
  if (run("/usr/bin/python3", {"-c", kBiopythonTiming, abi}, &out) &&
      std::sscanf(out.constData(), "%lf %lf %lf", &imp, &bfirst, &mean) == 3) {
    std::printf("  first read, fresh process:    velmora %9.3f ms   Biopython %9.3f ms (after %.0f ms import)\n",
                first * 1e3, bfirst * 1e3, imp * 1e3);
    std::printf("  mean of %d reads (best of 7): velmora %9.3f ms   Biopython %9.3f ms   Biopython/velmora %.1fx (target >= 20x)\n",
                n, ours * 1e3, mean * 1e3, mean / ours);
    summaryRatio("ABI read, first in a fresh process", first, "Biopython (import excluded)", bfirst, 1.0);
    summaryLine("ABI read, mean of 50 in the process", benchFmt("%.3f ms", ours * 1e3),
                benchFmt("Biopython %.3f ms", mean * 1e3), benchFmt("%.3fx", ours / mean), "<= 0.05x",
                ours <= 0.05 * mean ? "met" : "missed");
  } else {
    // Biopython that is installed and gave no figures failed; else it is unavailable.
    const double theirs = runFresh({"/usr/bin/python3", "-c", "import Bio"}).status == 0 ? kNoFigure : 0;
    std::printf("  mean of %d reads: velmora %.3f ms; Biopython %s\n", n, ours * 1e3, referenceText("", theirs).c_str());
    summaryRatio("ABI read, first in a fresh process", first, "Biopython", theirs, 1.0);
  }

  // Conversion of 200 copies, each round into new, empty folders.
  const int copies = 200;
  QDir(dir.path()).mkpath("in");
  for (int i = 0; i < copies; ++i)
    QFile::copy(abi, QString("%1/in/c%2.ab1").arg(dir.path()).arg(i, 3, 10, QChar('0')));
  auto listFor = [&](const QString& folder) {
    QDir(dir.path()).mkpath(folder);
    std::string list;
    for (int i = 0; i < copies; ++i)
      list += QString("%1/in/c%2.ab1 %1/%3/c%2.scf\n").arg(dir.path()).arg(i, 3, 10, QChar('0')).arg(folder).toStdString();
    const QString fofn = dir.path() + "/" + folder + ".fofn";
    std::ofstream(fofn.toStdString()) << list;
    return fofn;
  };
  std::printf("ABI to SCF, %d copies of 3730.ab1 to new files (each a fresh process; the first run)\n", copies);
  // The first run of each, as a user meets it. A failed run gives no figure; convert_trace
  // not installed is "unavailable".
  auto timed = [&](const QString& program, const QStringList& args) {
    bool ok = false;
    const double t = seconds([&] { ok = run(program, args); });
    return ok ? t : kNoFigure;
  };
  const QString self = QCoreApplication::applicationFilePath();
  const double core = timed(self, {"--convert", listFor("ours0")});
  const double batch = timed(self, {"--batch", listFor("batch0"), dir.path() + "/batch0"});
  const bool haveConvert = haveProgram("convert_trace");
  const double theirs = haveConvert ? timed("convert_trace", {"-out_format", "scf", "-fofn", listFor("theirs0")}) : 0;
  std::printf("  batch command %s (with its log)   trace core %s   batch/core %s (target <= 1.05)\n",
              figureText("%7.3f s", batch).c_str(), figureText("%7.3f s", core).c_str(),
              ratioText("%.3f", batch, core).c_str());
  std::printf("  velmora %s   convert_trace %s   convert_trace/velmora %s (target >= 1x, aim 2x); batch command/"
              "convert_trace %s (target <= 1)\n",
              figureText("%7.3f s", core).c_str(), referenceText("%7.3f s", theirs).c_str(),
              ratioText("%.2fx", theirs, core).c_str(), ratioText("%.2f", batch, theirs).c_str());
  summaryBound("ABI to SCF batch command / trace core, 200 files", batch / core, "x", 1.05);
  summaryRatio("ABI to SCF, 200 files, batch command (fresh process)", batch, "convert_trace", theirs, 1.0);
  summaryRatio("ABI to SCF, 200 files, trace core (fresh process)", core, "convert_trace", theirs, 1.0);
  return 0;
}
