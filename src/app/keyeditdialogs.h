#pragma once
// The main frame's dialogs behind the alignment window's residue commands.
class QWidget;
#include <string>

// Insert Gaps: false when closed other than by "Insert"; else the choice and the box texts.
bool askInsertGaps(QWidget* owner, bool& inSequences, std::string& at, std::string& count);
// Gives every alignment window these dialogs.
void installKeyEditDialogs();
