#include "contigimport/aceparser.h"

#include "documents/formatcommon.h"
#include "platform/largepages.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ace {

namespace {

bool printable(unsigned char c) { return c >= 33 && c <= 126; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool startsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && std::memcmp(s.data(), p.data(), p.size()) == 0;
}

// A contig header as the assemblers write it: "CO", the name, the padded length, the counts
// of reads and base segments, and U or C. The parts of a big file begin at such lines (a
// "CO " line inside a tag's text rarely has this form); where one is no contig start after
// all, the reading in order finds out.
bool isContigHeader(std::string_view l) {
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
size_t findContigLine(const char* t, size_t b, size_t e) {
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

void appendPrintable(std::string& out, std::string_view s) {
  // Sequence lines are printable through and through: one append. The test is written as
  // one branch-free sweep over the line so the compiler can take many bytes at a time.
  unsigned char outside = 0;
  for (char c : s) outside |= static_cast<unsigned char>(static_cast<unsigned char>(c - 33) > 93);
  if (!outside) {
    out.append(s);
    return;
  }
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && printable(static_cast<unsigned char>(s[j]))) ++j;
    out.append(s.data() + i, j - i);
    i = j;
    while (i < s.size() && !printable(static_cast<unsigned char>(s[i]))) ++i;
  }
}

// A tag block opener: two capital letters and '{' ("CT{", "RT{", "WA{", "WR{").
bool isTagOpen(std::string_view l) {
  return l.size() >= 3 && l[0] >= 'A' && l[0] <= 'Z' && l[1] >= 'A' && l[1] <= 'Z' && l[2] == '{';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Passes over a tag block up to its closing "}" line; a COMMENT{ inside runs to "C}".
void skipTag(Lines& lines) {
  std::string_view l;
  while (lines.next(l)) {
    const std::string_view t = trimmed(l);
    if (t == "}") return;
    if (startsWith(t, "COMMENT{")) {
      if (t.size() >= 10 && t.substr(t.size() - 2) == "C}") continue;
      while (lines.next(l)) {
        const std::string_view c = trimmed(l);
        if (c.size() >= 2 && c.substr(c.size() - 2) == "C}") break;
      }
    }
  }
}

// A DS key with a blank or the line end behind it.
bool isDsLine(std::string_view l) { return startsWith(l, "DS") && (l.size() == 2 || l[2] == ' ' || l[2] == '\t'); }

bool isBqLine(std::string_view l) { return startsWith(l, "BQ") && (l.size() == 2 || l[2] == ' ' || l[2] == '\t'); }

// A line that ends a run of sequence lines in the new layout.
bool endsSequence(std::string_view l) {
  if (l.size() < 2) return false;
  // Every record keyword has a blank, a tab or '{' (or the line end) as its third character.
  if (l.size() > 2 && l[2] != ' ' && l[2] != '\t' && l[2] != '{') return false;
  return startsWith(l, "QA ") || startsWith(l, "RD ") || startsWith(l, "CO ") || startsWith(l, "AF ") ||
         startsWith(l, "BS ") || isBqLine(l) || isDsLine(l) || isTagOpen(l);
}

// Reads the sequence lines after a CO or RD header into out, up to the record that ends
// them. A short line of bases that reads like a key ("DS", "BQ": a read ending in those
// letters) right under another sequence line stays sequence while the header's count of
// padded bases is not yet reached; a record proper stands after an empty line.
bool readSequence(Lines& lines, std::string_view& line, std::string& out, int64_t declared) {
  bool underText = true;
  bool have;
  for (;;) {
    // Lines of bases alone (most of a file) go in whole, without the tests below: no key
    // has three printable characters before its blank or brace.
    if (lines.takeBaseLines(out)) underText = true;
    if (!(have = lines.next(line))) break;
    if (endsSequence(line)) {
      bool bases = underText && declared >= 0 && int64_t(out.size() + line.size()) <= declared;
      for (char c : line) bases = bases && printable(static_cast<unsigned char>(c));
      if (!bases) break;
    }
    appendPrintable(out, line);
    underText = !trimmed(line).empty();
  }
  return have;
}

// A count field of a record line ("RD name 1234 ..."); -1 when it is no number.
int64_t declaredCount(std::string_view l, size_t field) {
  size_t p = 0;
  for (size_t k = 0; k < field; ++k) {
    while (p < l.size() && l[p] != ' ') ++p;
    while (p < l.size() && l[p] == ' ') ++p;
  }
  size_t e = p;
  while (e < l.size() && l[e] != ' ' && l[e] != '\t') ++e;
  int32_t v = 0;
  return toInt32(l.substr(p, e - p), v) && v >= 0 ? v : -1;
}

// Number runs as the readers take them: skip what is neither a digit nor '-', then take
// the run of digits and '-'. False when no run is left in s.
bool nextSignedRun(std::string_view s, size_t& p, std::string_view& run) {
  while (p < s.size() && !isDigit(s[p]) && s[p] != '-') ++p;
  if (p >= s.size()) return false;
  const size_t b = p;
  while (p < s.size() && (isDigit(s[p]) || s[p] == '-')) ++p;
  run = s.substr(b, p - b);
  return true;
}

std::string quoted(std::string_view s) {
  std::string q(1, '"');
  q.append(s);
  q += '"';
  return q;
}

struct Failure {
  Outcome outcome;
  size_t line;
  std::string detail;
};

// Reads a number run into out; a bad or missing run is a Failure.
bool takeNumber(std::string_view s, size_t& p, int32_t& out, size_t line, const char* what, Failure& f) {
  std::string_view run;
  if (!nextSignedRun(s, p, run)) {
    f = {Outcome::Malformed, line, std::string("the ") + what + " is missing"};
    return false;
  }
  if (!toInt32(run, out)) {
    f = {Outcome::Malformed, line, quoted(run) + " is not a valid " + what};
    return false;
  }
  return true;
}

// Base qualities: every run of digits is the next quality.
bool addQualities(std::string_view s, std::vector<uint8_t>& q, size_t line, Failure& f) {
  size_t i = 0;
  while (i < s.size()) {
    if (!isDigit(s[i])) {
      ++i;
      continue;
    }
    uint32_t v = 0;
    const size_t b = i;
    while (i < s.size() && isDigit(s[i])) {
      if (v <= 255) v = v * 10 + uint32_t(s[i] - '0');
      ++i;
    }
    if (v > 255) {
      f = {Outcome::Malformed, line, quoted(s.substr(b, i - b)) + " is not a base quality (0 to 255)"};
      return false;
    }
    q.push_back(uint8_t(v));
  }
  return true;
}

// The value starting at p (behind its key): blanks skipped, then printable characters
// (wide = false) or characters 32..126 up to the next key (wide = true; the key starts
// listed in `keys`, ascending), with the blanks before that key removed. Assigned to out,
// which keeps its room from one read to the next.
void dsValueAt(std::string_view s, size_t p, bool wide, const std::vector<size_t>& keys, std::string& out) {
  while (p < s.size() && s[p] == ' ') ++p;
  const size_t b = p;
  if (!wide) {
    while (p < s.size() && printable(static_cast<unsigned char>(s[p]))) ++p;
    out.assign(s.substr(b, p - b));
    return;
  }
  size_t end = s.size();
  for (size_t k : keys)
    if (k > b) {
      end = k;
      break;
    }
  while (p < end && static_cast<unsigned char>(s[p]) >= 32 && static_cast<unsigned char>(s[p]) <= 126) ++p;
  std::string_view v = s.substr(b, p - b);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  out.assign(v);
}

// The DS values, each found by its key (its first place as a key) in whatever order the
// line gives them; a missing key gives an empty value. A key is a run of capitals and '_'
// before a ':' that starts the line or follows a blank, a tab or a line end.
void readDs(std::string_view s, Read& r, bool withChemistry) {
  enum { kChromat, kPhd, kChem, kDye, kTime, kKeys };
  static constexpr std::string_view kNames[kKeys] = {"CHROMAT_FILE", "PHD_FILE", "CHEM", "DYE", "TIME"};
  constexpr size_t kMissing = size_t(-1);
  size_t at[kKeys] = {kMissing, kMissing, kMissing, kMissing, kMissing};
  // Where every key starts, ours or not: a wide value ends at the next one. Each ':' is
  // looked at once.
  thread_local std::vector<size_t> keys;
  keys.clear();
  for (size_t c = s.find(':'); c != std::string_view::npos; c = s.find(':', c + 1)) {
    size_t b = c;
    while (b > 0 && ((s[b - 1] >= 'A' && s[b - 1] <= 'Z') || s[b - 1] == '_')) --b;
    if (b == c || (b > 0 && s[b - 1] != ' ' && s[b - 1] != '\t' && s[b - 1] != '\n' && s[b - 1] != '\r')) continue;
    keys.push_back(b);
    const std::string_view key = s.substr(b, c - b);
    for (int k = 0; k < kKeys; ++k)
      if (at[k] == kMissing && key == kNames[k]) at[k] = c + 1;
  }
  auto value = [&](int k, bool wide, std::string& out) {
    if (at[k] == kMissing)
      out.clear();
    else
      dsValueAt(s, at[k], wide, keys, out);
  };
  value(kChromat, false, r.chromatFile);
  value(kPhd, false, r.phdFile);
  if (withChemistry) {
    value(kChem, true, r.chem);
    value(kDye, true, r.dye);
  }
  value(kTime, true, r.time);
}

// The contig number of an old-layout header line's text: the characters from six past
// the "Con" up to the next blank. 0 when there is no "Con"; -1 (with f set) when they are
// no number.
int contigNumber(std::string_view rest, size_t line, Failure& f) {
  const size_t c = rest.find("Con");
  if (c == std::string_view::npos) return 0;
  const size_t b = std::min(c + 6, rest.size());
  size_t e = b;
  while (e < rest.size() && rest[e] != ' ') ++e;
  int32_t n = 0;
  if (!toInt32(rest.substr(b, e - b), n)) {
    size_t ne = c;
    while (ne < rest.size() && rest[ne] != ' ') ++ne;
    f = {Outcome::Malformed, line, "the contig name " + quoted(rest.substr(c, ne - c)) + " has no contig number"};
    return -1;
  }
  return n;
}

// The first blank-separated word of s from p; p goes behind it.
std::string_view nextWord(std::string_view s, size_t& p) {
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  const size_t b = p;
  while (p < s.size() && s[p] != ' ' && s[p] != '\t') ++p;
  return s.substr(b, p - b);
}

size_t reserveHint(std::string_view l, size_t field, size_t remaining) {
  // The count field of a record line ("RD name 1234 ..."), capped by what the file can hold.
  size_t p = 0;
  for (size_t k = 0; k < field; ++k) {
    while (p < l.size() && l[p] != ' ') ++p;
    while (p < l.size() && l[p] == ' ') ++p;
  }
  size_t v = 0;
  while (p < l.size() && isDigit(l[p]) && v < (size_t(1) << 40)) v = v * 10 + size_t(l[p++] - '0');
  return std::min(v, remaining);
}

// A read must end at a 32-bit position: its start plus its padded length, less one.
bool readsFit(const Contig& c, Failure& f) {
  for (const Read& r : c.reads) {
    const int64_t end = int64_t(r.paddedStart) + int64_t(r.paddedText.size()) - 1;
    if (end > INT32_MAX || end < INT32_MIN) {
      f = {Outcome::Malformed, c.line, "the read " + quoted(r.name) + " ends outside the positions of 32 bits"};
      return false;
    }
  }
  return true;
}

// ---- the phrap layout ----

// The room a part's thread gives each read's name and file and time texts up front, and its
// contigs' base qualities.
constexpr size_t kReadTextRoom = 40;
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

std::string noQaDetail(size_t rdLine) { return "the read of line " + std::to_string(rdLine) + " has no QA line"; }

// The contigs from `line` on (have: whether there is one) up to the end of the text, a
// failure, or a part's stop.
// `contig` is the record each contig is read into; its tables keep their room from one contig
// to the next (and from one part to the next on a thread).
Result parseContigs(Lines& lines, std::string_view line, bool have, const NamingRule& naming, const ContigSink& sink,
                    Contig& contig, PartStop* stop) {
  Result res;
  bool sawContig = false;
  Failure f{Outcome::Complete, 0, {}};
  auto fail = [&](const Failure& x) {
    res.outcome = x.outcome;
    res.line = x.line;
    res.detail = x.detail;
    return res;
  };

  while (have) {
    if (isTagOpen(line)) {
      skipTag(lines);
      have = lines.next(line);
      continue;
    }
    if (!startsWith(line, "CO ")) {
      have = lines.next(line);
      continue;
    }
    if (stop && stop->self + 1 < stop->from->size() && lines.lineAt() >= (*stop->from)[stop->self + 1]) {
      const std::vector<size_t>& from = *stop->from;
      const size_t k = size_t(std::upper_bound(from.begin(), from.end(), lines.lineAt()) - from.begin()) - 1;
      if (lines.firstContigFrom(k) == lines.lineAt()) {
        stop->at = k;
        stop->linesBefore = lines.lineNo() - 1;
        return res;
      }
    }
    // CO record. The contig record is reused, so its tables keep their room from one
    // contig to the next when the sink takes only their contents.
    // Contigs keep the names the file gives them: after joins in an assembly editor the
    // numbers have gaps, and other assemblers name them as they like.
    sawContig = true;
    // The read records stay too: their texts keep their room, except the bases the sink takes.
    size_t placed = 0;
    contig.qualities.clear();
    contig.paddedConsensus.clear();
    contig.consensus.clear();
    contig.complemented = false;
    contig.line = lines.lineNo();
    const std::string_view rest = line.substr(3);
    size_t after = 0;
    contig.name = std::string(nextWord(rest, after));
    int32_t declaredReads = -1;
    {
      size_t p = after;
      nextWord(rest, p);  // the padded length
      if (!toInt32(nextWord(rest, p), declaredReads)) declaredReads = -1;
    }
    for (size_t i = after; i < rest.size(); ++i) {
      if (rest[i] == 'C' || rest[i] == 'U') {
        contig.complemented = rest[i] == 'C';
        break;
      }
    }
    contig.paddedConsensus.reserve(reserveHint(line, 2, lines.remaining()));
    // The read count of the CO line; each read takes far more than 16 bytes of the file.
    contig.reads.reserve(reserveHint(line, 3, lines.remaining() / 16));

    // Consensus lines up to BQ.
    const int64_t declaredBases = declaredCount(line, 2);
    have = readSequence(lines, line, contig.paddedConsensus, declaredBases);
    contig.consensus.reserve(contig.paddedConsensus.size());
    for (char c : contig.paddedConsensus)
      if (c != '*') contig.consensus.push_back(c);

    // Base qualities up to the next record.
    const bool sawBq = have && isBqLine(line);
    if (sawBq) {
      contig.qualities.reserve(contig.consensus.size());
      if (!addQualities(line.substr(2), contig.qualities, lines.lineNo(), f)) return fail(f);
      while ((have = lines.next(line)) && !(line.size() && line[0] >= 'A' && line[0] <= 'Z'))
        if (!addQualities(line, contig.qualities, lines.lineNo(), f)) return fail(f);
    }

    // Placements: the AF lines that follow, up to the first other record.
    while (have) {
      if (trimmed(line).empty()) {
        have = lines.next(line);
        continue;
      }
      if (!startsWith(line, "AF ")) break;
      if (placed == contig.reads.size()) {
        contig.reads.emplace_back();
        // A part's thread keeps these texts' room together, apart from the rows, so that
        // it can give them back as a whole when it ends.
        if (stop)
          for (std::string* t : {&contig.reads.back().name, &contig.reads.back().chromatFile,
                                 &contig.reads.back().phdFile, &contig.reads.back().time})
            t->reserve(kReadTextRoom);
      }
      Read& r = contig.reads[placed++];
      r.complemented = false;
      r.paddedStart = r.qualClipStart = r.qualClipEnd = r.alignClipStart = r.alignClipEnd = 0;
      for (std::string* t : {&r.paddedText, &r.chromatFile, &r.phdFile, &r.chem, &r.dye, &r.time}) t->clear();
      const std::string_view a = line.substr(3);
      size_t p = 0;
      while (p < a.size() && a[p] != ' ') ++p;
      naming.applyTo(a.substr(0, p), r.name);
      while (p < a.size() && a[p] == ' ') ++p;
      r.complemented = p < a.size() && a[p] == 'C';
      if (p < a.size()) ++p;
      if (!takeNumber(a, p, r.paddedStart, lines.lineNo(), "padded start", f)) return fail(f);
      have = lines.next(line);
    }
    contig.reads.resize(placed);

    // Read blocks, up to the next contig or the whole-assembly tags.
    size_t readBlocks = 0;
    Read* current = nullptr;
    bool currentHasDs = false;
    Read spare;
    while (have && !startsWith(line, "CO ") && !startsWith(line, "WA{")) {
      if (startsWith(line, "RD ")) {
        const size_t rdLine = lines.lineNo();
        current = readBlocks < contig.reads.size() ? &contig.reads[readBlocks] : &spare;
        ++readBlocks;
        currentHasDs = false;
        current->paddedText.clear();
        current->paddedText.reserve(reserveHint(line, 2, lines.remaining()));
        have = readSequence(lines, line, current->paddedText, declaredCount(line, 2));
        if (!have || !startsWith(line, "QA ")) {
          if (stop) stop->noQaLine = rdLine;
          return fail({Outcome::Malformed, have ? lines.lineNo() : rdLine, noQaDetail(rdLine)});
        }
        const std::string_view q = line.substr(3);
        size_t p = 0;
        if (!takeNumber(q, p, current->qualClipStart, lines.lineNo(), "clip value", f) ||
            !takeNumber(q, p, current->qualClipEnd, lines.lineNo(), "clip value", f) ||
            !takeNumber(q, p, current->alignClipStart, lines.lineNo(), "clip value", f) ||
            !takeNumber(q, p, current->alignClipEnd, lines.lineNo(), "clip value", f))
          return fail(f);
      } else if (isDsLine(line) && current && !currentHasDs) {
        readDs(line.substr(2), *current, true);
        currentHasDs = true;
      } else if (isTagOpen(line)) {
        skipTag(lines);
      }
      have = lines.next(line);
    }
    // A file that ends before the contig's qualities or before all the reads its header
    // counts is damaged: the contigs before it stay.
    if (!have && (!sawBq || (declaredReads >= 0 && readBlocks < size_t(declaredReads)))) {
      fail({Outcome::NotSequential, contig.line, {}});
      res.contig = contig.name;
      return res;
    }
    if (readBlocks != contig.reads.size()) return fail({Outcome::ReadCountMismatch, contig.line, {}});
    if (!readsFit(contig, f)) return fail(f);
    ++res.contigsHanded;
    if (!sink(std::move(contig))) {
      res.outcome = Outcome::Stopped;
      return res;
    }
  }
  if (!sawContig) res.outcome = Outcome::NoContigs;
  return res;
}

Result parseNew(Lines& lines, const NamingRule& naming, const ContigSink& sink) {
  std::string_view line;
  bool have = lines.next(line);  // the AS line; its counts are not read
  if (have) have = lines.next(line);
  Contig contig;
  return parseContigs(lines, line, have, naming, sink, contig, nullptr);
}

// ---- the old layout ----

bool isOldContigHeader(std::string_view l) { return startsWith(l, "DNA ") && startsWith(l.substr(4), "Con"); }

Result parseOld(std::string_view bytes, const NamingRule& naming, const ContigSink& sink) {
  Result res;
  res.oldLayout = true;
  Lines lines(bytes);
  std::string_view line;
  bool have = lines.next(line);
  bool sawHeader = false;
  Failure f{Outcome::Complete, 0, {}};
  auto fail = [&](const Failure& x) {
    res.outcome = x.outcome;
    res.line = x.line;
    res.detail = x.detail;
    return res;
  };

  while (have) {
    if (!startsWith(line, "DNA ")) {
      have = lines.next(line);
      continue;
    }
    sawHeader = true;
    Contig contig;
    contig.line = lines.lineNo();
    const std::string_view header = line.substr(4);
    // The first block must be a contig's; the numbers of later ones may have gaps.
    if (header.find("Con") == std::string_view::npos) return fail({Outcome::NotAce, contig.line, {}});
    if (contigNumber(header, contig.line, f) < 0) return fail(f);
    size_t after = 0;
    contig.name = std::string(nextWord(header, after));

    auto endsConsensus = [](std::string_view l) {
      return startsWith(l, "Bas") || startsWith(l, "DNA ") || startsWith(l, "Assembled_from");
    };
    while ((have = lines.next(line)) && !endsConsensus(line)) appendPrintable(contig.paddedConsensus, line);
    for (char c : contig.paddedConsensus)
      if (c != '*') contig.consensus.push_back(c);

    if (have && startsWith(line, "Bas")) {
      while ((have = lines.next(line)) && !(line.size() && line[0] >= 'A' && line[0] <= 'Z'))
        if (!addQualities(line, contig.qualities, lines.lineNo(), f)) return fail(f);
    }

    // Placements up to the first base segment or read block; the starred copies are not reads.
    while (have && !startsWith(line, "Base_segment") && !startsWith(line, "DNA ")) {
      if (startsWith(line, "Assembled_from") && !startsWith(line, "Assembled_from*")) {
        const std::string_view a = line.substr(14);
        size_t p = 0;
        while (p < a.size() && a[p] == ' ') ++p;
        const size_t b = p;
        while (p < a.size() && a[p] != ' ') ++p;
        const std::string_view token = a.substr(b, p - b);
        Read r;
        r.complemented = token.size() >= 5 && token.substr(token.size() - 5) == ".comp";
        r.name = naming.apply(token);
        r.chem = r.dye = "unknown";
        if (!takeNumber(a, p, r.paddedStart, lines.lineNo(), "padded start", f)) return fail(f);
        contig.reads.push_back(std::move(r));
      }
      have = lines.next(line);
    }
    while (have && !startsWith(line, "DNA ")) have = lines.next(line);

    // Read blocks until the next contig header.
    size_t readBlocks = 0;
    Read spare;
    while (have && !isOldContigHeader(line)) {
      if (!startsWith(line, "DNA ")) {
        have = lines.next(line);
        continue;
      }
      const size_t dnaLine = lines.lineNo();
      Read& r = readBlocks < contig.reads.size() ? contig.reads[readBlocks] : spare;
      ++readBlocks;
      r.paddedText.clear();
      while ((have = lines.next(line)) && !startsWith(line, "Sequence") && !startsWith(line, "DNA "))
        appendPrintable(r.paddedText, line);
      if (!have || !startsWith(line, "Sequence"))
        return fail({Outcome::Malformed, have ? lines.lineNo() : dnaLine,
                     "the read of line " + std::to_string(dnaLine) + " has no Sequence line"});
      // The rest of the block, up to the next "DNA " line, holds the clips and the file names.
      const size_t blockLine = lines.lineNo() + 1;
      have = lines.next(line);
      const char* blockStart = have ? line.data() : nullptr;
      const char* blockEnd = blockStart;
      while (have && !startsWith(line, "DNA ")) {
        blockEnd = line.data() + line.size();
        have = lines.next(line);
      }
      const std::string_view block = blockStart ? std::string_view(blockStart, size_t(blockEnd - blockStart))
                                                : std::string_view();
      size_t p = 0;
      while (p < block.size() && block[p] != ' ' && block[p] != '\r' && block[p] != '\n') ++p;
      if (!takeNumber(block, p, r.qualClipStart, blockLine, "clip value", f) ||
          !takeNumber(block, p, r.qualClipEnd, blockLine, "clip value", f) ||
          !takeNumber(block, p, r.alignClipStart, blockLine, "clip value", f) ||
          !takeNumber(block, p, r.alignClipEnd, blockLine, "clip value", f))
        return fail(f);
      readDs(block.substr(p), r, false);
    }
    if (readBlocks != contig.reads.size()) return fail({Outcome::NotAce, contig.line, {}});
    if (!readsFit(contig, f)) return fail(f);
    ++res.contigsHanded;
    if (!sink(std::move(contig))) {
      res.outcome = Outcome::Stopped;
      return res;
    }
  }
  if (!sawHeader) res.outcome = Outcome::NotAce;
  return res;
}

}  // namespace

std::string NamingRule::apply(std::string_view token) const {
  std::string name;
  applyTo(token, name);
  return name;
}

void NamingRule::applyTo(std::string_view token, std::string& name) const {
  name.clear();
  if (enabled) {
    const size_t l = token.find(left);
    if (l != std::string_view::npos) {
      const size_t b = l + left.size();
      const size_t r = token.find(right, b);
      name.assign(token.substr(b, (r == std::string_view::npos ? token.size() : r) - b));
    }
  }
  if (name.empty()) name.assign(token);
  if (name.empty()) name = "?????";
}

bool toInt32(std::string_view s, int32_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  out = int32_t(v);
  return true;
}

Result parse(std::string_view bytes, const NamingRule& naming, const ContigSink& sink) {
  if (startsWith(bytes, "AS ")) {
    Lines lines(bytes);
    return parseNew(lines, naming, sink);
  }
  return parseOld(bytes, naming, sink);
}

namespace {

// A file open for reading, closed when it goes.
struct OpenFile {
  int fd = -1;
  size_t size = 0;
  bool newLayout = false;
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) return;
    size = size_t(st.st_size);
    char head[3] = {};
    newLayout = ::pread(fd, head, 3, 0) == 3 && std::string_view(head, 3) == "AS ";
  }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The old layout is read whole.
  std::string all() const {
    std::string text(size, '\0');
    size_t n = 0;
    while (n < text.size()) {
      const ssize_t k = ::pread(fd, text.data() + n, text.size() - n, off_t(n));
      if (k <= 0) break;
      n += size_t(k);
    }
    text.resize(n);
    return text;
  }
};

// ---- reading in parts ----

// Parts per thread: contigs differ in size, so a few more parts than threads share the work out.
constexpr size_t kPartsPerThread = 2;
// Threads that read one file. Past four, a file of ~100 MB opens a few tens of milliseconds
// sooner, but every thread adds its own heap (its last large page partly used) to the memory
// the open keeps, and the processor time of the whole reading grows with the count.
constexpr size_t kMostThreads = 4;

struct Part {
  PartStop stop;
  size_t made = 0;      // contigs handed to make()
  Result result;    // how the reading ended, when it did not stop at a later part
  std::exception_ptr failure;
};

// Reads part k into `contig`, the thread's record; open(offset) gives the lines of the text
// from that offset.
using OpenLines = std::function<Lines(size_t)>;
void readPart(size_t k, const std::vector<size_t>& from, const OpenLines& open, const NamingRule& naming,
              ContigParts& out, Contig& contig, Part& p) {
  p.stop.from = &from;
  p.stop.self = k;
  try {
    const ContigSink sink = [&](Contig&& c) {
      out.make(k, std::move(c));
      ++p.made;
      return true;
    };
    std::string_view line;
    if (k == 0) {
      Lines lines = open(0);
      lines.watch(from, 1);
      bool have = lines.next(line);  // the AS line
      if (have) have = lines.next(line);
      p.result = parseContigs(lines, line, have, naming, sink, contig, &p.stop);
      return;
    }
    // From the byte before the part's start, so the first line read ends where the first
    // whole line of the part begins; then on to the first contig header.
    Lines lines = open(from[k] - 1);
    const bool have = lines.next(line) && lines.nextHeader(line);
    // No contig begins in this part's share: the part before reads on over it.
    if (!have || (k + 1 < from.size() && lines.lineAt() >= from[k + 1])) return;
    lines.countFromLastLine();
    lines.watch(from, k + 1);
    p.result = parseContigs(lines, line, true, naming, sink, contig, &p.stop);
  } catch (...) {
    p.failure = std::current_exception();
  }
}

// Every part's first offset; one part for a text below the size read in parts.
std::vector<size_t> partOffsets(size_t n) {
  const docs::fmt::PartSettings& s = docs::fmt::partSettings();
  const size_t threads = s.parts ? docs::fmt::partCount(n) : std::min(docs::fmt::partCount(n), kMostThreads);
  const size_t parts = threads > 1 && !s.parts && s.starts.empty() ? threads * kPartsPerThread : threads;
  return docs::fmt::partStarts(0, n, parts, true, [](size_t q) { return q; });
}

// The parts of a text read side by side: helper threads start at once, and finish(), on the
// calling thread, reads parts too and takes their contigs in file order as the parts that
// stand are done.
class PartsReading {
 public:
  PartsReading(std::vector<size_t> from, OpenLines open, const NamingRule& naming, ContigParts& out)
      : from_(std::move(from)),
        open_(std::move(open)),
        naming_(naming),
        out_(out),
        part_(from_.size()),
        done_(from_.size(), 0),
        team_(std::min(from_.size(), kMostThreads) - 1) {
    team_.start([this](size_t) {
      Contig contig;
      contig.qualities.reserve(kQualityRoom);  // the thread's first allocation makes its heap
      plat::readyThreadHeap(contig.qualities.data());
      while (!plat::StepThreads::yieldSeat()) {
        const size_t k = next_.fetch_add(1);
        if (k >= from_.size()) break;
        readOne(k, contig);
      }
    });
  }
  // Whatever ends the taking, the helpers finish their parts (no new ones) before anything goes.
  ~PartsReading() { join(); }
  PartsReading(const PartsReading&) = delete;
  PartsReading& operator=(const PartsReading&) = delete;

  Result finish() {
    Result res;
    Contig contig;              // this thread's record
    size_t at = 0, base = 0;    // the part taken next, and the file's lines before its first
    for (bool more = true; more;) {
      waitFor(at, contig);
      Part& p = part_[at];
      if (p.failure) std::rethrow_exception(p.failure);
      more = false;
      for (size_t i = 0; i < p.made; ++i) {
        ++res.contigsHanded;
        if (!out_.take(at, i)) {
          res.outcome = Outcome::Stopped;
          break;
        }
      }
      if (res.outcome == Outcome::Stopped) break;
      if (p.stop.at != size_t(-1)) {
        base += p.stop.linesBefore;
        at = p.stop.at;
        more = true;
        continue;
      }
      res.outcome = p.result.outcome;
      res.line = p.result.line ? p.result.line + base : 0;
      res.detail = p.stop.noQaLine ? noQaDetail(p.stop.noQaLine + base) : p.result.detail;
      res.contig = p.result.contig;
    }
    join();
    return res;
  }

 private:
  void readOne(size_t k, Contig& contig) {
    if (!abandon_.load(std::memory_order_relaxed)) readPart(k, from_, open_, naming_, out_, contig, part_[k]);
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_[k] = 1;
    }
    cv_.notify_all();
  }
  // Reads parts while part k is not done, then waits for it.
  void waitFor(size_t k, Contig& contig) {
    for (;;) {
      {
        const std::lock_guard<std::mutex> lock(m_);
        if (done_[k]) return;
      }
      if (const size_t j = next_.fetch_add(1); j < from_.size()) {
        readOne(j, contig);
        continue;
      }
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return done_[k] != 0; });
      return;
    }
  }
  void join() {
    if (joined_) return;
    joined_ = true;
    abandon_ = true;
    const bool helped = team_.helpers() > 0;
    team_.join();
    // What the helpers kept between their parts goes back to the system, once for the file.
    if (helped) plat::trimHeaps();
  }

  const std::vector<size_t> from_;
  const OpenLines open_;
  const NamingRule naming_;
  ContigParts& out_;
  std::vector<Part> part_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<char> done_;  // under m_
  std::atomic<size_t> next_{0};
  std::atomic<bool> abandon_{false};
  bool joined_ = false;
  plat::StepThreads team_;  // last: its threads use everything above
};

// One part: each contig is made and taken as it is read.
Result readWhole(const OpenFile* file, std::string_view bytes, const NamingRule& naming, ContigParts& out,
                 size_t windowBytes) {
  out.begin(1);
  size_t made = 0;
  const ContigSink sink = [&](Contig&& c) {
    out.make(0, std::move(c));
    return out.take(0, made++);
  };
  if (!file) return parse(bytes, naming, sink);
  if (!file->newLayout) return parseOld(file->all(), naming, sink);
  Lines lines(file->fd, file->size, windowBytes);
  return parseNew(lines, naming, sink);
}

}  // namespace

std::optional<Result> parseFile(const std::string& path, const NamingRule& naming, const ContigSink& sink,
                                size_t windowBytes) {
  const OpenFile file(path);
  if (file.fd < 0) return std::nullopt;
  if (!file.newLayout) return parseOld(file.all(), naming, sink);
  Lines lines(file.fd, file.size, std::max<size_t>(windowBytes, 1));
  return parseNew(lines, naming, sink);
}

struct FileReading::State {
  OpenFile file;
  NamingRule naming;
  ContigParts& out;
  size_t windowBytes;
  std::unique_ptr<PartsReading> parts;
  State(const std::string& path, const NamingRule& n, ContigParts& o, size_t w)
      : file(path), naming(n), out(o), windowBytes(std::max<size_t>(w, 1)) {}
};

FileReading::FileReading(const std::string& path, const NamingRule& naming, ContigParts& out, size_t windowBytes)
    : state_(std::make_unique<State>(path, naming, out, windowBytes)) {
  State& s = *state_;
  if (s.file.fd < 0 || !s.file.newLayout) return;
  std::vector<size_t> from = partOffsets(s.file.size);
  if (from.size() == 1) return;
  out.begin(from.size());
  // A part's window is small: every thread holds one.
  const size_t window = std::min<size_t>(s.windowBytes, 64 << 10);
  const int fd = s.file.fd;
  const size_t size = s.file.size;
  s.parts = std::make_unique<PartsReading>(
      std::move(from), [fd, size, window](size_t at) { return Lines(fd, size, window, at); }, s.naming, out);
}

FileReading::~FileReading() = default;

std::optional<Result> FileReading::finish() {
  State& s = *state_;
  if (s.file.fd < 0) return std::nullopt;
  if (s.parts) return s.parts->finish();
  return readWhole(&s.file, {}, s.naming, s.out, s.windowBytes);
}

std::optional<Result> parseFile(const std::string& path, const NamingRule& naming, ContigParts& out,
                                size_t windowBytes) {
  return FileReading(path, naming, out, windowBytes).finish();
}

Result parse(std::string_view bytes, const NamingRule& naming, ContigParts& out) {
  std::vector<size_t> from = startsWith(bytes, "AS ") ? partOffsets(bytes.size()) : std::vector<size_t>{0};
  if (from.size() == 1) return readWhole(nullptr, bytes, naming, out, 0);
  out.begin(from.size());
  return PartsReading(std::move(from), [bytes](size_t at) { return Lines(bytes, at); }, naming, out).finish();
}

Parsed parse(std::string_view bytes, const NamingRule& naming) {
  Parsed out;
  out.result = parse(bytes, naming, [&](Contig&& c) {
    out.contigs.push_back(std::move(c));
    return true;
  });
  if (!out.result.keepsContigs()) out.contigs.clear();
  return out;
}

std::string message(const Result& r, const std::string& fileName) {
  const std::string f = "File " + fileName;
  switch (r.outcome) {
    case Outcome::Complete:
    case Outcome::Stopped:
      return {};
    case Outcome::NotAce:
      return f + " does not appear to be a valid .ace file";
    case Outcome::NotSequential: {
      // The file was cut short: say where, and which contigs are used.
      const std::string where = r.contig.empty() ? " ends inside its last contig" : " ends inside contig " + r.contig;
      if (r.contigsHanded == 0) return f + where + "\nnot using contigs from file " + fileName;
      const std::string n = std::to_string(r.contigsHanded);
      return f + where + "\nusing the " + (r.contigsHanded == 1 ? "contig" : n + " contigs") + " before it";
    }
    case Outcome::ReadCountMismatch:
      return f + " has a contig with a conflicting number of reads vs. alignment start definitions\n"
                 "not using contigs from file " + fileName;
    case Outcome::Malformed:
      return f + ", line " + std::to_string(r.line) + ": " + r.detail + "\nnot using contigs from file " + fileName;
    case Outcome::NoContigs:
      return f + " has no contigs";
  }
  return {};
}

std::string readPathPrefix(std::string_view aceFolder, std::string_view relativeFolder) {
  std::string p(aceFolder);
  if (!p.empty() && p.back() != '/') p += '/';
  if (!relativeFolder.empty()) {
    p += relativeFolder;
    if (p.back() != '/') p += '/';
  }
  return p;
}

std::string joinReadPath(std::string_view aceFolder, std::string_view relativeFolder, std::string_view value) {
  if (value.empty()) return "none";
  return readPathPrefix(aceFolder, relativeFolder).append(value);
}

}  // namespace ace
