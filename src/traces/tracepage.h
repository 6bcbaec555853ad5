#pragma once
// The printed trace page: rows of the four curves under the base calls, every tenth base
// numbered, and a header with the logo and the run data on every page. The layout is plain
// arithmetic on the target's and the fonts' measures; the walk visits every sample and
// hands the drawing of the pages asked for to a sink (a painter on a printer, a recorded
// picture or an image), stepping over the other pages without drawing them.
#include "traces/tracerecord.h"

#include <QFont>
#include <QPoint>
#include <QRawFont>
#include <QList>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;

namespace traces {

// The target as the layout sees it.
struct PageDevice {
  int width = 0, height = 0;  // drawable resolution in device pixels
  double dpiX = 96, dpiY = 96;
  double screenDpiX = 96;  // printed pages scale by dpiX / screenDpiX
  // A screen-sized picture: ratio 1, rows from x 13 and 20 pixels less wide than the device.
  bool picture = false;
};

// Measured on the target: heights of the alphabet and the widths of the logo words.
struct PageFontMeasures {
  int baseHeight = 0;    // base letters, 7 pt bold
  int headerHeight = 0;  // header lines, 9 pt
  int logoHeight = 0;    // logo words, 14 pt bold
  int logoWord1Width = 0, logoWord2Width = 0;
  std::array<int, 127> charWidths{};  // base font, codes 32..126
  std::array<int, 256> headerCharWidths{};  // header font, every byte of a header text
  // The width of a header text in the header font.
  int headerWidth(std::string_view s) const;
};

inline constexpr const char* kLogoWord1 = "VEL";
inline constexpr const char* kLogoWord2 = "TRACE";
// Told once per print or copy whose factors had to be lowered to fit the page.
inline constexpr const char* kScaledToPageText =
    "The trace does not fit the page at this scaling; it is scaled down to fit the page";

struct PageLayout {
  double R = 1;          // device pixels per screen pixel
  double xs = 0, ys = 0; // scale factors used
  int W = 0, H = 0;      // usable width and height
  int Q = 0;             // base font height
  int P = 0;             // samples per row (the first row holds one more)
  int G = 0;             // gap between rows
  double RH = 0;         // row height
  int RPP = 0;           // rows per page
  int rows = 0, pages = 0;  // rows and pages that carry samples (at least one page)
  int B = 0, T = 0, L = 0, M = 0;  // first row: baseline, frame reference, letters, numbers
  int X0 = 0;            // x of a row's first sample
  int E = 0, F = 0, U = 0;
  std::array<int, 4> headerY{}, headerX{};
  int K = 0;             // logo font height
  QPoint word1, word2, version;
  QPoint A, C, apex;     // logo triangle: base left, base right, top
  std::array<QPoint, 4> edge{};  // points 1..4 up its left edge
  std::string problem;   // why nothing fits; empty when the rows fit
  bool scaledToPage = false;  // xs or ys were lowered from the factors asked for, to fit the page
  bool fits() const { return problem.empty(); }
  double step() const { return R * xs; }  // device pixels per sample
};

// Rows that carry samples: the first row holds samples 0..P, each later row P samples.
int rowsFor(uint32_t points, int P);

// A row that would not fit the page at the factors asked for is scaled down to fit it
// (scaledToPage); problem names what still cannot fit.
PageLayout layoutPage(const PageDevice& device, const PageFontMeasures& fonts, double xScale, double yScale,
                      int32_t maxValue, uint32_t pointCount);

// The page copied as a picture: the printer page in whole inches at screen resolution, grown
// to the screen's size where the screen is larger, since the rows are laid out on the screen.
QSize picturePageSize(const PageDevice& printer, double screenDpiX, double screenDpiY, QSize screen);
// The page a picture copy lays its rows out on: the printed page at screen resolution, so
// the copy offers the pages a print has.
PageDevice picturePage(const PageDevice& printer, double screenDpiX, double screenDpiY);

// The fonts: base letters from the sequence font, the header and logo from the print font.
struct PageFonts {
  QFont base;     // 7 pt bold
  QFont header;   // 9 pt
  QFont logo;     // 14 pt bold
  QFont version;  // 7 pt
};
PageFonts pageFonts(const QFont& seqFont, const QFont& printFont);
PageFontMeasures measureFonts(const PageFonts& fonts, const QPaintDevice* device);

// Header text placed by column and line (0-based).
struct HeaderItem {
  int column = 0, line = 0;
  std::string text;
};
// The run data of an ABI trace, or the three items of an SCF trace.
std::vector<HeaderItem> traceHeader(const TraceRecord& t, std::string_view fileName);
// The file name after its last backslash or slash.
std::string bareFileName(std::string_view path);

// What the walk reads: the curves, the bases at their peaks, colours and the header.
struct PageSource {
  const std::array<std::vector<int32_t>, 4>* channels = nullptr;
  uint32_t pointCount = 0;
  std::string_view bases;
  const std::vector<uint32_t>* peaks = nullptr;  // file order; mirrored when complemented
  bool complemented = false;
  std::array<uint32_t, 4> channelColors{};  // 0x00BBGGRR
  std::array<uint32_t, 127> letterColors{};
  uint32_t otherLetterColor = 0;  // letters outside 32..126
  std::vector<HeaderItem> header;
  bool pageNumbers = true;  // "Page p of N" in the last column
  std::string versionText;
};

// Where the drawing goes. Text is placed by the top-left of its cell.
class PageSink {
 public:
  virtual ~PageSink() = default;
  enum class Font { Base, Header, Logo, Version };
  virtual void text(int x, int y, Font font, uint32_t color, std::string_view s) = 0;
  virtual void frame(const QPoint& topLeft, const QPoint& bottomRight, int penWidth) = 0;
  virtual void line(const QPoint& a, const QPoint& b, int penWidth) = 0;
  virtual void triangle(const QPoint& a, const QPoint& b, const QPoint& c, uint32_t color) = 0;
  virtual void curve(const std::vector<QPoint>& points, uint32_t color, int penWidth) = 0;
  virtual void newPage() = 0;  // between two drawn pages
  virtual void flush() {}       // the walk is done: draw anything held back
};

// Draws on a painter (printer, picture or image).
class PainterPageSink : public PageSink {
 public:
  PainterPageSink(QPainter& p, const PageFonts& fonts);
  void text(int x, int y, Font font, uint32_t color, std::string_view s) override;
  void frame(const QPoint& topLeft, const QPoint& bottomRight, int penWidth) override;
  void line(const QPoint& a, const QPoint& b, int penWidth) override;
  void triangle(const QPoint& a, const QPoint& b, const QPoint& c, uint32_t color) override;
  void curve(const std::vector<QPoint>& points, uint32_t color, int penWidth) override;
  void newPage() override;
  void flush() override;
  std::function<void()> onNewPage;
  // Texts are gathered by font and colour and drawn as positioned glyph runs before the next
  // line drawing: on a printer each text call is a text object of its own, shaped on its own,
  // and a page holds hundreds of single letters. Texts never overlap each other, so only
  // their order among themselves changes. Off for recorded pictures, which keep characters.
  bool glyphRuns = false;

 private:
  struct Run {
    Font font;
    uint32_t color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  struct RunFont {
    QRawFont raw;
    int ascent = 0;
    std::array<quint32, 256> glyph{};  // 0: not looked up yet
    std::array<qreal, 256> advance{};
  };
  const QFont& font(Font f) const;
  RunFont& runFont(Font f);
  QPainter& p_;
  const PageFonts& fonts_;
  std::vector<QPoint> thin_;
  std::vector<Run> runs_;
  std::array<std::unique_ptr<RunFont>, 4> runFonts_;
};

// Walks every sample of the source and draws the pages first..last (1-based) on the sink;
// the walk ends after the last page asked for. Returns the number of pages drawn.
int walkPages(const PageLayout& layout, const PageFontMeasures& fonts, const PageSource& source, PageSink& sink,
              int first, int last);

}  // namespace traces
