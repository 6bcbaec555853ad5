// The mouse on a big alignment: one drag step of a residue band (band update and its
// repaint) on a 1600 x 1000 pixel grid over 20000 columns, beside the full repaint of the
// same grid in the same window, at 100 and 10000 sequences; and a title drag moving 1000
// selected sequences, at 2000 and 20000 sequences, beside the record-by-record shifting
// of a removal loop.
#include "benchproc.h"
#include "alignfill.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/reorder.h"
#include "documents/aligndocument.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

void fill(docs::AlignDocument& doc, int seqs, int columns) {
  benchdata::fillAlignment(doc, seqs, columns, "ACGT-~N");
}

double ms(const QElapsedTimer& t, int n) { return double(t.nsecsElapsed()) / 1e6 / n; }

// The median of n runs of fn, in ms: the machine may be busy with other work.
template <class F>
double median(int n, F fn) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    fn(i);
    v.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void dragFigures(int seqs) {
  TAlignForm w(nullptr, -1, nullptr);
  w.resize(kWidth + 260, kHeight + 90);
  w.show();
  fill(w.doc, seqs, 20000);
  for (int i = 0; i < seqs; ++i) w.doc[i].data.inColor = true;
  w.UpdateAlignmentLength();
  w.VerticalBar->setValue(seqs / 2);
  w.RepaintSequences();
  QApplication::processEvents();
  const int frames = 61;
  const double full = median(frames, [&](int) {
    w.rowArea->invalidate(w.rowArea->rect());
    QApplication::processEvents();
  });

  const int cw = w.cellWidth, rh = w.rowHeight;
  const int x0 = w.namesWidth + 5 * cw + 2, y0 = w.rowsTop() + 3 * rh + 2;
  w.SeqMouseDown(x0, y0, false);
  const double step = median(frames, [&](int f) {
    // A step down and to the right, then back, always inside the area (no scrolling).
    const int k = f % 30;
    w.SeqMouseMove(false, x0 + k * 3 * cw + cw / 2, y0 + k * rh);
    QApplication::processEvents();
  });
  QElapsedTimer t;
  t.start();
  w.SeqMouseUp(x0 + 150 * cw, y0 + 50 * rh, false, false);
  QApplication::processEvents();
  const double release = ms(t, 1);
  std::printf("  %5d sequences (%d columns x %d rows on screen): drag step %.3f ms, full repaint %.3f ms (%.0fx); "
              "band applied on release %.3f ms\n",
              seqs, w.visibleColumns, w.visibleRows, step, full, full / step, release);
  summaryBound("residue band drag step, " + std::to_string(seqs) + " x 20000", step, "ms", 8);
}

// A removal loop: each selected record is taken out of the array and put back at its
// place, every time moving the records behind it.
void removalLoopMove(std::vector<std::unique_ptr<docs::seqStruct>>& seqs, int delta) {
  const int n = int(seqs.size());
  for (int k = 0; k < n; ++k) {
    const int i = delta > 0 ? n - 1 - k : k;  // moving down: the last one first
    if (!seqs[size_t(i)]->selected) continue;
    const int target = std::clamp(i + delta, 0, n - 1);
    auto rec = std::move(seqs[size_t(i)]);
    seqs.erase(seqs.begin() + i);
    seqs.insert(seqs.begin() + target, std::move(rec));
  }
}

void reorderFigures(int seqs) {
  docs::AlignDocument a, b;
  fill(a, seqs, 200);
  fill(b, seqs, 200);
  // 1000 selected titles spread over the first half, dragged 500 rows down.
  for (int k = 0; k < 1000; ++k) {
    const int i = int(int64_t(k) * (seqs / 2) / 1000);
    a[i].selected = b[i].selected = true;
  }
  const int reps = 11;
  const double stable = median(reps, [&](int r) { aledit::moveSelectedSequences(a, r % 2 ? -500 : 500); });
  const double loop = median(reps, [&](int r) { removalLoopMove(b.seqs, r % 2 ? -500 : 500); });
  std::printf("  %5d sequences, 1000 selected: one stable pass %.3f ms, removal loop %.3f ms (%.0fx)\n", seqs, stable,
              loop, loop / stable);
}

void windowDrag(int seqs) {
  TAlignForm w(nullptr, -1, nullptr);
  w.resize(kWidth + 260, kHeight + 90);
  w.show();
  fill(w.doc, seqs, 200);
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  for (int k = 0; k < 1000; ++k) w.doc[int(int64_t(k) * (seqs / 2) / 1000)].selected = true;
  w.doc.undo.disabled = true;  // the snapshot is measured by the document benchmarks
  QApplication::processEvents();
  const int rh = w.rowHeight;
  QElapsedTimer t;
  t.start();
  w.NamesMouseDown(5, 2, false);
  w.NamesMouseMove(5, 40 * rh + 2);
  w.NamesMouseUp(5, 40 * rh + 2, false, false);
  QApplication::processEvents();
  std::printf("  %5d sequences: the whole title drag in the window (press, move, release, repaint) %.3f ms\n", seqs,
              ms(t, 1));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);
  std::printf("residue band drag on a %d x %d px grid, 20000 columns (target: step < 8 ms):\n", kWidth, kHeight);
  dragFigures(100);
  dragFigures(10000);
  std::printf("\ntitle drag of 1000 selected sequences by 500 rows:\n");
  reorderFigures(2000);
  reorderFigures(20000);
  windowDrag(2000);
  windowDrag(20000);
  return 0;
}
