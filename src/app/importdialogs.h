#pragma once
// The main frame's side of the alignment window's import commands.
#include <string>
#include <vector>

class QWidget;
class TAlignMainForm;

// The merge dialog: false on Cancel; the chosen line of each list, -1 for none.
bool askMergeReference(QWidget* owner, const std::vector<std::string>& current,
                       const std::vector<std::string>& imported, int& currentRow, int& importedRow);
// Gives every alignment window the merge dialog and text windows of this frame.
void installImportDialogs(TAlignMainForm* main);
