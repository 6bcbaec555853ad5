/*
 * Splits text into lines and joins them again, and reads whole files with checks on what they
 * hold. A read goes through one open descriptor: the head is fetched and judged first, then the
 * buffer is sized and the rest read in steps, and at the end size and time are compared with those
 * taken at the open. The buffer holds bytes only after a complete read; a refused, changed or
 * unreadable file leaves it empty and a message in the result. The line-based load and save are
 * thin layers over this.
 */
#include "platform/stringlist.h"

#include "platform/folders.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// Gives a view into the text, without its line end. CR LF counts as one end, so "a\r\n\nb" yields
// "a", "" and "b". A final line end adds no empty line: after "a\n" the position is at the end and
// the next call returns false.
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

// Every line gets an LF, the last one too, so splitting the result gives the same list back as
// long as no line holds a CR or LF itself.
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

std::string changedWhileReadMessage(const std::string& path) {
  return "The file " + path + " changed or ended while it was read. Nothing was read.";
}

ReadLimits smallTextFile(std::string_view purpose, std::string_view holder) {
  return ReadLimits{kAllTextChecks, uint64_t(64) << 20, purpose, holder};
}

NulBytes nulBytes(std::string_view head) {
  if (head.find('\0') == std::string_view::npos) return NulBytes::NoNul;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(head[k]); };
  if (head.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
    return NulBytes::Utf16;
  // Without the mark: the high bytes all NUL, the low ones mostly text, in one byte order.
  const size_t pairs = head.size() / 2;
  // Index 0 counts the even byte positions and index 1 the odd ones. For the bytes h, NUL, i, NUL
  // there are 2 pairs, nul[1] is 2 and text[0] is 2; 20 is at least 18, so this is UTF-16 with its
  // high bytes second. One NUL missing on the high side makes it binary.
  size_t nul[2] = {0, 0}, text[2] = {0, 0};
  for (size_t k = 0; k < 2 * pairs; ++k) {
    const unsigned char c = byte(k);
    nul[k & 1] += c == 0;
    text[k & 1] += (c >= 32 && c < 127) || c == '\t' || c == '\n' || c == '\r';
  }
  for (size_t high = 0; high < 2; ++high)
    if (pairs >= 2 && nul[high] == pairs && text[1 - high] * 10 >= pairs * 9) return NulBytes::Utf16;
  return NulBytes::Binary;
}

// An empty result means the file is accepted. The content checks come before the size check, so a
// huge binary file is called binary rather than too large.
std::string textRefusal(const std::string& path, uint64_t size, std::string_view head, const ReadLimits& limits) {
  head = head.substr(0, size_t(std::min<uint64_t>(head.size(), kLookedAtBytes)));
  if (limits.checks & kZeroBytes) {
    const NulBytes nul = nulBytes(head);
    if (nul == NulBytes::Utf16) return path + "\nis UTF-16 text, which is not read.";
    if (nul == NulBytes::Binary) return path + "\nis not a text file: it holds binary data.";
  }
  // Only a file longer than the part looked at is refused here; a short one-line file without a
  // line end passes.
  if ((limits.checks & kLineEnds) && size > kLookedAtBytes && head.find_first_of("\r\n") == std::string_view::npos)
    return path + "\nis not a text file: it has no line end in its first megabyte.";
  if ((limits.checks & kSize) && size > limits.maxBytes) {
    // Rounded up, so a file one byte over a 64 MB limit is reported as 65 MB and not as the very
    // size that is allowed.
    const uint64_t mb = (size + (uint64_t(1) << 20) - 1) >> 20;
    return path + "\nis too large to " + std::string(limits.purpose) + ": it holds " + std::to_string(mb) + " MB, and " +
           std::string(limits.holder) + " at most " + std::to_string(limits.maxBytes >> 20) + " MB.";
  }
  return {};
}

namespace {

// Reads up to `want` bytes at `at`; fewer only at the file's end or on an error.
size_t readAt(int fd, char* into, size_t want, uint64_t at) {
  // One pread may return less than asked for, so it is repeated until all is there; a call
  // interrupted by a signal is simply tried again.
  size_t got = 0;
  while (got < want) {
    const ssize_t k = ::pread(fd, into + got, want - got, off_t(at + got));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    got += size_t(k);
  }
  return got;
}

// The hook is empty until one is set, so each caller tests it before calling.
std::function<void(const std::string&)>& readStep() {
  static std::function<void(const std::string&)> step;
  return step;
}

// An open file descriptor, closed with the scope.
struct OpenFile {
  int fd = -1;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could show that it is
  // no regular file.
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// The reason for a file that would not open or is no regular file.
std::string unreadable(const std::string& path) {
  std::string why = unreadableReason(path);
  return why.empty() ? path + " is not a regular file" : why;
}

}  // namespace

void setWholeFileReadStep(std::function<void(const std::string& path)> step) { readStep() = std::move(step); }

// Judges a file by its head alone. One that cannot be opened or is no regular file also gives an
// empty result, so empty does not mean that it can be read.
std::string textRefusal(const std::string& path, const ReadLimits& limits) {
  const OpenFile f(path);
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const auto size = uint64_t(st.st_size);
  std::string head(size_t(std::min(size, kLookedAtBytes)), '\0');
  head.resize(readAt(f.fd, head.data(), head.size(), 0));
  return textRefusal(path, size, head, limits);
}

FileRead readWholeFile(const std::string& path, std::string& bytes, const ReadLimits& limits) {
  bytes.clear();
  FileRead r;
  // Not waiting for a writer should the path be a FIFO: only a regular file is read.
  if (std::string why = unreadableReason(path); !why.empty()) {
    r.message = std::move(why);
    return r;
  }
  const OpenFile f(path);
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.message = unreadable(path);
    return r;
  }
  // The size at the open is what the whole read is held to: the buffer, the steps and the final
  // check all use it.
  const auto size = uint64_t(st.st_size);
  const auto changed = [&] {
    bytes.clear();
    // clear() may keep the capacity; the swap gives the memory of a large, abandoned read back.
    std::string().swap(bytes);
    r.status = FileRead::Changed;
    r.message = changedWhileReadMessage(path);
    return r;
  };
  // The head first: what is refused is refused after a megabyte at most, whatever the size.
  std::string head(size_t(std::min(size, kLookedAtBytes)), '\0');
  const size_t gotHead = readAt(f.fd, head.data(), head.size(), 0);
  if (gotHead < head.size()) return changed();
  if (std::string why = textRefusal(path, size, head, limits); !why.empty()) {
    r.status = FileRead::Refused;
    r.message = std::move(why);
    return r;
  }
  // Runs once after the head is accepted and again between steps, but not after the last one.
  if (const auto& step = readStep()) step(path);
  try {
    bytes.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    r.status = FileRead::Refused;
    r.message = path + "\ncannot be read: there is no memory for its " + std::to_string(size >> 20) + " MB.";
    return r;
  }
  // The head is reused, not read again, so the bytes that were checked are the bytes returned.
  std::copy(head.begin(), head.end(), bytes.begin());
  std::string().swap(head);
  // The rest in large steps; a read that comes short means the file ended early.
  constexpr size_t kStep = size_t(16) << 20;
  for (uint64_t at = gotHead; at < size;) {
    const size_t want = size_t(std::min<uint64_t>(kStep, size - at));
    if (readAt(f.fd, bytes.data() + at, want, at) < want) return changed();
    at += want;
    if (at < size)
      if (const auto& step = readStep()) step(path);
  }
  // A byte past the end: the file grew meanwhile. And a size or time other than at the
  // open: it was rewritten.
  char past = 0;
  struct stat now {};
  // Both looks go through the same descriptor, so a new file renamed over the path does not count
  // as a change: the old one is still read whole.
  if (readAt(f.fd, &past, 1, size) != 0 || ::fstat(f.fd, &now) != 0 || now.st_size != st.st_size ||
      now.st_mtim.tv_sec != st.st_mtim.tv_sec || now.st_mtim.tv_nsec != st.st_mtim.tv_nsec)
    return changed();
  r.status = FileRead::Read;
  return r;
}

bool loadFile(const std::string& path, std::string& bytes) { return readWholeFile(path, bytes).ok(); }

// The list is assigned only after a successful read; on failure it keeps its former lines.
bool loadLines(const std::string& path, StringList& lines) {
  std::string bytes;
  if (!loadFile(path, bytes)) return false;
  lines = splitLines(bytes);
  return true;
}

bool saveLines(const std::string& path, const StringList& lines) { return writeFileAtomic(path, joinLines(lines)); }

}  // namespace plat
