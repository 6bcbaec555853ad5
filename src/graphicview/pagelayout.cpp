/*
 * Works out how an alignment is cut into printer pages and how the preview scrolls over them.
 * layoutPages counts the lines and cells that fit at the printer's metrics, then sizes the screen
 * image for the same lines and cells. Its PageGeometry feeds the other layout functions and is
 * usable only while ok() holds. pageOrigin turns a page number into a block and a line, and the
 * vertical scroll functions share pageSpan, so that bar range, shown page and image offset agree.
 */
#include "graphicview/pagelayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>

namespace graphicview {

PageGeometry layoutPages(const FontMetricsOnDevice& printer, const FontMetricsOnDevice& screen,
                         const PageInches& inches, const LayoutShape& shape) {
  PageGeometry g;
  g.lineHeight = screen.lineHeight;
  g.cellWidth = screen.cellWidth;
  g.extraBlockLines = shape.rulerShown ? 3 : 1;
  g.printableWidth = int((inches.width - inches.left - inches.right) * printer.dpiX);
  g.printableHeight = int((inches.height - inches.top - inches.bottom) * printer.dpiY);
  // A font or margins that leave no line or cell would divide by zero below.
  if (printer.lineHeight <= 0 || screen.lineHeight <= 0 || g.printableHeight < printer.lineHeight) {
    g.problem = kNoLineText;
    return g;
  }
  if (printer.cellWidth <= 0 || screen.cellWidth <= 0 || g.printableWidth < printer.cellWidth) {
    g.problem = kNoCellText;
    return g;
  }
  g.cellsPerLine = g.printableWidth / printer.cellWidth;
  g.linesPerPage = g.printableHeight / printer.lineHeight;
  g.layoutLines = g.linesPerPage - (shape.mainTitle ? 2 : 0);
  if (g.layoutLines < 1) {
    g.problem = kNoLineText;
    return g;
  }
  g.sizeRatio = double(printer.lineHeight) / double(screen.lineHeight);
  const int R = std::max(1, shape.residuesPerLine);
  g.rowLines = shape.rowCount * (shape.translations ? 2 : 1);
  g.blockLines = g.rowLines + g.extraBlockLines;
  // A longest row of 120 at 60 per line gives 3 blocks, the last without residues; 130 also gives
  // 3.
  g.blockCount = std::max(0, shape.longestRow) / R + 1;
  // Every line lies on some page p < pageCount: line i is on page i / layoutLines.
  g.pageCount = int(g.totalLines() / g.layoutLines) + 1;
  g.imageHeight = g.linesPerPage * g.lineHeight;
  g.imageWidth = g.cellsPerLine * g.cellWidth;
  return g;
}

PageOrigin pageOrigin(const PageGeometry& g, bool rulerShown, bool translations, int page) {
  PageOrigin o;
  if (page <= 0 || g.blockLines <= 0 || g.layoutLines <= 0) return o;
  // Widened before the multiplication, since page times layoutLines may not fit an int.
  const long long first = (long long)page * g.layoutLines;
  o.block = int(first / g.blockLines);
  int within = int(first % g.blockLines);
  const int rulerLines = rulerShown ? 2 : 0;
  if (within < rulerLines) {
    o.line = within;
    return o;
  }
  const int j = within - rulerLines;  // among the row lines; rowLines is the closing line
  if (translations && j < g.rowLines) {
    o.line = rulerLines + j / 2;
    o.translationLine = j % 2 == 1;
  } else if (translations) {
    // The closing line is counted as one past the last row, so PageOrigin::row gives the row
    // count.
    o.line = rulerLines + g.rowLines / 2;
  } else {
    o.line = rulerLines + j;
  }
  return o;
}

int imageTop(const PageInches& inches, double screenDpiY, const ScreenFrame& f) {
  return int(inches.top * screenDpiY + f.panelBottom);
}

int horizontalRange(const PageGeometry& g, const PageInches& inches, double screenDpiX, const ScreenFrame& f) {
  const double w = inches.left * screenDpiX + g.imageWidth + inches.right * screenDpiX -
                   double(f.clientWidth - f.vertBarWidth);
  return w >= 0 ? int(w) : 0;
}

namespace {
// Pixels of bar position per page; 0 when a whole page fits in the window.
double pageSpan(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f) {
  const double stride = inches.bottom * screenDpiY + g.imageHeight;
  const double visible = double(f.clientHeight - imageTop(inches, screenDpiY, f) - f.horizBarHeight);
  return stride - visible;
}
}  // namespace

int verticalRange(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f) {
  const double span = pageSpan(g, inches, screenDpiY, f);
  if (span <= 0) return std::max(0, g.pageCount - 1);
  // With a stride of 996, 600 visible and a bottom margin of 96, span is 396 and three pages give
  // 3 * 396 - 96 = 1092. Position 800 then shows page 2, its image moved up by 800 - 792 = 8
  // pixels.
  const double v = span * g.pageCount - inches.bottom * screenDpiY;
  return v > 0 ? int(v) : 0;
}

int pageAtPosition(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f,
                   int position) {
  const double span = pageSpan(g, inches, screenDpiY, f);
  const int page = span <= 0 ? position : int(double(position) / span);
  return std::clamp(page, 0, std::max(0, g.pageCount - 1));
}

int imageTopAtPosition(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f,
                       int position, int page) {
  const double span = pageSpan(g, inches, screenDpiY, f);
  const int top = imageTop(inches, screenDpiY, f);
  if (span <= 0) return top;
  return int(top - (position - span * page));
}

FontMetricsOnDevice measureFont(const QFont& font, const QPaintDevice* device) {
  FontMetricsOnDevice m;
  const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
  m.lineHeight = fm.height();
  int widest = 0;
  for (char c = 'A'; c <= 'Z'; ++c) widest = std::max(widest, fm.horizontalAdvance(QString(2, QChar(c))));
  m.cellWidth = widest / 2;
  // Without a device, dpiX and dpiY keep their default of 96.
  if (device) {
    m.dpiX = device->logicalDpiX();
    m.dpiY = device->logicalDpiY();
  }
  return m;
}

}  // namespace graphicview
