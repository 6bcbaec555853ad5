#pragma once
// Frames drawn over a window's display area (band, slide and title-drag outlines), used by
// the alignment and contig windows.
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <vector>

// Frames drawn over the display area. Only the outlines are repainted when they move, so
// a drag step costs the same whatever the size of the document.
class OutlineLayer : public QWidget {
 public:
  explicit OutlineLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void setFrames(const std::vector<QRect>& frames, QColor colour) {
    QRegion dirty = outline(frames_);
    frames_ = frames;
    colour_ = colour;
    dirty += outline(frames_);
    if (!dirty.isEmpty()) update(dirty);
  }
  const std::vector<QRect>& frames() const { return frames_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(colour_, 1));
    p.setBrush(Qt::NoBrush);
    for (const QRect& r : frames_) p.drawRect(r.adjusted(0, 0, -1, -1));
  }

 private:
  static QRegion outline(const std::vector<QRect>& frames) {
    QRegion g;
    for (const QRect& r : frames) {
      if (r.width() <= 0 || r.height() <= 0) continue;
      g += QRect(r.left(), r.top(), r.width(), 1);
      g += QRect(r.left(), r.bottom(), r.width(), 1);
      g += QRect(r.left(), r.top(), 1, r.height());
      g += QRect(r.right(), r.top(), 1, r.height());
    }
    return g;
  }
  std::vector<QRect> frames_;
  QColor colour_ = Qt::black;
};
