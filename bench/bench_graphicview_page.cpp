// Graphic view pages. One page on screen (Letter at 600 dpi, 10-point Courier New, shading
// on) from 2000 rows x 20000 columns, at the first, a middle and the last page: the origin
// is arithmetic, so every page costs the same. Then every page of 2000 x 2000 drawn
// off-screen by a fresh process, for the record: it writes nothing, so it is set beside no
// other program. The comparison with prettyplot, both writing a PDF of the same alignment,
// is bench_graphicview_output's.
#include "benchproc.h"
#include "graphicview/pagedraw.h"
#include "graphicview/pagelayout.h"
#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"
#include "graphicview/viewshading.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

using namespace graphicview;

namespace {

// Both letter cases are listed and the gap character is not, so '-' falls outside this set
// although the generated rows contain it.
constexpr const char* kAmino = "ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy";

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Writes related sequences rather than independent ones: each row starts as a copy of one random
// base row, then cols / 3 random cells are overwritten. Most columns therefore keep a dominant
// letter, which gives the shading something to mark. The same seed gives the same file, so runs
// stay comparable.
void writeFasta(const std::string& path, int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  const char aa[] = "ACDEFGHIKLMNPQRSTVWY";
  std::string base(size_t(cols), 'A');
  for (auto& c : base) c = aa[rng() % 20];
  std::ofstream f(path, std::ios::binary);
  for (int r = 0; r < rows; ++r) {
    std::string s = base;
    // The 21 choices are the 20 amino acids plus '-', so about one draw in 21 makes a gap.
    // Positions can repeat, so cols / 3 is an upper limit on the changed cells.
    for (int k = 0; k < cols / 3; ++k) s[rng() % size_t(cols)] = "ACDEFGHIKLMNPQRSTVWY-"[rng() % 21];
    f << ">seq" << r << "\n";
    for (int i = 0; i < cols; i += 60) f << s.substr(size_t(i), 60) << "\n";
  }
}

ViewRows readFasta(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  docs::GraphicRows g;
  std::string line, cur;
  // Closes the record being collected. The first header finds no row yet and returns at once;
  // later calls hand the joined lines to the last row pushed.
  auto flush = [&] {
    if (g.rows.empty()) return;
    // The length has to be read before the next statement moves cur away.
    g.longest = std::max(g.longest, int(cur.size()));
    g.rows.back().residues = docs::SharedText(std::move(cur));
    // A moved-from string has unspecified contents, so it is cleared before the next record is
    // appended to it.
    cur.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      flush();
      docs::GraphicRow r;
      r.title = line.substr(1);
      r.residueClass = 0;
      g.rows.push_back(std::move(r));
    } else {
      cur += line;
    }
  }
  // No header follows the last record, so it has to be closed here.
  flush();
  return copyRows(g);
}

// A device at the given resolution for measuring fonts.
QImage deviceAt(int dpi) {
  QImage img(8, 8, QImage::Format_RGB32);
  // Qt wants dots per metre: 600 / 0.0254 is 23622.05, stored as 23622, and 96 dpi gives 3779.53,
  // rounded to 3780. The 8 x 8 pixels are not drawn on; the image just carries the resolution to
  // the font measurement.
  img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  return img;
}

struct Prepared {
  ViewRows rows;
  ViewSettings settings;
  Shading shading;
  PageGeometry geometry;
};

// Does the whole preparation one page needs: rows, marks, colours, then geometry. Later drawing
// only reads the result, so a single Prepared serves any number of pages.
Prepared prepare(const std::string& fasta) {
  Prepared p;
  p.rows = readFasta(fasta);
  alignview::SimMatrix m;
  readSimilarityMatrix(VELMORA_BUILD_BIN, "BLOSUM62", m);
  ComputeShading(p.rows, m, alignview::IncludedChars::from(kAmino, "ACGTU"), {true, 50}, p.shading);
  // Takes the shading computed just above, so it has to stay after ComputeShading.
  setMarkColors(p.settings, p.shading);
  QFont font("Courier New", 10);
  // The layout takes the same font measured twice, at the printer's 600 dpi and at a 96 dpi
  // screen.
  const QImage printer = deviceAt(600), screen = deviceAt(96);
  p.geometry = layoutPages(measureFont(font, &printer), measureFont(font, &screen), {},
                           {p.rows.rowCount(), p.rows.longestRow, 60, true, false, false});
  return p;
}

// Draws page `page` into the image; returns the seconds it took.
double drawOne(Prepared& p, QImage& image, int page) {
  // The clock covers setting up the input, clearing the image and drawing. The return value is
  // computed before sink and painter are destroyed, so their teardown is not counted.
  const double t0 = now();
  PageInput in;
  // These are pointers into p, not copies, so p must stay alive and unchanged until drawPage
  // returns.
  in.rows = &p.rows;
  in.settings = &p.settings;
  in.shading = &p.shading;
  in.lineHeight = p.geometry.lineHeight;
  in.cellWidth = p.geometry.cellWidth;
  in.linesPerPage = p.geometry.linesPerPage;
  in.blockCount = p.geometry.blockCount;
  // Page numbers count from 0. The start of the page comes from the geometry, without walking
  // through the pages before it.
  in.origin = pageOrigin(p.geometry, true, false, page);
  // The caller reuses one image, so the previous page has to be wiped first.
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterPageSink sink(painter, pageFonts(p.settings));
  drawPage(in, sink);
  return now() - t0;
}

// The child's work for --all-pages. One image serves all pages, so memory does not grow with the
// page count, and the per-page times are dropped because the parent times the whole process.
int allPages(const char* fasta) {
  Prepared p = prepare(fasta);
  QImage image(p.geometry.imageWidth, p.geometry.imageHeight, QImage::Format_RGB32);
  for (int page = 0; page < p.geometry.pageCount; ++page) drawOne(p, image, page);
  std::fprintf(stderr, "%d pages\n", p.geometry.pageCount);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this must come
  // first; offscreen lets the benchmark run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application object exists, because the child also measures fonts and draws
  // text.
  if (argc == 3 && std::strcmp(argv[1], "--all-pages") == 0) return allPages(argv[2]);

  const BenchTempDir dir;
  const std::string big = dir.file("big.fasta"), small = dir.file("small.fasta");

  writeFasta(big, 2000, 20000, 69);
  {
    std::printf("graphic view, one page on screen from 2000 rows x 20000 columns (Letter, 600 dpi, Courier New 10, shaded)\n");
    // The interval printed as "read and shade" also includes measuring the fonts and laying out
    // the pages, since prepare does all of it.
    const double t0 = now();
    Prepared p = prepare(big);
    std::printf("  read and shade: %.3f s; %d pages of %d lines, %d cells a line\n", now() - t0, p.geometry.pageCount,
                p.geometry.linesPerPage, p.geometry.cellsPerLine);
    QImage image(p.geometry.imageWidth, p.geometry.imageHeight, QImage::Format_RGB32);
    drawOne(p, image, 0);  // the fonts' first use
    // Indexes count from 0 and are printed from 1: with 101 pages, 0, 50 and 100 appear as pages
    // 1, 51 and 101.
    for (int page : {0, p.geometry.pageCount / 2, p.geometry.pageCount - 1}) {
      double best = 1e9;
      // The fastest of five draws is kept, which filters out delays caused by other work on the
      // machine. The 1e9 seconds is just a start value that the first draw replaces.
      for (int k = 0; k < 5; ++k) best = std::min(best, drawOne(p, image, page));
      std::printf("  page %d: %.1f ms\n", page + 1, best * 1000);
      summaryBound("graphic view page " + std::to_string(page + 1) + " of 2000 x 20000 on screen", best * 1000, "ms",
                   50);
    }
  }

  writeFasta(small, 2000, 2000, 70);
  std::printf("every page of 2000 rows x 2000 columns, fresh processes\n");
  // A separate process keeps this one's large alignment out of the reported peak memory.
  const ProcRun ours = runFresh({argv[0], "--all-pages", small});
  if (ours.status != 0) {
    std::printf("  our run failed (%d)\n", ours.status);
    return 1;
  }
  std::printf("  velmora, off-screen pages: %.3f s, peak %ld kB (no file written: no reference; see "
              "bench_graphicview_output for the PDF against prettyplot)\n",
              ours.seconds, ours.peakKb);
  return 0;
}
