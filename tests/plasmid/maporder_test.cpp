// Stacking order, the drawing clipboard's copy and paste, and the enzyme-table update, on
// the map document.
#include "maps/enzymes.h"
#include "plasmid/maporder.h"
#include "plasmid/mapupdate.h"

#include <gtest/gtest.h>

using namespace plasmid;

namespace {

drawStruct box(const std::string& name, Point a, Point b) {
  drawStruct o;
  o.kind = 2;
  o.text = name;  // names the object for the tests
  o.startPoint = a;
  o.endPoint = b;
  o.bounds = boundsOf(a, b);
  return o;
}

// Objects A, B, C, D, E from the bottom; the title is C.
MapDocument fiveObjects() {
  MapDocument doc;
  for (int i = 0; i < 5; ++i)
    doc.objects.push_back(box(std::string(1, char('A' + i)), {10 * i, 10 * i}, {10 * i + 5, 10 * i + 5}));
  doc.map.titleObject = 2;
  doc.map.title = "C";
  return doc;
}

std::string stack(const MapDocument& doc) {
  std::string s;
  for (const auto& o : doc.objects) s += o.text;
  return s;
}

std::string selectedNames(const MapDocument& doc) {
  std::string s;
  for (int32_t p : doc.selection.items) s += doc.objects[size_t(p)].text;
  return s;
}

}  // namespace

TEST(PlasmidOrder, EachCommandOnItsSelection) {
  struct Case {
    Order order;
    std::vector<int32_t> select;
    std::string expected;
  } cases[] = {
      {Order::BringForward, {3, 4}, "ABCED"},   // adjacent at the top trade places
      {Order::BringForward, {0, 2}, "BADCE"},
      {Order::SendBackward, {0, 1}, "BACDE"},   // adjacent at the bottom trade places
      {Order::SendBackward, {2, 4}, "ACBED"},
      {Order::BringToFront, {0, 2}, "BDECA"},   // the lowest ends on top
      {Order::BringToFront, {4}, "ABCDE"},
      {Order::SendToBack, {1, 3}, "DBACE"},     // the highest ends at the bottom
      {Order::SendToBack, {}, "ABCDE"},
  };
  for (const Case& c : cases) {
    MapDocument doc = fiveObjects();
    for (int32_t p : c.select) setSelected(doc, p, true);
    const std::string before = selectedNames(doc);
    reorderSelection(doc, c.order);
    EXPECT_EQ(stack(doc), c.expected) << int(c.order) << " " << before;
    // The same objects stay selected, and every reference names the object it named.
    std::string after = selectedNames(doc), wanted = before;
    std::sort(after.begin(), after.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(after, wanted);
    EXPECT_EQ(doc.objects[size_t(doc.map.titleObject)].text, "C");
    EXPECT_EQ(checkInvariants(doc), "");
  }
}

TEST(PlasmidOrder, BringToFrontBelowTheTitleKeepsTheTitleReference) {
  MapDocument doc = fiveObjects();
  doc.map.features.push_back(featureStruct{});
  doc.map.features[0].labelObject = 4;
  doc.objects[4].featureIndex = 0;
  doc.groups.push_back({0, {1, 3}, {}});
  doc.objects[1].groupIndex = doc.objects[3].groupIndex = 0;
  setSelected(doc, 1, true);
  reorderSelection(doc, Order::BringToFront);
  EXPECT_EQ(stack(doc), "ACDEB");
  EXPECT_EQ(doc.map.titleObject, 1);
  EXPECT_EQ(doc.map.title, "C");
  EXPECT_EQ(doc.map.features[0].labelObject, 3);
  EXPECT_EQ(doc.groups[0].objects, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidClipboard, CopyTwoDistantObjectsGivesTheBoxAroundBoth) {
  MapDocument doc = fiveObjects();
  doc.objects[0] = box("A", {700, 20}, {760, 50});
  doc.objects[3] = box("D", {5, 400}, {40, 420});
  doc.map.shownSites.push_back(showEnzStruct{});
  doc.map.shownSites[0].labelObject = 3;
  doc.objects[3].shownEnzIndex = 0;
  setSelected(doc, 3, true);
  setSelected(doc, 0, true);
  std::vector<drawStruct> clip{box("old", {0, 0}, {1, 1})};
  const auto b = copySelection(doc, clip);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (Rect{5, 20, 760, 420}));
  ASSERT_EQ(clip.size(), 2u);
  EXPECT_EQ(clip[0].text, "A");  // stacking order, not the order selected
  EXPECT_EQ(clip[1].text, "D");
  EXPECT_FALSE(clip[1].selected);
  EXPECT_EQ(clip[1].shownEnzIndex, -1);

  // Nothing selected: the clipboard is emptied.
  MapDocument none = fiveObjects();
  EXPECT_FALSE(copySelection(none, clip));
  EXPECT_TRUE(clip.empty());
}

TEST(PlasmidClipboard, PasteTwiceStacksTwoSelectedCopiesOfFreeText) {
  MapDocument source = fiveObjects();
  source.map.features.push_back(featureStruct{});
  source.map.features[0].labelObject = 1;
  source.objects[1].featureIndex = 0;
  source.groups.push_back({0, {1, 2}, {}});
  source.objects[1].groupIndex = source.objects[2].groupIndex = 0;
  setSelected(source, 1, true);
  setSelected(source, 2, true);
  std::vector<drawStruct> clip;
  copySelection(source, clip);

  MapDocument target = fiveObjects();
  setSelected(target, 0, true);
  ASSERT_TRUE(pasteObjects(target, clip));
  EXPECT_EQ(stack(target), "ABCDEBC");
  EXPECT_EQ(target.selection.items, (std::vector<int32_t>{5, 6}));
  ASSERT_TRUE(pasteObjects(target, clip));
  EXPECT_EQ(stack(target), "ABCDEBCBC");
  EXPECT_EQ(target.selection.items, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(target.objects[7].startPoint, source.objects[1].startPoint);
  for (size_t i = 5; i < 9; ++i) {
    EXPECT_EQ(target.objects[i].groupIndex, -1);
    EXPECT_EQ(target.objects[i].featureIndex, -1);
  }
  EXPECT_EQ(checkInvariants(target), "");
  EXPECT_EQ(clip.size(), 2u);  // the clipboard keeps its objects
}

TEST(PlasmidClipboard, PastePastTheCapacityPastesNothing) {
  MapDocument doc;
  doc.objects.assign(999, box("x", {0, 0}, {4, 4}));
  const std::vector<drawStruct> clip(2, box("y", {0, 0}, {4, 4}));
  EXPECT_FALSE(pasteObjects(doc, clip));
  EXPECT_EQ(doc.objects.size(), 999u);
  EXPECT_TRUE(pasteObjects(doc, std::vector<drawStruct>(1, clip[0])));
  EXPECT_EQ(doc.objects.size(), 1000u);
}

// ---- Update with a new enzyme table ----

namespace {

std::vector<maps::enzStruct> table(std::initializer_list<const char*> names) {
  std::vector<maps::enzStruct> t;
  for (const char* n : names) t.push_back(maps::enzStruct{n});
  return t;
}

// Shown sites of EcoRI, BamHI, HindIII, EcoRI (indexes in {EcoRI, BamHI, HindIII}), each
// with a label object.
MapDocument shownSitesMap() {
  MapDocument doc;
  const int32_t idx[] = {0, 1, 2, 0};
  for (int k = 0; k < 4; ++k) {
    showEnzStruct s;
    s.enzIndex = idx[k];
    s.sitePos = 100 * (k + 1);
    s.siteIndex = k == 3 ? 1 : 0;
    s.labelObject = k;
    doc.map.shownSites.push_back(s);
    drawStruct o = box("label" + std::to_string(k), {0, 20 * k}, {30, 20 * k + 12});
    o.kind = 9;
    o.shownEnzIndex = k;
    doc.objects.push_back(o);
  }
  return doc;
}

std::vector<std::string> names(const MapDocument& doc) {
  std::vector<std::string> r;
  for (const auto& s : doc.map.shownSites) r.push_back(s.enzName + "@" + std::to_string(s.enzIndex));
  return r;
}

}  // namespace

TEST(PlasmidUpdate, NewTableCases) {
  const auto old = table({"EcoRI", "BamHI", "HindIII"});
  {
    // The same table: nothing changes beyond the names being read.
    MapDocument doc = shownSitesMap();
    for (auto& s : doc.map.shownSites) s.enzName = old[size_t(s.enzIndex)].name;
    const MapDocument before = doc;
    const UpdateResult r = updateShownSites(doc, old, old);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(doc.map, before.map);
  }
  {
    // Two enzymes swapped: each site keeps its enzyme under the new index.
    MapDocument doc = shownSitesMap();
    const UpdateResult r = updateShownSites(doc, old, table({"HindIII", "BamHI", "EcoRI"}));
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(names(doc), (std::vector<std::string>{"EcoRI@2", "BamHI@1", "HindIII@0", "EcoRI@2"}));
    EXPECT_EQ(doc.map.shownSites[3].sitePos, 400);
    EXPECT_EQ(doc.map.shownSites[3].siteIndex, 1);
  }
  {
    // A removed enzyme with two shown sites: two messages, both sites and labels go.
    MapDocument doc = shownSitesMap();
    const UpdateResult r = updateShownSites(doc, old, table({"BamHI", "HindIII"}));
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0], missingEnzymeMessage("EcoRI"));
    EXPECT_EQ(r.messages[0],
              "The enzyme EcoRI is either not in the new enzyme file or is commented out.\nEcoRI will be removed from "
              "this plasmid.\nTry opening up the new table and removing the ';' in front of EcoRI.Then run this "
              "update function again.");
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(names(doc), (std::vector<std::string>{"BamHI@0", "HindIII@1"}));
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects[0].text, "label1");
    EXPECT_EQ(checkInvariants(doc), "");
  }
  {
    // An index outside the old table is read nowhere: the site goes with a message.
    MapDocument doc = shownSitesMap();
    doc.map.shownSites[1].enzIndex = 7;
    doc.map.shownSites[1].enzName = "";
    const UpdateResult r = updateShownSites(doc, old, old);
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(names(doc), (std::vector<std::string>{"EcoRI@0", "HindIII@2", "EcoRI@0"}));
    EXPECT_EQ(checkInvariants(doc), "");
  }
}
