#include "platform/canvas.h"

#include "platform/text.h"

#include <QFontMetrics>

namespace plat {

Canvas::Canvas(QImage& target) : p_(&target) { init(); }
Canvas::Canvas(QPaintDevice* device) : p_(device) { init(); }

void Canvas::init() {
  p_.setRenderHint(QPainter::Antialiasing, false);
  // Shapes stay exact to the pixel; text is smoothed as the desktop draws it.
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  font_ = p_.font();
}

void Canvas::setFont(const QFont& f) {
  font_ = f;
  font_.setStyleStrategy(QFont::PreferAntialias);
  p_.setFont(font_);
}

int Canvas::textWidth(std::string_view text) const {
  return QFontMetrics(font_).horizontalAdvance(fromDocText(text));
}

int Canvas::textHeight(std::string_view text) const { return QFontMetrics(font_).height(); }

void Canvas::textOut(int x, int y, std::string_view text, bool opaque) {
  QFontMetrics fm(font_);
  QString s = fromDocText(text);
  if (opaque) p_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), toQColor(brush_));
  p_.setPen(toQColor(text_));
  p_.drawText(x, y + fm.ascent(), s);
}

void Canvas::fillRect(const QRect& r, WinColor c) { p_.fillRect(r, toQColor(c)); }

void Canvas::frameRect(const QRect& r, WinColor c) {
  p_.setPen(toQColor(c));
  p_.setBrush(Qt::NoBrush);
  p_.drawRect(r.adjusted(0, 0, -1, -1));
}

void Canvas::invertRect(const QRect& r) {
  auto old = p_.compositionMode();
  p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p_.fillRect(r, Qt::white);
  p_.setCompositionMode(old);
}

void Canvas::line(int x1, int y1, int x2, int y2, WinColor c, int width) {
  p_.setPen(QPen(toQColor(c), width));
  p_.drawLine(x1, y1, x2, y2);
}

}  // namespace plat
