#pragma once
// While a title box is open (in the window or the other pane of its split) it has the
// keyboard: the Edit menu's Undo, Cut, Copy, Paste and Delete act on its text.
class TAlignForm;

namespace titlebox {

enum Command { Undo, Cut, Copy, Paste, Delete };

// True when a box was open and took the command.
bool editCommand(TAlignForm& w, Command command);

}  // namespace titlebox
