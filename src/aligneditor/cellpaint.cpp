/*
 * Paints rows of residue cells, copying each from a store of ready pictures when the target is a
 * suitable 32-bit image and drawing through the canvas otherwise. prepareCells measures the font
 * and configures the caches; a RowCells then captures the painter's origin and clip for one row
 * and places cells by column index. Reconfiguring a cache forgets its pictures and may change the
 * cell size, so it must not happen while a RowCells is using it.
 */
#include "aligneditor/cellpaint.h"

#include "documents/aligndocument.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>

namespace alignview {

namespace {
// Residues are drawn smoothed, as text is everywhere on the desktop; each cell is drawn
// on its own, so the smoothing never reaches into the next cell.
QFont cellFont(QFont f) {
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}
// Windows colours carry red in the low byte, QImage pixels in the third: red 0x0000FF becomes
// 0xFFFF0000. With opaque alpha the value is the same in plain and premultiplied ARGB32.
uint32_t argb(plat::WinColor c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
}  // namespace

// Cells first..last cover pixels (first - 1) * cellWidth up to last * cellWidth, end excluded.
// With 10-pixel cells and a row width of 45, cells 3..5 give x 20 and width 25, since the end 50
// is cut to 45.
QRect cellSpanRect(int first, int last, int cellWidth, int height, int width, int cellLimit) {
  first = std::max(first, 1);
  last = std::min(last, cellLimit);
  if (last < 1 || first > cellLimit || first > last) return {};
  const int x0 = (first - 1) * cellWidth, x1 = std::min(last * cellWidth, width);
  if (x1 <= x0 || height <= 0) return {};
  return QRect(x0, 0, x1 - x0, height);
}

CellMetrics CellMetrics::of(const QFont& font) {
  QFontMetrics fm(cellFont(font));
  CellMetrics m;
  m.cellWidth = std::max(1, fm.horizontalAdvance(QStringLiteral("AWMQ")) / 4);
  m.fontHeight = fm.height();
  m.fixedPitch = fm.horizontalAdvance(QStringLiteral("II")) == fm.horizontalAdvance(QStringLiteral("WW"));
  return m;
}

plat::WinColor contrastColour(plat::WinColor c) {
  const int R = int(c & 0xFF), G = int((c >> 8) & 0xFF), B = int((c >> 16) & 0xFF);
  const int S = R + G + B;
  if (S > 450) return 0;
  // This has to come before the dark test: pure red sums to 255 and would otherwise get white
  // text.
  if ((R > 210 && G < 40 && B < 40) || (B > 210 && R < 40 && G < 40) || (G > 210 && R < 40 && B < 40)) return 0;
  if (S < 310) return 0xFFFFFF;
  return plat::WinColor((255 - B) * 65536 + (255 - G) * 256 + (255 - R));
}

void prepareCells(const QFont& font, double spacing, CellMetrics& metrics, int& rowHeight, CellCache& upright,
                  CellCache* slanted) {
  metrics = CellMetrics::of(font);
  rowHeight = std::max(1, int(metrics.fontHeight * spacing));
  upright.configure(font, metrics.cellWidth, rowHeight, -2);
  if (slanted) {
    QFont other = font;
    other.setItalic(!font.italic());
    slanted->configure(other, metrics.cellWidth, rowHeight, -2);
  }
}

void paintFeatureShapes(QPainter& p, const std::vector<docs::annotationStruct>& features, int c0, int c1,
                        double F, int width, int H) {
  for (const auto& a : features) {
    int lo = std::min(a.alignStart, a.alignEnd), hi = std::max(a.alignStart, a.alignEnd);
    if (lo > c1 || hi < c0) continue;
    // Columns become pixels relative to c0: with F = 10 and c0 = 11, a feature on 13..15 spans 20
    // to 50. The ends are cut before the shape is built, so an oval or arrow is fitted into the
    // visible part, not cropped.
    int x0 = std::max(0, std::min(int((lo - c0) * F), 3000));
    int x1 = std::min({int((hi - c0 + 1) * F), 3000, width});
    QColor col = plat::toQColor(plat::WinColor(a.color));
    p.setPen(col);
    p.setBrush(col);
    switch (a.shape) {
      case 0: p.fillRect(QRect(x0, 0, x1 - x0, H), col); break;
      case 1: p.drawEllipse(QRect(x0, 0, x1 - x0, H)); break;
      case 2: {
        QPolygon d;
        d << QPoint((x0 + x1) / 2, 0) << QPoint(x1, H / 2) << QPoint((x0 + x1) / 2, H) << QPoint(x0, H / 2);
        p.drawPolygon(d);
        break;
      }
      case 3: {
        // The head takes 40% of the width, at most 30 pixels: 20 of a 50-pixel box. A feature
        // whose start equals its end takes the left-pointing branch.
        int head = std::min(int(0.4 * (x1 - x0)), 30);
        int mid = H / 2;
        QPolygon arrow;
        if (a.alignStart < a.alignEnd) {
          int hx = x1 - head;
          arrow << QPoint(x0, 2) << QPoint(hx, 2) << QPoint(hx, -1) << QPoint(x1, mid) << QPoint(hx, H - 1)
                << QPoint(hx, H - 4) << QPoint(x0, H - 4);
        } else {
          int hx = x0 + head;
          arrow << QPoint(x1, 2) << QPoint(hx, 2) << QPoint(hx, -1) << QPoint(x0, mid) << QPoint(hx, H - 1)
                << QPoint(hx, H - 4) << QPoint(x1, H - 4);
        }
        p.drawPolygon(arrow);
        break;
      }
      default: break;
    }
  }
}

void CellCache::configure(const QFont& font, int cellWidth, int rowHeight, int textTop) {
  QFont f = cellFont(font);
  if (configured_ && f == font_ && cellWidth == w_ && rowHeight == h_ && textTop == top_) return;
  font_ = f;
  w_ = std::max(1, cellWidth);
  h_ = std::max(1, rowHeight);
  top_ = textTop;
  configured_ = true;
  index_.clear();
  pixels_.clear();
  // -1 marks a width not yet measured. The array starts as zeros, which glyphWidth would take as
  // known widths, so configure has to run first.
  widths_.fill(-1);
}

int CellCache::glyphWidth(unsigned char ch) {
  if (widths_[ch] < 0) {
    char c = char(ch);
    widths_[ch] = QFontMetrics(font_).horizontalAdvance(plat::fromDocText(std::string_view(&c, 1)));
  }
  return widths_[ch];
}

const uint32_t* CellCache::cell(unsigned char ch, plat::WinColor text, plat::WinColor fill) {
  // Character in bits 0-7, text colour in 8-31, fill in 32-55: a black A on white is
  // 0xFFFFFF00000041.
  uint64_t key = uint64_t(ch) | (uint64_t(text & 0xFFFFFF) << 8) | (uint64_t(fill & 0xFFFFFF) << 32);
  auto it = index_.find(key);
  if (it != index_.end()) return pixels_.data() + it->second;
  QImage img(w_, h_, QImage::Format_RGB32);
  img.fill(plat::toQColor(fill));
  if (ch != ' ') {
    QPainter p(&img);
    p.setFont(font_);
    p.setPen(plat::toQColor(text));
    char c = char(ch);
    QFontMetrics fm(font_);
    // drawText takes a baseline, hence the ascent. A glyph wider than the cell gets a negative x
    // and loses both edges to the picture's bounds.
    p.drawText((w_ - glyphWidth(ch)) / 2, top_ + fm.ascent(), plat::fromDocText(std::string_view(&c, 1)));
  }
  size_t at = pixels_.size();
  // Growing the vector may move it, so the index keeps offsets, and a returned pointer holds only
  // until a later call adds a cell or configure clears the store.
  pixels_.resize(at + size_t(w_) * size_t(h_));
  for (int y = 0; y < h_; ++y)
    std::memcpy(pixels_.data() + at + size_t(y) * size_t(w_), img.constScanLine(y), size_t(w_) * 4);
  index_.emplace(key, at);
  return pixels_.data() + at;
}

RowCells::RowCells(plat::Canvas& canvas, CellCache& cache, int rowWidth, bool allowDirect)
    : canvas_(canvas), cache_(cache), width_(rowWidth) {
  canvas.setFont(cache.font());
  QPainter& p = canvas.painter();
  QPaintDevice* dev = p.device();
  if (!allowDirect || !dev || dev->devType() != QInternal::Image) return;
  auto* img = static_cast<QImage*>(dev);
  auto fmt = img->format();
  if (fmt != QImage::Format_RGB32 && fmt != QImage::Format_ARGB32 && fmt != QImage::Format_ARGB32_Premultiplied)
    return;
  QTransform t = p.deviceTransform();
  // Copying needs one image pixel per row unit, so a scaled or rotated painter or a high-density
  // image falls back to the canvas.
  if (t.type() > QTransform::TxTranslate || img->devicePixelRatio() != 1.0) return;
  // Origin and clip are taken once, so the painter's transform and clip must stay unchanged while
  // this object draws.
  ox_ = int(t.dx());
  oy_ = int(t.dy());
  QRect row(ox_, oy_, rowWidth, cache.rowHeight());
  clip_ = row.intersected(img->rect());
  if (p.hasClipping()) clip_ = clip_.intersected(t.mapRect(p.clipBoundingRect()).toAlignedRect());
  // The painter draws straight into these bytes, so both may write in turn.
  bits_ = img->bits();
  stride_ = img->bytesPerLine();
  direct_ = true;
}

void RowCells::copy(int x, const uint32_t* src) {
  int w = cache_.cellWidth(), h = cache_.rowHeight();
  // QRect's right() is inclusive, hence the + 1. A cell starting 4 pixels left of the clip is read
  // from source pixel 4 of each line; the early return keeps the copy size from going negative.
  int dx0 = std::max(ox_ + x, clip_.left()), dx1 = std::min(ox_ + x + w, clip_.right() + 1);
  if (dx0 >= dx1) return;
  int dy0 = std::max(oy_, clip_.top()), dy1 = std::min(oy_ + h, clip_.bottom() + 1);
  for (int y = dy0; y < dy1; ++y)
    std::memcpy(bits_ + y * stride_ + qsizetype(dx0) * 4, src + (y - oy_) * w + (dx0 - ox_ - x),
                size_t(dx1 - dx0) * 4);
}

void RowCells::cell(int m, std::string_view glyph, plat::WinColor text, plat::WinColor fill) {
  int w = cache_.cellWidth();
  int x = m * w;
  if (direct_ && glyph.size() <= 1) {
    copy(x, cache_.cell(glyph.empty() ? ' ' : (unsigned char)glyph[0], text, fill));
    return;
  }
  canvas_.fillRect(QRect(x, 0, w, cache_.rowHeight()), fill);
  this->glyph(m, glyph, text);
}

void RowCells::glyph(int m, std::string_view g, plat::WinColor text) {
  if (g.empty()) return;
  int w = cache_.cellWidth();
  int tw = g.size() == 1 ? cache_.glyphWidth((unsigned char)g[0]) : canvas_.textWidth(g);
  canvas_.setTextColor(text);
  canvas_.textOut(m * w + (w - tw) / 2, cache_.textTop(), g, false);
}

void RowCells::fill(int x0, int x1, plat::WinColor c) {
  if (x1 <= x0) return;
  if (direct_) {
    uint32_t v = argb(c);
    int dx0 = std::max(ox_ + x0, clip_.left()), dx1 = std::min(ox_ + x1, clip_.right() + 1);
    int dy0 = std::max(oy_, clip_.top()), dy1 = std::min(oy_ + cache_.rowHeight(), clip_.bottom() + 1);
    for (int y = dy0; y < dy1; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(bits_ + y * stride_);
      // When the span lies wholly outside the clip, max turns it into an empty range instead of a
      // backward one.
      std::fill(line + dx0, line + std::max(dx0, dx1), v);
    }
    return;
  }
  canvas_.fillRect(QRect(x0, 0, x1 - x0, cache_.rowHeight()), c);
}

}  // namespace alignview
