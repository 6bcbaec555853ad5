/*
 * Translates Qt mouse and key events into Windows-style numbers: a bit word of held buttons and
 * modifiers, a message code, and a US-layout virtual key. The functions keep no state and look at
 * one event at a time. A button or key without a counterpart gives 0 as its message or virtual
 * key.
 */
#include "aligneditor/inputevents.h"

#include "aligneditor/model/mouseroute.h"
#include "aligneditor/model/residueedit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace aledit {

int keyState(const QMouseEvent* e) {
  int k = 0;
  // buttons() is what is held after the event, so on a release the released button's bit is
  // already clear.
  if (e->buttons() & Qt::LeftButton) k |= 1;
  if (e->buttons() & Qt::RightButton) k |= 2;
  if (e->modifiers() & Qt::ShiftModifier) k |= 4;
  if (e->modifiers() & Qt::ControlModifier) k |= 8;
  if (e->buttons() & Qt::MiddleButton) k |= 16;
  return k;
}

int messageOf(const QMouseEvent* e, int kind) {
  switch (kind) {
    // The button that caused the event decides here, not the ones held; a middle press or a right
    // double click gives 0.
    case 0: return e->button() == Qt::LeftButton ? MsgLeftDown : e->button() == Qt::RightButton ? MsgRightDown : 0;
    case 1: return MsgMove;
    case 2: return e->button() == Qt::LeftButton ? MsgLeftUp : e->button() == Qt::RightButton ? MsgRightUp : 0;
    case 3: return e->button() == Qt::LeftButton ? MsgLeftDouble : 0;
  }
  return 0;
}

int virtualKey(const QKeyEvent& e, bool padOperators) {
  namespace vk = alignedit::vk;
  const int k = e.key();
  const bool digitPad = e.modifiers() & Qt::KeypadModifier;
  const bool pad = digitPad && padOperators;
  // Main digits and letters have their ASCII codes as virtual keys, so a main 5 gives '5' while a
  // keypad 5 gives Numpad0 + 5.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return digitPad ? vk::Numpad0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  switch (k) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    // Shift+5 on a US keyboard arrives as Key_Percent and goes back to '5'; the Shift itself is
    // not part of the result.
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // The star sits on both the keypad and the 8 key, so only the keypad modifier together with
    // padOperators tells them apart.
    case Qt::Key_Asterisk: return pad ? 0x6A : '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Semicolon: case Qt::Key_Colon: return vk::Oem1;
    case Qt::Key_Equal: return vk::OemPlus;
    case Qt::Key_Plus: return pad ? 0x6B : vk::OemPlus;
    case Qt::Key_Comma: case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Minus: return pad ? 0x6D : vk::OemMinus;
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Period: return pad ? 0x6E : vk::OemPeriod;
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Slash: return pad ? 0x6F : vk::Oem2;
    case Qt::Key_Question: return vk::Oem2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return vk::Oem3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return vk::Oem4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return vk::Oem5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return vk::Oem6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return vk::Oem7;
    default: return 0;
  }
}

}  // namespace aledit
