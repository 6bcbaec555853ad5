// A split alignment window on 20000 columns x 10000 sequences, both panes visible and
// both showing the edited row: one residue typed in the second pane changes the one
// document and repaints both panes. Each figure is the first key (and the mean of 50) of
// a fresh process. No tool types into an alignment, so the split figure stands beside
// the same key in an unsplit window of the same run, and against its 16 ms target.
#include "benchproc.h"
#include "alignfill.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "platform/app.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void fill(docs::AlignDocument& doc, int seqs, int columns) {
  benchdata::fillAlignment(doc, seqs, columns, "ACGT-");
}

// One process: n keys typed at row 9999, column 10000, in the second pane when split.
int typeKeys(int n, bool split) {
  auto w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
  w->resize(1600, 500);
  w->show();
  fill(w->doc, 10000, 20000);
  // At this size the undo size rule has switched the snapshot off (after its message).
  w->doc.undo.disabled = true;
  w->UpdateAlignmentLength();
  w->RepaintSequences();
  w->editMode->setCurrentIndex(1);
  w->editModeChange(w->editMode);
  if (split) w->SplitWindow1Click();
  TAlignForm& p = split ? *w->splitPartnerPane : *w;
  const int row = 9999, col = 10000;
  // Both panes show the row, at different columns.
  for (TAlignForm* f : {w.get(), &p}) {
    f->VerticalBar->setValue(row - 5);
    f->HorizontalBar->setValue(col - (f == &p ? 20 : 60));
  }
  p.PlaceCursor(row, col);
  QApplication::processEvents();
  double total = 0, first = 0;
  for (int k = 0; k < n; ++k) {
    const auto t0 = Clock::now();
    p.KeyEdit('A' + k % 4, false, false, false, &p);
    QApplication::processEvents();  // the repaints of both panes
    const double ms = msSince(t0);
    if (k == 0) first = ms;
    total += ms;
  }
  std::printf("%s: first %.3f ms, mean %.3f ms/key\n", split ? "split" : "unsplit", first, total / n);
  // Both panes show the edited row as the document holds it.
  bool ok = w->doc[row].data.residues.size() == size_t(20000 + n);
  for (TAlignForm* f : {w.get(), &p}) {
    const int slot = row - f->vpos();
    ok = ok && slot >= 0 && slot < f->rowPairCount &&
         f->seqRows[size_t(slot)]->text ==
             w->doc[row].data.residues.str().substr(size_t(f->hpos()), size_t(f->visibleColumns));
  }
  if (split) w->RemoveSplitPane();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  setenv("VELMORA_HOME", VELMORA_BUILD_BIN, 0);
  if (argc > 1) {
    QApplication app(argc, argv);
    return typeKeys(std::atoi(argv[2]), std::string(argv[1]) == "split");
  }
  const std::string self = argv[0];
  std::printf("-- a key typed in row 10000 of 20000 columns x 10000 sequences, fresh processes\n");
  // A run that failed gives no figure, whatever it printed.
  const double one = keyedFigure({self, "unsplit", "1"}, "first ");
  const double oneSplit = keyedFigure({self, "split", "1"}, "first ");
  const double many = keyedFigure({self, "unsplit", "50"}, "mean ");
  const double manySplit = keyedFigure({self, "split", "50"}, "mean ");
  std::printf("first key: split %s, unsplit %s, ratio %s; mean of 50: split %s, unsplit %s, ratio %s (target: both "
              "panes < 16 ms: %s)\n",
              figureText("%.3f ms", oneSplit).c_str(), figureText("%.3f ms", one).c_str(),
              ratioText("%.2f", oneSplit, one).c_str(), figureText("%.3f ms", manySplit).c_str(),
              figureText("%.3f ms", many).c_str(), ratioText("%.2f", manySplit, many).c_str(),
              oneSplit < 16 && manySplit < 16 ? "met" : "NOT met");
  summaryBound("key typed in a split window, 20000 x 10000, first key", oneSplit, "ms", 16,
               "unsplit " + figureText("%.3f ms", one));
  summaryBound("key typed in a split window, 20000 x 10000, mean of 50", manySplit, "ms", 16,
               "unsplit " + figureText("%.3f ms", many));
  return 0;
}
