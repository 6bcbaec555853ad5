#pragma once
// The .ace reader's insides shared by its two files: the text's lines, and the reading of
// contigs from a line on, which the whole reading and each part of a reading in parts use.
#include "contigimport/aceparser.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ace {

inline bool printable(unsigned char c) { return c >= 33 && c <= 126; }

// A contig header as the assemblers write it: "CO", the name, the padded length, the counts
// of reads and base segments, and U or C. The parts of a big file begin at such lines (a
// "CO " line inside a tag's text rarely has this form); where one is no contig start after
// all, the reading in order finds out.
inline bool isContigHeader(std::string_view l) {
  if (l.size() < 3 || l[0] != 'C' || l[1] != 'O' || l[2] != ' ') return false;
  size_t p = 3;
  auto blanks = [&] {
    const size_t b = p;
    while (p < l.size() && (l[p] == ' ' || l[p] == '\t')) ++p;
    return p > b;
  };
  auto word = [&] {
    const size_t b = p;
    while (p < l.size() && l[p] != ' ' && l[p] != '\t') ++p;
    return l.substr(b, p - b);
  };
  blanks();
  if (word().empty()) return false;
  for (int k = 0; k < 3; ++k) {
    if (!blanks()) return false;
    const std::string_view n = word();
    if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  }
  if (!blanks()) return false;
  const std::string_view uc = word();
  if (uc != "U" && uc != "C") return false;
  blanks();
  return p == l.size();
}

// The first i in [b, e) where t[i] ends a line and "CO " follows; e when there is none.
// Parts of a big file find their first contig with it, a megabyte or more at a time.
inline size_t findContigLine(const char* t, size_t b, size_t e) {
  size_t i = b;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i c = _mm_set1_epi8('C'), o = _mm_set1_epi8('O'), blank = _mm_set1_epi8(' ');
  auto at = [&](size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)); };
  for (; i + 19 <= e; i += 16) {
    const __m128i v = at(i);
    __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
    m = _mm_and_si128(m, _mm_cmpeq_epi8(at(i + 1), c));
    m = _mm_and_si128(m, _mm_cmpeq_epi8(at(i + 2), o));
    m = _mm_and_si128(m, _mm_cmpeq_epi8(at(i + 3), blank));
    if (const int bits = _mm_movemask_epi8(m)) return i + size_t(__builtin_ctz(unsigned(bits)));
  }
#endif
  for (; i + 3 < e; ++i)
    if ((t[i] == '\n' || t[i] == '\r') && t[i + 1] == 'C' && t[i + 2] == 'O' && t[i + 3] == ' ') return i;
  return e;
}

// The file's lines, ending at LF, CR LF or CR. Either over bytes already in memory, or
// read from a file through a window that is refilled in place, so a big file never
// occupies memory of its own beside the rows made from it. A line's view stays valid
// until the next call. Lines may start at any offset of the text (a part read on a thread
// of its own), and can note where contigs begin past given offsets (see watch).
class Lines {
 public:
  explicit Lines(std::string_view t, size_t from = 0)
      : buf_(t.data()), pos_(std::min(from, t.size())), filled_(t.size()), total_(t.size()), eof_(true) {}
  Lines(int fd, size_t total, size_t window, size_t from = 0)
      : fd_(fd), base_(from), total_(total), window_(window) {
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
      lineAt_ = base_ + pos_;
      pos_ = after;
      ++lineNo_;
      if (lineAt_ >= watchAt_) [[unlikely]]
        noteWatched(line);
      return true;
    }
  }
  // From a line's start, reads on to the first line that is a contig header (isContigHeader)
  // and gives it; false at the end of the text. Only the lines starting "CO " are read.
  bool nextHeader(std::string_view& line) {
    bool atLineStart = true;  // pos_ is where a line starts
    for (;;) {
      size_t at = kUnknown;
      if (atLineStart && filled_ - pos_ >= 3 && std::memcmp(buf_ + pos_, "CO ", 3) == 0) {
        at = pos_;
      } else {
        const size_t i = findContigLine(buf_, pos_, filled_);
        if (i < filled_) at = i + 1;
      }
      if (at == kUnknown) {
        if (eof_) {
          pos_ = filled_;
          return false;
        }
        // The last bytes stay: a line's end there may have "CO " behind it.
        const size_t keep = pos_ + 3 < filled_ ? filled_ - 3 : pos_;
        atLineStart = atLineStart && keep == pos_;
        pos_ = keep;
        refill();
        continue;
      }
      pos_ = at;
      if (!next(line)) return false;
      if (isContigHeader(line)) return true;
      atLineStart = true;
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
      lineAt_ = base_ + b;
      pos_ = after;
      ++lineNo_;
    }
    return lineNo_ != first;
  }
  size_t lineNo() const { return lineNo_; }
  // Where the last line begins in the text.
  size_t lineAt() const { return lineAt_; }
  size_t remaining() const { return total_ > base_ + pos_ ? total_ - base_ - pos_ : 0; }
  // Lines are counted from here on, the last one read being line 1.
  void countFromLastLine() { lineNo_ = 1; }

  // Notes, for each of the ascending offsets `from` from index `first` on, the first contig
  // header line (isContigHeader) at or after it, as the lines pass.
  void watch(const std::vector<size_t>& from, size_t first) {
    watched_ = &from;
    firstContig_.assign(from.size(), kUnknown);
    pending_ = first;
    watchAt_ = pending_ < from.size() ? from[pending_] : kUnknown;
  }
  // The first header at or after watched offset k; kUnknown while no line has passed it.
  size_t firstContigFrom(size_t k) const { return k < firstContig_.size() ? firstContig_[k] : kUnknown; }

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

  [[gnu::noinline]] void noteWatched(std::string_view line) {
    if (!isContigHeader(line)) return;
    const std::vector<size_t>& from = *watched_;
    while (pending_ < from.size() && from[pending_] <= lineAt_) firstContig_[pending_++] = lineAt_;
    watchAt_ = pending_ < from.size() ? from[pending_] : kUnknown;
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
    // At an offset of its own: parts of one file are read side by side through one descriptor.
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
  size_t lineAt_ = 0;
  size_t lf_ = kUnknown, cr_ = kUnknown;
  bool eof_ = false;
  std::vector<char> window_;
  // The watch: offsets, the first contig line found at or after each, the next one waited for.
  const std::vector<size_t>* watched_ = nullptr;
  std::vector<size_t> firstContig_;
  size_t pending_ = 0;
  size_t watchAt_ = kUnknown;
};

// The room each thread gives its contigs' base qualities up front.
constexpr size_t kQualityRoom = size_t(64) << 10;

// Where a part read on a thread of its own stops: at the first contig it reaches, at its
// record's start, that is the first contig at or after a later part's start offset (where
// that part begins reading), so the part there goes on exactly as this reading would.
// What it found is kept here; its lines count from the part's first line.
struct PartStop {
  const std::vector<size_t>* from = nullptr;  // every part's start offset, ascending
  size_t self = 0;
  size_t at = size_t(-1);  // the part it stopped at
  size_t linesBefore = 0;  // lines it read before that part's first line
  size_t noQaLine = 0;     // the line of a read without its QA line (the message names it)
};

inline std::string noQaDetail(size_t rdLine) { return "the read of line " + std::to_string(rdLine) + " has no QA line"; }

// The contigs from `line` on (have: whether there is one) up to the end of the text, a
// failure, or a part's stop. `contig` is the record each contig is read into; its tables keep
// their room from one contig to the next (and from one part to the next on a thread).
Result parseContigs(Lines& lines, std::string_view line, bool have, const NamingRule& naming, const ContigSink& sink,
                    Contig& contig, PartStop* stop);

// ---- reading in parts (aceparts.cpp) ----

// The lines of the text from an offset on.
using OpenLines = std::function<Lines(size_t)>;

// Every part's first offset; one part for a text below the size read in parts.
std::vector<size_t> partOffsets(size_t n);

// The parts of a text read side by side: helper threads start at once, and finish(), on the
// calling thread, reads parts too and takes their contigs in file order as the parts that
// stand are done. Whatever ends the taking, the helpers finish their parts (no new ones)
// before anything goes.
class PartsReading {
 public:
  PartsReading(std::vector<size_t> from, OpenLines open, const NamingRule& naming, ContigParts& out);
  ~PartsReading();
  PartsReading(const PartsReading&) = delete;
  PartsReading& operator=(const PartsReading&) = delete;
  Result finish();

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace ace
