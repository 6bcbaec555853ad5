#pragma once
// The names list: a host that paints the title controls and hands every mouse gesture on
// titles to the window, with markers in place of the key-state word (25 plain, 26 with
// Shift or Ctrl on a press / Shift on a release, 27 Ctrl on a release).
#include "platform/windowless.h"

#include <functional>

class TNames : public plat::WindowlessHost {
  Q_OBJECT
 public:
  enum Message { LeftDown, LeftUp, RightUp, Move, LeftDouble, KeyDown };
  explicit TNames(QWidget* parent = nullptr);

  // The value sent on for a message with the Windows key-state word (1 left, 2 right,
  // 4 Shift, 8 Ctrl, 16 middle).
  static int marker(Message msg, int keyState);
  // The window message a names-list message reaches the dispatch as; 0 for a key.
  static int windowMessage(Message msg);
  // The window's handler: message, marker or key state, position in names coordinates.
  std::function<void(Message, int, QPoint)> forward;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
