// The read-only formats: GCG, raw and Clustal.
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
#include <vector>

namespace docs {

using fmt::printable;

namespace {

// Past one line end of any of the four kinds: CR LF, LF CR, CR, LF.
size_t skipAnyLineEnd(const char* t, size_t n, size_t i) {
  if (i >= n) return i;
  if (t[i] == '\r') {
    ++i;
    if (i < n && t[i] == '\n') ++i;
  } else if (t[i] == '\n') {
    ++i;
    if (i < n && t[i] == '\r') ++i;
  }
  return i;
}

size_t toLineEnd(const char* t, size_t n, size_t i) {
  while (i < n && t[i] != '\r' && t[i] != '\n') ++i;
  return i;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Line-ending bytes of the Clustal reader: controls and the upper half.
bool endsClustalLine(unsigned char c) { return c < 32 || c >= 128; }

// Bytes of a Clustal line that are residues: not a line end, a space or a digit.
constexpr std::array<bool, 256> makeClustalResidues() {
  std::array<bool, 256> t{};
  for (int c = 33; c < 128; ++c) t[size_t(c)] = !(c >= '0' && c <= '9');
  return t;
}
constexpr std::array<bool, 256> kClustalResidue = makeClustalResidues();

// The end of a Clustal line: its first control or upper-half byte, or the text's end.
size_t clustalLineEnd(const char* t, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(32);
  for (; i + 16 <= n; i += 16) {
    // Signed: bytes of 128 and above are negative, below 32 like the controls.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, space)))) return i + unsigned(__builtin_ctz(m));
  }
#endif
  while (i < n && !endsClustalLine(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

bool opened(const MappedFile& file, const std::string& path) {
  if (file.ok()) return true;
  plat::showMessage("Error opening " + path);
  return false;
}

// The file name without folder and extension.
std::string titleFromPath(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// GCG and Clustal bodies copy in one pass about as fast as the FASTA reader parses in parts
// until several times the usual threshold; below that, parts only cost memory.
constexpr size_t kWholeBelow = 8;

// The title (the first line up to two spaces) into `title`; where the body begins.
size_t gcgHeader(const char* t, size_t n, std::string& title) {
  size_t i = 0;
  while (i < n && t[i] == ' ') ++i;
  size_t e = i;
  while (e < n && t[e] != '\r' && t[e] != '\n' && !(t[e] == ' ' && e + 1 < n && t[e + 1] == ' ')) ++e;
  title.assign(t + i, e - i);
  i = skipAnyLineEnd(t, n, toLineEnd(t, n, e));
  i = skipAnyLineEnd(t, n, toLineEnd(t, n, i));
  // A longer header (a description, a blank line, then the dividing line) ends there.
  if (const size_t d = gcgDividerEnd(std::string_view(t, n)); d != std::string_view::npos && d > i) i = d;
  return i;
}

// The running number a GCG body line begins with: the place of its first residue, from 1.
// 0 when the line at q begins otherwise.
size_t gcgLineNumber(const char* t, size_t n, size_t q) {
  while (q < n && (t[q] == ' ' || t[q] == '\t')) ++q;
  size_t v = 0, digits = 0;
  for (; q < n && isDigit(static_cast<unsigned char>(t[q])) && digits < 15; ++q, ++digits) v = v * 10 + size_t(t[q] - '0');
  return digits && q < n && (t[q] == ' ' || t[q] == '\t') ? v : 0;
}

// One part of a GCG body: its kept bytes go to [at, at + want) of the residue block.
struct GcgPart {
  size_t at = 0, want = 0, taken = 0;
  bool over = false;  // kept bytes remained once `want` were copied
  bool nul = false;
};

void copyGcgPart(const char* t, size_t begin, size_t end, char* out, GcgPart& part) {
  fmt::PartPages pages(t + begin, t + end);
  fmt::Letters letters;
  constexpr size_t kPiece = size_t(1) << 20;
  for (size_t k = begin; k < end;) {
    const size_t m = std::min(kPiece, end - k), room = part.want - part.taken;
    const fmt::Copied c =
        fmt::copyKept<fmt::Keep::PrintableLetters>(t + k, m, out + part.at + part.taken, room, room, letters);
    part.taken += c.taken;
    k += c.consumed;
    pages.passed(t + k);
    if (c.consumed < m) {
      for (; k < end && !part.over; ++k) part.over = fmt::kKeepTable<fmt::Keep::PrintableLetters>[static_cast<unsigned char>(t[k])];
      break;
    }
  }
  part.nul = pages.finish();
}

// The body's residues: every printable byte but digits, up to a NUL. A big body is copied
// in parts on several threads, each part placed by the running number of its first line;
// when a part's count doesn't meet the next part's number (or a part meets a NUL) the body
// is copied again in one part.
SharedText gcgResidues(std::string_view text, size_t i, AlignDocument::PartsRead& how) {
  how = AlignDocument::PartsRead::One;
  const char* t = text.data();
  size_t n = text.size();
  TextBlock block(n - i, false);
  const std::vector<size_t> starts = fmt::partStarts(i, n, fmt::partCount(n - i, kWholeBelow), true, [&](size_t q) {
    // The next line that begins with a number.
    for (const size_t limit = std::min(n, q + (size_t(1) << 20)); q < limit;) {
      const void* nl = std::memchr(t + q, '\n', limit - q);
      if (!nl) break;
      q = size_t(static_cast<const char*>(nl) - t) + 1;
      if (gcgLineNumber(t, n, q)) return q;
    }
    return n;
  });
  const size_t parts = starts.size();
  if (parts > 1) {
    std::vector<GcgPart> part(parts);
    bool placed = true;
    for (size_t k = 1; k < parts && placed; ++k) {
      const size_t number = gcgLineNumber(t, n, starts[k]);
      part[k].at = number - 1;
      // Kept bytes never outnumber the text's, so a sound number leaves each part room.
      placed = number > 0 && part[k].at >= part[k - 1].at && part[k].at - part[k - 1].at <= starts[k] - starts[k - 1];
      part[k - 1].want = part[k].at - part[k - 1].at;
    }
    if (placed) {
      part.back().want = (n - i) - part.back().at;
      const auto failures = plat::runParts(parts, [&](size_t k) {
        copyGcgPart(t, starts[k], k + 1 < parts ? starts[k + 1] : n, block.base(), part[k]);
      });
      rethrowChanged(failures);
      bool sound = true;
      for (size_t k = 0; k < parts; ++k)
        sound = sound && !failures[k] && !part[k].nul && !part[k].over && (k + 1 == parts || part[k].taken == part[k].want);
      if (sound) {
        how = AlignDocument::PartsRead::Kept;
        SharedText res = block.take(part.back().at + part.back().taken);
        block.shrinkToFit();
        return res;
      }
    }
    how = AlignDocument::PartsRead::OneAgain;
  }
  n = fmt::untilNul(text).size();

  // Straight into one block, a run at a time; the input given back as it is passed.
  block.prepare(fmt::expectedKept<fmt::Keep::PrintableLetters>(t + i, n - i));
  PassedPages pages(text.substr(0, n));
  const size_t kPiece = PassedPages::stepFor(n);
  size_t len = 0;
  fmt::Letters letters;
  while (i < n) {
    const size_t m = std::min(kPiece, n - i);
    block.prepare(len + m);
    len += fmt::copyKept<fmt::Keep::PrintableLetters>(t + i, m, block.cursor() + len, m, m, letters).taken;
    i += m;
    pages.passed(t + i);
  }
  SharedText res = block.take(len);
  block.shrinkToFit();
  return res;
}

// ---------------------------------------------------------------- Clustal
// A row of one part of a Clustal text. In one part, after the first block every row it
// named gets a slot of `slot` bytes in one block and fills it in place; a row that outgrows
// its slot, or one that the first block didn't have, keeps a string of its own.
struct ClustalRow {
  std::string name, residues;
  size_t slotLen = 0;  // also what a placed part wrote of the row
  bool inSlot = false;
  uint8_t last = 0;  // the last protein letter or U met
};

// Where the parts of a big text write: row r's piece of part k at r * length + at[k], of
// want[k] bytes. Guessed before the parts run, checked after.
struct ClustalPlaces {
  char* base = nullptr;
  size_t rows = 0, length = 0;
  std::vector<size_t> at, want;
};

// The blocks of a Clustal text from `begin` (the text's start or a block's first line) up to
// the first block start at or past `stop`.
struct ClustalPart {
  std::vector<ClustalRow> rows;
  std::unique_ptr<TextBlock> block;
  size_t slot = 0;
  size_t largest = 0;  // lines of the longest block that ended
  std::string conservation;
  size_t last = 0;     // where it stopped
  bool nul = false;
  bool tooMany = false;
  bool misplaced = false;  // a row outgrew its place or had none
};

size_t afterClustalTitle(const char* t, size_t n) {
  size_t i = 0;
  while (i < n && !endsClustalLine(static_cast<unsigned char>(t[i]))) ++i;
  while (i < n && (static_cast<unsigned char>(t[i]) < 33 || static_cast<unsigned char>(t[i]) >= 128)) ++i;
  return i;
}

// Past a line's name part: up to two spaces (single spaces belong to the name). A name never
// runs past its line: without two spaces, the first blank ends it.
size_t clustalNameEnd(const char* t, size_t n, size_t i) {
  const size_t nameStart = i;
  while (i < n && !endsClustalLine(static_cast<unsigned char>(t[i])) && !(t[i] == ' ' && i + 1 < n && t[i + 1] == ' ')) ++i;
  if (i > nameStart && (i >= n || endsClustalLine(static_cast<unsigned char>(t[i])))) {
    const void* blank = std::memchr(t + nameStart, ' ', i - nameStart);
    if (blank) i = size_t(static_cast<const char*>(blank) - t);
  }
  return i;
}

// The width of the text's first name column: conservation lines skip it.
size_t clustalWidth(const char* t, size_t n) {
  const size_t nameStart = afterClustalTitle(t, n);
  size_t i = clustalNameEnd(t, n, nameStart);
  while (i < n && t[i] == ' ') ++i;
  return i - nameStart;
}

// After the next empty line from q, where a block's first name would begin (n: none).
size_t nextClustalBlock(const char* t, size_t n, size_t q, const PassedPages& watch) {
  for (;;) {
    const void* nl = q < n ? watch.find(t + q, t + n, '\n') : nullptr;
    if (!nl) return n;
    q = size_t(static_cast<const char*>(nl) - t) + 1;
    size_t e = q;
    if (e < n && t[e] == '\r') ++e;
    if (e >= n || t[e] != '\n') continue;
    // Not through zeros: past a cut they run to the text's end.
    while (e < n && t[e] != '\0' && !isDigit(static_cast<unsigned char>(t[e])) && static_cast<unsigned char>(t[e]) < 'A') ++e;
    return e;
  }
}

void parseClustal(const char* t, size_t n, size_t begin, size_t stop, size_t width, ClustalPart& part,
                  const ClustalPlaces* places = nullptr, size_t partIndex = 0) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  std::vector<ClustalRow>& rows = part.rows;
  fmt::PartPages pages(t + begin, t + stop);
  size_t i = begin;
  bool firstBlock = begin == 0;
  if (firstBlock) i = afterClustalTitle(t, n);
  size_t line = 0;
  bool slotted = places != nullptr;
  while (i < n) {
    if (line >= size_t(kMaxSequences)) {
      part.tooMany = true;
      break;
    }
    if (places && line >= places->rows) {
      part.misplaced = true;
      break;
    }
    if (rows.size() <= line) rows.resize(line + 1);
    ClustalRow& row = rows[line];
    const size_t nameStart = i;
    i = clustalNameEnd(t, n, i);
    if (firstBlock) row.name.append(t + nameStart, i - nameStart);
    while (i < n && t[i] == ' ') ++i;
    // Residues to the line end, a run at a time; spaces and running counts left out.
    {
      const size_t lineEnd = clustalLineEnd(t, i, n);
      const size_t need = lineEnd - i;
      fmt::Letters letters;
      letters.last = row.last;
      if (places) {
        const size_t room = places->want[partIndex] - row.slotLen;
        char* out = places->base + line * places->length + places->at[partIndex] + row.slotLen;
        const fmt::Copied c = fmt::copyKept<fmt::Keep::ClustalResidue>(t + i, need, out, room, room, letters);
        row.slotLen += c.taken;
        for (size_t k = i + c.consumed; k < lineEnd; ++k)
          if (kClustalResidue[at(k)]) part.misplaced = true;
        if (part.misplaced) break;
      } else {
        if (row.inSlot && row.slotLen + need > part.slot) {
          row.inSlot = false;
          row.residues.assign(part.block->base() + line * part.slot, row.slotLen);
        }
        if (row.inSlot) {
          row.slotLen += fmt::copyKept<fmt::Keep::ClustalResidue>(t + i, need, part.block->base() + line * part.slot + row.slotLen,
                                                                   need, need, letters).taken;
        } else {
          const size_t had = row.residues.size();
          row.residues.resize(had + need);
          const size_t got =
              fmt::copyKept<fmt::Keep::ClustalResidue>(t + i, need, row.residues.data() + had, need, need, letters).taken;
          row.residues.resize(had + got);
        }
      }
      row.last = letters.last;
      i = lineEnd;
    }
    // Line end; an empty line or one that begins with a space ends the block.
    if (i < n) {
      ++i;
      if (i < n && t[i - 1] == '\r' && t[i] == '\n') ++i;
    }
    const char before = i > 0 ? t[i - 1] : 0;
    const char cur = i < n ? t[i] : 0;
    const bool blockEnds = (before == '\n' && (cur == ' ' || cur == '\n' || cur == '\r')) ||
                           (before == '\r' && (cur == '\r' || cur == ' '));
    if (!blockEnds) {
      ++line;
      continue;
    }
    part.largest = std::max(part.largest, line + 1);
    if (!slotted) {
      // Slots for every block at once, sized from the first: the rows grow in place.
      slotted = true;
      const size_t firstBytes = std::max<size_t>(i - begin, 1), span = stop - begin;
      size_t got = 0;
      for (size_t r = 0; r < part.largest; ++r) got += rows[r].residues.size();
      const double share = double(got) / double(firstBytes);
      part.slot = std::min(size_t(share * double(span) / double(part.largest) * 1.02) + 64, span / part.largest + 64);
      part.block = std::make_unique<TextBlock>(part.slot * part.largest, true);
      for (size_t r = 0; r < part.largest; ++r) {
        ClustalRow& f = rows[r];
        if (f.residues.size() > part.slot) continue;
        std::memcpy(part.block->base() + r * part.slot, f.residues.data(), f.residues.size());
        f.slotLen = f.residues.size();
        f.inSlot = true;
        std::string().swap(f.residues);
      }
    }
    pages.passed(t + i);
    line = 0;
    firstBlock = false;
    // Only a line that begins with a space holds conservation marks; after an empty
    // line the next block's first name follows.
    if (cur == ' ') {
      i = std::min(n, i + width);
      for (; i < n && !endsClustalLine(at(i)); ++i)
        if (!isDigit(at(i))) part.conservation += t[i];
    }
    // Not through a NUL: past a cut the zeros run to the text's end, and a NUL sends the
    // read to one part over the text before it anyway.
    while (i < n && at(i) != 0 && !isDigit(at(i)) && at(i) < 'A') ++i;
    if (i >= stop) break;
  }
  // A last block that the text's end closes counts too.
  if (firstBlock) part.largest = std::max(part.largest, line);
  part.last = std::min(i, n);
  part.nul = pages.finish();
}

// What a part will give each row, guessed from the first line of each of its blocks: in an
// alignment every row of a block holds as many residues. The next block is looked for near
// the end of one as long as the last, so the guess reads a few lines a block. For the first
// part also the rows: the lines of its first block.
void guessClustalPart(const char* t, size_t n, size_t begin, size_t end, size_t& residues, size_t* rows) {
  PassedPages pages(std::string_view(t + begin, end - begin));
  size_t i = begin == 0 ? afterClustalTitle(t, n) : begin;
  if (rows) {
    *rows = 0;
    for (size_t p = i; p < n;) {
      ++*rows;
      const void* nl = pages.find(t + p, t + n, '\n');
      if (!nl) break;
      p = size_t(static_cast<const char*>(nl) - t) + 1;
      if (p >= n || t[p] == ' ' || t[p] == '\n' || t[p] == '\r') break;
    }
  }
  residues = 0;
  size_t span = 0;  // the last block's bytes
  while (i < end) {
    const size_t blockStart = i;
    i = clustalNameEnd(t, n, i);
    while (i < n && t[i] == ' ') ++i;
    const size_t lineEnd = clustalLineEnd(t, i, n);
    for (; i < lineEnd; ++i) residues += kClustalResidue[static_cast<unsigned char>(t[i])];
    i = nextClustalBlock(t, n, std::max(i, blockStart + span - span / 8), pages);
    span = i - blockStart;
    pages.passed(t + std::min(i, end));
  }
}

// A big text is parsed in parts, each from a block's first line, every part writing its
// pieces of the rows straight into their places in one block: first each part's pieces
// are measured on the first line of each of its blocks, then the parts parse. Empty when
// a row's pieces didn't fill their places exactly, a part met a NUL or too many rows, or
// didn't start where the one before it stopped: the text is then read in one part.
std::vector<ClustalPart> parseClustalParts(std::string_view text, std::unique_ptr<TextBlock>& block, ClustalPlaces& places,
                                           AlignDocument::PartsRead& how) {
  how = AlignDocument::PartsRead::One;
  const size_t n = text.size();
  const char* t = text.data();
  const PassedPages watch(text);
  const std::vector<size_t> starts = fmt::partStarts(0, n, fmt::partCount(n, kWholeBelow), true,
                                                     [&](size_t q) { return nextClustalBlock(t, n, q, watch); });
  const size_t parts = starts.size();
  if (parts < 2) return {};
  places.at.assign(parts, 0);
  places.want.assign(parts, 0);
  rethrowChanged(plat::runParts(parts, [&](size_t k) {
    guessClustalPart(t, n, starts[k], k + 1 < parts ? starts[k + 1] : n, places.want[k], k == 0 ? &places.rows : nullptr);
  }));
  for (size_t k = 0; k < parts; ++k) {
    places.at[k] = places.length;
    places.length += places.want[k];
  }
  const auto fail = [&how] {
    how = AlignDocument::PartsRead::OneAgain;
    return std::vector<ClustalPart>{};
  };
  // The residues never outnumber the text's bytes.
  if (places.rows == 0 || places.length == 0 || places.rows > size_t(kMaxSequences) || places.length > n / places.rows)
    return fail();
  block = std::make_unique<TextBlock>(places.rows * places.length, true);
  places.base = block->base();
  const size_t width = clustalWidth(t, n);
  std::vector<ClustalPart> out(parts);
  const auto failures = plat::runParts(parts, [&](size_t k) {
    parseClustal(t, n, starts[k], k + 1 < parts ? starts[k + 1] : n, width, out[k], &places, k);
  });
  rethrowChanged(failures);
  size_t largest = 0;
  for (size_t k = 0; k < parts; ++k) {
    const ClustalPart& part = out[k];
    if (failures[k] || part.nul || part.tooMany || part.misplaced || (k + 1 < parts && part.last != starts[k + 1]))
      return fail();
    for (size_t r = 0; r < places.rows; ++r)
      if ((r < part.rows.size() ? part.rows[r].slotLen : 0) != places.want[k]) return fail();
    largest = std::max(largest, part.largest);
  }
  if (largest != places.rows) return fail();
  how = AlignDocument::PartsRead::Kept;
  return out;
}

}  // namespace

bool readGcg(AlignDocument& doc, std::string_view input) {
  // A NUL ends the text: the body is searched for one as it is copied, the header here.
  std::string_view text = input;
  std::string title;
  size_t i = gcgHeader(text.data(), text.size(), title);
  if (i > 0 && std::memchr(text.data(), 0, i)) {
    text = fmt::untilNul(input);
    i = gcgHeader(text.data(), text.size(), title);
  }
  doc.loading = true;
  try {
    SharedText res = gcgResidues(text, i, doc.partsRead);
    // Only the first 899 residues decide the type.
    fmt::LastLetterClassifier cls;
    const std::string_view head = res.view().substr(0, 899);
    for (const char c : head) cls.see(static_cast<unsigned char>(c));
    // The header texts stay empty: a GCG file has none, and a later GenBank save must not invent them.
    if (!title.empty() || !res.empty()) doc.addSequence(std::move(title), std::move(res), cls.type(), cls.cls());
    doc.host().processMessages();
  } catch (...) {
    doc.loading = false;
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  fmt::finishRead(doc);
  if (!doc.loading) {
    doc.host().closeWindow();
    return false;
  }
  doc.loading = false;
  return true;
}

void readRaw(AlignDocument& doc, const std::string& path) {
  const MappedFile file(path);
  readRaw(doc, file);
}

void readRaw(AlignDocument& doc, const MappedFile& file) {
  const std::string& path = file.path();
  if (!opened(file, path)) {
    doc.readStopped = true;
    return;
  }
  const std::string_view text = fmt::untilNul(file.text());
  SharedText res;
  fmt::Letters letters;
  // A cut met on the way ends the read with FileChanged.
  bool finished = guardRead([&] {
    TextBlock block(text.size(), false);
    block.prepare(fmt::expectedKept<fmt::Keep::Printable>(text.data(), text.size()));
    PassedPages pages(text);
    constexpr size_t kPiece = size_t(4) << 20;
    size_t len = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t m = std::min(kPiece, text.size() - i);
      block.prepare(len + m);
      len += fmt::copyKept<fmt::Keep::Printable>(text.data() + i, m, block.cursor() + len, m, m, letters).taken;
      i += m;
      pages.passed(text.data() + i);
    }
    res = block.take(len);
    block.shrinkToFit();
  });
  file.throwIfChanged();
  if (finished) finished = plat::guard([&] {
    fmt::MarkedClassifier classifier;
    std::string type;
    int32_t cls = ClassNucleotide;
    classifier.decide(letters.seen, type, cls);
    doc.addSequence(titleFromPath(path), std::move(res), std::move(type), cls);
  });
  if (!finished) {
    doc.readStopped = true;
    doc.showSequenceCount();
    doc.host().repaintSequences();
    return;
  }
  fmt::finishRead(doc);
}

bool readClustal(AlignDocument& doc, const std::string& path) {
  const MappedFile file(path);
  return readClustal(doc, file);
}

bool readClustal(AlignDocument& doc, const MappedFile& file) {
  const std::string& path = file.path();
  if (!opened(file, path)) {
    doc.readStopped = true;
    return true;
  }
  fmt::Loading loading(doc);
  std::unique_ptr<TextBlock> placed;
  ClustalPlaces places;
  std::vector<ClustalPart> parts = parseClustalParts(file.text(), placed, places, doc.partsRead);
  if (parts.empty()) {
    placed.reset();
    const std::string_view text = fmt::untilNul(file.text());
    parts.resize(1);
    parseClustal(text.data(), text.size(), 0, text.size(), clustalWidth(text.data(), text.size()), parts[0]);
  }
  // The parts hold copies: nothing is added from a file that changed while they were made.
  file.throwIfChanged();
  try {
    if (parts[0].tooMany) fmt::tooManySequences();
    size_t largest = 0;
    for (const ClustalPart& part : parts) largest = std::max(largest, part.largest);
    std::string conservation;
    for (const ClustalPart& part : parts) conservation += part.conservation;

    for (size_t s = 0; s < largest; ++s) {
      SharedText res;
      if (placed) {
        res = placed->slice(s * places.length, places.length);
      } else if (ClustalRow& row = parts[0].rows[s]; row.inSlot) {
        res = parts[0].block->slice(s * parts[0].slot, row.slotLen);
      } else {
        fmt::trimCapacity(row.residues);
        res = SharedText(std::move(row.residues));
      }
      // The last protein letter or U decides, across the parts in order.
      fmt::LastLetterClassifier cls;
      for (const ClustalPart& part : parts)
        if (s < part.rows.size() && part.rows[s].last) cls.last = part.rows[s].last;
      std::string name = s < parts[0].rows.size() ? std::move(parts[0].rows[s].name) : std::string();
      doc.addSequence(std::move(name), std::move(res), cls.type(), cls.cls());
      if (!loading.keepGoing(doc.seqCount())) break;
    }

    if (!loading.closed() && conservation.find_first_not_of(' ') != std::string::npos && doc.seqCount() < kMaxSequences &&
        doc.seqCount() > 0) {
      const std::string type = doc[0].typeText;
      const int32_t cls = doc[0].data.residueClass;
      seqStruct& cons = doc.addSequence("Clustal Consensus", std::move(conservation), type, cls, {}, true);
      cons.consensusRow = true;
    }
  } catch (...) {
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  fmt::finishRead(doc);
  return loading.finish();
}

}  // namespace docs
