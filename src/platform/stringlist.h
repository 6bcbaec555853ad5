#pragma once
// Line lists: texts split at CR LF, LF or CR; joined and saved with LF, the platform's line end.
// Whole small files read at once, refused when they are no text or too large, and never taken
// half when another program changes them meanwhile.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using StringList = std::vector<std::string>;

// A final line without a line break counts; a final line break adds no empty line.
StringList splitLines(std::string_view text);
std::string joinLines(const StringList& lines);  // every line ends with LF

// What the user is told of a file that changed or ended while it was read.
std::string changedWhileReadMessage(const std::string& path);

// What a text that holds a NUL byte is, by its first bytes: UTF-16 text (a byte-order mark, or
// ASCII with a NUL in every other byte) or binary data. NoNul when it holds none.
enum class NulBytes { NoNul, Utf16, Binary };
NulBytes nulBytes(std::string_view head);

// What a whole-file read refuses before it reads the whole: a zero byte within the first
// kLookedAtBytes (UTF-16 text or binary data), no line end there in a larger file, or more than maxBytes.
// The too-large message says "is too large to <purpose>: ... and <holder> at most N MB."
enum TextChecks : unsigned { kZeroBytes = 1, kLineEnds = 2, kSize = 4, kAllTextChecks = 7 };
constexpr uint64_t kLookedAtBytes = uint64_t(1) << 20;
struct ReadLimits {
  unsigned checks = 0;
  uint64_t maxBytes = 0;  // with kSize
  std::string_view purpose = "show as text";
  std::string_view holder = "a text window";
};
// A small file of the program's own or the user's (a table, a query, a text): text up to 64 MB.
ReadLimits smallTextFile(std::string_view purpose, std::string_view holder);

// The refusal of a file of `size` bytes that begins with `head` (its first kLookedAtBytes, or
// all of it): the path and the reason, or "" when it may be read.
std::string textRefusal(const std::string& path, uint64_t size, std::string_view head, const ReadLimits& limits);
// The same for a file on disk, reading no more than its head; "" as well when it cannot be
// read (its reader says why).
std::string textRefusal(const std::string& path, const ReadLimits& limits);

// What reading a whole file came to.
struct FileRead {
  enum Status { Read, Unreadable, Refused, Changed };
  Status status = Unreadable;
  // All but Read: what the user is told. Unreadable: unreadableReason's text ("File not
  // found", or the path and why); Refused: textRefusal's; Changed: changedWhileReadMessage.
  std::string message;
  bool ok() const { return status == Read; }
};
// Reads the whole file into bytes. A file cut short, grown or rewritten during the read is
// Changed and gives no bytes; so does any failure: bytes hold the file whole or nothing.
FileRead readWholeFile(const std::string& path, std::string& bytes, const ReadLimits& limits = {});

// For tests: called with the path between the steps of a whole-file read (after the first
// step at least), where they change the file as another program would. Empty: nothing.
void setWholeFileReadStep(std::function<void(const std::string& path)> step);

// Whole-file 8-bit load, nothing refused; false when the file cannot be read whole.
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
