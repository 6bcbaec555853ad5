// Read paths after a move, and the read walk with the synchronisation arithmetic.
#include "harness/folders_fixture.h"
#include "tracereview/phdfile.h"
#include "tracereview/readpaths.h"
#include "tracereview/readwalk.h"

#include <gtest/gtest.h>

using namespace tracereview;

namespace {

TEST(ReadPaths, CleaningDoubledSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(C:\run1\\Traces\read1.ab1)", R"(C:\run1\Traces\read1.ab1)"},
      {R"(C:\a\\\b)", R"(C:\a\\b)"},
      {R"(C:\a\\\\b)", R"(C:\a\\b)"},
      {"/data/run1//chromat_dir/r1.ab1", "/data/run1/chromat_dir/r1.ab1"},
      {"/data/run1/r1.ab1", "/data/run1/r1.ab1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanDoubledSeparators(c.in), c.out) << c.in;
}

TEST(ReadPaths, CommonTailAndPrediction) {
  const PathParts parts = commonTail(R"(C:\run1\Traces\read1.ab1)", R"(D:\moved\run1\Traces\read1.ab1)");
  EXPECT_EQ(parts.oldPart, R"(C:\)");
  EXPECT_EQ(parts.newPart, R"(D:\moved\)");
  struct Case {
    const char* stored;
    const char* predicted;  // nullptr: stays
  } cases[] = {
      {R"(C:\run1\Traces\read2.ab1)", R"(D:\moved\run1\Traces\read2.ab1)"},
      {R"(C:\run1\phd_Dir\read2.ab1.phd)", R"(D:\moved\run1\phd_Dir\read2.ab1.phd)"},
      {R"(c:\RUN1\Traces\read3.ab1)", R"(D:\moved\RUN1\Traces\read3.ab1)"},  // case ignored
      {R"(E:\run1\Traces\read2.ab1)", nullptr},
      {"none", nullptr},
  };
  for (const Case& c : cases) {
    const auto p = predictPath(c.stored, parts);
    if (c.predicted) {
      ASSERT_TRUE(p) << c.stored;
      EXPECT_EQ(*p, c.predicted);
    } else {
      EXPECT_FALSE(p) << c.stored;
    }
  }
}

TEST(ReadPaths, WindowsPathLocatedOnLinuxAndDifferentNames) {
  const PathParts parts = commonTail(R"(C:\run1\chromat_dir\r1.ab1)", "/home/u/run1/chromat_dir/r1.ab1");
  EXPECT_EQ(parts.oldPart, R"(C:\)");
  EXPECT_EQ(parts.newPart, "/home/u/");
  EXPECT_EQ(*predictPath(R"(C:\run1\phd_dir\r2.ab1.phd.1)", parts), "/home/u/run1/phd_dir/r2.ab1.phd.1");
  // a differing file name: no tail, so only paths equal to the whole old path would move
  const PathParts none = commonTail(R"(C:\run1\Traces\read1.ab1)", R"(D:\x\other.ab1)");
  EXPECT_EQ(none.oldPart, R"(C:\run1\Traces\read1.ab1)");
  EXPECT_EQ(none.newPart, R"(D:\x\other.ab1)");
  EXPECT_FALSE(predictPath(R"(C:\run1\Traces\read2.ab1)", none));
  EXPECT_EQ(fileNamePart(R"(C:\run1\Traces\read1.ab1)"), "read1.ab1");
  EXPECT_EQ(folderPart("/a/b/c.ab1"), "/a/b/");
}

// A project laid out in lower case, its paths built from the default folder names.
TEST(ReadPaths, FoldersAndFilesAreFoundWithoutRegardToCase) {
  testing_support::TempFolders folders;
  const std::string run = folders.root() + "/run1/edit_dir/";
  testing_support::writeText(run + "phd_dir/r1.ab1.phd.1",
                             "BEGIN_SEQUENCE r1\nBEGIN_DNA\na 20 10\nc 30 22\nEND_DNA\nEND_SEQUENCE\n");
  testing_support::writeText(run + "chromat_dir/R1.ab1", "ABIF");
  struct Case {
    std::string stored, found;
  } cases[] = {
      {run + "phd_Dir/r1.ab1.phd.1", run + "phd_dir/r1.ab1.phd.1"},
      {run + "CHROMAT_DIR/r1.AB1", run + "chromat_dir/R1.ab1"},
      {folders.root() + "/RUN1/Edit_Dir/chromat_dir/R1.ab1", run + "chromat_dir/R1.ab1"},
      {run + "chromat_dir/R1.ab1", run + "chromat_dir/R1.ab1"},
      {run + "phd_Dir/r2.ab1.phd.1", run + "phd_Dir/r2.ab1.phd.1"},  // none: as stored
      {"none", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(lookUpNoCase(c.stored), c.found) << c.stored;
  PhdParse p;
  ASSERT_TRUE(readPhdFile(run + "phd_Dir/r1.ab1.phd.1", false, p));
  EXPECT_EQ(p.calls.bases, "AC");
}

// A C * * G placed from 100: positions 100, 101, 104.
TEST(ReadWalk, PadsAdvanceThePosition) {
  EXPECT_EQ(basePositions("AC**G", 100, 3), (std::vector<int32_t>{100, 101, 104}));
  EXPECT_EQ(basePositions("A*C", -1, 3), (std::vector<int32_t>{-1, 1, 2}));  // starts before the row
  EXPECT_EQ(basePositions("", 5, 2), (std::vector<int32_t>{5, 6}));          // calls past the padded text
  // Leading pads: the first base sits at the first column that is no pad.
  EXPECT_EQ(basePositions("*AC*G", 295, 3), (std::vector<int32_t>{296, 297, 299}));
  EXPECT_EQ(basePositions("**A", -1, 2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(basePositions("***", 7, 1), (std::vector<int32_t>{10}));
}

struct AxisFixture {
  std::vector<int32_t> peaks;
  PanelAxis axis(std::string_view padded, int32_t start, int scroll = 0, bool comp = false, int32_t count = 1000) {
    PanelAxis a;
    a.padded = padded;
    a.paddedStart = start;
    a.trackLength = 500;
    a.peaks = &peaks;
    a.complemented = comp;
    a.pointCount = count;
    a.scroll = scroll;
    return a;
  }
};

TEST(ReadWalk, SyncPointAndScroll) {
  AxisFixture f{{10, 20, 30}};
  // asking for 103 aligns C, the last base at or before it
  const ScrollTarget t = scrollForContigPosition(f.axis("AC**G", 100), 103, 50);
  EXPECT_EQ(t.scroll, 32 + 20 - 50);
  EXPECT_EQ(t.syncBase, 3);
  // before the read's start: no base, leftMargin - x, clamped at 0
  EXPECT_EQ(scrollForContigPosition(f.axis("AC**G", 100), 50, 10).scroll, 22);
  EXPECT_EQ(scrollForContigPosition(f.axis("AC**G", 100), 50, 100).scroll, 0);
  // first base on screen is A (x = 42); target 100 + 3: C at x 52
  const SyncPoint s = findSyncPoint(f.axis("AC**G", 100), 3);
  EXPECT_EQ(s.position, 103);
  EXPECT_EQ(s.x, 52);
  // scrolled so A lies left of the panel: C is the first base, target 101 + 10 = 111, G's x
  const SyncPoint s2 = findSyncPoint(f.axis("AC**G", 100, 45), 10);
  EXPECT_EQ(s2.position, 111);
  EXPECT_EQ(s2.x, 32 + 30 - 45);
  // clamped to the track length; no bases: leftMargin
  EXPECT_EQ(findSyncPoint(f.axis("AC**G", 495), 10).position, 500);
  AxisFixture empty;
  const SyncPoint e = findSyncPoint(empty.axis("", 7), 10);
  EXPECT_EQ(e.position, 17);
  EXPECT_EQ(e.x, 32);
}

// A complemented read: base 1 is the last phred base in file order, at count - its peak.
TEST(ReadWalk, ComplementedSamples) {
  AxisFixture f{{10, 20, 30}};
  const PanelAxis a = f.axis("ACG", 1, 0, true, 100);
  EXPECT_EQ(a.sample(1), 70);
  EXPECT_EQ(a.sample(3), 90);
  EXPECT_EQ(scrollForContigPosition(a, 2, 32).scroll, 80);
}

// Two panels: after synchronising, the base at or before the sync position lies at the same x.
TEST(ReadWalk, TwoPanelsLineUp) {
  AxisFixture f1{{10, 22, 35, 47, 60, 71, 85, 96, 110, 121, 133, 146, 160}};
  AxisFixture f2{{15, 39, 63, 87, 111, 135, 159, 183, 207, 231, 255, 279, 303, 327}};
  const PanelAxis a1 = f1.axis("ACGTACGTACGTA", 200, 0);
  PanelAxis a2 = f2.axis("GTACG*TACGTACGT", 196, 0);
  const SyncPoint s = findSyncPoint(a1, 10);
  a2.scroll = scrollForContigPosition(a2, s.position, s.x).scroll;
  const std::vector<int32_t> pos2 = basePositions(a2.padded, a2.paddedStart, a2.baseCount());
  int32_t last = 0;
  for (int32_t l = 1; l <= a2.baseCount(); ++l)
    if (pos2[size_t(l - 1)] <= s.position) last = l;
  ASSERT_GT(last, 0);
  EXPECT_EQ(int(a2.screenX(last)), s.x);
}

}  // namespace

#include "tracereview/jumps.h"

namespace {

TEST(Jumps, CurrentColumnOfTrackPositions) {
  // AC*GT over AC-GT: the G is column 4, the pad gives the base before it
  EXPECT_EQ(columnOfTrackPosition("AC*GT", "AC-GT", 4), 4);
  EXPECT_EQ(columnOfTrackPosition("AC*GT", "AC-GT", 3), 2);
  EXPECT_EQ(columnOfTrackPosition("AC*GT", "AC-GT", 1), 1);
  EXPECT_EQ(columnOfTrackPosition("AC*GT", "AC-GT--", 99), 5);  // past the end: the last base
  EXPECT_EQ(columnOfTrackPosition("", "", 3), 0);
}

TEST(Jumps, ThresholdsAndFlaggedColumns) {
  const std::array<int, 10> set{20, 30, 40, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(highestThreshold(set), 40);
  EXPECT_EQ(lowestThreshold(set), 20);
  const std::array<int, 10> none{};
  EXPECT_EQ(highestThreshold(none), 0);
  EXPECT_EQ(lowestThreshold(none), 101);
  // columns 1..6 of ACG-TA with qualities 50 35 15 10 255 30 (element 0 unused)
  const std::string q = std::string(1, '\0') + std::string{char(50), char(35), char(15), char(10), char(255), char(30)};
  struct Case {
    const char* name;
    const char* reference;
    int threshold;
    int32_t start, found;
  } cases[] = {
      {"highlighted base", "", 40, 1, 2},
      {"low warning base", "", 20, 1, 3},
      {"the gap never qualifies", "", 20, 4, 0},
      {"quality 255 never qualifies", "", 101, 5, 6},
      {"all thresholds 0: nothing", "", 0, 1, 0},
      {"differing from the standard only", "ACCTTA", 40, 1, 3},
      {"past the standard's end counts as differing", "ACG", 40, 4, 6},
      {"case ignored", "acgtta", 40, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextFlaggedColumn("ACG-TA", q, c.reference, c.threshold, c.start), c.found) << c.name;
  EXPECT_EQ(noMoreFlaggedText(1, 40), "No more occurrences of bases below the highest threshhold (40)\nthat do not match the standard");
  EXPECT_EQ(noMoreFlaggedText(4, 20), "No more occurrences of bases below the lowest threshhold (20)\nthat do not match the consensus");
  EXPECT_EQ(noMoreFlaggedText(5, 0), "No more occurrences of bases below the highest threshhold (0)");
}

}  // namespace
