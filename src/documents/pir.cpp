// NBRF/PIR reading and writing.
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <cstring>
#include <memory>
#include <vector>

namespace docs {

using fmt::printable;

namespace {

bool isTagAt(const char* t, size_t n, size_t i) {
  if (i + 4 > n || t[i] != '>' || t[i + 3] != ';') return false;
  static constexpr const char* kTags[] = {"P1", "DL", "F1", "DC", "RL", "RC", "N1", "N3"};
  for (const char* tag : kTags)
    if (t[i + 1] == tag[0] && t[i + 2] == tag[1]) return true;
  return false;
}

// Past one line end: CR, LF or CR LF.
size_t skipLineEnd(const char* t, size_t n, size_t i) {
  if (i < n && t[i] == '\r') {
    ++i;
    if (i < n && t[i] == '\n') ++i;
  } else if (i < n && t[i] == '\n') {
    ++i;
  }
  return i;
}

size_t toLineEnd(const char* t, size_t n, size_t i) {
  while (i < n && t[i] != '\r' && t[i] != '\n') ++i;
  return i;
}

struct PirRecord {
  std::string title;
  SharedText residues;
  uint8_t seen = 0;
};

// One part's records: from `begin` up to the first record start at or past `stop`.
struct PirPart {
  std::unique_ptr<TextBlock> block;
  std::vector<PirRecord> records;
  size_t first = 0;  // the first record start it met (n: none)
  size_t last = 0;   // where it stopped: a record start at or past stop, or n
  bool nul = false;
};

// The records of t[begin, n) whose tags lie before `stop`. Records run to the next '>'.
void parsePir(const char* t, size_t n, size_t begin, size_t stop, PirPart& part) {
  // Residues never outnumber the text's bytes: one block for every record of the part.
  part.block = std::make_unique<TextBlock>(n - begin, false);
  TextBlock& block = *part.block;
  block.prepare(fmt::expectedKept<fmt::Keep::Printable>(t + begin, stop - begin));
  fmt::PartPages pages(t + begin, t + stop);
  size_t p = begin;
  bool started = false;
  for (;;) {
    while (p < n && !isTagAt(t, n, p)) {
      const void* gt = p + 1 < n ? pages.find(t + p + 1, t + n, '>') : nullptr;
      p = gt ? size_t(static_cast<const char*>(gt) - t) : n;
    }
    if (!started) {
      part.first = p;
      started = true;
    }
    if (p >= n || p >= stop) break;

    // Title: the first run of printable bytes on the header line; two spaces end the search.
    PirRecord rec;
    for (size_t i = p + 4; i < n; ++i) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (c == '\r' || c == '\n' || (c == ' ' && i + 1 < n && t[i + 1] == ' ')) break;
      if (printable(c)) {
        size_t e = i;
        while (e < n && printable(static_cast<unsigned char>(t[e]))) ++e;
        rec.title.assign(t + i, e - i);
        break;
      }
    }
    // Skip the rest of the header line and the whole description line.
    size_t i = skipLineEnd(t, n, toLineEnd(t, n, p + 4));
    i = skipLineEnd(t, n, toLineEnd(t, n, i));

    // A '*' ends the record when only line ends and blanks follow it; any other '*'
    // is a residue (a stop).
    const void* gt = i < n ? pages.find(t + i, t + n, '>') : nullptr;
    const size_t bodyEnd = gt ? size_t(static_cast<const char*>(gt) - t) : n;
    size_t resEnd = bodyEnd;
    while (resEnd > i && !printable(static_cast<unsigned char>(t[resEnd - 1]))) --resEnd;
    if (resEnd > i && t[resEnd - 1] == '*') --resEnd;
    // Straight into the shared block, a run at a time.
    block.prepare(resEnd - i);
    fmt::Letters letters;
    const fmt::Copied copied =
        fmt::copyKept<fmt::Keep::Printable>(t + i, resEnd - i, block.cursor(), block.room(), resEnd - i, letters);
    rec.residues = block.take(copied.taken);
    rec.seen = letters.seen;
    part.records.push_back(std::move(rec));
    pages.passed(t + bodyEnd);
    p = bodyEnd;
  }
  part.last = p;
  part.nul = pages.finish();
  block.shrinkToFit();
}

// Parses the text in parts; empty when a part met a NUL or didn't start where the one
// before it stopped (the text is then read in one part).
std::vector<PirPart> parsePirParts(std::string_view text, AlignDocument::PartsRead& how) {
  how = AlignDocument::PartsRead::One;
  const size_t n = text.size();
  const char* t = text.data();
  const PassedPages watch(text);
  const std::vector<size_t> starts = fmt::partStarts(0, n, fmt::partCount(n), true, [&](size_t q) {
    // A tag that opens a line.
    for (;;) {
      const void* gt = q < n ? watch.find(t + q, t + n, '>') : nullptr;
      if (!gt) return n;
      q = size_t(static_cast<const char*>(gt) - t);
      if ((t[q - 1] == '\n' || t[q - 1] == '\r') && isTagAt(t, n, q)) return q;
      ++q;
    }
  });
  const size_t parts = starts.size();
  if (parts < 2) return {};
  std::vector<PirPart> out(parts);
  const auto failures = plat::runParts(parts, [&](size_t k) {
    const size_t end = k + 1 < parts ? starts[k + 1] : n;
    parsePir(t, n, starts[k], end, out[k]);
  });
  rethrowChanged(failures);
  for (size_t k = 0; k < parts; ++k)
    if (failures[k] || out[k].nul || (k > 0 && out[k - 1].last != out[k].first)) {
      how = AlignDocument::PartsRead::OneAgain;
      return {};
    }
  how = AlignDocument::PartsRead::Kept;
  return out;
}

}  // namespace

bool readPir(AlignDocument& doc, std::string_view input) {
  std::vector<PirPart> parts = parsePirParts(input, doc.partsRead);
  if (parts.empty()) {
    const std::string_view text = fmt::untilNul(input);
    parts.resize(1);
    parsePir(text.data(), text.size(), 0, text.size(), parts[0]);
  }
  fmt::MarkedClassifier classifier;
  fmt::Loading loading(doc);
  try {
    bool going = true;
    for (PirPart& part : parts) {
      for (PirRecord& rec : part.records) {
        std::string type;
        int32_t cls = ClassNucleotide;
        classifier.decide(rec.seen, type, cls);
        doc.addSequence(std::move(rec.title), std::move(rec.residues), std::move(type), cls);
        if (!loading.keepGoing(doc.seqCount())) {
          going = false;
          break;
        }
      }
      if (!going) break;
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

bool writePir(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  // Streamed through one buffer, ten residues per copy. The reader takes a record's name
  // up to its first blank: blanks in a title are written as '_', and the user is told which.
  fmt::FileOut out(path);
  std::vector<std::string> renamed;
  for (const auto& s : doc.seqs) {
    if (s->consensusRow) continue;
    const bool nucleotide = s->data.residueClass == ClassNucleotide;
    const std::string_view r = s->data.residues;
    out.put(nucleotide ? ">DL;" : ">P1;");
    // Blanks padding a name (PHYLIP pads to ten) are dropped, not turned into '_'.
    std::string name = plat::trim(s->title);
    bool changed = false;
    for (char& c : name)
      if (!printable(static_cast<unsigned char>(c))) {
        c = '_';
        changed = true;
      }
    if (changed) renamed.push_back(name);
    out.put(name);
    out.put('\n');
    out.put(s->title);
    out.put("  ");
    out.put(std::to_string(r.size()));
    out.put(nucleotide ? " bp" : " aa");
    for (size_t j = 0; j < r.size();) {
      const size_t g = std::min<size_t>(10, r.size() - j);
      char* p = out.room(3 + 10 + 1);
      char* q = p;
      if (j % 50 == 0) {
        std::memcpy(q, "\n ", 2);
        q += 2;
      }
      std::memcpy(q, r.data() + j, g);
      q += g;
      j += g;
      if (j % 10 == 0 && j % 50 != 0) *q++ = ' ';
      out.advance(size_t(q - p));
    }
    out.put("*\n\n");
  }
  if (!out.finish()) return false;
  if (!renamed.empty()) {
    std::string list;
    for (size_t k = 0; k < renamed.size() && k < 10; ++k) list += (k ? ", " : "") + renamed[k];
    if (renamed.size() > 10) list += " and " + std::to_string(renamed.size() - 10) + " more";
    // A name that ends the list with its own full stop ("exon_1.") ends the sentence too.
    plat::showMessage("NBRF/PIR names are one word: titles with blanks were saved as " + list +
                      (list.back() == '.' ? "" : "."));
  }
  fmt::finishWrite(doc, path, FormatPir, doc.modified);
  return true;
}

}  // namespace docs
