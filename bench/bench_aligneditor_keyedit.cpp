// Keyboard editing in a big alignment window: one typed residue in row 10000 of a
// 20000-column x 10000-sequence alignment with the undo snapshot taken (snapshot + edit
// + repaint of the row), and Paste of a 1000 x 1000 residue block at the cursor. Each
// figure comes from a fresh process, the first key or paste it makes; the paste stands
// beside the same filter-and-insert in Python on the same text. No tool types into an
// alignment, so the key figures stand against their target alone.
#include "benchproc.h"
#include "alignfill.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/residueedit.h"
#include "platform/app.h"
#include "platform/windowless.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void fill(docs::AlignDocument& doc, int seqs, int columns) {
  benchdata::fillAlignment(doc, seqs, columns, "ACGT-");
}

std::string block(int rows, int cols) {
  std::mt19937 rng(3);
  std::string b;
  b.reserve(size_t(rows) * size_t(cols + 2));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) b += "ACGT"[rng() % 4];
    b += "\r\n";
  }
  return b;
}

class BenchServices : public plat::Services {
 public:
  std::string clip;
  std::string clipboardText() override { return clip; }
  void setClipboardText(const std::string& t) override { clip = t; }
};

std::unique_ptr<TAlignForm> window(int seqs, int columns) {
  auto w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
  w->resize(1600, 1000);
  w->show();
  fill(w->doc, seqs, columns);
  w->UpdateAlignmentLength();
  w->RepaintSequences();
  QApplication::processEvents();
  w->editMode->setCurrentIndex(1);
  w->editModeChange(w->editMode);
  return w;
}

// One process: the first n keys typed at row 9999, column 10000.
int typeKeys(int n, bool snapshot) {
  auto w = window(10000, 20000);
  const int row = 9999, col = 10000;
  w->VerticalBar->setValue(row - 5);
  w->HorizontalBar->setValue(col - 20);
  w->PlaceCursor(row, col);
  QApplication::processEvents();
  double total = 0, snap = 0, first = 0;
  for (int k = 0; k < n; ++k) {
    const auto t0 = Clock::now();
    // The size rule switches undo off at this size; the snapshot itself is what a
    // document under the rule pays, so it is taken here directly.
    if (snapshot) w->doc.takeSnapshot();
    const double s = msSince(t0);
    int key = 'A' + k % 4;
    w->KeyEdit(key, false, false, false, nullptr);  // not this pane: no second snapshot
    QApplication::processEvents();                  // the row's repaint
    const double all = msSince(t0);
    if (k == 0) first = all;
    total += all;
    snap += s;
  }
  std::printf("type %d keys: first %.3f ms, mean %.3f ms/key, snapshot %.3f ms/key (%.0f%%)\n", n, first, total / n,
              snap / n, 100.0 * snap / total);
  return (w->doc[row].data.residues.size() == size_t(20000 + n)) ? 0 : 1;
}

// One process: the first paste of a rows x cols block at the cursor, with its snapshot.
int paste(int rows, int cols) {
  BenchServices services;
  plat::setServices(&services);
  auto w = window(2000, 5000);
  w->PlaceCursor(10, 100);
  services.clip = block(rows, cols);
  const auto t0 = Clock::now();
  w->EditPasteClick(nullptr);
  QApplication::processEvents();
  const double ms = msSince(t0);
  std::printf("paste %d x %d: %.3f ms\n", rows, cols, ms);
  plat::setServices(nullptr);
  return w->doc[10].data.residues.size() == size_t(5000 + rows * cols) ? 0 : 1;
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
    const std::string mode = argv[1];
    if (mode == "type") return typeKeys(argc > 2 ? std::atoi(argv[2]) : 1, argc < 4);
    if (mode == "paste") return paste(std::atoi(argv[2]), std::atoi(argv[3]));
    return 2;
  }
  const std::string self = argv[0];
  std::printf("-- typing into row 10000 of 20000 columns x 10000 sequences, fresh processes\n");
  // A run that failed gives no figure, whatever it printed.
  const double one = keyedFigure({self, "type", "1"}, "first ");
  const double many = keyedFigure({self, "type", "50"}, "mean ");
  std::printf("first key %s, mean of 50 %s (target < 5 ms): %s\n", figureText("%.3f ms", one).c_str(),
              figureText("%.3f ms", many).c_str(), one < 5 && many < 5 ? "met" : "NOT met");
  summaryBound("key typed in 20000 x 10000, first key (fresh process)", one, "ms", 5);
  summaryBound("key typed in 20000 x 10000, mean of 50", many, "ms", 5);
  // At this size the undo size rule switches the snapshot off: what typing costs then.
  const double bare = keyedFigure({self, "type", "50", "nosnapshot"}, "mean ");
  std::printf("without the snapshot (undo off by the size rule): mean of 50 %s\n", figureText("%.3f ms", bare).c_str());

  std::printf("-- paste, fresh processes, beside Python's filter-and-insert of the same text\n");
  const double small = keyedFigure({self, "paste", "500", "500"}, "500: ");
  const double big = keyedFigure({self, "paste", "1000", "1000"}, "1000: ");
  const std::string py =
      "import random,time\n"
      "random.seed(3)\n"
      "b=''.join(''.join(random.choice('ACGT') for _ in range(1000))+'\\r\\n' for _ in range(1000))\n"
      "row='A'*5000\n"
      "t=time.perf_counter()\n"
      "f=''.join(c for c in b if 33<=ord(c)<=126)\n"
      "row=row[:100]+f+row[100:]\n"
      "print('python paste: %.3f ms' % ((time.perf_counter()-t)*1000))";
  const double ref = keyedFigure({"/usr/bin/python3", "-c", py}, "python paste: ");
  std::printf("1000 x 1000 paste %s (target < 50 ms: %s); 500 x 500 %s, ratio %s for 4x the block; "
              "Python %s, ratio %s\n",
              figureText("%.3f ms", big).c_str(), big < 50 ? "met" : "NOT met", figureText("%.3f ms", small).c_str(),
              ratioText("%.2f", big, small).c_str(), figureText("%.3f ms", ref).c_str(),
              ratioText("%.2f", big, ref).c_str());
  summaryBound("paste of 1000 x 1000 into the alignment", big, "ms", 50, "Python " + figureText("%.3f ms", ref));
  return 0;
}
