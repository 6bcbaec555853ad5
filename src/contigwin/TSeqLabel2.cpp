/*
 * Paints one row of the contig window and keeps its selected column range. Selecting and clearing
 * only store the range and invalidate its rectangle; the drawing itself happens in the paint pass,
 * which lays down the feature shapes, then the letters, then the inverted selection. The inversion
 * works on pixels already there, so it has to come last. View modes and colours are read afresh
 * from the window's state and the colour table at each paint, so changing them needs a repaint but
 * no call here.
 */
#include "contigwin/TSeqLabel2.h"

#include "aligneditor/TColorTable.h"
#include "contig/contigdocument.h"

#include <QPainter>
#include <algorithm>

using plat::WinColor;
using contigview::ContigViewState;

// Both pointers are kept but not owned, so what they point to must outlive the label's use.
TSeqLabel2::TSeqLabel2(const ContigViewState* owner, const TColorTable* table, int residueClass, bool inColor_,
                       int visibleColumns_, int scroll)
    : ownerWindow(owner), colorTable(table), seqClass(residueClass), inColor(inColor_) {
  visibleColumns = visibleColumns_;
  scrollPos = selScrollPos = scroll;
}

QRect TSeqLabel2::highlightRectOf(int first, int last) const {
  // A cell width of 0 counts as 1; without an owner the label's own height stands in for the row
  // height.
  const int cw = ownerWindow ? std::max(1, ownerWindow->metrics.cellWidth) : 1;
  const int rh = ownerWindow ? ownerWindow->rowHeight : height;
  return alignview::cellSpanRect(first, last, cw, rh, width);
}

void TSeqLabel2::SetSelection(int first0, int last0, bool invertNow, int scroll) {
  // Must come first: it invalidates the old highlight from the painted range, which is overwritten
  // below.
  if (hasResidueSelection) ClearSelection();
  selScrollPos = scrollPos = scroll;
  // Stored twice, both from 1: with first0 4, last0 9 and scroll 100 the absolute range is 105 to
  // 110 and the visible one 5 to 10.
  selStart = first0 + scroll + 1;
  selEnd = last0 + scroll + 1;
  visibleSelStart = paintedSelStart = first0 + 1;
  visibleSelEnd = paintedSelEnd = last0 + 1;
  hasResidueSelection = true;
  // The highlight is painted with the row, so showing it means painting that part again.
  if (visible && invertNow) {
    highlightRect = highlightRectOf(paintedSelStart, paintedSelEnd);
    // The rectangle is relative to the label, while the host wants its own coordinates.
    if (host() && !highlightRect.isEmpty()) host()->invalidate(highlightRect.translated(left, top));
  }
}

void TSeqLabel2::ClearSelection() {
  if (ownerWindow && ownerWindow->metrics.cellWidth > 0) visibleColumns = width / ownerWindow->metrics.cellWidth;
  // Taken before the fields are zeroed, as the old range is needed to repaint the cells it
  // covered.
  const QRect r = highlightRectOf(paintedSelStart, paintedSelEnd);
  const bool shown = hasResidueSelection;
  hasResidueSelection = false;
  selStart = selEnd = visibleSelStart = visibleSelEnd = 0;
  paintedSelStart = paintedSelEnd = 0;
  highlightRect = {};
  if (shown && visible && host() && !r.isEmpty()) host()->invalidate(r.translated(left, top));
}

void TSeqLabel2::Paint(plat::Canvas& canvas) {
  if (!ownerWindow || !colorTable || ownerWindow->busy) return;
  const ContigViewState& o = *ownerWindow;
  const TColorTable& table = *colorTable;
  const WinColor T = o.textColor;
  const WinColor B = table.background;
  const int W = std::max(1, o.metrics.cellWidth);
  const int H = o.rowHeight;
  visibleColumns = width / W;
  dotView = o.dotConsensus;
  QPainter& p = canvas.painter();

  // Without a valid row the slice is still painted, but with no features, dots or quality colours.
  const contig::seqStruct* row =
      o.doc && rowIndex >= 0 && rowIndex < o.doc->rowCount() ? &o.doc->row(rowIndex) : nullptr;

  // Feature layer; afterwards glyphs are drawn transparently over the shapes.
  bool brushClear = false;
  // This layer paints its own background, so brushClear makes the letters transparent and skips
  // the fill at the right.
  if (o.featSeq || o.featOnly) {
    p.fillRect(QRect(0, 0, width, H), plat::toQColor(o.windowColor));
    if (o.featOnly) p.fillRect(QRect(0, H / 2 - 1, width, 3), Qt::black);
    // hpos counts from 0 and annotation columns from 1.
    const int v = o.hpos + 1;
    if (row) alignview::paintFeatureShapes(p, row->annotations, v, visibleColumns + v, double(W), width, H);
    p.setBrush(Qt::NoBrush);
    brushClear = true;
  }

  if (!o.featOnly) {
    alignview::CellCache& cache = const_cast<alignview::CellCache&>(o.cells);
    alignview::RowCells cells(canvas, cache, width, o.directCells);
    const std::string_view slice = text;
    const int n = int(slice.size());
    int mFirst = 0, mEnd = n;
    if (p.hasClipping()) {
      const QRect clip = p.clipBoundingRect().toAlignedRect();
      // A neighbour's glyph may reach into the clipped area, so one extra cell is drawn on each
      // side unless cells are drawn directly, opaque and with a dot text of at most one byte. With
      // cells 8 wide, a clip from 80 to 159 and margin 1, columns 9 to 20 are drawn.
      const int margin = cells.direct() && !brushClear && o.dotChar.size() <= 1 ? 0 : 1;
      mFirst = std::clamp(clip.left() / W - margin, 0, n);
      mEnd = std::clamp(clip.right() / W + 1 + margin, mFirst, n);
    }
    o.cellsPainted += mEnd - mFirst;

    // Dot view: a base equal to the reference row's base in the same column shows the
    // dot character (letters match either case; anything else only itself).
    std::string_view ref;
    // The reference row itself keeps its letters.
    const bool dots = dotView && row && rowIndex != o.referenceRow && o.referenceRow >= 0 &&
                      o.referenceRow < o.doc->rowCount();
    if (dots) ref = o.doc->row(o.referenceRow).sequence().view();
    auto glyphOf = [&](int m) -> std::string_view {
      if (dots) {
        const unsigned char w = (unsigned char)slice[size_t(m)];
        const size_t col = size_t(o.hpos + m);
        // Past the reference's end 27 stands in, which equals no letter, so the base is shown.
        const unsigned char a = col < ref.size() ? (unsigned char)ref[col] : 27;
        bool same = a == w;
        if (w >= 'A' && w <= 'Z') same = same || a == w + 32;
        else if (w >= 'a' && w <= 'z') same = same || a == w - 32;
        if (same) return o.dotChar;
      }
      return slice.substr(size_t(m), 1);
    };
    // A character's table entry; edited bases (bytes of 127 and more) have none and take
    // the text colour, as an entry of 1 does.
    auto entry = [&](unsigned char ch) -> WinColor { return ch < colortab::kCodes ? table.colour(seqClass, ch) : 1; };
    auto charColour = [&](unsigned char ch) -> WinColor {
      const WinColor c = entry(ch);
      return c == 1 ? T : c;
    };
    const bool quality = o.phrapColoring && row && row->isContigRow() && !row->columnQualities.empty();
    auto qualityOf = [&](int m) -> unsigned char {
      // qualityAt is given columns from 1: hpos 100 and m 0 ask for 101.
      return contig::qualityAt(row->columnQualities, size_t(o.hpos + m + 1));
    };
    // A shading list shorter than the slice counts as unshaded beyond its end.
    auto codeOf = [&](int m) -> uint8_t {
      return hasColumnShading && size_t(m) < columnShading.size() ? columnShading[size_t(m)] : 0;
    };
    auto draw = [&](int m, WinColor fg, WinColor bg) {
      if (brushClear)
        cells.glyph(m, glyphOf(m), fg);
      else
        cells.cell(m, glyphOf(m), fg, bg);
    };

    // Strength shading comes first and leaves out class colours, identity codes and quality.
    if (table.strength || table.strengthInverse) {
      // Dark means all three channels are below 128; the inverse shades are then used in place of
      // the normal ones.
      const bool dark = (B & 0xFF) < 128 && ((B >> 8) & 0xFF) < 128 && ((B >> 16) & 0xFF) < 128;
      for (int m = mFirst; m < mEnd; ++m) {
        // The table holds 400 shades: columns beyond take level 0.
        const WinColor shade = m < colortab::kShadeColumns ? table.columnShades[size_t(m)] : 0;
        const WinColor inv = m < colortab::kShadeColumns ? table.inverseColumnShades[size_t(m)] : 0xFFFFFF;
        if (table.strengthInverse)
          draw(m, dark ? 0 : 0xFFFFFF, dark ? inv : shade);
        else
          draw(m, dark ? inv : shade, B);
      }
    } else if (!inColor && !table.inverse) {
      for (int m = mFirst; m < mEnd; ++m) {
        const unsigned char ch = (unsigned char)slice[size_t(m)];
        WinColor bg = B, fg = T;
        const uint8_t code = codeOf(m);
        if (code == 2 || code == 3) bg = charColour(ch);
        if (quality) {
          // Quality colours replace both the plain pair and the shading chosen above.
          const auto q = contigview::qualityColours(o, qualityOf(m), 0);
          bg = q.back;
          fg = q.font;
        }
        draw(m, fg, bg);
      }
    } else {
      // Inverse letters take the background colour and rely on a coloured cell behind them, which
      // the feature layer does not draw, so inverse is off there.
      const bool inverse = table.inverse && !o.featSeq;
      for (int m = mFirst; m < mEnd; ++m) {
        const unsigned char ch = (unsigned char)slice[size_t(m)];
        const WinColor c = charColour(ch);
        WinColor bg = B, fg = c;
        const uint8_t code = codeOf(m);
        if (inverse) {
          bg = c;
          fg = B;
        } else if (code == 2 || code == 3) {
          bg = c;
          const int sum = int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
          // Keeps letters readable on the filled cell: a channel sum of 64 gives white, 128 gives
          // black.
          fg = sum < 100 ? 0xFFFFFF : 0;
        }
        if (quality) {
          const WinColor e = entry(ch);
          // An entry of 1 from the table is passed on as it is; only bytes beyond the table are
          // turned into the text colour.
          const auto q = contigview::qualityColours(o, qualityOf(m), e == 1 && ch >= colortab::kCodes ? T : e);
          bg = q.back;
          fg = q.font;
        }
        draw(m, fg, bg);
      }
    }
    // Right of the slice the row shows the table's background.
    if (!brushClear) cells.fill(n * W, width, B);
  }

  // The selection, drawn again from the stored range so it survives repaints.
  if (hasResidueSelection) {
    // Records what is now on screen, which is the range ClearSelection later invalidates.
    paintedSelStart = visibleSelStart;
    paintedSelEnd = visibleSelEnd;
    highlightRect = highlightRectOf(paintedSelStart, paintedSelEnd);
    if (!highlightRect.isEmpty()) canvas.invertRect(highlightRect);
  }
  canvas.setTextColor(T);
}
