// Plotting a 2000 x 2000 table of decimals and recolouring it after a threshold change,
// timed in this process (the plotter window offscreen).
#include "benchproc.h"
#include "matrixplot/TdPlotForm.h"
#include "matrixplot/datatable.h"

#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same layout as the table the reading bench writes.
std::string tableText(std::mt19937& rng) {
  std::string t = "Bench table\r\n\r\n";
  for (int c = 1; c <= 2000; ++c) t += "\t" + std::to_string(c) + "     ";
  t += "\r\n";
  char buf[32];
  for (int r = 1; r <= 2000; ++r) {
    t += std::to_string(r);
    for (int c = 0; c < 2000; ++c) {
      std::snprintf(buf, sizeof buf, "\t%.4f", double(rng() % 100000) / 10000.0);
      t += buf;
    }
    t += "\r\n";
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::mt19937 rng(42);
  const std::string text = tableText(rng);
  auto* f = new TdPlotForm(nullptr, ChartHost{});
  mplot::TableLayout l;
  mplot::scanLayout(text, '.', l);
  mplot::readValues(text, l, {1, 1, 2000, 2000}, '.', f->table);
  f->tableLoaded = true;
  // Wall and processor time: on a loaded machine the two part.
  auto t0 = std::chrono::steady_clock::now();
  std::clock_t c0 = std::clock();
  f->PlotMatrix();
  double wall = seconds(t0), cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
  std::printf("plot 2000 x 2000: %.3f s wall, %.3f s processor (aim under 0.2 s)\n", wall, cpu);
  summaryBound("matrix plot 2000 x 2000, first plot", wall, "s", 0.2, benchFmt("processor %.3f s", cpu));
  // Again, with the label font already resolved (the first plot looks it up).
  t0 = std::chrono::steady_clock::now();
  c0 = std::clock();
  f->PlotMatrix();
  wall = seconds(t0), cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
  std::printf("re-plot 2000 x 2000: %.3f s wall, %.3f s processor (aim under 0.2 s)\n", wall, cpu);
  summaryBound("matrix plot 2000 x 2000, re-plot", wall, "s", 0.2, benchFmt("processor %.3f s", cpu));
  t0 = std::chrono::steady_clock::now();
  c0 = std::clock();
  f->lowThreshScroll->setValue(100);
  wall = seconds(t0), cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
  std::printf("recolour after a threshold change: %.3f s wall, %.3f s processor (aim under 0.2 s)\n", wall, cpu);
  summaryBound("matrix plot recolour after a threshold change", wall, "s", 0.2, benchFmt("processor %.3f s", cpu));
  delete f;
  return 0;
}
