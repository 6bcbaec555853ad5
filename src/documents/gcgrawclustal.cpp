// The read-only formats: GCG, raw and Clustal.
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <array>
#include <cstring>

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

    // Counted first, so the residues fill one exact block, then copied a run at a time.
    auto keep = [&](size_t k) { return printable(static_cast<unsigned char>(t[k])) && !isDigit(static_cast<unsigned char>(t[k])); };
    size_t count = 0;
    for (size_t k = i; k < n; ++k) count += keep(k);
    std::string res;
    res.reserve(count);
    fmt::LastLetterClassifier cls;
    while (i < n) {
      size_t e = i;
      while (e < n && keep(e)) ++e;
      for (size_t k = i; k < e && res.size() + (k - i) < 899; ++k) cls.see(static_cast<unsigned char>(t[k]));
      res.append(t + i, e - i);
      i = e;
      while (i < n && !keep(i)) ++i;
    }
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
    std::string res;
    res.reserve(text.size());
    uint8_t seen = 0;
    for (unsigned char c : text) {
      if (!printable(c)) continue;
      res += char(c);
      seen |= fmt::kLetterKind[c];
    }
    fmt::trimCapacity(res);
    fmt::MarkedClassifier classifier;
    std::string type;
    int32_t cls = ClassNucleotide;
    classifier.decide(seen, type, cls);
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

  struct Row {
    std::string name, residues;
    fmt::LastLetterClassifier cls;
  };
  std::vector<Row> rows;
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
      while (i < n && !endsClustalLine(at(i))) {
        size_t e = i;
        while (e < n && kClustalResidue[at(e)]) ++e;
        if (e > i) {
          row.residues.append(t + i, e - i);
          for (size_t q = e; q > i; --q)
            if (const uint8_t k = fmt::kLetterKind[at(q - 1)]) {
              row.cls.last = k;
              break;
            }
          i = e;
        }
        while (i < n && (at(i) == ' ' || isDigit(at(i)))) ++i;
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
        // Room for every block at once, estimated from the first: the rows grow in place.
        const size_t firstBytes = std::max<size_t>(i, 1);
        size_t got = 0;
        for (size_t r = 0; r < largest; ++r) got += rows[r].residues.size();
        const double share = double(got) / double(firstBytes);
        for (size_t r = 0; r < largest; ++r) {
          const size_t want = size_t(share * double(n) / double(largest) * 1.02) + 64;
          rows[r].residues.reserve(std::min(want, n));
        }
      }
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
      fmt::trimCapacity(rows[s].residues);
      doc.addSequence(std::move(rows[s].name), std::move(rows[s].residues), rows[s].cls.type(), rows[s].cls.cls());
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
