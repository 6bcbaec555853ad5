#include "platform/stringlist.h"

#include "platform/folders.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>

namespace plat {

bool LineReader::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t i = pos_;
  while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n') ++i;
  line = text_.substr(pos_, i - pos_);
  if (i < text_.size()) {
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') i += 2;
    else ++i;
  }
  pos_ = i;
  return true;
}

StringList splitLines(std::string_view text) {
  StringList out;
  LineReader r(text);
  std::string_view l;
  while (r.next(l)) out.emplace_back(l);
  return out;
}

std::string joinLines(const StringList& lines) {
  size_t n = 0;
  for (const auto& l : lines) n += l.size() + 1;
  std::string out;
  out.reserve(n);
  for (const auto& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

bool loadFile(const std::string& path, std::string& bytes) {
  // A folder opens as a stream whose end lies nowhere: it is no file to read.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  f.seekg(0, std::ios::end);
  auto size = f.tellg();
  if (size < 0) return false;
  f.seekg(0);
  bytes.resize(size_t(size));
  if (size > 0 && !f.read(bytes.data(), size)) return false;
  return true;
}

bool loadLines(const std::string& path, StringList& lines) {
  std::string bytes;
  if (!loadFile(path, bytes)) return false;
  lines = splitLines(bytes);
  return true;
}

bool saveLines(const std::string& path, const StringList& lines) { return writeFileAtomic(path, joinLines(lines)); }

}  // namespace plat
