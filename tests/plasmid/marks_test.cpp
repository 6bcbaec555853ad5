// Positional marks and shown restriction sites as document functions: interval marks,
// the marks dialog's lists, site entries and their matching, adding and removing sites
// with their labels, and random edit sequences under the invariant checker.
#include "maps/enzymes.h"
#include "plasmid/mapdoc.h"
#include "plasmid/mapprops.h"

#include <gtest/gtest.h>

#include <random>

using namespace plasmid;

namespace {

// Ignores the font and counts 8 pixels a character by 12 high, so label boxes do not depend on the
// fonts installed.
Point fixedMeasure(const FontSpec&, const std::string& t) { return {int32_t(t.size()) * 8, 12}; }

// The sequence is a run of A with no EcoRI or BamHI site in it. Sites in these tests come from the
// positions in the enzyme table instead.
MapDocument newMap(int32_t length) {
  MapDocument doc;
  initNewMap(doc, std::string(size_t(length), 'A'), "pTest", NewMapDefaults{}, fixedMeasure);
  return doc;
}

maps::enzStruct enzyme(const std::string& name, std::vector<int32_t> positions) {
  maps::enzStruct e;
  e.name = name;
  e.positions = std::move(positions);
  return e;
}

// EcoRI cuts twice, BamHI once, a long-named enzyme once, HaeIII seven times.
std::vector<maps::enzStruct> table() {
  return {enzyme("EcoRI", {39, 396}), enzyme("BamHI", {1200}), enzyme("BsaXI_long", {2500}),
          enzyme("HaeIII", {10, 20, 30, 40, 50, 60, 70})};
}

}  // namespace

TEST(PlasmidMarks, TenIntervalsOfAFiveThousandBaseMap) {
  const std::vector<int32_t> circ{1, 501, 1001, 1501, 2001, 2501, 3001, 3501, 4001, 4501};
  // The step is 5000 / 10 = 500, counted from base 1. A linear map also gets its last base, 5000;
  // on a circle that base lies next to base 1.
  EXPECT_EQ(intervalMarks(5000, 10, true), circ);
  std::vector<int32_t> lin = circ;
  lin.push_back(5000);
  EXPECT_EQ(intervalMarks(5000, 10, false), lin);
  EXPECT_TRUE(intervalMarks(5000, 0, true).empty());

  for (bool circular : {true, false}) {
    MapDocument doc = newMap(5000);
    doc.map.circular = circular;
    // The dialog with "10" chosen moves every shown mark away: the show list is empty.
    EXPECT_EQ(applyMarks(doc, 10, {}), 0);
    EXPECT_EQ(doc.map.marks, circular ? circ : lin);
    EXPECT_EQ(doc.map.markIntervals, 10);
  }
}

TEST(PlasmidMarks, ShowListKeptAndDuplicatesDropped) {
  MapDocument doc = newMap(5000);
  // "3" and a mark moved back: the interval marks and that one.
  applyMarks(doc, 3, {777, 1});
  // The step is a whole number, 5000 / 3 = 1666, which gives 1, 1667 and 3333. The shown marks
  // follow in their given order without sorting, and the second 1 is dropped.
  EXPECT_EQ(doc.map.marks, (std::vector<int32_t>{1, 1667, 3333, 777}));
  // "none": exactly the show list.
  applyMarks(doc, 0, {5, 9, 5});
  EXPECT_EQ(doc.map.marks, (std::vector<int32_t>{5, 9}));
  EXPECT_EQ(doc.map.markIntervals, 0);
}

TEST(PlasmidMarks, HundredthMarkIsTheLastAndEachRefusalCounts) {
  MapDocument doc = newMap(5000);
  std::vector<int32_t> show;
  for (int32_t p = 2; p <= 106; ++p) show.push_back(p);
  // One interval gives the mark at 1, and the list adds 2 to 106, which is 105 more. With room for
  // 100 marks, 1 to 100 stay and 101 to 106 make the six refusals.
  EXPECT_EQ(applyMarks(doc, 1, show), 6);
  EXPECT_EQ(doc.map.marks.size(), 100u);
  EXPECT_EQ(addMark(doc, 4000), MarkAdd::Full);
  EXPECT_TRUE(removeMark(doc, 50));
  EXPECT_FALSE(removeMark(doc, 50));
  EXPECT_EQ(addMark(doc, 3), MarkAdd::Present);
  // Removing 50 freed one place, so the position refused above as Full is now accepted.
  EXPECT_EQ(addMark(doc, 4000), MarkAdd::Added);
}

TEST(PlasmidMarks, ListsCoverEveryBaseAndMarksOffTheSequenceIndexNothing) {
  MapDocument doc = newMap(100);
  doc.map.marks = {50, 0, 101, -7, 10, 1};
  const MarkLists l = markLists(doc);
  EXPECT_EQ(l.show, (std::vector<int32_t>{-7, 0, 1, 10, 50, 101}));
  // Of the six marks, 1, 10 and 50 lie on the sequence, which leaves 97 of 100 bases for the other
  // list. The three outside it are still shown, in sorted order, so that they can be taken away.
  ASSERT_EQ(l.dontShow.size(), 97u);
  EXPECT_EQ(l.dontShow.front(), 2);
  EXPECT_EQ(l.dontShow.back(), 100);
  EXPECT_EQ(std::count(l.dontShow.begin(), l.dontShow.end(), 10), 0);
}

TEST(PlasmidSites, EntriesKeepABlankBeforeThePosition) {
  // The name is padded to nine characters, and a name of nine or more gets one blank. The position
  // therefore always follows a blank, and parsing gives back the name and position even when the
  // name is empty or too long for its column.
  struct Case {
    std::string name;
    int32_t pos;
    bool unique;
    std::string entry;
  } cases[] = {{"EcoRI", 396, true, "EcoRI    396 U"},
               {"EcoRI", 39, false, "EcoRI    39"},
               {"BsaXI_lon", 7, false, "BsaXI_lon 7"},
               {"BsaXI_long", 2500, true, "BsaXI_long 2500 U"},
               {"", 12, false, "         12"}};
  for (const Case& c : cases) {
    EXPECT_EQ(siteEntry(c.name, c.pos, c.unique), c.entry);
    const auto k = parseSiteEntry(c.entry);
    ASSERT_TRUE(k) << c.entry;
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->pos, c.pos);
  }
  EXPECT_FALSE(parseSiteEntry("EcoRI"));
  EXPECT_FALSE(parseSiteEntry("EcoRI   x1"));
}

TEST(PlasmidSites, ListsOfferSitesOfEnzymesCuttingUpToFiveTimes) {
  MapDocument doc = newMap(5000);
  const auto enz = table();
  ASSERT_EQ(addShownSite(doc, "EcoRI    396", enz), SiteAdd::Added);
  const SiteLists l = siteLists(doc, enz);
  EXPECT_EQ(l.show, (std::vector<std::string>{"EcoRI    396"}));
  // HaeIII cuts seven times and is not offered. The rest come in table order without the site
  // already shown, and U marks enzymes with a single cut.
  EXPECT_EQ(l.dontShow, (std::vector<std::string>{"EcoRI    39", "BamHI    1200 U", "BsaXI_long 2500 U"}));
}

TEST(PlasmidSites, AddedSiteGetsItsLabelAndLongNamesWork) {
  MapDocument doc = newMap(5000);
  const auto enz = table();
  ASSERT_EQ(addShownSite(doc, "BamHI    1200 U", enz), SiteAdd::Added);
  ASSERT_EQ(addShownSite(doc, "BsaXI_long 2500 U", enz), SiteAdd::Added);
  // The entry lacks the U of the one added above and still means the same site, because matching
  // goes by name and position.
  EXPECT_EQ(addShownSite(doc, "BamHI    1200", enz), SiteAdd::Nothing);    // already shown
  EXPECT_EQ(addShownSite(doc, "BamHI    1201", enz), SiteAdd::Nothing);    // not a site
  EXPECT_EQ(addShownSite(doc, "NotI     1200", enz), SiteAdd::Nothing);    // no such enzyme
  ASSERT_EQ(doc.map.shownSites.size(), 2u);
  const showEnzStruct& s = doc.map.shownSites[1];
  EXPECT_EQ(s.enzName, "BsaXI_long");
  // enzIndex is the row in table(), where BsaXI_long is third, and siteIndex is the place among
  // that enzyme's positions.
  EXPECT_EQ(s.enzIndex, 2);
  EXPECT_EQ(s.siteIndex, 0);
  const drawStruct& label = doc.objects.at(size_t(s.labelObject));
  EXPECT_EQ(label.text, "BsaXI_long 2500");
  EXPECT_EQ(label.font, doc.markFont);
  EXPECT_EQ(label.shownEnzIndex, 1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidSites, SiteMovedAwayIsRemovedWhileItsNeighbourStays) {
  MapDocument doc = newMap(5000);
  const auto enz = table();
  applySites(doc, {"EcoRI    39", "EcoRI    396", "BamHI    1200 U"}, enz);
  ASSERT_EQ(doc.map.shownSites.size(), 3u);
  const size_t objects = doc.objects.size();
  // Taken before the edit, because removing the label of EcoRI 39 moves later objects down by one.
  // After the edit the label is looked up through labelObject again.
  const int32_t bamLabel = doc.map.shownSites[2].labelObject;
  doc.objects[size_t(bamLabel)].startPoint = {77, 88};  // a placed label keeps its place
  EXPECT_TRUE(applySites(doc, {"EcoRI    396", "BamHI    1200 U"}, enz).empty());
  ASSERT_EQ(doc.map.shownSites.size(), 2u);
  EXPECT_EQ(doc.map.shownSites[0].sitePos, 396);
  EXPECT_EQ(doc.objects.size(), objects - 1);
  EXPECT_EQ(doc.objects[size_t(doc.map.shownSites[1].labelObject)].startPoint, (Point{77, 88}));
  EXPECT_EQ(doc.objects[size_t(doc.map.shownSites[1].labelObject)].shownEnzIndex, 1);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidSites, SitesOutsideTheTableIndexNoRowAndStayShown) {
  MapDocument doc = newMap(5000);
  const auto enz = table();
  // Read with another enzyme table: an index past the table, and a sixth site.
  doc.map.shownSites.push_back({"", 9, 77, -1, 0, false});
  doc.map.shownSites.push_back({"HaeIII", 3, 60, -1, 5, false});
  const SiteLists l = siteLists(doc, enz);
  EXPECT_EQ(l.show, (std::vector<std::string>{"HaeIII   60", "         77"}));
  // Applying the list just read must change nothing. Both sites have to be found again from their
  // entries, including the one with an empty name and the one whose enzyme cuts too often to be
  // offered.
  EXPECT_TRUE(applySites(doc, l.show, enz).empty());
  EXPECT_EQ(doc.map.shownSites.size(), 2u);
}

TEST(PlasmidSites, TheTwoHundredFiftyFirstSiteIsRefused) {
  MapDocument doc = newMap(5000);
  std::vector<int32_t> pos;
  for (int32_t p = 1; p <= 260; ++p) pos.push_back(p * 10);
  const std::vector<maps::enzStruct> enz{enzyme("Many", pos)};
  std::vector<std::string> show;
  for (int32_t p : pos) show.push_back(siteEntry("Many", p, false));
  // The limit of five cuts governs what siteLists offers, not what may be applied, so sites of
  // this 260-cut enzyme are taken up to the 250th. The last ten bring one message apiece.
  const std::vector<std::string> refused = applySites(doc, show, enz);
  EXPECT_EQ(refused, std::vector<std::string>(10, "You've reached the maximum number of enzymes showing (250)"));
  EXPECT_EQ(doc.map.shownSites.size(), 250u);
  EXPECT_EQ(checkInvariants(doc), "");
}

TEST(PlasmidSites, RandomEditsKeepEveryReferenceSound) {
  const auto enz = table();
  // A fixed seed gives the same edits on each run, so a failure can be repeated from the step and
  // operation it prints.
  std::mt19937 rng(66);
  const std::vector<std::string> entries{"EcoRI    39", "EcoRI    396", "BamHI    1200 U", "BsaXI_long 2500 U"};
  MapDocument doc = newMap(5000);
  for (int step = 0; step < 600; ++step) {
    const int what = int(rng() % 7);
    const int32_t nObj = int32_t(doc.objects.size());
    switch (what) {
      case 0: addShownSite(doc, entries[rng() % entries.size()], enz); break;
      case 1:
        if (!doc.map.shownSites.empty()) removeShownSite(doc, int32_t(rng() % doc.map.shownSites.size()));
        break;
      case 2: {
        FeatureTexts f;
        f.name = "f" + std::to_string(step);
        f.start = std::to_string(rng() % 5000);
        // Start and end are drawn independently, so the end may lie before the start, and either
        // may be 0.
        f.end = std::to_string(rng() % 5000);
        storeFeature(doc, int32_t(doc.map.features.size()), f, fixedMeasure);
        break;
      }
      case 3:
        if (!doc.map.features.empty()) deleteFeature(doc, int32_t(rng() % doc.map.features.size()));
        break;
      case 4:
        if (nObj > 0) removeObject(doc, int32_t(rng() % nObj));
        break;
      case 5:
        if (nObj > 1) moveObject(doc, int32_t(rng() % nObj), int32_t(rng() % nObj));
        break;
      case 6: {
        std::vector<std::string> keep;
        for (const auto& e : entries)
          if (rng() % 2) keep.push_back(e);
        applySites(doc, keep, enz);
        break;
      }
    }
    // The size is read again here because nObj was taken before the switch, and the edit may have
    // removed objects since then.
    if (rng() % 3 == 0 && !doc.objects.empty()) setSelected(doc, int32_t(rng() % doc.objects.size()), true);
    ASSERT_EQ(checkInvariants(doc), "") << "step " << step << " op " << what;
  }
}
