/*
 * Paints controls that have no window of their own into one image held by their host widget. A
 * change goes through invalidate, which marks the area pending and asks Qt for a paint; paintEvent
 * then renders it into the image and copies that to the screen. shift moves pixels already in the
 * image, and fresh_ remembers them so the next paint only copies them. Control and host point at
 * each other, and whichever goes first clears the link.
 */
#include "platform/windowless.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <cstring>

namespace plat {

Windowless::~Windowless() {
  if (host_) host_->remove(this);
}

void Windowless::setHost(WindowlessHost* h) {
  if (host_ == h) return;
  if (host_) host_->remove(this);
  host_ = h;
  if (h) h->add(this);
}

void Windowless::Repaint() {
  if (host_ && visible && width > 0 && height > 0) host_->invalidate(bounds());
}

void Windowless::setBounds(int l, int t, int w, int h) {
  if (l == left && t == top && w == width && h == height) return;
  // Taken before the fields change, so the place left is repainted too: a 10x10 control moved from
  // x 0 to x 30 invalidates 40x10.
  QRect old = bounds();
  left = l, top = t, width = w, height = h;
  if (host_ && visible) host_->invalidate(old.united(bounds()));
}

void Windowless::setVisible(bool v) {
  if (v == visible) return;
  visible = v;
  // Not Repaint, which does nothing for a hidden control: hiding must also redraw what lay
  // beneath.
  if (host_ && width > 0 && height > 0) host_->invalidate(bounds());
}

WindowlessHost::WindowlessHost(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

WindowlessHost::~WindowlessHost() {
  // Controls may outlive the host; a null host_ keeps their destructors from calling into it.
  for (auto* w : items_) w->host_ = nullptr;
}

void WindowlessHost::add(Windowless* w) { items_.push_back(w); }

void WindowlessHost::remove(Windowless* w) {
  items_.erase(std::remove(items_.begin(), items_.end(), w), items_.end());
  w->host_ = nullptr;
}

void WindowlessHost::resizeEvent(QResizeEvent*) {
  if (image_.size() != size()) image_ = QImage();
  fresh_ = QRegion();
  pending_ = QRegion(rect());
}

void WindowlessHost::invalidate(const QRect& area) {
  if (area.isEmpty()) return;
  pending_ += area;
  // Moved pixels that have changed since must be rendered, not just copied.
  fresh_ -= area;
  update(area);
}

bool WindowlessHost::current(const QRect& area) const {
  return !image_.isNull() && image_.size() == size() && !pending_.intersects(area);
}

// Moves the band's pixels and returns the strip left without valid ones: rows 0 to 99 moved by dy
// -10 keep rows 0 to 89 and uncover 90 to 99. The band should be current beforehand, since kept
// pixels lose their pending mark whatever they held.
QRegion WindowlessHost::shift(const QRect& band, int dx, int dy) {
  QRect b = band.intersected(image_.rect());
  if (b.isEmpty()) return {};
  QRect kept = b.translated(dx, dy).intersected(b);
  QRegion uncovered = QRegion(b) - kept;
  if (!kept.isEmpty()) {
    const qsizetype stride = image_.bytesPerLine();
    uchar* bits = image_.bits();
    const size_t bytes = size_t(kept.width()) * 4;
    auto line = [&](int y) {
      // memmove, because with dy 0 source and target overlap within the row.
      std::memmove(bits + y * stride + qsizetype(kept.left()) * 4,
                   bits + (y - dy) * stride + qsizetype(kept.left() - dx) * 4, bytes);
    };
    // Rows in the order that never reads one already overwritten.
    if (dy > 0)
      for (int y = kept.bottom(); y >= kept.top(); --y) line(y);
    else
      for (int y = kept.top(); y <= kept.bottom(); ++y) line(y);
  }
  pending_ -= kept;
  pending_ += uncovered;
  fresh_ += kept;
  fresh_ -= uncovered;
  update(b);
  return uncovered;
}

void WindowlessHost::render(const QRect& area) {
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) {
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(toQColor(background));
    pending_ = QRegion(rect());
  }
  QRect dirty = area.intersected(image_.rect());
  if (dirty.isEmpty()) return;
  // Cleared before anything is painted, so an invalidate made by beforePaint or a Paint stays
  // pending.
  pending_ -= dirty;
  ++paints_;
  if (beforePaint) beforePaint();
  Canvas canvas(image_);
  QPainter& p = canvas.painter();
  p.fillRect(dirty, toQColor(background));
  // In the order added, so later controls cover earlier ones.
  for (Windowless* w : items_) {
    if (!w->visible || w->width <= 0 || w->height <= 0) continue;
    QRect clip = w->bounds().intersected(dirty);
    if (clip.isEmpty()) continue;
    p.save();
    // Set before the translation because clip is in host coordinates; Paint then draws from its
    // own 0,0.
    p.setClipRect(clip);
    p.translate(w->left, w->top);
    w->Paint(canvas);
    p.restore();
  }
}

void WindowlessHost::paintEvent(QPaintEvent* e) {
  QRect r = e->rect();
  if (fresh_.isEmpty()) {
    render(r);
  } else {
    // Moved pixels are already in the image; only the rest is painted.
    const QRegion todo = e->region() - fresh_;
    fresh_ = QRegion();
    for (const QRect& part : todo) render(part);
  }
  QPainter p(this);
  if (image_.isNull())
    p.fillRect(r, toQColor(background));
  else
    p.drawImage(r.topLeft(), image_, r);
}

void WindowlessHost::mousePressEvent(QMouseEvent* e) {
  // The number tells the handler the event: 0 press, 1 move, 2 release, 3 double click.
  if (mouse) mouse(e, 0);
}
void WindowlessHost::mouseMoveEvent(QMouseEvent* e) {
  if (mouse) mouse(e, 1);
}
void WindowlessHost::mouseReleaseEvent(QMouseEvent* e) {
  if (mouse) mouse(e, 2);
}
void WindowlessHost::mouseDoubleClickEvent(QMouseEvent* e) {
  if (mouse) mouse(e, 3);
}

}  // namespace plat
