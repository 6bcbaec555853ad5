// The map document: marks of a new map, renumbering after objects move or go, the
// selection, hit and handle tests, the arrow head and the label levels.
#include "plasmid/mapdoc.h"
#include "plasmid/mappaint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plasmid;

namespace {

// Eight pixels per character, twelve high: enough to place texts.
Point fixedMeasure(const FontSpec&, const std::string& t) { return {int32_t(t.size()) * 8, 12}; }

drawStruct textObject(const std::string& text, Point at) {
  drawStruct o;
  o.kind = 9;
  o.text = text;
  o.startPoint = at;
  o.endPoint = {at.x + 8 * int32_t(text.size()), at.y + 12};
  o.bounds = boundsOf(o.startPoint, o.endPoint);
  return o;
}

drawStruct shape(uint8_t kind, Point a, Point b) {
  drawStruct o;
  o.kind = kind;
  o.shapeFlag = 1;
  o.startPoint = a;
  o.endPoint = b;
  o.bounds = boundsOf(a, b);
  return o;
}

}  // namespace

TEST(PlasmidNewMap, TenMarksAtEveryTenthOfTheLength) {
  EXPECT_EQ(newMarks(95), (std::vector<int32_t>{1, 10, 19, 28, 37, 46, 55, 64, 73, 82}));
  EXPECT_EQ(newMarks(7), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(PlasmidNewMap, TitleAndSizeTextsCentredInTheCircle) {
  MapDocument doc;
  initNewMap(doc, std::string(95, 'A'), "pTest", NewMapDefaults{}, fixedMeasure);
  ASSERT_EQ(doc.objects.size(), 2u);
  EXPECT_EQ(doc.map.titleObject, 0);
  EXPECT_EQ(doc.map.title, "pTest");
  EXPECT_EQ(doc.map.seqLength, 95);
  EXPECT_EQ(doc.map.bottomRight, (Point{350, 325}));
  const drawStruct& t = doc.objects[0];
  const drawStruct& s = doc.objects[1];
  EXPECT_EQ(t.text, "pTest");
  EXPECT_EQ(s.text, "95 bp");
  // r = 125: the title at 100 + 125 - 40/2, 75 + 125 - (24 + 4)/2; the size 16 lower.
  EXPECT_EQ(t.startPoint, (Point{205, 186}));
  EXPECT_EQ(s.startPoint, (Point{205, 202}));
  EXPECT_EQ(t.bounds, (Rect{205, 186, 245, 198}));
  EXPECT_EQ(t.groupIndex, -1);
  EXPECT_EQ(t.featureIndex, -1);
  EXPECT_EQ(t.shownEnzIndex, -1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidObjects, RenumberingFollowsEveryReference) {
  MapDocument doc;
  doc.sequence = std::string(1000, 'A');
  doc.map.seqLength = 1000;
  for (int i = 0; i < 6; ++i) doc.objects.push_back(textObject("o" + std::to_string(i), {10 * i, 10}));
  doc.map.titleObject = 4;
  featureStruct f;
  f.labelObject = 5;
  doc.map.features.push_back(f);
  doc.objects[5].featureIndex = 0;
  showEnzStruct site;
  site.labelObject = 2;
  doc.map.shownSites.push_back(site);
  doc.objects[2].shownEnzIndex = 0;
  doc.groups.push_back({0, {1, 3, 5}, {}});
  for (int p : {1, 3, 5}) doc.objects[size_t(p)].groupIndex = 0;
  setSelected(doc, 3, true);
  setSelected(doc, 1, true);
  setSelected(doc, 5, true);
  ASSERT_EQ(checkInvariants(doc), "");

  removeObject(doc, 1);
  EXPECT_EQ(doc.objects.size(), 5u);
  EXPECT_EQ(doc.selection.items, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(doc.groups[0].objects, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(doc.map.titleObject, 3);
  EXPECT_EQ(doc.map.features[0].labelObject, 4);
  EXPECT_EQ(doc.map.shownSites[0].labelObject, 1);
  EXPECT_EQ(checkInvariants(doc), "");

  // Moving the feature label to the bottom of the stack shifts everything below it up.
  moveObject(doc, 4, 0);
  EXPECT_EQ(doc.objects[0].featureIndex, 0);
  EXPECT_EQ(doc.map.features[0].labelObject, 0);
  EXPECT_EQ(doc.map.titleObject, 4);
  EXPECT_EQ(doc.map.shownSites[0].labelObject, 2);
  EXPECT_EQ(doc.selection.items, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(checkInvariants(doc), "");

  // The title object removed: no title object and no title.
  removeObject(doc, 4);
  EXPECT_EQ(doc.map.titleObject, -1);
  EXPECT_EQ(doc.map.title, "");
  // A removed label leaves its feature without one.
  removeObject(doc, 0);
  EXPECT_EQ(doc.map.features[0].labelObject, -1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidObjects, InvariantCheckerCatchesBrokenReferences) {
  MapDocument doc;
  doc.objects.push_back(textObject("a", {0, 0}));
  doc.objects[0].selected = true;  // not in the list
  EXPECT_NE(checkInvariants(doc), "");
  doc.objects[0].selected = false;
  doc.objects[0].groupIndex = 0;  // no such group
  EXPECT_NE(checkInvariants(doc), "");
  doc.objects[0].groupIndex = -1;
  doc.selection.items = {0, 0};
  doc.objects[0].selected = true;
  EXPECT_NE(checkInvariants(doc), "");
}

TEST(PlasmidObjects, SelectingTwiceKeepsOneEntry) {
  MapDocument doc;
  doc.objects.push_back(textObject("a", {0, 0}));
  setSelected(doc, 0, true);
  setSelected(doc, 0, true);
  EXPECT_EQ(doc.selection.items.size(), 1u);
  EXPECT_FALSE(setSelected(doc, 1, true));
  setSelected(doc, 0, false);
  EXPECT_TRUE(doc.selection.items.empty());
  EXPECT_FALSE(doc.objects[0].selected);
}

TEST(PlasmidObjects, TheThousandthObjectIsTheLast) {
  MapDocument doc;
  for (int i = 0; i < kMaxObjects; ++i) ASSERT_TRUE(appendObject(doc, shape(2, {0, 0}, {1, 1})));
  EXPECT_FALSE(appendObject(doc, shape(2, {0, 0}, {1, 1})));
  EXPECT_EQ(doc.objects.size(), size_t(kMaxObjects));
}

TEST(PlasmidObjects, HitTestTakesTheTopmostByItsBounds) {
  MapDocument doc;
  doc.objects.push_back(shape(6, {10, 10}, {50, 50}));
  doc.objects.push_back(shape(3, {40, 40}, {80, 80}));
  doc.objects.push_back(shape(1, {120, 100}, {100, 120}));  // drawn right to left
  doc.objects.push_back(textObject("", {200, 200}));        // empty text: zero width
  struct Case {
    int x, y, hit;
  } cases[] = {{45, 45, 1}, {10, 10, 0}, {50, 50, 1}, {9, 10, -1}, {81, 80, -1},
               {110, 110, 2}, {101, 119, 2}, {200, 205, 3}, {201, 205, -1}};
  for (const Case& c : cases) EXPECT_EQ(hitTest(doc, c.x, c.y), c.hit) << c.x << "," << c.y;
  // A line drawn either way over the same points has the same bounds.
  EXPECT_EQ(shape(1, {120, 100}, {100, 120}).bounds, shape(1, {100, 120}, {120, 100}).bounds);
}

TEST(PlasmidObjects, HandleTestCountsCornersAndLineEnds) {
  const drawStruct box = shape(2, {10, 20}, {50, 60});
  const drawStruct line = shape(1, {10, 60}, {50, 20});  // ends at bottom-left and top-right
  struct Case {
    const drawStruct* o;
    int x, y, handle;
  } cases[] = {{&box, 10, 20, 1}, {&box, 13, 23, 1}, {&box, 14, 20, 0}, {&box, 50, 20, 2},
               {&box, 10, 60, 3}, {&box, 47, 57, 4}, {&box, 30, 40, 0}, {&line, 10, 20, 0},
               {&line, 50, 20, 2}, {&line, 10, 60, 3}, {&line, 50, 60, 0}};
  for (const Case& c : cases) EXPECT_EQ(handleAt(*c.o, c.x, c.y), c.handle) << c.x << "," << c.y;
  // Handles of a box: top-left, bottom-left, top-right, bottom-right, 8 pixels square.
  const auto r = handleRects(box, 4);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], (Rect{6, 16, 14, 24}));
  EXPECT_EQ(r[1], (Rect{6, 56, 14, 64}));
  EXPECT_EQ(handleRects(line, 4).size(), 2u);
}

TEST(PlasmidObjects, ArrowHeadLiesBehindTheTip) {
  struct Case {
    Point from, tip;
    int dx, dy;  // sign of the head corners' offset from the tip (0: either side)
  } cases[] = {
      {{100, 100}, {100, 200}, 0, -1},  // straight down: head above the tip
      {{100, 200}, {100, 100}, 0, +1},  // straight up: below
      {{200, 100}, {100, 100}, +1, 0},  // right to left: on the right
      {{100, 100}, {200, 100}, -1, 0},  // left to right: on the left
  };
  for (const Case& c : cases) {
    const auto [A, B] = arrowHead(c.from, c.tip, 1.0);
    for (Point p : {A, B}) {
      if (c.dy) {
        EXPECT_GT((p.y - c.tip.y) * c.dy, 0) << c.tip.x << "," << c.tip.y;
      }
      if (c.dx) {
        EXPECT_GT((p.x - c.tip.x) * c.dx, 0) << c.tip.x << "," << c.tip.y;
      }
    }
    // The head is about ten pixels long and six wide.
    EXPECT_NEAR(std::hypot(A.x - B.x, A.y - B.y), 6, 1.5);
  }
  // Doubled scale doubles the head.
  const auto [A2, B2] = arrowHead({100, 100}, {100, 300}, 2.0);
  EXPECT_NEAR(std::hypot(A2.x - B2.x, A2.y - B2.y), 12, 1.5);
}

TEST(PlasmidOrdering, CloseMarksTakeRisingLevels) {
  MapDocument doc;
  doc.map.seqLength = 1000;  // gap 22 bases
  doc.map.marks = {500, 100, 110, 1};
  orderMarks(doc);
  EXPECT_EQ(doc.map.marks, (std::vector<int32_t>{1, 100, 110, 500}));
  EXPECT_EQ(doc.markLevels, (std::vector<int32_t>{0, 0, 1, 0}));
}

TEST(PlasmidOrdering, SitesSortByPositionAndTheirLabelsFollow) {
  MapDocument doc;
  doc.map.seqLength = 1000;
  for (int i = 0; i < 3; ++i) doc.objects.push_back(textObject("s", {0, 0}));
  const int32_t pos[3] = {700, 20, 30};
  for (int i = 0; i < 3; ++i) {
    showEnzStruct s;
    s.sitePos = pos[i];
    s.labelObject = i;
    doc.objects[size_t(i)].shownEnzIndex = i;
    doc.map.shownSites.push_back(s);
  }
  orderShownSites(doc);
  EXPECT_EQ(doc.map.shownSites[0].sitePos, 20);
  EXPECT_EQ(doc.map.shownSites[2].sitePos, 700);
  EXPECT_EQ(doc.objects[0].shownEnzIndex, 2);
  EXPECT_EQ(doc.siteLevels, (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(checkInvariants(doc), "");
}
