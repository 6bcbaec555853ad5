// The plasmid file: every field written and read back, the older layout without the
// trailer, letter case of the magic, shown sites after the enzyme table changed, and damaged
// files refused (never read past their bytes, never indexed out of their tables).
#include "harness/folders_fixture.h"
#include "maps/enzymes.h"
#include "maps/sitesearch.h"
#include "plasmid/mapfile.h"
#include "plasmid/canvassink.h"
#include "plasmid/mappaint.h"

#include <gtest/gtest.h>

#include <climits>

using namespace plasmid;

namespace {

// A map with every list full and every field set to a value of its own.
MapDocument fullMap() {
  MapDocument d;
  d.sequence = std::string(3000, 'A');
  // Every seventh base is replaced in the turn C, G, T (0 gives C, 7 gives G, 14 gives T), so a
  // shifted or cut sequence does not compare equal.
  for (size_t i = 0; i < d.sequence.size(); i += 7) d.sequence[i] = "CGT"[i % 3];
  plasmidStruct& m = d.map;
  m.topLeft = {101, 76};
  m.bottomRight = {361, 336};
  m.seqLength = 3000;
  m.reserved1 = 17;
  m.vecWidth = 260;
  m.vecLineWidth = 3;
  m.titleObject = 0;
  // The polylinker start lies after its end on purpose: the pair must come back in the order
  // written, not sorted.
  m.polyFrom = 1200;
  m.polyTo = 1100;
  m.showPolylinker = true;
  m.showUnique = false;
  m.markPolyEnds = true;
  m.typeSize = 11;
  m.reserved2 = 5;
  m.style = 3;
  m.vecLineColor = 0x123456;
  m.vecFillColor = 0x654321;
  m.circular = false;
  m.markIntervals = 7;
  // The last character is a single byte above 127, so the title has to survive as raw bytes.
  m.title = "pFull \xe9";
  d.imageWidth = 900;
  d.imageHeight = 700;
  d.mapFont = {"Arial", 14, true, false, true, false, 0x0000FF};
  for (int i = 0; i < kMaxMarks; ++i) m.marks.push_back(3000 - 29 * i);
  drawStruct title;
  title.kind = 9;
  title.text = m.title;
  title.font = d.mapFont;
  // The title must be the first object pushed, because titleObject was set to 0 above.
  d.objects.push_back(title);
  for (int i = 0; i < kMaxFeatures; ++i) {
    featureStruct f;
    f.featType = uint8_t(i % 4);
    f.featName = "feature " + std::to_string(i);
    f.featStart = 10 * i + 1;
    // Every fifth feature ends at 5 and is flagged as crossing the origin; number 5, for example,
    // runs from 51 to 5.
    f.featEnd = i % 5 == 0 ? 5 : 10 * i + 40;
    f.crossesOrigin = i % 5 == 0;
    f.forward = i % 3 != 0;
    f.featLineColor = 0x010101u * uint32_t(i);
    f.featFillColor = 0x00FF00u + uint32_t(i);
    f.labelPlaced = true;
    f.spare = uint8_t(i);
    // Taken before the push, the size is the index the label is about to get. The label's
    // featureIndex points back at the feature, and both directions have to agree.
    f.labelObject = int32_t(d.objects.size());
    drawStruct o;
    o.kind = 9;
    o.text = f.featName;
    o.featureIndex = i;
    o.font = {"Courier New", 8 + i % 5, i % 2 == 1, i % 3 == 1, false, i % 7 == 1, uint32_t(i)};
    o.startPoint = {i, 2 * i};
    o.endPoint = {i + 40, 2 * i + 12};
    o.bounds = boundsOf(o.startPoint, o.endPoint);
    d.objects.push_back(o);
    m.features.push_back(f);
  }
  for (int i = 0; i < kMaxShownSites; ++i) {
    showEnzStruct s;
    s.enzIndex = i % 3;
    s.sitePos = 12 * i + 3;
    s.labelPlaced = true;
    // Only even-numbered sites get a label object, so sites with and without one both go through
    // the file.
    if (i % 2 == 0) {
      s.labelObject = int32_t(d.objects.size());
      drawStruct o;
      o.kind = 9;
      o.text = "site";
      o.shownEnzIndex = i;
      d.objects.push_back(o);
    }
    m.shownSites.push_back(s);
  }
  drawStruct arrow;
  arrow.kind = 10;
  arrow.lineColor = 0xABCDEF;
  arrow.fillColor = 0xFEDCBA;
  arrow.shapeFlag = 1;
  arrow.startPoint = {5, 6};
  arrow.endPoint = {70, 80};
  arrow.bounds = boundsOf(arrow.startPoint, arrow.endPoint);
  arrow.reserved = {3, 4};
  arrow.lineWidth = 4;
  arrow.pointCount = 3;
  arrow.points[0] = {1, 2};
  arrow.points[1] = {3, 4};
  // Negative coordinates check that points are read back as signed values.
  arrow.points[2] = {-5, -6};
  arrow.groupIndex = 1;
  d.objects.push_back(arrow);
  d.objects.back().groupIndex = 1;
  d.objects[1].groupIndex = 0;
  // Group 0 holds object 1. Group 1 holds the arrow, which is the last object, and object 1 again,
  // and names group 0 as its subgroup. An object in nested groups carries the index of the outer
  // one, so object 1 ends with groupIndex 1.
  d.groups.push_back({9, {1}, {}});
  d.groups.push_back({0, {int32_t(d.objects.size()) - 1, 1}, {0}});
  d.objects[1].groupIndex = 1;
  return d;
}

std::string fileWith(const MapDocument& d) { return plasmidBytes(d); }

// The offsets of the 32-bit fields in a small file, found by writing distinct values.
MapDocument smallMap() {
  // Three objects, each referred to from the map: 0 is the title, 1 the label of the only feature,
  // 2 the label of the only shown site. Object 1 is also the only member of group 0. Tests that
  // damage an index rely on these counts.
  MapDocument d;
  d.sequence = "GAATTCAAAAGGATCCAAAAGGATCCAAAATTTT";
  d.map.seqLength = int32_t(d.sequence.size());
  d.map.marks = {1, 10, 20};
  d.map.title = "small";
  d.map.titleObject = 0;
  drawStruct t;
  t.kind = 9;
  t.text = "small";
  d.objects.push_back(t);
  featureStruct f;
  f.featType = 0;
  f.featName = "f";
  // The sequence has 34 bases, so a feature from 30 to 4 passes the end and goes on at the start.
  // The polylinker below, from 20 to 3, does the same.
  f.featStart = 30;
  f.featEnd = 4;
  f.crossesOrigin = true;
  f.labelObject = 1;
  d.map.features.push_back(f);
  drawStruct fl;
  fl.kind = 9;
  fl.text = "f";
  fl.featureIndex = 0;
  fl.groupIndex = 0;
  d.objects.push_back(fl);
  showEnzStruct s;
  // Index 1 is BamHI in the table built by enzymes(), and 12 is the first of its two positions in
  // this sequence.
  s.enzIndex = 1;
  s.sitePos = 12;
  s.labelObject = 2;
  d.map.shownSites.push_back(s);
  drawStruct sl;
  sl.kind = 9;
  sl.text = "BamHI 12";
  sl.shownEnzIndex = 0;
  sl.pointCount = 1;
  d.objects.push_back(sl);
  d.groups.push_back({0, {1}, {}});
  d.map.showPolylinker = true;
  d.map.polyFrom = 20;
  d.map.polyTo = 3;
  return d;
}

std::vector<maps::enzStruct> enzymes() {
  // The order of the lines fixes the indexes the tests use: EcoRI is 0 and BamHI is 1.
  auto r = maps::loadEnzymes(
      "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n",
      "enzyme.tab", maps::LoadKind::Plasmid);
  return r.enzymes;
}

// Never draws: metrics only, so a read map can be painted in the mutation tests.
class NullSink : public DrawsNothing<MapSink> {
 public:
  void setFont(const FontSpec&, double) override {}
  // Six units a character whatever the font, so layout gets plausible sizes without a real font
  // behind it.
  int textWidth(std::string_view s) override { return int(s.size()) * 6; }
  int textHeight(std::string_view) override { return 10; }
};

}  // namespace

TEST(PlasmidFile, EveryFieldReadsBackEqual) {
  const MapDocument d = fullMap();
  // An unsound fixture would make the comparisons below meaningless, so it is checked before
  // anything is written.
  ASSERT_EQ(checkInvariants(d), "");
  const std::string bytes = fileWith(d);
  EXPECT_EQ(bytes.substr(0, 24), "**Tervala Plasmid File**");
  const ReadResult r = readPlasmidBytes(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.doc.sequence, d.sequence);
  EXPECT_EQ(r.doc.map, d.map);
  EXPECT_EQ(r.doc.map.typeSize, 11);
  EXPECT_EQ(r.doc.map.style, 3);
  EXPECT_EQ(r.doc.mapFont, d.mapFont);
  EXPECT_EQ(r.doc.imageWidth, 900);
  EXPECT_EQ(r.doc.imageHeight, 700);
  EXPECT_EQ(r.doc.objects, d.objects);
  EXPECT_EQ(r.doc.groups, d.groups);
  // Writing the read document again must give the same bytes, which also catches a difference that
  // the comparisons above do not look at.
  EXPECT_EQ(plasmidBytes(r.doc), bytes);
}

TEST(PlasmidFile, MagicInAnyLetterCase) {
  std::string bytes = fileWith(smallMap());
  // The cast to uint8_t matters because tolower is undefined for a negative char.
  for (size_t i = 0; i < 24; ++i) bytes[i] = char(std::tolower(uint8_t(bytes[i])));
  EXPECT_TRUE(readPlasmidBytes(bytes).ok());
  // This overwrites the first e of the name, so the mismatch is in a letter and not just in its
  // case.
  bytes[3] = 'x';
  const ReadResult r = readPlasmidBytes(bytes);
  EXPECT_TRUE(r.wrongMagic);
  EXPECT_EQ(r.error, "This is not a Tervala plasmid file!");
}

TEST(PlasmidFile, DeletedTitleObjectAndOlderFilesHaveNone) {
  MapDocument d = smallMap();
  // Removing object 0 also moves the two labels down by one, so the references written below
  // differ from those in smallMap.
  removeObject(d, 0);
  EXPECT_EQ(d.map.titleObject, -1);
  const std::string bytes = fileWith(d);
  // The title object is the last field of the file, and -1 as a 32-bit integer is four 0xFF bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\xff'));
  const ReadResult r = readPlasmidBytes(bytes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.doc.map.titleObject, -1);
  // An older file ends after the groups.
  const std::string older = fileWith(smallMap());
  // The trailer is 16 bytes long and ends with the title object; cutting it off leaves a file that
  // ends with the groups.
  const ReadResult o = readPlasmidBytes(older.substr(0, older.size() - 16));
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_EQ(o.doc.map.titleObject, -1);
  EXPECT_EQ(o.doc.objects.size(), 3u);
}

TEST(PlasmidFile, ShownSitesTakeNamesFromTheTableLoadedNow) {
  MapDocument d = smallMap();
  std::vector<maps::enzStruct> table = enzymes();
  const maps::SiteMap sites = maps::findSites(d.sequence, table, true, maps::kPlasmidCellCap);
  maps::storePositions(sites, table);
  // The two GGATCC start at bases 11 and 21 and are cut after their first G, so the stored
  // positions are 12 and 22, the bases just after the cuts.
  ASSERT_EQ(table[1].positions, (std::vector<int32_t>{12, 22}));
  // The second position is used because its siteIndex is 1, which cannot be mistaken for the 0
  // given when a position is not found.
  d.map.shownSites[0].sitePos = 22;
  ReadResult r = readPlasmidBytes(fileWith(d));
  ASSERT_TRUE(r.ok());
  nameShownSites(r.doc, table);
  EXPECT_EQ(r.doc.map.shownSites[0].enzName, "BamHI");
  EXPECT_EQ(r.doc.map.shownSites[0].siteIndex, 1);
  // The table was edited: the site moved. Position and label stay, siteIndex is 0.
  table[1].positions = {5};
  nameShownSites(r.doc, table);
  EXPECT_EQ(r.doc.map.shownSites[0].sitePos, 22);
  EXPECT_EQ(r.doc.map.shownSites[0].labelObject, 2);
  EXPECT_EQ(r.doc.map.shownSites[0].siteIndex, 0);
  // A table with fewer enzymes: no name, and the table is never indexed past its end.
  table.resize(1);
  nameShownSites(r.doc, table);
  EXPECT_EQ(r.doc.map.shownSites[0].enzName, "");
  EXPECT_EQ(r.doc.map.shownSites[0].sitePos, 22);
}

TEST(PlasmidFile, DamagedHeadersAreRefusedWithTheReason) {
  // With three objects and one group, title object 3, label 7 and group 1 in the cases below all
  // point outside their tables.
  const MapDocument good = smallMap();
  struct Case {
    const char* name;
    std::function<void(MapDocument&)> damage;
    std::function<void(std::string&)> patch;
    const char* reason;
  } cases[] = {
      {"empty sequence", [](MapDocument& d) { d.sequence.clear(); }, nullptr, "its sequence is empty"},
      {"length", nullptr,
       [](std::string& b) {
         // Item 17 follows the sequence, style, title, four integers and four flag blocks.
         const size_t at = 24 + 4 + 34 + 4 + 4 + 5 + 4 * 4 + 4 * 4 + 8 + 16;
         // The sum comes to 131, the low byte of the length. Changing it from 34 to 99 leaves the
         // other three bytes zero, so the field no longer matches the 34 bases stored.
         b[at] = 99;
       },
       "gives the sequence length 99"},
      {"image", [](MapDocument& d) { d.imageWidth = 0; }, nullptr, "image size"},
      {"marks", [](MapDocument& d) { d.map.marks.assign(101, 1); }, nullptr, "101 marks"},
      {"title object", [](MapDocument& d) { d.map.titleObject = 3; }, nullptr, "title object"},
      {"label", [](MapDocument& d) { d.map.features[0].labelObject = 7; }, nullptr, "label of feature 1"},
      {"group", [](MapDocument& d) { d.objects[1].groupIndex = 1; }, nullptr, "names a group"},
  };
  for (const Case& c : cases) {
    MapDocument d = good;
    // Each case sets just one of the two functions: damage changes the document before it is
    // written, patch the bytes afterwards. Calling an empty std::function would throw, hence the
    // tests.
    if (c.damage) c.damage(d);
    std::string bytes = fileWith(d);
    if (c.patch) c.patch(bytes);
    const ReadResult r = readPlasmidBytes(bytes);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(PlasmidFile, TruncatedAtEveryOffsetIsRefusedUnlessItEndsAfterTheGroups) {
  const std::string bytes = fileWith(smallMap());
  const size_t olderEnd = bytes.size() - 16;
  for (size_t k = 0; k < bytes.size(); ++k) {
    // The view still lies inside the full bytes, so a read past k would find the genuine rest of
    // the file and could accept what must be refused.
    const ReadResult r = readPlasmidBytes(std::string_view(bytes).substr(0, k));
    // Whole groups with fewer than 12 bytes after them read as an older file; a trailer
    // without its title object is cut short.
    if (k >= olderEnd && k < olderEnd + 12)
      EXPECT_TRUE(r.ok()) << k << ": " << r.error;
    else
      EXPECT_FALSE(r.ok()) << k;
  }
}

TEST(PlasmidFile, AnyIntegerBumpedEverywhereNeverCrashesTheReaderOrThePainter) {
  const std::string bytes = fileWith(smallMap());
  std::vector<maps::enzStruct> table = enzymes();
  // Besides small values and both 32-bit extremes, the list has 1001, one more than the 1000
  // objects a map can hold.
  const int32_t values[] = {-1, 0, 1, 3, 251, 1001, 0x7FFFFFFF, int32_t(0x80000000)};
  int accepted = 0;
  // The offset moves by one byte, not four, so each field is hit whatever its alignment, and pairs
  // of neighbours are damaged together. It starts after the 24 bytes of the magic, since damage
  // there would end the read at once.
  for (size_t at = 24; at + 4 <= bytes.size(); ++at) {
    for (int32_t v : values) {
      std::string b = bytes;
      // Bytes go in lowest first, so 1001 becomes E9 03 00 00. The unsigned cast keeps the shift
      // well defined for negative values.
      for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char((uint32_t(v) >> (8 * k)) & 0xFF);
      ReadResult r = readPlasmidBytes(b);
      if (!r.ok()) {
        EXPECT_FALSE(r.error.empty());
        continue;
      }
      ++accepted;
      nameShownSites(r.doc, table);
      // The search runs on the sequence just read, because the overwritten bytes may lie in it.
      // The tables handed to the painter point at these locals, which must outlive the draw.
      const maps::SiteMap sites = maps::findSites(r.doc.sequence, table, true, maps::kPlasmidCellCap);
      SiteTables t{&table, &sites, r.doc.sequence};
      NullSink sink;
      drawMap(r.doc, t, sink, PaintTarget::mapImage());
      (void)plasmidBytes(r.doc);
    }
  }
  // If every damaged file were refused, the painter would never run and the test would pass
  // without testing it.
  EXPECT_GT(accepted, 0);
}

// Pen widths and font sizes from a damaged file are held to what the dialogs make, so the
// real canvas never gets INT_MIN's magnitude or a pen wider than any image.
TEST(PlasmidFile, DamagedPenWidthsAndFontSizesAreBoundedOnReading) {
  // A negative pen width reads as 0, but a negative font size keeps its sign and is limited only
  // in magnitude: -7 becomes 0, while -12 stays -12.
  struct Case {
    int32_t pen, font;
    int32_t penRead, fontRead;
  } cases[] = {{INT32_MIN, INT32_MIN, 0, -kMaxFontPoints}, {INT32_MAX, INT32_MAX, kMaxPenWidth, kMaxFontPoints},
               {-7, -12, 0, -12},                          {3, 14, 3, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pen);
    MapDocument d = fullMap();
    d.map.vecLineWidth = c.pen;
    d.mapFont.size = c.font;
    for (drawStruct& o : d.objects) {
      o.lineWidth = c.pen;
      o.font.size = c.font;
    }
    const ReadResult r = readPlasmidBytes(fileWith(d));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.doc.map.vecLineWidth, c.penRead);
    EXPECT_EQ(r.doc.mapFont.size, c.fontRead);
    for (const drawStruct& o : r.doc.objects) {
      EXPECT_EQ(o.lineWidth, c.penRead);
      EXPECT_EQ(o.font.size, c.fontRead);
    }
    // The real font conversion takes any size a document may hold.
    FontSpec f;
    f.size = c.font;
    // The size here is the raw one, not the bounded one from the file. QFont reports a pixel size
    // of -1 when it was set in points, so this also shows that pixels were set.
    EXPECT_GE(toQFont(f, 1.0, 96, false).pixelSize(), 1);
  }
}

TEST(PlasmidFile, WritingReplacesTheFileAndReportsFailure) {
  testing_support::TempFolders tf;
  const std::string path = tf.root() + "/map.pmd";
  // A file already at the path shows that writing replaces its contents and does not append to
  // them.
  testing_support::writeText(path, "old");
  std::string reason;
  ASSERT_TRUE(writePlasmidFile(path, smallMap(), reason)) << reason;
  EXPECT_EQ(testing_support::readText(path), fileWith(smallMap()));
  // The folders in this path do not exist, and the writer is expected to fail with a reason, not
  // create them.
  EXPECT_FALSE(writePlasmidFile(tf.root() + "/missing/folder/map.pmd", smallMap(), reason));
  EXPECT_FALSE(reason.empty());
}
