// Repaint of the alignment grid: a 1600 x 1000 pixel area over a 20000-column alignment of
// 10000 sequences in each view mode, one column further right every frame (so every row's
// text changes), beside plain QPainter cell fills and one-character drawText calls of the
// same cell count. Then the cost of a frame at 100, 2000 and 20000 sequences, and one
// scroll step of the window itself.
#include "benchproc.h"
#include "alignfill.h"
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/shading.h"
#include "documents/aligndocument.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

void fill(docs::AlignDocument& doc, int seqs, int columns) {
  benchdata::fillAlignment(doc, seqs, columns, "ACGTACGTACGT-~N");
  doc.updateAlignmentLength();
}

struct Grid {
  docs::AlignDocument& doc;
  TColorTable table{nullptr, ""};
  SeqPaintContext ctx;
  plat::WindowlessHost host;
  std::vector<std::unique_ptr<TSeqLabel>> rows;
  alignview::ColumnStats stats;
  int cols = 0, visibleRows = 0;

  explicit Grid(docs::AlignDocument& d) : doc(d) {
    const char* colours[] = {"A", "C", "G", "T"};
    const plat::WinColor values[] = {0x0000C0, 0x00A000, 0xC00000, 0x008080};
    for (int i = 0; i < 4; ++i) table.rows.nucleotide[size_t(colours[i][0])] = values[i];
    ctx.doc = &doc;
    ctx.seqFont = QFont("Courier New", 11);
    ctx.prepare();
    host.resize(kWidth, kHeight);
    cols = kWidth / ctx.metrics.cellWidth;
    visibleRows = std::min(kHeight / ctx.rowHeight, doc.seqCount());
    for (int k = 0; k < visibleRows; ++k) {
      auto r = std::make_unique<TSeqLabel>(&ctx, 0, cols, true, 1, &table);
      r->setBounds(0, k * ctx.rowHeight, kWidth, ctx.rowHeight);
      r->visible = true;
      r->setHost(&host);
      rows.push_back(std::move(r));
    }
    host.beforePaint = [this] { ctx.prepare(); };
  }

  // One frame as the window makes it: shades of the visible columns in the strength views,
  // the visible slice of each row on screen, then the paint of the whole area.
  void frame(int hpos, int vpos) {
    ctx.hpos = hpos;
    if (table.strength || table.strengthInverse) {
      const alignview::RowTexts texts = alignview::rowTexts(doc);
      stats.sync(texts, ctx.calc);
      std::vector<int> levels;
      alignview::strengthLevels(texts, stats, hpos + 1, cols, levels);
      for (size_t k = 0; k < levels.size() && k < 400; ++k) {
        uint32_t g = uint32_t(levels[k]), inv = 255 - g;
        table.columnShades[k] = g | g << 8 | g << 16;
        table.inverseColumnShades[k] = inv | inv << 8 | inv << 16;
      }
    }
    for (int k = 0; k < visibleRows; ++k) {
      auto& r = *rows[size_t(k)];
      int i = vpos + k;
      r.seqIndex = i;
      auto v = doc[i].data.residues.view();
      r.text.assign(v.substr(std::min(v.size(), size_t(hpos)), size_t(cols)));
    }
    host.render(QRect(0, 0, kWidth, kHeight));
  }

  // One column further as the window does it when only the position changed: the picture
  // of the full cells moves left by a cell and what it uncovered is painted.
  void shiftedFrame(int hpos, int vpos) {
    ctx.hpos = hpos;
    for (int k = 0; k < visibleRows; ++k) {
      auto& r = *rows[size_t(k)];
      auto v = doc[vpos + k].data.residues.view();
      r.text.assign(v.substr(std::min(v.size(), size_t(hpos)), size_t(cols)));
    }
    const int W = ctx.metrics.cellWidth;
    QRegion uncovered = host.shift(QRect(0, 0, cols * W, visibleRows * ctx.rowHeight), -W, 0);
    for (const QRect& r : uncovered) host.render(r);
  }
};

double msPerFrame(Grid& g, int frames, int vpos) {
  g.frame(0, vpos);  // warm the cell pictures and the column counts
  QElapsedTimer t;
  t.start();
  for (int f = 1; f <= frames; ++f) g.frame(f, vpos);
  return double(t.nsecsElapsed()) / 1e6 / frames;
}

// The same cells drawn the plain Qt way: a fill and a one-character drawText each.
double baselineMs(const Grid& g, int frames) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QFont f = g.ctx.seqFont;
  f.setStyleStrategy(QFont::NoAntialias);
  const int W = g.ctx.metrics.cellWidth, H = g.ctx.rowHeight;
  QFontMetrics fm(f);
  QElapsedTimer t;
  t.start();
  for (int fr = 0; fr < frames; ++fr) {
    QPainter p(&img);
    p.setFont(f);
    for (int k = 0; k < g.visibleRows; ++k) {
      auto v = g.doc[k].data.residues.view();
      for (int m = 0; m < g.cols; ++m) {
        char c = v[size_t(fr + m)];
        p.fillRect(m * W, k * H, W, H, QColor(255, 255, 255));
        p.setPen(QColor(0, 0, 160));
        p.drawText(m * W, k * H - 2 + fm.ascent(), QString(QLatin1Char(c)));
      }
    }
  }
  return double(t.nsecsElapsed()) / 1e6 / frames;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);
  const int frames = 60;

  docs::AlignDocument big;
  fill(big, 10000, 20000);
  Grid g(big);
  std::printf("grid %d x %d px: %d columns x %d rows = %d cells; alignment 20000 x 10000\n", kWidth, kHeight, g.cols,
              g.visibleRows, g.cols * g.visibleRows);
  double base = baselineMs(g, 20);
  std::printf("baseline (QPainter fillRect + drawText per cell): %.2f ms/frame\n", base);
  struct Mode {
    const char* name;
    bool colour, inverse, strength, strengthInverse;
  } modes[] = {{"normal, monochrome", false, false, false, false},
               {"normal, colour", true, false, false, false},
               {"inverse (background coloured)", false, true, false, false},
               {"strength of alignment", true, false, true, false},
               {"strength of alignment - inverse", true, false, false, true}};
  bool met = true;
  for (const auto& m : modes) {
    for (auto& r : g.rows) r->inColor = m.colour;
    g.table.inverse = m.inverse;
    g.table.strength = m.strength;
    g.table.strengthInverse = m.strengthInverse;
    g.stats.invalidate();
    double ms = msPerFrame(g, frames, 0);
    met = met && ms < 8.0;
    std::printf("%-34s %6.2f ms/frame  (%.1fx faster than the baseline)\n", m.name, ms, base / ms);
    summaryBound(std::string("alignment grid frame, ") + m.name, ms, "ms", 8, benchFmt("per-cell QPainter %.2f ms", base));
  }
  std::printf("target < 8 ms/frame: %s\n", met ? "met" : "MISSED");

  // A one-column scroll step of the grid in the colour view: all painted again against
  // the painted picture moved by a cell and one new column painted.
  {
    for (auto& r : g.rows) r->inColor = true;
    g.table.inverse = g.table.strength = g.table.strengthInverse = false;
    double whole = msPerFrame(g, frames, 0);
    g.frame(0, 0);
    const long before = g.ctx.cellsPainted;
    QElapsedTimer t;
    t.start();
    for (int f = 1; f <= frames; ++f) g.shiftedFrame(f, 0);
    double moved = double(t.nsecsElapsed()) / 1e6 / frames;
    std::printf("one-column scroll step: %.3f ms painted whole, %.3f ms moved (%ld cells painted per step)\n", whole,
                moved, (g.ctx.cellsPainted - before) / frames);
  }

  std::printf("\nframe cost by sequence count (strength view, 2000 columns, view in the middle rows):\n");
  for (int n : {100, 2000, 20000}) {
    docs::AlignDocument d;
    fill(d, n, 2000);
    Grid s(d);
    s.table.strength = true;
    for (auto& r : s.rows) r->inColor = true;
    int vpos = std::max(0, n / 2 - s.visibleRows);
    double strength = msPerFrame(s, frames, vpos);
    s.table.strength = false;
    double normal = msPerFrame(s, frames, vpos);
    std::printf("  %5d sequences: %.2f ms/frame colour view, %.2f ms/frame strength view\n", n, normal, strength);
  }

  // The window scrolled one column (or row) at a time: the bar's step, then the paint
  // events it asked for. Painting everything again is forced by asking for the whole area.
  std::printf("\none scroll step of the window (%d x %d px rows, 2000 sequences, colour view):\n", kWidth, kHeight);
  {
    TAlignForm w(nullptr, -1, nullptr);
    w.resize(kWidth + 260, kHeight + 90);
    w.show();
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
      std::string s(5000, 'A');
      for (auto& c : s) c = "ACGTACGT-N"[rng() % 10];
      w.doc.addSequence("seq" + std::to_string(i), docs::SharedText(std::move(s)), "DNA", 1);
      w.doc[i].data.inColor = true;
    }
    w.UpdateAlignmentLength();
    w.RepaintSequences();
    QApplication::processEvents();
    auto steps = [&](QScrollBar* bar, bool whole) {
      QElapsedTimer t;
      t.start();
      for (int f = 0; f < frames; ++f) {
        if (whole) {
          w.rowArea->invalidate(w.rowArea->rect());
          w.rulerArea->invalidate(w.rulerArea->rect());
        }
        bar->setValue(bar->value() + 1);
        QApplication::processEvents();
      }
      return double(t.nsecsElapsed()) / 1e6 / frames;
    };
    std::printf("  area %d columns x %d rows\n", w.visibleColumns, w.visibleRows);
    double hWhole = steps(w.HorizontalBar, true), hMoved = steps(w.HorizontalBar, false);
    double vWhole = steps(w.VerticalBar, true), vMoved = steps(w.VerticalBar, false);
    std::printf("  one column: %.3f ms/step painted whole, %.3f ms/step moved (%.1fx)\n", hWhole, hMoved,
                hWhole / hMoved);
    std::printf("  one row:    %.3f ms/step painted whole, %.3f ms/step moved (%.1fx)\n", vWhole, vMoved,
                vWhole / vMoved);
  }
  return 0;
}
