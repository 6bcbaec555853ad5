// FASTA reading and writing.
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/errors.h"
#include "platform/largepages.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

namespace docs {

using fmt::printable;

namespace {

constexpr size_t kProgressThreshold = 100000;

// Refreshes what the window shows when an error ended a read, so the records that
// made it in are visible.
void showAfterError(AlignDocument& doc) {
  doc.showSequenceCount();
  doc.host().repaintSequences();
}

struct ParsedRecord {
  size_t titleAt = 0, titleSize = 0;  // in the part's titles
  SharedText residues;
  uint8_t seen = 0;  // protein and RNA letters met
};

// What a part's thread gives back. Titles sit one after another in one text rather than a
// heap block each: the rows are made on the user-interface thread, where a title that
// needs a block of its own gets it beside its row.
struct ParsedPart {
  std::string titles;
  std::vector<ParsedRecord> records;
};

// Progress of a read on the user-interface thread: at most one step per whole percent.
struct Progress {
  DocumentHost* host = nullptr;
  size_t n = 1;
  const bool* loading = nullptr;  // cleared when the user closes the window meanwhile
  size_t next = 0;
  int last = -1;
  bool stopped() const { return loading && !*loading; }
  void at(size_t k) {
    const int pct = int(uint64_t(k) * 100 / n);
    if (pct != last) {
      last = pct;
      host->progressPercent(pct);
    }
    next = size_t((uint64_t(pct + 1) * n + 99) / 100);
  }
};

// Parses the records whose '>' lies in [begin, end); end is a record start or the text's end.
// Touches nothing but its own output, so parts of one text can be parsed side by side.
void parseRecords(const char* t, size_t n, size_t begin, size_t end, TextBlock& block, ParsedPart& out,
                  Progress* progress) {
  PassedPages pages(std::string_view(t + begin, end - begin));
  size_t p = begin;
  bool sized = false;
  for (;;) {
    const void* gt = p < end ? std::memchr(t + p, '>', end - p) : nullptr;
    if (!gt) break;
    size_t h = size_t(static_cast<const char*>(gt) - t) + 1;

    // Title: from the first printable byte of the header line up to two spaces or the line end.
    while (h < n && t[h] != '\r' && t[h] != '\n' && !printable(static_cast<unsigned char>(t[h]))) ++h;
    size_t te = h;
    if (h < n && printable(static_cast<unsigned char>(t[h]))) {
      while (te < n && t[te] != '\r' && t[te] != '\n' && !(t[te] == ' ' && te + 1 < n && t[te + 1] == ' ')) ++te;
    }
    ParsedRecord rec;
    rec.titleAt = out.titles.size();
    rec.titleSize = te - h;
    out.titles.append(t + h, te - h);
    while (te < n && t[te] != '\r' && t[te] != '\n') ++te;
    p = te < n ? te + 1 : n;

    // Body: up to the next '>' or the end of the text, a line at a time.
    const void* next = p < n ? std::memchr(t + p, '>', n - p) : nullptr;
    const size_t bodyEnd = next ? size_t(static_cast<const char*>(next) - t) : n;
    char* o = block.cursor();
    size_t len = 0;
    // A '/' near the end of a record or of the text is a terminator, not a residue; a '*'
    // is a residue (a stop) wherever it stands. Up to there the body is copied in one pass.
    size_t slashFrom = n >= 10 ? n - 10 : 0;
    if (next) slashFrom = std::min(slashFrom, bodyEnd >= 4 ? bodyEnd - 4 : 0);
    const size_t bulkEnd = std::clamp(slashFrom, p, bodyEnd);
    // In pieces, so the progress window moves and a closed window stops the read.
    constexpr size_t kPiece = size_t(1) << 16;
    fmt::Letters letters;
    for (size_t i = p; i < bulkEnd;) {
      if (progress && i >= progress->next) {
        progress->at(i);
        if (progress->stopped()) return;  // the window was closed: the record being read goes too
      }
      size_t m = std::min(kPiece, bulkEnd - i);
      if (progress && progress->next > i) m = std::min(m, progress->next - i);
      len += fmt::copyKept<fmt::Keep::Printable>(t + i, m, o + len, m, m, letters).taken;
      i += m;
    }
    for (size_t j = bulkEnd; j < bodyEnd; ++j) {
      const auto c = static_cast<unsigned char>(t[j]);
      if (!printable(c)) continue;
      if (c == '/' && ((next && bodyEnd - j <= 4) || n - j - 1 < 10)) continue;
      o[len++] = char(c);
      letters.seen |= fmt::kLetterKind[c];
    }
    rec.seen = letters.seen;
    rec.residues = block.take(len);
    if (!sized) {
      // Room for as many records as the first one's size suggests: grown a doubling at a
      // time, the list's fresh pages cost a fault each. Committed in one call unless the
      // guess is large beside the text (a tiny first record may be no guide at all).
      sized = true;
      const size_t bytes = end - begin;
      const size_t guess = std::min(bytes / std::max<size_t>(bodyEnd - begin, 1), bytes / 64) + 16;
      out.records.reserve(guess);
      out.titles.reserve(std::min(guess * (out.titles.size() + 8), bytes));
      if (guess * sizeof(ParsedRecord) <= bytes / 4) plat::commitFresh(out.records.data(), guess * sizeof(ParsedRecord));
    }
    out.records.push_back(std::move(rec));
    p = bodyEnd;
    pages.passed(t + p);
  }
}

// Each part's thread brings its own fresh memory and page-table work, which outweighs the
// parse it takes over for texts of a few megabytes: one part per this many bytes. A text
// read in one part also repaints the progress window at every percent, where parts report
// as each is done (a hundred repaints cost a window a tenth of a 30 MB open).
constexpr size_t kBytesPerPart = size_t(8) << 20;

size_t partsFor(size_t n) {
  const size_t parts = fmt::partCount(n);
  if (fmt::partSettings().parts) return parts;  // a count asked for
  return std::clamp<size_t>(n / kBytesPerPart, 1, parts);
}

// A '>' that opens a line always starts a record (one inside a header line doesn't).
size_t nextRecordStart(const char* t, size_t n, size_t q) {
  for (;;) {
    const void* gt = q < n ? std::memchr(t + q, '>', n - q) : nullptr;
    if (!gt) return n;
    q = size_t(static_cast<const char*>(gt) - t);
    if (t[q - 1] == '\n' || t[q - 1] == '\r') return q;
    ++q;
  }
}

}  // namespace

bool readFasta(AlignDocument& doc, std::string_view input) {
  // The whole text: a NUL is skipped like every other control byte, so records after one
  // are read as detection saw them.
  const std::string_view text = input;
  const size_t n = text.size();
  const char* t = text.data();
  DocumentHost& host = doc.host();
  const bool showProgress = n > kProgressThreshold;
  fmt::Loading loading(doc);
  if (showProgress) host.progressStart("This is a long file ... Please be patient");
  Progress progress{&host, n, &doc.loading};

  const std::vector<size_t> starts = fmt::partStarts(0, n, partsFor(n), false,
                                                     [&](size_t q) { return nextRecordStart(t, n, q); });
  const size_t parts = starts.size();
  std::vector<std::unique_ptr<TextBlock>> blocks(parts);
  std::vector<ParsedPart> records(parts);

  fmt::MarkedClassifier classifier;
  const bool finished = plat::guard([&] {
    const std::vector<std::exception_ptr> failures = plat::runParts(parts, [&](size_t k) {
      const size_t end = k + 1 < parts ? starts[k + 1] : n;
      blocks[k] = std::make_unique<TextBlock>(end - starts[k]);  // residues never outnumber the bytes
      parseRecords(t, n, starts[k], end, *blocks[k], records[k], k == 0 && showProgress && parts == 1 ? &progress : nullptr);
      blocks[k]->shrinkToFit();
    });
    size_t rows = 0;
    for (const ParsedPart& part : records) rows += part.records.size();
    const fmt::RowRoom room(doc, rows);
    for (size_t k = 0; k < parts && !loading.closed(); ++k) {
      if (failures[k]) std::rethrow_exception(failures[k]);
      if (showProgress && parts > 1) {
        progress.at(k + 1 < parts ? starts[k + 1] : n - 1);
        if (loading.closed()) break;
      }
      // The RNA mark runs through the file in order, so types are decided here.
      ParsedPart& part = records[k];
      for (auto& rec : part.records) {
        std::string type;
        int32_t cls = ClassNucleotide;
        classifier.decide(rec.seen, type, cls);
        doc.addSequence(part.titles.substr(rec.titleAt, rec.titleSize), std::move(rec.residues), std::move(type), cls);
      }
      part = {};
    }
  });
  if (!finished) {
    if (showProgress) host.progressEnd();
    showAfterError(doc);
    doc.readStopped = true;
    return loading.finish();
  }
  if (showProgress) {
    host.progressPercent(100);
    host.progressLabel("Parsing ... This may take a little while");
  }
  doc.showSequenceCount();
  host.repaintSequences();
  if (showProgress) host.progressEnd();
  doc.modified = false;
  return loading.finish();
}

bool writeFasta(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  // Streamed through one buffer: fifty residues and a line end (LF) per copy.
  fmt::FileOut out(path);
  for (const auto& s : doc.seqs) {
    if (s->consensusRow) continue;
    out.put('>');
    out.put(s->title);
    out.put('\n');
    const std::string_view r = s->data.residues;
    size_t i = 0;
    for (; i + 50 <= r.size(); i += 50) {
      char* p = out.room(51);
      std::memcpy(p, r.data() + i, 50);
      p[50] = '\n';
      out.advance(51);
    }
    out.put(r.substr(i));
    out.put('\n');
  }
  if (!out.finish()) return false;
  fmt::finishWrite(doc, path, FormatFasta, doc.modified);
  return true;
}

}  // namespace docs
