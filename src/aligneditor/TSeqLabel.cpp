/*
 * Draws one alignment row cell by cell and keeps its selection. Paint reads the view modes afresh
 * from the window's context, lays down feature shapes if asked, then, unless a residue row shows
 * features only, writes the characters in one of four ways: strength shades, table colours,
 * per-cell shading or plain. Last it inverts the selected cells. A dot may replace a residue equal
 * to the reference row, and basePairColor may override the text colour from the structure mask's
 * brackets. SelectCells and UnselectCells store the range and invalidate its rectangle, leaving
 * the drawing to the next Paint.
 */
#include "aligneditor/TSeqLabel.h"

#include "aligneditor/TColorTable.h"
#include "documents/aligndocument.h"
#include "platform/inifile.h"
#include "settings/prefkeys.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

using plat::WinColor;

void SeqPaintContext::prepare() { alignview::prepareCells(seqFont, lineSpacing, metrics, rowHeight, upright, &slanted); }

TSeqLabel::TSeqLabel(const SeqPaintContext* owner, int hpos, int visibleCols, bool inColor_, int residueClass_,
                     const TColorTable* table)
    : ownerWindow(owner), residueClass(residueClass_), colorTable(table), inColor(inColor_) {
  selScrollPos = selScrollPos2 = hpos;
  cellCount = visibleCols;
  // The codes work through their sums: A 1, C 2, G 3, T or U 4, so A-U and C-G both give 5 and G-U
  // gives 7. Anything else is 8, which lifts a sum to 9 or more, beyond what two known bases can
  // reach.
  baseCode.fill(8);
  for (char c : std::string("Aa")) baseCode[size_t(c)] = 1;
  for (char c : std::string("Cc")) baseCode[size_t(c)] = 2;
  for (char c : std::string("Gg")) baseCode[size_t(c)] = 3;
  for (char c : std::string("TtUu")) baseCode[size_t(c)] = 4;
  const char* pairs[] = {"<>", "()", "[]", "{}"};
  for (auto* p : pairs) {
    bracketPartner[size_t(p[0])] = p[1];
    bracketPartner[size_t(p[1])] = p[0];
  }
  plat::IniFile ini("Velmora.ini");
  setPairColors({settings::readColour(ini, settings::keys::RnaWatsonCrick),
                 settings::readColour(ini, settings::keys::RnaWobble),
                 settings::readColour(ini, settings::keys::RnaMismatch),
                 settings::readColour(ini, settings::keys::RnaUnknownOrGap),
                 settings::readColour(ini, settings::keys::RnaSingleStranded)});
}

// The index is the sum of two base codes. Known pairs besides 5 and 7 give 2, 3, 4, 6 or 8, for
// example A-A 2 and U-U 8; sums from 9 up hold an unknown or gap.
void TSeqLabel::setPairColors(const std::array<WinColor, 5>& c) {
  for (int s = 0; s < 17; ++s) {
    if (s == 5) pairColors[size_t(s)] = c[0];
    else if (s == 7) pairColors[size_t(s)] = c[1];
    else if (s == 2 || s == 3 || s == 4 || s == 6 || s == 8) pairColors[size_t(s)] = c[2];
    else pairColors[size_t(s)] = c[3];
  }
  singleStrandColor = c[4];
}

QRect TSeqLabel::selectionRect() const {
  const int w = ownerWindow ? ownerWindow->metrics.cellWidth : 1;
  const int h = ownerWindow ? int(ownerWindow->metrics.fontHeight * lineSpacing) : height;
  return alignview::cellSpanRect(invFirstCell, invLastCell, w, h, width, cellCount);
}

// Cells come in 0-based and are stored 1-based, so 0 can mean no selection. With firstCell 2 and
// hpos 10, selFirstCell is 3 and selFirstCol 13. An old selection is cleared first, because its
// rectangle has to be invalidated before the range is overwritten.
void TSeqLabel::SelectCells(int firstCell, int lastCell, int hpos, bool invertNow) {
  if (selected) UnselectCells();
  selScrollPos = selScrollPos2 = hpos;
  selFirstCol = firstCell + hpos + 1;
  selLastCol = lastCell + hpos + 1;
  selFirstCell = invFirstCell = firstCell + 1;
  selLastCell = invLastCell = lastCell + 1;
  selected = true;
  if (visible && invertNow) {
    invRect = selectionRect();
    if (host()) host()->invalidate(invRect.translated(left, top));
  }
}

void TSeqLabel::UnselectCells() {
  if (ownerWindow && ownerWindow->metrics.cellWidth > 0) cellCount = width / ownerWindow->metrics.cellWidth;
  bool had = visible && invFirstCell <= invLastCell && (invFirstCell != 0 || invLastCell != 0);
  // Taken before the range is zeroed below, since the rectangle is computed from it.
  QRect r = selectionRect();
  selected = false;
  selFirstCol = selLastCol = selFirstCell = selLastCell = 0;
  invFirstCell = invLastCell = 0;
  if (had && host() && !r.isEmpty()) host()->invalidate(r.translated(left, top));
}

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
// Sum of the three colour bytes, 0 to 765. Paint writes black on a shade above 149 and white
// otherwise: 0x0000FF sums to 255 and takes black.
int rgbSum(WinColor c) { return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF); }
}  // namespace

// Finds the partner of a mask bracket by counting nesting, then colours the base by the two
// residues in this row. It returns -1 when the view is off, the row is not class 1, no mask
// exists, the column lies past the mask or seqIndex is out of range. Columns without a complete
// pair get the single-strand colour. ownerWindow must be set.
int64_t TSeqLabel::basePairColor(int m, WinColor) const {
  const SeqPaintContext& o = *ownerWindow;
  if (!o.basePair || !o.doc || !o.doc->structureMask || residueClass != 1) return -1;
  std::string_view mask = o.doc->structureMask->data.residues.view();
  int k = o.hpos + m + 1;
  if (k > int(mask.size())) return -1;
  if (seqIndex < 0 || seqIndex >= o.doc->seqCount()) return -1;
  std::string_view row = (*o.doc)[seqIndex].data.residues.view();
  int rowLen = int(row.size()), maskLen = int(mask.size());
  WinColor colour = singleStrandColor;
  unsigned char s = (unsigned char)mask[size_t(k - 1)];
  char partner = s < 128 ? bracketPartner[s] : 0;
  // d counts open brackets of the same kind. For the mask <<..>> and k = 1, p passes 2 (d 2) and 5
  // (d 1) and stops at 6 (d 0), so columns 1 and 6 pair. Other bracket kinds are passed over,
  // which lets them cross.
  int p = k, d = 1;
  bool opening = s == '<' || s == '(' || s == '[' || s == '{';
  bool closing = s == '>' || s == ')' || s == ']' || s == '}';
  if (opening) {
    // A row or mask that ends before the partner leaves d above 0, and the base counts as
    // single-stranded.
    while (p < maskLen && p < rowLen && d > 0) {
      ++p;
      char t = mask[size_t(p - 1)];
      if (t == char(s)) ++d;
      else if (t == partner) --d;
    }
  } else if (closing) {
    while (p > 1 && p <= rowLen && d > 0) {
      --p;
      char t = mask[size_t(p - 1)];
      if (t == char(s)) ++d;
      else if (t == partner) --d;
    }
  }
  if ((opening || closing) && d == 0 && k <= rowLen && p >= 1 && p <= rowLen) {
    unsigned char a = (unsigned char)row[size_t(k - 1)], b = (unsigned char)row[size_t(p - 1)];
    // baseCode has 127 entries, so higher bytes take 8 without a lookup. Two unknowns make 16, the
    // last index of pairColors.
    int sum = (a < 127 ? baseCode[a] : 8) + (b < 127 ? baseCode[b] : 8);
    colour = pairColors[size_t(std::min(sum, 16))];
  }
  return colour;
}

void TSeqLabel::Paint(plat::Canvas& canvas) {
  if (!ownerWindow || !colorTable) return;
  const SeqPaintContext& o = *ownerWindow;
  const TColorTable& table = *colorTable;
  const WinColor T = o.textColor;
  lineSpacing = o.lineSpacing;
  const int H = std::max(1, int(o.metrics.fontHeight * lineSpacing));
  const int W = std::max(1, o.metrics.cellWidth);
  const int crunch = std::max(1, o.crunchFactor);
  // Pixels per column in the features-only view: cell width 10 and crunch 4 give 2.5, so a 500
  // pixel row spans 200 columns.
  const double F = double(W) / crunch;
  const bool fixedPitch = o.metrics.fixedPitch;
  const bool residueRow = residueClass == 0 || residueClass == 1;
  cellCount = o.featOnly ? int(width / F) : width / W;
  dotIdentity = o.dotIdentity;
  // A consensus row holds marks, not residues: it is written in the row's text colour,
  // which follows the background's contrast colour (table colours may be black).
  const bool consensus = o.doc && seqIndex >= 0 && seqIndex < o.doc->seqCount() && (*o.doc)[seqIndex].consensusRow;
  const bool colourOn = residueRow && inColor && !consensus;
  alignview::CellCache& cache =
      const_cast<alignview::CellCache&>(residueRow ? o.upright : o.slanted);
  // Slanted glyphs reach into the next cell; those rows are drawn through the canvas.
  const bool direct = o.directCells && !cache.font().italic();
  const WinColor B = table.background;
  QPainter& p = canvas.painter();

  // Brush state as the canvas keeps it across the steps: solid with a colour, or clear.
  bool brushClear = false;
  WinColor brush = residueRow ? o.windowColor : o.windowColor;
  WinColor textColour = T;

  // Feature shapes.
  const bool shapes = (o.featSeq || o.featOnly) && residueRow;
  if (shapes) {
    p.fillRect(QRect(0, 0, width, H), plat::toQColor(o.windowColor));
    if (o.featOnly) p.fillRect(QRect(0, H / 2 - 1, width, 3), Qt::black);
    // The first column is 1-based, and in the features-only view hpos counts steps of crunch
    // columns: hpos 3 with crunch 4 starts at column 13.
    int c0 = o.featOnly ? int(o.hpos * crunch + 1) : o.hpos + 1;
    int c1 = c0 + cellCount;
    if (o.doc && seqIndex >= 0 && seqIndex < o.doc->seqCount())
      alignview::paintFeatureShapes(p, (*o.doc)[seqIndex].annotations, c0, c1, o.featOnly ? F : double(W), width, H);
    p.setBrush(Qt::NoBrush);
    // From here on letters are drawn without a background, so the shapes stay visible under them.
    brushClear = true;
  }

  if (!(o.featOnly && residueRow)) {
    alignview::RowCells cells(canvas, cache, width, direct);
    const std::string_view row = text;
    const int n = int(row.size());
    // Only the cells under the clip are drawn, so a narrow repaint costs a narrow strip.
    // Glyphs drawn through the canvas may reach into a neighbour: one cell more each side.
    int mFirst = 0, mEnd = n;
    if (p.hasClipping()) {
      QRect clip = p.clipBoundingRect().toAlignedRect();
      const int margin = cells.direct() && !brushClear && o.dotChar.size() <= 1 ? 0 : 1;
      mFirst = std::clamp(clip.left() / W - margin, 0, n);
      // QRect's right edge is inclusive, hence the 1 added for an exclusive end. With W 10, a clip
      // from 25 to 44 and no margin draws cells 2, 3 and 4.
      mEnd = std::clamp(clip.right() / W + 1 + margin, mFirst, n);
    }
    o.cellsPainted += mEnd - mFirst;
    std::string_view refRow;
    bool dots = dotIdentity && o.doc && seqIndex != o.referenceSeq && o.referenceSeq >= 0 &&
                o.referenceSeq < o.doc->seqCount();
    if (dots) refRow = (*o.doc)[o.referenceSeq].data.residues.view();
    const auto* calcSet = residueClass == 0 ? &o.calc.amino : residueClass == 1 ? &o.calc.nucleotide : nullptr;
    // The character of cell m, or the dot where it equals the reference residue.
    auto glyphOf = [&](int m) -> std::string_view {
      unsigned char ch = (unsigned char)row[size_t(m)];
      if (dots && calcSet && (*calcSet)[ch]) {
        size_t col = size_t(o.hpos + m);
        // Past the end of the reference the value 27 is compared, which equals no letter, so the
        // residue stays visible. The comparison ignores case.
        unsigned char r = col < refRow.size() ? (unsigned char)refRow[col] : 27;
        auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
        if (up(ch) == up(r)) return o.dotChar;
      }
      return row.substr(size_t(m), 1);
    };
    auto tableColour = [&](unsigned char ch) -> WinColor {
      WinColor c = table.colour(residueClass == 0 ? 0 : 1, ch);
      if (ch >= colortab::kCodes || c == 1) return T;
      return c;
    };
    // Draws cell m with the current brush (or transparently) and text colour.
    auto draw = [&](int m, bool fillCell) {
      std::string_view g = glyphOf(m);
      if (brushClear)
        cells.glyph(m, g, textColour);
      else
        cells.cell(m, g, textColour, brush);
      (void)fillCell;
    };
    auto fillRest = [&]() {
      if (!brushClear) cells.fill(n * W, width, brush);
    };
    const bool strength = (table.strength || table.strengthInverse) && !o.featSeq && !o.featOnly && residueRow;
    if (strength) {
      bool dark = (B & 0xFF) < 128 && ((B >> 8) & 0xFF) < 128 && ((B >> 16) & 0xFF) < 128;
      for (int m = mFirst; m < mEnd; ++m) {
        // Columns beyond the shade tables get 0 or 0xFFFFFF; which of the two is used depends on
        // whether all three background bytes are under 128.
        WinColor shade = m < colortab::kShadeColumns ? table.columnShades[size_t(m)] : 0;
        WinColor inv = m < colortab::kShadeColumns ? table.inverseColumnShades[size_t(m)] : 0xFFFFFF;
        if (table.strengthInverse) {
          textColour = dark ? 0 : 0xFFFFFF;
          brush = dark ? inv : shade;
        } else {
          brush = B;
          textColour = dark ? inv : shade;
        }
        draw(m, true);
      }
      textColour = T;
      // The loop leaves the last cell's brush behind; without this the rest of the row would be
      // filled with it.
      brush = B;
      fillRest();
    } else if (residueRow && (colourOn || table.inverse)) {
      if (!o.featSeq) brush = B;
      for (int m = mFirst; m < mEnd; ++m) {
        unsigned char ch = (unsigned char)row[size_t(m)];
        WinColor c = tableColour(ch);
        bool shaded = false;
        if (table.inverse && !o.featSeq) {
          if (isGap(char(ch))) {
            brush = B;
            textColour = T;
          } else {
            brush = c;
            textColour = B;
          }
        } else if (idSimShading) {
          // A cell without a code counts as 0; codes 2 and 3 shade it in the residue's table
          // colour.
          uint8_t code = size_t(m) < shadeCodes.size() ? shadeCodes[size_t(m)] : 0;
          if (code == 2 || code == 3) {
            shaded = true;
            brush = c;
            textColour = rgbSum(c) > 149 ? 0 : 0xFFFFFF;
          } else {
            brush = B;
            textColour = T;
          }
        }
        // Text takes the table colour unless shading or inverse has already settled it; the
        // base-pair colour comes after and overrides either.
        if (!shaded && !table.inverse) textColour = c;
        int64_t bp = basePairColor(m, textColour);
        if (bp >= 0) textColour = WinColor(bp);
        draw(m, true);
      }
      textColour = T;
      brush = B;
      fillRest();
    } else if (!fixedPitch || (idSimShading && residueRow) || dotIdentity || o.basePair) {
      if (!o.featSeq) brush = B;
      for (int m = mFirst; m < mEnd; ++m) {
        unsigned char ch = (unsigned char)row[size_t(m)];
        // The row's text colour, as the whole-line view writes it: black would vanish on a
        // dark background (the text colour follows the background's contrast colour).
        textColour = T;
        if (idSimShading && residueRow) {
          uint8_t code = size_t(m) < shadeCodes.size() ? shadeCodes[size_t(m)] : 0;
          if (code == 2 || code == 3) {
            WinColor c = tableColour(ch);
            brush = c;
            textColour = rgbSum(c) < 150 ? 0xFFFFFF : 0;
          } else {
            brush = B;
          }
        }
        int64_t bp = basePairColor(m, textColour);
        if (bp >= 0) textColour = WinColor(bp);
        draw(m, true);
      }
      brush = B;
      if (!brushClear) cells.fill(n * W, width, brush);
    } else {
      // The whole line in one go on Windows: the text followed by 139 blanks, opaque.
      for (int m = mFirst; m < mEnd; ++m) draw(m, true);
      if (!brushClear) cells.fill(n * W, std::min(width, (n + 139) * W), brush);
    }

  }
  // Selection: drawn again from the stored range, so it survives repaints; the
  // features-only view shows it over the shapes too.
  if (selected) {
    // Inverted last, over the finished cells. The range is copied again because selectionRect
    // works on the inv fields, together with the cellCount set in this paint.
    invFirstCell = selFirstCell;
    invLastCell = selLastCell;
    invRect = selectionRect();
    if (!invRect.isEmpty()) canvas.invertRect(invRect);
  }
  canvas.setTextColor(T);
}
