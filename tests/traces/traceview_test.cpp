// The trace window's arithmetic without a window: base positions (mirrored and past the
// peak table), selection to bases, edge scrolling steps, find, overtyping, the Fasta and
// text forms, the reduced curve against the full polyline, and saving edited bases.
#include "trace_testing.h"
#include "traces/abireader.h"
#include "traces/tracefile.h"
#include "traces/traceview.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>

using namespace traces;
using tracetest::AbiBuilder;

namespace {

// Ten bases with peaks every 10 samples from 5; 100 samples per channel.
TraceRecord tenBases() {
  TraceRecord t;
  for (int c = 0; c < 4; ++c) {
    t.traces[size_t(c)].resize(100);
    for (int u = 0; u < 100; ++u) t.traces[size_t(c)][size_t(u)] = (u * (c + 1)) % 50;
    t.traceCounts[size_t(c)] = 100;
  }
  t.traceMax = 49;
  t.baseOrder = "GATC";
  for (int i = 0; i < 10; ++i) t.peakPositions.push_back(uint32_t(5 + 10 * i));
  t.calledSequence = t.editableSequence = "ACGTACGTAC";
  t.calledSequenceRC = t.editableSequenceRC = ReverseComplementText(t.calledSequence);
  t.shownSequence = t.calledSequence;
  t.baseCount = 10;
  return t;
}

TEST(TraceViewTest, BasePositionsMirrorAndStopAtThePeakTable) {
  TraceRecord t = tenBases();
  EXPECT_EQ(baseSample(t, false, 1, 10), 5);
  EXPECT_EQ(baseSample(t, false, 10, 10), 95);
  // Reverse complemented: base 1 is forward base 10, mirrored on the point count.
  EXPECT_EQ(baseSample(t, true, 1, 10), 100 - 95);
  EXPECT_EQ(baseSample(t, true, 10, 10), 100 - 5);
  // A text of 12 letters over 10 peaks: forward bases 11 and 12 have none, and in the
  // mirrored view they are bases 1 and 2.
  EXPECT_EQ(baseSample(t, false, 11, 12), -1);
  EXPECT_EQ(baseSample(t, true, 1, 12), -1);
  EXPECT_EQ(baseSample(t, true, 2, 12), -1);
  EXPECT_EQ(baseSample(t, true, 3, 12), 100 - 95);
  EXPECT_EQ(locatedBases(t, 12), 10u);
}

TEST(TraceViewTest, SelectionToBasesCases) {
  TraceRecord t = tenBases();
  struct Case {
    const char* what;
    bool rc;
    int start, width;  // content pixels with the margin of 25
    int first, last;
  };
  const Case cases[] = {
      {"click between peaks 2 and 3", false, 25 + 20, 0, 3, 2},
      {"drag over peak 3 only", false, 25 + 22, 6, 3, 3},
      {"drag over peaks 3 to 5", false, 25 + 22, 26, 3, 5},
      {"click past the last peak", false, 25 + 99, 0, 11, 10},
      {"mirrored drag over its base 1", true, 25 + 2, 6, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceView v;
    v.reverseComplemented = c.rc;
    v.selectionStart = c.start;
    v.selectionWidth = c.width;
    int first = 0, last = 0;
    selectionToBases(t, v, 10, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(TraceViewTest, BaseUnderPointerIsTheNearestPeakTiesGoingLeft) {
  TraceRecord t = tenBases();
  TraceView v;
  EXPECT_EQ(baseUnderPointer(t, v, 10, 0), 1);
  EXPECT_EQ(baseUnderPointer(t, v, 10, 10), 1);  // midpoint of 5 and 15: the left one
  EXPECT_EQ(baseUnderPointer(t, v, 10, 10.5), 2);
  EXPECT_EQ(baseUnderPointer(t, v, 10, 500), 10);
  v.zoom = 2;  // positions double
  EXPECT_EQ(baseUnderPointer(t, v, 10, 21), 2);
}

TEST(TraceViewTest, AutoScrollSteps) {
  struct Case {
    int pos, maximum, e, expected;
  };
  const Case right[] = {
      {0, 10000, 3, 10},   {0, 10000, 4, 10},   {0, 10000, 5, 20},  {0, 10000, 9, 70},
      {0, 10000, 13, 170}, {0, 10000, 17, 470}, {0, 100, 17, 70},   {95, 100, 17, 100},
  };
  for (const Case& c : right) {
    SCOPED_TRACE(testing::Message() << "right " << c.pos << " " << c.e);
    EXPECT_EQ(autoScrollRightStep(c.pos, c.maximum, c.e), c.expected);
  }
  const Case left[] = {
      {1000, 0, 3, 990}, {1000, 0, 5, 980}, {1000, 0, 17, 530}, {60, 0, 17, 40}, {5, 0, 17, 0},
  };
  for (const Case& c : left) {
    SCOPED_TRACE(testing::Message() << "left " << c.pos << " " << c.e);
    EXPECT_EQ(autoScrollLeftStep(c.pos, c.e), c.expected);
  }
}

TEST(TraceViewTest, FindIsCaseBlindAndFindsOverlappingMatches) {
  struct Case {
    const char* text;
    const char* pattern;
    size_t after, expected;
  };
  const Case cases[] = {
      {"TTGATCAA", "gatc", 0, 3}, {"TTgAtCAA", "GATC", 0, 3}, {"TTGATCAA", "gAtC", 0, 3},
      {"AAAA", "aa", 0, 1},       {"AAAA", "aa", 1, 2},       {"AAAA", "aa", 3, 0},
      {"ACGT", "gatc", 0, 0},     {"ACGT", "", 0, 0},         {"AC", "ACGT", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.pattern << " " << c.after);
    EXPECT_EQ(findInText(c.text, c.pattern, c.after), c.expected);
  }
}

TEST(TraceViewTest, OvertypingKeepsBothDirectionsComplementary) {
  TraceRecord t = tenBases();
  ASSERT_TRUE(overtypeBase(t, false, 3, 'a'));
  EXPECT_EQ(t.editableSequence, "ACaTACGTAC");
  EXPECT_EQ(t.editableSequenceRC[7], 'T');
  EXPECT_EQ(t.shownSequence, t.editableSequence);
  ASSERT_TRUE(overtypeBase(t, true, 1, 'c'));
  EXPECT_EQ(t.editableSequenceRC[0], 'c');
  EXPECT_EQ(t.editableSequence[9], 'G');
  EXPECT_EQ(t.shownSequence, t.editableSequenceRC);
  EXPECT_EQ(t.calledSequence, "ACGTACGTAC");
  // Outside the text, or unprintable: nothing.
  EXPECT_FALSE(overtypeBase(t, false, 0, 'A'));
  EXPECT_FALSE(overtypeBase(t, false, 11, 'A'));
  EXPECT_FALSE(overtypeBase(t, false, 1, '\t'));
  // Any printable character is stored as typed; its complement is itself.
  ASSERT_TRUE(overtypeBase(t, false, 2, '*'));
  EXPECT_EQ(t.editableSequenceRC[8], '*');
}

TEST(TraceViewTest, FastaAndTextBreakAfterEveryFiftiethBase) {
  const std::string b100(100, 'A'), b101(101, 'C');
  EXPECT_EQ(fastaText("s", b100), ">s\n" + std::string(50, 'A') + "\n" + std::string(50, 'A') + "\n");
  EXPECT_EQ(fastaText("s", b101),
            ">s\n" + std::string(50, 'C') + "\n" + std::string(50, 'C') + "\nC");
  EXPECT_EQ(wrapFifty("ACG"), "ACG");
}

TEST(TraceViewTest, ScalesFontsAndFits) {
  const std::pair<double, int> fonts[] = {{5, 5}, {4, 5}, {3, 7}, {2, 7}, {1, 10}, {0.5, 0}, {0.3333, 11}, {0.2, 11}};
  for (auto [hs, size] : fonts) EXPECT_EQ(baseFontSize(hs), size) << hs;
  EXPECT_EQ(verticalFactor(19), 1.0);
  EXPECT_EQ(verticalFactor(1), 0.015);
  EXPECT_EQ(verticalFactor(25), 3.0);
  TraceRecord flat;
  EXPECT_GT(fittedScale(flat, false, 100, 1), 0);
  EXPECT_GT(fittedScale(flat, false, 0, 1), 0);  // an area without height
  TraceRecord t = tenBases();
  EXPECT_DOUBLE_EQ(fittedScale(t, false, 50, 1), 1.0);
  TraceView v;
  EXPECT_EQ(scrollMaximum(t, v, 800), 0);  // shorter than the window
  v.zoom = 4;
  v.horizontalScale = 0.25;
  EXPECT_EQ(scrollMaximum(t, v, 800), 1600 - 800 + 40);
}

// The reference picture: every segment of the polyline with QPainter, each with both ends.
QImage render(const std::vector<Point>& pts, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 0));
  std::vector<QLine> lines;
  for (size_t k = 1; k < pts.size(); ++k) lines.emplace_back(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y);
  p.drawLines(lines.data(), int(lines.size()));
  return img;
}

// The window's picture of the same points.
QImage drawn(const std::vector<Point>& pts, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  drawCurve(img, pts, 0x000000);
  return img;
}

// Number of differing pixels, and the first of them.
int differences(const QImage& a, const QImage& b, QPoint& first) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) == 0) continue;
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) first = QPoint(x, y);
  }
  return n;
}

TEST(TraceViewTest, DrawnCurveIsThePictureOfQPainterSegments) {
  // Random polylines: steps of every width and height, in and out of the image, backwards.
  uint32_t seed = 12345;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<Point> pts{{next(40) - 10, next(140) - 20}};
    for (int k = 0; k < 400; ++k) {
      const Point& p = pts.back();
      const int kind = next(10);
      int dx = kind < 3 ? 0 : kind < 6 ? 1 : kind < 9 ? next(30) : -next(5);
      int dy = next(trial % 3 == 0 ? 7 : 160) - (trial % 3 == 0 ? 3 : 80);
      if (trial % 5 == 4) dy *= 40;  // steps longer than any the pictures learn
      pts.push_back({p.x + dx, p.y + dy});
      if (pts.back().x > 330) pts.back().x = next(20) - 10;
    }
    QPoint at;
    const int n = differences(drawn(pts, 300, 100), render(pts, 300, 100), at);
    EXPECT_EQ(n, 0) << "trial " << trial << " first at " << at.x() << "," << at.y();
  }
}

TEST(TraceViewTest, ReducedCurveDrawsTheSamePixelsAsTheFullPolyline) {
  // A noisy long trace: many samples per column at the small scales.
  TraceRecord t;
  const int n = 50000;
  for (int c = 0; c < 4; ++c) {
    t.traces[size_t(c)].resize(n);
    for (int u = 0; u < n; ++u)
      t.traces[size_t(c)][size_t(u)] = int(800 + 700 * std::sin(u * 0.37 * (c + 1)) + (u * 7919 % 97));
    t.traceCounts[size_t(c)] = n;
  }
  t.traceMax = 1600;
  for (double hs : kHorizontalScales)
    for (double zoom : kZooms)
      for (double factor : {1.0, 0.3}) {  // fitted, and magnified past the top
        TraceView v;
        v.horizontalScale = hs;
        v.zoom = zoom;
        v.baselineY = 395;
        v.verticalScale = fittedScale(t, false, v.baselineY, 1) * factor;
        v.reverseComplemented = factor < 1;
        for (int scroll : {0, 1234}) {
          std::vector<Point> reduced, full;
          curvePoints(t, v, 1, scroll, 1600, reduced);
          curvePoints(t, v, 1, scroll, 1600, full, true);
          ASSERT_LE(reduced.size(), 1600u * 4 + 2);
          QPoint at;
          const int n = differences(drawn(reduced, 1600, 400), render(full, 1600, 400), at);
          EXPECT_EQ(n, 0) << "scale " << hs << " zoom " << zoom << " factor " << factor << " scroll " << scroll
                          << " at " << at.x() << "," << at.y();
        }
      }
}

TEST(TraceViewTest, CurvePointsOfTheVisibleRangeAndTheMirroredFirstSample) {
  TraceRecord t = tenBases();
  TraceView v;
  v.baselineY = 60;
  v.verticalScale = 1;
  std::vector<Point> pts;
  curvePoints(t, v, 1, 0, 50, pts);
  ASSERT_FALSE(pts.empty());
  EXPECT_EQ(pts[0], (Point{25, 60}));
  // first = trunc((0 + 1) * 1 / 1) = 1; last = 50.
  EXPECT_EQ(pts[1], (Point{26, 60 - 2}));
  EXPECT_EQ(pts.size(), 1u + 49u);
  v.reverseComplemented = true;
  curvePoints(t, v, 1, 0, 50, pts);
  EXPECT_EQ(pts[1], (Point{26, 60 - t.traces[1][99]}));  // sample count - 1 first
  // Scale below zoom: the first sample drawn is u = 1, the mirrored count - 1.
  v.zoom = 2;
  curvePoints(t, v, 1, 0, 50, pts);
  EXPECT_EQ(pts[1], (Point{27, 60 - 2 * t.traces[1][99]}));
}

// An ABI file with two base texts, the editable one 12 bytes long.
std::string smallAbi() {
  AbiBuilder b;
  for (int n = 1; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(120, n * 10));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "ACGTACGTACGT");
  b.chars("PBAS", 2, "ACGTACGTACGT");
  b.samples("PLOC", 2, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115});
  b.text("SMPL", 1, "small");
  return b.bytes();
}

TEST(TraceViewTest, SavingWritesOnlyTheEditableEntryAndRefusesOffsetsPastTheEnd) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/s.ab1";
  const std::string before = smallAbi();
  tracetest::spit(path, before);
  TraceRead r = readTraceFile(path, TraceKind::Abi);
  ASSERT_TRUE(r.ok) << r.reason;
  TraceRecord& t = r.record;
  ASSERT_EQ(t.editableBasesSize, 12u);
  overtypeBase(t, false, 2, 'N');
  t.editableSequence += "XYZ";  // a longer text never writes past the entry
  ASSERT_TRUE(saveAbiBases(t, path, path));
  const std::string after = tracetest::slurp(path);
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0, at = 0;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) ++changed, at = i;
  EXPECT_EQ(changed, 1u);
  EXPECT_EQ(at, t.editableBasesOffset + 1);
  EXPECT_EQ(after[at], 'N');

  TraceRecord bad = t;
  bad.editableBasesOffset = uint32_t(before.size() - 4);
  EXPECT_FALSE(saveAbiBases(bad, path, path));
  EXPECT_EQ(tracetest::slurp(path), after);
  EXPECT_FALSE(saveAbiBases(t, dir.path().toStdString() + "/missing.ab1", path));
}

// Four bases or fewer lie inside the directory entry itself: Save patches the entry, and
// Biopython reads the edit from it.
TEST(TraceViewTest, SavingPatchesBasesHeldInsideTheirEntry) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/inline.ab1";
  AbiBuilder b;
  for (int n = 9; n <= 12; ++n) b.samples("DATA", n, std::vector<int>(50, 10 * n));
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "ACGT");
  b.chars("PBAS", 2, "ACGT");
  b.samples("PLOC", 2, {5, 15, 25, 35});
  const std::string before = b.bytes();
  tracetest::spit(path, before);
  TraceRead r = readTraceFile(path, TraceKind::Abi);
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_TRUE(overtypeBase(r.record, true, 1, 'G'));  // mirrored base 1 is forward base 4: C
  ASSERT_TRUE(saveAbiBases(r.record, path, path));
  const std::string after = tracetest::slurp(path);
  ASSERT_EQ(after.size(), before.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) changed.push_back(i);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], r.record.editableBasesOffset + 3);
  EXPECT_EQ(readTraceFile(path, TraceKind::Abi).record.editableSequence, "ACGC");
  const char* script =
      "import sys\nfrom Bio import SeqIO\nr = SeqIO.read(sys.argv[1], 'abi')\n"
      "sys.stdout.write(r.annotations['abif_raw']['PBAS1'].decode('latin-1'))\n";
  auto run = tracetest::runTool("/usr/bin/python3", {"-c", script, QString::fromStdString(path)});
  if (!run.ok) GTEST_SKIP() << "Biopython did not run: " << run.err;
  EXPECT_EQ(run.out, "ACGC");
}

}  // namespace
