#include "plasmid/canvassink.h"

#include "platform/canvas.h"
#include "platform/text.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace plasmid {

namespace {
QRect box(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)); }
}  // namespace

QFont toQFont(const FontSpec& f, double factor, double screenDpi, bool pointSizes) {
  QFont q(QString::fromStdString(f.name));
  const int32_t size = std::clamp(f.size, -kMaxFontPoints, kMaxFontPoints);
  if (pointSizes) {
    q.setPointSize(std::max(1, size));
  } else {
    const int px = int(std::lround(std::abs(size) * screenDpi / 72.0));
    q.setPixelSize(std::max(1, int(px * factor)));
  }
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeOut);
  return q;
}

FontSpec fromQFont(const QFont& q, uint32_t color, double screenDpi) {
  FontSpec f;
  f.name = q.family().toStdString();
  f.size = q.pointSize() > 0 ? q.pointSize() : int(std::lround(q.pixelSize() * 72.0 / screenDpi));
  f.bold = q.bold();
  f.italic = q.italic();
  f.underline = q.underline();
  f.strikeOut = q.strikeOut();
  f.color = color;
  return f;
}

void CanvasMapSink::setFont(const FontSpec& font, double factor) {
  if (spec_ && *spec_ == font && factor_ == factor) return;
  spec_ = font;
  factor_ = factor;
  c_.setFont(toQFont(font, factor, dpi_, points_));
  // The printer measures on its own device; images measure as the canvas does.
  if (points_)
    metrics_.emplace(c_.font(), c_.painter().device());
  else
    metrics_.emplace(c_.font());
}
int CanvasMapSink::textWidth(std::string_view s) {
  if (!metrics_) return c_.textWidth(s);
  return metrics_->horizontalAdvance(plat::fromDocText(s));
}
int CanvasMapSink::textHeight(std::string_view s) {
  if (!metrics_) return c_.textHeight(s);
  return metrics_->height();
}
// Whether rows top..bottom of the drawing fall outside the painter's device: a picture drawn
// band by band draws every label in every band, and a large label is laid out and filled as
// outlines even where nothing of it shows.
static bool rowsOutside(const QPainter& p, int top, int bottom) {
  const QTransform& t = p.worldTransform();
  if (t.type() > QTransform::TxScale || !p.device()) return false;
  const qreal a = t.map(QPointF(0, top)).y(), b = t.map(QPointF(0, bottom)).y();
  return std::max(a, b) < 0 || std::min(a, b) > p.device()->height();
}

void CanvasMapSink::text(Point at, std::string_view s, Color color) {
  // A text reaches at most its line height below its top; the margin covers what a font
  // draws past its cell.
  const int h = metrics_ ? metrics_->height() : c_.textHeight(s);
  if (rowsOutside(c_.painter(), at.y - h, at.y + 2 * h)) return;
  if (!metrics_) {
    c_.setTextColor(color);
    c_.textOut(at.x, at.y, s, false);
    return;
  }
  QPainter& p = c_.painter();
  p.setPen(plat::toQColor(color));
  p.drawText(at.x, at.y + metrics_->ascent(), plat::fromDocText(s));
}
void CanvasMapSink::fillRect(const Rect& r, Color color) {
  c_.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), color);
}
void CanvasMapSink::line(Point a, Point b, Color pen, int penWidth) { c_.line(a.x, a.y, b.x, b.y, pen, penWidth); }
void CanvasMapSink::rectangle(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) {
  c_.rectangle(box(r), pen, penWidth, fill);
}
void CanvasMapSink::ellipse(const Rect& r, Color pen, int penWidth, std::optional<Color> fill) {
  c_.ellipse(box(r), pen, penWidth, fill);
}
void CanvasMapSink::roundRect(const Rect& r, int cornerWidth, int cornerHeight, Color pen, int penWidth) {
  c_.roundRect(box(r), cornerWidth, cornerHeight, pen, penWidth);
}
void CanvasMapSink::polygon(const std::vector<Point>& points, Color pen, int penWidth, Color fill) {
  QPolygon poly;
  poly.reserve(qsizetype(points.size()));
  for (const Point& p : points) poly << QPoint(p.x, p.y);
  c_.polygon(poly, pen, penWidth, fill);
}

}  // namespace plasmid
