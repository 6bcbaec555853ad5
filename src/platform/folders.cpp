/*
 * Locates the program, settings and data folders, manages private temporary folders, and supplies
 * the path and file helpers used for this. Each of the three lookups tries environment variables
 * before its fallback. Private folders are remembered per base folder in one process-wide list,
 * which is emptied on request or when it is destroyed at exit. The path helpers mainly work on the
 * text alone, while the file helpers ask the file system and report failure through their result.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {

namespace {
// Keeps a lone "/", which would otherwise become empty: "/opt/x//" gives "/opt/x", "/" stays.
std::string stripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
// A variable that is set but empty counts as unset, so callers move on to their fallback.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}
}  // namespace

std::string programFolder() {
  std::string home = envOr("VELMORA_HOME");
  if (!home.empty()) return stripSlash(home);
  std::error_code ec;
  // On Linux this link names the running executable, so the answer does not depend on the current
  // folder.
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return stripSlash(exe.parent_path().string());
  return stripSlash(fs::current_path().string());
}

std::string settingsFolder() {
  std::string dir = envOr("VELMORA_WINDIR");
  if (dir.empty()) {
    std::string xdg = envOr("XDG_CONFIG_HOME");
    if (!xdg.empty()) dir = xdg + "/velmora";
    else dir = envOr("HOME") + "/.config/velmora";
  }
  dir = stripSlash(dir);
  std::error_code ec;
  // A failure here is ignored and the path is returned anyway; callers notice when they open a
  // file in it.
  fs::create_directories(dir, ec);
  return dir;
}

std::string settingsFile(std::string_view bareName) { return settingsFolder() + "/" + std::string(bareName); }

// Unlike settingsFolder, this only builds the path and does not create the folder.
std::string dataFolder() {
  std::string xdg = envOr("XDG_DATA_HOME");
  if (!xdg.empty()) return stripSlash(xdg) + "/velmora";
  return envOr("HOME") + "/.local/share/velmora";
}

namespace {
// Base folder -> the private folder made in it. Emptied (and the folders removed) at exit.
struct PrivateFolders {
  std::vector<std::pair<std::string, std::string>> made;
  ~PrivateFolders() { removeAll(); }
  void removeAll() {
    for (const auto& [base, dir] : made) removeOwnedPrivateFolder(dir);
    made.clear();
  }
};
PrivateFolders& privateFolders() {
  static PrivateFolders p;
  return p;
}
}  // namespace

std::string privateTempFolder(const std::string& base) {
  // The base is normalised before it serves as the key, so "/tmp" and "/tmp/" share one private
  // folder.
  std::string root = stripSlash(base.empty() ? QDir::tempPath().toStdString() : nativePath(base));
  auto& pf = privateFolders();
  // A remembered folder that has since been deleted is passed over, and a new one is made below.
  for (const auto& [b, dir] : pf.made)
    if (b == root && folderExists(dir)) return dir;
  std::string dir = makeOwnedPrivateFolder(root);
  // A failure is not remembered, so the next call tries again.
  if (!dir.empty()) pf.made.emplace_back(root, dir);
  return dir;
}

// The folder is not entered in the list above, so removing it is up to the caller. Returns an
// empty string on failure.
std::string makeUniquePrivateFolder(const std::string& base, bool hidden) {
  std::string templ = joinPath(base.empty() ? std::string(".") : base, hidden ? ".velmora-XXXXXX" : "velmora-XXXXXX");
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return std::string();  // mode 0700
  return std::string(buf.data());
}

void removePrivateTempFolders() { privateFolders().removeAll(); }

// Compares text only, so both paths should already be in the same form. The slash check keeps
// "/tmp/ab" out of "/tmp/a", and a folder does not count as inside itself.
bool insideFolder(std::string_view path, std::string_view folder) {
  return !folder.empty() && path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

bool inPrivateTempFolder(const std::string& path) {
  const std::string p = absolutePath(path);
  for (const auto& [base, dir] : privateFolders().made)
    if (insideFolder(p, absolutePath(dir))) return true;
  return false;
}

std::string absolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(std::string(path)), ec);
  if (ec) return std::string(path);
  // Resolves "." and ".." by text, without following symbolic links: "/a/b/../c/" becomes "/a/c"
  // once the trailing slash is dropped below.
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string nativePath(std::string_view p) {
  std::string r(p);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}

// Leading slashes of the second part are dropped, so "/x" and "/y" give "/x/y"; with an empty
// first part the second keeps them.
std::string joinPath(std::string_view a, std::string_view b) {
  std::string l = nativePath(a), r = nativePath(b);
  if (l.empty()) return r;
  while (!r.empty() && r.front() == '/') r.erase(r.begin());
  if (l.back() != '/') l.push_back('/');
  return l + r;
}

std::string fileNameOf(std::string_view path) {
  auto p = path.find_last_of("/\\");
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// "/x/a" gives "/x", "/a" gives "/", and a bare "a" gives an empty string.
std::string folderOf(std::string_view path) {
  auto p = path.find_last_of("/\\");
  if (p == std::string_view::npos) return std::string();
  if (p == 0) return "/";
  return std::string(path.substr(0, p));
}

// Looks for the dot in the file name only, so "/a.b/file" with ".txt" gives "/a.b/file.txt". The
// new extension must bring its own dot.
std::string changeExtension(std::string_view path, std::string_view ext) {
  std::string name = fileNameOf(path);
  auto dot = name.rfind('.');
  std::string base(path.substr(0, path.size() - (dot == std::string::npos ? 0 : name.size() - dot)));
  return base + std::string(ext);
}

// The result is lower case and keeps its dot: "/d/A.TXT" gives ".txt". Names such as ".profile" or
// "name." have no extension.
std::string extensionOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= start || dot + 1 >= path.size()) return {};
  std::string e(path.substr(dot));
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// An exact match wins. Otherwise the folder is scanned, and if several names differ only in case,
// the directory order decides which is returned.
std::string findFileNoCase(const std::string& path) {
  if (fileExists(path)) return path;
  const std::string folder = folderOf(path);
  const fs::path dir = folder.empty() ? fs::current_path() : fs::path(folder);
  std::error_code ec;
  QString want = QString::fromStdString(fileNameOf(path));
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (QString::fromStdString(it->path().filename().string()).compare(want, Qt::CaseInsensitive) == 0 &&
        it->is_regular_file(ec))
      return it->path().string();
  }
  return std::string();
}

bool canOpenForReading(const std::string& path) {
  if (!fileExists(path)) return false;
  std::ifstream f(path, std::ios::binary);
  return bool(f);
}

// Returns an empty string when the file can be read, otherwise a text for the user.
std::string unreadableReason(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    // A folder on the way that may not be searched hides what is there.
    if (errno == EACCES) return path + ": permission denied";
    return "File not found";
  }
  if (S_ISDIR(st.st_mode)) return path + " is a folder";
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  // Opened as the readers will, without waiting should it have become a FIFO meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) return path + ": permission denied";
    return path + ": " + std::strerror(errno);
  }
  // A file the system makes as it is read (/proc, /sys) says it holds nothing, and the
  // readers, which go by the size, would find it empty.
  char first = 0;
  // A truly empty file yields no byte here and passes.
  const bool madeAsRead = st.st_size == 0 && ::read(fd, &first, 1) == 1;
  ::close(fd);
  if (madeAsRead) return path + " is not a regular file of known size";
  return {};
}

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // Judged by the outcome, since create_directories also returns false when the folder already
  // existed.
  return folderExists(path);
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

// An existing file at the target is replaced; a move to another file system fails.
bool renameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

std::vector<std::string> listFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
  // Directory order is unspecified, so sorting makes the result repeatable; it goes by bytes, with
  // "B" before "a".
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace plat
