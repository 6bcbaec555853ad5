// Repaint of the contig window's row area: 1600 x 1000 pixels over 20, 200 and 2000 rows
// of 50 kb, in the quality view and with identity shading, one column further right
// every frame (so every row's slice and the shading change). Beside it, in the same run,
// the alignment window's painter (the frame bench_aligneditor_paint measures) over the
// same texts in the colour view with identity shading.
#include "benchproc.h"
#include "alignfill.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/simshading.h"
#include "contig/contigdocument.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contigshading.h"
#include "documents/aligndocument.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 1000, kColumns = 50000, kFrames = 60;

void colours(TColorTable& table) {
  const char* letters = "ACGT";
  const plat::WinColor values[] = {0x0000C0, 0x00A000, 0xC00000, 0x008080};
  for (int i = 0; i < 4; ++i) table.rows.nucleotide[size_t(letters[i])] = values[i];
}

// Contig rows from the alignment bench's texts, with a quality per column (255 at gaps)
// and a few edited bases.
void fillContig(contig::ContigDocument& doc, const docs::AlignDocument& texts) {
  std::mt19937 rng(11);
  for (int i = 0; i < texts.seqCount(); ++i) {
    std::string s(texts[i].data.residues.view());
    for (int k = 0; k < kColumns / 500; ++k) {
      char& c = s[rng() % s.size()];
      c = contig::storedForm(contig::plainChar(c));
    }
    std::string q(s.size() + 1, char(contig::kNoQuality));
    for (size_t k = 0; k < s.size(); ++k)
      if (!contig::isGapChar(s[k])) q[k + 1] = char(rng() % 60);
    doc.addSequence(texts[i].title, contig::SharedText(std::move(s)));
    doc.row(i).columnQualities = contig::SharedText(std::move(q));
  }
}

struct ContigGrid {
  contig::ContigDocument& doc;
  TColorTable table{nullptr, ""};
  contigview::ContigViewState state;
  plat::WindowlessHost host;
  std::vector<std::unique_ptr<TSeqLabel2>> rows;
  std::vector<TSeqLabel2*> painters;
  int cols = 0, visibleRows = 0;

  explicit ContigGrid(contig::ContigDocument& d) : doc(d) {
    colours(table);
    state.doc = &doc;
    state.seqFont = QFont("Courier New", 11);
    state.prepare();
    state.qualityLevels.thresholds[0] = 20;
    state.qualityLevels.colours[0] = 0x8080FF;
    state.qualityLevels.thresholds[1] = 40;
    state.qualityLevels.colours[1] = 0xC0C0FF;
    host.resize(kWidth, kHeight);
    cols = kWidth / state.metrics.cellWidth;
    visibleRows = std::min({kHeight / state.rowHeight, doc.rowCount(), 500});
    for (int k = 0; k < visibleRows; ++k) {
      auto r = std::make_unique<TSeqLabel2>(&state, &table, 1, true, cols, 0);
      r->setBounds(0, k * state.rowHeight, kWidth, state.rowHeight);
      r->visible = true;
      r->setHost(&host);
      painters.push_back(r.get());
      rows.push_back(std::move(r));
    }
    host.beforePaint = [this] { state.prepare(); };
  }

  // One frame as the window makes it: the shading of the visible columns, each painter's
  // slice, then the paint of the whole area.
  void frame(int hpos, int vpos) {
    state.hpos = hpos;
    if (state.idSimShading) contigview::ComputeColumnShading(state, hpos + 1, cols, vpos, visibleRows, painters);
    for (int k = 0; k < visibleRows; ++k) {
      auto& r = *rows[size_t(k)];
      r.rowIndex = vpos + k;
      auto v = doc.row(vpos + k).sequence().view();
      r.text.assign(v.substr(std::min(v.size(), size_t(hpos)), size_t(cols)));
    }
    host.render(QRect(0, 0, kWidth, kHeight));
  }
};

// The alignment window's painter over the same texts, identity codes computed per frame.
struct AlignGrid {
  docs::AlignDocument& doc;
  TColorTable table{nullptr, ""};
  SeqPaintContext ctx;
  plat::WindowlessHost host;
  std::vector<std::unique_ptr<TSeqLabel>> rows;
  alignview::IdSimStats stats;
  alignview::SimMatrix matrix;
  std::vector<uint8_t> codes;
  int cols = 0, visibleRows = 0;

  explicit AlignGrid(docs::AlignDocument& d) : doc(d) {
    colours(table);
    ctx.doc = &doc;
    ctx.seqFont = QFont("Courier New", 11);
    ctx.calc = alignview::IncludedChars::from("", "AGCTagct");
    ctx.prepare();
    host.resize(kWidth, kHeight);
    cols = kWidth / ctx.metrics.cellWidth;
    visibleRows = std::min(kHeight / ctx.rowHeight, doc.seqCount());
    for (int k = 0; k < visibleRows; ++k) {
      auto r = std::make_unique<TSeqLabel>(&ctx, 0, cols, true, 1, &table);
      r->setBounds(0, k * ctx.rowHeight, kWidth, ctx.rowHeight);
      r->visible = true;
      r->setHost(&host);
      r->idSimShading = true;
      rows.push_back(std::move(r));
    }
    host.beforePaint = [this] { ctx.prepare(); };
  }

  void frame(int hpos, int vpos) {
    ctx.hpos = hpos;
    alignview::IdSimRequest req;
    req.first = hpos + 1;
    req.columns = cols;
    req.topRow = vpos;
    req.rows = visibleRows;
    std::string ignored;
    alignview::idSimCodes(alignview::rowTexts(doc), stats, ctx.calc, matrix, req, codes, ignored);
    for (int k = 0; k < visibleRows; ++k) {
      auto& r = *rows[size_t(k)];
      r.seqIndex = vpos + k;
      r.shadeCodes.assign(codes.begin() + std::ptrdiff_t(size_t(k) * size_t(cols)),
                          codes.begin() + std::ptrdiff_t(size_t(k + 1) * size_t(cols)));
      auto v = doc[vpos + k].data.residues.view();
      r.text.assign(v.substr(std::min(v.size(), size_t(hpos)), size_t(cols)));
    }
    host.render(QRect(0, 0, kWidth, kHeight));
  }
};

// The best of three runs of kFrames frames: the machine is shared, the best run is the
// painter's own cost.
template <class Grid>
double msPerFrame(Grid& g, int vpos) {
  g.frame(0, vpos);  // warm the cell pictures and the column counts
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer t;
    t.start();
    for (int f = 1; f <= kFrames; ++f) g.frame(run * kFrames + f, vpos);
    best = std::min(best, double(t.nsecsElapsed()) / 1e6 / kFrames);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const BenchTempDir settingsDir;  // private settings folder of this run
  const std::string settings = settingsDir.path;
  setenv("VELMORA_WINDIR", settings.c_str(), 1);
  QApplication app(argc, argv);

  std::printf("contig row area %d x %d px, rows of %d columns, one column further each frame\n", kWidth, kHeight,
              kColumns);
  std::printf("%6s %18s %18s %22s\n", "rows", "quality view", "identity shading", "alignment painter");
  bool met = true;
  double quality20 = 0, ident20 = 0, quality200 = 0, ident200 = 0;
  for (int n : {20, 200, 2000}) {
    docs::AlignDocument texts;
    benchdata::fillAlignment(texts, n, kColumns, "ACGTACGTACGT-~N");
    contig::ContigDocument doc;
    fillContig(doc, texts);
    ContigGrid g(doc);
    const int vpos = std::max(0, n / 2 - g.visibleRows / 2);
    g.state.phrapColoring = true;
    const double quality = msPerFrame(g, vpos);
    g.state.phrapColoring = false;
    g.state.idSimShading = true;
    contigview::invalidateShading(g.state);
    const double ident = msPerFrame(g, vpos);
    AlignGrid a(texts);
    const double align = msPerFrame(a, vpos);
    if (n == 20) quality20 = quality, ident20 = ident;
    if (n == 200) quality200 = quality, ident200 = ident;
    std::printf("%6d %15.2f ms %15.2f ms %19.2f ms   (%d rows on screen) quality/alignment %.2fx, identity/alignment %.2fx\n",
                n, quality, ident, align, g.visibleRows, quality / align, ident / align);
    summaryBound("contig row area frame, quality view, " + std::to_string(n) + " rows", quality, "ms",
                 std::min(8.0, 1.5 * align), benchFmt("alignment painter %.2f ms", align));
    summaryBound("contig row area frame, identity shading, " + std::to_string(n) + " rows", ident, "ms",
                 std::min(8.0, 1.5 * align), benchFmt("alignment painter %.2f ms", align));
    met = met && quality < 8 && ident < 8 && ident < 1.5 * align && quality < 1.5 * align;
    // 20 rows fill only 20 of the area's row slots; 200 and 2000 fill all of them.
    if (n == 2000) {
      std::printf("2000 rows against 20: quality %.2fx, identity %.2fx; against 200 (same rows on screen): "
                  "quality %.2fx, identity %.2fx (target within 1.2x)\n",
                  quality / quality20, ident / ident20, quality / quality200, ident / ident200);
      summaryBound("contig quality view frame, 2000 rows / 200 rows (same rows on screen)", quality / quality200, "x", 1.2);
      summaryBound("contig identity shading frame, 2000 rows / 200 rows", ident / ident200, "x", 1.2);
    }
  }
  std::printf("target < 8 ms/frame and within 1.5x of the alignment painter: %s\n", met ? "met" : "MISSED");
  return 0;
}
