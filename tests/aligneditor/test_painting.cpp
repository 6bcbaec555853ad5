// Rows rendered offscreen; every pixel position is computed from the font's metrics.
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "documents/aligndocument.h"
#include "harness/folders_fixture.h"

#include <cstdlib>
#include <map>
#include <gtest/gtest.h>

using plat::WinColor;

namespace {

constexpr WinColor kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;

class RowPainting : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  docs::AlignDocument doc;
  TColorTable table{nullptr, ""};
  SeqPaintContext ctx;
  int W = 0, H = 0;
  static constexpr int kCells = 12;

  void SetUp() override {
    ctx.doc = &doc;
    ctx.seqFont = QFont("Courier New", 11);
    ctx.lineSpacing = 0.85;
    ctx.prepare();
    W = ctx.metrics.cellWidth;
    H = ctx.rowHeight;
    table.background = kWhite;
    table.rows.amino['A'] = kRed;
    table.rows.amino['C'] = kBlue;
    table.rows.amino['D'] = 1;  // the row's own text colour
    table.rows.nucleotide['A'] = kBlue;
  }
  int add(const std::string& residues, int cls) {
    doc.addSequence("s", docs::SharedText(residues), "", cls);
    return doc.seqCount() - 1;
  }
  // Paints sequence i (its first kCells residues) and returns the picture.
  QImage paint(int i, bool inColor, std::function<void(TSeqLabel&)> setup = {}) {
    TSeqLabel row(&ctx, 0, kCells, inColor, doc[i].data.residueClass, &table);
    row.seqIndex = i;
    row.text = std::string(doc[i].data.residues.view().substr(0, kCells));
    row.width = kCells * W;
    row.height = H;
    row.visible = true;
    if (setup) setup(row);
    QImage img(row.width, H, QImage::Format_RGB32);
    img.fill(QColor(0x80, 0x80, 0x80));
    plat::Canvas canvas(img);
    row.Paint(canvas);
    return img;
  }
  static int count(const QImage& img, int m, int w, WinColor c) {
    QRgb want = plat::toQColor(c).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = m * w; x < (m + 1) * w; ++x)
        if (img.pixel(x, y) == want) ++n;
    return n;
  }
  // The cell's fill: the colour of most of its pixels, exactly.
  bool filled(const QImage& img, int m, WinColor c) const { return count(img, m, W, c) * 2 > W * H; }
  // Text is smoothed: its strokes are the text colour, their edges blend into the fill.
  // Text pixels are those nearer the text colour than the cell's fill (its commonest colour).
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
};

TEST_F(RowPainting, ResidueTextIsSmoothedInsideItsCell) {
  int i = add("WMWMWMWM", 0);
  for (bool inColor : {false, true}) {
    SCOPED_TRACE(inColor);
    QImage img = paint(i, inColor);
    int blended = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 8 * W; ++x) {
        const QRgb p = img.pixel(x, y);
        blended += qRed(p) == qGreen(p) && qRed(p) > 0 && qRed(p) < 255 ? 1 : 0;  // greys between text and fill
      }
    EXPECT_GT(blended, 0);
    // The cells beside the text stay exactly the background.
    EXPECT_TRUE(filled(img, 9, kWhite));
  }
}

TEST_F(RowPainting, ColoursByResidueClassInTheNormalView) {
  int protein = add("ACD-", 0);
  int nucleotide = add("ACD-", 1);
  ctx.textColor = kGreen;
  QImage p = paint(protein, true);
  struct Case {
    int cell;
    WinColor text;
  } proteinCases[] = {{0, kRed}, {1, kBlue}, {2, kGreen}, {3, kBlack}};  // D: colour 1 is the text colour
  for (auto c : proteinCases) {
    EXPECT_TRUE(filled(p, c.cell, kWhite)) << c.cell;
    EXPECT_TRUE(hasText(p, c.cell, c.text)) << c.cell;
  }
  QImage n = paint(nucleotide, true);
  EXPECT_TRUE(hasText(n, 0, kBlue));   // the nucleotide row of the table
  EXPECT_TRUE(hasText(n, 1, kBlack));
  // The rest of the row right of the text is the background.
  EXPECT_TRUE(filled(p, 6, kWhite));
  // Colour off: the whole line in the text colour.
  QImage mono = paint(protein, false);
  for (int m = 0; m < 3; ++m) EXPECT_TRUE(hasText(mono, m, kGreen)) << m;
}

TEST_F(RowPainting, InverseViewFillsResidueCellsAndWritesInTheBackground) {
  int i = add("AC-~.", 0);
  ctx.textColor = kGreen;
  table.inverse = true;
  QImage img = paint(i, false);  // the inverse view colours whatever the colour flag
  EXPECT_TRUE(filled(img, 0, kRed));
  EXPECT_TRUE(hasText(img, 0, kWhite));
  EXPECT_TRUE(filled(img, 1, kBlue));
  for (int m = 2; m < 5; ++m) {
    EXPECT_TRUE(filled(img, m, kWhite)) << m;
    EXPECT_TRUE(hasText(img, m, kGreen)) << m;
  }
}

TEST_F(RowPainting, StrengthViewsUseTheColumnShades) {
  int i = add("AAAA", 0);
  const WinColor grey = 0x404040, light = 0xBFBFBF;
  table.columnShades[0] = grey;
  table.inverseColumnShades[0] = light;
  table.columnShades[1] = light;
  table.inverseColumnShades[1] = grey;
  struct Case {
    bool inverse;
    WinColor background;
    int cell;
    WinColor fill, text;
  } cases[] = {
      {false, kWhite, 0, kWhite, grey},   // residues in the column's grey on the background
      {false, kWhite, 1, kWhite, light},
      {false, kBlack, 0, kBlack, light},  // dark background: the inverse shade
      {true, kWhite, 0, grey, kWhite},    // cells in the shade, white residues
      {true, kWhite, 1, light, kWhite},
      {true, kBlack, 0, light, kBlack},   // dark background: inverse shade, black residues
  };
  for (const auto& c : cases) {
    table.strength = !c.inverse;
    table.strengthInverse = c.inverse;
    table.background = c.background;
    QImage img = paint(i, true);
    EXPECT_TRUE(filled(img, c.cell, c.fill)) << c.inverse << " " << c.background << " " << c.cell;
    EXPECT_TRUE(hasText(img, c.cell, c.text)) << c.inverse << " " << c.background << " " << c.cell;
  }
}

TEST_F(RowPainting, SelectionIsInvertedFromTheStoredRange) {
  int i = add("AAAAAA", 0);
  table.inverse = true;
  // Cells 2 to 3 (1-based) selected; red cells invert to cyan, their white text to black.
  QImage img = paint(i, false, [](TSeqLabel& r) { r.SelectCells(1, 2, 0, false); });
  const WinColor cyan = 0xFFFF00;
  EXPECT_TRUE(filled(img, 0, kRed));
  EXPECT_TRUE(filled(img, 1, cyan));
  EXPECT_TRUE(hasText(img, 1, kBlack));
  EXPECT_TRUE(filled(img, 2, cyan));
  EXPECT_TRUE(filled(img, 3, kRed));
  // A selection running past the right edge inverts up to the last cell; none after unselecting.
  QImage wide = paint(i, false, [](TSeqLabel& r) { r.SelectCells(4, 40, 0, false); });
  EXPECT_TRUE(filled(wide, kCells - 1, 0x000000));  // white background inverted
  QImage none = paint(i, false, [](TSeqLabel& r) {
    r.SelectCells(1, 2, 0, false);
    r.UnselectCells();
  });
  EXPECT_TRUE(filled(none, 1, kRed));
}

TEST_F(RowPainting, MaskRowsAreNeverColouredAndLeanTheOtherWay) {
  int mask = add("AAAA", 3);
  int plain = add("AAAA", 1);
  table.rows.nucleotide['A'] = kRed;
  QImage m = paint(mask, true);
  EXPECT_EQ(count(m, 0, W, kRed), 0);
  EXPECT_TRUE(hasText(m, 0, kBlack));
  QImage p = paint(plain, false);
  EXPECT_NE(m, p);  // slanted glyphs
}

TEST_F(RowPainting, BasePairsFollowTheStructureMask) {
  int maskRow = add("((..))", 4);
  int row = add("GGAACC", 1);
  int mismatch = add("UAAAAU", 1);
  ctx.basePair = true;
  doc.structureMask = &doc[maskRow];
  const WinColor wc = 32768, mis = 255;
  QImage img = paint(row, false);
  for (int m : {0, 1, 4, 5}) EXPECT_TRUE(hasText(img, m, wc)) << m;
  for (int m : {2, 3}) EXPECT_EQ(count(img, m, W, wc), 0) << m;
  QImage u = paint(mismatch, false);
  EXPECT_TRUE(hasText(u, 0, mis));
  EXPECT_TRUE(hasText(u, 5, mis));
  // An unmatched bracket keeps the single-stranded colour; beyond the mask, the row's own.
  doc[maskRow].data.residues = std::string("((..)");
  QImage open = paint(row, false);
  EXPECT_EQ(count(open, 0, W, wc), 0);
  EXPECT_TRUE(hasText(open, 1, wc));
  EXPECT_TRUE(hasText(open, 4, wc));
  EXPECT_EQ(count(open, 5, W, wc), 0);
}

TEST_F(RowPainting, IdentityDotsAgainstTheReference) {
  int ref = add("ACGT", 1);
  int row = add("aCTT", 1);
  int dots = add("..T.", 1);
  ctx.dotIdentity = true;
  ctx.referenceSeq = ref;
  ctx.calc = alignview::IncludedChars::from("", "ACGTacgt");
  QImage shown = paint(row, false);
  ctx.dotIdentity = false;
  QImage expected = paint(dots, false);
  EXPECT_EQ(shown, expected);
  ctx.dotIdentity = true;
  EXPECT_EQ(paint(ref, false), (ctx.dotIdentity = false, paint(ref, false)));  // the reference shows itself
}

// With the conservation plot on, rows are drawn cell by cell: on a dark background
// they must be written in the row's text colour (the background's contrast colour), as
// the whole-line view writes them, never in black. A consensus row (marks, not residues)
// keeps the text colour in the colour view too.
TEST_F(RowPainting, PlainCellsUseTheTextColourOnADarkBackground) {
  int ref = add("ACGT", 1);
  int consensus = add("ACTA", 1);
  doc[consensus].consensusRow = true;
  int mask = add("xx--", 3);
  table.background = kBlack;
  ctx.windowColor = kBlack;
  ctx.textColor = kWhite;
  ctx.referenceSeq = ref;
  ctx.calc = alignview::IncludedChars::from("", "ACGTacgt");
  for (bool dots : {true, false}) {
    ctx.dotIdentity = dots;
    for (bool inColor : {false, true})
      for (int row : {consensus, mask}) {
        SCOPED_TRACE(testing::Message() << "dots " << dots << " colour " << inColor << " row " << row);
        QImage img = paint(row, inColor);
        for (int m = 0; m < 4; ++m) {
          EXPECT_TRUE(filled(img, m, kBlack)) << m;
          EXPECT_TRUE(hasText(img, m, kWhite)) << m;
        }
      }
  }
}

TEST_F(RowPainting, SimilarityShadeTextFlipsBetween149And150) {
  int i = add("AC", 0);
  table.rows.amino['A'] = 149;  // red 149
  table.rows.amino['C'] = 150;
  auto shaded = [](TSeqLabel& r) {
    r.idSimShading = true;
    r.shadeCodes.assign(2, 0);
    r.shadeCodes[0] = 2;
    r.shadeCodes[1] = 3;
  };
  QImage colour = paint(i, true, shaded);
  EXPECT_TRUE(filled(colour, 0, 149));
  EXPECT_TRUE(hasText(colour, 0, kWhite));
  EXPECT_TRUE(filled(colour, 1, 150));
  EXPECT_TRUE(hasText(colour, 1, kBlack));
  QImage plain = paint(i, false, shaded);
  EXPECT_TRUE(hasText(plain, 0, kWhite));
  EXPECT_TRUE(hasText(plain, 1, kBlack));
}

TEST_F(RowPainting, FeatureShapesInTheFeaturesOnlyView) {
  doc.addSequence("s", docs::SharedText(std::string(40, 'A')), "", 1);
  docs::annotationStruct a;
  a.alignStart = 10;
  a.alignEnd = 20;
  a.color = int(kBlue);
  doc[0].annotations.push_back(a);
  ctx.featOnly = true;
  TSeqLabel row(&ctx, 0, 40, true, 1, &table);
  row.width = 40 * W;
  row.height = H;
  QImage img(row.width, H, QImage::Format_RGB32);
  plat::Canvas canvas(img);
  row.Paint(canvas);
  QRgb blue = plat::toQColor(kBlue).rgb(), white = plat::toQColor(kWhite).rgb();
  EXPECT_EQ(img.pixel(9 * W - 1, 0), white);
  EXPECT_EQ(img.pixel(9 * W, 0), blue);
  EXPECT_EQ(img.pixel(20 * W - 1, 0), blue);
  EXPECT_EQ(img.pixel(20 * W, 0), white);
  EXPECT_EQ(img.pixel(0, H / 2), plat::toQColor(kBlack).rgb());  // the bar across the row
  // A selection shows over the shapes as well.
  row.SelectCells(0, 9, 0, false);
  row.Paint(canvas);
  EXPECT_EQ(img.pixel(0, 0), plat::toQColor(kBlack).rgb());
  EXPECT_EQ(img.pixel(9 * W, 0), plat::toQColor(0x00FFFF).rgb());  // blue inverted
  EXPECT_EQ(img.pixel(10 * W, 0), blue);
}

TEST_F(RowPainting, CopiedCellsMatchCellsDrawnThroughTheCanvas) {
  int i = add("ACD-~.XYZ", 0);
  int mask = add("A..A(()", 3);
  table.columnShades.fill(0x606060);
  table.inverseColumnShades.fill(0x9F9F9F);
  struct Mode {
    bool inverse, strength, strengthInverse, colour;
  } modes[] = {{false, false, false, false}, {false, false, false, true}, {true, false, false, false},
               {false, true, false, true},   {false, false, true, true}};
  for (auto m : modes) {
    table.inverse = m.inverse;
    table.strength = m.strength;
    table.strengthInverse = m.strengthInverse;
    for (int r : {i, mask}) {
      ctx.directCells = true;
      QImage fast = paint(r, m.colour);
      ctx.directCells = false;
      QImage slow = paint(r, m.colour);
      EXPECT_EQ(fast, slow) << m.inverse << m.strength << m.strengthInverse << m.colour << " row " << r;
    }
  }
}

TEST_F(RowPainting, TitlesAndRulerCells) {
  TitleLabel t;
  t.text = "seq1";
  t.font = ctx.seqFont;
  t.color = kBlack;
  t.fontColor = kWhite;
  t.width = 10 * W;
  t.height = H;
  QImage img(t.width, H, QImage::Format_RGB32);
  {
    plat::Canvas c(img);
    t.Paint(c);
  }
  EXPECT_TRUE(filled(img, 0, kBlack));
  EXPECT_TRUE(hasText(img, 0, kWhite));

  TruleLab ruler;
  ruler.text = "''''|";
  ruler.font = ctx.seqFont;
  ruler.width = 6 * W;
  ruler.height = ctx.metrics.fontHeight;
  QImage line(ruler.width, ruler.height, QImage::Format_RGB32);
  line.fill(Qt::white);
  {
    plat::Canvas c(line);
    ruler.Paint(c);
  }
  auto ink = [&](int m) { return count(line, m, W, kBlack); };
  EXPECT_GT(ink(0), 0);
  EXPECT_EQ(ink(0), ink(3));   // every tick alike, one per cell
  EXPECT_NE(ink(4), ink(0));   // the bar over the fifth cell
  EXPECT_EQ(ink(5), 0);        // nothing past the text
}

}  // namespace
