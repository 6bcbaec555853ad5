// One accessory run of a no-op program (definition, run folder, files, spawn, outputs) as
// the first thing a fresh process does, beside Python's subprocess.run of the same program
// in a fresh interpreter; then the UI thread's longest stall while a stand-in sleeps 3 s.
#include "benchproc.h"
#include "external/accessory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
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

void waitForRuns() {
  while (external::runningAccessoryCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Prints the milliseconds of one run of Noop in this fresh process.
int one(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string dir = programFolder();
  QElapsedTimer t;
  t.start();
  external::startAccessoryApplication(dir, nullptr, "Noop", nullptr);
  waitForRuns();
  std::printf("%.3f\n", double(t.nsecsElapsed()) / 1e6);
  return 0;
}

double timedChild(const std::vector<std::string>& argv) {
  std::string out = (std::filesystem::path(programFolder()) / "ms.txt").string();
  std::vector<std::string> cmd = {"sh", "-c", "\"$0\" \"$@\" > '" + out + "'"};
  cmd.insert(cmd.end(), argv.begin(), argv.end());
  runFresh(cmd, false);
  double ms = -1;
  std::ifstream(out) >> ms;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::string(argv[1]) == "--one") return one(argc, argv);
  const BenchTempDir tmp;
  setenv("VELMORA_BENCH_ACCDIR", tmp.path.c_str(), 1);
  programFolder();
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  double ours = 1e9, python = 1e9;
  for (int i = 0; i < 1; ++i) {  // the first run, as a user meets it
    ours = std::min(ours, timedChild({self, "--one"}));
    if (haveProgram("python3"))
      python = std::min(python, timedChild({"python3", "-c",
                                             "import time,subprocess\nt=time.perf_counter()\n"
                                             "subprocess.run(['/bin/true'])\n"
                                             "print((time.perf_counter()-t)*1000)"}));
  }
  std::printf("accessory no-op run, fresh process: %.2f ms; python3 subprocess.run: %.2f ms; difference %.2f ms "
              "(ratio %.2f)\n",
              ours, python, ours - python, python > 0 ? ours / python : 0.0);
  summaryRatio("accessory no-op run (fresh process)", ours / 1000, "python3 subprocess.run",
               python > 0 && python < 1e9 ? python / 1000 : 0, 0);

  QApplication app(argc, argv);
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
  waitForRuns();
  std::printf("UI thread's longest stall while the program slept %.1f s: %lld ms (timer at 5 ms)\n",
              double(tick.elapsed()) / 1000.0, static_cast<long long>(worst));
  summaryLine("UI thread's longest stall during an accessory run", benchFmt("%.0f ms", double(worst)), "-", "-", "-",
              "-");
  return 0;
}
