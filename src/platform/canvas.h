#pragma once
// Windows-style drawing on a QImage: colours as 0x00BBGGRR, text placed by the top-left
// of its cell, opaque text cells, fills, frames and inversion exact to the pixel; text smoothed.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

using WinColor = uint32_t;  // 0x00BBGGRR

inline QColor toQColor(WinColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline WinColor toWinColor(const QColor& c) {
  return WinColor(c.red()) | (WinColor(c.green()) << 8) | (WinColor(c.blue()) << 16);
}

// A blank image (every pixel zero) for pictures drawn at once after they are made. Large
// ones live in memory asked for in large pages: a first touch of an 8000 x 4800 picture
// otherwise costs tens of thousands of page faults. Copies and painting behave as for any
// QImage.
QImage makeImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

class Canvas {
 public:
  explicit Canvas(QImage& target);
  explicit Canvas(QPaintDevice* device);
  // Draws with a painter already begun on its device (a print job); its state is put back after.
  explicit Canvas(QPainter& active);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  QPainter& painter() { return *p_; }
  void setFont(const QFont& f);
  const QFont& font() const { return font_; }
  int textWidth(std::string_view text) const;
  int textHeight(std::string_view text) const;

  void setBrushColor(WinColor c) { brush_ = c; }
  void setTextColor(WinColor c) { text_ = c; }
  // Opaque text: the cell behind the text is filled with the brush colour first.
  void textOut(int x, int y, std::string_view text, bool opaque = true);
  void fillRect(const QRect& r, WinColor c);
  void frameRect(const QRect& r, WinColor c);
  void invertRect(const QRect& r);
  void line(int x1, int y1, int x2, int y2, WinColor c, int width = 1);

  // Shapes in a box from (x1, y1) to (x2, y2) in either order, right and bottom edges
  // excluded as on Windows; the outline in the pen, the inside filled only when fill is given.
  void rectangle(const QRect& box, WinColor pen, int width, std::optional<WinColor> fill);
  void ellipse(const QRect& box, WinColor pen, int width, std::optional<WinColor> fill);
  void roundRect(const QRect& box, int cornerWidth, int cornerHeight, WinColor pen, int width);
  // A filled path: the closed figure through the points, filled and then stroked.
  void polygon(const QPolygon& points, WinColor pen, int width, WinColor fill);

  // Copy draws the colours given; NotXor turns every drawn pixel into the inverse of
  // (colour XOR pixel), so black inverts and drawing the same thing twice restores it.
  enum class PenMode { Copy, NotXor };
  void setPenMode(PenMode mode);
  PenMode penMode() const { return mode_; }
  // A dotted pen for lines and outlines (one pixel wide, as Windows draws styled pens).
  void setDotted(bool dotted) { dotted_ = dotted; }
  bool dotted() const { return dotted_; }

 private:
  QPen pen(WinColor c, int width) const;
  void init();
  QPainter own_;
  QPainter* p_ = &own_;
  bool borrowed_ = false;
  QFont font_;
  WinColor brush_ = 0xFFFFFF;
  WinColor text_ = 0;
  PenMode mode_ = PenMode::Copy;
  bool dotted_ = false;
};

}  // namespace plat
