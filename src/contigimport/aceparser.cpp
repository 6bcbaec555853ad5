#include "contigimport/aceparser.h"

#include "contigimport/acelines.h"
#include "documents/mappedfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ace {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool startsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && std::memcmp(s.data(), p.data(), p.size()) == 0;
}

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

// The text without its pads ('*'), appended to out a run between pads at a time: a contig's
// consensus is hundreds of kilobytes with a pad every few dozen bases.
void appendUnpadded(std::string& out, std::string_view padded) {
  out.reserve(out.size() + padded.size());
  while (!padded.empty()) {
    const void* pad = std::memchr(padded.data(), '*', padded.size());
    const size_t run = pad ? size_t(static_cast<const char*>(pad) - padded.data()) : padded.size();
    out.append(padded.data(), run);
    padded.remove_prefix(std::min(run + 1, padded.size()));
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
bool addQualitiesSlowly(std::string_view s, std::vector<uint8_t>& q, size_t line, Failure& f) {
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

// The same, fast for the lines of a big file's consensus qualities (a third of it): values of
// one or two digits are found 14 bytes at a time from masks of the digits, then taken one at a
// time without a branch on their length; a line with a value it cannot take so is read again
// the slow way, which says what is wrong.
bool addQualities(std::string_view s, std::vector<uint8_t>& q, size_t line, Failure& f) {
  const size_t old = q.size();
  q.resize(old + s.size() / 2 + 1);  // runs of digits need a byte between them
  uint8_t* out = q.data() + old;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* const e = p + s.size();
#if defined(__SSE2__)
  {
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1), zero = _mm_set1_epi8('0');
    auto digits = [&](__m128i x) { return _mm_and_si128(_mm_cmpgt_epi8(x, below), _mm_cmplt_epi8(x, above)); };
    unsigned before = 0;  // the byte before p is a digit
    while (e - p >= 18) {
      // The bytes from p, p + 1 and p + 2: a value starting at one of the first 14 is seen whole.
      const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i d0 = digits(x0), d1 = digits(x1);
      const unsigned m0 = unsigned(_mm_movemask_epi8(d0)), m1 = unsigned(_mm_movemask_epi8(d1));
      const unsigned m2 = unsigned(_mm_movemask_epi8(digits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)))));
      unsigned starts = m0 & ~((m0 << 1) | before) & 0x3FFFu;
      if (starts & m1 & m2) break;  // three digits or more
      // Each byte's value alone, and with the next where that is a digit too.
      const __m128i v0 = _mm_and_si128(_mm_sub_epi8(x0, zero), d0), v1 = _mm_and_si128(_mm_sub_epi8(x1, zero), d1);
      const __m128i both = _mm_add_epi8(_mm_add_epi8(_mm_slli_epi16(v0, 3), _mm_add_epi8(v0, v0)), v1);
      alignas(16) uint8_t values[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(values), _mm_or_si128(_mm_and_si128(d1, both), _mm_andnot_si128(d1, v0)));
      for (; starts; starts &= starts - 1) *out++ = values[__builtin_ctz(starts)];
      before = (m0 >> 13) & 1;
      p += 14;
    }
    // A value taken above may end past p: the reading below starts after it.
    if (before)
      while (p < e && unsigned(*p) - '0' <= 9) ++p;
  }
#endif
  for (;;) {
    while (e - p >= 3) {
      const unsigned a = unsigned(p[0]) - '0', b = unsigned(p[1]) - '0', c = unsigned(p[2]) - '0';
      if (a > 9) {
        ++p;
        continue;
      }
      const bool two = b <= 9;
      if ((two ? c : b) <= 9) break;  // three digits or more
      *out++ = uint8_t(two ? a * 10 + b : a);
      p += two ? 3 : 2;  // the value and the byte after it
    }
    if (p >= e) break;
    unsigned v = unsigned(*p) - '0';
    if (v > 9) {
      ++p;
      continue;
    }
    for (++p; p < e && unsigned(*p) - '0' <= 9; ++p) v = v <= 255 ? v * 10 + (unsigned(*p) - '0') : v;
    if (v > 255) {
      q.resize(old);
      return addQualitiesSlowly(s, q, line, f);
    }
    *out++ = uint8_t(v);
  }
  q.resize(size_t(out - q.data()));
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

std::string noQaDetail(size_t rdLine) { return "the read of line " + std::to_string(rdLine) + " has no QA line"; }

// ---- the phrap layout ----

Result parseNew(Lines& lines, const NamingRule& naming, const ContigSink& sink) {
  std::string_view line;
  bool have = lines.next(line);  // the AS line; its counts are not read
  if (have) have = lines.next(line);
  // The record each contig is read into: its tables keep their room from one contig to the next.
  Contig contig;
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
    appendUnpadded(contig.consensus, contig.paddedConsensus);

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
    appendUnpadded(contig.consensus, contig.paddedConsensus);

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
  timespec mtime{};
  bool newLayout = false;
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) return;
    size = size_t(st.st_size);
    mtime = st.st_mtim;
    char head[3] = {};
    newLayout = ::pread(fd, head, 3, 0) == 3 && std::string_view(head, 3) == "AS ";
  }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Another program cut the file short, grew it or wrote it since the open.
  bool changed() const {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || size_t(st.st_size) != size || st.st_mtim.tv_sec != mtime.tv_sec ||
           st.st_mtim.tv_nsec != mtime.tv_nsec;
  }
  // What was read from a file that changed meanwhile does not stay.
  Result checked(Result r) const {
    if (changed()) r.outcome = Outcome::Changed;
    return r;
  }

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

}  // namespace

std::optional<Result> parseFile(const std::string& path, const NamingRule& naming, const ContigSink& sink,
                                size_t windowBytes) {
  const OpenFile file(path);
  if (file.fd < 0) return std::nullopt;
  if (!file.newLayout) return file.checked(parseOld(file.all(), naming, sink));
  Lines lines(file.fd, file.size, std::max<size_t>(windowBytes, 1));
  return file.checked(parseNew(lines, naming, sink));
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
    case Outcome::Changed:
      return docs::changedWhileReadMessage(fileName);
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
