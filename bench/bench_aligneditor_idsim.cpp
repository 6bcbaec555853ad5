// Identity/similarity shading in the alignment window: a 20000-column alignment of 10000
// protein sequences, the window's row area 1600 x 1000 pixels. Each step scrolls one column
// with the whole area painted again, then with only the uncovered column painted, in the
// plain colour view and with the shading on (the shade codes are computed on every step).
#include "benchproc.h"
#include "aligneditor/TAlignForm.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);
  constexpr int kWidth = 1600, kHeight = 1000, kSeqs = 10000, kCols = 20000, frames = 40;

  TAlignForm w(nullptr, -1, nullptr);
  w.programDir = VELMORA_BUILD_BIN;
  w.LoadSimilarityMatrix();
  w.resize(kWidth + 260, kHeight + 90);
  w.show();
  std::mt19937 rng(11);
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string base(kCols, 'A');
  for (auto& c : base) c = aa[rng() % 20];
  for (int i = 0; i < kSeqs; ++i) {
    std::string s = base;
    for (int k = 0; k < kCols / 3; ++k) s[rng() % kCols] = "ACDEFGHIKLMNPQRSTVWY-"[rng() % 21];
    w.doc.addSequence("seq" + std::to_string(i), docs::SharedText(std::move(s)), "PROTEIN", 0);
    w.doc[i].data.inColor = true;
  }
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  QApplication::processEvents();
  std::printf("window rows %d columns x %d rows; alignment %d x %d protein\n", w.visibleColumns, w.visibleRows, kCols,
              kSeqs);

  auto steps = [&](bool whole) {
    QScrollBar* bar = w.HorizontalBar;
    QElapsedTimer t;
    t.start();
    for (int f = 0; f < frames; ++f) {
      if (whole) w.rowArea->invalidate(w.rowArea->rect());
      bar->setValue(bar->value() + 1);
      QApplication::processEvents();
    }
    return double(t.nsecsElapsed()) / 1e6 / frames;
  };
  // A full repaint of the area at the same position (RepaintSequences and the paint).
  auto repaints = [&] {
    QElapsedTimer t;
    t.start();
    for (int f = 0; f < frames; ++f) {
      w.RepaintSequences();
      w.rowArea->invalidate(w.rowArea->rect());
      QApplication::processEvents();
    }
    return double(t.nsecsElapsed()) / 1e6 / frames;
  };
  double colourRepaint = repaints(), colourWhole = steps(true), colourMoved = steps(false);
  w.HorizontalBar->setValue(5000);  // far from the counted blocks: the first step counts afresh
  QApplication::processEvents();
  QElapsedTimer first;
  first.start();
  w.simIdButtonClick();
  QApplication::processEvents();
  double firstMs = double(first.nsecsElapsed()) / 1e6;
  double idRepaint = repaints(), idWhole = steps(true), idMoved = steps(false);
  std::printf("%-34s %8s %8s\n", "", "colour", "id/sim");
  std::printf("%-34s %8.2f %8.2f ms\n", "full repaint", colourRepaint, idRepaint);
  std::printf("%-34s %8.2f %8.2f ms\n", "one column, painted whole", colourWhole, idWhole);
  std::printf("%-34s %8.2f %8.2f ms\n", "one column, picture moved", colourMoved, idMoved);
  std::printf("switching the shading on (counts of %d columns built): %.2f ms\n", w.visibleColumns, firstMs);
  std::printf("target < 8 ms (full repaint and scroll step with shading): %s\n",
              idRepaint < 8.0 && idWhole < 8.0 ? "met" : "MISSED");
  summaryBound("identity/similarity shading, full repaint", idRepaint, "ms", 8);
  summaryBound("identity/similarity shading, one-column scroll step", idWhole, "ms", 8);
  return 0;
}
