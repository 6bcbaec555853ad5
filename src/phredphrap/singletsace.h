#pragma once
// A phrap .ace file made from a phrap "singlets" file: every unassembled read becomes a
// contig of one read, with its bases and qualities from its .phd file when that can be read,
// else its letters from the singlets file with quality 5. Plain C++.
#include <string>
#include <string_view>

namespace phredphrap {

inline constexpr const char* kPhdFolderSection = "phrap contig editor";
inline constexpr const char* kPhdFolderKey = "relative phd file directory";
inline constexpr const char* kPhdFolderDefault = "phd_Dir";

struct SingletsAce {
  std::string text;  // the whole .ace file
  int entries = 0;   // contigs written
  int fromPhd = 0;   // of them, read from their .phd file
};

// singletsPath names the file in the trailer; phdFolder holds the .phd files. A .phd name
// holding '/' is not looked up: the reads stay inside their folder.
SingletsAce singletsToAce(std::string_view singlets, const std::string& singletsPath, const std::string& phdFolder,
                          std::string_view versionText);

// The phd folder of a singlets file: the setting's folder beside it, matched without regard to
// case when the exact name is missing (phred's folder is "phd_dir", the setting's default
// "phd_Dir").
std::string phdFolderFor(const std::string& singletsPath, const std::string& relativeFolder);

}  // namespace phredphrap
