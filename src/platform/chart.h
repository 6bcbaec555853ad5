#pragma once
// Our own chart: a two-line title, a foot, left and bottom axes with captions and automatic
// or fixed ranges, walls with a background gradient, and line, area and bar series whose
// points may carry their own colours and labels. One drawing routine serves the screen,
// the printer page and the metafile (all QPaintDevices). The model maps values to pixels
// and back, so markers and click lookups use the same numbers the painter does.
#include "platform/canvas.h"
#include "platform/seriesvalues.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace plat {

enum class SeriesKind { Line, Area, Bar };

constexpr WinColor kNoColor = 0xFFFFFFFF;  // a point without its own colour

struct ChartSeries {
  SeriesKind kind = SeriesKind::Line;
  std::string title;
  WinColor color = 0x00FF0000;  // blue
  int penWidth = 1;
  bool marksVisible = false;  // value labels above the points
  SeriesValues xs, ys;
  // Per point, or both empty when no point has its own colour or label (long profiles):
  // kNoColor for the series colour; bars show their labels under the axis.
  std::vector<WinColor> colors;
  std::vector<std::string> labels;

  void add(double x, double y, const std::string& label = {}, WinColor c = kNoColor);
  int count() const { return int(xs.size()); }
  WinColor colorAt(int i) const { return size_t(i) < colors.size() ? colors[size_t(i)] : kNoColor; }
  const std::string& labelAt(int i) const;
  void clear();
};

struct ChartAxis {
  std::string caption;
  bool automatic = true;
  double minimum = 0, maximum = 0, increment = 0;  // increment 0: chosen from the range
};

struct AxisRange {
  double minimum = 0, maximum = 1, increment = 0.2;
};

class Chart {
 public:
  std::string title1, title2, foot;
  ChartAxis left, bottom;
  bool monochrome = false;
  bool gradient = true;
  WinColor leftWall = 8454143;    // light yellow
  WinColor bottomWall = 0xFFFFFF;
  WinColor backWall = 0xFFFFFF;
  WinColor titleColor = 0xFF0000;  // blue
  WinColor footColor = 0x0000FF;   // red

  // The title rule: text before the first line break is line one, the rest line two.
  void setTitle(const std::string& text);
  ChartSeries& addSeries(SeriesKind kind, const std::string& title = {});
  std::vector<std::unique_ptr<ChartSeries>>& series() { return series_; }
  const std::vector<std::unique_ptr<ChartSeries>>& series() const { return series_; }
  void removeSeries(const ChartSeries* s);

  // The ranges drawn: fixed axes as set, automatic ones from the data (bars from 0), then
  // the zoom window when zoomed.
  AxisRange leftRange() const;
  AxisRange bottomRange() const;
  void zoom(double x0, double x1, double y0, double y1);
  void unzoom();
  bool zoomed() const { return zoomed_; }

  // The plotting area inside the chart's bounds; never empty.
  QRect plotRect(const QRect& bounds) const;
  // Value to pixel (fractions cut toward zero) and back.
  QPoint toScreen(const QRect& bounds, double x, double y) const;
  double valueX(const QRect& bounds, int px) const;
  double valueY(const QRect& bounds, int py) const;

  struct Hit {
    int series = -1;
    int index = -1;
  };
  // The point under p: a bar's rectangle, else the nearest line or area point within
  // tolerance pixels.
  Hit hitTest(const QRect& bounds, QPoint p, int tolerance = 5) const;
  // A bar's rectangle on screen (empty when there is no such bar).
  QRect barRect(const QRect& bounds, int series, int index) const;

  void paint(QPainter& p, const QRect& bounds) const;
  QImage render(QSize size) const;

  // A nice step for a range of about 5 to 10 intervals: 1, 2 or 5 times a power of ten.
  static double niceStep(double span);

  // The plot area and ranges of one size, worked out once for many points.
  struct Mapping {
    QRect plot;
    AxisRange x, y;
    QPoint toScreen(double vx, double vy) const;
  };
  Mapping mapping(const QRect& bounds) const;

 private:
  QRect barRect(const Mapping& m, const ChartSeries& s, int index) const;
  QRect plotRect(const QRect& bounds, const AxisRange& y) const;
  AxisRange autoRange(bool vertical) const;
  QColor color(WinColor c) const;
  std::vector<std::unique_ptr<ChartSeries>> series_;
  bool zoomed_ = false;
  double zx0_ = 0, zx1_ = 1, zy0_ = 0, zy1_ = 1;
};

// The chart on screen: paints the model, reports a click on a point, zooms by dragging a
// rectangle right and down and unzooms by dragging left or up; copies and prints.
class ChartView : public QWidget {
  Q_OBJECT
 public:
  explicit ChartView(QWidget* parent = nullptr);
  Chart& chart() { return chart_; }
  const Chart& chart() const { return chart_; }
  QPoint toScreen(double x, double y) const { return chart_.toScreen(rect(), x, y); }

  QImage toImage() const;
  void copyBitmap() const;
  void copyMetafile() const;
  // Prints on one page of the program's printer; false when the job fails.
  bool print(const std::string& jobTitle) const;

 signals:
  void clickSeries(int series, int index);
  void clickBackground(QPoint at);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  Chart chart_;
  QPoint dragFrom_;
  QRect band_;
  bool dragging_ = false;
};

}  // namespace plat
