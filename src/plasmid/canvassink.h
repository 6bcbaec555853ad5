#pragma once
// The map painter's sink on a canvas: the window's images, pictures and the printer.
#include "plasmid/mappaint.h"

#include <QFont>
#include <QFontMetrics>
#include <optional>

namespace plat {
class Canvas;
}

namespace plasmid {

// The QFont of a stored font: pixel height from the points at screenDpi, times factor; on a
// printer (pointSizes) the point size is kept and the device scales it.
QFont toQFont(const FontSpec& f, double factor, double screenDpi = 96, bool pointSizes = false);
FontSpec fromQFont(const QFont& f, uint32_t color, double screenDpi = 96);

class CanvasMapSink : public MapSink {
 public:
  explicit CanvasMapSink(plat::Canvas& canvas, double screenDpi = 96, bool pointSizes = false)
      : c_(canvas), dpi_(screenDpi), points_(pointSizes) {}
  void setFont(const FontSpec& font, double factor) override;
  int textWidth(std::string_view s) override;
  int textHeight(std::string_view s) override;
  void text(Point at, std::string_view s, Color color) override;
  void fillRect(const Rect& r, Color color) override;
  void line(Point a, Point b, Color pen, int penWidth) override;
  void rectangle(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) override;
  void ellipse(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) override;
  void roundRect(const Rect& r, int cornerWidth, int cornerHeight, Color pen, int penWidth) override;
  void polygon(const std::vector<Point>& points, Color pen, int penWidth, Color fill) override;

 private:
  plat::Canvas& c_;
  double dpi_;
  bool points_;
  // The font in use and its metrics: a map sets the same few fonts hundreds of times.
  std::optional<FontSpec> spec_;
  double factor_ = 0;
  std::optional<QFontMetrics> metrics_;
};

// Measures as a canvas sink does and draws nothing.
using MeasuringMapSink = DrawsNothing<CanvasMapSink>;

}  // namespace plasmid
