#include "aligneditor/cellpaint.h"

#include "platform/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

namespace alignview {

namespace {
// Residues are drawn smoothed, as text is everywhere on the desktop; each cell is drawn
// on its own, so the smoothing never reaches into the next cell.
QFont cellFont(QFont f) {
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}
uint32_t argb(plat::WinColor c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
}  // namespace

CellMetrics CellMetrics::of(const QFont& font) {
  QFontMetrics fm(cellFont(font));
  CellMetrics m;
  m.cellWidth = std::max(1, fm.horizontalAdvance(QStringLiteral("AWMQ")) / 4);
  m.fontHeight = fm.height();
  m.fixedPitch = fm.horizontalAdvance(QStringLiteral("II")) == fm.horizontalAdvance(QStringLiteral("WW"));
  return m;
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
    p.drawText((w_ - glyphWidth(ch)) / 2, top_ + fm.ascent(), plat::fromDocText(std::string_view(&c, 1)));
  }
  size_t at = pixels_.size();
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
  if (t.type() > QTransform::TxTranslate || img->devicePixelRatio() != 1.0) return;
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
      std::fill(line + dx0, line + std::max(dx0, dx1), v);
    }
    return;
  }
  canvas_.fillRect(QRect(x0, 0, x1 - x0, cache_.rowHeight()), c);
}

}  // namespace alignview
