/*
 * Picks the gesture handler and its two flags for a mouse message from exact key-state values.
 * With reversed buttons the presses, releases and clicks in the rows trade buttons, while the
 * names panel's messages keep theirs. Unlisted messages keep the handler None.
 */
#include "aligneditor/model/mouseroute.h"

namespace aledit {

// Key states are compared as whole values, so an untested combination counts as plain: a left
// release with Shift and Ctrl, 4 + 8 = 12, sets neither flag.
MouseRoute routeMouse(int message, int keys, bool reversed, bool seqDoubleClick) {
  MouseRoute r;
  const bool names = keys == 25 || keys == 26 || keys == 27;
  auto to = [&r](MouseHandler h, bool a = false, bool b = false) {
    r.handler = h;
    r.a = a;
    r.b = b;
  };
  switch (message) {
    case MsgLeftDown:
      if (keys == 25 || keys == 26) to(MouseHandler::NamesMouseDown, keys == 26);
      else if (!reversed) to(MouseHandler::SeqMouseDown, keys == 9);
      break;
    case MsgRightDown:
      if (reversed && !names) to(MouseHandler::SeqMouseDown, false);
      break;
    case MsgRightUp:
      if (keys == 25) to(MouseHandler::NamesRightClick);
      else if (!reversed) to(MouseHandler::SeqRightClick, keys == 4 || keys == 6);
      else to(MouseHandler::SeqMouseUp, keys == 4, keys == 8);
      break;
    case MsgLeftUp:
      if (names) to(MouseHandler::NamesMouseUp, keys == 4 || keys == 26, keys == 8 || keys == 27);
      else if (!reversed) to(MouseHandler::SeqMouseUp, keys == 4, keys == 8);
      else to(MouseHandler::SeqRightClick, false);
      // Set for each left release, also when the buttons are reversed.
      r.leftRelease = true;
      break;
    case MsgMove:
      if (keys == 25) to(MouseHandler::NamesMouseMove);
      else to(MouseHandler::SeqMouseMove, keys == 4 || keys == 5);
      break;
    case MsgLeftDouble:
      if (keys == 25) {
        to(MouseHandler::NamesDblClick);
        r.defaultProcessing = false;
      } else if (seqDoubleClick) {
        to(MouseHandler::SeqDblClick);
      }
      break;
    default: break;
  }
  return r;
}

}  // namespace aledit
