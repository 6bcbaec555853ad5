// A line chart of 100000 points (a long entropy or profile curve) repainted at 1600 x 900,
// against a bare polyline of the same mapped points; the best of ten paints each.
#include "benchproc.h"
#include "platform/chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing text with QPainter needs an application object, so this one is created first and
  // outlives the inner block.
  QApplication app(argc, argv);
  std::mt19937 rng(5);
  {
    plat::Chart chart;
    chart.setTitle("Entropy");
    auto& s = chart.addSeries(plat::SeriesKind::Line, "Hx");
    std::vector<QPointF> pts;
    for (int i = 0; i < 100000; ++i) {
      // The sine part reaches at most 1.5 and the noise 0.099, so values stay between 0 and 1.6.
      // The fixed seed gives the same curve on each run.
      const double y = std::abs(std::sin(i * 0.01)) * 1.5 + (rng() % 100) * 0.001;
      s.xs.push_back(i + 1);
      s.ys.push_back(y);
    }
    const QSize size(1600, 900);
    QImage image(size, QImage::Format_RGB32);
    // Returns the fastest of ten paints in milliseconds, since other load on the machine only adds
    // time. Clearing the image stays off the clock, while painter.end() is on it, so work finished
    // at the end counts too.
    auto best = [&](auto&& paint) {
      double b = 1e9;
      for (int r = 0; r < 10; ++r) {
        image.fill(Qt::white);
        QPainter painter(&image);
        const auto t = std::chrono::steady_clock::now();
        paint(painter);
        painter.end();
        b = std::min(b, since(t));
      }
      return b * 1000;
    };
    const double ours = best([&](QPainter& p) { chart.paint(p, QRect(QPoint(0, 0), size)); });
    // The same rectangle as in the timed paint puts both lines on the same pixels. Mapping happens
    // before the second timing, so the bare figure covers drawPolyline alone.
    const auto m = chart.mapping(QRect(QPoint(0, 0), size));
    QPolygon poly;
    for (int i = 0; i < s.count(); ++i) poly << m.toScreen(s.xs[size_t(i)], s.ys[size_t(i)]);
    const double bare = best([&](QPainter& p) { p.drawPolyline(poly); });
    std::printf("chart repaint: 100000-point line at 1600x900: %.1f ms (target < 30 ms)\n", ours);
    std::printf("  bare polyline of the mapped points: %.1f ms   ratio %.1fx\n", bare, bare / ours);
    summaryBound("chart repaint, 100000-point line at 1600x900", ours, "ms", 30, benchFmt("bare polyline %.1f ms", bare));
  }
  return 0;
}
