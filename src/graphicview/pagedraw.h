#pragma once
// Drawing one page of the graphic view: the main title, the ruler of each block, every row's
// title, numbers and residue cells (shaded, coloured, dotted and outlined as set), the
// translation lines and the blocks' closing lines, until the page is full. The drawing goes
// to a sink: a painter (the screen image, the printer, a metafile) or a recorder (tests).
#include "aligneditor/shading.h"
#include "graphicview/pagelayout.h"
#include "graphicview/viewcolors.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;

namespace colortab {
struct Rows;
}

namespace graphicview {

struct ViewRows;
struct ViewSettings;
struct Shading;

// The fonts of a page: the residue font in its base style and its styled forms.
enum class FontRole : uint8_t {
  Base,          // main title, numbers, translation letters
  Title,         // row titles: bold, italic, underline as set
  Sequence,      // residues: bold, italic as set
  RulerNumbers,  // two points smaller (one below 6 points), ruler style
  RulerTicks,    // two points smaller, ruler style
};
constexpr int kFontRoles = 5;

// What a layout line of a page is, reported before it is drawn.
enum class LineKind : uint8_t { Numbers, Ticks, Row, Translation, Closing };
struct LineTag {
  LineKind kind = LineKind::Row;
  int block = 0;
  int row = -1;  // rows and translation lines
  bool operator==(const LineTag&) const = default;
};

class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual int textWidth(FontRole role, std::string_view s) = 0;
  // Text with its cell's top-left at (x, y), on a clear background.
  virtual void text(int x, int y, FontRole role, WinColor color, std::string_view s) = 0;
  virtual void fill(int x, int y, int width, int height, WinColor color) = 0;
  // A black, solid line from (x1, y1) to (x2, y2).
  virtual void line(int x1, int y1, int x2, int y2, int penWidth) = 0;
  virtual void lineStart(const LineTag&) {}
};

// Everything one page needs besides the sink.
struct PageInput {
  const ViewRows* rows = nullptr;
  const ViewSettings* settings = nullptr;                  // as the controls show them
  const Shading* shading = nullptr;                        // marks and their colours; none: all plain
  const std::vector<std::string>* translations = nullptr;  // when translation lines are shown
  const colortab::Rows* colors = nullptr;                  // residue colours; none: black
  bool blocksOf10 = true;
  bool outlineIdentities = false, outlineSimilarities = false;
  bool showTitle = false;
  std::string title;  // the main title
  int numberOffset = 0;  // starting number less one
  // The identity-dot view of the source window: residues equal to the reference's are
  // drawn as the dot text.
  bool dotsMode = false;
  std::string dotText;
  std::string referenceResidues;
  const alignview::IncludedChars* included = nullptr;
  // Geometry on the target.
  int x0 = 1, y0 = 1;
  int lineHeight = 0, cellWidth = 0;
  int linesPerPage = 0;
  int blockCount = 1;
  double penScale = 1;  // the printer's size ratio, truncated, scales the outline pen
  PageOrigin origin;
  // Fills the area first with the canvas colour when it is solid (not on the printer).
  int areaWidth = 0, areaHeight = 0;
};

struct PageResult {
  int linesUsed = 0;
  bool full = false;
};

// Draws the page that begins at input.origin.
PageResult drawPage(const PageInput& in, PageSink& sink);

// Residues of row text among its first `column` characters (all when shorter): not '-', '~',
// '.' or a blank.
int ResidueCount(std::string_view row, int column);

// The fonts of the roles from the settings' font, size and styles.
std::array<QFont, kFontRoles> pageFonts(const ViewSettings& s);

// Draws on a painter: the screen image, the printer, a metafile. Widths are measured on the
// painter's device and kept per font.
// On a PDF or a printer a page has thousands of cells, and each drawn letter and rectangle is
// an object of its own there: a layout line's one-letter texts are gathered per font and
// colour and drawn as one run of glyphs at their own places, and side by side rectangles of a
// colour as one. A line's rectangles still go under its letters, and the outlines over both.
class PainterPageSink : public PageSink {
 public:
  PainterPageSink(QPainter& p, const std::array<QFont, kFontRoles>& fonts);
  ~PainterPageSink() override;
  int textWidth(FontRole role, std::string_view s) override;
  void text(int x, int y, FontRole role, WinColor color, std::string_view s) override;
  void fill(int x, int y, int width, int height, WinColor color) override;
  void line(int x1, int y1, int x2, int y2, int penWidth) override;
  void lineStart(const LineTag&) override { flush(); }

 private:
  struct Face;
  struct Run;
  void drawFill(int x, int y, int width, int height, WinColor color);
  void drawText(int x, int y, FontRole role, WinColor color, std::string_view s);
  void flushFill();
  void flush();
  QPainter& p_;
  std::array<std::unique_ptr<Face>, kFontRoles> faces_;
  int current_ = -1;
  bool gather_ = false;  // on a PDF or a printer
  struct PendingFill {
    int x = 0, y = 0, width = 0, height = 0;
    WinColor color = 0;
  };
  std::optional<PendingFill> fill_;
  std::vector<Run> runs_;
};

// Keeps every call for tests; each character is charWidth wide, "i" narrower when proportional.
class RecordingPageSink : public PageSink {
 public:
  struct Call {
    enum Kind { Text, Fill, Line } kind;
    int x = 0, y = 0, x2 = 0, y2 = 0;  // text: position; fill: rectangle; line: ends
    FontRole role = FontRole::Base;
    WinColor color = 0;
    std::string s;
    int penWidth = 0;
  };
  explicit RecordingPageSink(int charWidth = 10, bool proportional = false)
      : charWidth_(charWidth), proportional_(proportional) {}
  int textWidth(FontRole role, std::string_view s) override;
  void text(int x, int y, FontRole role, WinColor color, std::string_view s) override;
  void fill(int x, int y, int width, int height, WinColor color) override;
  void line(int x1, int y1, int x2, int y2, int penWidth) override;
  void lineStart(const LineTag& t) override { lines.push_back(t); }
  std::vector<Call> calls;
  std::vector<LineTag> lines;

 private:
  int charWidth_;
  bool proportional_;
};

}  // namespace graphicview
