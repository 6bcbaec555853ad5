// The map's properties and its features as document functions: style and type, the title,
// labels following a width change or a moved map, checked number fields, features across
// the origin, deleting a feature.
#include "plasmid/mapdoc.h"
#include "plasmid/mapfile.h"
#include "plasmid/mapprops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace plasmid;

namespace {

// Every character counts as 8 pixels wide and every text as 12 high, whatever the font, so the
// expected coordinates below can be worked out by hand: "pTest" is 40 x 12 and "pNew" 32 x 12.
Point fixedMeasure(const FontSpec&, const std::string& t) { return {int32_t(t.size()) * 8, 12}; }

// The sequence is nothing but A, since these tests depend on its length and not on its bases. With
// the defaults the map's box runs from (100, 75) to (350, 325), a circle of radius 125 around
// (225, 200).
MapDocument newMap(int32_t length = 5000, const std::string& title = "pTest") {
  MapDocument doc;
  initNewMap(doc, std::string(size_t(length), 'A'), title, NewMapDefaults{}, fixedMeasure);
  return doc;
}

// Applies the dialog as the map shows it, changed by edit.
PropertiesChange apply(MapDocument& doc, const std::function<void(PropertyTexts&)>& edit) {
  // Starting from the map's own texts means that a field the edit leaves alone goes back in as it
  // was, so a test sees only the effect of what it changed. The current top left corner is passed
  // as the old one, so no call through here counts as a moved map.
  PropertyTexts t = propertyTextsOf(doc);
  edit(t);
  const PropertyCheck c = readProperties(t, doc);
  EXPECT_TRUE(c.props.has_value()) << c.error;
  const PropertiesChange ch = applyProperties(doc, *c.props, doc.map.topLeft, fixedMeasure);
  EXPECT_EQ(checkInvariants(doc), "");
  return ch;
}

// Start and end are texts, as typed in the dialog, so a test can also pass something that is no
// number.
FeatureTexts feature(const std::string& name, const std::string& start, const std::string& end, bool origin = false,
                     int type = 0) {
  FeatureTexts f;
  f.name = name;
  f.start = start;
  f.end = end;
  f.crossesOrigin = origin;
  f.typeEntry = type;
  return f;
}

// The backbone point at base p of a circular map.
Point circleAnchor(const plasmidStruct& m, double p) {
  // Angles run clockwise from twelve o'clock: sine gives x, and cosine is subtracted because y
  // grows downwards. Base 1250 of 5000 is a quarter turn, so with radius 125 and the corner at
  // (100, 75) the point is (350, 200). The offsets are cut to whole pixels before they are added,
  // and the label test compares exact points, so the rounding matters.
  const int32_t r = int32_t(m.vecWidth * 0.5);
  const double a = p / m.seqLength * 2 * std::numbers::pi;
  return {int32_t(std::sin(a) * r) + r + m.topLeft.x, r + m.topLeft.y - int32_t(std::cos(a) * r)};
}

}  // namespace

TEST(PlasmidStyle, CodesOfTypeAndEntry) {
  // The same entry number gives a different code for a circular and a linear map, so the type has
  // to be known before an entry means anything. Each row is checked in both directions.
  struct Case {
    bool circular;
    int entry;
    uint8_t code;
  } cases[] = {{true, 0, 2}, {true, 1, 0}, {true, 2, 5}, {false, 0, 3}, {false, 1, 1}, {false, 2, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(styleCode(c.circular, c.entry), c.code);
    const auto back = styleChoice(c.code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->circular, c.circular);
    EXPECT_EQ(back->entry, c.entry);
  }
  // The codes in the table run from 0 to 5, so 6 is the first one past them and yields no choice.
  EXPECT_FALSE(styleChoice(6));
}

TEST(PlasmidProperties, DoubleLineMadeLinearAndBackResetsEveryBounds) {
  MapDocument doc = newMap();
  // Entry 1 of a circular map is code 0. Making the map linear below keeps the entry and changes
  // only the type, which gives code 1, and going back gives 0 again.
  apply(doc, [](PropertyTexts& t) { t.styleEntry = 1; });
  EXPECT_EQ(doc.map.style, 0);
  // A text whose bounds no longer agree with its points gets them back on a type change.
  doc.objects[1].bounds = {0, 0, 1, 1};
  const PropertiesChange ch = apply(doc, [](PropertyTexts& t) { t.circular = false; });
  EXPECT_TRUE(ch.typeChanged);
  EXPECT_TRUE(ch.objectsMoved);
  EXPECT_EQ(doc.map.style, 1);
  EXPECT_FALSE(doc.map.circular);
  // A linear backbone's box is as high as its line.
  EXPECT_EQ(doc.map.bottomRight, (Point{350, 77}));
  EXPECT_EQ(doc.objects[1].bounds, (Rect{doc.objects[1].startPoint.x, doc.objects[1].startPoint.y,
                                          doc.objects[1].endPoint.x, doc.objects[1].endPoint.y}));
  apply(doc, [](PropertyTexts& t) { t.circular = true; });
  EXPECT_EQ(doc.map.style, 0);
  EXPECT_TRUE(doc.map.circular);
}

TEST(PlasmidProperties, ClearedTitleKeepsTheTextAndANewTitleGetsAnObject) {
  MapDocument doc = newMap();
  // The title is emptied in the map only. Its text object stays in the list next to the size text,
  // hence still two objects.
  apply(doc, [](PropertyTexts& t) { t.title.clear(); });
  EXPECT_EQ(doc.map.title, "");
  EXPECT_EQ(doc.objects[0].text, "pTest");
  EXPECT_EQ(doc.objects.size(), 2u);

  // A map whose title object went away gets a new one when a title is entered.
  removeObject(doc, 0);
  ASSERT_EQ(doc.map.titleObject, -1);
  const PropertiesChange ch = apply(doc, [](PropertyTexts& t) { t.title = "pNew"; });
  EXPECT_TRUE(ch.titleAdded);
  // Removing the old title moved the size text down to index 0, so the new title is appended at
  // index 1.
  ASSERT_EQ(doc.map.titleObject, 1);
  const drawStruct& o = doc.objects[1];
  EXPECT_EQ(o.text, "pNew");
  EXPECT_EQ(o.kind, 9);
  EXPECT_EQ(o.font, doc.mapFont);
  // Centred: 125 + 100 - 32/2, 75 + 125 - (24 + 4)/2.
  EXPECT_EQ(o.startPoint, (Point{209, 186}));
  // The end point is the start plus the measured size: 209 + 32 and 186 + 12.
  EXPECT_EQ(o.endPoint, (Point{241, 198}));
  // A title belongs to neither a feature nor a shown site, so both back links must be -1.
  EXPECT_EQ(o.featureIndex, -1);
  EXPECT_EQ(o.shownEnzIndex, -1);
}

TEST(PlasmidProperties, WidthChangeKeepsEveryLabelsOffsetFromItsAnchor) {
  MapDocument doc = newMap();
  // An index equal to the number of features adds one; a smaller index changes the feature already
  // there.
  ASSERT_EQ(storeFeature(doc, 0, feature("amp", "1000", "2000"), fixedMeasure).result, FeatureStore::Stored);
  // A shown site with its label, placed 30 pixels off its anchor.
  doc.map.shownSites.push_back({"EcoRI", 0, 396, -1, 0, true});
  drawStruct label;
  label.kind = 9;
  label.text = "EcoRI 396";
  label.shownEnzIndex = 0;
  doc.objects.push_back(label);
  // Site and label point at each other: the label carries the site's index and the site the
  // label's. The object index is known only after the push, so this half of the link is set last.
  doc.map.shownSites[0].labelObject = int32_t(doc.objects.size()) - 1;
  // Puts a label 30 pixels right of and 20 above the backbone point of a base, as a box of 40 x
  // 12. Points and bounds are set together so that they agree before the width changes.
  auto place = [&](int32_t obj, double pos) {
    const Point a = circleAnchor(doc.map, pos);
    drawStruct& o = doc.objects[size_t(obj)];
    o.startPoint = {a.x + 30, a.y - 20};
    o.endPoint = {o.startPoint.x + 40, o.startPoint.y + 12};
    o.bounds = boundsOf(o.startPoint, o.endPoint);
  };
  const int32_t featLabel = doc.map.features[0].labelObject;
  const int32_t siteLabel = doc.map.shownSites[0].labelObject;
  // A feature's label is anchored at the middle of the feature, (1000 + 2000) / 2 = 1500, while a
  // site's label is anchored at the site itself.
  place(featLabel, 1500);
  place(siteLabel, 396);
  const Point freeAt = doc.objects[1].startPoint;  // the size text is no label

  // An unchanged width moves nothing.
  const MapDocument before = doc;
  // All fields go through reading and applying here, so this also shows that a round trip of the
  // texts shifts no object by rounding.
  EXPECT_FALSE(apply(doc, [](PropertyTexts&) {}).widthChanged);
  EXPECT_EQ(doc.objects, before.objects);

  EXPECT_TRUE(apply(doc, [](PropertyTexts& t) { t.vecWidth = "400"; }).widthChanged);
  // The anchors are worked out again from the changed map, where the radius has grown from 125 to
  // 200. The labels must have followed them with the same offset and kept their width of 40.
  for (auto [obj, pos] : {std::pair{featLabel, 1500.0}, std::pair{siteLabel, 396.0}}) {
    const Point a = circleAnchor(doc.map, pos);
    EXPECT_EQ(doc.objects[size_t(obj)].startPoint, (Point{a.x + 30, a.y - 20})) << obj;
    EXPECT_EQ(doc.objects[size_t(obj)].bounds.right - doc.objects[size_t(obj)].bounds.left, 40);
  }
  EXPECT_EQ(doc.objects[1].startPoint, freeAt);
  // The title is centred in the wider circle: 200 + 100 - 40/2, 75 + 200 - 14.
  EXPECT_EQ(doc.objects[0].startPoint, (Point{280, 261}));
  // The top left corner stays at (100, 75) and the box grows to the right and downwards: 100 + 400
  // and 75 + 400.
  EXPECT_EQ(doc.map.bottomRight, (Point{500, 475}));
}

TEST(PlasmidProperties, MapDraggedFortyPixelsMovesEveryObject) {
  MapDocument doc = newMap();
  storeFeature(doc, 0, feature("ori", "10", "400"), fixedMeasure);
  // A plain shape with no link to a feature or site, to show that a move takes along more than
  // labels and texts.
  drawStruct box;
  box.kind = 2;
  box.startPoint = {10, 10};
  box.endPoint = {30, 40};
  box.bounds = boundsOf(box.startPoint, box.endPoint);
  appendObject(doc, box);
  const MapDocument before = doc;
  // The drag is imitated by hand: the corner is remembered, then the map's box is shifted.
  // applyProperties gets the remembered corner and moves the objects by the difference, here 40 to
  // the right and 0 down.
  const Point saved = doc.map.topLeft;
  doc.map.topLeft.x += 40;
  doc.map.bottomRight.x += 40;
  const PropertiesChange ch = applyProperties(doc, propertiesOf(doc), saved, fixedMeasure);
  EXPECT_TRUE(ch.objectsMoved);
  EXPECT_FALSE(ch.widthChanged);
  ASSERT_EQ(doc.objects.size(), before.objects.size());
  for (size_t i = 0; i < doc.objects.size(); ++i) {
    EXPECT_EQ(doc.objects[i].startPoint.x, before.objects[i].startPoint.x + 40) << i;
    EXPECT_EQ(doc.objects[i].endPoint.y, before.objects[i].endPoint.y) << i;
  }
  EXPECT_EQ(doc.objects.back().bounds, (Rect{50, 10, 70, 40}));
  // The test itself had already moved this corner from 350 to 390. Finding 390 and not 430 shows
  // that the box is not shifted a second time.
  EXPECT_EQ(doc.map.bottomRight, (Point{390, 325}));
  // Marks are base positions, not pixels, so a moved map leaves them alone.
  EXPECT_EQ(doc.map.marks, before.map.marks);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidProperties, EveryNumberIsCheckedBeforeTheMapChanges) {
  const char* fields[] = {"vecWidth", "lineWidth", "lineColor", "fillColor", "polyFrom", "polyTo", "imageWidth",
                          "imageHeight"};
  for (const char* field : fields) {
    MapDocument doc = newMap();
    PropertyTexts t = propertyTextsOf(doc);
    // Two good changes go in along with the bad number. One unreadable field must leave no
    // properties at all, so neither of these could be applied on its own. In the vecWidth round
    // the 300 is overwritten by the bad text.
    t.title = "changed";
    t.vecWidth = "300";
    // Comparing with a std::string compares the characters; two plain char pointers would be
    // compared as addresses.
    std::string* f = field == std::string("vecWidth")      ? &t.vecWidth
                     : field == std::string("lineWidth")   ? &t.lineWidth
                     : field == std::string("lineColor")   ? &t.lineColor
                     : field == std::string("fillColor")   ? &t.fillColor
                     : field == std::string("polyFrom")    ? &t.polyFrom
                     : field == std::string("polyTo")      ? &t.polyTo
                     : field == std::string("imageWidth")  ? &t.imageWidth
                                                           : &t.imageHeight;
    *f = "12x";
    const PropertyCheck c = readProperties(t, doc);
    EXPECT_FALSE(c.props) << field;
    EXPECT_EQ(c.error, "'12x' is not a valid integer value") << field;
  }
  // A line width outside the list leaves no entry chosen: a conversion error too.
  MapDocument doc = newMap();
  doc.map.vecLineWidth = 25;
  EXPECT_FALSE(readProperties(propertyTextsOf(doc), doc).props);
}

TEST(PlasmidProperties, PolylinkerEndsOffTheSequenceAreRefusedAndTheOldOnesKept) {
  MapDocument doc = newMap(5000);
  // A new map's 0..0 may be applied unchanged.
  apply(doc, [](PropertyTexts& t) { t.title = "p2"; });
  EXPECT_EQ(doc.map.title, "p2");
  apply(doc, [](PropertyTexts& t) {
    t.polyFrom = "100";
    t.polyTo = "160";
  });
  EXPECT_EQ(doc.map.polyFrom, 100);
  // One end below 1, one end a single base past the sequence, and a negative start. All three
  // rounds use the same map, so each also relies on the round before having kept 100 to 160.
  for (auto [from, to] : {std::pair{"0", "160"}, std::pair{"100", "5001"}, std::pair{"-3", "20"}}) {
    PropertyTexts t = propertyTextsOf(doc);
    t.polyFrom = from;
    t.polyTo = to;
    // Entry 6 of the list stands for a size of 10. It is changed along with the bad range to show
    // that the refusal covers the polylinker only and the other fields are still applied.
    t.typeSizeEntry = 6;
    const PropertyCheck c = readProperties(t, doc);
    // Unlike a text that is no number, a range out of bounds gives both properties and a message:
    // the properties hold the old range and can be applied.
    ASSERT_TRUE(c.props);
    EXPECT_EQ(c.error, "The polylinker must lie between 1 and 5000.\nThe polylinker stays from 100 to 160.");
    applyProperties(doc, *c.props, doc.map.topLeft, fixedMeasure);
    EXPECT_EQ(doc.map.polyFrom, 100);
    EXPECT_EQ(doc.map.polyTo, 160);
    EXPECT_EQ(doc.map.typeSize, 10);
  }
}

// An image size the reader would refuse is refused in the dialog, and the old one kept,
// so a saved map always opens again.
TEST(PlasmidProperties, ImageSizesOutsideTheReadersBoundsAreRefused) {
  MapDocument doc = newMap(5000);
  struct Case {
    const char* width;
    const char* height;
    bool taken;
  } cases[] = {{"5000", "1", true}, {"0", "600", false}, {"800", "-4", false}, {"5001", "600", false},
               {"20000", "20000", false}, {"1", "5000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    // The map carries over from case to case, so the size being kept is read anew each time. After
    // 5000 x 1 is taken, the refused cases must all report that the image stays 5000 x 1.
    const int32_t w = doc.imageWidth, h = doc.imageHeight;
    PropertyTexts t = propertyTextsOf(doc);
    t.imageWidth = c.width;
    t.imageHeight = c.height;
    const PropertyCheck k = readProperties(t, doc);
    // Properties come back for a refused size too, with the old width and height in them.
    ASSERT_TRUE(k.props);
    if (c.taken) {
      EXPECT_EQ(k.error, "");
      EXPECT_EQ(k.props->imageWidth, std::stoi(c.width));
      EXPECT_EQ(k.props->imageHeight, std::stoi(c.height));
    } else {
      EXPECT_EQ(k.error, "The image width and height must lie between 1 and 5000 pixels.\nThe image stays " +
                             std::to_string(w) + " x " + std::to_string(h) + ".");
      EXPECT_EQ(k.props->imageWidth, w);
      EXPECT_EQ(k.props->imageHeight, h);
    }
    applyProperties(doc, *k.props, doc.map.topLeft, fixedMeasure);
    // Writing the map and reading it back puts the dialog's bounds to the test against the
    // reader's own, for the sizes taken and for those kept after a refusal.
    const ReadResult back = readPlasmidBytes(plasmidBytes(doc));
    EXPECT_TRUE(back.ok()) << back.error;
  }
}

TEST(PlasmidProperties, PolylinkerEndMarksAreAddedOnceAndRemovedWhoeverMadeThem) {
  MapDocument doc = newMap(5000);
  auto ends = [](bool on) {
    // The inner lambda copies the flag, because it outlives the call that made it.
    return [on](PropertyTexts& t) {
      t.polyFrom = "501";  // already a mark of the new map
      t.polyTo = "777";
      t.markPolyEnds = on;
    };
  };
  apply(doc, ends(true));
  EXPECT_EQ(std::count(doc.map.marks.begin(), doc.map.marks.end(), 501), 1);
  EXPECT_EQ(std::count(doc.map.marks.begin(), doc.map.marks.end(), 777), 1);
  // The new map has ten marks. 501 is among them and is not doubled, so only 777 is added.
  EXPECT_EQ(doc.map.marks.size(), 11u);
  apply(doc, ends(false));
  // Both ends go, which leaves one mark fewer than the new map had: 501 is removed although it was
  // there before the option was switched on.
  EXPECT_EQ(doc.map.marks.size(), 9u);
  EXPECT_EQ(std::count(doc.map.marks.begin(), doc.map.marks.end(), 501), 0);
}

TEST(PlasmidFeatures, AcrossTheOriginForwardOrReverse) {
  struct Case {
    const char *start, *end;
    bool origin, forward;
  } cases[] = {{"4000", "200", true, true},
               {"200", "4000", true, false},
               {"200", "4000", false, true},
               {"4000", "200", false, false}};
  for (const Case& c : cases) {
    MapDocument doc = newMap(5000);
    const FeatureResult r = storeFeature(doc, 0, feature("lacZ", c.start, c.end, c.origin, 2), fixedMeasure);
    ASSERT_EQ(r.result, FeatureStore::Stored);
    const featureStruct& f = doc.map.features.at(0);
    EXPECT_EQ(f.forward, c.forward) << c.start << " " << c.end << " " << c.origin;
    EXPECT_EQ(f.crossesOrigin, c.origin);
    // The list entry is not the stored type: entry 2 is stored as 1, and in the modify test
    // further down entry 3 is stored as 0.
    EXPECT_EQ(f.featType, 1);
    EXPECT_EQ(f.featName, "lacZ");
    const drawStruct& label = doc.objects.at(size_t(f.labelObject));
    EXPECT_EQ(label.text, "lacZ");
    EXPECT_EQ(label.featureIndex, 0);
    EXPECT_EQ(label.font, doc.featureFont);
    // Storing makes the label object and its text but does not mark the label as placed.
    EXPECT_FALSE(f.labelPlaced);
    EXPECT_EQ(checkInvariants(doc), "");
  }
}

TEST(PlasmidFeatures, ABadNumberStoresNothingAndTheFiftyFirstIsRefused) {
  MapDocument doc = newMap(5000);
  const MapDocument before = doc;
  // A bad start with a good end, then a good start with an empty end: either is enough to refuse
  // the feature, and an empty text is not taken as zero.
  for (auto [s, e] : {std::pair{"x", "10"}, std::pair{"10", ""}}) {
    const FeatureResult r = storeFeature(doc, 0, feature("bad", s, e), fixedMeasure);
    EXPECT_EQ(r.result, FeatureStore::BadNumber);
    EXPECT_EQ(doc.objects, before.objects);
    EXPECT_EQ(doc.map, before.map);
  }
  // A modify with a bad number keeps the feature's name and label too.
  storeFeature(doc, 0, feature("good", "1", "10"), fixedMeasure);
  storeFeature(doc, 0, feature("renamed", "1", "z"), fixedMeasure);
  EXPECT_EQ(doc.map.features[0].featName, "good");
  EXPECT_EQ(doc.objects[size_t(doc.map.features[0].labelObject)].text, "good");

  // "good" already holds index 0, so counting from 1 fills the list to exactly 50 and the next
  // index is the first one refused.
  for (int i = 1; i < kMaxFeatures; ++i)
    ASSERT_EQ(storeFeature(doc, i, feature("f", "1", "2"), fixedMeasure).result, FeatureStore::Stored);
  const FeatureResult full = storeFeature(doc, kMaxFeatures, feature("f", "1", "2"), fixedMeasure);
  EXPECT_EQ(full.result, FeatureStore::Full);
  EXPECT_EQ(full.error, "You've reached the maximum number of features (50)");
  EXPECT_EQ(doc.map.features.size(), 50u);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidFeatures, ModifyRenamesTheLabelAndMeasuresIt) {
  MapDocument doc = newMap(5000);
  storeFeature(doc, 0, feature("amp", "10", "900"), fixedMeasure);
  drawStruct& label = doc.objects[size_t(doc.map.features[0].labelObject)];
  // The label is put at a spot of its own, so the test can tell whether a rename keeps the
  // position.
  label.startPoint = {50, 60};
  label.bounds = {50, 60, 74, 72};
  FeatureTexts t = featureTextsOf(doc, 0);
  EXPECT_EQ(t.name, "amp");
  EXPECT_EQ(t.start, "10");
  EXPECT_EQ(t.typeEntry, 0);
  t.name = "ampR gene";
  t.typeEntry = 3;
  ASSERT_EQ(storeFeature(doc, 0, t, fixedMeasure).result, FeatureStore::Stored);
  // The label is looked up again because storing may change the object list, and a reference into
  // a vector does not survive its growth.
  const drawStruct& l = doc.objects[size_t(doc.map.features[0].labelObject)];
  EXPECT_EQ(l.text, "ampR gene");
  // Nine characters at 8 pixels make 72, so the right edge moves from 74 to 50 + 72 = 122 while
  // the top left corner stays.
  EXPECT_EQ(l.bounds, (Rect{50, 60, 50 + 72, 72}));
  EXPECT_EQ(l.endPoint, (Point{122, 72}));
  EXPECT_EQ(doc.map.features[0].featType, 0);
  EXPECT_EQ(doc.map.features.size(), 1u);
}

TEST(PlasmidFeatures, DeletingLeavesTheNameAsAFreeTextAndRenumbersTheRest) {
  MapDocument doc = newMap(5000);
  for (const char* n : {"a", "b", "c"}) storeFeature(doc, int32_t(doc.map.features.size()), feature(n, "1", "9"), fixedMeasure);
  // Once the feature is gone nothing leads to its label any more, so the index is taken first. It
  // stays valid because deleting a feature leaves the object in the list.
  const int32_t aLabel = doc.map.features[0].labelObject;
  ASSERT_TRUE(deleteFeature(doc, 0));
  EXPECT_EQ(doc.map.features.size(), 2u);
  EXPECT_EQ(doc.objects[size_t(aLabel)].text, "a");
  EXPECT_EQ(doc.objects[size_t(aLabel)].featureIndex, -1);
  // "c" moved from index 2 to 1, and its label's back link must follow or it would name a feature
  // that no longer exists.
  EXPECT_EQ(doc.objects[size_t(doc.map.features[1].labelObject)].featureIndex, 1);
  EXPECT_EQ(checkInvariants(doc), "");
  EXPECT_FALSE(deleteFeature(doc, 5));
}

TEST(PlasmidFeatures, ADeletedLabelLeavesTheFeatureItsOwnName) {
  MapDocument doc = newMap(5000);
  storeFeature(doc, 0, feature("tet", "1", "9"), fixedMeasure);
  removeObject(doc, doc.map.features[0].labelObject);
  // Removing an object also clears the link of the feature that owned it, since the old index
  // would now lead to another object or past the end.
  EXPECT_EQ(doc.map.features[0].labelObject, -1);
  EXPECT_EQ(featureTextsOf(doc, 0).name, "tet");
  FeatureTexts t = featureTextsOf(doc, 0);
  t.end = "50";
  // A feature without a label can still be changed; a link of -1 is a valid state and not an
  // error.
  ASSERT_EQ(storeFeature(doc, 0, t, fixedMeasure).result, FeatureStore::Stored);
  EXPECT_EQ(doc.map.features[0].featEnd, 50);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidProperties, NoTitleObjectBeyondTheThousandthObject) {
  MapDocument doc = newMap();
  // With the title gone the size text is object 0, and copies of it fill the list to its limit.
  removeObject(doc, 0);
  while (doc.objects.size() < size_t(kMaxObjects)) appendObject(doc, doc.objects[0]);
  const PropertiesChange ch = apply(doc, [](PropertyTexts& t) { t.title = "pFull"; });
  // The refusal is reported in the result, and the title link stays at -1 so that it does not
  // point at one of the copies.
  EXPECT_TRUE(ch.titleRefused);
  EXPECT_EQ(doc.map.titleObject, -1);
  EXPECT_EQ(doc.objects.size(), size_t(kMaxObjects));
}
