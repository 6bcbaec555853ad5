#pragma once
// Which gesture handler a mouse message reaches, shared by the alignment and contig
// windows. Messages and key-state words are those of the window procedure: the names
// panel marks its messages with the key states 25 (plain), 26 (Shift or Ctrl with the
// press) and 27.

namespace aledit {

enum MouseMessage {
  MsgMove = 0x0200,
  MsgLeftDown = 0x0201,
  MsgLeftUp = 0x0202,
  MsgLeftDouble = 0x0203,
  MsgRightDown = 0x0204,
  MsgRightUp = 0x0205
};

enum class MouseHandler {
  None,
  SeqMouseDown,   // a: Ctrl held
  SeqMouseMove,   // a: Shift held
  SeqMouseUp,     // a: Shift held, b: Ctrl held
  SeqRightClick,  // a: Shift held
  SeqDblClick,
  NamesMouseDown,  // a: Shift or Ctrl held
  NamesMouseMove,
  NamesMouseUp,  // a: Shift held, b: Ctrl held
  NamesRightClick,
  NamesDblClick
};

struct MouseRoute {
  MouseHandler handler = MouseHandler::None;
  bool a = false, b = false;
  bool defaultProcessing = true;
  bool leftRelease = false;  // the window ends its one-shot modes after the handler
};

// seqDoubleClick: a left double click in the rows reaches SeqDblClick (contig window).
MouseRoute routeMouse(int message, int keys, bool reversedButtons, bool seqDoubleClick);

}  // namespace aledit
