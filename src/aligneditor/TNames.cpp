/*
 * Turns Qt mouse and key events into calls of the forward callback, and does nothing while that
 * callback is empty. Presses and double clicks pass for the left button only, releases for left
 * and right. A key sends its Qt key code with a null point.
 */
#include "aligneditor/TNames.h"

#include "aligneditor/inputevents.h"
#include "aligneditor/model/mouseroute.h"

#include <QKeyEvent>
#include <QMouseEvent>

TNames::TNames(QWidget* parent) : plat::WindowlessHost(parent) { setFocusPolicy(Qt::ClickFocus); }

int TNames::windowMessage(Message msg) {
  switch (msg) {
    case LeftDown: return aledit::MsgLeftDown;
    case LeftUp: return aledit::MsgLeftUp;
    case RightUp: return aledit::MsgRightUp;
    case Move: return aledit::MsgMove;
    case LeftDouble: return aledit::MsgLeftDouble;
    case KeyDown: return 0;
  }
  return 0;
}

// A press still has the left button's 1 in the word, a release does not: Shift is 5 on a press and
// 4 on a release, and both give 26. Combinations not listed, such as 13, pass unchanged.
int TNames::marker(Message msg, int k) {
  switch (msg) {
    case LeftDown: return k == 1 ? 25 : (k == 5 || k == 9) ? 26 : k;
    case LeftUp: return k == 0 ? 25 : k == 4 ? 26 : k == 8 ? 27 : k;
    case RightUp:
    case Move:
    case LeftDouble: return 25;
    case KeyDown: return k;
  }
  return k;
}

void TNames::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && forward)
    forward(LeftDown, marker(LeftDown, aledit::keyState(e)), e->position().toPoint());
}

void TNames::mouseReleaseEvent(QMouseEvent* e) {
  if (!forward) return;
  if (e->button() == Qt::LeftButton) forward(LeftUp, marker(LeftUp, aledit::keyState(e)), e->position().toPoint());
  else if (e->button() == Qt::RightButton) forward(RightUp, 25, e->position().toPoint());
}

void TNames::mouseMoveEvent(QMouseEvent* e) {
  if (forward) forward(Move, 25, e->position().toPoint());
}

void TNames::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && forward) forward(LeftDouble, 25, e->position().toPoint());
}

void TNames::keyPressEvent(QKeyEvent* e) {
  if (forward) forward(KeyDown, e->key(), QPoint());
}
