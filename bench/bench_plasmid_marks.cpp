// The positional marks dialog of a 100 kb map: about 100 000 "Don't Show" positions. Each
// run is a fresh process that builds the lists, fills the dialog and shows it with its first
// paint (BENCH_DETAIL=1 prints the steps). There is no outside tool for this gesture; for scale the same run fills an
// item-per-entry list widget with the same positions and prints the ratio.
#include "plasmid/TmarkForm.h"
#include "plasmid/mapdoc.h"
#include "plasmid/mapprops.h"

#include "benchproc.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr int32_t kLength = 100000;

plasmid::MapDocument bigMap() {
  plasmid::MapDocument doc;
  plasmid::initNewMap(doc, std::string(size_t(kLength), 'A'), "p100k", {},
                      [](const plasmid::FontSpec&, const std::string& t) { return plasmid::Point{int32_t(t.size()) * 7, 14}; });
  return doc;
}

double processorMs(std::clock_t c0) { return 1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC; }

struct Times {
  double wall = kNoFigure, processor = kNoFigure;
};

// One fresh process: QApplication, then the timed part.
Times child(bool model) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  plasmid::MapDocument doc = bigMap();
  const auto t0 = Clock::now();
  const std::clock_t c0 = std::clock();
  if (model) {
    TmarkForm form;
    const double made = msSince(t0);
    plasmid::MarkLists lists = plasmid::markLists(doc);
    const double listed = msSince(t0);
    form.setLists(std::move(lists.show), std::move(lists.dontShow));
    const double filled = msSince(t0);
    form.show();
    QApplication::processEvents();
    const double ms = msSince(t0);
    if (std::getenv("BENCH_DETAIL"))
      std::fprintf(stderr, "form %.1f, lists %.1f, filled %.1f, shown %.1f ms\n", made, listed, filled, ms);
    if (form.dontShowBox->model()->rowCount() != kLength - 10) std::exit(2);
    return {ms, processorMs(c0)};
  }
  QListWidget list;
  plasmid::MarkLists lists = plasmid::markLists(doc);
  for (int32_t p : lists.dontShow) list.addItem(QString::number(p));
  list.show();
  QApplication::processEvents();
  return {msSince(t0), processorMs(c0)};
}

// A fresh run's figures; none when it failed, whatever it printed.
Times fresh(const char* self, const char* mode) {
  Times t;
  double wall = 0, processor = 0;
  if (std::sscanf(freshOutput({self, mode}).value_or("").c_str(), "%lf %lf", &wall, &processor) == 2)
    t = {wall, processor};
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 1) {
    const Times t = child(std::string(argv[1]) == "model");
    std::printf("%.3f %.3f\n", t.wall, t.processor);
    return 0;
  }
  // Five fresh processes each, taken in turn; each figure is the median of its five.
  std::vector<Times> models, lists;
  for (int i = 0; i < 5; ++i) {
    models.push_back(fresh(argv[0], "model"));
    lists.push_back(fresh(argv[0], "items"));
  }
  // A failed run among the five leaves its median no figure.
  auto median = [](std::vector<Times> v) {
    if (std::any_of(v.begin(), v.end(), [](const Times& t) { return std::isnan(t.wall); })) return Times{};
    std::sort(v.begin(), v.end(), [](const Times& a, const Times& b) { return a.wall < b.wall; });
    return v[v.size() / 2];
  };
  const Times best = median(models), items = median(lists);
  // On a loaded machine the wall time waits for the processor: both are shown.
  std::printf("positional marks dialog, 100 kb map (%d entries): %s wall, %s processor (limit 200 ms)\n",
              kLength - 10, figureText("%.1f ms", best.wall).c_str(), figureText("%.1f ms", best.processor).c_str());
  std::printf("item-per-entry list of the same positions: %s wall, %s processor\n",
              figureText("%.1f ms", items.wall).c_str(), figureText("%.1f ms", items.processor).c_str());
  summaryBound("positional marks dialog, 100 kb map", best.wall, "ms", 200);
  summaryRatio("positional marks dialog, 100 kb map", best.wall / 1000, "item-per-entry list", items.wall / 1000, 0);
  return best.wall < 200 ? 0 : 1;
}
