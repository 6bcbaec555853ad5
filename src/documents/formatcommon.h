#pragma once
// Shared pieces of the text format readers and writers.
#include "documents/aligndocument.h"
#include "platform/cores.h"
#include "platform/parallel.h"
#include "platform/recordroom.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>  // the byte shuffle, used only where the processor has it
#endif

namespace docs::fmt {

inline bool printable(unsigned char c) { return c >= 33 && c <= 126; }

// The file's text ends at its first NUL byte. A mapped file's pages are given back behind
// the search, so a big file is never resident all at once. A NUL in the text of a file that
// changed since it was mapped throws FileChanged (a file cut short reads as zeros past the cut).
std::string_view untilNul(std::string_view t);

// ---------------------------------------------------------------- parsing in parts
// Big texts are parsed in parts on several threads: filling hundreds of megabytes of fresh
// memory is bound by one core's write rate. A part parses from its start to the first
// point of its reader's loop at or past the next part's start, into its own output; the
// parts are then put together in order. Readers whose record starts can't be told from
// the bytes alone compare where each part stopped with where the next one began, and
// read the whole text in one part when any differs, so the result is always that of one
// part. The parts run through plat::runParts, on the threads the process has free.

// How texts are split. Tests shrink the threshold and place the part starts themselves.
struct PartSettings {
  size_t from = size_t(8) << 20;  // texts from this size are parsed in parts
  size_t parts = 0;               // 0: one a core, up to 8
  std::vector<size_t> starts;     // when set: where parts start (raw for readers that check)
};
PartSettings& partSettings();

// Parts for a text of n bytes: 1 below the threshold times `scale`.
size_t partCount(size_t n, size_t scale = 1);

// Part starts in [from, n): from itself, then for each further part the first start that
// next(q) finds at or after an even share of the text (next returns n when there is none).
// A reader that checks its parts takes the starts a test gave as they are.
std::vector<size_t> partStarts(size_t from, size_t n, size_t parts, bool checked,
                               const std::function<size_t(size_t)>& next);

// The pages a part has passed, given back in large steps (see PassedPages), each stretch
// searched for a NUL before it goes: a text is read up to its first NUL, so a part that
// meets one sends the read back to one part over the cut text. Searching what was just
// read costs little; searching the whole file first touched every page twice.
class PartPages {
 public:
  PartPages(const char* begin, const char* end);
  ~PartPages();
  PartPages(const PartPages&) = delete;
  PartPages& operator=(const PartPages&) = delete;
  void passed(const char* upTo) {
    if (upTo >= checked_ + step_) check(upTo);
  }
  // Searches the rest of the part; true when the part holds a NUL.
  bool finish();
  // PassedPages::find and stopIfCut, for searches that may run past the part.
  const char* find(const char* from, const char* to, char c) const;
  void stopIfCut() const;

 private:
  void check(const char* upTo);
  struct Pages;
  Pages* pages_;
  const char* checked_;
  const char* end_;
  size_t step_;
  bool nul_ = false;
};

// Residue letters that make a record protein or RNA.
enum : uint8_t { kProteinLetter = 1, kRnaLetter = 2 };
constexpr std::array<uint8_t, 256> makeLetterKinds() {
  std::array<uint8_t, 256> t{};
  for (char c : std::string_view("DdEeFfIiLlPpQq")) t[static_cast<unsigned char>(c)] = kProteinLetter;
  t['U'] = t['u'] = kRnaLetter;
  return t;
}
inline constexpr std::array<uint8_t, 256> kLetterKind = makeLetterKinds();

// Type text and class of one record under the FASTA rules: any U gives RNA and sets the
// read's RNA mark; otherwise protein letters give protein while the mark is clear.
struct MarkedClassifier {
  bool rnaMark = false;
  void decide(uint8_t seen, std::string& type, int32_t& cls) {
    if (seen & kRnaLetter) {
      type = "RNA"; cls = ClassNucleotide; rnaMark = true;
    } else if ((seen & kProteinLetter) && !rnaMark) {
      type = "Protein"; cls = ClassProtein;
    } else {
      type = "DNA"; cls = ClassNucleotide;
    }
  }
};

// The rule of the PHYLIP, GCG and Clustal readers: the last protein letter or U decides.
struct LastLetterClassifier {
  uint8_t last = 0;
  void see(unsigned char c) { if (kLetterKind[c]) last = kLetterKind[c]; }
  const char* type() const { return last == kProteinLetter ? "Protein" : last == kRnaLetter ? "RNA" : "DNA"; }
  int32_t cls() const { return last == kProteinLetter ? ClassProtein : ClassNucleotide; }
};

// Which bytes the residue copier keeps.
enum class Keep {
  Printable,        // 33 to 126
  PrintableLetters, // 33 to 126 without digits
  ClustalResidue    // 33 to 127 without digits
};

template <Keep K>
constexpr std::array<uint8_t, 256> makeKeepTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 33; c <= (K == Keep::ClustalResidue ? 127 : 126); ++c)
    t[size_t(c)] = (K == Keep::Printable || c < '0' || c > '9') ? 1 : 0;
  return t;
}
template <Keep K>
inline constexpr std::array<uint8_t, 256> kKeepTable = makeKeepTable<K>();

// Letters met while copying: every kind (for MarkedClassifier) and the last one that decides
// (for LastLetterClassifier).
struct Letters {
  uint8_t seen = 0;
  uint8_t last = 0;
};

struct Copied {
  size_t taken = 0;     // bytes written to out
  size_t consumed = 0;  // bytes of s passed: all of them, or up to the byte that reached the limit
};

// For each 8-bit keep mask: the byte indexes that pack the kept bytes of 8 to the front.
constexpr std::array<uint64_t, 256> makePackTable() {
  std::array<uint64_t, 256> t{};
  for (unsigned m = 0; m < 256; ++m) {
    uint64_t v = 0;
    unsigned at = 0;
    for (unsigned b = 0; b < 8; ++b)
      if (m & (1u << b)) v |= uint64_t(b) << (8 * at++);
    for (; at < 8; ++at) v |= uint64_t(0x80) << (8 * at);  // zero fill
    t[m] = v;
  }
  return t;
}
inline constexpr std::array<uint64_t, 256> kPackTable = makePackTable();

#if defined(__SSE2__)
// The bytes of v that are kept.
template <Keep K>
inline unsigned keptMask(__m128i v) {
  // Signed compares: bytes of 128 and above are negative, so they fail "above 32".
  __m128i kept = _mm_cmpgt_epi8(v, _mm_set1_epi8(32));
  if constexpr (K != Keep::ClustalResidue) kept = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(127)), kept);
  if constexpr (K != Keep::Printable)
    kept = _mm_andnot_si128(
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))), kept);
  return unsigned(_mm_movemask_epi8(kept));
}

// Adds the letters of a chunk at s: pm and rm mark its protein letters and its U's.
inline void noteLetters(unsigned pm, unsigned rm, const char* s, Letters& letters) {
  if (pm | rm) {
    letters.seen |= uint8_t((pm ? kProteinLetter : 0) | (rm ? kRnaLetter : 0));
    letters.last = kLetterKind[static_cast<unsigned char>(s[31 - unsigned(__builtin_clz(pm | rm))])];
  }
}

// The 16-byte steps with the byte shuffle: every chunk is packed whole, however often a
// blank or a number breaks the residues. Letters are looked up by a byte's low and high
// halves, whose bits AND to 1 or 2 for D E F I L P Q (either case) and 4 for U.
template <Keep K>
__attribute__((target("ssse3"))) inline void copyKeptShuffled(const char* s, size_t len, char* out, size_t cap,
                                                                Letters& letters, size_t& kAt, size_t& oAt) {
  size_t k = kAt, o = oAt;  // locals: the stores through out could otherwise alias them
  const __m128i low = _mm_setr_epi8(2, 2, 0, 0, 1, 5, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0);
  const __m128i high = _mm_setr_epi8(0, 0, 0, 0, 1, 6, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i nibble = _mm_set1_epi8(0x0F), zero = _mm_setzero_si128();
  const __m128i proteinBits = _mm_set1_epi8(3), rnaBit = _mm_set1_epi8(4), eight = _mm_set1_epi8(8);
  while (k + 16 <= len && o + 16 <= cap) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    const unsigned m = keptMask<K>(v);
    if (m == 0xFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), v);
      o += 16;
    } else {
      const __m128i lo = _mm_shuffle_epi8(v, _mm_cvtsi64_si128(int64_t(kPackTable[m & 0xFF])));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), lo);
      o += unsigned(__builtin_popcount(m & 0xFF));
      // Indexes with the top bit set (the zero fill) stay so after adding 8.
      const __m128i hiIdx = _mm_add_epi8(_mm_cvtsi64_si128(int64_t(kPackTable[m >> 8])), eight);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm_shuffle_epi8(v, hiIdx));
      o += unsigned(__builtin_popcount(m >> 8));
    }
    const __m128i kinds = _mm_and_si128(_mm_shuffle_epi8(low, _mm_and_si128(v, nibble)),
                                        _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(v, 4), nibble)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(kinds, zero)) != 0xFFFF) {
      const unsigned pm = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(kinds, proteinBits), zero))) & 0xFFFFu;
      const unsigned rm = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(kinds, rnaBit), zero))) & 0xFFFFu;
      noteLetters(pm, rm, s + k, letters);
    }
    k += 16;
  }
  kAt = k, oAt = o;
}

// The steps without it: each stores its chunk, keeps the run of kept bytes before the first
// skipped one, and goes on from the byte after that.
template <Keep K>
inline void copyKeptRuns(const char* s, size_t len, char* out, size_t cap, Letters& letters, size_t& kAt,
                         size_t& oAt) {
  size_t k = kAt, o = oAt;
  const __m128i lowerBit = _mm_set1_epi8(0x20);
  const __m128i d = _mm_set1_epi8('d'), e = _mm_set1_epi8('e'), f = _mm_set1_epi8('f'), i = _mm_set1_epi8('i'),
                l = _mm_set1_epi8('l'), p = _mm_set1_epi8('p'), q = _mm_set1_epi8('q'), u = _mm_set1_epi8('u');
  while (k + 16 <= len && o + 16 <= cap) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), v);
    const unsigned skip = ~keptMask<K>(v) & 0xFFFFu;
    const unsigned run = skip ? unsigned(__builtin_ctz(skip)) : 16u;  // kept bytes before the first skipped one
    const __m128i lc = _mm_or_si128(v, lowerBit);
    const __m128i prot = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(lc, d), _mm_cmpeq_epi8(lc, e)),
                     _mm_or_si128(_mm_cmpeq_epi8(lc, f), _mm_cmpeq_epi8(lc, i))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(lc, l), _mm_cmpeq_epi8(lc, p)), _mm_cmpeq_epi8(lc, q)));
    const unsigned runMask = run == 16 ? 0xFFFFu : (1u << run) - 1;
    noteLetters(unsigned(_mm_movemask_epi8(prot)) & runMask, unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(lc, u))) & runMask,
                s + k, letters);
    o += run;
    k += run == 16 ? 16 : run + 1;
  }
  kAt = k, oAt = o;
}
#endif

// The residue copier of every reader. Copies the kept bytes of s[0, len) to out, at most
// `limit` of them, in 16-byte steps (with the byte shuffle where the processor has it),
// and adds their protein and RNA letters to `letters`. out has room for `room` bytes, which
// must be at least min(len, limit); nothing is written past it. Stops right after the byte
// that reaches the limit.
template <Keep K>
inline Copied copyKept(const char* s, size_t len, char* out, size_t room, size_t limit, Letters& letters) {
  const auto& keep = kKeepTable<K>;
  size_t k = 0, o = 0;
  const size_t cap = std::min(room, limit);
#if defined(__SSE2__)
  if (plat::byteShuffle()) copyKeptShuffled<K>(s, len, out, cap, letters, k, o);
  else copyKeptRuns<K>(s, len, out, cap, letters, k, o);
#endif
  for (; k < len && o < cap; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (!keep[c]) continue;
    out[o++] = char(c);
    if (const uint8_t kind = kLetterKind[c]) {
      letters.seen |= kind;
      letters.last = kind;
    }
  }
  return {o, k};
}

// The residue bytes a text is likely to give, from the share of kept bytes in its first
// megabyte, so a reader can commit its block up front (in parallel) rather than as it goes.
template <Keep K>
inline size_t expectedKept(const char* t, size_t n) {
  const size_t m = std::min(n, size_t(1) << 20);
  size_t kept = 0;
  for (size_t k = 0; k < m; ++k) kept += kKeepTable<K>[static_cast<unsigned char>(t[k])];
  return m ? std::min(n, size_t(double(kept) / double(m) * double(n) * 1.02) + 4096) : 0;
}

// Gives back spare capacity of a residue text read in pieces, so the store stays near
// its residue bytes.
inline void trimCapacity(std::string& s) {
  if (s.capacity() - s.size() > s.size() / 16) s.shrink_to_fit();
}

// Room for the rows a reader is about to make on this thread: the document's list grows
// once, and from a thousand rows on their records come from room of the program's own opened
// at once in large pages (plat::RecordRoom), not a fresh page every few rows. The records
// give that room back as the document frees them.
class RowRoom {
 public:
  RowRoom(AlignDocument& doc, size_t rows);
  static constexpr size_t kRoomFrom = 1024;

 private:
  std::optional<plat::RecordRoom> records_;
};

// The loading handshake of the readers that let the user interface run: the flag is set
// while they read; closing the window clears it, and the reader stops after its current
// record and closes the window itself.
class Loading {
 public:
  explicit Loading(AlignDocument& d) : doc_(d) { doc_.loading = true; }
  ~Loading() { doc_.loading = false; }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
  // Lets the user interface run every 100 records; false once the window was closed.
  bool keepGoing(int records) {
    if (records % 100 == 0) doc_.host().processMessages();
    return doc_.loading;
  }
  bool closed() const { return !doc_.loading; }
  // After the read: closes the window when the user asked to; true when it stays.
  bool finish() {
    const bool stays = doc_.loading;
    if (!stays) doc_.host().closeWindow();
    doc_.loading = false;
    return stays;
  }

 private:
  AlignDocument& doc_;
};

// Count label, repaint, modified flag cleared: how every reader finishes.
void finishRead(AlignDocument& doc);

// What a read may change in a document, kept so that a read whose file changed meanwhile
// can be taken back: restore() drops the records, groups and trees added since and puts
// the masks, markers, anchors and flags back as they were.
class ReadMark {
 public:
  explicit ReadMark(AlignDocument& doc);
  void restore();

 private:
  AlignDocument& doc_;
  size_t seqs_, groups_, trees_;
  std::vector<Marker> markers_;
  std::vector<Anchor> anchors_;
  int32_t alignLength_, seqMaskIndex_, numberingMaskIndex_;
  seqStruct* structureMask_;
  bool modified_, readStopped_;
};

// Asks the consensus question when the document holds a consensus row; false on No.
bool consensusQuestion(const AlignDocument& doc);
// The same question for a document of another kind that holds a consensus row when `present`.
bool consensusQuestion(bool present);
// Streams a file's text through one fixed buffer into an atomic save: the file appears
// whole and synced, or the old one stays. Nothing the size of the file is built in memory.
class FileOut {
 public:
  explicit FileOut(const std::string& path);
  ~FileOut();
  FileOut(const FileOut&) = delete;
  FileOut& operator=(const FileOut&) = delete;
  // n writable bytes at the end of the text (n at most kChunk); advance() keeps them.
  char* room(size_t n) {
    if (size_t(end_ - at_) < n) flush();
    return at_;
  }
  void advance(size_t n) { at_ += n; }
  void put(std::string_view s);
  void put(char c) { *room(1) = c; ++at_; }
  // Writes the rest, syncs and puts the file in place; reports a failure as saveBytes does.
  bool finish();
  // Small enough to stay in the processor's cache while the system copies it, and one
  // buffer used over and over: every fresh page a big buffer touches costs a fault, which
  // for megabytes costs more than the copying itself.
  static constexpr size_t kChunk = size_t(128) << 10;

 private:
  void flush();
  struct File;
  File* file_;
  // Left unfilled: a zero fill costs as much as the text laid into it.
  std::unique_ptr<char[]> buffer_;
  bool failed_ = false;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// Replaces the file atomically; reports "Unable to Save File in specified location" on failure.
bool saveBytes(const std::string& path, std::string_view bytes);
// After a complete write: repaint when asked, set the format code and file name, clear modified.
void finishWrite(AlignDocument& doc, const std::string& path, int32_t code, bool repaint);

// Shown when a file holds more sequences than a document can; the read stops with nothing added.
void tooManySequences();

// Integer conversion of a header count; a bad text raises plat::Error.
int32_t toInt(std::string_view s);

}  // namespace docs::fmt
