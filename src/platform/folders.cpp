#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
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
std::string stripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}
}  // namespace

std::string programFolder() {
  std::string home = envOr("VELMORA_HOME");
  if (!home.empty()) return stripSlash(home);
  std::error_code ec;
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
  fs::create_directories(dir, ec);
  return dir;
}

std::string settingsFile(std::string_view bareName) { return settingsFolder() + "/" + std::string(bareName); }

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
    for (const auto& [base, dir] : made) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
    made.clear();
  }
};
PrivateFolders& privateFolders() {
  static PrivateFolders p;
  return p;
}
}  // namespace

std::string privateTempFolder(const std::string& base) {
  std::string root = stripSlash(base.empty() ? QDir::tempPath().toStdString() : nativePath(base));
  auto& pf = privateFolders();
  for (const auto& [b, dir] : pf.made)
    if (b == root && folderExists(dir)) return dir;
  std::string dir = makeUniquePrivateFolder(root);
  if (!dir.empty()) pf.made.emplace_back(root, dir);
  return dir;
}

std::string makeUniquePrivateFolder(const std::string& base) {
  std::string templ = joinPath(base.empty() ? std::string(".") : base, "velmora-XXXXXX");
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return std::string();  // mode 0700
  return std::string(buf.data());
}

void removePrivateTempFolders() { privateFolders().removeAll(); }

std::string nativePath(std::string_view p) {
  std::string r(p);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}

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

std::string folderOf(std::string_view path) {
  auto p = path.find_last_of("/\\");
  if (p == std::string_view::npos) return std::string();
  if (p == 0) return "/";
  return std::string(path.substr(0, p));
}

std::string changeExtension(std::string_view path, std::string_view ext) {
  std::string name = fileNameOf(path);
  auto dot = name.rfind('.');
  std::string base(path.substr(0, path.size() - (dot == std::string::npos ? 0 : name.size() - dot)));
  return base + std::string(ext);
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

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

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  return folderExists(path);
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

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
  std::sort(out.begin(), out.end());
  return out;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
  std::string reason;
  return writeFileAtomic(path, bytes, reason);
}

namespace {

// Pieces small enough to stay in the processor's cache while the system copies them (one
// call for megabytes runs several times slower).
constexpr size_t kPiece = size_t(256) << 10;

// `next` gives the text's next piece, an empty one at the end.
template <class Next>
bool saveInPieces(const std::string& path, Next next, std::string& reason) {
  QSaveFile f(QString::fromStdString(path));
  f.setDirectWriteFallback(false);
  auto fail = [&] {
    reason = f.errorString().toStdString();
    f.cancelWriting();
    return false;
  };
  if (!f.open(QIODevice::WriteOnly)) return fail();
  // Every few megabytes the disk write is started at once, so the sync in commit() waits
  // for the last ones only.
  constexpr size_t kStartWrite = size_t(8) << 20;
  size_t started = 0, at = 0;
  for (std::string_view piece = next(); !piece.empty(); piece = next()) {
    if (f.write(piece.data(), qint64(piece.size())) != qint64(piece.size())) return fail();
    at += piece.size();
#ifdef SYNC_FILE_RANGE_WRITE
    if (at - started >= kStartWrite) {
      if (!f.flush()) return fail();
      sync_file_range(f.handle(), off_t(started), off_t(at - started), SYNC_FILE_RANGE_WRITE);
      started = at;
    }
#endif
  }
  if (!f.commit()) {
    reason = f.errorString().toStdString();
    return false;
  }
  return true;
}

// The same without the flush to disk: the temporary file is written with plain calls, given
// the old file's mode, and renamed.
template <class Next>
bool saveInPiecesUnsynced(const std::string& path, Next next, std::string& reason) {
  static std::atomic<unsigned> counter{0};
  auto fail = [&](int err) {
    reason = std::strerror(err);
    return false;
  };
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  if (fd < 0) return fail(EEXIST);
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  int err = 0;
  for (std::string_view piece = next(); !piece.empty() && !err; piece = next()) {
    while (!piece.empty()) {
      const ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : EIO;
        break;
      }
      piece.remove_prefix(size_t(n));
    }
  }
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return fail(err);
  }
  return true;
}

template <class Next>
bool save(const std::string& path, Next next, std::string& reason, Sync sync) {
  return sync == Sync::ToDisk ? saveInPieces(path, next, reason) : saveInPiecesUnsynced(path, next, reason);
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason, Sync sync) {
  size_t at = 0;
  return save(
      path,
      [&] {
        const std::string_view piece = bytes.substr(at, std::min(kPiece, bytes.size() - at));
        at += piece.size();
        return piece;
      },
      reason, sync);
}

bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason, Sync sync) {
  // The one buffer is refilled in place, so it stays in the cache.
  std::unique_ptr<char[]> buf(new char[kPiece]);
  return save(
      path, [&] { return std::string_view(buf.get(), std::min(kPiece, fill(buf.get(), kPiece))); }, reason, sync);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason) {
  return writeFileAtomic(path, bytes, reason, Sync::ToDisk);
}

bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason) {
  return writeFileAtomic(path, fill, reason, Sync::ToDisk);
}

}  // namespace plat
