/*
 * Lays out, paints and hit-tests a chart of bars, lines and areas, and shows it in a widget that
 * zooms by dragging. For each request the axis ranges are worked out from the zoom, the fixed
 * settings or the data, then the plot area from the ranges and the text sizes, and the two
 * together turn values into pixels. Painting and hit testing share that mapping, so a click finds
 * what was drawn. No layout is kept between calls, so a change to the series or the zoom shows at
 * the next paint. The widget's screen, bitmap, metafile and print output all run through the same
 * paint routine.
 */
#include "platform/chart.h"

#include "platform/picturewindow.h"
#include "platform/printer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace plat {

namespace {

constexpr int kMargin = 6;
constexpr int kTick = 4;
constexpr int kWall = 6;
constexpr int kMinPlot = 1;

QFont chartFont(int pixels, bool bold = false, bool italic = false) {
  QFont f("Arial");
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setItalic(italic);
  // Grey edges only, so a monochrome chart stays free of colour.
  f.setStyleStrategy(QFont::NoSubpixelAntialias);
  return f;
}

// The shared fonts are made at first use rather than at program start, because a QFont needs the
// application object to exist.
const QFont& titleFont() {
  static const QFont f = chartFont(15, true);
  return f;
}
const QFont& footFont() {
  static const QFont f = chartFont(11, false, true);
  return f;
}
const QFont& labelFont() {
  static const QFont f = chartFont(11);
  return f;
}
const QFont& captionFont() {
  static const QFont f = chartFont(12, true);
  return f;
}

// The labels of a range's ticks, with as many decimals as the step needs.
std::string tickText(double v, double step) {
  int decimals = 0;
  // A step of 0.05 gives -log10 = 1.3, so 2 decimals. The small subtraction keeps a step of 0.1 at
  // 1 decimal when the logarithm lands a hair above 1.
  if (step > 0 && step < 1) decimals = std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
  // Rounding in the tick positions can leave a tiny remainder where zero is meant, which could
  // print as "-0.0".
  if (std::fabs(v) < step * 1e-9) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::vector<double> ticks(const AxisRange& r) {
  std::vector<double> t;
  if (!(r.increment > 0) || !std::isfinite(r.increment)) return t;
  // The first multiple of the step inside the range: 3 to 17 by 5 gives 5, 10 and 15. The
  // tolerance here and at the end keeps a tick that rounding put just outside the range.
  const double first = std::ceil(r.minimum / r.increment - 1e-9) * r.increment;
  // Each tick is computed from the first one, so errors don't add up, and the cap bounds the work
  // when a fixed increment is tiny against its range.
  for (int i = 0; i < 1000; ++i) {
    const double v = first + i * r.increment;
    if (v > r.maximum + r.increment * 1e-9) break;
    t.push_back(v);
  }
  return t;
}

// Pixel offset of value v in a span of `pixels`, cut toward zero, kept in a sane range.
int cut(double v) {
  if (!std::isfinite(v)) return 0;
  // Converting a double beyond the range of int is undefined, so the value is limited first; a
  // point far outside a zoomed view would otherwise reach that.
  v = std::clamp(v, -1e6, 1e6);
  return int(v);
}

}  // namespace

void ChartSeries::add(double x, double y, const std::string& label, WinColor c) {
  // The per-point vectors start with the first point that has a label or colour.
  if (colors.empty() && label.empty() && c == kNoColor) {
    xs.push_back(x);
    ys.push_back(y);
    return;
  }
  // Points added earlier are filled in before the new one is appended. If the third point is the
  // first with a label, two empty entries go in ahead of it, and all four vectors end at length 3.
  // From then on colors is not empty, so every later add() keeps them level.
  colors.resize(xs.size(), kNoColor);
  labels.resize(xs.size());
  xs.push_back(x);
  ys.push_back(y);
  colors.push_back(c);
  labels.push_back(label);
}

const std::string& ChartSeries::labelAt(int i) const {
  static const std::string none;
  // A negative index turns into a huge size_t and gets the empty string as well, as does any point
  // of a series without labels.
  return size_t(i) < labels.size() ? labels[size_t(i)] : none;
}

void ChartSeries::clear() {
  xs.clear();
  ys.clear();
  colors.clear();
  labels.clear();
}

void Chart::setTitle(const std::string& text) {
  const auto br = text.find_first_of("\r\n");
  if (br == std::string::npos) {
    title1 = text;
    title2.clear();
    return;
  }
  title1 = text.substr(0, br);
  size_t rest = br + 1;
  // "\r\n" counts as one break, so "A\r\nB" gives "A" and "B". Further breaks stay in the second
  // title.
  if (text[br] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
  title2 = text.substr(rest);
}

ChartSeries& Chart::addSeries(SeriesKind kind, const std::string& title) {
  // Each series has its own allocation, so the reference returned stays valid when the vector
  // grows, until that series is removed.
  series_.push_back(std::make_unique<ChartSeries>());
  series_.back()->kind = kind;
  series_.back()->title = title;
  return *series_.back();
}

void Chart::removeSeries(const ChartSeries* s) {
  // Matched by address, so a pointer that is not in the chart removes nothing. A match is
  // destroyed here, and references to it end with it.
  series_.erase(std::remove_if(series_.begin(), series_.end(), [s](const auto& p) { return p.get() == s; }),
                series_.end());
}

double Chart::niceStep(double span) {
  if (!(span > 0) || !std::isfinite(span)) return 1;
  // The step is the first of 1, 2, 5 or 10 times a power of ten that is at least an eighth of the
  // span, which leaves at most about eight steps. A span of 30 gives 3.75 and so 5; a span of 100
  // gives 12.5 and so 20.
  const double raw = span / 8;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

AxisRange Chart::autoRange(bool vertical) const {
  // Starting from reversed infinities lets the first finite value set both ends; if lo is still
  // above hi afterwards, there was no finite value at all.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  bool bars = false;
  for (const auto& s : series_) {
    const auto& v = vertical ? s->ys : s->xs;
    for (double d : v)
      if (std::isfinite(d)) {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
    if (!s->xs.empty()) {
      if (s->kind == SeriesKind::Bar) bars = true;
      if (vertical && s->kind != SeriesKind::Line) {
        lo = std::min(lo, 0.0);  // bars and areas stand on zero
        hi = std::max(hi, 0.0);
      }
    }
  }
  if (lo > hi) return {0, 1, niceStep(1)};
  if (!vertical && bars) {
    // Bars at 0 to 4 give the range -0.5 to 4.5. The ends are not rounded out to a step as below,
    // and the step is never less than 1.
    lo -= 0.5;  // a bar's width either side of the first and last
    hi += 0.5;
    if (lo == hi) hi = lo + 1;
    return {lo, hi, std::max(1.0, niceStep(hi - lo))};
  }
  // A single value has no span, and the mapping divides by the span, so it is widened by one each
  // way.
  if (lo == hi) {
    lo -= 1;
    hi += 1;
  }
  const double step = niceStep(hi - lo);
  // Both ends move outward to whole steps: 3 to 47 has step 10 and becomes 0 to 50. The tolerance
  // stops an end already on a step from moving one further.
  return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step, step};
}

namespace {
AxisRange fixedRange(const ChartAxis& a) {
  AxisRange r{a.minimum, a.maximum, a.increment};
  // The mapping divides by maximum minus minimum, so the maximum must lie above the minimum. The
  // negated tests also replace a maximum or an increment that is NaN.
  if (!(r.maximum > r.minimum)) r.maximum = r.minimum + 1;
  if (!(r.increment > 0)) r.increment = Chart::niceStep(r.maximum - r.minimum);
  return r;
}
}  // namespace

AxisRange Chart::leftRange() const {
  // A zoom overrides both the automatic and the fixed range. Its ends stay exactly as dragged;
  // only the step is made round.
  if (zoomed_) return {zy0_, zy1_, niceStep(zy1_ - zy0_)};
  return left.automatic ? autoRange(true) : fixedRange(left);
}

AxisRange Chart::bottomRange() const {
  if (zoomed_) return {zx0_, zx1_, niceStep(zx1_ - zx0_)};
  return bottom.automatic ? autoRange(false) : fixedRange(bottom);
}

void Chart::zoom(double x0, double x1, double y0, double y1) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // An empty or NaN span is ignored, and the view stays as it was.
  if (!(x1 > x0) || !(y1 > y0)) return;
  zoomed_ = true;
  zx0_ = x0, zx1_ = x1, zy0_ = y0, zy1_ = y1;
}

void Chart::unzoom() { zoomed_ = false; }

QRect Chart::plotRect(const QRect& b) const { return plotRect(b, leftRange()); }

// The left range is a parameter because the widest tick label decides where the plot begins. The
// heights taken off here are the ones paint() uses to place titles, labels, captions and foot, so
// the two must change together.
QRect Chart::plotRect(const QRect& b, const AxisRange& lr) const {
  const QFontMetrics tm(titleFont()), fm(footFont()), lm(labelFont()), cm(captionFont());
  int top = b.top() + kMargin;
  if (!title1.empty()) top += tm.height();
  if (!title2.empty()) top += tm.height();
  top += kMargin;
  // From here the space is taken upward from the lower edge: foot, caption, then tick labels, tick
  // and wall. The local name hides the axis, which is why that is reached through this.
  int bottom = b.bottom() - kMargin;
  if (!foot.empty()) bottom -= fm.height();
  if (!this->bottom.caption.empty()) bottom -= cm.height();
  bottom -= lm.height() + kTick + kWall;
  int leftEdge = b.left() + kMargin;
  if (!left.caption.empty()) leftEdge += cm.height() + 2;
  int labelWidth = 0;
  for (double t : ticks(lr)) labelWidth = std::max(labelWidth, lm.horizontalAdvance(QString::fromStdString(tickText(t, lr.increment))));
  leftEdge += labelWidth + kTick + kWall + 2;
  const int right = b.right() - 2 * kMargin;
  // A small window still gets a plot area of at least one pixel.
  const int w = std::max(kMinPlot, right - leftEdge + 1);
  const int h = std::max(kMinPlot, bottom - top + 1);
  return QRect(leftEdge, top, w, h);
}

Chart::Mapping Chart::mapping(const QRect& bounds) const {
  // Made once per pass: an automatic range walks through every point, so working it out again for
  // each point drawn would make the cost grow with the square of their number.
  Mapping m;
  m.y = leftRange();
  m.x = bottomRange();
  m.plot = plotRect(bounds, m.y);
  return m;
}

QPoint Chart::Mapping::toScreen(double vx, double vy) const {
  // The span is one less than the size, so the maximum falls on the last pixel. With a plot 101
  // pixels wide from x 50 and a range of 0 to 10, 5 lands on 100 and 10 on 150. Rows are counted
  // up from the bottom because screen y grows downward.
  const double fx = (vx - x.minimum) / (x.maximum - x.minimum);
  const double fy = (vy - y.minimum) / (y.maximum - y.minimum);
  return QPoint(plot.left() + cut(fx * (plot.width() - 1)), plot.bottom() - cut(fy * (plot.height() - 1)));
}

QPoint Chart::toScreen(const QRect& bounds, double x, double y) const { return mapping(bounds).toScreen(x, y); }

double Chart::valueX(const QRect& bounds, int px) const {
  const QRect r = plotRect(bounds);
  const AxisRange xr = bottomRange();
  // The inverse of Mapping::toScreen(). A plot one pixel wide would divide by zero without the
  // max. Pixels outside the plot give values outside the range.
  return xr.minimum + double(px - r.left()) / std::max(1, r.width() - 1) * (xr.maximum - xr.minimum);
}

double Chart::valueY(const QRect& bounds, int py) const {
  const QRect r = plotRect(bounds);
  const AxisRange yr = leftRange();
  return yr.minimum + double(r.bottom() - py) / std::max(1, r.height() - 1) * (yr.maximum - yr.minimum);
}

QRect Chart::barRect(const QRect& bounds, int si, int index) const {
  if (si < 0 || si >= int(series_.size())) return {};
  return barRect(mapping(bounds), *series_[size_t(si)], index);
}

QRect Chart::barRect(const Mapping& m, const ChartSeries& s, int index) const {
  if (s.kind != SeriesKind::Bar || index < 0 || index >= s.count()) return {};
  const AxisRange& yr = m.y;
  const double x = s.xs[size_t(index)];
  // A bar is 0.7 units wide around its x, which leaves a gap of 0.3 between bars one unit apart.
  const int x0 = m.toScreen(x - 0.35, 0).x(), x1 = m.toScreen(x + 0.35, 0).x();
  // Bars stand on zero, or on the nearer end of the range when zero is outside it: with 5 to 10
  // they rise from 5.
  const double base = std::clamp(0.0, yr.minimum, yr.maximum);
  const int yb = m.toScreen(x, base).y();
  const int yv = m.toScreen(x, std::clamp(s.ys[size_t(index)], yr.minimum, yr.maximum)).y();
  // Both corners belong to the QRect, so even a bar of value zero is one row high, and one
  // squeezed to nothing is still two columns wide. Outside the plot the intersection below leaves
  // it empty.
  QRect bar(QPoint(std::min(x0, x1), std::min(yb, yv)), QPoint(std::max(x0 + 1, x1), std::max(yb, yv)));
  return bar.intersected(m.plot);
}

Chart::Hit Chart::hitTest(const QRect& bounds, QPoint p, int tolerance) const {
  Hit best;
  const Mapping m = mapping(bounds);
  // Distances are compared as squares: with a tolerance of 5, a point 3 across and 4 down is just
  // within reach.
  long bestDist = long(tolerance) * tolerance;
  // Runs from the last series to the first, the reverse of the painting order, so of overlapping
  // bars the one on top is found. Lines and areas are hit only near their data points, not along
  // the strokes between them.
  for (int si = int(series_.size()) - 1; si >= 0; --si) {
    const ChartSeries& s = *series_[size_t(si)];
    for (int i = 0; i < s.count(); ++i) {
      if (s.kind == SeriesKind::Bar) {
        if (barRect(m, s, i).contains(p)) return {si, i};
        continue;
      }
      const QPoint q = m.toScreen(s.xs[size_t(i)], s.ys[size_t(i)]);
      const long dx = q.x() - p.x(), dy = q.y() - p.y();
      if (dx * dx + dy * dy <= bestDist) {
        bestDist = dx * dx + dy * dy;
        best = {si, i};
      }
    }
  }
  return best;
}

QColor Chart::color(WinColor c) const {
  const QColor q = toQColor(c);
  if (!monochrome) return q;
  // qGray weighs the channels, green most, so colours of equal strength can still differ in grey;
  // pure red becomes 87.
  const int g = qGray(q.rgb());
  return QColor(g, g, g);
}

// Painted back to front: background, walls, grid and labels, series, value marks, then titles and
// frame, each over what came before. The painter is saved first and restored last, so the caller's
// pen, font and transform survive.
void Chart::paint(QPainter& p, const QRect& b) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Background.
  if (gradient && !monochrome) {
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(214, 226, 244));
    p.fillRect(b, g);
  } else {
    p.fillRect(b, Qt::white);
  }
  const Mapping m = mapping(b);
  const QRect r = m.plot;
  const AxisRange xr = m.x, yr = m.y;
  // Walls: the left one beside the axis, the bottom one under it, the back wall behind the plot.
  p.fillRect(QRect(r.left() - kWall, r.top(), kWall, r.height() + kWall), color(leftWall));
  p.fillRect(QRect(r.left() - kWall, r.bottom() + 1, r.width() + kWall, kWall), color(bottomWall));
  p.fillRect(r, color(backWall));
  p.setPen(QPen(color(0x808080), 1));
  p.drawRect(QRect(r.left() - kWall, r.top(), r.width() + kWall - 1, r.height() + kWall - 1));

  const QFontMetrics lm(labelFont());
  p.setFont(labelFont());
  // Grid and tick labels of the left axis.
  for (double t : ticks(yr)) {
    // Only the y of the result is used; the x value passed is a filler.
    const int y = m.toScreen(xr.minimum, t).y();
    p.setPen(QPen(color(0xD0D0D0), 1, Qt::DotLine));
    p.drawLine(r.left(), y, r.right(), y);
    p.setPen(QPen(color(0), 1));
    p.drawLine(r.left() - kWall - kTick, y, r.left() - kWall - 1, y);
    const QString text = QString::fromStdString(tickText(t, yr.increment));
    const int w = lm.horizontalAdvance(text);
    p.drawText(r.left() - kWall - kTick - 2 - w, y - lm.height() / 2 + lm.ascent(), text);
  }
  // The bottom axis: bar labels under their bars, else numbered ticks.
  const int labelTop = r.bottom() + kWall + kTick + 1;
  // The last bar series with points names the bottom axis. Its labels then replace both the
  // numbered ticks and the vertical grid lines.
  const ChartSeries* barSeries = nullptr;
  for (const auto& s : series_)
    if (s->kind == SeriesKind::Bar && s->count() > 0) barSeries = s.get();
  p.setPen(QPen(color(0), 1));
  if (barSeries) {
    for (int i = 0; i < barSeries->count(); ++i) {
      const double x = barSeries->xs[size_t(i)];
      // The clip is set only further down, so bars outside a zoomed range must be skipped here or
      // their labels would run along beyond the plot.
      if (x < xr.minimum || x > xr.maximum) continue;
      const int px = m.toScreen(x, 0).x();
      p.drawLine(px, r.bottom() + kWall, px, r.bottom() + kWall + kTick - 1);
      const QString text = QString::fromStdString(barSeries->labelAt(i));
      p.drawText(px - lm.horizontalAdvance(text) / 2, labelTop + lm.ascent(), text);
    }
  } else {
    for (double t : ticks(xr)) {
      const int x = m.toScreen(t, yr.minimum).x();
      p.setPen(QPen(color(0xD0D0D0), 1, Qt::DotLine));
      p.drawLine(x, r.top(), x, r.bottom());
      p.setPen(QPen(color(0), 1));
      p.drawLine(x, r.bottom() + kWall, x, r.bottom() + kWall + kTick - 1);
      const QString text = QString::fromStdString(tickText(t, xr.increment));
      p.drawText(x - lm.horizontalAdvance(text) / 2, labelTop + lm.ascent(), text);
    }
  }

  // Series, clipped to the plot.
  p.save();
  // Points outside a zoomed range still map to pixels beyond the plot; the clip cuts the lines
  // leading to them at its edge.
  p.setClipRect(r);
  const double base = std::clamp(0.0, yr.minimum, yr.maximum);
  for (int si = 0; si < int(series_.size()); ++si) {
    const ChartSeries& s = *series_[size_t(si)];
    // The area branch reads the first and last point of the polygon, which an empty series doesn't
    // have.
    if (s.count() == 0) continue;
    const QColor sc = color(s.color);
    if (s.kind == SeriesKind::Bar) {
      for (int i = 0; i < s.count(); ++i) {
        const QRect bar = barRect(m, s, i);
        if (bar.isEmpty()) continue;
        const WinColor pc = s.colorAt(i);
        p.fillRect(bar, pc == kNoColor ? sc : color(pc));
        p.setPen(QPen(color(0), 1));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
      }
      continue;
    }
    QPolygon line;
    line.reserve(s.count() + 2);
    for (int i = 0; i < s.count(); ++i) line << m.toScreen(s.xs[size_t(i)], s.ys[size_t(i)]);
    if (s.kind == SeriesKind::Area) {
      // The filled shape is the line plus two corners on the base, under the last point and then
      // the first. The line itself is kept apart, so the black stroke follows the data and not the
      // sides or the base.
      QPolygon area = line;
      area << QPoint(line.last().x(), m.toScreen(0, base).y()) << QPoint(line.first().x(), m.toScreen(0, base).y());
      p.setPen(Qt::NoPen);
      p.setBrush(sc);
      p.drawPolygon(area);
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(color(0), 1));
      p.drawPolyline(line);
    } else {
      p.setPen(QPen(sc, s.penWidth));
      p.drawPolyline(line);
    }
  }
  // Value marks.
  p.setPen(QPen(color(0), 1));
  // A second loop, so that no later series paints over the marks of an earlier one. They are still
  // inside the clip and use the label font set above.
  for (const auto& s : series_) {
    if (!s->marksVisible) continue;
    for (int i = 0; i < s->count(); ++i) {
      const QPoint q = m.toScreen(s->xs[size_t(i)], s->ys[size_t(i)]);
      const QString text = QString::number(s->ys[size_t(i)], 'g', 4);
      p.drawText(q.x() - lm.horizontalAdvance(text) / 2, q.y() - 3, text);
    }
  }
  p.restore();

  // Titles, foot and captions.
  int y = b.top() + kMargin;
  const QFontMetrics tm(titleFont());
  p.setFont(titleFont());
  p.setPen(color(titleColor));
  for (const std::string* t : {&title1, &title2}) {
    // An empty title takes no row, just as in plotRect(), so a second title alone moves up into
    // the first place.
    if (t->empty()) continue;
    const QString text = QString::fromStdString(*t);
    p.drawText(b.left() + (b.width() - tm.horizontalAdvance(text)) / 2, y + tm.ascent(), text);
    y += tm.height();
  }
  const QFontMetrics cm(captionFont());
  p.setFont(captionFont());
  p.setPen(color(0));
  int captionTop = labelTop + lm.height();
  if (!bottom.caption.empty()) {
    const QString text = QString::fromStdString(bottom.caption);
    p.drawText(r.left() + (r.width() - cm.horizontalAdvance(text)) / 2, captionTop + cm.ascent(), text);
  }
  if (!left.caption.empty()) {
    const QString text = QString::fromStdString(left.caption);
    p.save();
    // After the turn the text runs upward, so it starts half its length below the middle. In a
    // plot 200 high, a caption 80 long starts 140 below the top and ends at 60.
    p.translate(b.left() + kMargin, r.top() + (r.height() + cm.horizontalAdvance(text)) / 2);
    p.rotate(-90);
    p.drawText(0, cm.ascent(), text);
    p.restore();
  }
  if (!foot.empty()) {
    const QFontMetrics fm(footFont());
    p.setFont(footFont());
    p.setPen(color(footColor));
    const QString text = QString::fromStdString(foot);
    p.drawText(b.left() + (b.width() - fm.horizontalAdvance(text)) / 2, b.bottom() - kMargin - fm.descent(), text);
  }
  // The chart's dashed frame.
  p.setPen(QPen(color(0x808080), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(b.adjusted(0, 0, -1, -1));
  p.restore();
}

QImage Chart::render(QSize size) const {
  // An image without width or height can't be painted on, so the size is at least one pixel each
  // way.
  QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  paint(p, img.rect());
  return img;
}

// ---- ChartView ----------------------------------------------------------------------------

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  // The chart fills its whole rectangle on every paint, so Qt need not erase the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(60, 60);
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  chart_.paint(p, rect());
  // A band dragged left or up counts as empty, so no box is drawn for it.
  if (dragging_ && !band_.isEmpty()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(band_.normalized());
  }
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrom_ = e->position().toPoint();
  // The band of the previous drag is dropped, so a repaint before the first move shows none.
  band_ = QRect();
  dragging_ = true;
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  band_ = QRect(dragFrom_, e->position().toPoint());
  update();
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  dragging_ = false;
  const QPoint to = e->position().toPoint();
  const QPoint d = to - dragFrom_;
  // A movement of up to 6 pixels, across and down added together, is still a click. Beyond that, a
  // drag right and down zooms to the box, and one in any other direction returns to the full view.
  if (d.manhattanLength() > 6) {
    if (d.x() > 0 && d.y() > 0) {
      // All four values are read under the old ranges before zoom() replaces them. The release
      // point is the lower one on screen, so it gives the smaller y value.
      chart_.zoom(chart_.valueX(rect(), dragFrom_.x()), chart_.valueX(rect(), to.x()),
                  chart_.valueY(rect(), to.y()), chart_.valueY(rect(), dragFrom_.y()));
    } else {
      chart_.unzoom();
    }
    update();
    return;
  }
  update();
  // hitTest() signals a miss with a negative series, and the click then goes to the background.
  const Chart::Hit h = chart_.hitTest(rect(), to);
  if (h.series >= 0) emit clickSeries(h.series, h.index);
  else emit clickBackground(to);
}

QImage ChartView::toImage() const { return chart_.render(size()); }

void ChartView::copyBitmap() const { plat::copyBitmap(toImage()); }

void ChartView::copyMetafile() const {
  // The resolution used when there is no screen to ask.
  int dx = 96, dy = 96;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    dx = int(s->logicalDotsPerInchX());
    dy = int(s->logicalDotsPerInchY());
  }
  plat::copyMetafile(size(), dx, dy, "Velmora", "Chart",
                     [this](QPainter& p) { chart_.paint(p, QRect(QPoint(0, 0), size())); });
}

bool ChartView::print(const std::string& jobTitle) const {
  return plat::printJob(jobTitle, [this](Printer& pr) {
    QPainter& p = pr.painter();
    const QRect page = pr.pageRect();
    // The chart keeps its screen proportions and text sizes relative to its size.
    const QSize s = size().expandedTo(QSize(1, 1));
    // The smaller ratio fits the whole chart on the page: a 500 x 400 widget on a 2000 x 1000 page
    // has ratios 4 and 2.5 and is drawn at 2.5. Scaling the painter rather than the rectangle
    // enlarges text and lines along with the rest.
    const double scale = std::min(double(page.width()) / s.width(), double(page.height()) / s.height());
    p.save();
    p.scale(scale, scale);
    chart_.paint(p, QRect(QPoint(0, 0), s));
    p.restore();
  });
}

}  // namespace plat
