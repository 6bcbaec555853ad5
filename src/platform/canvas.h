#pragma once
// Windows-style drawing on a QImage: colours as 0x00BBGGRR, text placed by the top-left
// of its cell, opaque text cells, fills, frames and inversion exact to the pixel; text smoothed.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string_view>

namespace plat {

using WinColor = uint32_t;  // 0x00BBGGRR

inline QColor toQColor(WinColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline WinColor toWinColor(const QColor& c) {
  return WinColor(c.red()) | (WinColor(c.green()) << 8) | (WinColor(c.blue()) << 16);
}

class Canvas {
 public:
  explicit Canvas(QImage& target);
  explicit Canvas(QPaintDevice* device);

  QPainter& painter() { return p_; }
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

 private:
  void init();
  QPainter p_;
  QFont font_;
  WinColor brush_ = 0xFFFFFF;
  WinColor text_ = 0;
};

}  // namespace plat
