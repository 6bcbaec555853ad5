// Plasmid map editing: one drag step of 200 selected objects on a map of 1000 objects, through
// the window's move handler (the background copied back, only the dragged objects and their
// handles drawn). No outside program drags map objects, so the times are reported as they are;
// the target is 8 ms a step.
#include "plasmid/TvecMapForm.h"
#include "plasmid/mapedit.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include "benchproc.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // A private settings folder with a small enzyme table, so no message about a missing
  // table stops the run.
  const BenchTempDir dir;
  const std::string settings = dir.path;
  {
    std::string table;
    plat::loadFile(std::string(VELMORA_SOURCE_ROOT) + "/tests/fixtures/maps/enzyme.tab", table);
    plat::writeFileAtomic(dir.file("enzyme.tab"), table);
  }
  auto* w = new TvecMapForm(nullptr, {}, VELMORA_BUILD_BIN, settings);
  std::string seq(5000, 'A');
  std::mt19937 rng(7);
  for (char& c : seq) c = "ACGT"[rng() % 4];
  w->doc.sequence = seq;
  w->seqName = "pBench";
  w->FindRestrictionSites(w->enzymeTablePath());
  w->InitNewMap();

  // 998 more objects of every drawn kind; 200 of them selected.
  const uint8_t kinds[] = {1, 2, 3, 6, 7, 10, 9};
  for (int i = 0; int(w->doc.objects.size()) < plasmid::kMaxObjects; ++i) {
    const int x = int(rng() % 700), y = int(rng() % 540);
    const uint8_t k = kinds[size_t(i) % 7];
    if (k == 9)
      plasmid::addObject(w->doc, plasmid::newText("label " + std::to_string(i), {x, y}, w->measureText(w->textFont, "label 000"),
                                                  w->textFont, 0));
    else
      plasmid::addObject(w->doc, plasmid::newShape(k, {x, y}, {x + 30, y + 20}, {0, 0xC0C0C0, 2, w->textFont}));
  }
  w->DrawMap();
  for (int p = 2; p < 1000; p += 5) w->SetObjectSelected(p, 4, true);
  // Press where the topmost object is a selected one, so the press keeps the selection.
  plasmid::Rect b{};
  for (int32_t p : w->doc.selection.items) {
    b = w->doc.objects[size_t(p)].bounds;
    const int32_t hit = plasmid::hitTest(w->doc, b.left + 1, b.top + 1);
    if (hit >= 0 && w->doc.objects[size_t(hit)].selected) break;
  }
  w->vecImageMouseDown(Qt::LeftButton, Qt::NoModifier, b.left + 1, b.top + 1);
  if (w->doc.selection.items.size() != 200) std::printf("warning: %zu selected\n", w->doc.selection.items.size());

  std::vector<double> steps;
  int x = b.left + 1, y = b.top + 1;
  for (int i = 0; i < 200; ++i) {
    x += (i % 40 < 20) ? 1 : -1;
    y += (i % 20 < 10) ? 1 : -1;
    const auto t0 = Clock::now();
    w->vecImageMouseMove(Qt::NoModifier, x, y);
    steps.push_back(msSince(t0));
  }
  const auto t0 = Clock::now();
  w->vecImageMouseUp(Qt::LeftButton, Qt::NoModifier, x, y);
  const double release = msSince(t0);
  std::sort(steps.begin(), steps.end());
  const double median = steps[steps.size() / 2], p95 = steps[steps.size() * 95 / 100], worst = steps.back();
  std::printf("plasmid drag step, %zu selected of %zu objects: median %.2f ms, 95th %.2f ms, worst %.2f ms "
              "(target 8 ms); release with a full redraw %.2f ms\n",
              w->doc.selection.items.size(), w->doc.objects.size(), median, p95, worst, release);
  std::printf("no outside tool drags map objects: times reported without a ratio\n");
  summaryBound("plasmid map drag step, 95th percentile", p95, "ms", 8);
  w->modified = false;
  delete w;
  return 0;
}
