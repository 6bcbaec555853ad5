#pragma once
class QLineEdit;
class QScrollBar;

// The font size box of the rich-text tool bars: a number out of 1..1638 is put back in
// range with a message and the up-down control follows. Returns the size to apply, 0 for none.
int checkedFontSize(QLineEdit* box, QScrollBar* upDown);
