// The map painter on a recording sink: what it draws, where, compared as recorded calls.
#include "maps/enzymes.h"
#include "maps/sitesearch.h"
#include "plasmid/mappaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace plasmid;

namespace {

// Records every call; text is 6 pixels a character and 10 high, times the font factor.
class RecordingSink : public MapSink {
 public:
  // One recorded request. points holds two opposite corners for a box, both ends of a line or a
  // polygon's outline; color is the fill for a polygon. Pen widths and corner radii are not kept.
  struct Call {
    std::string what;
    std::vector<Point> points;
    std::string text;
    Color color = 0;
  };
  std::vector<Call> calls;
  double factor = 1;
  void setFont(const FontSpec&, double f) override { factor = f; }
  int textWidth(std::string_view s) override { return int(6 * factor) * int(s.size()); }
  int textHeight(std::string_view) override { return int(10 * factor); }
  void text(Point at, std::string_view s, Color c) override { calls.push_back({"text", {at}, std::string(s), c}); }
  void fillRect(const Rect& r, Color c) override { calls.push_back({"fill", {{r.left, r.top}, {r.right, r.bottom}}, "", c}); }
  void line(Point a, Point b, Color c, int) override { calls.push_back({"line", {a, b}, "", c}); }
  void rectangle(const Rect& r, Color c, int, std::optional<Color>) override {
    calls.push_back({"rect", {{r.left, r.top}, {r.right, r.bottom}}, "", c});
  }
  void ellipse(const Rect& r, Color c, int, std::optional<Color>) override {
    calls.push_back({"ellipse", {{r.left, r.top}, {r.right, r.bottom}}, "", c});
  }
  void roundRect(const Rect& r, int, int, Color c, int) override {
    calls.push_back({"round", {{r.left, r.top}, {r.right, r.bottom}}, "", c});
  }
  void polygon(const std::vector<Point>& pts, Color c, int, Color fill) override {
    calls.push_back({"polygon", pts, "", fill});
    (void)c;
  }
  std::vector<Call> all(const std::string& what) const {
    std::vector<Call> r;
    for (const auto& c : calls)
      if (c.what == what) r.push_back(c);
    return r;
  }
  // Gives the first text call with exactly this string, or null. The pointer goes into calls, so
  // it must not be used after further drawing on the same sink.
  const Call* textCall(const std::string& s) const {
    for (const auto& c : calls)
      if (c.what == "text" && c.text == s) return &c;
    return nullptr;
  }
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// A circular map of n bases in the box (100, 75)-(350, 325): centre (225, 200), r 125.
MapDocument circularMap(int32_t n) {
  MapDocument doc;
  doc.sequence = std::string(size_t(n), 'T');
  doc.map.seqLength = n;
  doc.map.style = 2;
  return doc;
}

// Angle 0 is twelve o'clock and angles grow clockwise. The offset is truncated before it meets the
// centre; truncating the sum instead could be a pixel off to the left of or above the centre. P(pi
// / 2, 125) is (350, 200).
Point P(double a, double q) {
  return {100 + 125 + int32_t(std::sin(a) * q), 75 + 125 - int32_t(std::cos(a) * q)};
}
double angleOf(double p, double n) { return p / n * kTwoPi; }

// An index of -1 means no link. A test that passes a real index also sets labelObject in that
// feature or site, because the two records point at each other.
drawStruct label(const std::string& text, int32_t feature, int32_t site) {
  drawStruct o;
  o.kind = 9;
  o.text = text;
  o.featureIndex = feature;
  o.shownEnzIndex = site;
  return o;
}

std::vector<maps::enzStruct> twoEnzymes() {
  auto r = maps::loadEnzymes(
      "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n",
      "enzyme.tab", maps::LoadKind::Plasmid);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.enzymes;
}

}  // namespace

TEST(PlasmidPainter, MarkAtBaseOneStandsAtTwelveWithItsNumberInside) {
  MapDocument doc = circularMap(1000);
  doc.map.marks = {1};
  RecordingSink sink;
  drawMapBody(doc, {}, sink, PaintTarget::mapImage());
  ASSERT_EQ(sink.all("ellipse").size(), 1u);
  EXPECT_EQ(sink.all("ellipse")[0].points, (std::vector<Point>{{100, 75}, {350, 325}}));
  const auto lines = sink.all("line");
  ASSERT_EQ(lines.size(), 1u);
  const Point from = lines[0].points[0], to = lines[0].points[1];
  // The angle is 0.00628, so the x offset truncates to 0, and the cosine just under 1 costs a
  // pixel: the tick runs from (225, 76) to (225, 88).
  EXPECT_EQ(from, P(angleOf(1, 1000), 125));
  EXPECT_EQ(to, P(angleOf(1, 1000), 113));
  EXPECT_GT(to.y, from.y);  // the tick points inward
  const auto* number = sink.textCall("1");
  ASSERT_NE(number, nullptr);
  // Left of the tick end by its width, below it.
  const Point anchor = P(angleOf(1, 1000), 111);
  // The anchor lies 2 pixels further in than the tick's end, at (225, 90); one character of 6
  // pixels puts the text at (219, 90).
  EXPECT_EQ(number->points[0], (Point{anchor.x - 6, anchor.y}));
  EXPECT_LE(number->points[0].x + 6, to.x + 1);
  EXPECT_GT(number->points[0].y, to.y);
}

TEST(PlasmidPainter, CloseMarksTakeTwoLevels) {
  MapDocument doc = circularMap(1000);
  // Ten bases are about 8 pixels on a circle of radius 125, while a three-digit number is 18 wide,
  // so the two cannot share a row. The list is out of order, yet 100 is expected first.
  doc.map.marks = {110, 100};
  RecordingSink sink;
  drawMapBody(doc, {}, sink, PaintTarget::mapImage());
  const auto lines = sink.all("line");
  ASSERT_EQ(lines.size(), 2u);
  // Label row e = height("AA") + s = 11: the later mark's tick is one row longer inward.
  EXPECT_EQ(lines[0].points[1], P(angleOf(100, 1000), 113));
  EXPECT_EQ(lines[1].points[1], P(angleOf(110, 1000), 113 - 11));
}

TEST(PlasmidPainter, FeatureAcrossTheOriginRunsThroughTwelve) {
  MapDocument doc = circularMap(1000);
  featureStruct f;
  f.featType = 3;
  f.featName = "ori";
  // From 900 over 1000 to 100 is 200 bases, 36 degrees on either side of twelve. A sector taken
  // the other way round would fill the bottom half, which the y < 200 check rules out.
  f.featStart = 900;
  f.featEnd = 100;
  f.crossesOrigin = true;
  f.forward = true;  // end < start, inverted because it crosses the origin
  f.labelObject = 0;
  f.featFillColor = 0x00FF00;
  doc.map.features.push_back(f);
  doc.objects.push_back(label("ori", 0, -1));
  RecordingSink sink;
  drawMapBody(doc, {}, sink, PaintTarget::mapImage());
  const auto polys = sink.all("polygon");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0].color, 0x00FF00u);
  // The outer arc passes over twelve o'clock; no point lies in the bottom half.
  bool atTwelve = false;
  for (Point p : polys[0].points) {
    atTwelve = atTwelve || (std::abs(p.x - 225) <= 1 && p.y < 75);
    EXPECT_LT(p.y, 200) << p.x << "," << p.y;
  }
  EXPECT_TRUE(atTwelve);
  // The label's first place: left of and above P(2pi, r + t + 6), t = 6.
  const Point anchor = P(kTwoPi, 125 + 6 + 6);
  EXPECT_TRUE(doc.map.features[0].labelPlaced);
  // The middle of 900 to 1100 is base 1000, hence the angle 2pi. The anchor (225, 63) is the
  // label's bottom-right corner, and 18 by 10 pixels of text put its top-left at (207, 53).
  EXPECT_EQ(doc.objects[0].endPoint, anchor);
  EXPECT_EQ(doc.objects[0].startPoint, (Point{anchor.x - 18, anchor.y - 10}));
}

TEST(PlasmidPainter, ShortArrowHeadIsTwoThirdsOfItsLength) {
  MapDocument doc = circularMap(1000);
  featureStruct f;
  f.featType = 1;
  f.featStart = 100;
  f.featEnd = 110;
  f.forward = true;
  doc.map.features.push_back(f);
  RecordingSink sink;
  drawMapBody(doc, {}, sink, PaintTarget::mapImage());
  const auto polys = sink.all("polygon");
  ASSERT_EQ(polys.size(), 1u);
  const auto& pts = polys[0].points;
  const double a1 = angleOf(100, 1000), a2 = angleOf(110, 1000);
  const double barbAt = a2 - (a2 - a1) * 2 / 3;
  EXPECT_EQ(pts.front(), P(a2, 125));  // the tip
  // The outline starts at the tip on the circle, goes out to the barb at radius 138 and back to
  // the shaft edge at 131. It returns by the inner barb at 112 and closes on the tip.
  EXPECT_EQ(pts[1], P(barbAt, 125 + 6 + 7));
  EXPECT_EQ(pts[2], P(barbAt, 125 + 6));
  EXPECT_EQ(pts.back(), P(a2, 125));
  EXPECT_EQ(pts[pts.size() - 2], P(barbAt, 125 - 6 - 7));
}

TEST(PlasmidPainter, MovedSiteLabelKeepsItsPlaceAndTheLeaderMeetsIt) {
  MapDocument doc = circularMap(1000);
  showEnzStruct s;
  s.enzName = "EcoRI";
  s.sitePos = 250;  // three o'clock: S = (350, 200)
  s.labelObject = 0;
  s.labelPlaced = true;
  doc.map.shownSites.push_back(s);
  drawStruct l = label("EcoRI 250", -1, 0);
  l.startPoint = {400, 100};
  l.endPoint = {454, 112};
  l.bounds = {400, 100, 454, 112};
  doc.objects.push_back(l);
  // Each expected end lies 3 pixels off the label's box. In the first case left 400 - 3 and bottom
  // 112 + 3 give (397, 115); in the third the middle of 300 and 380 is 340, and top 250 - 3 is
  // 247.
  struct Case {
    Rect bounds;
    Point end;
  } cases[] = {
      {{400, 100, 454, 112}, {397, 115}},  // right of the site and well above: bottom-left
      {{400, 195, 454, 207}, {397, 201}},  // level with the site: middle of its left side
      {{300, 250, 380, 262}, {340, 247}},  // straddling its x, below: over the top
      {{200, 180, 300, 192}, {303, 186}},  // to the left: the right side
  };
  for (const Case& c : cases) {
    // Between cases only bounds changes, while startPoint and endPoint keep their first values, so
    // the leader has to be worked out from bounds.
    doc.objects[0].bounds = c.bounds;
    RecordingSink sink;
    drawMapBody(doc, {}, sink, PaintTarget::mapImage());
    const auto lines = sink.all("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], (Point{350, 200}));
    EXPECT_EQ(lines[0].points[1], c.end) << c.bounds.left << "," << c.bounds.top;
    EXPECT_EQ(doc.objects[0].bounds, c.bounds);  // a placed label is not moved
  }
}

TEST(PlasmidPainter, PolylinkerReadBackwardsShowsTheComplementAbove) {
  MapDocument doc = circularMap(20);
  doc.sequence = "AACCGGTTACGTAAACCCGG";
  doc.map.showPolylinker = true;
  doc.map.polyFrom = 10;
  doc.map.polyTo = 5;
  SiteTables t;
  // The complement is stored base for base in the order of the sequence. Turning it round for a
  // backward polylinker is left to the painter.
  for (char c : doc.sequence) t.complement += char(maps::complementOf(uint8_t(c)));
  RecordingSink sink;
  drawMapBody(doc, t, sink, PaintTarget::mapImage());
  // Bases 5..10 are GGTTAC; complement CCAATG; both reversed.
  const auto* top = sink.textCall("GTAACC");
  const auto* bottom = sink.textCall("CATTGG");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  // y grows downward, so the smaller value is the upper row. Read backwards, the complement runs
  // 5' to 3' from left to right.
  EXPECT_LT(top->points[0].y, bottom->points[0].y);
  ASSERT_NE(sink.textCall("10"), nullptr);
  ASSERT_NE(sink.textCall("5"), nullptr);
  EXPECT_LT(sink.textCall("10")->points[0].x, top->points[0].x);
  EXPECT_GT(sink.textCall("5")->points[0].x, top->points[0].x);
}

TEST(PlasmidPainter, OnlyEnzymesCuttingOnceAreNamedOverThePolylinker) {
  std::string seq(200, 'T');
  seq.replace(50, 6, "GAATTC");   // EcoRI once, cut at 52
  seq.replace(60, 6, "GGATCC");   // BamHI twice
  // This second site covers bases 151 to 156, outside the shown stretch of 45 to 70. BamHI must
  // still go unnamed, so cuts count over the whole sequence.
  seq.replace(150, 6, "GGATCC");
  MapDocument doc = circularMap(200);
  doc.sequence = seq;
  doc.map.showPolylinker = true;
  doc.map.polyFrom = 45;
  doc.map.polyTo = 70;
  auto enzymes = twoEnzymes();
  const maps::SiteMap sites = maps::findSites(seq, enzymes, true, maps::kPlasmidCellCap);
  // Positions are filled in from the finished search, so this follows findSites. SiteTables then
  // points at enzymes and sites, which must outlive the painting.
  maps::storePositions(sites, enzymes);
  SiteTables t{&enzymes, &sites, std::string(seq.size(), 'A')};
  RecordingSink sink;
  drawMapBody(doc, t, sink, PaintTarget::mapImage());
  const auto* eco = sink.textCall("EcoRI");
  ASSERT_NE(eco, nullptr);
  EXPECT_EQ(sink.textCall("BamHI"), nullptr);
  const auto* row = sink.textCall(seq.substr(44, 26));
  ASSERT_NE(row, nullptr);
  // At the column of base 52 (base 45 in column 0), one row above the bases.
  EXPECT_EQ(eco->points[0].x, row->points[0].x + 7 * 6);
  EXPECT_EQ(eco->points[0].y, row->points[0].y - 10);
}

TEST(PlasmidPainter, ExportDoublesCoordinatesAndTextButNotLineWidths) {
  MapDocument doc = circularMap(1000);
  drawStruct arrow;
  arrow.kind = 10;
  arrow.startPoint = {10, 10};
  arrow.endPoint = {10, 60};
  arrow.lineWidth = 3;
  doc.objects.push_back(arrow);
  drawStruct text = label("Hi", -1, -1);
  text.startPoint = {40, 50};
  doc.objects.push_back(text);
  RecordingSink sink;
  // 192 over 96 is a scale of 2, so the arrow's end (10, 60) becomes (20, 120).
  drawObjects(doc, sink, PaintTarget::exportPicture(192, 96));
  ASSERT_EQ(sink.all("line").size(), 1u);
  EXPECT_EQ(sink.all("line")[0].points, (std::vector<Point>{{20, 20}, {20, 120}}));
  const auto head = sink.all("polygon")[0].points;
  EXPECT_NEAR(std::abs(head[0].x - head[1].x), 12, 1);  // doubled head
  EXPECT_EQ(sink.factor, 2.0);                            // doubled text
  EXPECT_EQ(sink.textCall("Hi")->points[0], (Point{80, 100}));
  // On the printer the page origin is added.
  RecordingSink printer;
  drawObjects(doc, printer, PaintTarget::printer(600, 96, {600, 600}));
  // 600 over 96 is 6.25, so 10 becomes 62.5 and comes out as 62 before the origin of 600 is added.
  EXPECT_EQ(printer.all("line")[0].points[0], (Point{600 + 62, 600 + 62}));
}

TEST(PlasmidPainter, LinearMapDrawsALineAndTicksBelowIt) {
  MapDocument doc = circularMap(1000);
  doc.map.style = 3;
  doc.map.marks = {500};
  RecordingSink sink;
  drawMapBody(doc, {}, sink, PaintTarget::mapImage());
  EXPECT_FALSE(doc.map.circular);
  const auto lines = sink.all("line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<Point>{{100, 75}, {350, 75}}));
  // Base 500 of 1000 is half of the 250 pixel width, so x is 100 + 125. The tick starts 2 pixels
  // under the line and is 9 long.
  EXPECT_EQ(lines[1].points, (std::vector<Point>{{225, 77}, {225, 86}}));
}

TEST(PlasmidPainter, OtherStylesDrawNoBackbone) {
  // Styles 2 and 3 are the circle and the line of the tests above; with these four neither shape
  // may appear.
  for (uint8_t style : {0, 1, 4, 5}) {
    MapDocument doc = circularMap(1000);
    doc.map.style = style;
    RecordingSink sink;
    drawMapBody(doc, {}, sink, PaintTarget::mapImage());
    EXPECT_TRUE(sink.all("ellipse").empty());
    EXPECT_TRUE(sink.all("line").empty());
  }
}
