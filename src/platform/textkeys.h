#pragma once
// Keys held with Ctrl or Alt type nothing into a text box: Alt+C in a report, where the
// window has no menu on C, would otherwise write "c" into the text and mark it changed. The
// keys still do what they do there (Ctrl+A, Ctrl+Z, Alt+Backspace, menu keys). AltGr text
// comes on Linux without Ctrl and Alt (it is its own modifier there) and still types.

namespace plat {

// Installs the application-wide guard once; later calls do nothing. Every form and rich-edit
// control calls it, so every text box the program makes is covered.
void guardTextKeys();

}  // namespace plat
