// The printed trace page: its geometry from the device and font measures, the page totals,
// and the walk that draws the pages (recorded by a sink), one page alone or all of them.
#include "traces/tracepage.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using traces::PageDevice;
using traces::PageFontMeasures;
using traces::PageLayout;

namespace {

PageDevice printer600(int width = 6600, int height = 5100) {
  PageDevice d;
  d.width = width;
  d.height = height;
  d.dpiX = d.dpiY = 600;
  d.screenDpiX = 96;
  return d;
}

PageFontMeasures fonts(int q = 58, int f = 50, int k = 116, int w1 = 100, int w2 = 200) {
  PageFontMeasures m;
  m.baseHeight = q;
  m.headerHeight = f;
  m.logoHeight = k;
  m.logoWord1Width = w1;
  m.logoWord2Width = w2;
  for (int c = 32; c < 127; ++c) m.charWidths[size_t(c)] = 8;
  return m;
}

}  // namespace

TEST(TracePageLayout, EveryQuantityOfAPrintedPage) {
  const PageLayout l = traces::layoutPage(printer600(), fonts(), 0.7, 1.0 / 24, 2000, 16302);
  ASSERT_TRUE(l.fits()) << l.problem;
  EXPECT_DOUBLE_EQ(l.R, 6.25);
  EXPECT_DOUBLE_EQ(l.step(), 4.375);
  EXPECT_EQ(l.W, 6150);
  EXPECT_EQ(l.H, 4440);
  EXPECT_EQ(l.X0, 318);
  EXPECT_EQ(l.P, 1405);
  EXPECT_EQ(l.G, 75);
  EXPECT_NEAR(l.RH, 2000 / 24.0 * 6.25 + 116 + 31.25, 1e-9);
  EXPECT_EQ(l.RPP, 5);
  EXPECT_EQ(l.rows, 12);
  EXPECT_EQ(l.pages, 3);
  EXPECT_EQ(l.B, 1208);
  EXPECT_EQ(l.T, 668);
  EXPECT_EQ(l.L, 536);
  EXPECT_EQ(l.M, 598);
  EXPECT_EQ(l.E, 502);
  EXPECT_EQ(l.headerY, (std::array<int, 4>{252, 314, 377, 439}));
  EXPECT_EQ(l.U, 512);
  EXPECT_EQ(l.headerX, (std::array<int, 4>{1163, 1829, 3877, 5413}));
  EXPECT_EQ(l.word1, QPoint(293, 263));
  EXPECT_EQ(l.word2, QPoint(293, 348));
  EXPECT_EQ(l.version, QPoint(293, 454));
  EXPECT_EQ(l.A, QPoint(405, 360));
  EXPECT_EQ(l.C, QPoint(493, 360));
  EXPECT_EQ(l.apex, QPoint(449, 283));
  EXPECT_EQ(l.edge, (std::array<QPoint, 4>{QPoint(413, 344), QPoint(422, 329), QPoint(431, 313), QPoint(440, 298)}));
}

// The pictures copied and the contig panel's print share the layout; their worked figures.
TEST(TracePageLayout, PictureAndPanelGeometry) {
  // A 96 dpi screen 1024 wide, a 6600 x 5100 page at 600 dpi.
  const QSize picture = traces::picturePageSize(printer600(), 96, 96, QSize(1024, 768));
  EXPECT_EQ(picture, QSize(1056, 768));
  PageDevice screen;
  screen.width = 1024;
  screen.height = 768;
  screen.picture = true;
  const PageLayout p = traces::layoutPage(screen, fonts(9, 15, 19, 30, 50), 0.7, 1.0 / 24, 1000, 5000);
  EXPECT_DOUBLE_EQ(p.R, 1);
  EXPECT_EQ(p.W, 1004);
  EXPECT_EQ(p.X0, 13);
  EXPECT_EQ(p.H, 662);
  EXPECT_EQ(p.P, 1434);  // 1004 / 0.7
  // A screen larger than the page widens (and heightens) the picture to hold its rows.
  EXPECT_EQ(traces::picturePageSize(printer600(), 96, 96, QSize(1600, 1000)), QSize(1600, 1000));
  EXPECT_EQ(traces::picturePageSize(printer600(), 96, 96, QSize(1280, 700)), QSize(1280, 768));

  // The panel: px 0.7 at 600 against 96 dpi.
  const PageLayout panel = traces::layoutPage(printer600(), fonts(), 0.7, 1.0 / 24, 1500, 9000);
  EXPECT_DOUBLE_EQ(panel.step(), 4.375);
  EXPECT_EQ(panel.W, 6150);
  EXPECT_EQ(panel.P, 1405);
}

TEST(TracePageLayout, ScalingChangesSamplesPerRowAndRowsPerPage) {
  const auto at = [](double xs, double ys) { return traces::layoutPage(printer600(), fonts(), xs, ys, 2000, 16302); };
  const PageLayout full = at(0.7, 1.0 / 24), quarter = at(0.7 * 0.25, 1.0 / 24);
  // Four times the samples per row (each whole, so within the rounding of one division).
  EXPECT_EQ(quarter.P, 5622);
  EXPECT_NEAR(quarter.P, 4 * full.P, 3);
  EXPECT_LT(quarter.pages, full.pages);
  // Halving the Y scaling lowers the rows: more of them per page.
  const PageLayout half = at(0.7, 0.5 / 24);
  EXPECT_GT(half.RPP, full.RPP);
  EXPECT_LE(half.pages, full.pages);
}

// Factors too large for the page are lowered until one row of one sample fits, whatever the
// signal (a saturated 3730 trace reaches 32767 at the default Y factor); only a page that
// cannot hold a row's fixed parts is a problem, and never a division by zero.
TEST(TracePageLayout, ARowTooLargeForThePageIsScaledToFitIt) {
  struct Case {
    const char* name;
    PageDevice device;
    double xs, ys;
    int32_t max;
    bool scaled;
    const char* problem;
  };
  PageDevice picture;  // the screen-sized picture of a 1024 x 600 screen
  picture.picture = true;
  picture.width = 1024;
  picture.height = 600;
  const Case cases[] = {
      {"fits as asked", printer600(), 0.7, 1.0 / 24, 2000, false, ""},
      {"row too tall", printer600(), 0.7, 400.0 / 24, 30000, true, ""},
      {"saturated signal, default factors", printer600(), 0.7, 1.0 / 24, 32767, true, ""},
      {"saturated signal on the picture", picture, 0.7, 1.0 / 24, 32767, true, ""},
      {"x scale zero", printer600(), 0, 1.0 / 24, 2000, true, ""},
      {"x scale huge", printer600(), 1e9, 1.0 / 24, 2000, true, ""},
      {"page shorter than a row's letters", printer600(6600, 700), 0.7, 1.0 / 24, 2000, false,
       "The page is too short for one row of the trace, even with the curves scaled to fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLayout l = traces::layoutPage(c.device, fonts(), c.xs, c.ys, c.max, 1000);
    EXPECT_EQ(l.problem, c.problem);
    EXPECT_EQ(l.scaledToPage, c.scaled);
    if (!l.fits()) {
      EXPECT_EQ(l.pages, 0);
      continue;
    }
    EXPECT_GE(l.P, 1);
    EXPECT_GE(l.RPP, 1);
    EXPECT_GE(l.pages, 1);
    // A row at the factors used stays within the usable height and width.
    EXPECT_LE(l.G + c.max * l.ys * l.R + 2 * l.Q + 5 * l.R, l.H + 1e-6);
    EXPECT_LE(l.P * l.step(), l.W + 1e-6);
    if (!c.scaled) {
      EXPECT_DOUBLE_EQ(l.xs, c.xs);
      EXPECT_DOUBLE_EQ(l.ys, c.ys);
    }
  }
}

// P = 10 samples per row (the first row 11), 2 rows per page.
PageLayout smallPages(uint32_t points) {
  PageDevice d;
  d.picture = true;
  d.width = 30;
  d.height = 34;
  d.dpiX = d.dpiY = 0;
  PageLayout l = traces::layoutPage(d, fonts(0, 0, 0, 0, 0), 1, 0, 0, points);
  EXPECT_EQ(l.P, 10);
  EXPECT_EQ(l.RPP, 2);
  return l;
}

TEST(TracePageLayout, PageTotalsCountThePagesThatCarryRows) {
  struct Case {
    uint32_t points;
    int rows, pages;
  };
  const Case cases[] = {
      {0, 0, 1},   // an empty trace still has its one (empty) page
      {1, 1, 1},   {11, 1, 1},  // the first row holds samples 0..10
      {12, 2, 1},  {21, 2, 1},  // the last sample ends a full page: no empty page after it
      {22, 3, 2},  {41, 4, 2},  {42, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const PageLayout l = smallPages(c.points);
    EXPECT_EQ(l.rows, c.rows);
    EXPECT_EQ(l.pages, c.pages);
  }
}

// ---- The walk, recorded ----

namespace {

struct Recorder : traces::PageSink {
  struct Text {
    int x, y;
    Font font;
    uint32_t color;
    std::string s;
  };
  std::vector<Text> texts;
  std::vector<std::pair<QPoint, QPoint>> frames;
  std::vector<std::pair<QPoint, QPoint>> lines;
  std::vector<std::vector<QPoint>> curves;
  std::vector<uint32_t> curveColors, triangleColors;
  int newPages = 0;
  void text(int x, int y, Font f, uint32_t c, std::string_view s) override { texts.push_back({x, y, f, c, std::string(s)}); }
  void frame(const QPoint& a, const QPoint& b, int) override { frames.emplace_back(a, b); }
  void line(const QPoint& a, const QPoint& b, int) override { lines.emplace_back(a, b); }
  void triangle(const QPoint&, const QPoint&, const QPoint&, uint32_t c) override { triangleColors.push_back(c); }
  void curve(const std::vector<QPoint>& p, uint32_t c, int) override {
    curves.push_back(p);
    curveColors.push_back(c);
  }
  void newPage() override { ++newPages; }
  std::vector<std::string> textsIn(Font f) const {
    std::vector<std::string> out;
    for (const auto& t : texts)
      if (t.font == f) out.push_back(t.s);
    return out;
  }
  bool has(const std::string& s) const {
    for (const auto& t : texts)
      if (t.s == s) return true;
    return false;
  }
};

// Channel c holds 10 (c + 1) + the sample index; base i (0-based) peaks at 2i + 1.
struct Trace {
  std::array<std::vector<int32_t>, 4> channels;
  std::vector<uint32_t> peaks;
  std::string bases;
  traces::PageSource source;
  explicit Trace(uint32_t n, bool complemented = false) {
    for (size_t c = 0; c < 4; ++c)
      for (uint32_t j = 0; j < n; ++j) channels[c].push_back(int32_t(10 * (c + 1) + j));
    for (uint32_t i = 0; 2 * i + 1 < n; ++i) {
      peaks.push_back(2 * i + 1);
      bases += "GATC"[i % 4];
    }
    source.channels = &channels;
    source.pointCount = n;
    source.bases = bases;
    source.peaks = &peaks;
    source.complemented = complemented;
    source.channelColors = {1, 2, 3, 4};
    for (int c = 32; c < 127; ++c) source.letterColors[size_t(c)] = 100 + uint32_t(c);
    source.header = {{0, 0, "Model X"}, {1, 3, "Lane 7"}};
    source.versionText = "Velmora version 1";
  }
};

}  // namespace

TEST(TracePageWalk, AllPagesWithHeadersFramesAndPageBreaks) {
  Trace t(41);  // 4 rows, 2 pages, the last sample ending the second page
  const PageLayout l = smallPages(41);
  const PageFontMeasures fm = fonts(0, 0, 0, 0, 0);
  Recorder r;
  EXPECT_EQ(traces::walkPages(l, fm, t.source, r, 1, l.pages), 2);
  EXPECT_EQ(r.newPages, 1);  // between the pages; none after the last
  EXPECT_EQ(r.frames.size(), 4u);
  EXPECT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.triangleColors, (std::vector<uint32_t>{0x800080, 0xFF0000, 0x008000, 0x00FFFF, 0x0000FF,
                                                      0x800080, 0xFF0000, 0x008000, 0x00FFFF, 0x0000FF}));
  EXPECT_EQ(r.textsIn(traces::PageSink::Font::Header),
            (std::vector<std::string>{"Model X", "Lane 7", "Page 1 of 2", "Model X", "Lane 7", "Page 2 of 2"}));
  EXPECT_EQ(r.textsIn(traces::PageSink::Font::Logo), (std::vector<std::string>{"VEL", "TRACE", "VEL", "TRACE"}));
  // Rows 2 and 4 start lower by a row and a gap; row 3 starts the page again.
  const int step = int(l.RH) + l.G;
  EXPECT_EQ(r.lines[0].first.y(), l.B);
  EXPECT_EQ(r.lines[1].first.y(), l.B + step);
  EXPECT_EQ(r.lines[2].first.y(), l.B);
  // The first row holds samples 0..10 after its rise from the baseline, later rows 10 each.
  ASSERT_EQ(r.curves.size(), 16u);
  EXPECT_EQ(r.curves[0].size(), 12u);
  EXPECT_EQ(r.curves[0].front(), QPoint(l.X0 - 1, l.B));
  EXPECT_EQ(r.curves[4].size(), 11u);
  EXPECT_EQ(r.curveColors[0], 1u);
  EXPECT_EQ(r.curveColors[3], 4u);
  // 20 bases, every tenth numbered.
  EXPECT_EQ(r.textsIn(traces::PageSink::Font::Base).size(), 22u);
  EXPECT_TRUE(r.has("10"));
  EXPECT_TRUE(r.has("20"));
}

TEST(TracePageWalk, OnePageAloneStartsAtTheTopAndKeepsTheCounts) {
  Trace t(61);  // 6 rows, 3 pages
  const PageLayout l = smallPages(61);
  ASSERT_EQ(l.pages, 3);
  Recorder r;
  EXPECT_EQ(traces::walkPages(l, fonts(0, 0, 0, 0, 0), t.source, r, 3, 3), 1);
  EXPECT_EQ(r.newPages, 0);
  EXPECT_TRUE(r.has("Page 3 of 3"));
  EXPECT_FALSE(r.has("Page 1 of 3"));
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.lines[0].first.y(), l.B);  // rows start at the top of the page
  // Page 3 holds samples 41..60: bases 21..30 (peaks 41..59), base 30 numbered.
  std::vector<std::string> base = r.textsIn(traces::PageSink::Font::Base);
  EXPECT_EQ(base.size(), 11u);
  EXPECT_TRUE(r.has("30"));
  EXPECT_FALSE(r.has("20"));
  // Curves start from the baseline at each row start, whatever came before.
  EXPECT_EQ(r.curves[0][0], QPoint(l.X0 - 1, l.B));
  EXPECT_EQ(r.curves[0][1].y(), l.B);  // ys is 0 here: flat on the baseline
}

TEST(TracePageWalk, ReverseComplementPlacesTheFirstBaseAtTheMirroredPeak) {
  Trace t(100, true);
  t.peaks = {10, 50, 80};
  t.bases = "CGT";  // the shown text: reverse complement of ACG
  t.source.bases = t.bases;
  PageDevice d;
  d.picture = true;
  d.width = 1020;
  d.height = 800;
  d.dpiX = d.dpiY = 96;
  const PageLayout l = traces::layoutPage(d, fonts(10, 10, 10, 10, 10), 1, 0.1, 200, 100);
  ASSERT_GE(l.P, 100);
  Recorder r;
  traces::walkPages(l, fonts(10, 10, 10, 10, 10), t.source, r, 1, 1);
  const auto letters = [&] {
    std::vector<Recorder::Text> out;
    for (const auto& x : r.texts)
      if (x.font == traces::PageSink::Font::Base) out.push_back(x);
    return out;
  }();
  ASSERT_EQ(letters.size(), 3u);
  EXPECT_EQ(letters[0].s, "C");
  EXPECT_EQ(letters[0].x, l.X0 + 20 - 4);  // 100 - 80, less half its width
  EXPECT_EQ(letters[0].color, 100u + 'C');
  EXPECT_EQ(letters[1].x, l.X0 + 50 - 4);
  EXPECT_EQ(letters[2].x, l.X0 + 90 - 4);
  // Every channel runs from its last sample to its first.
  ASSERT_FALSE(r.curves.empty());
  EXPECT_EQ(r.curves[0][1].y(), int(l.B - (10 + 99) * 0.1));
  EXPECT_EQ(r.curves[0].back().y(), int(l.B - 10 * 0.1));
}

TEST(TracePageWalk, NoSamplesDrawNothingAndShortChannelsStop) {
  Trace empty(0);
  Recorder r;
  EXPECT_EQ(traces::walkPages(smallPages(0), fonts(0, 0, 0, 0, 0), empty.source, r, 1, 1), 0);
  EXPECT_TRUE(r.texts.empty());
  Trace t(11);
  t.channels[2].resize(5);
  Recorder s;
  traces::walkPages(smallPages(11), fonts(0, 0, 0, 0, 0), t.source, s, 1, 1);
  ASSERT_EQ(s.curves.size(), 4u);
  EXPECT_EQ(s.curves[0].size(), 12u);
  EXPECT_EQ(s.curves[2].size(), 6u);
}

TEST(TracePageHeader, AbiRunDataAndTheScfThreeItems) {
  traces::TraceRecord t;
  t.modelName = "3730";
  t.basecallerName = "KB";
  t.softwareVersion = "v1";
  t.comment = "note";
  t.sampleName = "s1";
  t.lane = 7;
  t.baseOrder = "GATC";
  t.signalStrengths = {53, 80, 61, 57};
  t.dyeSetPrimer = "dye";
  t.matrixName = "mtx";
  t.firstPoint = 0;
  t.lastPoint = 16301;
  t.runMonth = 3;
  t.runDay = 9;
  t.runYear = 2004;
  auto text = [](const std::vector<traces::HeaderItem>& items, int col, int line) {
    for (const auto& i : items)
      if (i.column == col && i.line == line) return i.text;
    return std::string("<none>");
  };
  const auto abi = traces::traceHeader(t, "C:\\runs\\3730.ab1");
  EXPECT_EQ(text(abi, 0, 0), "Model 3730");
  EXPECT_EQ(text(abi, 0, 1), "KB");
  EXPECT_EQ(text(abi, 0, 2), "v1");
  EXPECT_EQ(text(abi, 1, 0), "File: 3730.ab1");
  EXPECT_EQ(text(abi, 1, 1), "note");
  EXPECT_EQ(text(abi, 1, 2), "s1");
  EXPECT_EQ(text(abi, 1, 3), "Lane 7");
  EXPECT_EQ(text(abi, 2, 0), "Signal G:53 A:80 T:61 C:57");
  EXPECT_EQ(text(abi, 2, 1), "dye");
  EXPECT_EQ(text(abi, 2, 2), "mtx");
  EXPECT_EQ(text(abi, 2, 3), "Points 0 to 16301");
  EXPECT_EQ(text(abi, 3, 1), "3/9/2004");
  t.fromScf = true;
  const auto scf = traces::traceHeader(t, "/data/x.scf");
  ASSERT_EQ(scf.size(), 3u);
  EXPECT_EQ(text(scf, 0, 0), "SCF Sequence trace");
  EXPECT_EQ(text(scf, 0, 1), "Sample: s1");
  EXPECT_EQ(text(scf, 2, 0), "File: x.scf");
}

// The picture page drawn on an image with the picture geometry: a header, framed rows and
// coloured curves land inside the picture.
TEST(TracePagePicture, DrawsOnAnImageInsideThePicture) {
  Trace t(3000);
  for (size_t c = 0; c < 4; ++c)
    for (size_t j = 0; j < 3000; ++j) t.channels[c][j] = int32_t(10 * (c + 1) + j % 40);
  const QSize size = traces::picturePageSize(printer600(), 96, 96, QSize(1024, 768));
  QImage img(size, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  const traces::PageFonts pf = traces::pageFonts(QFont("Times New Roman"), QFont("Arial"));
  const PageFontMeasures fm = traces::measureFonts(pf, &img);
  PageDevice d;
  d.width = 1024;
  d.height = 768;
  d.picture = true;
  const PageLayout l = traces::layoutPage(d, fm, 0.7, 1.0, 60, 3000);
  ASSERT_TRUE(l.fits());
  t.source.channelColors = {0x0000FF, 0x00FF00, 0xFF0000, 0x00C0C0};
  {
    QPainter p(&img);
    traces::PainterPageSink sink(p, pf);
    traces::walkPages(l, fm, t.source, sink, l.pages, l.pages);
  }
  // The frame's left edge at X0 - 4 from the top row down, and black frame pixels at the right.
  EXPECT_EQ(img.pixelColor(l.X0 - 4, l.B), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(l.W + l.X0 + 2, l.B), QColor(Qt::black));
  bool red = false;
  for (int y = l.B - 100; y < l.B && !red; ++y)
    for (int x = l.X0; x < l.X0 + 100 && !red; ++x) red = img.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
}

// Long run data never overlap in the printed header: each text keeps to its column, cut
// with "..." where it would reach the next one.
TEST(TracePageHeader, LongFieldsKeepToTheirColumns) {
  traces::TraceRecord r;
  r.modelName = "3730";
  r.basecallerName = "KB.bcp";
  r.softwareVersion = "6258000-04 6258002-02 6258001-02 6258003-01 4359117-01";
  r.comment = "a comment long enough to run across the next two columns of the header";
  r.sampleName = "sample-with-a-name-of-many-characters-and-more";
  r.baseOrder = "GATC";
  r.dyeSetPrimer = "KB_3730_POP7_BDTv3.mob with more";
  r.matrixName = "a matrix name of some length as well";
  Trace t(3000);
  t.source.header = traces::traceHeader(r, "3730.ab1");
  t.source.pageNumbers = true;
  QImage img(1100, 850, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  const traces::PageFonts pf = traces::pageFonts(QFont("Times New Roman"), QFont("Arial"));
  const PageFontMeasures fm = traces::measureFonts(pf, &img);
  PageDevice d;
  d.width = 1100;
  d.height = 850;
  d.dpiX = d.dpiY = d.screenDpiX = 96;
  const PageLayout l = traces::layoutPage(d, fm, 1.0, 1.0, 60, 3000);
  ASSERT_TRUE(l.fits());
  Recorder rec;
  traces::walkPages(l, fm, t.source, rec, 1, 1);
  std::vector<Recorder::Text> header;
  for (const auto& x : rec.texts)
    if (x.font == traces::PageSink::Font::Header) header.push_back(x);
  ASSERT_GE(header.size(), 10u);
  bool cut = false;
  for (const auto& a : header) {
    cut = cut || (a.s.size() > 3 && a.s.substr(a.s.size() - 3) == "...");
    EXPECT_LE(a.x + fm.headerWidth(a.s), int(l.W + l.X0 + 4 * l.R)) << a.s;
    for (const auto& b : header) {
      if (&a != &b && a.y == b.y && a.x < b.x) {
        EXPECT_LT(a.x + fm.headerWidth(a.s), b.x) << a.s << " runs into " << b.s;
      }
    }
  }
  EXPECT_TRUE(cut);
}
