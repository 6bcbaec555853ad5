#pragma once
// The open dialog of the Import and Merge commands, shared by the alignment and contig
// windows: its filter list, title and the folder and filter kept in "General Defaults".
#include <string>
#include <vector>

namespace importfiles {

// The chosen files (several may be chosen); empty when cancelled.
std::vector<std::string> askImportFiles();

}  // namespace importfiles
