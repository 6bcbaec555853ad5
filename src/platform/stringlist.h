#pragma once
// Line lists: texts split at CR LF, LF or CR; joined and saved with LF, the platform's line end.
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using StringList = std::vector<std::string>;

// A final line without a line break counts; a final line break adds no empty line.
StringList splitLines(std::string_view text);
std::string joinLines(const StringList& lines);  // every line ends with LF

// Whole-file 8-bit load; false when the file cannot be read.
bool loadFile(const std::string& path, std::string& bytes);
bool loadLines(const std::string& path, StringList& lines);
// Atomic save (temporary file in the same folder, then rename); false on failure.
bool saveLines(const std::string& path, const StringList& lines);

// Reads one line at a time from memory without copying the whole list.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool next(std::string_view& line);
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace plat
