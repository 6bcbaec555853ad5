#pragma once
// The window procedure's view of Qt input events, for both sequence windows' hosts and
// the names list: the key-state word, the message number and the 16-bit coordinates of a
// mouse event, and the virtual key of a key event.
class QKeyEvent;
class QMouseEvent;

namespace aledit {

// The key-state word of a mouse message: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle.
int keyState(const QMouseEvent* e);
// The message of a host's mouse event (kind: 0 press, 1 move, 2 release, 3 double click);
// 0 for one the dispatch does not take.
int messageOf(const QMouseEvent* e, int kind);
// A 16-bit message coordinate taken unsigned comes back as the negative it stood for.
inline int signed16(int v) { return v >= 0x8000 && v <= 0xFFFF ? v - 0x10000 : v; }
// Qt's key to the US layout's virtual key (0: none): shifted symbols go back to the key
// that carries them, so the translation table sees what a US keyboard sends. Keypad
// digits are the numpad keys; the keypad's * + - . / keep their own codes only with
// `padOperators` (the alignment window's), else they are the main keys'.
int virtualKey(const QKeyEvent& e, bool padOperators);

}  // namespace aledit
