#pragma once
// Which .ace files the contig source dialog takes from a folder: the extension rule, the
// folder list's order and the walk through subfolders.
#include <string>
#include <string_view>
#include <vector>

namespace acefiles {

// With screenOnly the name must end in ".screen.ace", else in ".ace"; case does not matter.
bool qualifies(std::string_view name, bool screenOnly);
// The message for a chosen file that breaks the rule.
std::string ruleMessage(bool screenOnly);

// Subfolders of a folder, in the folder list's order (the file list's order too).
std::vector<std::string> subfolders(const std::string& folder);

// The qualifying files of folder (folder + "/" + name), then with subfolders those of each
// subfolder in list order, depth first. A folder reached again through a link is skipped.
std::vector<std::string> collect(const std::string& folder, bool includeSubfolders, bool screenOnly);

// Appends path unless a line equal to it, ignoring case, is there; true when added.
bool addUnique(std::vector<std::string>& lines, const std::string& path);

}  // namespace acefiles
