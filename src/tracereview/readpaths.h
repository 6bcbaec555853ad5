#pragma once
// Stored read paths (chromatogram and phd) when a project's data have moved: cleaning
// doubled separators, the common tail of an old and a located path, and the prediction of
// every other read's new path. Paths may hold '\' (written on Windows) or '/'.
#include <optional>
#include <string>
#include <string_view>

namespace tracereview {

inline bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// A separator right after a separator is dropped (from the second character on), so a run
// of k separators becomes ceil(k / 2) of them.
std::string cleanDoubledSeparators(std::string_view path);

// The parts before the common tail of old (already cleaned) and chosen, compared without
// case and separator by separator; each part ends with the separator where the tail begins.
// No common tail: oldPart is all of old and newPart all of chosen.
struct PathParts {
  std::string oldPart, newPart;
};
PathParts commonTail(std::string_view oldPath, std::string_view chosen);

// The new path of a stored (cleaned) path: when its text up to some separator equals
// oldPart without case, newPart followed by the rest, whose separators become the one
// newPart ends with ('/' unless that is '\'); otherwise nothing.
std::optional<std::string> predictPath(std::string_view stored, const PathParts& parts);

// A read's file as the disk has it: the path itself when it exists, else each folder and
// the file name matched without regard to case, as on the system the project was made on
// ("phd_Dir" finds phd_dir). The path unchanged when nothing matches.
std::string lookUpNoCase(const std::string& path);

// A read's file not found where it is stored: the file of that name in phrap's layout
// beside the .ace file the row was read from (the .ace's folder's `../chromat_dir`, or
// `../phd_dir` for a phd file), as the disk spells it; empty when it is not there either.
std::string findInPhrapLayout(std::string_view stored, const std::string& aceFile, bool phd);

// The file-name part and the folder part (with its closing separator) of a path.
std::string fileNamePart(std::string_view path);
std::string folderPart(std::string_view path);

}  // namespace tracereview
