#pragma once
// The main frame's side of the alignment window's import commands.
#include <string>
#include <vector>

class QWidget;
class TAlignMainForm;

// The merge dialog: false on Cancel; the chosen line of each list, -1 for none.
bool askMergeReference(QWidget* owner, const std::vector<std::string>& current,
                       const std::vector<std::string>& imported, int& currentRow, int& importedRow);
// Select Positions: shows the two texts in From and To; false on Cancel, else the texts
// and the "True Positions" check as the user left them.
bool askSelectPositions(QWidget* owner, std::string& from, std::string& to, bool& truePositions);
// Gives every alignment window the merge dialog and text windows of this frame.
void installImportDialogs(TAlignMainForm* main);
