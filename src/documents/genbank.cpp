// GenBank reading and writing.
#include "documents/genbank.h"

#include "documents/featurekeys.h"
#include "documents/formatcommon.h"
#include "documents/mappedfile.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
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

// The first line end or '/' in t[e, n), or n: one pass over a residue line rather than a
// search for each.
size_t lineStop(const char* t, size_t e, size_t n) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), slash = _mm_set1_epi8('/');
  for (; e + 16 <= n; e += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + e));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, slash));
    if (const unsigned m = unsigned(_mm_movemask_epi8(hit))) return e + unsigned(__builtin_ctz(m));
  }
#endif
  for (; e < n; ++e)
    if (t[e] == '\n' || t[e] == '\r' || t[e] == '/') return e;
  return n;
}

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
      const size_t next = keyword(p, p - e);
      if (next != kNone) {
        e = next;
        if (atLineHead(e)) continue;  // the next keyword line may start right here
      } else {
        e = p;
      }
      while (e < n_ && !isBreak(t_[e])) ++e;
      if (e < n_) ++e;
    }
    part_.stopped = e;
    const HeaderTexts& h = entry_;
    part_.clean = title_.empty() && !pendingSeqMask_ && !pendingNumberingMask_ &&
                  h.locus.empty() && h.definition.empty() && h.accession.empty() && h.pidNid.empty() &&
                  h.dbSource.empty() && h.keywords.empty() && h.source.empty() && h.reference.empty() &&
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
    while (p < n_ && !isBreak(t_[p])) ++p;
    return p;
  }
  // Up to three blanks in a row, a line end or the end of the text.
  size_t untilThreeBlanks(size_t p) const {
    while (p < n_ && !isBreak(t_[p]) && !(t_[p] == ' ' && at(p, "   "))) ++p;
    return p;
  }

  // Tries the keywords at p (the line's first non-blank, `blanks` after the line start).
  // Keywords count only at the start of a line, or indented like the entry's DEFINITION.
  size_t keyword(size_t p, size_t blanks) {
    if (p >= n_) return kNone;
    if (at(p, "LOCUS")) return locus(p);
    if (at(p, "DEFINITION")) return definition(p, blanks);
    if (blanks != 0 && blanks != k()) return kNone;
    switch (t_[p]) {
      case 'T': if (at(p, "TIT")) return title(p); break;
      case 'S':
        if (at(p, "SQM")) return maskLine(p, pendingSeqMask_);
        if (at(p, "SOU")) return collect(skip(p, 6), entry_.source, "SOURCE");
        break;
      case 'N':
        if (at(p, "NBM")) return maskLine(p, pendingNumberingMask_);
        if (at(p, "NID")) return nonBlanks(skip(p, 3), entry_.pidNid);
        break;
      case 'A': if (at(p, "ACC")) return nonBlanks(skip(p, 9), entry_.accession); break;
      case 'P': if (at(p, "PID")) return nonBlanks(skip(p, 3), entry_.pidNid); break;
      case 'D': if (at(p, "DBS")) return collect(skip(p, 8), entry_.dbSource, "DBSOURCE"); break;
      case 'K': if (at(p, "KEY")) return collect(skip(p, 8), entry_.keywords, "KEYWORDS"); break;
      case 'R': if (at(p, "REF")) return collect(skip(p, 9), entry_.reference, "REFERENCE"); break;
      case 'C': if (at(p, "COM")) return collect(skip(p, 7), entry_.comment, "COMMENT"); break;
      case 'F': if (at(p, "FEA")) return collect(skip(p, 8), entry_.features, "FEATURES"); break;
      case 'O': if (at(p, "ORI")) return origin(p); break;
      default: break;
    }
    return kNone;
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
      while (f < n_ && !isBreak(t_[f]) && !(t_[f] == ' ' && at(f, "  "))) ++f;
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

  size_t nonBlanks(size_t e, std::string& out) {
    for (; e < n_ && !isBreak(t_[e]); ++e)
      if (t_[e] != ' ') out += t_[e];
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
        case kEnd: goto done;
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
  bool pendingSeqMask_ = false;
  bool pendingNumberingMask_ = false;
};

// Parses the text in parts that start at LOCUS lines; empty when a part met a NUL or the
// scanner didn't stop where the next part began with nothing of an entry pending (the
// text is then read in one part).
std::vector<GenBankPart> parseGenBankParts(std::string_view text) {
  const size_t n = text.size();
  const char* t = text.data();
  const std::vector<size_t> starts = fmt::partStarts(0, n, fmt::partCount(n), true, [&](size_t q) {
    for (;;) {
      const void* l = q < n ? memmem(t + q, n - q, "LOCUS", 5) : nullptr;
      if (!l) return n;
      q = size_t(static_cast<const char*>(l) - t);
      if (isBreak(t[q - 1])) return q;
      ++q;
    }
  });
  const size_t parts = starts.size();
  if (parts < 2) return {};
  std::vector<GenBankPart> out(parts);
  const auto failures = fmt::runParts(parts, [&](size_t k) {
    const size_t end = k + 1 < parts ? starts[k + 1] : n;
    GenBankScanner(text, starts[k], end, out[k]).run();
  });
  size_t k = 0;  // the indentation the scanner has where a part begins
  for (size_t p = 0; p < parts; ++p) {
    bool ok = !failures[p] && !out[p].nul;
    if (ok && p > 0) ok = out[p - 1].stopped == starts[p] && out[p - 1].clean && (!out[p].kAssumed || k == 0);
    if (!ok) {
      ++fmt::partSettings().wholeAgain;
      return {};
    }
    if (out[p].kSet) k = out[p].k;
  }
  ++fmt::partSettings().split;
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
void block(std::string& out, std::string_view t, Indent indent) {
  const size_t m = t.size();
  for (size_t i = 0; i < m; ++i) {
    if (i > 0 && isBreak(t[i - 1]) && !isBreak(t[i])) indent(i);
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

// Continuation lines indented by 12 blanks, whatever they had; sub-keywords by 2, as
// other readers expect them in the keyword columns.
void headerBlock(std::string& out, std::string_view t, std::string_view word, std::string_view padded) {
  if (!startsWith(t, word)) out += padded;
  const size_t m = t.size();
  block(out, t, [&](size_t& i) {
    const size_t lineStart = i;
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

void featuresBlock(std::string& out, std::string_view t) {
  if (!startsWith(t, "FEATURES")) out += "FEATURES             Location/Qualifiers\n";
  const size_t m = t.size();
  block(out, t, [&](size_t& i) {
    const size_t lineStart = i;
    while (t[i] == ' ' && i + 1 < m) ++i;
    std::string head(t.substr(i, 8));
    for (char& c : head) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    if (head == "FEATURES") return;
    // Lines indented less than the qualifier column are key lines, whatever the key (keys
    // outside the table too); qualifiers and location continuations go to column 22.
    if (i - lineStart < 21 && t[i] != '/' && t[i] != '"' && !isBreak(t[i])) blanks(out, 5);
    else if (i + 1 < m) blanks(out, 21);
  });
}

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

// One feature as a key line and its qualifiers. The export writes the residue numbers as
// stored; a save writes a reversed feature as complement(start..end), which reads back as
// the same feature.
void annotationEntry(std::string& out, const annotationStruct& a, bool complementForm) {
  out += "     ";
  const std::string_view name =
      kFeatureKeyNames[a.keyIndex >= 0 && a.keyIndex < kFeatureKeyCount ? size_t(a.keyIndex) : 0];
  out.append(name.substr(0, 16));
  if (name.size() < 16) blanks(out, 16 - name.size());
  if (complementForm && a.trueStart > a.trueEnd) {
    out += "complement(" + std::to_string(a.trueEnd) + ".." + std::to_string(a.trueStart) + ")";
  } else {
    out += std::to_string(a.trueStart);
    out += "..";
    out += std::to_string(a.trueEnd);
  }
  out += "\n";
  const std::string d = qualifierText(a.description);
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

void featuresFromAnnotations(std::string& out, const seqStruct& s, bool complementForm) {
  if (s.annotations.empty()) return;
  out += "FEATURES             Location/Qualifiers\n";
  for (const auto& a : s.annotations) annotationEntry(out, a, complementForm);
}

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// Whether a stored FEATURES text already gives a feature's residues as one of its locations
// or location pieces ("12..90", "<1..>567", "12^13", a single position): features read from
// the table by the annotation import are, features the user added are not.
bool inStoredTable(std::string_view plain, const annotationStruct& a) {
  const int32_t lo = std::min(a.trueStart, a.trueEnd), hi = std::max(a.trueStart, a.trueEnd);
  auto found = [&](const std::string& w, bool single) {
    for (size_t at = plain.find(w); at != std::string_view::npos; at = plain.find(w, at + 1)) {
      const char before = at > 0 ? plain[at - 1] : ' ';
      const size_t end = at + w.size();
      const char after = end < plain.size() ? plain[end] : '\n';
      if (isDigitChar(before) || isDigitChar(after) || before == '.' || before == '^') continue;
      if (single && (after == '.' || after == '^')) continue;
      return true;
    }
    return false;
  };
  const std::string a1 = std::to_string(lo), a2 = std::to_string(hi);
  if (found(a1 + ".." + a2, false) || found(a1 + "^" + a2, false)) return true;
  return lo == hi && found(a1, true);
}

// The stored FEATURES table, and after it an entry for every feature it does not hold.
void storedFeaturesAndAdded(std::string& out, const seqStruct& s) {
  featuresBlock(out, s.features);
  if (s.annotations.empty()) return;
  std::string plain;
  plain.reserve(s.features.size());
  for (char c : s.features)
    if (c != '<' && c != '>') plain += c;
  for (const auto& a : s.annotations)
    if (!inStoredTable(plain, a)) annotationEntry(out, a, true);
}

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
  else headerBlock(out, s.definition, "DEFINITION", "DEFINITION  ");
  out += "TITLE       ";
  singleLine(out, s.title);
  if (index == doc.seqMaskIndex) out += "SQM\n";
  if (index == doc.numberingMaskIndex) out += "NBM\n";
  if (!s.accession.empty()) {
    out += "ACCESSION   ";
    singleLine(out, s.accession);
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
  // A record with a stored table keeps it, with the features the user added after it; one
  // without has its features written as the table.
  if (annotationsAsFeatures) featuresFromAnnotations(out, s, false);
  else if (s.features.empty()) featuresFromAnnotations(out, s, true);
  else storedFeaturesAndAdded(out, s);
  out += "ORIGIN\n";
  residueLines(out, r);
}

}  // namespace

std::string genBankQualifierText(std::string_view text) { return qualifierText(text); }
void genBankResidueLines(std::string& out, std::string_view residues) { residueLines(out, residues); }

bool readGenBank(AlignDocument& doc, std::string_view input) {
  std::vector<GenBankPart> parts = parseGenBankParts(input);
  if (parts.empty()) {
    const std::string_view text = fmt::untilNul(input);
    parts.resize(1);
    GenBankScanner(text, 0, text.size(), parts[0]).run();
  }
  doc.loading = true;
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
