// Edits of the drawing objects as document functions: delete with nested groups and a site
// label, group and ungroup, capacities, resize fractions, the object-properties corner rules,
// and random sequences of edits under the invariant checker.
#include "plasmid/mapedit.h"

#include <gtest/gtest.h>

#include <random>

using namespace plasmid;

namespace {

Point fixedMeasure(const FontSpec& f, const std::string& t) {
  // Width grows with the font so a resized text's width follows its height.
  return {int32_t(t.size()) * f.size, f.size * 4 / 3};
}

drawStruct shape(uint8_t kind, Point a, Point b) { return newShape(kind, a, b, NewObjectStyle{}); }

void select(MapDocument& doc, std::initializer_list<int32_t> ps) {
  for (int32_t p : ps) setSelected(doc, p, true);
}
void clearSelection(MapDocument& doc) {
  while (!doc.selection.items.empty()) setSelected(doc, doc.selection.items.back(), false);
}

// Five shapes, a title text at 0 and a shown site whose label is object 6.
MapDocument sample() {
  MapDocument doc;
  doc.objects.push_back(newText("pTitle", {10, 10}, {48, 12}, FontSpec{}, 0));
  doc.map.titleObject = 0;
  doc.map.title = "pTitle";
  for (int i = 1; i <= 5; ++i) doc.objects.push_back(shape(2, {i * 20, 40}, {i * 20 + 10, 50}));
  drawStruct label = newText("EcoRI 42", {200, 10}, {64, 12}, FontSpec{}, 0);
  label.shownEnzIndex = 0;
  doc.objects.push_back(label);
  showEnzStruct site;
  site.enzName = "EcoRI";
  site.sitePos = 42;
  site.labelObject = 6;
  doc.map.shownSites.push_back(site);
  featureStruct feat;
  feat.featName = "amp";
  doc.map.features.push_back(feat);
  doc.objects[5].featureIndex = 0;  // shape 5 stands in as the feature's label
  doc.map.features[0].labelObject = 5;
  return doc;
}

}  // namespace

TEST(PlasmidEdit, DeleteTakesNestedGroupsApartAndKeepsTheSiteLabel) {
  MapDocument doc = sample();
  select(doc, {1, 2});
  ASSERT_EQ(groupSelection(doc).group, 0);
  clearSelection(doc);
  select(doc, {1, 2, 3});
  ASSERT_EQ(groupSelection(doc).group, 1);  // holds group 0 as its subgroup
  EXPECT_EQ(doc.groups[1].subgroups, std::vector<int32_t>{0});
  clearSelection(doc);
  select(doc, {2, 6, 0});
  const DeleteResult r = deleteSelection(doc);
  ASSERT_EQ(checkInvariants(doc), "");
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(r.siteLabels, std::vector<int32_t>{0});
  EXPECT_TRUE(doc.selection.items.empty());
  // The title went with its object; the site label stays and is renumbered.
  EXPECT_EQ(doc.map.titleObject, -1);
  EXPECT_EQ(doc.map.title, "");
  ASSERT_EQ(doc.objects.size(), 5u);
  EXPECT_EQ(doc.map.shownSites[0].labelObject, 4);
  EXPECT_FALSE(doc.objects[4].selected);
  // One selected object was grouped: one level of nesting went.
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(doc.groups[0].objects, std::vector<int32_t>{0});  // old object 1
  EXPECT_EQ(doc.objects[0].groupIndex, 0);
  EXPECT_EQ(doc.objects[1].groupIndex, -1);  // old object 3
}

TEST(PlasmidEdit, DeletingAFeatureLabelLeavesTheFeatureWithoutOne) {
  MapDocument doc = sample();
  select(doc, {5});
  deleteSelection(doc);
  EXPECT_EQ(doc.map.features[0].labelObject, -1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidEdit, GroupingTwoGroupsAndUngroupingTwice) {
  MapDocument doc = sample();
  select(doc, {1, 2});
  groupSelection(doc);
  clearSelection(doc);
  select(doc, {3, 4});
  groupSelection(doc);
  clearSelection(doc);
  select(doc, {1, 2, 3, 4});
  EXPECT_EQ(groupSelection(doc).group, 2);
  EXPECT_EQ(doc.groups[2].subgroups, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ungroupSelection(doc), std::vector<int32_t>{2});
  ASSERT_EQ(checkInvariants(doc), "");
  EXPECT_EQ(doc.objects[1].groupIndex, 0);
  EXPECT_EQ(doc.objects[4].groupIndex, 1);
  EXPECT_EQ(ungroupSelection(doc), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(doc.groups.empty());
  for (const auto& o : doc.objects) EXPECT_EQ(o.groupIndex, -1);
  // The selection stays through both.
  EXPECT_EQ(doc.selection.items, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PlasmidEdit, APartOfAGroupGroupedReturnsToTheLargerGroup) {
  MapDocument doc = sample();
  select(doc, {1, 2, 3});
  groupSelection(doc);
  clearSelection(doc);
  select(doc, {2, 3});
  groupSelection(doc);
  EXPECT_EQ(doc.objects[1].groupIndex, 0);
  EXPECT_EQ(doc.objects[2].groupIndex, 1);
  ungroupSelection(doc);
  EXPECT_EQ(doc.objects[2].groupIndex, 0);
  EXPECT_EQ(doc.objects[3].groupIndex, 0);
  EXPECT_EQ(checkInvariants(doc), "");
}

// Ungrouping an inner group removes it while an outer group still names it as a subgroup;
// a later ungroup of the outer one must not hand its members a group that is gone.
TEST(PlasmidEdit, UngroupNeverLeavesAReferenceToARemovedGroup) {
  MapDocument doc = sample();
  select(doc, {1, 2});
  groupSelection(doc);  // group 0
  clearSelection(doc);
  select(doc, {1});
  groupSelection(doc);  // group 1 = {1}, subgroup 0; object 2 stays in group 0
  clearSelection(doc);
  select(doc, {2});
  ungroupSelection(doc);  // removes group 0; group 1 becomes 0
  ASSERT_EQ(checkInvariants(doc), "");
  EXPECT_TRUE(doc.groups[0].subgroups.empty());
  clearSelection(doc);
  select(doc, {1});
  ungroupSelection(doc);
  EXPECT_EQ(checkInvariants(doc), "");
  EXPECT_EQ(doc.objects[1].groupIndex, -1);
  // Members restored to a subgroup that the same command removes end ungrouped too.
  MapDocument d2 = sample();
  select(d2, {1, 2});
  groupSelection(d2);  // 0
  clearSelection(d2);
  select(d2, {1, 3});
  groupSelection(d2);  // 1 = {1, 3}, subgroup 0
  clearSelection(d2);
  select(d2, {2, 1});  // group 0 collected before group 1
  ungroupSelection(d2);
  EXPECT_EQ(checkInvariants(d2), "");
  EXPECT_TRUE(d2.groups.empty());
}

TEST(PlasmidEdit, CapacitiesRefuseObjectsAndGroups) {
  MapDocument doc;
  for (int i = 0; i < kMaxObjects; ++i) ASSERT_EQ(addObject(doc, shape(1, {i, 0}, {i, 5})), i);
  EXPECT_EQ(addObject(doc, shape(1, {0, 0}, {5, 5})), -1);
  EXPECT_EQ(doc.objects.size(), size_t(kMaxObjects));
  for (int g = 0; g < kMaxGroups; ++g) {
    clearSelection(doc);
    select(doc, {g});
    ASSERT_EQ(groupSelection(doc).group, g);
  }
  clearSelection(doc);
  select(doc, {500});
  const GroupResult r = groupSelection(doc);
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(doc.groups.size(), size_t(kMaxGroups));
  EXPECT_EQ(doc.objects[500].groupIndex, -1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidEdit, ResizeFractionsScaleEveryObjectInTheCommonBox) {
  MapDocument doc;
  addObject(doc, shape(2, {0, 0}, {100, 50}));
  addObject(doc, shape(1, {50, 0}, {50, 50}));  // zero width: takes the box's full width
  select(doc, {0, 1});
  const ResizeFractions fr = resizeFractions(doc, doc.selection.items);
  EXPECT_EQ(fr.box, (Rect{0, 0, 100, 50}));
  const Rect box = moveCorner(fr.box, 4, 100, 50);
  EXPECT_EQ(box, (Rect{0, 0, 200, 100}));
  resizeFromFractions(doc, fr, box, fixedMeasure);
  EXPECT_EQ(doc.objects[0].bounds, (Rect{0, 0, 200, 100}));
  EXPECT_EQ(doc.objects[1].startPoint, (Point{100, 0}));
  EXPECT_EQ(doc.objects[1].endPoint, (Point{100, 100}));
  // A single zero-width object stretches to the box from its own fractions.
  MapDocument one;
  addObject(one, shape(1, {10, 10}, {10, 30}));
  select(one, {0});
  const ResizeFractions f1 = resizeFractions(one, one.selection.items);
  resizeFromFractions(one, f1, moveCorner(f1.box, 2, 20, 0), fixedMeasure);
  EXPECT_EQ(one.objects[0].bounds, (Rect{10, 10, 30, 30}));
}

TEST(PlasmidEdit, ResizedTextTakesTheBoxHeightAsItsFontHeight) {
  MapDocument doc;
  addObject(doc, newText("abc", {10, 10}, {36, 16}, FontSpec{"Arial", 12}, 0));
  select(doc, {0});
  const ResizeFractions fr = resizeFractions(doc, doc.selection.items);
  resizeFromFractions(doc, fr, moveCorner(fr.box, 4, 0, 16), fixedMeasure);
  const drawStruct& t = doc.objects[0];
  EXPECT_EQ(t.font.size, 24);  // 32 pixels
  EXPECT_EQ(t.bounds, (Rect{10, 10, 10 + 3 * 24, 42}));
  EXPECT_EQ(t.startPoint, (Point{10, 10}));
  EXPECT_EQ(t.endPoint, (Point{82, 42}));
}

TEST(PlasmidEdit, ObjectPropertiesKeepTheStartCornerAndSwapFills) {
  struct Case {
    const char* what;
    uint8_t kind;
    Point start, end;
    bool filled;
    uint8_t kindAfter;
    Point startAfter, endAfter;
  };
  // Each resized to 40 x 20 at (100, 200).
  const Case cases[] = {
      {"line bottom-left to top-right", 1, {10, 50}, {30, 10}, true, 1, {100, 220}, {140, 200}},
      {"line top-left to bottom-right", 1, {10, 10}, {30, 50}, false, 1, {100, 200}, {140, 220}},
      {"rectangle from its bottom-right", 2, {30, 50}, {10, 10}, true, 6, {140, 220}, {100, 200}},
      {"hollow ellipse filled", 3, {30, 10}, {10, 50}, true, 7, {140, 200}, {100, 220}},
      {"solid ellipse cleared", 7, {10, 10}, {30, 50}, false, 3, {100, 200}, {140, 220}},
      {"solid rectangle stays", 6, {10, 10}, {30, 50}, true, 6, {100, 200}, {140, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapDocument doc;
    addObject(doc, shape(c.kind, c.start, c.end));
    ObjectProps p = objectProps(doc.objects[0]);
    p.x = 100, p.y = 200, p.width = 40, p.height = 20, p.filled = c.filled, p.lineWidth = 25;
    p.lineColor = 0x0000FF;
    applyObjectProperties(doc, 0, p, fixedMeasure);
    const drawStruct& o = doc.objects[0];
    EXPECT_EQ(o.kind, c.kindAfter);
    EXPECT_EQ(o.startPoint, c.startAfter);
    EXPECT_EQ(o.endPoint, c.endAfter);
    EXPECT_EQ(o.bounds, (Rect{100, 200, 140, 220}));
    EXPECT_EQ(o.lineWidth, 25);
    EXPECT_EQ(o.lineColor, 0x0000FFu);
  }
}

TEST(PlasmidEdit, TextPropertiesFollowTheLineColourAndRenameTheTitle) {
  MapDocument doc = sample();
  ObjectProps p = objectProps(doc.objects[0]);
  EXPECT_EQ(p.text, "pTitle");
  p.text = "pNew";
  p.font = FontSpec{"Arial", 9, true};
  p.font.color = 0x00FF00;  // the font dialog's colour gives way to the swatch
  p.lineColor = 0xFF0000;
  p.x = 5, p.y = 6;
  applyObjectProperties(doc, 0, p, fixedMeasure);
  const drawStruct& t = doc.objects[0];
  EXPECT_EQ(t.text, "pNew");
  EXPECT_EQ(t.font.color, 0xFF0000u);
  EXPECT_TRUE(t.font.bold);
  EXPECT_EQ(t.bounds, (Rect{5, 6, 5 + 4 * 9, 6 + 12}));
  EXPECT_EQ(t.startPoint, (Point{5, 6}));
  EXPECT_EQ(doc.map.title, "pNew");
}

TEST(PlasmidEdit, RandomEditsKeepEveryReferenceSound) {
  std::mt19937 rng(66);
  for (int round = 0; round < 20; ++round) {
    MapDocument doc = sample();
    for (int step = 0; step < 300; ++step) {
      const int n = int(doc.objects.size());
      switch (rng() % 7) {
        case 0:
        case 1:
          addObject(doc, shape(uint8_t(1 + rng() % 3), {int(rng() % 400), int(rng() % 400)},
                               {int(rng() % 400), int(rng() % 400)}));
          break;
        case 2:
          if (n) setSelected(doc, int(rng() % n), rng() % 3 != 0);
          break;
        case 3:
          deleteSelection(doc);
          break;
        case 4:
          groupSelection(doc);
          break;
        case 5:
          ungroupSelection(doc);
          break;
        case 6: {
          // A shown site goes with its label (the window's site removal does the same).
          if (doc.map.shownSites.empty()) break;
          const int32_t l = doc.map.shownSites[0].labelObject;
          doc.map.shownSites.erase(doc.map.shownSites.begin());
          if (l >= 0) {
            doc.objects[size_t(l)].shownEnzIndex = -1;
            removeObject(doc, l);
          }
          break;
        }
      }
      ASSERT_EQ(checkInvariants(doc), "") << "round " << round << " step " << step;
    }
  }
}
