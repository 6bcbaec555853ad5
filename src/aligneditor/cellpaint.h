#pragma once
// Residue cells drawn the Windows way (each character centred in a fixed-width cell,
// written at the text top, the cell filled behind it). Cells already drawn once are kept
// as small pictures keyed by character and colours, and copied straight into the
// target image when it allows; otherwise they are drawn through the canvas.
#include "platform/canvas.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;
namespace docs {
struct annotationStruct;
}

namespace alignview {

// Metrics of one font as the painters use them.
struct CellMetrics {
  int cellWidth = 1;     // TextWidth("AWMQ") div 4
  int fontHeight = 1;    // TextHeight("A")
  bool fixedPitch = true;  // TextWidth("II") = TextWidth("WW")
  static CellMetrics of(const QFont& f);
};

// The text colour that reads on a background: black on light colours and on a pure
// strong red, green or blue, the complement on middling ones, white on dark ones.
plat::WinColor contrastColour(plat::WinColor background);

class CellCache;
// Brings a row font's metrics, row height (font height × spacing, at least 1) and cell
// pictures in step with the font; slanted, when given, gets the opposite slant.
void prepareCells(const QFont& font, double spacing, CellMetrics& metrics, int& rowHeight, CellCache& upright,
                  CellCache* slanted = nullptr);

// The feature shapes of one row over columns firstColumn..lastColumn (1-based), cells of
// cellWidth pixels, boxes cut at 3000 pixels and at the row width. Shapes: 0 box, 1 oval,
// 2 diamond, 3 arrow pointing from the aligned start to the aligned end; others nothing.
void paintFeatureShapes(QPainter& p, const std::vector<docs::annotationStruct>& features, int firstColumn,
                        int lastColumn, double cellWidth, int width, int height);

// The rectangle of a row's cells first..last (from 1, cells of cellWidth pixels, the row
// height high), cut at the row width and at cellLimit cells; empty when nothing shows.
QRect cellSpanRect(int first, int last, int cellWidth, int height, int width, int cellLimit = INT_MAX);

class CellCache {
 public:
  // Forgets every picture when the font or the cell geometry changed.
  void configure(const QFont& font, int cellWidth, int rowHeight, int textTop);
  // Pixels of the cell (cellWidth x rowHeight, RGB32), made on first use.
  const uint32_t* cell(unsigned char ch, plat::WinColor text, plat::WinColor fill);
  int glyphWidth(unsigned char ch);
  const QFont& font() const { return font_; }
  int cellWidth() const { return w_; }
  int rowHeight() const { return h_; }
  int textTop() const { return top_; }
  size_t size() const { return index_.size(); }

 private:
  QFont font_;
  int w_ = 0, h_ = 0, top_ = 0;
  bool configured_ = false;
  std::unordered_map<uint64_t, size_t> index_;
  std::vector<uint32_t> pixels_;
  std::array<int, 256> widths_{};
};

// Draws the cells of one row. begin() decides between copying cached pictures into the
// canvas's image and drawing through the canvas (another device, a rotated painter).
class RowCells {
 public:
  RowCells(plat::Canvas& canvas, CellCache& cache, int rowWidth, bool allowDirect = true);
  bool direct() const { return direct_; }
  // Opaque cell m: filled with `fill`, then the glyph centred in the text colour.
  void cell(int m, std::string_view glyph, plat::WinColor text, plat::WinColor fill);
  // Transparent text: the glyph only, over whatever is there.
  void glyph(int m, std::string_view glyph, plat::WinColor text);
  void fill(int x0, int x1, plat::WinColor c);  // full row height, x in row coordinates

 private:
  void copy(int x, const uint32_t* src);
  plat::Canvas& canvas_;
  CellCache& cache_;
  int width_;
  bool direct_ = false;
  uint8_t* bits_ = nullptr;
  qsizetype stride_ = 0;
  int ox_ = 0, oy_ = 0;
  QRect clip_;  // device coordinates
};

}  // namespace alignview
