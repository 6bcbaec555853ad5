/*
 * Picks .ace files out of folders by the ending of their names and gathers them into a list
 * without repeats. The walk applies the name test to each folder's files and takes its next
 * folders from the sorted subfolder list. Folders that cannot be read add nothing and raise no
 * error here.
 */
#include "contigimport/acefolders.h"

#include "platform/folders.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace acefiles {

bool qualifies(std::string_view name, bool screenOnly) {
  const std::string_view ending = screenOnly ? ".screen.ace" : ".ace";
  // The size test comes first because substr throws when the subtraction wraps round on a shorter
  // name.
  return name.size() >= ending.size() && plat::equalsNoCase(name.substr(name.size() - ending.size()), ending);
}

std::string ruleMessage(bool screenOnly) {
  return screenOnly ? "File not named as a .screen.ace file\n(an extension of \".screen.ace\" is expected)"
                    : "File not named as a .ace file\nor a .screen.ace file\n(an extension of \".ace\" or "
                      "\".screen.ace\" is expected)";
}

std::vector<std::string> subfolders(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // is_directory follows links, so linked folders are listed too; an error there skips one entry,
  // as increment resets ec before the next test.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> collect(const std::string& folder, bool includeSubfolders, bool screenOnly) {
  std::vector<std::string> out;
  std::set<fs::path> seen;
  // Depth first, pre-order, with an explicit stack: each level is a folder and the
  // subfolders still to visit, so deep trees need no deep recursion.
  struct Level {
    std::string path;
    std::vector<std::string> next;
    size_t taken = 0;
  };
  std::vector<Level> stack;
  auto enter = [&](const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (!ec && !seen.insert(real).second) return false;  // a link back into the walk
    for (const std::string& name : plat::listFiles(path))
      if (qualifies(name, screenOnly)) out.push_back(plat::joinPath(path, name));
    stack.push_back({path, includeSubfolders ? subfolders(path) : std::vector<std::string>{}});
    return true;
  };
  enter(folder);
  while (!stack.empty()) {
    // enter may grow the stack and leave this reference dangling, so taken is advanced and child
    // copied out before the call. With a holding b and c, and b holding d, the order is a, b, d,
    // c.
    Level& top = stack.back();
    if (top.taken == top.next.size()) {
      stack.pop_back();
      continue;
    }
    const std::string child = plat::joinPath(top.path, top.next[top.taken++]);
    enter(child);
  }
  return out;
}

// The spelling already in the list stays.
bool addUnique(std::vector<std::string>& lines, const std::string& path) {
  for (const std::string& l : lines)
    if (plat::equalsNoCase(l, path)) return false;
  lines.push_back(path);
  return true;
}

}  // namespace acefiles
