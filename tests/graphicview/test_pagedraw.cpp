/*
 * Checks page drawing without a device: drawPage runs against a RecordingPageSink, and the tests
 * compare the calls it recorded with positions worked out by hand. The helpers turn plain strings
 * into view rows, make settings with little switched on and join both into a PageInput, which a
 * test then adjusts before drawing. The input refers to the rows and settings by address, so these
 * must live until drawPage returns. Two tests also take their page origin from layoutPages and
 * pageOrigin, so that layout and drawing are held to the same line count. The last test checks
 * residue counting alone, with no drawing.
 */
#include "graphicview/pagedraw.h"
#include "graphicview/translation.h"
#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"
#include "graphicview/viewshading.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace graphicview;
using Call = RecordingPageSink::Call;

namespace {

// Expected positions are multiples of these two. The recorder is built with the same kCell as the
// input, which is what lets a letter's x be read as the left edge of its cell.
constexpr int kCell = 10, kLine = 20;

// Gives all rows the same residue class. A row beyond the end of titles is named by its index, so
// with no titles the first row is "seq0".
ViewRows rowsOf(const std::vector<std::string>& texts, int32_t type = 1, std::vector<std::string> titles = {}) {
  docs::GraphicRows g;
  for (size_t i = 0; i < texts.size(); ++i) {
    docs::GraphicRow r;
    r.residues = docs::SharedText(texts[i]);
    r.title = i < titles.size() ? titles[i] : "seq" + std::to_string(i);
    r.residueClass = type;
    g.longest = std::max(g.longest, int(texts[i].size()));
    g.rows.push_back(std::move(r));
  }
  // The first text is the reference row in these tests.
  g.referenceRow = 0;
  return copyRows(g);
}

// Plain settings: no titles, no shading, so a test sees only what it switches on.
ViewSettings plain() {
  ViewSettings s;
  s.titlesLeft = false;
  s.shadedView = false;
  return s;
}

// Stores the addresses of rows and s, so neither may be a temporary. A change to s made later is
// seen through the pointer, but blocksOf10 and blockCount are taken here, so finish the settings
// first. The 1000 lines keep small cases on one page unless a test lowers them. Block count is the
// quotient plus one: 115 residues at 60 a line give 115 / 60 + 1 = 2, while an exact 120 gives 3,
// the last without residues. The max keeps a zero residuesPerLine from dividing by zero.
PageInput inputFor(const ViewRows& rows, const ViewSettings& s) {
  PageInput in;
  in.rows = &rows;
  in.settings = &s;
  in.lineHeight = kLine;
  in.cellWidth = kCell;
  in.linesPerPage = 1000;
  in.blockCount = rows.longestRow / std::max(1, s.residuesPerLine) + 1;
  in.blocksOf10 = s.blocksOf10;
  return in;
}

// Keeps the order of drawing, so callers may index the result by position along a line.
std::vector<Call> texts(const RecordingPageSink& sink, FontRole role) {
  std::vector<Call> out;
  for (const Call& c : sink.calls)
    if (c.kind == Call::Text && c.role == role) out.push_back(c);
  return out;
}

// Residue cells of the row line at y: their left edges (the letters are centred in cells of
// the recorder's own width, so the letter's x is the cell's).
std::vector<int> cellLefts(const RecordingPageSink& sink, int y) {
  std::vector<int> xs;
  for (const Call& c : texts(sink, FontRole::Sequence))
    if (c.y == y) xs.push_back(c.x);
  return xs;
}

}  // namespace

TEST(PageDraw, RulerNumbersAndBlockGapsFollowTheStartingNumber) {
  const ViewRows rows = rowsOf({std::string(35, 'A'), std::string(35, 'C')});
  struct Case {
    int offset;
    std::vector<int> numbers;     // texts on the numbers line
    std::vector<int> gapsAfter;   // positions followed by a one-cell gap (after the last unseen)
  };
  // With offset 5 the first column counts as 6, so 10 falls on column 5 and the gaps move to 5, 15
  // and 25. The number 40 stands on column 35, the last one, where a gap would have no following
  // cell to reveal it.
  for (const Case& c : {Case{0, {10, 20, 30}, {10, 20, 30}}, Case{5, {10, 20, 30, 40}, {5, 15, 25}}}) {
    SCOPED_TRACE(c.offset);
    const ViewSettings s = plain();
    PageInput in = inputFor(rows, s);
    in.numberOffset = c.offset;
    RecordingPageSink sink(kCell);
    drawPage(in, sink);
    const int rowY = in.y0 + 2 * kLine;  // below the numbers and the ticks
    const std::vector<int> cells = cellLefts(sink, rowY);
    ASSERT_EQ(cells.size(), 35u);
    std::vector<int> gaps;
    // Compares neighbouring left edges. Index p is zero-based for the cell on the right, which
    // makes it the one-based position of the cell on the left, the one the gap follows.
    for (size_t p = 1; p < cells.size(); ++p) {
      const int step = cells[p] - cells[p - 1];
      ASSERT_TRUE(step == kCell || step == 2 * kCell);
      if (step == 2 * kCell) gaps.push_back(int(p));
    }
    EXPECT_EQ(gaps, c.gapsAfter);
    // Each number stands centred over the column it counts.
    std::vector<int> numbers;
    for (const Call& t : texts(sink, FontRole::RulerNumbers)) {
      const int v = std::stoi(t.s);
      numbers.push_back(v);
      // Turns the printed number back into a column: 20 with offset 5 is column 15, held in
      // cells[14].
      const int column = v - c.offset;
      // Half the text's width is added to its left edge: "10" is two cells wide, so its centre is
      // x + 10. The tolerance of 1 below allows for rounding.
      const int centre = t.x + int(t.s.size()) * kCell / 2;
      EXPECT_NEAR(centre, cells[size_t(column) - 1] + kCell / 2, 1) << v;
      EXPECT_EQ(t.y, in.y0 + 7);
    }
    EXPECT_EQ(numbers, c.numbers);
    // Ticks: "|" at every fifth position counted from the starting number.
    const std::vector<Call> ticks = texts(sink, FontRole::RulerTicks);
    // One mark for each residue, with none for the gaps between groups of ten.
    ASSERT_EQ(ticks.size(), 35u);
    for (size_t p = 1; p <= ticks.size(); ++p)
      EXPECT_EQ(ticks[p - 1].s, (int(p) + c.offset) % 5 == 0 ? "|" : ".") << p;
  }
}

TEST(PageDraw, RightTitlesOfAShortLastBlockStandSixCellsOn) {
  const ViewRows rows = rowsOf({std::string(115, 'A')}, 1, {"right"});
  ViewSettings s = plain();
  s.titlesRight = true;
  s.rulerShown = false;
  PageInput in = inputFor(rows, s);
  RecordingPageSink sink(kCell);
  drawPage(in, sink);
  const std::vector<Call> titles = texts(sink, FontRole::Title);
  ASSERT_EQ(titles.size(), 2u);
  // Block 0, 60 residues and six gaps: one cell on. Block 1, 55 residues and five gaps: one
  // cell on and six more, where the missing five residues and their gap would stand.
  EXPECT_EQ(titles[0].x, in.x0 + (60 + 6) * kCell + kCell);
  EXPECT_EQ(titles[1].x, in.x0 + (55 + 5) * kCell + kCell + 6 * kCell);
  // Both sums come to 67 cells, 66 + 1 and 60 + 1 + 6, so right titles form one straight column
  // down the page.
  EXPECT_EQ(titles[1].x, titles[0].x);
}

TEST(PageDraw, IdentityDotsStandForResiduesEqualToTheReference) {
  const ViewRows rows = rowsOf({"ACGT", "AcGA", "NCgT"});
  const ViewSettings s = plain();
  PageInput in = inputFor(rows, s);
  // Both cases are listed because the rows mix them.
  const alignview::IncludedChars included = alignview::IncludedChars::from("", "ACGTacgt");
  in.dotsMode = true;
  in.dotText = ".";
  in.referenceResidues = "ACGT";
  in.included = &included;
  RecordingPageSink sink(kCell);
  drawPage(in, sink);
  std::map<int, std::string> lines;
  // Cells are joined by their y, and the map's ordering then returns the lines from top to bottom.
  for (const Call& c : texts(sink, FontRole::Sequence)) lines[c.y] += c.s;
  std::vector<std::string> got;
  for (auto& [y, t] : lines) got.push_back(t);
  // The reference row keeps its letters. In the second row the lower-case c still matches C and
  // becomes a dot, so the comparison ignores case.
  EXPECT_EQ(got, (std::vector<std::string>{"ACGT", "...A", "N..."}));
}

TEST(PageDraw, OutlineOfATwoByTwoGroupIsOneRectangle) {
  const ViewRows rows = rowsOf({"AAAA", "AAAA", "AAAA"});
  Shading sh;
  sh.rows = 3;
  // One more than the four columns: marks are indexed by one-based column, and slot 0 of each row
  // is unused. Columns 2 and 3 of rows 0 and 1 are therefore entries 2, 3, 7 and 8.
  sh.stride = 5;
  sh.cellMarks.assign(15, kPlain);
  for (int r : {0, 1})
    for (int c : {2, 3}) sh.cellMarks[size_t(r * 5 + c)] = kIdentical;
  ViewSettings s = plain();
  s.rulerShown = false;
  s.blocksOf10 = false;
  PageInput in = inputFor(rows, s);
  in.shading = &sh;
  in.outlineIdentities = true;
  RecordingPageSink sink(kCell);
  drawPage(in, sink);
  // Every line cut into cell-sized edges, each counted.
  std::map<std::tuple<int, int, int, int>, int> edges;
  for (const Call& c : sink.calls) {
    if (c.kind != Call::Line) continue;
    EXPECT_EQ(c.penWidth, 2);  // 10-point font
    // The smaller end is taken first, so the direction in which a line was drawn does not matter,
    // and one long line equals several short ones.
    if (c.y == c.y2)
      for (int x = std::min(c.x, c.x2); x < std::max(c.x, c.x2); x += kCell) ++edges[{x, c.y, x + kCell, c.y}];
    else
      for (int y = std::min(c.y, c.y2); y < std::max(c.y, c.y2); y += kLine) ++edges[{c.x, y, c.x, y + kLine}];
  }
  // Column 2 begins one cell in and column 3 ends three cells in, so the box runs from x0 + 10 to
  // x0 + 30 and from y0 to y0 + 40.
  const int left = in.x0 + kCell, right = in.x0 + 3 * kCell, top = in.y0, bottom = in.y0 + 2 * kLine;
  std::map<std::tuple<int, int, int, int>, int> rectangle;
  for (int x = left; x < right; x += kCell) {
    rectangle[{x, top, x + kCell, top}] = 1;
    rectangle[{x, bottom, x + kCell, bottom}] = 1;
  }
  for (int y = top; y < bottom; y += kLine) {
    rectangle[{left, y, left, y + kLine}] = 1;
    rectangle[{right, y, right, y + kLine}] = 1;
  }
  // Comparing counts as well as places means that an edge drawn twice, or one between two marked
  // cells, fails the test.
  EXPECT_EQ(edges, rectangle);
}

TEST(PageDraw, ShadedCellsFillAndColourByMark) {
  const ViewRows rows = rowsOf({"AC", "AG"});
  Shading sh;
  sh.rows = 2;
  sh.stride = 3;
  // Two rows of three entries, the first of each unused: the A column is identical, the second
  // column plain.
  sh.cellMarks = {0, kIdentical, kPlain, 0, kIdentical, kPlain};
  ViewSettings s = plain();
  s.shadedView = true;
  s.rulerShown = false;
  setMarkColors(s, sh);
  PageInput in = inputFor(rows, s);
  in.shading = &sh;
  RecordingPageSink sink(kCell);
  drawPage(in, sink);
  int fills = 0;
  for (const Call& c : sink.calls)
    if (c.kind == Call::Fill) {
      ++fills;
      EXPECT_EQ(c.color, s.identityShade);
      EXPECT_EQ(c.x2 - c.x, kCell);
    }
  EXPECT_EQ(fills, 2);  // identical cells only: the background is not solid
  const std::vector<Call> letters = texts(sink, FontRole::Sequence);
  ASSERT_EQ(letters.size(), 4u);
  // Letters come row by row, so the first two are the A and C of the top row, one marked and one
  // plain.
  EXPECT_EQ(letters[0].color, s.identityCharColor);
  EXPECT_EQ(letters[1].color, s.fontColor);
}

TEST(PageDraw, ATranslationLineBeginsTheNextPage) {
  // Five lines a page: numbers, ticks, row 0, its translation, row 1; then row 1's
  // translation begins page 2.
  const ViewRows rows = rowsOf({"ATGAAA", "ATGCCC", "ATGGGG"});
  ViewSettings s = plain();
  s.oneLetterShown = true;
  // Code letters: 'A' + amino-acid number (M 9, K 7, P 17, G 0).
  const std::vector<std::string> tr = {" J  H ", " J  R ", " J  A "};
  // The default margins leave 5400 units of height, and 5400 / 1080 gives the five lines.
  const PageGeometry g = layoutPages({1080, 50, 600, 600}, {kLine, kCell, 96, 96}, {}, {3, 6, 60, true, true, false});
  ASSERT_EQ(g.layoutLines, 5);
  const PageOrigin o = pageOrigin(g, true, true, 1);
  EXPECT_EQ(o, (PageOrigin{0, 3, true}));
  PageInput in = inputFor(rows, s);
  in.translations = &tr;
  in.linesPerPage = g.linesPerPage;
  in.origin = o;
  RecordingPageSink sink(kCell);
  drawPage(in, sink);
  ASSERT_FALSE(sink.lines.empty());
  EXPECT_EQ(sink.lines.front(), (LineTag{LineKind::Translation, 0, 1}));
  // Its letters stand on the page's first line, under the middle bases.
  std::string first;
  for (const Call& c : texts(sink, FontRole::Base))
    if (c.y == in.y0) first += c.s;
  // Blanks are recorded too, so the line has one character for each of the six bases.
  EXPECT_EQ(first, (std::string{' ', oneLetter('J'), ' ', ' ', oneLetter('R'), ' '}));
}

// Every page of every layout, drawn from the one origin function, shows each line of the
// layout exactly once and in order.
TEST(PageDraw, PagesTileTheLayout) {
  // The fixed seed repeats the same trials on each run, though another standard library may map
  // the engine's numbers differently. The trace below therefore prints the shape of a failing
  // trial.
  std::mt19937 rng(69);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 300; ++trial) {
    const int rowCount = pick(1, 12), longest = pick(1, 260);
    ViewSettings s = plain();
    s.residuesPerLine = 10 * pick(2, 9);
    s.rulerShown = pick(0, 1);
    s.titlesLeft = pick(0, 1);
    const bool translations = pick(0, 1), title = pick(0, 1);
    s.oneLetterShown = translations;
    // A title takes two lines of the page, so three is the least that leaves one for the layout.
    const int lines = pick(title ? 3 : 1, 40);
    SCOPED_TRACE(testing::Message() << "rows " << rowCount << " longest " << longest << " R " << s.residuesPerLine
                                    << " ruler " << s.rulerShown << " tr " << translations << " title " << title
                                    << " lines " << lines);
    std::vector<std::string> texts;
    for (int r = 0; r < rowCount; ++r) texts.push_back(std::string(size_t(pick(0, longest)), 'A'));
    // The random lengths may all fall short of longest. Stretching the first row makes the rows
    // agree with the length given to layoutPages.
    texts[0].resize(size_t(longest), 'C');
    const ViewRows rows = rowsOf(texts);
    const std::vector<std::string> tr(size_t(rowCount), std::string(size_t(longest), ' '));
    // The line height is chosen to give back the wanted count despite integer division: for 37
    // lines, 5400 / 37 is 145, and 5400 / 145 is 37 again.
    const PageGeometry g = layoutPages({5400 / lines, 50, 600, 600}, {kLine, kCell, 96, 96}, {},
                                       {rowCount, longest, s.residuesPerLine, s.rulerShown, translations, title});
    ASSERT_TRUE(g.ok());
    ASSERT_EQ(g.linesPerPage, lines);
    // The layout written out as if on one endless page. Three rows with ruler and translations
    // make 2 + 6 + 1 = 9 lines a block.
    std::vector<LineTag> expected;
    for (int b = 0; b < g.blockCount; ++b) {
      if (s.rulerShown) {
        expected.push_back({LineKind::Numbers, b, -1});
        expected.push_back({LineKind::Ticks, b, -1});
      }
      for (int k = 0; k < rowCount; ++k) {
        expected.push_back({LineKind::Row, b, k});
        if (translations) expected.push_back({LineKind::Translation, b, k});
      }
      expected.push_back({LineKind::Closing, b, -1});
    }
    std::vector<LineTag> shown;
    // The page count can include a last page with no lines, which adds nothing here.
    for (int p = 0; p < g.pageCount; ++p) {
      PageInput in = inputFor(rows, s);
      in.translations = &tr;
      in.showTitle = title;
      in.linesPerPage = g.linesPerPage;
      in.blockCount = g.blockCount;
      in.origin = pageOrigin(g, s.rulerShown, translations, p);
      RecordingPageSink sink(kCell);
      drawPage(in, sink);
      EXPECT_LE(int(sink.lines.size()), g.layoutLines);
      shown.insert(shown.end(), sink.lines.begin(), sink.lines.end());
    }
    ASSERT_EQ(shown, expected);
  }
}

TEST(PageDraw, ResidueCountSkipsGapsAndFilling) {
  // Of nine characters, the dash, tilde, full stop and blank are skipped, leaving A, C, G, T and
  // A. The second argument limits how many characters are looked at, and one beyond the end of the
  // text stops at the end.
  EXPECT_EQ(ResidueCount("AC-G~T. A", 9), 5);
  EXPECT_EQ(ResidueCount("AC-G", 3), 2);
  EXPECT_EQ(ResidueCount("AC", 50), 2);
  EXPECT_EQ(ResidueCount("AC", 0), 0);
}
