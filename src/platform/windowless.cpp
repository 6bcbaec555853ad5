#include "platform/windowless.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>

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
  if (host_ && visible && width > 0 && height > 0) host_->update(bounds());
}

void Windowless::setBounds(int l, int t, int w, int h) {
  if (l == left && t == top && w == width && h == height) return;
  QRect old = bounds();
  left = l, top = t, width = w, height = h;
  if (host_ && visible) host_->update(old.united(bounds()));
}

void Windowless::setVisible(bool v) {
  if (v == visible) return;
  visible = v;
  if (host_ && width > 0 && height > 0) host_->update(bounds());
}

WindowlessHost::WindowlessHost(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

WindowlessHost::~WindowlessHost() {
  for (auto* w : items_) w->host_ = nullptr;
}

void WindowlessHost::add(Windowless* w) { items_.push_back(w); }

void WindowlessHost::remove(Windowless* w) {
  items_.erase(std::remove(items_.begin(), items_.end(), w), items_.end());
  w->host_ = nullptr;
}

void WindowlessHost::resizeEvent(QResizeEvent*) {
  if (image_.size() != size()) image_ = QImage();
}

void WindowlessHost::render(const QRect& area) {
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) {
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(toQColor(background));
  }
  QRect dirty = area.intersected(image_.rect());
  if (dirty.isEmpty()) return;
  ++paints_;
  if (beforePaint) beforePaint();
  Canvas canvas(image_);
  QPainter& p = canvas.painter();
  p.fillRect(dirty, toQColor(background));
  for (Windowless* w : items_) {
    if (!w->visible || w->width <= 0 || w->height <= 0) continue;
    QRect clip = w->bounds().intersected(dirty);
    if (clip.isEmpty()) continue;
    p.save();
    p.setClipRect(clip);
    p.translate(w->left, w->top);
    w->Paint(canvas);
    p.restore();
  }
}

void WindowlessHost::paintEvent(QPaintEvent* e) {
  QRect r = e->rect();
  render(r);
  QPainter p(this);
  if (image_.isNull())
    p.fillRect(r, toQColor(background));
  else
    p.drawImage(r.topLeft(), image_, r);
}

void WindowlessHost::mousePressEvent(QMouseEvent* e) {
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
