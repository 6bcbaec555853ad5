#pragma once
// Windowless controls: label-like objects with a place, a size and a paint routine, all
// drawn by one host widget per screen area. The host paints into its own image, so
// painters may write cells straight into its pixels, then shows the changed part.
#include "platform/canvas.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace plat {

class WindowlessHost;

class Windowless {
 public:
  virtual ~Windowless();
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  QRect bounds() const { return QRect(left, top, width, height); }

  void setHost(WindowlessHost* h);
  WindowlessHost* host() const { return host_; }
  // Asks the host to paint this control again (nothing while hidden or without a host).
  void Repaint();
  void setBounds(int l, int t, int w, int h);
  void setVisible(bool v);

  // Paints with the canvas's origin at the control's top-left, clipped to the control.
  virtual void Paint(Canvas& canvas) = 0;

 private:
  friend class WindowlessHost;
  WindowlessHost* host_ = nullptr;
};

class WindowlessHost : public QWidget {
  Q_OBJECT
 public:
  explicit WindowlessHost(QWidget* parent = nullptr);
  ~WindowlessHost() override;

  void add(Windowless* w);
  void remove(Windowless* w);
  const std::vector<Windowless*>& items() const { return items_; }

  WinColor background = 0xFFFFFF;          // shows where no control paints
  std::function<void()> beforePaint;        // refreshes shared paint state once per pass
  // Mouse input, in host coordinates; the window routes it to its gesture handlers.
  std::function<void(QMouseEvent*, int kind)> mouse;  // kind: 0 press, 1 move, 2 release, 3 double
  // Paints `area` (host coordinates) into the host's image, as the paint event does.
  void render(const QRect& area);
  // Asks for `area` to be painted again at the next paint event.
  void invalidate(const QRect& area);
  // True when the image holds everything in `area` as last asked for: nothing waits there.
  bool current(const QRect& area) const;
  // Moves the image's pixels inside `band` by (dx, dy) and shows them without painting them
  // again; only the part of `band` the move uncovered, and what was asked for outside the
  // band, gets painted. Call once the controls already hold their new state. Returns the
  // uncovered part.
  QRegion shift(const QRect& band, int dx, int dy);
  const QImage& image() const { return image_; }
  int paintCount() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  std::vector<Windowless*> items_;
  QImage image_;
  int paints_ = 0;
  QRegion pending_;  // asked for, not painted yet
  QRegion fresh_;    // moved by shift(): correct in the image, shown without painting
};

}  // namespace plat
