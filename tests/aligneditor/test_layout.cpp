/*
 * Checks the ruler text and the scroll layout as plain calculations, with no window. The ruler
 * tests build tick and number lines as strings and look up which cell a bar or a number's first
 * digit stands in, counting cells from 1. The layout tests fill a LayoutInput, pass it to
 * computeLayout and compare visible cells and scroll bar limits with values worked out by hand.
 */
#include "aligneditor/layout.h"

#include <gtest/gtest.h>

using namespace alignview;

namespace {
// The 1-based column under which ruler text position p (1-based) stands.
char at(const std::string& s, int column) { return column >= 1 && column <= int(s.size()) ? s[size_t(column - 1)] : '?'; }
// Gives the 1-based cell of the number's first digit, or -1 when it is absent. The surrounding
// spaces keep "10" from matching inside "100"; only a number at the very start may lack the
// leading one. A space found at index 8 puts the digit at index 9, which is cell 10, hence the +
// 2.
int numberStart(const std::string& line, const std::string& number) {
  auto p = line.find(" " + number + " ");
  if (line.rfind(number + " ", 0) == 0) return 1;
  return p == std::string::npos ? -1 : int(p) + 2;
}
}  // namespace

TEST(Ruler, TickMarksStandOverMultiplesOfFive) {
  const std::string ticks = rulerTickPattern();
  ASSERT_EQ(ticks.size(), 765u);
  struct Case {
    int rulerStart, hpos, firstBarColumn;
  } cases[] = {{1, 0, 5}, {3, 0, 3}, {1, 1, 4}, {1, 2, 3}, {7, 0, 4}, {-5, 0, 1}, {11, 0, 5}};
  for (auto c : cases) {
    std::string line = tickLine(c.rulerStart, c.hpos, ticks);
    EXPECT_EQ(line.size(), 250u);
    // With no bar at all, npos turns into -1 and then 0, which matches none of the expected
    // columns.
    int first = int(line.find('|')) + 1;
    EXPECT_EQ(first, c.firstBarColumn) << "start " << c.rulerStart << " pos " << c.hpos;
    // Every bar stands over a column whose ruler number is a multiple of 5.
    for (int col = 1; col <= 250; ++col) {
      // Start 7 with position 0 gives column 4 the number 0 + 4 - 1 + 7 = 10, so the first bar
      // stands there.
      int number = c.hpos + col - 1 + c.rulerStart;
      EXPECT_EQ(at(line, col) == '|', number % 5 == 0) << "start " << c.rulerStart << " col " << col;
    }
  }
}

TEST(Ruler, NumbersBeginOverTheirColumnsAndMoveLeftWhenLong) {
  struct Case {
    int hpos, rulerStart;
    std::string number;
    int startCell;
  } cases[] = {
      {0, 1, "10", 10}, {0, 1, "20", 20}, {0, 3, "10", 8},       // rulerStart 3: number 10 over column 8
      {90, 1, "100", 10 - 1},                                     // 100 begins one cell left of its column
      {9990, 1, "10000", 10 - 2},                                 // 10000 two cells left
      {1, 1, "10", 9},                                            // one column right: every number one cell left
  };
  for (const auto& c : cases) {
    std::string line = numberLine(c.hpos, c.rulerStart, 200);
    EXPECT_EQ(numberStart(line, c.number), c.startCell) << c.number << " at " << c.hpos << " in [" << line << "]";
  }
}

TEST(Ruler, NumberLineCoversTwoHundredCells) {
  // The last argument comes to 31 * 20 = 620, so it is not what ends the numbers at 200.
  std::string line = numberLine(0, 1, (300 / 10 + 1) * 20);
  EXPECT_NE(line.find(" 200 "), std::string::npos);
  EXPECT_EQ(line.find("210"), std::string::npos);  // nothing beyond the first 200 cells
}

TEST(Ruler, FeaturesOnlyViewNumbersResidueOffsets) {
  // With a factor of 4 a number stands at its quotient plus one: 40 / 4 + 1 = 11. 120 would be at
  // 31 but has three digits, so it starts one cell earlier.
  std::string line = numberLine(0, 1, 200, 4);
  EXPECT_EQ(numberStart(line, "40"), 11);
  EXPECT_EQ(numberStart(line, "80"), 21);
  EXPECT_EQ(numberStart(line, "120"), 31 - 1);
  EXPECT_EQ(line[0], ' ');  // no number in the first cell
}

TEST(Layout, ScrollRangesAndPositionsStayInsideTheDocument) {
  LayoutInput in;
  in.clientWidth = 1000;
  in.clientHeight = 600;
  in.namesWidth = 200;
  in.rowsTop = 40;
  in.cellWidth = 10;
  in.rowHeight = 14;
  // The limits follow from the sizes above: (1000 - 200) / 10 = 80 columns leave 1000 - 80 = 920,
  // and 559 / 14 = 39 whole rows leave 100 - 39 = 61.
  struct Case {
    int alignLength, seqCount, hpos, vpos;
    bool hVisible;
    int hMax, hPos;
    bool vVisible;
    int vMax, vPos;
  } cases[] = {
      {50, 5, 0, 0, false, 0, 0, false, 0, 0},        // small: both bars hidden
      {50, 5, 30, 7, false, 0, 0, false, 0, 0},       // hidden bars go back to 0
      {1000, 100, 5000, 5000, true, 920, 920, true, 61, 61},  // past the end: clamped to the end
      {1000, 100, -3, -8, true, 920, 0, true, 61, 0},          // never negative
      {1000, 100, 400, 20, true, 920, 400, true, 61, 20},
  };
  for (const auto& c : cases) {
    in.alignLength = c.alignLength;
    in.seqCount = c.seqCount;
    in.hpos = c.hpos;
    in.vpos = c.vpos;
    auto r = computeLayout(in);
    EXPECT_EQ(r.visibleCols, 80);
    EXPECT_EQ(r.visibleRows, (600 - 40 - 0 - 1) / 14);
    EXPECT_EQ(r.horizontal.visible, c.hVisible);
    EXPECT_EQ(r.horizontal.max, c.hMax);
    EXPECT_EQ(r.horizontal.position, c.hPos);
    EXPECT_EQ(r.vertical.visible, c.vVisible);
    EXPECT_EQ(r.vertical.max, c.vMax);
    EXPECT_EQ(r.vertical.position, c.vPos);
  }
}

TEST(Layout, VerticalBarNarrowsTheAreaAndPoolsLimitRows) {
  LayoutInput in;
  in.clientWidth = 1000;
  // This height has room for nearly 20000 rows of 5 pixels, and there are as many sequences, so
  // only the cap can decide the row count.
  in.clientHeight = 100000;
  in.cellWidth = 10;
  in.rowHeight = 5;
  in.verticalBarShown = true;
  in.verticalBarWidth = 19;
  in.seqCount = 20000;
  auto r = computeLayout(in);
  EXPECT_EQ(r.visibleCols, (1000 - 20) / 10);
  EXPECT_EQ(r.visibleRows, kMaxRowPairs);
}

TEST(Layout, FeaturesOnlyViewDividesTheRange) {
  LayoutInput in;
  in.clientWidth = 100;
  in.clientHeight = 100;
  in.cellWidth = 10;
  in.rowHeight = 10;
  in.alignLength = 410;
  in.featOnly = true;
  in.crunchFactor = 4;
  // The 10 visible columns come off before the division: (410 - 10) / 4 = 100, whereas dividing
  // first would give 92.
  EXPECT_EQ(computeLayout(in).horizontal.max, 400 / 4);
}

TEST(Layout, ScrollSpeedSteps) {
  // Speeds outside 1 to 100 give the steps of the nearer end, as 0 and 500 show. The large step
  // does not grow in proportion: from speed 10 to 100 it goes only from 370 to 700.
  struct Case {
    int speed, small, large;
  } cases[] = {{1, 1, 40}, {10, 10, 370}, {100, 100, 700}, {0, 1, 40}, {500, 100, 700}};
  for (auto c : cases) {
    auto s = speedScrollSteps(c.speed);
    EXPECT_EQ(s.small, c.small);
    EXPECT_EQ(s.large, c.large);
  }
}
