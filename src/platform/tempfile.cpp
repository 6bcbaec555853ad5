#include "platform/tempfile.h"

#include "platform/folders.h"

#include <QDir>

#include <filesystem>
#include <fstream>

namespace plat {

PrivateTempFile::PrivateTempFile(const std::string& inFolder, const std::string& name) {
  folder_ = inFolder.empty() ? std::string() : makeUniquePrivateFolder(inFolder);
  if (folder_.empty()) folder_ = makeUniquePrivateFolder(QDir::tempPath().toStdString());
  if (!folder_.empty()) path_ = folder_ + "/" + name;
}

PrivateTempFile::~PrivateTempFile() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool PrivateTempFile::write(std::string_view bytes) {
  if (path_.empty()) return false;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

}  // namespace plat
