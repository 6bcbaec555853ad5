// Contig rows rendered offscreen; every pixel position comes from the font's metrics.
#include "aligneditor/TColorTable.h"
#include "contig/contigdocument.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contigshading.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <map>

using plat::WinColor;
using namespace contigview;

namespace {

constexpr WinColor kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000,
                   kYellow = 0x00FFFF, kNavy = 0x800000, kGrey = 0x808080, kDarkBlue = 0x400000;

class ContigRowPainting : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  contig::ContigDocument doc;
  TColorTable table{nullptr, ""};
  ContigViewState state;
  int W = 0, H = 0;
  static constexpr int kCells = 12;

  void SetUp() override {
    state.doc = &doc;
    state.prepare();
    W = state.metrics.cellWidth;
    H = state.rowHeight;
    table.background = kWhite;
    table.rows.nucleotide['A'] = kRed;
    table.rows.nucleotide['C'] = kBlue;
    table.rows.nucleotide['G'] = 1;  // no colour of its own: the text colour
    table.rows.nucleotide['T'] = kNavy;
  }
  // A contig row; qualities, when given, are one per column.
  int add(const std::string& text, const std::vector<int>& qualities = {}) {
    doc.addSequence("r" + std::to_string(doc.rowCount()), contig::SharedText(text));
    int i = doc.rowCount() - 1;
    if (!qualities.empty()) {
      std::string q(text.size() + 1, char(contig::kNoQuality));
      for (size_t k = 0; k < qualities.size(); ++k) q[k + 1] = char(qualities[k]);
      doc.row(i).columnQualities = contig::SharedText(q);
    }
    return i;
  }
  QImage paint(TSeqLabel2& row, QImage* reuse = nullptr) {
    QImage img(row.width, H, QImage::Format_RGB32);
    if (reuse) img = *reuse;
    else img.fill(QColor(0x11, 0x22, 0x33));
    plat::Canvas canvas(img);
    row.Paint(canvas);
    return img;
  }
  std::unique_ptr<TSeqLabel2> painter(int i, bool inColor) {
    auto r = std::make_unique<TSeqLabel2>(&state, &table, 1, inColor, kCells, 0);
    r->rowIndex = i;
    r->text = std::string(doc.row(i).sequence().view().substr(0, kCells));
    r->width = kCells * W;
    r->height = H;
    r->visible = true;
    return r;
  }
  QImage paintRow(int i, bool inColor, std::function<void(TSeqLabel2&)> setup = {}) {
    auto r = painter(i, inColor);
    if (setup) setup(*r);
    return paint(*r);
  }
  // The cell's fill: the colour of most of its pixels, exactly.
  bool filled(const QImage& img, int m, WinColor c) const {
    const QRgb want = plat::toQColor(c).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = m * W; x < (m + 1) * W; ++x) n += img.pixel(x, y) == want;
    return n * 2 > W * H;
  }
  // Smoothed text: its pixels are those nearer the text colour than the cell's fill.
  bool hasText(const QImage& img, int m, WinColor c) const {
    std::map<QRgb, int> seen;
    for (int y = 0; y < img.height(); ++y)
      for (int x = m * W; x < (m + 1) * W; ++x) ++seen[img.pixel(x, y)];
    QRgb fill = 0;
    int most = -1;
    for (auto [rgb, k] : seen)
      if (k > most) most = k, fill = rgb;
    const QRgb want = plat::toQColor(c).rgb();
    auto dist = [](QRgb a, QRgb b) {
      return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    int n = 0;
    for (auto [rgb, k] : seen)
      if (rgb != fill && dist(rgb, want) < dist(rgb, fill)) n += k;
    return n > 0 && n * 2 < W * H;
  }
  QImage cellOf(const QImage& img, int m) const { return img.copy(m * W, 0, W, H); }
};

TEST_F(ContigRowPainting, QualityLevelsPickTheCellColours) {
  state.phrapColoring = true;
  state.highQualityThreshold = 40;
  state.highQualityBackColor = kYellow;
  state.highQualityFontColor = kNavy;
  auto& L = state.qualityLevels;
  L.thresholds = {30, 20, 20, 101, 101, 101, 101, 101, 101, 101};
  L.colours = {kGreen, kBlue, kRed, kGrey, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
  L.fontColours = {kWhite, kYellow, kBlack, kBlack, 0, 0, 0, 0, 0, 0};
  struct Case {
    int quality;
    WinColor back, font;
    const char* why;
  } cases[] = {
      {40, kYellow, kNavy, "equal to the high-quality threshold"},
      {39, kWhite, kBlack, "below it, and only a level of 101 above: none applies"},
      {25, kGreen, kWhite, "30 is the only threshold above 25"},
      {10, kBlue, kYellow, "two levels at 20: the lower-numbered wins"},
      {255, kWhite, kBlack, "an inserted gap takes no level"},
      {200, kBlue, kYellow, "a byte above 127 is negative, below every positive threshold"},
      {100, kYellow, kNavy, "a level of 101 never applies"},
  };
  std::vector<int> qs;
  for (auto& c : cases) qs.push_back(c.quality);
  int i = add("AAAAAAA", qs);
  QImage img = paintRow(i, false);
  for (size_t m = 0; m < std::size(cases); ++m) {
    SCOPED_TRACE(cases[m].why);
    EXPECT_TRUE(filled(img, int(m), cases[m].back));
    EXPECT_TRUE(hasText(img, int(m), cases[m].font));
  }
  // A level of 101 above the high threshold still never applies, even to quality 100.
  state.highQualityThreshold = 120;
  img = paintRow(i, false);
  EXPECT_TRUE(filled(img, 6, kWhite));
}

TEST_F(ContigRowPainting, Quality255KeepsTheCharacterColourInTheColourView) {
  state.phrapColoring = true;  // every setting at its default
  int i = add("ACT", {255, 255, 10});
  QImage img = paintRow(i, true);
  EXPECT_TRUE(filled(img, 0, kWhite));
  EXPECT_TRUE(hasText(img, 0, kRed));
  EXPECT_TRUE(hasText(img, 1, kBlue));
  EXPECT_TRUE(filled(img, 2, kWhite));
  EXPECT_TRUE(hasText(img, 2, kNavy));
}

TEST_F(ContigRowPainting, StandardAndConsensusRowsTakeNoQualityColours) {
  state.phrapColoring = true;
  state.qualityLevels.thresholds[0] = 50;
  state.qualityLevels.colours[0] = kGreen;
  int standard = add("AAAA", {10, 10, 10, 10});
  int consensus = add("AAAA", {10, 10, 10, 10});
  int contigRow = add("AAAA", {10, 10, 10, 10});
  doc.row(standard).isStandard = true;
  doc.row(consensus).isConsensus = true;
  EXPECT_TRUE(filled(paintRow(standard, false), 0, kWhite));
  EXPECT_TRUE(filled(paintRow(consensus, false), 0, kWhite));
  EXPECT_TRUE(filled(paintRow(contigRow, false), 0, kGreen));
}

TEST_F(ContigRowPainting, StrengthViewsSwapShadesOnADarkBackground) {
  int i = add("ACGTACGT");
  const WinColor shade = 0x303030, inverse = 0xCFCFCF;
  table.columnShades.fill(shade);
  table.inverseColumnShades.fill(inverse);
  struct Case {
    bool inverseView;
    WinColor background, fill, glyph;
  } cases[] = {{false, kWhite, kWhite, shade},
               {false, kDarkBlue, kDarkBlue, inverse},
               {true, kWhite, shade, kWhite},
               {true, kDarkBlue, inverse, kBlack}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.inverseView);
    SCOPED_TRACE(c.background);
    table.strength = !c.inverseView;
    table.strengthInverse = c.inverseView;
    table.background = c.background;
    QImage img = paintRow(i, true);
    EXPECT_TRUE(filled(img, 1, c.fill));
    EXPECT_TRUE(hasText(img, 1, c.glyph));
  }
}

TEST_F(ContigRowPainting, ColumnsPastTheTablesShadesUseLevelZero) {
  const int n = colortab::kShadeColumns + 4;
  int i = add(std::string(size_t(n), 'A'));
  table.strengthInverse = true;
  table.columnShades.fill(0x606060);
  auto r = painter(i, false);
  r->text = std::string(size_t(n), 'A');
  r->width = n * W;
  QImage img = paint(*r);
  EXPECT_TRUE(filled(img, colortab::kShadeColumns - 1, 0x606060));
  EXPECT_TRUE(filled(img, colortab::kShadeColumns + 1, kBlack));
}

TEST_F(ContigRowPainting, IdentityCodesShadeWithTheCharacterColour) {
  int i = add("ACGAAA");
  state.textColor = kGreen;
  auto codes = [](TSeqLabel2& r) {
    r.hasColumnShading = true;
    r.columnShading = {2, 3, 2, 1, 0};
  };
  // Colour view: shaded cells take the character's colour, the glyph black or white.
  QImage img = paintRow(i, true, codes);
  EXPECT_TRUE(filled(img, 0, kRed));
  EXPECT_TRUE(hasText(img, 0, kBlack));  // red: r + g + b = 255
  EXPECT_TRUE(filled(img, 1, kBlue));
  EXPECT_TRUE(hasText(img, 1, kBlack));
  EXPECT_TRUE(filled(img, 2, kGreen));  // an entry of 1 takes the text colour
  EXPECT_TRUE(filled(img, 3, kWhite));
  EXPECT_TRUE(hasText(img, 3, kRed));
  EXPECT_TRUE(filled(img, 5, kWhite));  // past the codes: unshaded
  table.rows.nucleotide['A'] = 0x000040;  // dark: sum below 100
  img = paintRow(i, true, codes);
  EXPECT_TRUE(hasText(img, 0, kWhite));
  // Monochrome: the background is shaded, the glyph keeps the text colour.
  table.rows.nucleotide['A'] = kRed;
  img = paintRow(i, false, codes);
  EXPECT_TRUE(filled(img, 0, kRed));
  EXPECT_TRUE(hasText(img, 0, kGreen));
  EXPECT_TRUE(filled(img, 3, kWhite));
}

TEST_F(ContigRowPainting, EditedBasesTakeTheTextColour) {
  // 'A' typed by the user is stored as 256 - 'A'; the table has no entry for it.
  int i = add(std::string("A") + contig::storedForm('A') + "A");
  state.textColor = kGreen;
  QImage img = paintRow(i, true);
  EXPECT_TRUE(hasText(img, 0, kRed));
  EXPECT_TRUE(hasText(img, 1, kGreen));
  table.inverse = true;
  img = paintRow(i, false);
  EXPECT_TRUE(filled(img, 0, kRed));
  EXPECT_TRUE(filled(img, 1, kGreen));
}

TEST_F(ContigRowPainting, DotViewShowsBasesEqualToTheReference) {
  add("ACGT-~AC");
  int other = add("aCTT-A-C");
  state.dotConsensus = true;
  state.dotChar = "*";
  const QImage dotted = paintRow(other, false);
  int expected = add("**T**A-*");  // a gap under the same gap is a dot, under a base a gap
  state.dotConsensus = false;
  EXPECT_EQ(dotted, paintRow(expected, false));
  // The reference row itself shows its letters.
  state.dotConsensus = true;
  state.referenceRow = other;
  const QImage self = paintRow(other, false);
  state.dotConsensus = false;
  EXPECT_EQ(self, paintRow(other, false));
}

TEST_F(ContigRowPainting, SelectionLeavesNothingInvertedWhenCleared) {
  int i = add("ACGTACGTACGT");
  plat::WindowlessHost host;
  host.resize(kCells * W, H);
  auto r = painter(i, true);
  r->setHost(&host);
  host.beforePaint = [this] { state.prepare(); };
  host.render(QRect(0, 0, kCells * W, H));
  const QImage plain = host.image().copy(0, 0, kCells * W, H);
  struct Case {
    int first0, last0;
    int invertedFrom, invertedTo;  // cells, -1 for none
  } cases[] = {{2, 4, 2, 4}, {-3, 1, 0, 1}, {kCells + 2, kCells + 5, -1, -1}, {5, kCells + 9, 5, kCells - 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.first0);
    r->SetSelection(c.first0, c.last0, true, 0);
    host.render(QRect(0, 0, kCells * W, H));
    host.render(QRect(0, 0, kCells * W, H));  // a second repaint keeps the same picture
    const QImage sel = host.image().copy(0, 0, kCells * W, H);
    for (int m = 0; m < kCells; ++m) {
      const bool inverted = c.invertedFrom >= 0 && m >= c.invertedFrom && m <= c.invertedTo;
      QImage expect = cellOf(plain, m);
      if (inverted) expect.invertPixels();
      EXPECT_EQ(cellOf(sel, m), expect) << m;
    }
    r->ClearSelection();
    host.render(QRect(0, 0, kCells * W, H));
    EXPECT_EQ(host.image().copy(0, 0, kCells * W, H), plain);
  }
}

TEST_F(ContigRowPainting, FeaturesUnderAndInsteadOfTheText) {
  int i = add("ACGTACGTACGT");
  docs::annotationStruct box;
  box.alignStart = 3;
  box.alignEnd = 4;
  box.shape = 0;
  box.color = kGreen;
  docs::annotationStruct past = box;  // starts beyond the last visible column
  past.alignStart = past.alignEnd = kCells + 3;
  past.color = kRed;
  doc.row(i).annotations = {box, past};
  state.windowColor = kYellow;
  // Features and sequence: the shapes, then the glyphs drawn over them without fills.
  state.featSeq = true;
  QImage img = paintRow(i, true);
  EXPECT_TRUE(filled(img, 0, kYellow));
  EXPECT_TRUE(hasText(img, 0, kRed));
  EXPECT_TRUE(filled(img, 2, kGreen));
  EXPECT_TRUE(hasText(img, 2, kBlack));  // G has no colour: the text colour
  EXPECT_TRUE(filled(img, kCells - 1, kYellow));
  // Features only: no glyphs, a black band through the middle where no shape lies.
  state.featSeq = false;
  state.featOnly = true;
  img = paintRow(i, true);
  EXPECT_EQ(img.pixel(W / 2, H / 2), plat::toQColor(kBlack).rgb());
  EXPECT_EQ(img.pixel(W / 2, 1), plat::toQColor(kYellow).rgb());
  EXPECT_EQ(img.pixel(2 * W + W / 2, H / 2), plat::toQColor(kGreen).rgb());
  EXPECT_EQ(img.pixel(3 * W + W / 2, 1), plat::toQColor(kGreen).rgb());
}

TEST_F(ContigRowPainting, BusyWindowDrawsNothingAndAnEmptySliceOnlyTheBackground) {
  int i = add("");
  QImage img = paintRow(i, true);
  for (int m = 0; m < kCells; ++m) EXPECT_TRUE(filled(img, m, kWhite)) << m;
  state.busy = true;
  int j = add("ACGT");
  img = paintRow(j, true);
  EXPECT_TRUE(filled(img, 0, 0x332211));
}

TEST(ContigContrast, TextColourOnABackground) {
  struct Case {
    WinColor background, text;
  } cases[] = {{0x0000FF, kBlack},   {0x787878, 0x878787}, {0x646464, kWhite},
               {0x800000, kWhite},   {0x979797, kBlack},   {0xFFFFFF, kBlack}};
  for (auto& c : cases) EXPECT_EQ(ContrastColor(c.background), c.text) << std::hex << c.background;
}

}  // namespace
