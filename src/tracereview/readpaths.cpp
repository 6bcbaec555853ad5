#include "tracereview/readpaths.h"

#include "contigimport/aceimport.h"

#include <cctype>
#include <filesystem>

namespace tracereview {

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Separators compare equal whichever way they lean: a Windows path may be located on Linux.
bool sameTail(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (isPathSeparator(a[i]) && isPathSeparator(b[i])) continue;
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Highest 1-based position at or before p holding a separator; 0 when none.
size_t separatorAtOrBefore(std::string_view s, size_t p) {
  while (p > 0 && !isPathSeparator(s[p - 1])) --p;
  return p;
}

}  // namespace

std::string cleanDoubledSeparators(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    out.push_back(path[i]);
    // the pair's second separator goes and the scan moves past it
    if (i + 1 < path.size() && isPathSeparator(path[i]) && isPathSeparator(path[i + 1])) ++i;
  }
  return out;
}

PathParts commonTail(std::string_view oldPath, std::string_view chosen) {
  const std::string O = upper(oldPath), N = upper(chosen);
  size_t oldCut = O.size(), newCut = N.size();
  size_t o = O.size(), n = N.size();
  while (o > 0 && n > 0) {
    o = separatorAtOrBefore(O, o);
    n = separatorAtOrBefore(N, n);
    // 1-based position p as a tail: from p to the end; 0 means the whole text
    std::string_view to = o == 0 ? std::string_view(O) : std::string_view(O).substr(o - 1);
    std::string_view tn = n == 0 ? std::string_view(N) : std::string_view(N).substr(n - 1);
    if (!sameTail(to, tn)) break;
    oldCut = o;
    newCut = n;
    if (o == 0 || n == 0) break;
    --o;
    --n;
  }
  return {std::string(oldPath.substr(0, oldCut)), std::string(chosen.substr(0, newCut))};
}

std::optional<std::string> predictPath(std::string_view stored, const PathParts& parts) {
  const std::string prefix = upper(parts.oldPart);
  if (prefix.empty()) return std::nullopt;
  for (size_t e = 1; e <= stored.size(); ++e) {
    if (!isPathSeparator(stored[e - 1])) continue;
    if (e == prefix.size() && sameTail(upper(stored.substr(0, e)), prefix)) {
      // The tail takes the located path's separators: a Windows project's '\' would name
      // no file on Linux.
      const char sep = parts.newPart.empty() || parts.newPart.back() != '\\' ? '/' : '\\';
      std::string tail(stored.substr(e));
      for (char& c : tail)
        if (isPathSeparator(c)) c = sep;
      return parts.newPart + tail;
    }
  }
  return std::nullopt;
}

std::string lookUpNoCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  const fs::path wanted(path);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    const fs::path exact = found / part;
    if (fs::exists(exact, ec) || part == "." || part == "..") {
      found = exact;
      continue;
    }
    // The first match in name order, so the same file is found every time.
    const std::string name = upper(part.string());
    std::string match;
    const fs::path dir = found.empty() ? fs::path(".") : found;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (upper(entry) == name && (match.empty() || entry < match)) match = entry;
    }
    if (match.empty()) return path;
    found /= match;
  }
  return found.string();
}

std::string findInPhrapLayout(std::string_view stored, const std::string& aceFile, bool phd) {
  const std::string name = fileNamePart(stored);
  std::string aceFolder = folderPart(aceFile);
  if (name.empty() || aceFolder.empty()) return {};
  for (char& c : aceFolder)
    if (c == '\\') c = '/';
  const std::string folder = ace::phrapLayoutFolder(aceFolder, phd ? ace::kPhrapPhdFolder : ace::kPhrapTraceFolder);
  if (folder.empty()) return {};
  const std::string found = lookUpNoCase(folder + "/" + name);
  std::error_code ec;
  return std::filesystem::is_regular_file(found, ec) ? found : std::string();
}

std::string fileNamePart(std::string_view path) {
  size_t p = path.size();
  while (p > 0 && !isPathSeparator(path[p - 1])) --p;
  return std::string(path.substr(p));
}

std::string folderPart(std::string_view path) {
  size_t p = path.size();
  while (p > 0 && !isPathSeparator(path[p - 1])) --p;
  return std::string(path.substr(0, p));
}

}  // namespace tracereview
