/*
 * Wraps a QPainter so callers draw with Windows colours and box rules, and makes the large images
 * such drawing goes to. A Canvas either owns its painter or borrows a running one, and every
 * drawing call goes through the same pointer to whichever it is. Font, brush colour, text colour,
 * pen mode and dotting are state set beforehand that later calls read. The shape methods build
 * their pen in one place and share one conversion of the box.
 */
#include "platform/canvas.h"

#include "platform/text.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace plat {

QImage makeImage(int width, int height, QImage::Format format) {
  constexpr size_t kLarge = size_t(2) << 20;
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  if (width <= 0 || height <= 0 || depth <= 0) return QImage(width, height, format);
  // Scan lines are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
  // bytes.
  const qsizetype perLine = ((qsizetype(width) * depth + 31) / 32) * 4;
  const size_t bytes = size_t(perLine) * size_t(height);
  if (bytes < kLarge / 2 || perLine > qsizetype(INT32_MAX)) return QImage(width, height, format);
  // Room for the pixels from a large-page boundary on.
  const size_t length = (bytes + kLarge - 1) / kLarge * kLarge + kLarge;
  // The length holds one large page more than the pixels need, so they still fit after the start
  // is moved up to a boundary. An 8000 x 4800 picture of 32 bits is 153,600,000 bytes: 74 large
  // pages, 75 with the spare one.
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return QImage(width, height, format);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(base) + kLarge - 1) & ~uintptr_t(kLarge - 1);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(start), length - (start - reinterpret_cast<uintptr_t>(base)), MADV_HUGEPAGE);
#endif
  struct Mapping {
    void* base;
    size_t length;
  };
  // The release needs the address and length mmap gave, not the aligned start the image sees. The
  // image owns this record, and its cleanup function unmaps the pixels when the last copy sharing
  // them goes.
  auto* m = new Mapping{base, length};
  QImage image(
      reinterpret_cast<uchar*>(start), width, height, perLine, format,
      [](void* info) {
        auto* m = static_cast<Mapping*>(info);
        ::munmap(m->base, m->length);
        delete m;
      },
      m);
  if (image.isNull()) {  // Qt refused the buffer and will not release it
    ::munmap(base, length);
    delete m;
    return QImage(width, height, format);
  }
  return image;
}

Canvas::Canvas(QImage& target) : own_(&target) { init(); }
Canvas::Canvas(QPaintDevice* device) : own_(device) { init(); }
// The save here is paired with the restore in the destructor, so the borrowed painter must outlive
// the Canvas and stay active until then.
Canvas::Canvas(QPainter& active) : p_(&active), borrowed_(true) {
  p_->save();
  init();
}
Canvas::~Canvas() {
  if (borrowed_) p_->restore();
}

void Canvas::init() {
  p_->setRenderHint(QPainter::Antialiasing, false);
  // Shapes stay exact to the pixel; text is smoothed as the desktop draws it.
  p_->setRenderHint(QPainter::TextAntialiasing, true);
  // Text measured before the first setFont() uses the font the painter already has.
  font_ = p_->font();
}

void Canvas::setFont(const QFont& f) {
  font_ = f;
  font_.setStyleStrategy(QFont::PreferAntialias);
  p_->setFont(font_);
}

int Canvas::textWidth(std::string_view text) const {
  return QFontMetrics(font_).horizontalAdvance(fromDocText(text));
}

int Canvas::textHeight(std::string_view text) const { return QFontMetrics(font_).height(); }

void Canvas::textOut(int x, int y, std::string_view text, bool opaque) {
  QFontMetrics fm(font_);
  QString s = fromDocText(text);
  if (opaque) p_->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), toQColor(brush_));
  p_->setPen(toQColor(text_));
  // drawText() takes the baseline, while y is the top of the cell: y 10 with an ascent of 12 draws
  // at 22.
  p_->drawText(x, y + fm.ascent(), s);
}

void Canvas::fillRect(const QRect& r, WinColor c) { p_->fillRect(r, toQColor(c)); }

void Canvas::frameRect(const QRect& r, WinColor c) {
  p_->setPen(toQColor(c));
  p_->setBrush(Qt::NoBrush);
  p_->drawRect(r.adjusted(0, 0, -1, -1));
}

void Canvas::invertRect(const QRect& r) {
  auto old = p_->compositionMode();
  // XOR with white flips every colour bit, so a second call on the same rectangle restores it. The
  // previous mode is put back because setPenMode() may have set another.
  p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p_->fillRect(r, Qt::white);
  p_->setCompositionMode(old);
}

void Canvas::line(int x1, int y1, int x2, int y2, WinColor c, int width) {
  p_->setPen(pen(c, width));
  p_->drawLine(x1, y1, x2, y2);
}

QPen Canvas::pen(WinColor c, int width) const {
  QPen p(toQColor(c), dotted_ ? 1 : std::max(width, 1));
  if (dotted_) p.setDashPattern({1, 1});
  return p;
}

namespace {
// The outline rectangle of a Windows box: normalised, right and bottom edges excluded. An
// aliased outline of QRect(x, y, w, h) covers x..x + w, so the width is one less again.
QRect outlineBox(const QRect& box) {
  // A box with corners (2, 3) and (10, 8) gives QRect(2, 3, 7, 4), whose outline covers x 2 to 9
  // and y 3 to 7.
  const int l = std::min(box.left(), box.right()), r = std::max(box.left(), box.right());
  const int t = std::min(box.top(), box.bottom()), b = std::max(box.top(), box.bottom());
  return QRect(l, t, std::max(0, r - 1 - l), std::max(0, b - 1 - t));
}
}  // namespace

void Canvas::rectangle(const QRect& box, WinColor pen, int width, std::optional<WinColor> fill) {
  p_->setPen(this->pen(pen, width));
  p_->setBrush(fill ? QBrush(toQColor(*fill)) : QBrush(Qt::NoBrush));
  p_->drawRect(outlineBox(box));
  p_->setBrush(Qt::NoBrush);
}

void Canvas::ellipse(const QRect& box, WinColor pen, int width, std::optional<WinColor> fill) {
  p_->setPen(this->pen(pen, width));
  p_->setBrush(fill ? QBrush(toQColor(*fill)) : QBrush(Qt::NoBrush));
  p_->drawEllipse(outlineBox(box));
  p_->setBrush(Qt::NoBrush);
}

void Canvas::roundRect(const QRect& box, int cornerWidth, int cornerHeight, WinColor pen, int width) {
  p_->setPen(this->pen(pen, width));
  p_->setBrush(Qt::NoBrush);
  // The corner sizes are whole ellipse diameters, of either sign; Qt wants radii, hence the
  // halves.
  p_->drawRoundedRect(outlineBox(box), std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0);
}

void Canvas::polygon(const QPolygon& points, WinColor pen, int width, WinColor fill) {
  p_->setPen(this->pen(pen, width));
  p_->setBrush(QBrush(toQColor(fill)));
  p_->drawPolygon(points);
  p_->setBrush(Qt::NoBrush);
}

void Canvas::setPenMode(PenMode mode) {
  mode_ = mode;
  // The mode stays on the painter, so fills and text follow it too until it is changed.
  p_->setCompositionMode(mode == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                 : QPainter::CompositionMode_SourceOver);
}

}  // namespace plat
