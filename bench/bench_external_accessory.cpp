// One accessory run of a no-op program (definition, run folder, files, spawn, outputs) as
// the first thing a fresh process does, beside Python's subprocess.run of the same program
// in a fresh interpreter; then the UI thread's longest stall while a stand-in sleeps 3 s.
#include "benchdialogs.h"
#include "benchproc.h"
#include "external/accessory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string programFolder() {
  // The run's private folder, named to the child runs through the environment.
  const char* base = std::getenv("VELMORA_BENCH_ACCDIR");
  const std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(dir / "apps");
  std::ofstream(dir / "apps" / "accApp.ini")
      << "[Noop]\nProgram=/bin/true\nDon't use interface=1\nOutput File Name Arbitrary=1\n"
         "Add output file to command line=0\nOpen Output with External Program=0\n"
         "[Sleep]\nProgram=/bin/sleep\nDon't use interface=1\nAdd input file to command line=0\n"
         "Add output file to command line=0\nDefault Command Line=3\n";
  return dir.string();
}

// Until the runs end, or one has shown a message: a failed run, which need not end.
void waitForRuns(const QuietDialogs& quiet) {
  while (external::runningAccessoryCount() > 0 && quiet.messages == 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Prints the milliseconds of one run of Noop in this fresh process. A run that had something
// to say (it could not start, it failed) is a failed child: no figure.
int one(int argc, char** argv) {
  QApplication app(argc, argv);
  QuietDialogs quiet;
  plat::setDialogs(&quiet);
  const std::string dir = programFolder();
  QElapsedTimer t;
  t.start();
  external::startAccessoryApplication(dir, nullptr, "Noop", nullptr);
  waitForRuns(quiet);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  plat::setDialogs(nullptr);
  if (quiet.messages > 0) {
    std::fprintf(stderr, "the accessory run failed: %s\n", quiet.last.c_str());
    return 1;
  }
  std::printf("%.3f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::string(argv[1]) == "--one") return one(argc, argv);
  const BenchTempDir tmp;
  setenv("VELMORA_BENCH_ACCDIR", tmp.path.c_str(), 1);
  programFolder();
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // The first run of each, as a user meets it; a failed one gives no figure.
  const double ours = childFigure({self, "--one"});
  const bool havePython = haveProgram("python3");
  const double python = havePython ? childFigure({"python3", "-c",
                                                  "import time,subprocess\nt=time.perf_counter()\n"
                                                  "subprocess.run(['/bin/true'])\n"
                                                  "print((time.perf_counter()-t)*1000)"})
                                   : 0;
  const std::string ratio = ratioText("%.2f", ours, python);
  std::printf("accessory no-op run, fresh process: %s; python3 subprocess.run: %s; difference %s (ratio %s)\n",
              figureText("%.2f ms", ours).c_str(), referenceText("%.2f ms", python).c_str(),
              ratio == "-" ? "-" : benchFmt("%.2f ms", ours - python).c_str(), ratio.c_str());
  summaryRatio("accessory no-op run (fresh process)", ours / 1000, "python3 subprocess.run", python / 1000, 0);

  QApplication app(argc, argv);
  QuietDialogs quiet;
  plat::setDialogs(&quiet);
  const std::string dir = programFolder();
  QElapsedTimer tick;
  qint64 last = 0, worst = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = tick.elapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  tick.start();
  timer.start();
  external::startAccessoryApplication(dir, nullptr, "Sleep", nullptr);
  waitForRuns(quiet);
  plat::setDialogs(nullptr);
  // A run that failed stalls nothing worth a figure.
  if (quiet.messages > 0)
    std::printf("the sleeping accessory run failed: %s\n", quiet.last.c_str());
  else
    std::printf("UI thread's longest stall while the program slept %.1f s: %lld ms (timer at 5 ms)\n",
                double(tick.elapsed()) / 1000.0, static_cast<long long>(worst));
  summaryFigure("UI thread's longest stall during an accessory run", quiet.messages > 0 ? kNoFigure : double(worst),
                "%.0f ms");
  return 0;
}
