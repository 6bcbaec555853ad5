// Gap editing with the mouse: grab-and-drag steps of a 1000-row locked group on a
// 20000 x 10000 alignment through the window (edit and repaint), the undo snapshot of a
// drag, and free and locked-block slides of one row's block by up to 5000 columns.
// The reference beside each is the least byte work the same edit needs: plain
// std::string insert and erase on the same rows.
#include "benchdialogs.h"
#include "benchproc.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/gapedit.h"
#include "documents/aligndocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Rows of `columns` residues with a stretch of unlocked gaps after column 40, as a
// hand alignment has them.
void fill(docs::AlignDocument& doc, int seqs, int columns) {
  std::mt19937 rng(11);
  for (int i = 0; i < seqs; ++i) {
    std::string s(size_t(columns), 'A');
    for (auto& c : s) c = "ACGT"[rng() % 4];
    for (int c = 40; c < 40 + 200 && c < columns; ++c) s[size_t(c)] = '~';
    doc.addSequence("seq" + std::to_string(i), docs::SharedText(std::move(s)), "DNA", 1);
  }
  doc.updateAlignmentLength();
}

void lockGroup(docs::AlignDocument& doc, int members) {
  docs::groupStruct g;
  g.lockAlignment = true;
  g.name = "block";
  doc.groups.push_back(g);
  for (int i = 0; i < members; ++i) doc[i].groupIndex = 0;
  doc.rebuildGroupMembers();
}

// Counts the undo snapshots: each one taken enables the Undo command.
struct CountingForm : TAlignForm {
  CountingForm() : TAlignForm(nullptr, -1, nullptr) {}
  int snapshots = 0;
  void setUndoEnabled(bool enabled) override {
    if (enabled) ++snapshots;
    TAlignForm::setUndoEnabled(enabled);
  }
};

struct DragFigures {
  double meanMs = 0, maxMs = 0, pressMs = 0;
  int undoSnapshots = 0;
};

// A window of `seqs` x `columns` with the first 1000 rows in a locked group; a grab of row 0
// at column 20 dragged `steps` columns right one column at a time, each step a move
// message followed by the paint it asks for.
DragFigures dragThroughWindow(int seqs, int columns, int steps, bool lockedBlock) {
  CountingForm w;
  w.resize(1600, 1000);
  w.show();
  fill(w.doc, seqs, columns);
  lockGroup(w.doc, 1000);
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  QApplication::processEvents();
  if (lockedBlock) w.shiftDownButtonClick();
  else w.shiftUpButtonClick();
  w.GandDClick();
  const int cw = w.cellWidth, x0 = w.namesWidth + 20 * cw + cw / 2, y0 = w.rowsTop() + w.rowHeight / 2;

  DragFigures f;
  w.snapshots = 0;
  QElapsedTimer t;
  t.start();
  w.MouseDispatch(TAlignForm::MsgLeftDown, 1, x0, y0);
  f.pressMs = msSince(t);
  for (int k = 1; k <= steps; ++k) {
    QElapsedTimer s;
    s.start();
    w.MouseDispatch(TAlignForm::MsgMove, 1, x0 + k * cw, y0);
    QApplication::processEvents();
    const double ms = msSince(s);
    f.meanMs += ms / steps;
    f.maxMs = std::max(f.maxMs, ms);
    if (std::getenv("GAPEDIT_BREAKDOWN")) std::printf(" %.1f", ms);
  }
  w.MouseDispatch(TAlignForm::MsgLeftUp, 0, x0 + steps * cw, y0);
  f.undoSnapshots = w.snapshots;
  if (std::getenv("GAPEDIT_BREAKDOWN")) {
    QElapsedTimer a;
    a.start();
    for (int k = 0; k < steps; ++k) aledit::dragStep(w.doc, 0, 1, lockedBlock, true, 0);
    const double edit = msSince(a) / steps;
    a.restart();
    for (int k = 0; k < steps; ++k) {
      w.RepaintSequences();
      QApplication::processEvents();
    }
    const double paint = msSince(a) / steps;
    a.restart();
    for (int k = 0; k < steps; ++k) {
      w.RefreshRows(w.vpos(), w.vpos() + w.visibleRows);
      QApplication::processEvents();
    }
    std::printf("    rows refreshed: %.2f ms\n", msSince(a) / steps);
    a.restart();
    for (int k = 0; k < steps; ++k) {
      w.doc[0].data.residues.edit().push_back('~');
      w.UpdateAlignmentLength();
      QApplication::processEvents();
    }
    std::printf("    breakdown: edit %.2f ms, repaint %.2f ms, length change %.2f ms\n", edit, paint,
                msSince(a) / steps);
  }
  w.doc.modified = false;
  return f;
}

// The plain byte work of one drag step: one gap in front of column 20 and one taken from
// the gap stretch, in each of 1000 rows.
double plainDragStepMs(int columns, int steps) {
  std::vector<std::string> rows(1000, std::string(size_t(columns), 'A'));
  for (auto& r : rows)
    for (int c = 40; c < 240; ++c) r[size_t(c)] = '~';
  QElapsedTimer t;
  t.start();
  for (int k = 0; k < steps; ++k)
    for (auto& r : rows) {
      r.erase(size_t(40 + k), 1);
      r.insert(size_t(19 + k), 1, '~');
    }
  return msSince(t) / steps;
}

void slides() {
  std::printf("\nslide of one row's 100-column block (row of 40000 columns, gaps spread every 4th column):\n");
  std::printf("  %-8s %-12s %10s %12s %14s %8s\n", "columns", "kind", "ms", "us/column", "plain ms", "ratio");
  for (bool locked : {false, true})
    for (int d : {500, 1000, 2000, 5000}) {
      docs::AlignDocument doc;
      std::string s(40000, 'A');
      for (size_t c = 200; c < s.size(); c += 4) s[c] = '~';
      doc.addSequence("row", docs::SharedText(s), "DNA", 1);
      auto& data = doc[0].data;
      data.hasSelection = true;
      data.selStart = 100;
      data.selEnd = 199;
      QElapsedTimer t;
      t.start();
      aledit::slideSelection(doc, d, locked, 0);
      const double ms = msSince(t);
      // Plain: the same gaps erased one by one and the block's gaps inserted.
      std::string p = s;
      QElapsedTimer u;
      u.start();
      if (!locked) {
        int taken = 0;
        for (size_t c = 200; taken < d && c < p.size();)
          if (p[c] == '~') {
            p.erase(c, 1);
            ++taken;
          } else {
            ++c;
          }
      }
      p.insert(99, size_t(d), '~');
      const double plain = msSince(u);
      std::printf("  %-8d %-12s %10.3f %12.4f %14.3f %7.2fx\n", d, locked ? "locked block" : "free", ms,
                  ms * 1000 / d, plain, ms / std::max(plain, 1e-6));
    }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);
  QuietDialogs quiet;
  plat::setDialogs(&quiet);
  const int steps = 30;

  std::printf("grab-and-drag of a 1000-row locked group, %d one-column steps (edit + repaint):\n", steps);
  bool met = true;
  for (bool locked : {false, true}) {
    const DragFigures f = dragThroughWindow(20000, 10000, steps, locked);
    const double plain = plainDragStepMs(10000, steps);
    met = met && f.maxMs < 8.0;
    std::printf("  20000 x 10000, %-12s step mean %.2f ms, max %.2f ms; plain byte work %.2f ms (%.1fx); "
                "press %.1f ms\n",
                locked ? "locked block" : "free", f.meanMs, f.maxMs, plain, f.meanMs / std::max(plain, 1e-6),
                f.pressMs);
    summaryBound(std::string("grab-and-drag step, 1000-row group of 20000 x 10000, ") + (locked ? "locked block" : "free") +
                     " (max)",
                 f.maxMs, "ms", 8);
  }
  std::printf("  (20000 x 10000 is above the undo size limit: the press switches undo off, %d message)\n",
              quiet.messages);
  std::printf("target < 8 ms per step: %s\n", met ? "met" : "MISSED");

  // Undo within its size limit: one snapshot at the press, kept for the whole drag.
  {
    const DragFigures f = dragThroughWindow(4000, 10000, steps, false);
    std::printf("\n4000 x 10000 with undo: snapshots per drag %d, press (snapshot) %.2f ms, step mean %.2f ms\n",
                f.undoSnapshots, f.pressMs, f.meanMs);
  }

  slides();
  plat::setDialogs(nullptr);
  return 0;
}
