#include "platform/tempfile.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace plat {

namespace {

std::string makePrivateFolder(const std::string& in) {
  std::string pattern = (in.empty() ? std::string(".") : in) + "/velmora-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) return std::string(buf.data());  // mode 0700
  return {};
}

}  // namespace

PrivateTempFile::PrivateTempFile(const std::string& inFolder, const std::string& name) {
  folder_ = inFolder.empty() ? std::string() : makePrivateFolder(inFolder);
  if (folder_.empty()) folder_ = makePrivateFolder(QDir::tempPath().toStdString());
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
