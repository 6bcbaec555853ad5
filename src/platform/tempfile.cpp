/*
 * Gives each temporary file a private folder and keeps a process-wide list of those folders while
 * their objects live. The constructor enters the folder, the destructor takes it out before
 * removing it from disk, and isTemporaryFile compares absolute paths with the list. One mutex
 * guards every use of the list.
 */
#include "platform/tempfile.h"

#include "platform/folders.h"

#include <QDir>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <vector>

namespace plat {

namespace {
// The folders of the PrivateTempFiles alive now, absolute.
std::vector<std::string>& liveFolders() {
  // Made at the first call, so a static object built in another source file finds it ready.
  static std::vector<std::string> f;
  return f;
}
std::mutex gLiveMutex;
}  // namespace

bool isTemporaryFile(const std::string& path) {
  if (path.empty()) return false;
  if (inPrivateTempFolder(path)) return true;
  const std::string p = absolutePath(path);
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  for (const std::string& f : liveFolders())
    if (insideFolder(p, f)) return true;
  return false;
}

PrivateTempFile::PrivateTempFile(const std::string& inFolder, const std::string& name) {
  folder_ = inFolder.empty() ? std::string() : makeOwnedPrivateFolder(inFolder);
  // Reached with no folder given or when making one there failed. If this fails too, path_ stays
  // empty and write refuses.
  if (folder_.empty()) folder_ = makeOwnedPrivateFolder(QDir::tempPath().toStdString());
  if (!folder_.empty()) {
    path_ = folder_ + "/" + name;
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    liveFolders().push_back(absolutePath(folder_));
  }
}

PrivateTempFile::~PrivateTempFile() {
  if (folder_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    auto& live = liveFolders();
    if (auto it = std::find(live.begin(), live.end(), absolutePath(folder_)); it != live.end()) live.erase(it);
  }
  removeOwnedPrivateFolder(folder_);
}

bool PrivateTempFile::write(std::string_view bytes) {
  if (path_.empty()) return false;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so a disk that fills up only then still gives false.
  out.close();
  return bool(out);
}

}  // namespace plat
