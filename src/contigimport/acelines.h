#pragma once
// The .ace reader's lines: a text's lines, from bytes in memory or from a file read through a
// window.
#include "contigimport/aceparser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ace {

inline bool printable(unsigned char c) { return c >= 33 && c <= 126; }

// The file's lines, ending at LF, CR LF or CR. Either over bytes already in memory, or
// read from a file through a window that is refilled in place, so a big file never
// occupies memory of its own beside the rows made from it. A line's view stays valid
// until the next call.
class Lines {
 public:
  explicit Lines(std::string_view t) : buf_(t.data()), filled_(t.size()), total_(t.size()), eof_(true) {}
  Lines(int fd, size_t total, size_t window) : fd_(fd), total_(total), window_(window) {
    buf_ = window_.data();
    refill();
  }

  // The next line without its end; false at the end of the text.
  bool next(std::string_view& line) {
    for (;;) {
      if (pos_ >= filled_ && !refill()) return false;
      // The next LF and CR are found once and kept, so lines of one kind never rescan for the other.
      if (lf_ < pos_ || lf_ == kUnknown) lf_ = find('\n');
      if (cr_ < pos_ || cr_ == kUnknown) cr_ = find('\r');
      const size_t term = std::min(lf_, cr_);
      // A line must end inside what is read, and a CR at its edge may have its LF behind it.
      if (!eof_ && (term >= filled_ || (term == cr_ && cr_ + 1 >= filled_))) {
        // Whether or not more came, the unread rest has moved: look for the ends again.
        refill();
        continue;
      }
      size_t end, after;
      if (cr_ < lf_) {
        end = cr_;
        after = cr_ + 1 == lf_ && lf_ < filled_ ? lf_ + 1 : cr_ + 1;  // a CR last has no LF behind it
      } else {
        end = std::min(lf_, filled_);
        after = std::min(end + 1, filled_);
      }
      line = std::string_view(buf_ + pos_, end - pos_);
      pos_ = after;
      ++lineNo_;
      return true;
    }
  }
  // Appends every line from here on that holds three or more printable characters (33..126)
  // and no '{' as its third, each read as a line; stops before any other line, and where a
  // line's end is not read yet. Whether any was taken.
  bool takeBaseLines(std::string& out) {
    const size_t first = lineNo_;
    for (;;) {
      const size_t b = pos_;
      const size_t e = pastPrintable(b);
      if (e == filled_ || e - b < 3 || buf_[b + 2] == '{') break;
      size_t after;
      if (buf_[e] == '\n') {
        after = e + 1;
      } else if (buf_[e] == '\r') {
        if (e + 1 == filled_ && !eof_) break;  // its LF may be behind it
        after = e + 1 < filled_ && buf_[e + 1] == '\n' ? e + 2 : e + 1;
      } else {
        break;
      }
      out.append(buf_ + b, e - b);
      pos_ = after;
      ++lineNo_;
    }
    return lineNo_ != first;
  }
  size_t lineNo() const { return lineNo_; }
  size_t remaining() const { return total_ > base_ + pos_ ? total_ - base_ - pos_ : 0; }

 private:
  static constexpr size_t kUnknown = size_t(-1);

  // The first byte from b on that is not printable (33..126); filled_ when there is none.
  size_t pastPrintable(size_t b) const {
    size_t i = b;
#if defined(__SSE2__)
    const __m128i lowest = _mm_set1_epi8(32), highest = _mm_set1_epi8(127);
    for (; i + 16 <= filled_; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf_ + i));
      // Signed: bytes of 128 and above are negative, so they fail "above 32".
      const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, lowest), _mm_cmplt_epi8(v, highest));
      const unsigned bad = unsigned(_mm_movemask_epi8(ok)) ^ 0xFFFFu;
      if (bad) return i + size_t(__builtin_ctz(bad));
    }
#endif
    while (i < filled_ && printable(static_cast<unsigned char>(buf_[i]))) ++i;
    return i;
  }

  size_t find(char c) const {
    const void* p = std::memchr(buf_ + pos_, c, filled_ - pos_);
    return p ? size_t(static_cast<const char*>(p) - buf_) : filled_;
  }

  // Moves the unread rest to the front and reads more behind it; false when nothing came.
  bool refill() {
    if (eof_) return false;
    if (pos_ > 0) {
      std::memmove(window_.data(), window_.data() + pos_, filled_ - pos_);
      base_ += pos_;
      filled_ -= pos_;
      pos_ = 0;
    }
    if (filled_ == window_.size()) window_.resize(window_.size() * 2);  // a line longer than the window
    buf_ = window_.data();
    lf_ = cr_ = kUnknown;
    const ssize_t got = ::pread(fd_, window_.data() + filled_, window_.size() - filled_, off_t(base_ + filled_));
    if (got <= 0) {
      eof_ = true;
      return false;
    }
    filled_ += size_t(got);
    return true;
  }

  int fd_ = -1;
  const char* buf_ = nullptr;
  size_t pos_ = 0;       // in buf_
  size_t filled_ = 0;    // bytes in buf_
  size_t base_ = 0;      // text offset of buf_[0] (a file read through the window)
  size_t total_ = 0;
  size_t lineNo_ = 0;
  size_t lf_ = kUnknown, cr_ = kUnknown;
  bool eof_ = false;
  std::vector<char> window_;
};

}  // namespace ace
