// Start-up of the main frame to an idle window, offscreen: median of 10 runs, beside the
// floor Qt itself sets (a bare main window with a menu bar and a child area).
#include "benchproc.h"
#include "app/TAlignMainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

template <class Make>
double medianMs(Make make, double* first = nullptr) {
  std::vector<double> t;
  for (int i = 0; i < 10; ++i) {
    QElapsedTimer timer;
    timer.start();
    auto* w = make();
    w->show();
    QCoreApplication::processEvents();
    t.push_back(double(timer.nsecsElapsed()) / 1e6);
    delete w;
    QCoreApplication::processEvents();
  }
  if (first) *first = t[0];
  std::sort(t.begin(), t.end());
  return (t[4] + t[5]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A throw-away settings folder, so the bench never touches the user's.
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 1);
  QApplication app(argc, argv);

  double bareFirst = 0, oursFirst = 0;
  double bare = medianMs([] {
    auto* w = new QMainWindow;
    auto* m = w->menuBar()->addMenu("&File");
    m->addAction("E&xit");
    w->setCentralWidget(new QMdiArea);
    return w;
  }, &bareFirst);
  double ours = medianMs([] { return new TAlignMainForm; }, &oursFirst);
  std::printf("start-up to idle main window (median of 10): velmora %.2f ms, bare Qt main window %.2f ms, ratio %.2f\n",
              ours, bare, ours / bare);
  std::printf("first of each: velmora %.2f ms, bare Qt main window %.2f ms\n", oursFirst, bareFirst);
  summaryBound("main window to idle, first in the process", oursFirst, "ms", 300,
               benchFmt("bare Qt main window %.2f ms", bareFirst));
  std::filesystem::remove_all(settings);
  return 0;  // a missed target is in the summary row, not a failed run
}
