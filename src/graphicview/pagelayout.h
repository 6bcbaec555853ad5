#pragma once
// The graphic view's pages: geometry from the printer's page and font metrics, the page
// count, the screen image and its scroll ranges, and the one conversion from a page number
// to where that page begins. Plain arithmetic; the measuring of fonts is at the bottom.
#include <string>

class QFont;
class QPaintDevice;

namespace graphicview {

// A font as one device measures it: the height of the alphabet and the widest letter
// written twice, halved.
struct FontMetricsOnDevice {
  int lineHeight = 0;
  int cellWidth = 0;
  double dpiX = 96, dpiY = 96;
};

// Page size and margins in inches, as the edit boxes hold them.
struct PageInches {
  double height = 11, width = 8.5;
  double left = 1, top = 1, right = 1, bottom = 1;
};

// What of the rows and settings the layout depends on.
struct LayoutShape {
  int rowCount = 0;
  int longestRow = 0;
  int residuesPerLine = 60;
  bool rulerShown = true;
  bool translations = false;  // a translation line under every row
  bool mainTitle = false;     // the main title takes the page's first two lines
};

struct PageGeometry {
  int printableWidth = 0, printableHeight = 0;  // printer units
  int cellsPerLine = 0;
  int linesPerPage = 0;      // text lines on a page, the title's included
  int layoutLines = 0;       // lines of the layout on a page: linesPerPage less the title's two
  int extraBlockLines = 1;   // 3 with the ruler (numbers, ticks, closing line), else 1
  int rowLines = 0;          // lines of the rows in one block: rows, twice that with translations
  int blockLines = 0;        // rowLines + extraBlockLines
  int blockCount = 0;        // longestRow / residuesPerLine + 1
  int pageCount = 1;
  int lineHeight = 0, cellWidth = 0;  // screen
  int imageWidth = 0, imageHeight = 0;  // screen page image, pixels
  double sizeRatio = 1;      // printer line height / screen line height
  std::string problem;       // why nothing fits the page; the geometry is then unusable
  bool ok() const { return problem.empty(); }
  long long totalLines() const { return (long long)blockLines * blockCount; }
};

constexpr const char* kNoLineText = "The margins and the font leave no room for a line of text on the page";
constexpr const char* kNoCellText = "The margins and the font leave no room for a residue across the page";

// Lays the rows out for the printer (page, margins and font as the printer measures them)
// and the screen image (the same lines and cells at screen metrics). The page count is such
// that pages 0 to pageCount - 1 hold every line of the layout, the title's lines allowed for.
PageGeometry layoutPages(const FontMetricsOnDevice& printer, const FontMetricsOnDevice& screen,
                         const PageInches& inches, const LayoutShape& shape);

// Where a page begins. `line` is the line within the block the drawing enters at, counted as
// the stored page start is: with the ruler 0 the numbers line, 1 the tick line, 2 + k row k;
// without it, k row k; a row past the last is the block's closing line. translationLine says
// the page begins with that row's translation line rather than the row itself.
struct PageOrigin {
  int block = 0;
  int line = 0;
  bool translationLine = false;
  int row(bool rulerShown) const { return rulerShown ? (line < 2 ? 0 : line - 2) : line; }
  bool operator==(const PageOrigin&) const = default;
};

// Page p begins at line p × layoutLines of the layout. The one conversion every path uses:
// the preview, printing, page copies and the rich-text export.
PageOrigin pageOrigin(const PageGeometry& g, bool rulerShown, bool translations, int page);

// The preview's scroll bars and the page the vertical position shows. Lengths in screen pixels.
struct ScreenFrame {
  int clientWidth = 0, clientHeight = 0;
  int vertBarWidth = 0, horizBarHeight = 0;
  int panelBottom = 0;  // bottom edge of whichever control panel is visible
};
int imageTop(const PageInches& inches, double screenDpiY, const ScreenFrame& f);
int horizontalRange(const PageGeometry& g, const PageInches& inches, double screenDpiX, const ScreenFrame& f);
// The positions of one page span stride - visible height (stride: the bottom margin and the
// image). When the window shows a whole page or more, each step of the bar is one page.
int verticalRange(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f);
int pageAtPosition(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f,
                   int position);
// The image's top for a position within the page it shows.
int imageTopAtPosition(const PageGeometry& g, const PageInches& inches, double screenDpiY, const ScreenFrame& f,
                       int position, int page);

// Measures a font on a device (nullptr: the screen).
FontMetricsOnDevice measureFont(const QFont& font, const QPaintDevice* device);

}  // namespace graphicview
