// The chart: ranges, value-to-pixel mapping and back, click lookup, and the pixels a
// painted bar, line and area series land on; monochrome; small sizes; print and copy.
#include "harness/folders_fixture.h"
#include "platform/chart.h"
#include "platform/printer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

using plat::Chart;
using plat::SeriesKind;

// Each case gives points and the span, lo to hi, that the left axis must cover. The axis may go
// beyond it to end on whole steps, so the checks are one-sided, with a separate limit on the
// excess.
TEST(ChartModel, Ranges) {
  struct Case {
    const char* name;
    SeriesKind kind;
    std::vector<double> ys;
    double lo, hi;
  };
  const Case cases[] = {
      {"line keeps its own minimum", SeriesKind::Line, {2, 3, 7}, 2, 7},
      {"bars stand on zero", SeriesKind::Bar, {2, 3, 7}, 0, 7},
      {"area stands on zero", SeriesKind::Area, {0.2, 0.7}, 0, 0.7},
      {"negative line", SeriesKind::Line, {-3, 1}, -3, 1},
      {"flat line gets room", SeriesKind::Line, {5, 5}, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chart ch;
    auto& s = ch.addSeries(c.kind);
    for (size_t i = 0; i < c.ys.size(); ++i) s.add(double(i + 1), c.ys[i]);
    const plat::AxisRange r = ch.leftRange();
    EXPECT_LE(r.minimum, c.lo);
    EXPECT_GE(r.maximum, c.hi);
    EXPECT_GT(r.increment, 0);
    // The axis may be half as long again as the span, plus two steps. For the points 2, 3, 7 on a
    // line the span is 5, so the limit is 7.5 plus two steps.
    EXPECT_LE(r.maximum - r.minimum, (c.hi - c.lo) * 1.5 + 2 * r.increment);  // snug
    // Ticks fall on whole steps.
    EXPECT_NEAR(std::remainder(r.minimum, r.increment), 0, 1e-9);
  }
  // With no series there is no data to take a range from, yet the minimum must still lie below the
  // maximum.
  Chart empty;
  EXPECT_LT(empty.leftRange().minimum, empty.leftRange().maximum);

  Chart fixed;
  fixed.addSeries(SeriesKind::Bar).add(0, 40);
  // With automatic off, the given limits are used as they stand: 1.15 * 40 stays 46 and isn't
  // rounded out to a whole step.
  fixed.left.automatic = false;
  fixed.left.minimum = 0;
  fixed.left.maximum = 1.15 * 40;
  EXPECT_DOUBLE_EQ(fixed.leftRange().maximum, 46);
  EXPECT_DOUBLE_EQ(fixed.bottomRange().minimum, -0.5);  // bars get half a slot each side

  // The step is a round number that cuts the span into a few parts: 10 gives five steps of 2, 0.7
  // gives seven of 0.1. A span of zero falls back to 1.
  EXPECT_DOUBLE_EQ(Chart::niceStep(10), 2);
  EXPECT_DOUBLE_EQ(Chart::niceStep(0.7), 0.1);
  EXPECT_DOUBLE_EQ(Chart::niceStep(0), 1);
}

// The title splits at its first line break only, and "\r\n" counts as one break. What follows,
// later breaks included, goes to title2. A text without a break must also empty the title2 left by
// the call before.
TEST(ChartModel, TitleRule) {
  Chart c;
  c.setTitle("Entropy (Hx) Plot\nAlignment: a.fas");
  EXPECT_EQ(c.title1, "Entropy (Hx) Plot");
  EXPECT_EQ(c.title2, "Alignment: a.fas");
  c.setTitle("one\r\ntwo\nthree");
  EXPECT_EQ(c.title2, "two\nthree");
  c.setTitle("only");
  EXPECT_EQ(c.title2, "");
}

TEST(ChartModel, ScreenMappingAndClickLookup) {
  Chart c;
  c.setTitle("T\nU");
  c.left.caption = "y";
  c.bottom.caption = "x";
  auto& s = c.addSeries(SeriesKind::Line, "profile");
  for (int i = 0; i <= 100; ++i) s.add(i, (i % 10) * 0.1);
  const QRect b(0, 0, 640, 400);
  const QRect r = c.plotRect(b);
  // Kept from before the zoom, to compare with the range after unzoom.
  const plat::AxisRange xr = c.bottomRange(), yr = c.leftRange();
  // The range's ends map onto the outermost pixels inside the plot. QRect's right() and bottom()
  // are already those last pixels, so the axis spans width - 1 pixel steps, not width.
  EXPECT_EQ(c.toScreen(b, xr.minimum, yr.minimum), r.bottomLeft());
  EXPECT_EQ(c.toScreen(b, xr.maximum, yr.maximum), QPoint(r.right(), r.top()));
  for (double x : {0.0, 13.0, 57.5, 100.0}) {
    const QPoint p = c.toScreen(b, x, 0.4);
    // Going to a pixel and back loses the fraction, so the value may be off by as much as one
    // pixel stands for.
    EXPECT_NEAR(c.valueX(b, p.x()), x, (xr.maximum - xr.minimum) / (r.width() - 1));
    EXPECT_NEAR(c.valueY(b, p.y()), 0.4, (yr.maximum - yr.minimum) / (r.height() - 1));
  }
  // Point 37 has the value 0.7, as 37 % 10 is 7. The click lands one pixel off it both ways and
  // must still find it.
  const QPoint p37 = c.toScreen(b, 37, s.ys[37]);
  auto hit = c.hitTest(b, p37 + QPoint(1, -1));
  EXPECT_EQ(hit.series, 0);
  EXPECT_EQ(hit.index, 37);
  EXPECT_EQ(c.hitTest(b, QPoint(r.left() + 3, r.top() - 40)).series, -1);

  // Zoom narrows the ranges; unzoom restores them.
  c.zoom(10, 20, 0, 0.5);
  EXPECT_DOUBLE_EQ(c.bottomRange().minimum, 10);
  // The plot rectangle is asked for again, since r was measured before the zoom.
  EXPECT_EQ(c.toScreen(b, 10, 0), c.plotRect(b).bottomLeft());
  c.unzoom();
  EXPECT_DOUBLE_EQ(c.bottomRange().minimum, xr.minimum);
}

// The titles, foot and caption need more room than these sizes have, so the plot rectangle must
// stop shrinking at one pixel. The mapping and lookup results are dropped: it is enough that the
// calls return.
TEST(ChartModel, TinyBoundsNeverDivideByZero) {
  Chart c;
  c.setTitle("a\nb");
  c.foot = "foot";
  c.left.caption = "l";
  auto& s = c.addSeries(SeriesKind::Bar);
  s.add(0, 1);
  for (QSize size : {QSize(1, 1), QSize(10, 20), QSize(30, 3)}) {
    const QRect b(QPoint(0, 0), size);
    const QRect r = c.plotRect(b);
    EXPECT_GE(r.width(), 1);
    EXPECT_GE(r.height(), 1);
    (void)c.toScreen(b, 0, 1);
    (void)c.hitTest(b, QPoint(0, 0));
    EXPECT_EQ(c.render(size).size(), size);
  }
}

// A pixel is grey when its three channels are equal; alpha is ignored.
bool isColoured(QRgb c) { return !(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)); }

TEST(ChartPaint, BarsLineAndAreaLandWhereTheModelSays) {
  Chart c;
  c.setTitle("Composition\nseq");
  c.left.caption = "Mol %";
  c.bottom.caption = "Nucleotide";
  auto& bars = c.addSeries(SeriesKind::Bar);
  const std::vector<double> counts = {10, 40, 25, 5};
  // Blue is in the high byte and red in the low one, so 0x0000FF is red. The values go through
  // toQColor before they are compared with pixels.
  const plat::WinColor colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  for (int i = 0; i < 4; ++i) bars.add(i, counts[size_t(i)], std::string(1, "ACGT"[i]), colours[i]);
  const QRect b(0, 0, 500, 360);
  const QImage img = c.render(b.size());
  // Bar heights are measured up from this row and compared with bar 1, the tallest at 40. Bar 0,
  // worth 10, must come out a quarter as high, within 0.02.
  const int zeroY = c.toScreen(b, 0, 0).y();
  for (int i = 0; i < 4; ++i) {
    const QRect bar = c.barRect(b, 0, i);
    const QPoint mid = bar.center();
    EXPECT_EQ(img.pixel(mid) & 0xFFFFFF, plat::toQColor(colours[i]).rgb() & 0xFFFFFF) << i;
    // Heights in proportion to the values.
    EXPECT_NEAR(double(zeroY - bar.top()) / (zeroY - c.barRect(b, 0, 1).top()), counts[size_t(i)] / 40, 0.02);
    EXPECT_EQ(c.hitTest(b, mid).index, i);
  }
  // Something is written left of the plot (tick labels and caption).
  const QRect r = c.plotRect(b);
  int dark = 0;
  // The count stops 8 pixels short of the plot, which leaves out the strip beside the axis.
  for (int x = 0; x < r.left() - 8; ++x)
    for (int y = r.top(); y < r.bottom(); ++y) dark += qGray(img.pixel(x, y)) < 100;
  EXPECT_GT(dark, 30);

  Chart lc;
  auto& line = lc.addSeries(SeriesKind::Line);
  line.color = 0x0000FF;
  line.penWidth = 2;
  // The line jumps from 1 to 3 at x = 25. The points probed, 10 and 40, lie on the level
  // stretches, where the pen surely covers the pixel.
  for (int i = 0; i <= 50; ++i) line.add(i, i < 25 ? 1 : 3);
  const QImage li = lc.render(b.size());
  const QPoint on = lc.toScreen(b, 10, 1), on2 = lc.toScreen(b, 40, 3);
  EXPECT_EQ(li.pixel(on) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(li.pixel(on2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(li.pixel(on + QPoint(0, 20)) & 0xFFFFFF, 0xFF0000u);

  Chart ac;
  auto& area = ac.addSeries(SeriesKind::Area);
  area.color = 0x00FF00;
  // Odd points are zero and even ones are peaks, so x = 20 is a peak. Halfway down it must be
  // filled, and 5 pixels above it must not.
  for (int i = 1; i <= 40; ++i) area.add(i, i % 2 ? 0.0 : 0.69315);
  const QImage ai = ac.render(b.size());
  const QPoint top = ac.toScreen(b, 20, 0.69315), zero = ac.toScreen(b, 20, 0);
  EXPECT_EQ(ai.pixel(QPoint(top.x(), (top.y() + zero.y()) / 2)) & 0xFFFFFF, 0x00FF00u);
  EXPECT_NE(ai.pixel(top + QPoint(0, -5)) & 0xFFFFFF, 0x00FF00u);

  // Monochrome: no pixel has colour; colours come back afterwards.
  c.monochrome = true;
  const QImage mono = c.render(b.size());
  bool anyColour = false;
  for (int y = 0; y < mono.height() && !anyColour; ++y)
    for (int x = 0; x < mono.width() && !anyColour; ++x) anyColour = isColoured(mono.pixel(x, y));
  EXPECT_FALSE(anyColour);
  c.monochrome = false;
  // The colour is back without setting it again, so monochrome must not overwrite the stored
  // colours.
  EXPECT_TRUE(isColoured(c.render(b.size()).pixel(c.barRect(b, 0, 0).center())));
}

// Points without their own colour keep none stored; a later coloured point must still
// colour only its own bar, and plain points after it take the series colour.
TEST(ChartPaint, OwnColoursStartAtTheirPoint) {
  Chart c;
  auto& bars = c.addSeries(SeriesKind::Bar);
  bars.color = 0x00FF00;
  bars.add(0, 10);
  bars.add(1, 20);
  // The first own colour arrives at index 2, so points 0 and 1 must still count as having none.
  bars.add(2, 30, "C", 0x0000FF);
  bars.add(3, 40);
  const QRect b(0, 0, 500, 360);
  const QImage img = c.render(b.size());
  const QRgb own[] = {0x00FF00, 0x00FF00, 0xFF0000, 0x00FF00};  // BGR stored, RGB drawn
  for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixel(c.barRect(b, 0, i).center()) & 0xFFFFFF, own[i]) << i;
  EXPECT_EQ(bars.labelAt(2), "C");
  EXPECT_EQ(bars.labelAt(3), "");
  EXPECT_EQ(bars.colorAt(0), plat::kNoColor);

  // A line keeps no per-point vectors at all.
  auto& line = c.addSeries(SeriesKind::Line);
  for (int i = 0; i < 100; ++i) line.add(i, i);
  EXPECT_TRUE(line.colors.empty() && line.labels.empty());
}

TEST(ChartPaint, HundredThousandPointsPaintQuickly) {
  Chart c;
  auto& s = c.addSeries(SeriesKind::Line);
  // On an image 1200 pixels wide this puts more than 80 points on each pixel column.
  for (int i = 0; i < 100000; ++i) s.add(i, std::sin(i * 0.01));
  QImage img(1200, 700, QImage::Format_RGB32);
  QPainter p(&img);
  c.paint(p, img.rect());  // warm fonts
  // This thread's CPU time: the wall clock also counts whatever else the machine runs.
  auto cpuMs = [] {
    timespec t{};
    // This clock counts only the calling thread, so painting handed to other threads would not
    // show in the figure.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  const double t0 = cpuMs();
  c.paint(p, img.rect());
  const double ms = cpuMs() - t0;
  std::printf("100000-point repaint: %.1f ms CPU\n", ms);
  EXPECT_LT(ms, 300);  // sanitizer build; the release figure is reported by the benchmark
}

void mouse(QWidget& w, QEvent::Type t, QPoint p) {
  // Qt reports the buttons still down after the event, so a release carries none. sendEvent
  // delivers before it returns, so callers can check the result at once.
  const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(t, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}
// With a equal to z this is a plain click.
void drag(QWidget& w, QPoint a, QPoint z) {
  mouse(w, QEvent::MouseButtonPress, a);
  mouse(w, QEvent::MouseMove, z);
  mouse(w, QEvent::MouseButtonRelease, z);
}

class ChartViewTest : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  // The dialog script is static and would outlast the fixture, so it is emptied after each test.
  void TearDown() override { plat::Printer::setDialogScript({}); }
};

TEST_F(ChartViewTest, ClickZoomCopyAndPrint) {
  plat::ChartView v;
  v.resize(600, 400);
  auto& s = v.chart().addSeries(SeriesKind::Line);
  for (int i = 0; i < 20; ++i) s.add(i, i);
  v.show();
  // Starts at -1, which no point has, so a signal that never comes fails the checks.
  int series = -1, index = -1;
  QObject::connect(&v, &plat::ChartView::clickSeries, [&](int si, int i) { series = si, index = i; });
  drag(v, v.toScreen(7, 7), v.toScreen(7, 7));
  EXPECT_EQ(series, 0);
  EXPECT_EQ(index, 7);

  // From (5, 10) to (10, 5) runs right and down on the screen, which zooms to that box. The same
  // drag backwards unzooms; there only the direction matters, as both pixels were worked out
  // before the zoom.
  const QPoint a = v.toScreen(5, 10), z = v.toScreen(10, 5);
  drag(v, a, z);
  EXPECT_TRUE(v.chart().zoomed());
  EXPECT_NEAR(v.chart().bottomRange().minimum, 5, 0.1);
  drag(v, z, a);
  EXPECT_FALSE(v.chart().zoomed());

  v.copyBitmap();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), v.size());
  v.copyMetafile();
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/x-emf"));

  const std::string pdf = folders.root() + "/chart.pdf";
  // Must be set before print, which then writes to this file.
  plat::Printer::get().setPdfFile(pdf);
  EXPECT_TRUE(v.print("chart"));
  std::ifstream in(pdf, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().substr(0, 5), "%PDF-");
}

}  // namespace
