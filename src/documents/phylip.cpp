// PHYLIP 3.2 (sequential) and PHYLIP 4 (interleaved) reading and writing.
#include "documents/filekind.h"
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace docs {

using fmt::printable;

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

size_t skipWhile(const char* t, size_t n, size_t i, bool (*pred)(char)) {
  while (i < n && pred(t[i])) ++i;
  return i;
}

// Stops at a NUL too: past a cut the text reads as zeros to its end, and a part that met
// them where a line ended must not run on through them (a NUL sends the read to one part
// over the text before it anyway).
size_t skipNonPrintable(const char* t, size_t n, size_t i) {
  while (i < n && t[i] != '\0' && !printable(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

void checkHeader(int32_t count, int32_t length) {
  if (count < 0 || length < 0)
    throw plat::Error("The PHYLIP header gives a negative number of sequences or length");
}

// The counts line: sequences and length, and where the records begin (options after the
// counts, such as "I", are not a name).
struct PhylipHeader {
  int32_t count = 0;
  int32_t length = 0;
  size_t body = 0;
};
PhylipHeader phylipHeader(std::string_view text) {
  const size_t n = text.size();
  const char* t = text.data();
  PhylipHeader h;
  size_t i = skipWhile(t, n, 0, isBlankOrTab);
  size_t e = i;
  while (e < n && !isBlankOrTab(t[e])) ++e;
  h.count = fmt::toInt(text.substr(i, e - i));
  i = skipWhile(t, n, e, isBlankOrTab);
  e = i;
  while (e < n && !isBlankOrTab(t[e]) && t[e] != '\r' && t[e] != '\n') ++e;
  h.length = fmt::toInt(text.substr(i, e - i));
  checkHeader(h.count, h.length);
  while (e < n && t[e] != '\r' && t[e] != '\n') ++e;
  h.body = skipNonPrintable(t, n, e);
  return h;
}


// The end of the line from i: its first CR or LF, or n, for positions that only grow. A
// CR is looked for only up to the next LF, and an LF search that found none is not run
// again, so a text with one kind of line end is never searched to its end at every line.
struct LineEnds {
  const char* t;
  size_t n;
  size_t lf = 0, cr = 0;  // the next LF; the next CR, or lf when none comes before it
  bool fresh = true;
  const fmt::PartPages* pages = nullptr;  // when set, LFs are looked for in its steps (see PartPages::find)
  size_t from(size_t i) {
    if (fresh || lf < i) {
      const void* p = i >= n ? nullptr : pages ? pages->find(t + i, t + n, '\n') : std::memchr(t + i, '\n', n - i);
      lf = p ? size_t(static_cast<const char*>(p) - t) : n;
    }
    if (fresh || cr < i) {
      const void* p = i < lf ? std::memchr(t + i, '\r', lf - i) : nullptr;
      cr = p ? size_t(static_cast<const char*>(p) - t) : lf;
    }
    fresh = false;
    return std::min(lf, cr);
  }
};

// The name column: the first ten characters of the title, filled to 13. The readers skip
// blanks before a name, so a title without any other character is written as "Seq<n>".
struct NameColumns {
  std::vector<std::string> placeholders;
  std::string operator()(const std::string& title, size_t number) {
    const size_t b = title.find_first_not_of(" \t\r\n");
    std::string c;
    if (b == std::string::npos) {
      c = std::string("Seq").append(std::to_string(number));
      placeholders.push_back(c);
    } else {
      c = title.substr(b, 10);
    }
    c.resize(13, ' ');
    return c;
  }
  // Says which records were written under a made-up name.
  void report() const {
    if (placeholders.empty()) return;
    std::string list;
    for (size_t k = 0; k < placeholders.size() && k < 10; ++k) list += (k ? ", " : "") + placeholders[k];
    if (placeholders.size() > 10) list += " and " + std::to_string(placeholders.size() - 10) + " more";
    plat::showMessage("PHYLIP names cannot be empty: records without a title were saved as " + list + ".");
  }
};

// Residues as written: every gap is a '-'.
constexpr std::array<char, 256> makeWritten() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = char(c);
  t['.'] = t['~'] = '-';
  return t;
}
constexpr std::array<char, 256> kWritten = makeWritten();

// Residues [from, from + count) of a row as written to q: short rows end in '-'. Up to 16
// bytes from q may be written: the caller leaves that room.
inline void copyWritten(char* q, std::string_view r, size_t from, size_t count) {
#if defined(__SSE2__)
  if (count <= 16 && from + 16 <= r.size()) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.data() + from));
    const __m128i gap = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('~')));
    v = _mm_or_si128(_mm_andnot_si128(gap, v), _mm_and_si128(gap, _mm_set1_epi8('-')));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), v);
    return;
  }
#endif
  for (size_t t = 0; t < count; ++t) {
    const size_t j = from + t;
    q[t] = j < r.size() ? kWritten[static_cast<unsigned char>(r[j])] : '-';
  }
}

// The counts line. Built by appending: GCC 12 warns falsely about "literal" + std::string.
std::string header(size_t count, size_t length, std::string_view end) {
  std::string h(1, ' ');
  h.append(std::to_string(count)).append(1, ' ').append(std::to_string(length)).append(end);
  return h;
}

size_t countWritten(const AlignDocument& doc) {
  return size_t(std::count_if(doc.seqs.begin(), doc.seqs.end(), [](const auto& s) { return !s->consensusRow; }));
}

// ---------------------------------------------------------------- PHYLIP 3.2

bool isGapOrEnd(char c) { return c == ' ' || c == '\r' || c == '\n'; }

struct Phylip3Record {
  std::string name;
  SharedText residues;
  uint8_t last = 0;  // the letter that decides the type
};

struct Phylip3Part {
  std::unique_ptr<TextBlock> block;
  std::vector<Phylip3Record> records;
  size_t last = 0;  // where it stopped: a record start at or past stop, or n
  bool nul = false;
};

// Records from `begin` (a record start) while they start before `stop`, at most `count`:
// ten bytes of name, then the residues over lines up to the length.
void parsePhylip3(const char* t, size_t n, size_t begin, size_t stop, size_t count, size_t length, Phylip3Part& part) {
  // Residues never outnumber the text's bytes: one block for every record of the part.
  part.block = std::make_unique<TextBlock>(n - begin, false);
  TextBlock& block = *part.block;
  block.prepare(fmt::expectedKept<fmt::Keep::Printable>(t + begin, stop - begin));
  fmt::PartPages pages(t + begin, t + stop);
  size_t i = begin;
  for (size_t s = 0; s < count && i < n && i < stop; ++s) {
    const size_t nameEnd = std::min(n, i + 10);
    Phylip3Record rec;
    rec.name.assign(t + i, nameEnd - i);
    i = nameEnd;
    while (i < n && isGapOrEnd(t[i])) ++i;
    // Straight into the block; the residues run over lines up to the length.
    block.prepare(std::min(length, n - i));
    fmt::Letters letters;
    // In pieces: residues that run into a cut would otherwise be looked for to the text's end.
    constexpr size_t kPiece = size_t(1) << 20;
    size_t taken = 0;
    for (;;) {
      const size_t m = std::min(kPiece, n - i);
      const fmt::Copied c = fmt::copyKept<fmt::Keep::Printable>(t + i, m, block.cursor() + taken, block.room() - taken,
                                                                length - taken, letters);
      i += c.consumed;
      taken += c.taken;
      if (c.consumed < m || i >= n) break;
      pages.stopIfCut();
    }
    rec.residues = block.take(taken);
    rec.last = letters.last;
    part.records.push_back(std::move(rec));
    while (i < n && isGapOrEnd(t[i])) ++i;
    pages.passed(t + i);
  }
  part.last = i;
  part.nul = pages.finish();
  block.shrinkToFit();
}

// Where the record that starts at q ends when it fills its length on lines of its own:
// only blanks follow its last residue on its line. n when it doesn't.
size_t phylip3RecordEnd(const char* t, size_t n, size_t q, size_t length) {
  size_t i = std::min(n, q + 10);
  size_t got = 0;
  for (; i < n && got < length; ++i) got += printable(static_cast<unsigned char>(t[i]));
  while (i < n && isBlankOrTab(t[i])) ++i;
  if (got < length || i >= n || (t[i] != '\r' && t[i] != '\n')) return n;
  while (i < n && isGapOrEnd(t[i])) ++i;
  return i;
}

// Parts start at line starts where two records in a row each end a line; the parts
// check the rest.
size_t nextPhylip3Start(const char* t, size_t n, size_t q, size_t length) {
  const size_t give = std::min(n, q + (size_t(1) << 20));
  while (q < give) {
    const void* nl = std::memchr(t + q, '\n', give - q);
    if (!nl) return n;
    q = size_t(static_cast<const char*>(nl) - t) + 1;
    if (q < n && isBlankOrTab(t[q])) continue;  // an indented continuation line
    const size_t second = phylip3RecordEnd(t, n, q, length);
    if (second < n && (t[second - 1] == '\n' || t[second - 1] == '\r') && phylip3RecordEnd(t, n, second, length) < n)
      return q;
  }
  return n;
}

}  // namespace

bool readPhylip3(AlignDocument& doc, std::string_view input) {
  doc.partsRead = AlignDocument::PartsRead::One;
  std::vector<Phylip3Part> parts;
  size_t count = 0;
  if (fmt::partCount(input.size()) > 1) {
    // Any refusal in the counts line, or a NUL anywhere, and the text is read in one part.
    const size_t n = input.size();
    const char* t = input.data();
    PhylipHeader h;
    try {
      h = phylipHeader(input);
    } catch (...) {
      h.count = -1;
    }
    const size_t checkedHead = std::min(n, h.body + 4096);
    if (h.count > 0 && h.length > 0 && !std::memchr(t, 0, checkedHead)) {
      const size_t length = size_t(h.length);
      const std::vector<size_t> starts = fmt::partStarts(
          h.body, n, fmt::partCount(n), true, [&](size_t q) { return nextPhylip3Start(t, n, q, length); });
      if (starts.size() > 1) {
        parts.resize(starts.size());
        const auto failures = plat::runParts(parts.size(), [&](size_t k) {
          const size_t end = k + 1 < starts.size() ? starts[k + 1] : n;
          parsePhylip3(t, n, starts[k], end, size_t(h.count), length, parts[k]);
        });
        rethrowChanged(failures);
        // Parts past the last record needed don't count.
        size_t records = 0;
        bool ok = true;
        for (size_t k = 0; k < parts.size() && ok && records < size_t(h.count); ++k) {
          ok = !failures[k] && !parts[k].nul && (k == 0 || parts[k - 1].last == starts[k]);
          records += parts[k].records.size();
        }
        // The parts checked cover the text only when they run to its end.
        for (size_t k = 0; k < parts.size() && ok; ++k) ok = !parts[k].nul;
        if (ok) {
          doc.partsRead = AlignDocument::PartsRead::Kept;
          count = size_t(h.count);
        } else {
          doc.partsRead = AlignDocument::PartsRead::OneAgain;
          parts.clear();
        }
      }
    }
  }
  fmt::Loading loading(doc);
  try {
    if (parts.empty()) {
      const std::string_view text = fmt::untilNul(input);
      const PhylipHeader h = phylipHeader(text);
      count = size_t(h.count);
      parts.resize(1);
      parsePhylip3(text.data(), text.size(), h.body, text.size(), count, size_t(h.length), parts[0]);
    }
    size_t s = 0;
    bool going = true;
    for (size_t k = 0; k < parts.size() && going; ++k) {
      for (Phylip3Record& rec : parts[k].records) {
        if (s++ >= count) {
          going = false;
          break;
        }
        fmt::LastLetterClassifier cls;
        cls.last = rec.last;
        doc.addSequence(std::move(rec.name), std::move(rec.residues), cls.type(), cls.cls());
        if (!loading.keepGoing(doc.seqCount())) {
          going = false;
          break;
        }
      }
    }
  } catch (...) {
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  parts.clear();
  fmt::finishRead(doc);
  return loading.finish();
}

namespace {

// ---------------------------------------------------------------- which layout

size_t countPrintable(const char* p, size_t len) {
  size_t c = 0;
  for (size_t k = 0; k < len; ++k) c += uint8_t(uint8_t(p[k]) - 33) < 94;
  return c;
}

// A name is ten bytes of one line.
bool nameOnItsLine(const char* t, size_t n, size_t i) {
  return i + 10 <= n && !std::memchr(t + i, '\n', 10) && !std::memchr(t + i, '\r', 10);
}

// The sequential reading gives every record whole: ten bytes of name, then the residues
// over lines, the last of them ending its line, so the next record starts on a line of
// its own. A record that ends inside a line would take the line's rest as the next name.
bool sequentialFits(const char* t, size_t n, size_t i, size_t N, size_t L) {
  LineEnds ends{t, n};
  for (size_t s = 0; s < N; ++s) {
    if (!nameOnItsLine(t, n, i)) return false;
    i += 10;
    size_t got = 0;
    if (L == 0) {
      const size_t e = ends.from(i);
      if (countPrintable(t + i, e - i) != 0) return false;
      i = e;
    }
    while (got < L) {
      while (i < n && isGapOrEnd(t[i])) ++i;
      if (i >= n) return false;
      const size_t e = ends.from(i);
      got += countPrintable(t + i, e - i);
      if (got > L) return false;
      if (got == L) {
        // Only blanks after the last residue: the reader skips blanks and line ends alone.
        size_t b = e;
        while (b > i && t[b - 1] == ' ') --b;
        if (!printable(static_cast<unsigned char>(t[b - 1]))) return false;
      }
      i = e;
    }
    while (i < n && isGapOrEnd(t[i])) ++i;
  }
  return true;
}

// The interleaved reading gives every row its length at the end of some block: one line
// per row a block, names on the first block's lines, no row past its length.
bool interleavedFits(const char* t, size_t n, size_t i, size_t N, size_t L) {
  if (N == 0) return true;
  LineEnds ends{t, n};
  std::vector<size_t> rows(N, 0);
  for (bool first = true; i < n; first = false) {
    for (size_t s = 0; s < N; ++s) {
      if (i >= n) return false;
      if (first) {
        if (!nameOnItsLine(t, n, i)) return false;
        i += 10;
      }
      const size_t e = ends.from(i);
      rows[s] += countPrintable(t + i, e - i);
      if (rows[s] > L) return false;
      i = skipNonPrintable(t, n, e);
    }
    if (std::all_of(rows.begin(), rows.end(), [L](size_t r) { return r == L; })) return true;
  }
  return false;
}

}  // namespace

bool PhylipFit::refused() const {
  return count >= 0 && length >= 0 && count <= kMaxSequences && !sequential && !interleaved;
}

PhylipFit phylipFit(std::string_view text) {
  if (const void* z = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size()))
    text = text.substr(0, size_t(static_cast<const char*>(z) - text.data()));
  PhylipFit f;
  PhylipHeader h;
  try {
    h = phylipHeader(text);
  } catch (const plat::Error&) {
    return f;
  }
  f.count = h.count;
  f.length = h.length;
  const size_t N = size_t(h.count), L = size_t(h.length);
  // Either reading needs at least a name and the residues of each row.
  if (N > size_t(kMaxSequences) || (N > 0 && (text.size() - h.body) / N < L + 10)) return f;
  f.sequential = sequentialFits(text.data(), text.size(), h.body, N, L);
  f.interleaved = interleavedFits(text.data(), text.size(), h.body, N, L);
  return f;
}

namespace {

// ---------------------------------------------------------------- PHYLIP 4

// The rows read so far. Each row fills a slot of L bytes in one block, written in place
// block after block. A row that outgrows its slot (a malformed file), or a header that
// promises more than the text can hold, moves to a string of its own; in a part it stops
// the part instead.
struct Phylip4Rows {
  size_t N = 0, L = 0;
  char* slotBase = nullptr;
  size_t slotEnd = 0;  // no row is written at or past this column of its slot
  bool mayMove = true;
  std::string edge;
  bool overflow = false;
  std::vector<size_t> rowLen;
  std::vector<uint8_t> last;  // per row: the letter that decides its type
  std::vector<std::string> spill;
  std::vector<bool> spilled;
  size_t lastCount = 0;  // residues of the last sequence so far
  bool firstBlock = true;
  bool ended = false;  // the blocks ended before the text did
};

// Reads blocks from i while one starts before `stop`, at most `most` of them; returns
// where it stopped.
size_t phylip4Blocks(const char* t, size_t n, size_t i, size_t stop, size_t most, Phylip4Rows& r,
                     std::vector<std::string>& names, fmt::PartPages* pages) {
  const size_t N = r.N, L = r.L;
  LineEnds ends{t, n};
  ends.pages = pages;
  for (size_t blocks = 0; i < n && N > 0 && i < stop && blocks < most; ++blocks) {
    const bool fullAtStart = r.lastCount >= L;
    const size_t blockStart = i;
    for (size_t s = 0; s < N; ++s) {
      if (r.firstBlock) {
        const size_t nameEnd = std::min(n, i + 10);
        names[s].assign(t + i, nameEnd - i);
        i = nameEnd;
      }
      i = skipWhile(t, n, i, isBlankOrTab);
      const size_t lineEnd = ends.from(i);
      const size_t limit = r.lastCount < L ? L - r.lastCount : 0;
      const size_t need = std::min(lineEnd - i, limit);
      if (!r.spilled[s] && r.rowLen[s] + need > L) {
        if (!r.mayMove) {
          r.overflow = true;
          return i;
        }
        r.spilled[s] = true;
        if (r.spill.empty()) r.spill.resize(N);
        r.spill[s].assign(r.slotBase + s * L, r.rowLen[s]);
      }
      fmt::Letters letters;
      letters.last = r.last[s];
      fmt::Copied copied;
      if (!r.spilled[s]) {
        char* to = r.slotBase + s * L + r.rowLen[s];
        if (r.rowLen[s] + need <= r.slotEnd) {
          copied = fmt::copyKept<fmt::Keep::Printable>(t + i, lineEnd - i, to, need, limit, letters);
        } else {
          // Near a part's last column: through a buffer, so the next part's columns stay
          // untouched whatever this line holds.
          r.edge.resize(need);
          copied = fmt::copyKept<fmt::Keep::Printable>(t + i, lineEnd - i, r.edge.data(), need, limit, letters);
          if (r.rowLen[s] + copied.taken > r.slotEnd) {
            r.overflow = true;
            return i;
          }
          std::memcpy(to, r.edge.data(), copied.taken);
        }
        r.rowLen[s] += copied.taken;
      } else {
        std::string& row = r.spill[s];
        const size_t had = row.size();
        row.resize(had + need);
        copied = fmt::copyKept<fmt::Keep::Printable>(t + i, lineEnd - i, row.data() + had, need, limit, letters);
        row.resize(had + copied.taken);
      }
      r.last[s] = letters.last;
      i += copied.consumed;
      if (s == N - 1) r.lastCount += copied.taken;
      i = skipNonPrintable(t, n, i);
    }
    r.firstBlock = false;
    if (pages) pages->passed(t + i);
    if (fullAtStart || i == blockStart) {
      r.ended = true;
      break;
    }
  }
  return i;
}

struct Phylip4Read {
  std::vector<std::string> names;
  std::unique_ptr<TextBlock> block;
  Phylip4Rows rows;
};

void startRows(Phylip4Read& r, size_t N, size_t L, size_t bodyBytes) {
  // A header that promises more than the text can hold gets strings, bounded by the text,
  // so a false length can't reserve much.
  const bool useSlots = N > 0 && L > 0 && N * L <= bodyBytes;
  r.names.resize(N);
  r.block = std::make_unique<TextBlock>(useSlots ? N * L : 0, true);
  Phylip4Rows& rows = r.rows;
  rows.N = N;
  rows.L = L;
  rows.slotBase = r.block->base();
  rows.slotEnd = L;
  rows.rowLen.assign(N, 0);
  rows.last.assign(N, 0);
  rows.spilled.assign(N, !useSlots);
  if (!useSlots) {
    rows.spill.resize(N);
    const size_t expect = std::min(L, bodyBytes / std::max<size_t>(N, 1) + 16);
    for (auto& row : rows.spill) row.reserve(expect);
  }
}

// Parses the blocks in parts: the first two blocks give the width of a block in bytes and
// in columns, and each part starts at a block start with the columns it should find there.
// Empty when anything doesn't fit (the text is then read in one part).
std::optional<Phylip4Read> parsePhylip4Parts(std::string_view text, AlignDocument::PartsRead& how) {
  how = AlignDocument::PartsRead::One;
  const size_t n = text.size();
  const char* t = text.data();
  if (fmt::partCount(n) < 2 || std::memchr(t, 0, std::min(n, size_t(1) << 16))) return std::nullopt;
  PhylipHeader h;
  try {
    h = phylipHeader(text);
  } catch (...) {
    return std::nullopt;
  }
  if (h.count <= 0 || h.length <= 0 || h.count > kMaxSequences) return std::nullopt;
  const size_t N = size_t(h.count), L = size_t(h.length);
  if (N * L > n - h.body) return std::nullopt;
  std::optional<Phylip4Read> read(std::in_place);
  startRows(*read, N, L, n - h.body);
  Phylip4Rows& head = read->rows;
  // Searched in steps, as the parts are: a block that runs into a cut stops the read there.
  fmt::PartPages headPages(t + h.body, t + n);
  const size_t i1 = phylip4Blocks(t, n, h.body, n, 1, head, read->names, &headPages);
  const size_t W = head.lastCount;
  const size_t i2 = phylip4Blocks(t, n, i1, n, 1, head, read->names, &headPages);
  if (head.ended || !head.spill.empty() || W == 0 || i2 <= i1 || i2 >= n || std::memchr(t, 0, i2))
    return std::nullopt;
  for (size_t len : head.rowLen)
    if (len != 2 * W) return std::nullopt;
  const size_t B = i2 - i1;
  auto column = [&](size_t at) { return 2 * W + (at - i2) / B * W; };
  std::vector<size_t> starts = fmt::partStarts(i2, n, fmt::partCount(n), true, [&](size_t q) {
    const size_t at = i2 + (q - i2 + B - 1) / B * B;
    // Where the loop stands between blocks: on the first printable byte after a line end.
    return at < n && printable(static_cast<unsigned char>(t[at])) && !printable(static_cast<unsigned char>(t[at - 1])) &&
                   column(at) < L
               ? at
               : n;
  });
  while (starts.size() > 1 && column(starts.back()) >= L) starts.pop_back();
  const size_t parts = starts.size();
  if (parts < 2) return std::nullopt;

  std::vector<Phylip4Rows> rows(parts);
  std::vector<size_t> stopped(parts);
  std::vector<uint8_t> nul(parts);
  const auto failures = plat::runParts(parts, [&](size_t k) {
    Phylip4Rows& r = k == 0 ? head : rows[k];
    if (k > 0) {
      const size_t c = column(starts[k]);
      r.N = N;
      r.L = L;
      r.slotBase = head.slotBase;
      r.rowLen.assign(N, c);
      r.last.assign(N, 0);
      r.spilled.assign(N, false);
      r.lastCount = c;
      r.firstBlock = false;
    }
    // Each part writes only its own columns, so the parts never meet.
    r.mayMove = false;
    r.slotEnd = k + 1 < parts ? column(starts[k + 1]) : L;
    const size_t end = k + 1 < parts ? starts[k + 1] : n;
    fmt::PartPages pages(t + starts[k], t + end);
    std::vector<std::string> noNames;
    stopped[k] = phylip4Blocks(t, n, starts[k], end, size_t(-1), r, noNames, &pages);
    nul[k] = pages.finish();
  });
  rethrowChanged(failures);
  for (size_t k = 0; k < parts; ++k) {
    const Phylip4Rows& r = k == 0 ? head : rows[k];
    bool ok = !failures[k] && !nul[k] && !r.overflow;
    if (ok && k + 1 < parts) {
      const size_t c = column(starts[k + 1]);
      ok = !r.ended && stopped[k] == starts[k + 1] && r.lastCount == c &&
           std::all_of(r.rowLen.begin(), r.rowLen.end(), [c](size_t len) { return len == c; });
    }
    if (!ok) {
      how = AlignDocument::PartsRead::OneAgain;
      return std::nullopt;
    }
  }
  // The last part's lengths, and for each row the last deciding letter of any part.
  for (size_t k = 1; k < parts; ++k)
    for (size_t s = 0; s < N; ++s)
      if (rows[k].last[s]) head.last[s] = rows[k].last[s];
  head.rowLen = std::move(rows[parts - 1].rowLen);
  how = AlignDocument::PartsRead::Kept;
  return read;
}

}  // namespace

bool readPhylip4(AlignDocument& doc, std::string_view input) {
  std::optional<Phylip4Read> read = parsePhylip4Parts(input, doc.partsRead);
  fmt::Loading loading(doc);
  try {
    if (!read) {
      const std::string_view text = fmt::untilNul(input);
      const PhylipHeader h = phylipHeader(text);
      if (h.count > kMaxSequences) {
        fmt::tooManySequences();  // rather than read a garbled part
      }
      read.emplace();
      const size_t n = text.size();
      startRows(*read, size_t(h.count), size_t(h.length), n - h.body);
      fmt::PartPages pages(text.data(), text.data() + n);
      phylip4Blocks(text.data(), n, h.body, n, size_t(-1), read->rows, read->names, &pages);
    }
    Phylip4Rows& rows = read->rows;
    for (size_t s = 0; s < rows.N; ++s) {
      SharedText res;
      if (rows.spilled[s]) {
        fmt::trimCapacity(rows.spill[s]);
        res = SharedText(std::move(rows.spill[s]));
      } else {
        res = read->block->slice(s * rows.L, rows.rowLen[s]);
      }
      fmt::LastLetterClassifier cls;
      cls.last = rows.last[s];
      doc.addSequence(std::move(read->names[s]), std::move(res), cls.type(), cls.cls());
      if (!loading.keepGoing(doc.seqCount())) break;
    }
  } catch (...) {
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  read.reset();
  fmt::finishRead(doc);
  return loading.finish();
}

// Gaps are normalised in the text written only; the document keeps its own rows. Both
// layouts are streamed through one buffer, ten residues per copy.
bool writePhylip4(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  const size_t L = size_t(std::max(doc.alignLength, 0));
  fmt::FileOut out(path);
  out.put(header(countWritten(doc), L, "\n"));
  // The rows once, so each block reads straight from the residues; each block touches
  // every row, so the rows a little further on are fetched while this one is written.
  std::vector<std::string_view> rows;
  std::vector<const std::string*> titles;
  rows.reserve(doc.seqs.size());
  for (const auto& s : doc.seqs) {
    if (s->consensusRow) continue;
    rows.push_back(s->data.residues.view());
    titles.push_back(&s->title);
  }
  const std::string blank(13, ' ');
  NameColumns nameColumn;
  constexpr size_t kAhead = 16;
  for (size_t b = 0; b <= L / 50; ++b) {
    const size_t first = 50 * b;
    const size_t k = std::min<size_t>(L - first, 50);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i + kAhead < rows.size() && first < rows[i + kAhead].size()) {
        __builtin_prefetch(rows[i + kAhead].data() + first);
        __builtin_prefetch(rows[i + kAhead].data() + std::min(first + 63, rows[i + kAhead].size() - 1));
      }
      const std::string_view r = rows[i];
      char* p = out.room(13 + k + k / 10 + 2 + 16);
      char* q = p;
      if (b == 0) {
        const std::string name = nameColumn(*titles[i], i + 1);
        std::memcpy(q, name.data(), 13);
      } else {
        std::memcpy(q, blank.data(), 13);
      }
      q += 13;
      for (size_t j = 0; j < k;) {
        const size_t g = std::min<size_t>(10, k - j);
        copyWritten(q, r, first + j, g);
        q += g;
        j += g;
        if (j % 10 == 0) *q++ = ' ';
      }
      *q++ = '\n';
      out.advance(size_t(q - p));
    }
    out.put('\n');
  }
  if (!out.finish()) return false;
  nameColumn.report();
  fmt::finishWrite(doc, path, FormatPhylip4, true);
  return true;
}

bool writePhylip3(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  const size_t L = size_t(std::max(doc.alignLength, 0));
  fmt::FileOut out(path);
  out.put(header(countWritten(doc), L, " I\n"));
  NameColumns nameColumn;
  size_t number = 0;
  for (const auto& s : doc.seqs) {
    if (s->consensusRow) continue;
    out.put(nameColumn(s->title, ++number));
    const std::string_view r = s->data.residues;
    for (size_t j = 0; j < L;) {
      const size_t g = std::min<size_t>(10, L - j);
      char* p = out.room(10 + 15 + 16);
      char* q = p;
      copyWritten(q, r, j, g);
      q += g;
      j += g;
      if (j % 50 == 0) {
        if (j != L) {
          std::memcpy(q, "\n             ", 14);
          q += 14;
        }
      } else if (j % 10 == 0) {
        *q++ = ' ';
      }
      out.advance(size_t(q - p));
    }
    out.put('\n');
  }
  if (!out.finish()) return false;
  nameColumn.report();
  fmt::finishWrite(doc, path, FormatPhylip3, true);
  return true;
}

}  // namespace docs
