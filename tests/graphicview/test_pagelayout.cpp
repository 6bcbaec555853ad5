#include "graphicview/pagelayout.h"

#include <gtest/gtest.h>

using namespace graphicview;

namespace {

// A Letter printer at 600 dpi with a font of 100 units a line and 50 a cell; the screen
// at 96 dpi with 16 and 8.
const FontMetricsOnDevice kPrinter{100, 50, 600, 600};
const FontMetricsOnDevice kScreen{16, 8, 96, 96};

}  // namespace

TEST(PageLayout, GeometryTable) {
  struct Case {
    const char* name;
    PageInches inches;
    LayoutShape shape;
    int width, height, cells, lines, blocks, pages;
  };
  const PageInches portrait;
  const PageInches landscape{8.5, 11, 1, 1, 1, 1};
  const Case cases[] = {
      // 3900 / 50 cells, 5400 / 100 lines; (10 + 3) × 3 / 54 + 1 pages.
      {"letter portrait", portrait, {10, 120, 60, true, false, false}, 3900, 5400, 78, 54, 3, 1},
      {"no ruler", portrait, {10, 120, 60, false, false, false}, 3900, 5400, 78, 54, 3, 1},
      // 121 residues: still three blocks; 40 rows need (40 + 3) × 3 = 129 lines.
      {"ruler, many rows", portrait, {40, 121, 60, true, false, false}, 3900, 5400, 78, 54, 3, 3},
      // Translations double the rows: (80 + 3) × 3 = 249 lines, 249 / 54 + 1.
      {"translations", portrait, {40, 121, 60, true, true, false}, 3900, 5400, 78, 54, 3, 5},
      // The title leaves 52 layout lines: 129 / 52 + 1.
      {"title", portrait, {40, 121, 60, true, false, true}, 3900, 5400, 78, 54, 3, 3},
      // 39 lines fill exactly one page of 39: the count has always left one more, empty page.
      {"landscape", landscape, {10, 120, 60, true, false, false}, 5400, 3900, 108, 39, 3, 2},
      {"half-inch margins", {11, 8.5, 0.5, 0.5, 0.5, 0.5}, {10, 60, 60, true, false, false}, 4500, 6000, 90, 60, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageGeometry g = layoutPages(kPrinter, kScreen, c.inches, c.shape);
    ASSERT_TRUE(g.ok()) << g.problem;
    EXPECT_EQ(g.printableWidth, c.width);
    EXPECT_EQ(g.printableHeight, c.height);
    EXPECT_EQ(g.cellsPerLine, c.cells);
    EXPECT_EQ(g.linesPerPage, c.lines);
    EXPECT_EQ(g.blockCount, c.blocks);
    EXPECT_EQ(g.pageCount, c.pages);
    EXPECT_EQ(g.imageHeight, c.lines * kScreen.lineHeight);
    EXPECT_EQ(g.imageWidth, c.cells * kScreen.cellWidth);
  }
  // The formula the view has always used, without a title.
  const PageGeometry g = layoutPages(kPrinter, kScreen, portrait, {10, 120, 60, true, false, false});
  EXPECT_EQ(g.pageCount, (10 + 3) * 3 / g.linesPerPage + 1);
}

TEST(PageLayout, NoLineOrCellIsAProblemNotADivision) {
  struct Case {
    const char* name;
    FontMetricsOnDevice printer;
    PageInches inches;
    bool title;
    const char* problem;
  };
  const Case cases[] = {
      {"margins fill the height", kPrinter, {11, 8.5, 1, 5.5, 1, 5.5}, false, kNoLineText},
      {"margins fill the width", kPrinter, {11, 8.5, 4.25, 1, 4.25, 1}, false, kNoCellText},
      {"font taller than the page", {6000, 50, 600, 600}, {}, false, kNoLineText},
      {"zero line height", {0, 50, 600, 600}, {}, false, kNoLineText},
      {"zero cell width", {100, 0, 600, 600}, {}, false, kNoCellText},
      {"room for the title only", {2700, 50, 600, 600}, {}, true, kNoLineText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageGeometry g = layoutPages(c.printer, kScreen, c.inches, {3, 100, 60, true, false, c.title});
    EXPECT_FALSE(g.ok());
    EXPECT_EQ(g.problem, c.problem);
  }
}

TEST(PageLayout, OriginNamesBlockRowAndTranslationLine) {
  // 54 lines a page; 3 rows with the ruler: 6 lines a block.
  PageGeometry g = layoutPages(kPrinter, kScreen, {}, {3, 600, 60, true, false, false});
  ASSERT_EQ(g.blockLines, 6);
  EXPECT_EQ(pageOrigin(g, true, false, 0), (PageOrigin{0, 0, false}));
  EXPECT_EQ(pageOrigin(g, true, false, 1), (PageOrigin{9, 0, false}));  // 54 = 9 × 6
  // 5 rows, ruler, translations: 13 lines a block; page 1 begins at line 54 = 4 × 13 + 2,
  // row 0; page 2 at 108 = 8 × 13 + 4, row 1; page 3 at 162 = 12 × 13 + 6, row 2.
  g = layoutPages(kPrinter, kScreen, {}, {5, 6000, 60, true, true, false});
  ASSERT_EQ(g.blockLines, 13);
  EXPECT_EQ(pageOrigin(g, true, true, 1), (PageOrigin{4, 2, false}));
  EXPECT_EQ(pageOrigin(g, true, true, 2), (PageOrigin{8, 3, false}));
  EXPECT_EQ(pageOrigin(g, true, true, 3), (PageOrigin{12, 4, false}));
  // 4 rows with translations and no ruler: 9 lines a block; 54 = 6 × 9; with the title 52
  // lines a page: page 1 at 52 = 5 × 9 + 7: row 3's translation line.
  g = layoutPages(kPrinter, kScreen, {}, {4, 6000, 60, false, true, true});
  EXPECT_EQ(pageOrigin(g, false, true, 1), (PageOrigin{5, 3, true}));
  EXPECT_EQ(pageOrigin(g, false, true, 1).row(false), 3);
}

TEST(PageLayout, ScrollRangesAndPageAtPosition) {
  const PageInches inches;
  const PageGeometry g = layoutPages(kPrinter, kScreen, inches, {40, 1200, 60, true, false, false});
  ASSERT_GT(g.pageCount, 5);
  // Panel bottom 100: the image starts at 96 + 100; a page strides 96 + imageHeight.
  ScreenFrame f{800, 500, 16, 16, 100};
  const int top = imageTop(inches, 96, f);
  EXPECT_EQ(top, 196);
  const double span = 96 + g.imageHeight - (500 - 196 - 16);
  EXPECT_EQ(verticalRange(g, inches, 96, f), int(span * g.pageCount - 96));
  EXPECT_EQ(pageAtPosition(g, inches, 96, f, 0), 0);
  EXPECT_EQ(pageAtPosition(g, inches, 96, f, int(span) + 1), 1);
  EXPECT_EQ(pageAtPosition(g, inches, 96, f, int(span * 3) + 2), 3);
  EXPECT_EQ(horizontalRange(g, inches, 96, f), std::max(0, 96 + g.imageWidth + 96 - (800 - 16)));
  f.clientWidth = 5000;
  EXPECT_EQ(horizontalRange(g, inches, 96, f), 0);
  // A window as tall as a page plus the margin: each step of the bar is one page, not a
  // division by zero, and the range still reaches the last page.
  f.clientHeight = 196 + 16 + 96 + g.imageHeight;
  EXPECT_EQ(verticalRange(g, inches, 96, f), g.pageCount - 1);
  EXPECT_EQ(pageAtPosition(g, inches, 96, f, 2), 2);
  EXPECT_EQ(pageAtPosition(g, inches, 96, f, 100000), g.pageCount - 1);
  EXPECT_EQ(imageTopAtPosition(g, inches, 96, f, 2, 2), top);
}
