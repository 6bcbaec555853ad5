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

}  // namespace

bool readGcg(AlignDocument& doc, std::string_view input) {
  const std::string_view text = fmt::untilNul(input);
  const size_t n = text.size();
  const char* t = text.data();
  doc.loading = true;
  try {
    size_t i = 0;
    while (i < n && t[i] == ' ') ++i;
    size_t e = i;
    while (e < n && t[e] != '\r' && t[e] != '\n' && !(t[e] == ' ' && e + 1 < n && t[e + 1] == ' ')) ++e;
    std::string title(t + i, e - i);
    i = skipAnyLineEnd(t, n, toLineEnd(t, n, e));
    i = skipAnyLineEnd(t, n, toLineEnd(t, n, i));
    // A longer header (a description, a blank line, then the dividing line) ends there.
    if (const size_t d = gcgDividerEnd(text); d != std::string_view::npos && d > i) i = d;

    // Straight into one block, a run at a time; the input given back as it is passed.
    TextBlock block(n - i, false);
    block.prepare(fmt::expectedKept<fmt::Keep::PrintableLetters>(t + i, n - i));
    PassedPages pages(text);
    constexpr size_t kPiece = size_t(4) << 20;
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
  if (!opened(file, path)) {
    doc.readStopped = true;
    return;
  }
  const std::string_view text = fmt::untilNul(file.text());
  const bool finished = plat::guard([&] {
    TextBlock block(text.size(), false);
    block.prepare(fmt::expectedKept<fmt::Keep::Printable>(text.data(), text.size()));
    PassedPages pages(text);
    constexpr size_t kPiece = size_t(4) << 20;
    size_t len = 0;
    fmt::Letters letters;
    for (size_t i = 0; i < text.size();) {
      const size_t m = std::min(kPiece, text.size() - i);
      block.prepare(len + m);
      len += fmt::copyKept<fmt::Keep::Printable>(text.data() + i, m, block.cursor() + len, m, m, letters).taken;
      i += m;
      pages.passed(text.data() + i);
    }
    SharedText res = block.take(len);
    block.shrinkToFit();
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
  if (!opened(file, path)) {
    doc.readStopped = true;
    return true;
  }
  fmt::Loading loading(doc);
  const std::string_view text = fmt::untilNul(file.text());
  const size_t n = text.size();
  const char* t = text.data();
  auto at = [&](size_t k) { return static_cast<unsigned char>(t[k]); };

  // After the first block every row it named gets a slot of `slot` bytes in one block and
  // fills it in place; a row that outgrows its slot, or one that the first block didn't
  // have, keeps a string of its own.
  struct Row {
    std::string name, residues;
    size_t slotLen = 0;
    bool inSlot = false;
    fmt::LastLetterClassifier cls;
  };
  std::vector<Row> rows;
  std::unique_ptr<TextBlock> block;
  size_t slot = 0;
  PassedPages pages(text);
  std::string conservation;
  try {
    // The title line, then every control and upper-half byte.
    size_t i = 0;
    while (i < n && !endsClustalLine(at(i))) ++i;
    while (i < n && (at(i) < 33 || at(i) >= 128)) ++i;

    size_t line = 0, width = 0, largest = 0;
    bool firstBlock = true, widthFixed = false;
    while (i < n) {
      if (line >= size_t(kMaxSequences)) fmt::tooManySequences();
      if (rows.size() <= line) rows.resize(line + 1);
      Row& row = rows[line];
      // Name part: up to two spaces (single spaces belong to the name). A name never
      // runs past its line: without two spaces, the first blank ends it.
      const size_t nameStart = i;
      while (i < n && !endsClustalLine(at(i)) && !(t[i] == ' ' && i + 1 < n && t[i + 1] == ' ')) ++i;
      if (i >= n || endsClustalLine(at(i))) {
        const void* blank = std::memchr(t + nameStart, ' ', i - nameStart);
        if (blank) i = size_t(static_cast<const char*>(blank) - t);
      }
      if (firstBlock) row.name.append(t + nameStart, i - nameStart);
      while (i < n && t[i] == ' ') ++i;
      if (!widthFixed) {
        width = i - nameStart;
        widthFixed = true;
      }
      // Residues to the line end, a run at a time; spaces and running counts left out.
      {
        const size_t lineEnd = clustalLineEnd(t, i, n);
        const size_t need = lineEnd - i;
        if (row.inSlot && row.slotLen + need > slot) {
          row.inSlot = false;
          row.residues.assign(block->base() + line * slot, row.slotLen);
        }
        fmt::Letters letters;
        letters.last = row.cls.last;
        if (row.inSlot) {
          row.slotLen += fmt::copyKept<fmt::Keep::ClustalResidue>(t + i, need, block->base() + line * slot + row.slotLen,
                                                                   need, need, letters).taken;
        } else {
          const size_t had = row.residues.size();
          row.residues.resize(had + need);
          const size_t got =
              fmt::copyKept<fmt::Keep::ClustalResidue>(t + i, need, row.residues.data() + had, need, need, letters).taken;
          row.residues.resize(had + got);
        }
        row.cls.last = letters.last;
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
      largest = std::max(largest, line + 1);
      if (firstBlock) {
        // Slots for every block at once, sized from the first: the rows grow in place.
        const size_t firstBytes = std::max<size_t>(i, 1);
        size_t got = 0;
        for (size_t r = 0; r < largest; ++r) got += rows[r].residues.size();
        const double share = double(got) / double(firstBytes);
        slot = std::min(size_t(share * double(n) / double(largest) * 1.02) + 64, n / largest + 64);
        block = std::make_unique<TextBlock>(slot * largest, true);
        for (size_t r = 0; r < largest; ++r) {
          Row& f = rows[r];
          if (f.residues.size() > slot) continue;
          std::memcpy(block->base() + r * slot, f.residues.data(), f.residues.size());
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
          if (!isDigit(at(i))) conservation += t[i];
      }
      while (i < n && !isDigit(at(i)) && at(i) < 'A') ++i;
    }
    // A last block that the text's end closes counts too.
    if (firstBlock) largest = std::max(largest, line);

    for (size_t s = 0; s < largest; ++s) {
      SharedText res;
      if (rows[s].inSlot) {
        res = block->slice(s * slot, rows[s].slotLen);
      } else {
        fmt::trimCapacity(rows[s].residues);
        res = SharedText(std::move(rows[s].residues));
      }
      doc.addSequence(std::move(rows[s].name), std::move(res), rows[s].cls.type(), rows[s].cls.cls());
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
