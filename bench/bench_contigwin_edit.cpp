// Editing a big contig window: one base typed in Edit mode, to the repainted row, in
// windows of 20 and 2000 rows of 50 kb; and a gap click that inserts into every other
// row of 2000 x 50 kb, then Undo, each beside copying every row's text once in the same
// process. No other tool edits a contig window, so the figures stand against the window
// itself (20 rows) and a plain copy of the texts.
#include "benchproc.h"
#include "contiggen.h"
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contigedits.h"

#include "aligneditor/model/residueedit.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::unique_ptr<TcontigAlignForm> window(int rows, size_t length) {
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, nullptr);
  w->resize(1600, 1000);
  w->show();
  std::mt19937 rng(5);
  // The window makes the consensus as one of its rows: at the 2000-row limit one more row
  // would stop at the limit's message box.
  for (int i = 0; i + 1 < rows; ++i) {
    auto r = std::make_unique<contig::seqStruct>();
    r->title = "contig" + std::to_string(i + 1);
    contiggen::fillContig(*r, rng, length, 4, 600);
    w->doc.addRow(std::move(r));
  }
  w->fileName = "bench.caf";
  w->afterRowsRead("bench.caf");
  w->RepaintSequences();
  QApplication::processEvents();
  return w;
}

// Milliseconds for one base typed into a contig row in the middle of the view, column 100,
// to the repainted row: the median of 25 keys typed one after another, so a busy
// machine's stray pause does not stand for the whole. The consensus row (the window adds
// it last) is no place to type a base, so a small window's middle row is one before it.
double typeOne(int rows, size_t length) {
  auto w = window(rows, length);
  w->editMode->setCurrentIndex(1);
  int row = std::min(rows / 2, w->layout.visibleRows / 2);
  while (row > 0 && !w->doc.row(row).isContigRow()) --row;
  w->PlaceCursor(row, 100);
  QApplication::processEvents();
  std::vector<double> times;
  for (int k = 0; k < 25; ++k) {
    w->PlaceCursor(row, 100);  // the same cell each time: no key scrolls the view
    QApplication::processEvents();
    const auto t = Clock::now();
    w->EditByKey('A', false);
    // The typed row, not the whole area: the other rows did not change.
    const int y = (row - w->vpos()) * w->layout.rowHeight;
    w->rowArea->repaint(0, y, w->rowArea->width(), w->layout.rowHeight);
    times.push_back(msSince(t));
    QApplication::processEvents();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const size_t kLength = 50000;
  const int kRows = argc > 1 ? std::atoi(argv[1]) : 2000;

  const double small = typeOne(20, kLength);
  const double big = typeOne(kRows, kLength);
  std::printf("type one base: 20 rows %.2f ms, %d rows %.2f ms, ratio %.2f (target < 16 ms, ratio <= 1.5)\n", small,
              kRows, big, big / small);
  summaryBound("contig window: type one base, " + std::to_string(kRows) + " rows", big, "ms", 16);
  summaryBound("contig window: type one base, " + std::to_string(kRows) + " rows / 20 rows", big / small, "x", 1.5);

  auto w = window(kRows, kLength);
  auto t = Clock::now();
  std::vector<std::string> copies;
  copies.reserve(size_t(kRows));
  for (int i = 0; i < w->doc.rowCount(); ++i) copies.emplace_back(w->doc.row(i).seqData.sequence.view());
  const double copy = msSince(t);
  std::vector<int> changed;
  t = Clock::now();
  contig::UndoRecord rec = contigedit::insertGap(w->doc, 0, 100, true, changed);
  w->doc.PushUndo(std::move(rec));
  w->doc.updateAlignmentLength();
  w->doc.UpdateConsensusRange(100, w->doc.longestRow);
  const double click = msSince(t);
  t = Clock::now();
  w->doc.Undo();
  const double undo = msSince(t);
  std::printf("gap click in all other rows of %d x 50 kb: %.1f ms, Undo %.1f ms, copying every row's text %.1f ms; "
              "ratios %.2f and %.2f (target <= 3)\n",
              kRows, click, undo, copy, click / copy, undo / copy);
  summaryBound("contig gap click in all other rows / copying every row", click / copy, "x", 3,
               benchFmt("copy %.1f ms", copy));
  summaryBound("contig Undo of the gap click / copying every row", undo / copy, "x", 3, benchFmt("copy %.1f ms", copy));
  return 0;
}
