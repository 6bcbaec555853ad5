// PHYLIP 3.2 (sequential) and PHYLIP 4 (interleaved) reading and writing.
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace docs {

using fmt::printable;

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

size_t skipWhile(const char* t, size_t n, size_t i, bool (*pred)(char)) {
  while (i < n && pred(t[i])) ++i;
  return i;
}

size_t skipNonPrintable(const char* t, size_t n, size_t i) {
  while (i < n && !printable(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

void checkHeader(int32_t count, int32_t length) {
  if (count < 0 || length < 0)
    throw plat::Error("The PHYLIP header gives a negative number of sequences or length");
}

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

}  // namespace

bool readPhylip3(AlignDocument& doc, std::string_view input) {
  const std::string_view text = fmt::untilNul(input);
  const size_t n = text.size();
  const char* t = text.data();
  fmt::Loading loading(doc);
  try {
    size_t i = skipWhile(t, n, 0, isBlankOrTab);
    size_t e = i;
    while (e < n && !isBlankOrTab(t[e])) ++e;
    const int32_t count = fmt::toInt(text.substr(i, e - i));
    i = skipWhile(t, n, e, isBlankOrTab);
    e = i;
    while (e < n && !isBlankOrTab(t[e]) && t[e] != '\r' && t[e] != '\n') ++e;
    const int32_t length = fmt::toInt(text.substr(i, e - i));
    checkHeader(count, length);
    i = e;
    while (i < n && t[i] != '\r' && t[i] != '\n') ++i;
    i = skipNonPrintable(t, n, i);

    auto isGapOrEnd = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    // Residues never outnumber the text's bytes: one block for every record.
    TextBlock block(n - i, false);
    block.prepare(fmt::expectedKept<fmt::Keep::Printable>(t + i, n - i));
    PassedPages pages(text);
    for (int32_t s = 0; s < count && i < n; ++s) {
      const size_t nameEnd = std::min(n, i + 10);
      std::string name(t + i, nameEnd - i);
      i = nameEnd;
      while (i < n && isGapOrEnd(t[i])) ++i;
      // Straight into the shared block; the residues run over lines up to the length.
      block.prepare(std::min(size_t(length), n - i));
      fmt::Letters letters;
      const fmt::Copied copied =
          fmt::copyKept<fmt::Keep::Printable>(t + i, n - i, block.cursor(), block.room(), size_t(length), letters);
      i += copied.consumed;
      fmt::LastLetterClassifier cls;
      cls.last = letters.last;
      doc.addSequence(std::move(name), block.take(copied.taken), cls.type(), cls.cls());
      while (i < n && isGapOrEnd(t[i])) ++i;
      pages.passed(t + i);
      if (!loading.keepGoing(doc.seqCount())) break;
    }
    block.shrinkToFit();
  } catch (...) {
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  fmt::finishRead(doc);
  return loading.finish();
}

bool readPhylip4(AlignDocument& doc, std::string_view input) {
  const std::string_view text = fmt::untilNul(input);
  const size_t n = text.size();
  const char* t = text.data();
  fmt::Loading loading(doc);
  try {
    size_t i = skipWhile(t, n, 0, isBlankOrTab);
    size_t e = i;
    while (e < n && !isBlankOrTab(t[e])) ++e;
    const int32_t count = fmt::toInt(text.substr(i, e - i));
    i = skipWhile(t, n, e, isBlankOrTab);
    e = i;
    while (e < n && t[e] != '\t' && t[e] != '\n' && t[e] != '\r' && t[e] != ' ') ++e;
    const int32_t length = fmt::toInt(text.substr(i, e - i));
    checkHeader(count, length);
    if (count > kMaxSequences) {
      fmt::tooManySequences();  // rather than read a garbled part
    }
    // Options after the counts (such as "I") are not a name.
    while (e < n && t[e] != '\r' && t[e] != '\n') ++e;
    i = skipNonPrintable(t, n, e);

    const auto N = size_t(count);
    const auto L = size_t(length);
    std::vector<std::string> names(N);
    std::vector<fmt::LastLetterClassifier> cls(N);
    // Each row fills a slot of L bytes in one block, written in place block after block.
    // A row that outgrows its slot (a malformed file), or a header that promises more than
    // the text can hold, moves to a string of its own.
    const bool useSlots = N > 0 && L > 0 && N * L <= n - i;
    TextBlock block(useSlots ? N * L : 0, true);
    std::vector<size_t> rowLen(N);
    std::vector<std::string> spill(useSlots ? 0 : N);
    std::vector<bool> spilled(N, !useSlots);
    if (!useSlots) {
      // Bounded by the text, so a false length can't reserve much.
      const size_t expect = std::min(L, (n - i) / std::max<size_t>(N, 1) + 16);
      for (auto& r : spill) r.reserve(expect);
    }
    PassedPages pages(text);

    size_t lastCount = 0;  // residues of the last sequence so far
    bool firstBlock = true;
    while (i < n && N > 0) {
      const bool fullAtStart = lastCount >= L;
      const size_t blockStart = i;
      for (size_t s = 0; s < N; ++s) {
        if (firstBlock) {
          const size_t nameEnd = std::min(n, i + 10);
          names[s].assign(t + i, nameEnd - i);
          i = nameEnd;
        }
        i = skipWhile(t, n, i, isBlankOrTab);
        const void* br = i < n ? std::memchr(t + i, '\n', n - i) : nullptr;
        size_t lineEnd = br ? size_t(static_cast<const char*>(br) - t) : n;
        if (const void* cr = i < lineEnd ? std::memchr(t + i, '\r', lineEnd - i) : nullptr)
          lineEnd = size_t(static_cast<const char*>(cr) - t);
        const size_t limit = lastCount < L ? L - lastCount : 0;
        const size_t need = std::min(lineEnd - i, limit);
        if (!spilled[s] && rowLen[s] + need > L) {
          spilled[s] = true;
          if (spill.empty()) spill.resize(N);
          spill[s].assign(block.base() + s * L, rowLen[s]);
        }
        fmt::Letters letters;
        letters.last = cls[s].last;
        fmt::Copied copied;
        if (!spilled[s]) {
          copied = fmt::copyKept<fmt::Keep::Printable>(t + i, lineEnd - i, block.base() + s * L + rowLen[s], need,
                                                       limit, letters);
          rowLen[s] += copied.taken;
        } else {
          std::string& r = spill[s];
          const size_t had = r.size();
          r.resize(had + need);
          copied = fmt::copyKept<fmt::Keep::Printable>(t + i, lineEnd - i, r.data() + had, need, limit, letters);
          r.resize(had + copied.taken);
        }
        cls[s].last = letters.last;
        i += copied.consumed;
        if (s == N - 1) lastCount += copied.taken;
        i = skipNonPrintable(t, n, i);
      }
      firstBlock = false;
      pages.passed(t + i);
      if (fullAtStart || i == blockStart) break;
    }
    for (size_t s = 0; s < N; ++s) {
      SharedText res;
      if (spilled[s]) {
        fmt::trimCapacity(spill[s]);
        res = SharedText(std::move(spill[s]));
      } else {
        res = block.slice(s * L, rowLen[s]);
      }
      doc.addSequence(std::move(names[s]), std::move(res), cls[s].type(), cls[s].cls());
      if (!loading.keepGoing(doc.seqCount())) break;
    }
  } catch (...) {
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  fmt::finishRead(doc);
  return loading.finish();
}

// Gaps are normalised in the text written only; the document keeps its own rows. Both
// layouts are streamed through one buffer, ten residues per copy.
bool writePhylip4(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  const size_t L = size_t(std::max(doc.alignLength, 0));
  fmt::FileOut out(path);
  out.put(header(countWritten(doc), L, "\r\n"));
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
      *q++ = '\r';
      *q++ = '\n';
      out.advance(size_t(q - p));
    }
    out.put("\r\n");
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
  out.put(header(countWritten(doc), L, " I\r\n"));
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
          std::memcpy(q, "\r\n             ", 15);
          q += 15;
        }
      } else if (j % 10 == 0) {
        *q++ = ' ';
      }
      out.advance(size_t(q - p));
    }
    out.put("\r\n");
  }
  if (!out.finish()) return false;
  nameColumn.report();
  fmt::finishWrite(doc, path, FormatPhylip3, true);
  return true;
}

}  // namespace docs
