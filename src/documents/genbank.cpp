// GenBank reading and writing.
#include "documents/genbank.h"

#include "documents/featurekeys.h"
#include "documents/gbfeatures.h"
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace docs {

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Byte kinds of the ORIGIN section.
enum : uint8_t { kPass, kDigit, kBlank, kLineEnd, kResidue, kEnd };
constexpr std::array<uint8_t, 256> makeOriginKinds() {
  std::array<uint8_t, 256> t{};
  for (int c = 33; c <= 126; ++c) t[size_t(c)] = kResidue;
  for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = kDigit;
  t[' '] = t['\t'] = kBlank;
  t['\r'] = t['\n'] = kLineEnd;
  t['/'] = t[0] = kEnd;
  return t;
}
constexpr std::array<uint8_t, 256> kOriginKind = makeOriginKinds();

// Every CR gets its LF, so the collected texts hold CR LF whatever the file used.
void pairCarriageReturns(std::string& s) {
  if (s.find('\r') == std::string::npos) return;
  std::string out;
  out.reserve(s.size() + 16);
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) out += '\n';
  }
  s = std::move(out);
}

// One entry as read: its header texts, title and residues, and the mask lines it had.
struct GenBankRecord {
  std::string title;
  SharedText residues;
  std::string type;
  int32_t cls = ClassNucleotide;
  HeaderTexts h;
  bool seqMask = false, numberingMask = false;  // SQM and NBM lines
  bool titledMask = false;                       // titled "MASK"
};

// What a part of the text gives: its records, and the scanner's state where it stopped.
struct GenBankPart {
  std::unique_ptr<TextBlock> block;  // residues never outnumber the text's bytes
  std::vector<GenBankRecord> records;
  size_t stopped = 0;   // the line it stopped at: at or past the next part's start, or n
  bool clean = false;   // nothing of an entry pending there
  bool kSet = false;    // a DEFINITION line set the keyword indentation
  bool kAssumed = false;  // the indentation was used before any DEFINITION of the part
  size_t k = 0;
  bool nul = false;
};

// The first line end, '/' or NUL in t[e, n), or n: one pass over a residue line rather than
// a search for each. A NUL ends the residues as '/' does (kOriginKind); past a cut the text
// reads as zeros, and a run must not go on through them to the end of the mapping.
size_t lineStop(const char* t, size_t e, size_t n) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), slash = _mm_set1_epi8('/');
  const __m128i nul = _mm_setzero_si128();
  for (; e + 16 <= n; e += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + e));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, nul)));
    if (const unsigned m = unsigned(_mm_movemask_epi8(hit))) return e + unsigned(__builtin_ctz(m));
  }
#endif
  for (; e < n; ++e)
    if (t[e] == '\n' || t[e] == '\r' || t[e] == '/' || t[e] == '\0') return e;
  return n;
}

// The text a header line of an unknown keyword is kept in (GenBankScanner::keptLine).
enum class Kept { None, Accession, DbSource, Keywords, Source, Reference, Comment };

class GenBankScanner {
 public:
  // Scans t[begin, n) line by line while the lines start before `stop`. Only the first
  // part knows the keyword indentation.
  GenBankScanner(std::string_view text, size_t begin, size_t stop, GenBankPart& part)
      : t_(text.data()), n_(text.size()), begin_(begin), stop_(stop), part_(part),
        pages_(text.data() + begin, text.data() + stop), kSet_(begin == 0) {
    part_.block = std::make_unique<TextBlock>(n_ - begin, false);
    block_ = part_.block.get();
    if (begin > 0 || stop < n_) block_->prepare(fmt::expectedKept<fmt::Keep::PrintableLetters>(t_ + begin, stop - begin));
  }

  void run() {
    size_t e = begin_;
    while (e < n_ && e < stop_) {
      size_t p = e;
      while (p < n_ && t_[p] == ' ') ++p;
      stopIfCutAt(p);
      size_t next = keyword(p, p - e);
      if (next == kNone) next = keptLine(p, p - e);
      if (next != kNone) {
        e = next;
        if (atLineHead(e)) continue;  // the next keyword line may start right here
      } else {
        e = p;
      }
      e = lineEnd(e);
      if (e < n_) ++e;
    }
    part_.stopped = e;
    const HeaderTexts& h = entry_;
    part_.clean = title_.empty() && version_.empty() && kept_ == Kept::None && !pendingSeqMask_ &&
                  !pendingNumberingMask_ && h.locus.empty() && h.definition.empty() && h.accession.empty() &&
                  h.pidNid.empty() && h.dbSource.empty() && h.keywords.empty() && h.source.empty() && h.reference.empty() &&
                  h.comment.empty() && h.features.empty();
    part_.kSet = kSet_;
    part_.kAssumed = kAssumed_;
    part_.k = k_;
    part_.nul = pages_.finish();
    block_->shrinkToFit();
  }

 private:
  static constexpr size_t kNone = size_t(-1);

  // The entry's keyword indentation; a part that uses it before learning it notes so.
  size_t k() {
    if (!kSet_) kAssumed_ = true;
    return k_;
  }

  bool at(size_t p, std::string_view letters) const {
    return n_ - p >= letters.size() && std::string_view(t_ + p, letters.size()) == letters;
  }
  // Only blanks between the line's start and e.
  bool atLineHead(size_t e) const {
    while (e > 0 && t_[e - 1] == ' ') --e;
    return e == 0 || isBreak(t_[e - 1]);
  }
  // Past the rest of a keyword, but never past its line.
  size_t skip(size_t p, size_t count) const {
    const size_t end = std::min(n_, p + count);
    while (p < end && !isBreak(t_[p])) ++p;
    return p;
  }
  size_t lineEnd(size_t p) const {
    while (p < n_ && !isBreak(t_[p])) {
      ++p;
      stopIfCut(p);
    }
    return p;
  }
  // A line that runs into a cut reads zeros to the end of the text: every 64 KB of a line
  // the read stops if the file was cut.
  void stopIfCut(size_t p) const {
    if ((p & 0xFFFF) == 0) pages_.stopIfCut();
  }
  // Up to three blanks in a row, a line end, a NUL or the end of the text.
  size_t untilThreeBlanks(size_t p) const {
    while (p < n_ && !isBreak(t_[p]) && t_[p] != '\0' && !(t_[p] == ' ' && at(p, "   "))) ++p;
    return p;
  }
  // Scans of a line end at a NUL too: past a cut the text reads as zeros, and a line must not
  // run on through them. A NUL of the file itself ends the read there anyway (untilNul).
  void stopIfCutAt(size_t p) const {
    if (p < n_ && t_[p] == '\0') pages_.stopIfCut();
  }

  // Tries the keywords at p (the line's first non-blank, `blanks` after the line start).
  // Keywords count only at the start of a line, or indented like the entry's DEFINITION.
  // Each notes which text the lines after it would go with (keptLine).
  size_t keyword(size_t p, size_t blanks) {
    if (p >= n_) return kNone;
    if (at(p, "LOCUS")) return into(Kept::Accession, locus(p));
    if (at(p, "DEFINITION")) return into(Kept::Accession, definition(p, blanks));
    if (blanks != 0 && blanks != k()) return kNone;
    switch (t_[p]) {
      case 'T': if (at(p, "TIT")) return into(Kept::Accession, title(p)); break;
      case 'S':
        if (at(p, "SQM")) return into(Kept::Accession, maskLine(p, pendingSeqMask_));
        if (at(p, "SOU")) return into(Kept::Source, collect(skip(p, 6), entry_.source, "SOURCE"));
        break;
      case 'N':
        if (at(p, "NBM")) return into(Kept::Accession, maskLine(p, pendingNumberingMask_));
        if (at(p, "NID")) return into(Kept::Accession, nonBlanks(skip(p, 3), entry_.pidNid));
        break;
      case 'A': if (at(p, "ACC")) return into(Kept::Accession, nonBlanks(skip(p, 9), entry_.accession)); break;
      case 'P': if (at(p, "PID")) return into(Kept::Accession, nonBlanks(skip(p, 3), entry_.pidNid)); break;
      case 'D': if (at(p, "DBS")) return into(Kept::DbSource, collect(skip(p, 8), entry_.dbSource, "DBSOURCE")); break;
      case 'K': if (at(p, "KEY")) return into(Kept::Keywords, collect(skip(p, 8), entry_.keywords, "KEYWORDS")); break;
      case 'R':
        if (at(p, "REF")) return into(Kept::Reference, collect(skip(p, 9), entry_.reference, "REFERENCE"));
        break;
      case 'C': if (at(p, "COM")) return into(Kept::Comment, collect(skip(p, 7), entry_.comment, "COMMENT")); break;
      case 'F': if (at(p, "FEA")) return into(Kept::None, collect(skip(p, 8), entry_.features, "FEATURES")); break;
      case 'O': if (at(p, "ORI")) return origin(p); break;
      case 'V': if (at(p, "VERSION")) return into(Kept::Accession, version(p)); break;
      default: break;
    }
    return kNone;
  }

  size_t into(Kept k, size_t e) {
    kept_ = k;
    return e;
  }

  // A header line of a keyword this reader has no text for (SEGMENT, DBLINK, PROJECT,
  // PRIMARY...) at the keywords' place, with its continuation lines: kept as read in the text
  // of the header line before it, so the writer gives it back there (as far as its fixed
  // order of texts allows); the accession text takes those after the single lines. What
  // follows the FEATURES table (BASE COUNT, CONTIG) describes the residues as they were
  // and is not kept, nor is anything outside an entry.
  size_t keptLine(size_t p, size_t blanks) {
    if (kept_ == Kept::None || p >= n_ || (blanks != 0 && blanks != k())) return kNone;
    size_t w = p;
    while (w < n_ && t_[w] >= 'A' && t_[w] <= 'Z') ++w;
    if (w - p < 2 || w >= n_ || t_[w] != ' ') return kNone;
    const std::string_view word(t_ + p, w - p);
    if (word == "BASE" || word == "CONTIG") {
      kept_ = Kept::None;
      return kNone;
    }
    std::string lines(word);
    const size_t e = collect(w, lines, {});
    std::string* text = nullptr;
    switch (kept_) {
      case Kept::DbSource: text = &entry_.dbSource; break;
      case Kept::Keywords: text = &entry_.keywords; break;
      case Kept::Source: text = &entry_.source; break;
      case Kept::Reference: text = &entry_.reference; break;
      case Kept::Comment: text = &entry_.comment; break;
      default: break;
    }
    if (text) {
      if (!text->empty() && !isBreak(text->back())) *text += "\r\n";
      *text += lines;
    } else {
      // Below the accession number, as the VERSION line is.
      while (!lines.empty() && isBreak(lines.back())) lines.pop_back();
      version_ += "\r\n";
      version_ += lines;
    }
    return e;
  }

  size_t locus(size_t p) {
    const size_t end = lineEnd(p + 5);
    entry_.locus += "LOCUS";
    entry_.locus.append(t_ + p + 5, end - p - 5);
    size_t e = end;
    while (e < n_ && isBreak(t_[e])) ++e;
    return e;
  }

  size_t definition(size_t p, size_t blanks) {
    k_ = blanks;  // the entry's keyword indentation
    kSet_ = true;
    entry_.definition += "DEFINITION";
    size_t e = p + 10;
    if (title_.empty()) {
      size_t b = e;
      while (b < n_ && t_[b] == ' ') ++b;
      size_t f = b;
      while (f < n_ && !isBreak(t_[f]) && t_[f] != '\0' && !(t_[f] == ' ' && at(f, "  "))) ++f;
      title_.assign(t_ + b, f - b);
    }
    return collect(e, entry_.definition, {});
  }

  size_t title(size_t p) {
    size_t e = skip(p, 5);
    while (e < n_ && t_[e] == ' ') ++e;
    const size_t end = untilThreeBlanks(e);
    title_.assign(t_ + e, end - e);
    return end;
  }

  size_t maskLine(size_t p, bool& pending) {
    pending = true;
    return untilThreeBlanks(skip(p, 3));
  }

  // The VERSION line goes with the accession, below it, as written.
  size_t version(size_t p) {
    const size_t end = lineEnd(p);
    version_ += "\r\n";
    version_.append(t_ + p, end - p);
    return end;
  }

  size_t nonBlanks(size_t e, std::string& out) {
    for (; e < n_ && !isBreak(t_[e]) && t_[e] != '\0'; ++e)
      if (t_[e] != ' ') out += t_[e];
    stopIfCutAt(e);
    return e;
  }

  // A keyword's text up to the next keyword line; continuation lines lose the entry's
  // keyword indentation.
  size_t collect(size_t e, std::string& out, std::string_view word) {
    out += word;
    const size_t k = this->k();
    while (e < n_) {
      const char c = t_[e];
      // A keyword line ends the text: one indented like the entry's keywords, or one that
      // starts at the line's start when the entry's keywords are indented.
      const bool wordStart = c != ' ' && !(e + 1 < n_ && t_[e + 1] == ' ') && !isBreak(c);
      if (wordStart && ((e >= k + 1 && isBreak(t_[e - k - 1])) || (e > 0 && isBreak(t_[e - 1])))) break;
      out += c;
      ++e;
      stopIfCut(e);
      if (e + 1 < n_ && t_[e] == '\r' && t_[e + 1] == '\r') ++e;  // a doubled CR loses one
      if (e < n_ && t_[e] == ' ' && isBreak(t_[e - 1])) e = std::min(n_, e + k);
    }
    return e;
  }

  size_t origin(size_t p) {
    size_t e = lineEnd(skip(p, 5));
    // Residues go straight into one block shared by every entry. At a line's head the
    // running number is passed over; from the first blank after it the rest of the line
    // is copied a run at a time.
    TextBlock& block = *block_;
    char* out = block.cursor();
    size_t len = 0;
    fmt::Letters letters;
    int digits = 0;
    while (e < n_) {
      if (digits < 0) {
        const size_t stop = lineStop(t_, e, n_);
        const bool slash = stop < n_ && t_[stop] == '/';
        block.prepare(len + (stop - e));
        len += fmt::copyKept<fmt::Keep::Printable>(t_ + e, stop - e, out + len, stop - e, stop - e, letters).taken;
        e = stop;
        if (slash) break;
        digits = 0;
        continue;
      }
      const auto c = static_cast<unsigned char>(t_[e]);
      switch (kOriginKind[c]) {
        case kEnd:
          stopIfCutAt(e);
          goto done;
        case kDigit: ++digits; break;
        case kBlank:
          if (digits >= 1) digits = -1;
          break;
        case kLineEnd: digits = 0; break;
        case kResidue:
          block.prepare(len + 1);
          out[len++] = char(c);
          break;
        default: break;
      }
      ++e;
    }
  done:
    pages_.passed(t_ + e);
    addRecord(block.take(len));
    return e;
  }

  void addRecord(SharedText residues) {
    GenBankRecord rec;
    // The first 899 residues decide: the last protein letter or U among them wins.
    rec.type = "DNA";
    const std::string_view decide = residues.view().substr(0, 899);
    for (const char r : decide) {
      const uint8_t kind = fmt::kLetterKind[static_cast<unsigned char>(r)];
      if (kind == fmt::kProteinLetter) {
        rec.type = "Protein";
        rec.cls = ClassProtein;
      } else if (kind == fmt::kRnaLetter) {
        rec.type = "RNA";
        rec.cls = ClassNucleotide;
      }
    }
    for (std::string* s : {&entry_.definition, &entry_.dbSource, &entry_.keywords, &entry_.source,
                           &entry_.reference, &entry_.comment, &entry_.features})
      pairCarriageReturns(*s);
    entry_.accession += version_;
    version_.clear();
    kept_ = Kept::None;
    rec.h = std::move(entry_);
    entry_ = HeaderTexts{};
    rec.title = std::move(title_);
    title_.clear();
    std::string upper = rec.title;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    rec.titledMask = upper == "MASK";
    rec.residues = std::move(residues);
    rec.seqMask = pendingSeqMask_;
    rec.numberingMask = pendingNumberingMask_;
    pendingSeqMask_ = pendingNumberingMask_ = false;
    part_.records.push_back(std::move(rec));
  }

  const char* t_;
  size_t n_;
  size_t begin_, stop_;
  GenBankPart& part_;
  fmt::PartPages pages_;
  TextBlock* block_ = nullptr;
  size_t k_ = 0;  // keyword indentation, learnt from DEFINITION lines
  bool kSet_;
  bool kAssumed_ = false;
  HeaderTexts entry_;
  std::string title_;
  std::string version_;  // VERSION lines and kept lines of the accession text, each after a line break
  Kept kept_ = Kept::None;  // which text a kept header line goes with; None outside an entry's header
  bool pendingSeqMask_ = false;
  bool pendingNumberingMask_ = false;
};

// Parses the text in parts that start at LOCUS lines; empty when a part met a NUL or the
// scanner didn't stop where the next part began with nothing of an entry pending (the
// text is then read in one part).
std::vector<GenBankPart> parseGenBankParts(std::string_view text, AlignDocument::PartsRead& how) {
  how = AlignDocument::PartsRead::One;
  const size_t n = text.size();
  const char* t = text.data();
  const PassedPages watch(text);
  // In steps, each overlapping the next by a word: a search that runs into a cut stops there.
  const auto findLocus = [&](size_t q) -> const void* {
    constexpr size_t kStep = size_t(1) << 20;
    for (; q < n; q += kStep) {
      if (const void* l = memmem(t + q, std::min(n, q + kStep + 4) - q, "LOCUS", 5)) return l;
      watch.stopIfCut();
    }
    return nullptr;
  };
  const std::vector<size_t> starts = fmt::partStarts(0, n, fmt::partCount(n), true, [&](size_t q) {
    for (;;) {
      const void* l = findLocus(q);
      if (!l) return n;
      q = size_t(static_cast<const char*>(l) - t);
      if (isBreak(t[q - 1])) return q;
      ++q;
    }
  });
  const size_t parts = starts.size();
  if (parts < 2) return {};
  std::vector<GenBankPart> out(parts);
  const auto failures = plat::runParts(parts, [&](size_t k) {
    const size_t end = k + 1 < parts ? starts[k + 1] : n;
    GenBankScanner(text, starts[k], end, out[k]).run();
  });
  rethrowChanged(failures);
  size_t k = 0;  // the indentation the scanner has where a part begins
  for (size_t p = 0; p < parts; ++p) {
    bool ok = !failures[p] && !out[p].nul;
    if (ok && p > 0) ok = out[p - 1].stopped == starts[p] && out[p - 1].clean && (!out[p].kAssumed || k == 0);
    if (!ok) {
      how = AlignDocument::PartsRead::OneAgain;
      return {};
    }
    if (out[p].kSet) k = out[p].k;
  }
  how = AlignDocument::PartsRead::Kept;
  return out;
}


// ---------------------------------------------------------------- writing

constexpr std::string_view kBlanks = "                              ";  // 30

void blanks(std::string& out, size_t count) { out.append(kBlanks.substr(0, count)); }

// One stored text with its line breaks as LF (CR LF and a CR alone count as one break).
void putLines(std::string& out, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      if (i + 1 >= s.size() || s[i + 1] != '\n') out += "\n";
    } else if (c == '\n') {
      out += "\n";
    } else {
      out += c;
    }
  }
}

void endLine(std::string& out, std::string_view s) {
  if (s.empty() || !isBreak(s.back())) out += "\n";
}

void singleLine(std::string& out, std::string_view s) {
  putLines(out, s);
  endLine(out, s);
}

// A stored text written line by line; `indent` writes what starts a continuation line
// and may move i past its blanks.
template <class Indent>
void block(std::string& out, std::string_view t, Indent indent, bool indentFirst = false) {
  const size_t m = t.size();
  for (size_t i = 0; i < m; ++i) {
    if ((i > 0 ? isBreak(t[i - 1]) : indentFirst) && !isBreak(t[i])) indent(i);
    const char c = t[i];
    if (c == '\r') {
      if (i + 1 >= m || t[i + 1] != '\n') out += "\n";
    } else if (c == '\n') {
      out += "\n";
    } else {
      out += c;
    }
  }
  endLine(out, t);
}

// A sub-keyword line (ORGANISM, AUTHORS, CONSRTM, PUBMED...): a word of capitals that
// the line holds before the text column, followed by a blank or the line's end.
bool subKeywordAt(std::string_view t, size_t lineStart, size_t i) {
  if (i - lineStart >= 12) return false;
  size_t w = i;
  while (w < t.size() && t[w] >= 'A' && t[w] <= 'Z') ++w;
  return w - i >= 2 && (w == t.size() || t[w] == ' ' || isBreak(t[w]));
}

// A header line of its own inside a stored text (one the reader kept with the text before
// it, such as SEGMENT, or the text's keyword again): a keyword at the line's very start that
// is none of the sub-keywords, which belong in their indented column. It is written as it
// stands.
bool ownHeaderLineAt(std::string_view t, size_t lineStart, size_t i) {
  if (i != lineStart || !subKeywordAt(t, lineStart, i)) return false;
  size_t w = i;
  while (w < t.size() && t[w] >= 'A' && t[w] <= 'Z') ++w;
  const std::string_view word = t.substr(i, w - i);
  for (std::string_view sub : {"ORGANISM", "AUTHORS", "CONSRTM", "TITLE", "JOURNAL", "MEDLINE", "PUBMED", "REMARK",
                               "STRAIN"})
    if (word == sub) return false;
  return true;
}

// Continuation lines indented by 12 blanks, whatever they had; sub-keywords by 2, as
// other readers expect them in the keyword columns; header lines of their own (in the texts
// that keep them: `ownLines`) as they stand.
void headerBlock(std::string& out, std::string_view t, std::string_view word, std::string_view padded,
                 bool ownLines = true) {
  if (!startsWith(t, word)) out += padded;
  const size_t m = t.size();
  block(out, t, [&](size_t& i) {
    const size_t lineStart = i;
    if (ownLines && ownHeaderLineAt(t, lineStart, i)) return;
    while (t[i] == ' ' && i + 1 < m) ++i;
    if (subKeywordAt(t, lineStart, i)) blanks(out, 2);
    else if (i + 1 < m) blanks(out, 12);
  });
}

void referenceBlock(std::string& out, std::string_view t) {
  if (!startsWith(t, "REFERENCE")) out += "REFERENCE   1\n";
  const size_t m = t.size();
  block(out, t, [&](size_t& i) {
    const size_t lineStart = i;
    if (ownHeaderLineAt(t, lineStart, i)) return;
    while (t[i] == ' ' && i + 1 < m) ++i;
    const std::string_view rest = t.substr(i);
    if (startsWith(rest, "REFERENCE")) return;
    for (std::string_view sub : {"AUTHORS", "TITLE", "JOURNAL", "MEDLINE", "REMARK", "STRAIN"})
      if (startsWith(rest, sub)) {
        blanks(out, 2);
        return;
      }
    // Other sub-keywords (CONSRTM, PUBMED) keep their column too; PUBMED is indented 3.
    if (subKeywordAt(t, lineStart, i)) blanks(out, startsWith(rest, "PUBMED") ? 3 : 2);
    else if (i + 1 < m) blanks(out, 12);
  });
}

// Lines of a stored FEATURES text at the standard columns, key lines at 6 and qualifiers and
// location continuations at 22, wherever the feature import reads a line the same in either:
// a line indented by 2 to 9 blanks is a key line and ends a qualifier block, as at 5; one of
// 21 or more is a qualifier or continuation, as at 21, and so is a qualifier line ('/', '"'
// or blanks) of 11 or more. A line at the line's start, which would end the table when the
// file is read again, gets the one blank that changes nothing else. Other lines keep their
// blanks: moved, they would join or leave an entry's qualifiers, or become a key line.
size_t tableIndent(std::string_view t, size_t lineStart, size_t i) {
  const size_t have = i - lineStart;
  const bool qualifier = i >= t.size() || isBreak(t[i]) || t[i] == '/' || t[i] == '"' || t[i] == ' ';
  if (have >= 21 || (qualifier && have >= 11)) return 21;
  if (have >= 2 && have <= 9) return 5;
  return have == 0 ? 1 : have;
}

// Lines of a stored table, each from its start. Only the table's first line is its header
// (`tableStart`: t begins there); any other line, whatever word it starts with, keeps its
// place in the table.
void tableLines(std::string& out, std::string_view t, bool tableStart = false) {
  if (t.empty()) return;
  const size_t m = t.size();
  block(out, t, [&](size_t& i) {
    const size_t lineStart = i;
    while (t[i] == ' ' && i + 1 < m) ++i;
    if (tableStart && lineStart == 0) {
      std::string head(t.substr(i, 8));
      for (char& c : head) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
      if (head == "FEATURES") return;
    }
    blanks(out, tableIndent(t, lineStart, i));
  }, true);
}

constexpr std::string_view kFeaturesHeader = "FEATURES             Location/Qualifiers\n";

// A feature's description as qualifier lines: later lines indented by at least 21 blanks.
std::string qualifierText(std::string_view d) {
  std::string lf;
  lf.reserve(d.size());
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i] == '\r') {
      if (i + 1 >= d.size() || d[i + 1] != '\n') lf += '\n';
    } else {
      lf += d[i];
    }
  }
  std::string out;
  out.reserve(lf.size() + 32);
  for (size_t i = 0; i < lf.size(); ++i) {
    out += lf[i];
    if (lf[i] == '\n') {
      size_t have = 0;
      while (i + 1 + have < lf.size() && lf[i + 1 + have] == ' ') ++have;
      if (have < 21) blanks(out, 21 - have);
    }
  }
  return out;
}

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// The key column of a feature: its key's name, cut or padded to 16 characters.
void keyColumn(std::string& out, int32_t keyIndex) {
  out += "     ";
  const std::string_view name = kFeatureKeyNames[keyIndex >= 0 && keyIndex < kFeatureKeyCount ? size_t(keyIndex) : 0];
  out.append(name.substr(0, 16));
  if (name.size() < 16) blanks(out, 16 - name.size());
}

// The key column of a saved entry: the key as the stored table wrote it when the feature
// still has that key (a key typed for the import, "gene" or "ncRNA", is no table name),
// else the table's name; at least one blank before the location.
void keyColumn(std::string& out, int32_t keyIndex, std::string_view written) {
  if (written.empty() || featureKeyIndex(written) != keyIndex) return keyColumn(out, keyIndex);
  out += "     ";
  out += written;
  blanks(out, written.size() < 16 ? 16 - written.size() : 1);
}

bool upperEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Names the import gives ("exon 3": the feature's key and a number) carry nothing a
// reader would not make again.
bool automaticName(std::string_view name, int32_t keyIndex, std::string_view writtenKey = {}) {
  const size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos || blank + 1 == name.size()) return false;
  for (char c : name.substr(blank + 1))
    if (!isDigitChar(c)) return false;
  const std::string_view key = name.substr(0, blank);
  if (!writtenKey.empty() && upperEqual(key, writtenKey) && featureKeyIndex(writtenKey) == keyIndex) return true;
  if (keyIndex <= 0 || keyIndex >= kFeatureKeyCount) return false;
  return featureKeyIndex(key) == keyIndex;
}

std::string labelQualifier(const std::string& name) {
  std::string q = "/label=\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The feature's qualifiers: its description (lines beginning with '/' as they are, other
// text as a note) with its name as the /label, so the file reads back under it. A name
// the description's /label already gives, or one the import would give again, adds
// nothing; a renamed feature's /label is replaced where it stands, so it keeps one.
// `emptyNote`: an empty description is written as an empty note.
void qualifierLines(std::string& out, const annotationStruct& a, std::string_view writtenKey = {},
                    bool emptyNote = false) {
  std::string name = plat::trim(a.name);
  for (char& c : name)
    if (isBreak(c)) c = ' ';
  std::string description = a.description;
  const auto label = gbfeat::labelQualifierSpan(description);
  if (label && !name.empty()) {
    if (gbfeat::labelQualifier(description) != name)
      description.replace(label->first, label->second - label->first, labelQualifier(name));
  } else if (!name.empty() && !automaticName(name, a.keyIndex, writtenKey)) {
    blanks(out, 21);
    out += labelQualifier(name) + "\n";
  }
  if (description.empty() && !emptyNote) return;
  const std::string d = qualifierText(description);
  blanks(out, 21);
  if (d.size() > 1 && d[0] == '/') {
    putLines(out, d);
  } else {
    // A quote inside a note is doubled, as GenBank escapes it.
    std::string quoted;
    for (char c : d) {
      quoted += c;
      if (c == '"') quoted += '"';
    }
    out += "/note=\"";
    putLines(out, quoted);
    out += '"';
  }
  out += "\n";
}

// One feature as a key line and its qualifiers, its residue numbers as stored (the
// export of the features as a table).
void annotationEntry(std::string& out, const annotationStruct& a) {
  keyColumn(out, a.keyIndex);
  out += std::to_string(a.trueStart) + ".." + std::to_string(a.trueEnd) + "\n";
  qualifierLines(out, a, {}, true);
}

void featuresFromAnnotations(std::string& out, const seqStruct& s) {
  if (s.annotations.empty()) return;
  out += kFeaturesHeader;
  for (const auto& a : s.annotations) annotationEntry(out, a);
}

// ---- The FEATURES table of a save: the record's features as edited.

std::string rangeText(int32_t a, int32_t b) { return std::to_string(a) + ".." + std::to_string(b); }

// A location written from column 22, wrapped after a comma before column 80.
void locationLines(std::string& out, const std::string& loc) {
  constexpr size_t kWidth = 79 - 21;
  size_t at = 0;
  while (loc.size() - at > kWidth) {
    size_t cut = loc.rfind(',', at + kWidth - 1);
    if (cut == std::string::npos || cut < at) cut = loc.find(',', at + kWidth);
    if (cut == std::string::npos) break;
    out.append(loc, at, cut + 1 - at);
    out += "\n";
    blanks(out, 21);
    at = cut + 1;
  }
  out.append(loc, at);
  out += "\n";
}

// A feature and the pieces of the same join that follow it ("join #1 to <name>", as the
// import names them) as one entry: a reversed feature is the complement strand, a join of
// reversed pieces the complement of the join.
void featureGroupEntry(std::string& out, const std::vector<const annotationStruct*>& pieces,
                       std::string_view writtenKey) {
  const annotationStruct& head = *pieces.front();
  keyColumn(out, head.keyIndex, writtenKey);
  auto reversed = [](const annotationStruct* p) { return p->trueStart > p->trueEnd; };
  std::string loc;
  if (pieces.size() == 1) {
    loc = reversed(&head) ? "complement(" + rangeText(head.trueEnd, head.trueStart) + ")"
                          : rangeText(head.trueStart, head.trueEnd);
  } else if (std::all_of(pieces.begin(), pieces.end(), reversed)) {
    loc = "complement(join(";
    for (size_t k = 0; k < pieces.size(); ++k)
      loc += (k ? "," : "") + rangeText(pieces[k]->trueEnd, pieces[k]->trueStart);
    loc += "))";
  } else {
    loc = "join(";
    for (size_t k = 0; k < pieces.size(); ++k) {
      const annotationStruct* p = pieces[k];
      loc += k ? "," : "";
      loc += reversed(p) ? "complement(" + rangeText(p->trueEnd, p->trueStart) + ")" : rangeText(p->trueStart, p->trueEnd);
    }
    loc += ")";
  }
  locationLines(out, loc);
  qualifierLines(out, head, writtenKey);
}

// Which later pieces belong to which feature: "join #<n> to <name>".
struct JoinPieces {
  std::multimap<std::string, std::pair<int, size_t>> byHead;  // head name -> (n, feature index)
  std::vector<bool> isPiece;

  explicit JoinPieces(const std::vector<annotationStruct>& list) : isPiece(list.size(), false) {
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& d = list[i].description;
      if (!startsWith(d, "join #")) continue;
      size_t p = 6;
      int n = 0;
      while (p < d.size() && d[p] >= '0' && d[p] <= '9' && n < 1000000) n = n * 10 + (d[p++] - '0');
      if (p == 6 || d.compare(p, 4, " to ") != 0) continue;
      byHead.emplace(d.substr(p + 4), std::pair(n, i));
      isPiece[i] = true;
    }
  }
};

class EditedTable {
 public:
  EditedTable(std::string& out, const seqStruct& s)
      : out_(out), s_(s), pieces_(s.annotations), written_(s.annotations.size(), false),
        taken_(s.annotations.size(), false) {
    for (size_t i = 0; i < s.annotations.size(); ++i) byName_.emplace(s.annotations[i].name, i);
  }

  void write() {
    const std::string_view t = s_.features;
    const std::vector<std::string> keys = importedKeys();
    // The entries the import turned into features, as it reads the table.
    std::vector<gbfeat::Entry> entries;
    const std::vector<annotationStruct> made =
        keys.empty() ? std::vector<annotationStruct>{}
                     : gbfeat::parseFeatures(t, gbfeat::recordOptions(s_, keys), &featureKeyIndex, nullptr, &entries);
    // Each entry: as read when its features are all there as made; else the feature that is
    // still the entry's (under its name; renamed, at its place; moved too, with its
    // qualifiers) takes its place; else it was deleted.
    constexpr size_t kAsRead = size_t(-1), kNone = size_t(-2);
    std::vector<size_t> fate(entries.size(), kNone);
    for (size_t e = 0; e < entries.size(); ++e)
      if (takeUnchanged(made, entries[e])) fate[e] = kAsRead;
    using Key = std::tuple<std::string, int32_t, int32_t, int32_t>;
    const std::function<Key(const annotationStruct&)> sameFeature[] = {
        [](const annotationStruct& f) { return Key{f.name, 0, 0, 0}; },
        [](const annotationStruct& f) { return Key{{}, f.keyIndex, f.trueStart, f.trueEnd}; },
        [](const annotationStruct& f) { return Key{f.description.empty() ? "\n" : f.description, f.keyIndex, 0, 0}; },
    };
    for (const auto& key : sameFeature) {
      std::multimap<Key, size_t> open;
      for (size_t i = 0; i < s_.annotations.size(); ++i)
        if (!written_[i] && !taken_[i] && !pieces_.isPiece[i]) open.emplace(key(s_.annotations[i]), i);
      for (size_t e = 0; e < entries.size() && !open.empty(); ++e) {
        if (fate[e] != kNone) continue;
        const annotationStruct& head = made[entries[e].first];
        if (&key == &sameFeature[2] && head.description.empty()) continue;
        const auto it = open.lower_bound(key(head));  // the first in the record's order
        if (it == open.end() || it->first != key(head)) continue;
        fate[e] = it->second;
        taken_[it->second] = true;
        open.erase(it);
      }
    }

    if (!startsWith(t, "FEATURES")) out_ += kFeaturesHeader;
    size_t at = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
      const gbfeat::Entry& entry = entries[e];
      tableLines(out_, t.substr(at, entry.begin - at), at == 0);  // never turned into features: as read
      if (fate[e] == kAsRead) tableLines(out_, t.substr(entry.begin, entry.end - entry.begin));
      else if (fate[e] != kNone) writeGroup(fate[e], entry.key);
      at = entry.end;
    }
    tableLines(out_, t.substr(at), at == 0);
    writeRest();
  }

  // Without a stored table: every feature, the pieces of a join together.
  void writeAll() {
    if (s_.annotations.empty()) return;
    out_ += kFeaturesHeader;
    writeRest();
  }

 private:
  static bool same(const annotationStruct& a, const annotationStruct& b) {
    return a.keyIndex == b.keyIndex && a.trueStart == b.trueStart && a.trueEnd == b.trueEnd && a.name == b.name &&
           a.description == b.description;
  }

  std::optional<size_t> find(const annotationStruct& f) const {
    const auto [lo, hi] = byName_.equal_range(f.name);
    for (auto it = lo; it != hi; ++it)
      if (!written_[it->second] && same(s_.annotations[it->second], f)) return it->second;
    return std::nullopt;
  }

  // Every feature the entry made is there as made: they are taken, and the entry is
  // written as read.
  bool takeUnchanged(const std::vector<annotationStruct>& made, const gbfeat::Entry& entry) {
    std::vector<size_t> found;
    for (size_t k = entry.first; k < entry.first + entry.count; ++k) {
      const auto i = find(made[k]);
      if (!i || std::find(found.begin(), found.end(), *i) != found.end()) return false;
      found.push_back(*i);
    }
    for (size_t i : found) written_[i] = true;
    return !found.empty();
  }

  // What no entry of the table took, after it.
  void writeRest() {
    for (size_t i = 0; i < s_.annotations.size(); ++i)
      if (!written_[i] && !(pieces_.isPiece[i] && headOf(i))) writeGroup(i, {});
  }

  std::optional<size_t> unwrittenHead(const std::string& name) const {
    const auto [lo, hi] = byName_.equal_range(name);
    for (auto it = lo; it != hi; ++it)
      if (!written_[it->second] && !pieces_.isPiece[it->second]) return it->second;
    return std::nullopt;
  }

  // The unwritten feature a join piece belongs to, when there is one.
  std::optional<size_t> headOf(size_t piece) const {
    const std::string& d = s_.annotations[piece].description;
    const auto head = unwrittenHead(d.substr(d.find(" to ") + 4));
    return head && *head != piece ? head : std::nullopt;
  }

  void writeGroup(size_t head, std::string_view writtenKey) {
    std::vector<std::pair<int, size_t>> later;
    const auto [lo, hi] = pieces_.byHead.equal_range(s_.annotations[head].name);
    for (auto it = lo; it != hi; ++it)
      if (it->second.second != head && !written_[it->second.second]) later.push_back(it->second);
    std::stable_sort(later.begin(), later.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<const annotationStruct*> group{&s_.annotations[head]};
    written_[head] = true;
    for (const auto& [n, i] : later) {
      group.push_back(&s_.annotations[i]);
      written_[i] = true;
    }
    featureGroupEntry(out_, group, writtenKey);
  }

  // The keys the last import took, as it kept them. A record without that list (read from
  // an older project file) counts the keys of its table under which the import makes a
  // feature the record still has, by name and key: spelt as the table writes them (a key
  // typed for the import), as the key list does or as the features' names do. Of the
  // spellings of one key, the one under which the import makes the most of the record's
  // features by name is the one it took: a /label names a feature alike under every
  // spelling, the running numbers of the others ("gene 2", "Gene 2") tell them apart.
  std::vector<std::string> importedKeys() const {
    std::vector<std::string> keys;
    const std::string& kept = s_.importedFeatureKeys;
    for (size_t b = 0; b < kept.size();) {
      const size_t e = std::min(kept.find('\n', b), kept.size());
      if (e > b) keys.emplace_back(kept, b, e - b);
      b = e + 1;
    }
    if (!keys.empty() || s_.annotations.empty()) return keys;
    std::vector<std::string> candidates;
    const std::string_view t = s_.features;
    for (size_t line = 0; line < t.size();) {
      size_t i = line;
      while (i < t.size() && t[i] == ' ') ++i;
      size_t w = i;
      while (w < t.size() && t[w] != ' ' && !isBreak(t[w])) ++w;
      if (i - line < 21 && w > i && t[i] != '/' && t[i] != '"' && !(line == 0 && startsWith(t, "FEATURES")))
        candidates.emplace_back(t.substr(i, w - i));
      line = w;
      while (line < t.size() && !isBreak(t[line])) ++line;
      while (line < t.size() && isBreak(t[line])) ++line;
    }
    for (const auto& a : s_.annotations)
      if (a.keyIndex > 0 && a.keyIndex < kFeatureKeyCount) candidates.emplace_back(kFeatureKeys[size_t(a.keyIndex)]);
    // The spelling a name the import gave carries ("GENE 2": a key typed as "GENE").
    for (const auto& a : s_.annotations) {
      const size_t blank = a.name.rfind(' ');
      if (blank == std::string::npos || blank == 0 || blank + 1 == a.name.size() ||
          a.name.find(' ') != blank || !std::all_of(a.name.begin() + long(blank) + 1, a.name.end(), isDigitChar))
        continue;
      candidates.emplace_back(a.name, 0, blank);
    }
    auto found = [&](const std::string& spelling) {
      size_t n = 0;
      const std::vector<std::string> one{spelling};
      for (const auto& f : gbfeat::parseFeatures(t, gbfeat::recordOptions(s_, one), &featureKeyIndex)) {
        const auto [lo, hi] = byName_.equal_range(f.name);
        if (std::any_of(lo, hi, [&](const auto& it) { return s_.annotations[it.second].keyIndex == f.keyIndex; })) ++n;
      }
      return n;
    };
    std::set<std::string> tried;
    for (size_t k = 0; k < candidates.size(); ++k) {
      const std::string& c = candidates[k];
      if (std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return upperEqual(key, c); }) ||
          !tried.insert(c).second)
        continue;
      // Every spelling of this key; the first of the best wins.
      std::string best;
      size_t most = 0;
      std::set<std::string> spellings;
      for (size_t j = k; j < candidates.size(); ++j) {
        if (!upperEqual(candidates[j], c) || !spellings.insert(candidates[j]).second) continue;
        tried.insert(candidates[j]);
        if (const size_t n = found(candidates[j]); n > most) {
          most = n;
          best = candidates[j];
        }
      }
      if (most > 0) keys.push_back(best);
    }
    return keys;
  }

  std::string& out_;
  const seqStruct& s_;
  JoinPieces pieces_;
  std::vector<bool> written_, taken_;
  std::multimap<std::string, size_t> byName_;
};

void residueLines(std::string& out, std::string_view r) {
  const size_t n = r.size();
  char line[96];  // LF, 9 columns of number, a blank, 50 residues with 9 blanks between blocks, one more
  for (size_t j = 0; j < n; j += 50) {
    char* p = line;
    *p++ = '\n';
    char digits[24];
    size_t d = 0;
    for (size_t v = j + 1; v; v /= 10) digits[d++] = char('0' + v % 10);
    for (size_t b = d; b < 9; ++b) *p++ = ' ';
    while (d) *p++ = digits[--d];
    *p++ = ' ';
    const size_t end = std::min(n, j + 50);
    for (size_t b = j; b < end; b += 5) {
      const size_t e = std::min(end, b + 5);
      std::memcpy(p, r.data() + b, e - b);
      p += e - b;
      if (e % 5 == 0 && e - j < 50) *p++ = ' ';
    }
    out.append(line, size_t(p - line));
  }
  out += "\n//\n";
}

// The LOCUS name is one word: the title without its end blanks, inner blanks as '_'; an
// empty title gives "Seq<n>". The record's title itself travels on the TITLE line.
std::string locusName(const std::string& title, int index) {
  std::string name = plat::trim(title);
  if (name.empty()) return "Seq" + std::to_string(index + 1);
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';
  return name;
}

void entry(std::string& out, const AlignDocument& doc, int index, bool annotationsAsFeatures) {
  const seqStruct& s = doc[index];
  const std::string_view r = s.data.residues.view();
  const std::string length = std::to_string(r.size()) + (s.data.residueClass == ClassNucleotide ? " bp" : " aa");

  if (s.locus.empty()) {
    out += "LOCUS       " + locusName(s.title, index) + "       " + length + "\n";
  } else {
    if (!startsWith(s.locus, "LOCUS")) out += "LOCUS       ";
    singleLine(out, s.locus);
  }
  if (s.definition.empty()) out += "DEFINITION  " + s.title + "     " + length + "\n";
  else headerBlock(out, s.definition, "DEFINITION", "DEFINITION  ", false);
  out += "TITLE       ";
  singleLine(out, s.title);
  if (index == doc.seqMaskIndex) out += "SQM\n";
  if (index == doc.numberingMaskIndex) out += "NBM\n";
  if (!s.accession.empty()) {
    // The accession number, and the VERSION line the reader keeps below it; a VERSION line
    // without an accession number stands alone.
    std::string_view accession = s.accession;
    if (isBreak(accession.front())) {
      while (!accession.empty() && isBreak(accession.front())) accession.remove_prefix(1);
    } else {
      out += "ACCESSION   ";
    }
    if (!accession.empty()) singleLine(out, accession);
  }
  if (!s.pidNid.empty()) {
    out += s.data.residueClass != ClassProtein ? "NID         " : "PID         ";
    singleLine(out, s.pidNid);
  }
  if (!s.dbSource.empty()) headerBlock(out, s.dbSource, "DBSOURCE", "DBSOURCE    ");
  if (!s.keywords.empty()) headerBlock(out, s.keywords, "KEYWORDS", "KEYWORDS    ");
  if (!s.source.empty()) headerBlock(out, s.source, "SOURCE", "SOURCE      ");
  if (!s.reference.empty()) referenceBlock(out, s.reference);
  if (!s.comment.empty()) headerBlock(out, s.comment, "COMMENT", "COMMENT     ");
  // A save writes the features as edited: the stored table's entries that never became
  // features and those still as imported as they were read, the others from the features.
  if (annotationsAsFeatures) featuresFromAnnotations(out, s);
  else if (s.features.empty()) EditedTable(out, s).writeAll();
  else EditedTable(out, s).write();
  out += "ORIGIN\n";
  residueLines(out, r);
}

}  // namespace

std::string genBankQualifierText(std::string_view text) { return qualifierText(text); }
void genBankResidueLines(std::string& out, std::string_view residues) { residueLines(out, residues); }

bool readGenBank(AlignDocument& doc, std::string_view input) {
  std::vector<GenBankPart> parts = parseGenBankParts(input, doc.partsRead);
  if (parts.empty()) {
    // Parts that met zeros may have met a cut: then nothing is read again.
    if (doc.partsRead == AlignDocument::PartsRead::OneAgain) throwIfChanged(input);
    const std::string_view text = fmt::untilNul(input);
    parts.resize(1);
    GenBankScanner(text, 0, text.size(), parts[0]).run();
  }
  doc.loading = true;
  size_t rows = 0;
  for (const GenBankPart& part : parts) rows += part.records.size();
  const fmt::RowRoom room(doc, rows);
  try {
    DocumentHost& host = doc.host();
    for (size_t k = 0; k < parts.size() && doc.loading; ++k) {
      for (GenBankRecord& rec : parts[k].records) {
        const int index = doc.seqCount();
        bool seqMask = rec.seqMask, numberingMask = rec.numberingMask;
        // A record titled "MASK" is a mask, whether the title came from a TITLE line or from
        // DEFINITION: every file this program writes has a TITLE line, so one rule keeps a
        // saved and reopened document as it was.
        if (rec.titledMask) {
          if (doc.seqMaskIndex == -1) seqMask = true;
          if (doc.numberingMaskIndex == -1) numberingMask = true;
        }
        doc.addSequence(std::move(rec.title), std::move(rec.residues), std::move(rec.type), rec.cls,
                        std::move(rec.h));
        // Masks are set only once their record exists.
        if (seqMask) doc.seqMaskIndex = index;
        if (numberingMask) doc.numberingMaskIndex = index;
        const int count = doc.seqCount();
        if (count == 200) host.repaintSequences();  // the first rows show while the rest loads
        host.processMessages();
        if (count % 100 == 0) host.showSequenceCount(std::to_string(count) + " sequences loaded ...");
        if (!doc.loading) break;
      }
    }
  } catch (...) {
    // The limit refusal or a failure: what was read stays, the window is usable again.
    doc.loading = false;
    doc.showSequenceCount();
    doc.host().repaintSequences();
    throw;
  }
  parts.clear();
  const bool closed = !doc.loading;
  if (closed) doc.host().closeWindow();
  fmt::finishRead(doc);
  doc.loading = false;
  return !closed;
}

std::string genBankLocusName(const std::string& title, int index) { return locusName(title, index); }

std::string genBankText(const AlignDocument& doc, bool featuresFromAnnotations) {
  // Enough for the whole file, so the text is never moved while it grows.
  size_t total = 0;
  for (const auto& s : doc.seqs) {
    total += s->data.residues.size() * 72 / 50 + 3 * s->title.size() + 256;
    for (const std::string* h : {&s->locus, &s->definition, &s->accession, &s->pidNid, &s->dbSource, &s->keywords,
                                 &s->source, &s->reference, &s->comment, &s->features})
      total += h->size() * 2;
    for (const auto& a : s->annotations) total += 80 + a.description.size() * 2;
  }
  std::string out;
  out.reserve(total);
  for (int i = 0; i < doc.seqCount(); ++i)
    if (!doc[i].consensusRow) entry(out, doc, i, featuresFromAnnotations);
  return out;
}

bool writeGenBank(AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  // One entry at a time into the streamed save; the entry's text is reused.
  fmt::FileOut out(path);
  std::string one;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (doc[i].consensusRow) continue;
    one.clear();
    entry(one, doc, i, false);
    out.put(one);
  }
  if (!out.finish()) return false;
  fmt::finishWrite(doc, path, FormatGenBank, doc.modified);
  return true;
}

bool writeGenBankFeatures(const AlignDocument& doc, const std::string& path) {
  if (!fmt::consensusQuestion(doc)) return false;
  return fmt::saveBytes(path, genBankText(doc, true));
}

}  // namespace docs
