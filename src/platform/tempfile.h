#pragma once
// A temporary file in a folder of its own: a new folder readable only by the user,
// made with a unique name inside the given folder (the system's when that one fails),
// removed with its file when the object goes.
#include <string>
#include <string_view>

namespace plat {

// Whether the file is one of this run's temporary files (in a PrivateTempFile's folder or a
// private temporary folder): it goes when its command ends, so it is never a document's name,
// a window's caption or a recent file.
bool isTemporaryFile(const std::string& path);

class PrivateTempFile {
 public:
  // name: the file's name inside the private folder ("~out.tmp").
  PrivateTempFile(const std::string& inFolder, const std::string& name);
  ~PrivateTempFile();
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Creates or replaces the file with these bytes; false when it cannot be written.
  bool write(std::string_view bytes);

 private:
  std::string folder_, path_;
};

}  // namespace plat
