// FASTA reading and writing.
#include "documents/formatcommon.h"
#include "documents/textformats.h"
#include "platform/errors.h"

#include <cstring>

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

// Bytes that can't end up in a body: non-printables (skipped) and the two characters
// that are dropped near the end of a record or of the text.
enum : uint8_t { kSkip = 0, kKeep = 1, kStarOrSlash = 2 };
constexpr std::array<uint8_t, 256> makeBodyKinds() {
  std::array<uint8_t, 256> t{};
  for (int c = 33; c <= 126; ++c) t[size_t(c)] = kKeep;
  t['*'] = t['/'] = kStarOrSlash;
  return t;
}
constexpr auto kBodyKind = makeBodyKinds();

}  // namespace

void readFasta(AlignDocument& doc, std::string_view input) {
  const std::string_view text = fmt::untilNul(input);
  const size_t n = text.size();
  const char* t = text.data();
  DocumentHost& host = doc.host();
  const bool progress = n > kProgressThreshold;
  if (progress) host.progressStart("This is a long file ... Please be patient");

  int lastPercent = -1;
  size_t nextReport = progress ? 0 : SIZE_MAX;
  auto report = [&](size_t k) {
    const int pct = int(uint64_t(k) * 100 / n);
    if (pct != lastPercent) {
      lastPercent = pct;
      host.progressPercent(pct);
    }
    nextReport = size_t((uint64_t(pct + 1) * n + 99) / 100);
  };

  fmt::MarkedClassifier classifier;
  const bool finished = plat::guard([&] {
    size_t p = 0;
    for (;;) {
      const void* gt = p < n ? std::memchr(t + p, '>', n - p) : nullptr;
      if (!gt) break;
      size_t h = size_t(static_cast<const char*>(gt) - t) + 1;

      // Title: from the first printable byte of the header line up to two spaces or the line end.
      while (h < n && t[h] != '\r' && t[h] != '\n' && !printable(static_cast<unsigned char>(t[h]))) ++h;
      size_t te = h;
      if (h < n && printable(static_cast<unsigned char>(t[h]))) {
        while (te < n && t[te] != '\r' && t[te] != '\n' && !(t[te] == ' ' && te + 1 < n && t[te + 1] == ' ')) ++te;
      }
      std::string title(t + h, te - h);
      while (te < n && t[te] != '\r' && t[te] != '\n') ++te;
      p = te < n ? te + 1 : n;

      // Body: up to the next '>' or the end of the text.
      const void* next = p < n ? std::memchr(t + p, '>', n - p) : nullptr;
      const size_t bodyEnd = next ? size_t(static_cast<const char*>(next) - t) : n;
      std::string res;
      res.resize(bodyEnd - p);
      char* out = res.data();
      size_t len = 0;
      uint8_t seen = 0;
      size_t i = p;
      while (i < bodyEnd) {
        if (nextReport <= i) report(i);
        const size_t segEnd = std::min(bodyEnd, nextReport);
        for (; i < segEnd; ++i) {
          const auto c = static_cast<unsigned char>(t[i]);
          const uint8_t kind = kBodyKind[c];
          if (kind == kSkip) continue;
          if (kind == kStarOrSlash) {
            // Dropped when the next record starts within four bytes or the text ends within ten.
            if ((next && bodyEnd - i <= 4) || n - i - 1 < 10) continue;
          }
          out[len++] = char(c);
          seen |= fmt::kLetterKind[c];
        }
      }
      res.resize(len);
      fmt::trimCapacity(res);

      std::string type;
      int32_t cls = ClassNucleotide;
      classifier.decide(seen, type, cls);
      doc.addSequence(std::move(title), std::move(res), std::move(type), cls);
      p = bodyEnd;
    }
  });
  if (!finished) {
    if (progress) host.progressEnd();
    showAfterError(doc);
    return;
  }
  if (progress) {
    host.progressPercent(100);
    host.progressLabel("Parsing ... This may take a little while");
  }
  doc.showSequenceCount();
  host.repaintSequences();
  if (progress) host.progressEnd();
  doc.modified = false;
}

bool writeFasta(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  size_t total = 0;
  for (const auto& s : doc.seqs) total += s->title.size() + s->data.residues.size() * 52 / 50 + 8;
  std::string out;
  out.reserve(total);
  for (const auto& s : doc.seqs) {
    if (s->consensusRow) continue;
    out += '>';
    out += s->title;
    out += "\r\n";
    const std::string& r = s->data.residues;
    for (size_t i = 0; i < r.size(); i += 50) {
      const size_t k = std::min<size_t>(50, r.size() - i);
      out.append(r, i, k);
      if (k == 50) out += "\r\n";
    }
    out += "\r\n";
  }
  if (!fmt::saveBytes(path, out)) return false;
  fmt::finishWrite(doc, path, FormatFasta, doc.modified);
  return true;
}

}  // namespace docs
