#include "documents/filekind.h"

#include "documents/formatcommon.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace docs {

namespace {

unsigned char up(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

// The first n bytes of s, upper-cased, equal the literal (which has n characters).
bool upperPrefixIs(std::string_view s, std::string_view lit) {
  if (s.size() < lit.size()) return false;
  for (std::size_t i = 0; i < lit.size(); ++i)
    if (up(s[i]) != static_cast<unsigned char>(lit[i])) return false;
  return true;
}

bool isBreak(unsigned char c) { return c == '\n' || c == '\r'; }

// The text as the C string functions see it: up to its first zero byte.
std::string_view untilZero(std::string_view t) {
  if (t.empty()) return t;  // an empty file's view may have no storage at all
  const void* z = std::memchr(t.data(), 0, t.size());
  return z ? t.substr(0, std::size_t(static_cast<const char*>(z) - t.data())) : t;
}

bool clustalHeader(std::string_view head) {
  std::string s(untilZero(head.substr(0, std::min<std::size_t>(60, head.size()))));
  for (char& c : s) c = static_cast<char>(up(c));
  auto startsAt = [&](std::string_view word, std::size_t from, std::size_t to) {
    for (std::size_t p = from; p <= to && p + word.size() <= s.size(); ++p)
      if (s.compare(p, word.size(), word) == 0) return true;
    return false;
  };
  return startsAt("CLUSTAL", 0, 9) && startsAt("ALIGNMENT", 6, 50);
}

// After a line break at pos (LF or CR), the start of the next line: a CR LF or LF CR
// pair counts as one break.
std::size_t afterBreak(std::string_view t, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(t[pos]);
  if (pos + 1 < t.size()) {
    unsigned char d = static_cast<unsigned char>(t[pos + 1]);
    if (isBreak(d) && d != c) return pos + 2;
  }
  return pos + 1;
}

// Start of the next line after pos, or npos when no line break follows.
std::size_t nextLine(std::string_view t, std::size_t pos) {
  while (pos < t.size() && !isBreak(static_cast<unsigned char>(t[pos]))) ++pos;
  if (pos >= t.size()) return std::string_view::npos;
  return afterBreak(t, pos);
}

std::size_t skipBlanks(std::string_view t, std::size_t pos) {
  while (pos < t.size() && t[pos] == ' ') ++pos;
  return pos;
}

}  // namespace

FileKind detectHeaderKind(std::string_view head, uint64_t L) {
  head = head.substr(0, std::min<std::size_t>(head.size(), kHeaderBytes));
  if (L >= 23 && head.substr(0, 23) == "**multiple phrap file**") return FileKind::Contig;
  if (L >= 24 && upperPrefixIs(head, "**TERVALA PROJECT FILE")) return FileKind::Project;
  if (clustalHeader(head)) return FileKind::Clustal;
  if (L >= 18 && (upperPrefixIs(head, "MUTUAL INFORMATION") || upperPrefixIs(head, "HYDROPHOBIC MOMENT")))
    return FileKind::MatrixTable;
  if (L >= 5 && head.size() >= 5 && head.substr(0, 4) == "ABIF" && head[4] == 0) return FileKind::AbiTrace;
  if (L >= 5 && head.size() >= 5 && head.substr(0, 4) == ".scf" && head[4] == 0) return FileKind::ScfTrace;
  if (L >= 24 && upperPrefixIs(head, "**TERVALA PLASMID FILE**")) return FileKind::Plasmid;
  return FileKind::Unknown;
}

bool isFastaText(std::string_view t) {
  const std::size_t L = t.size();
  std::size_t e = std::string_view::npos;
  for (std::size_t i = 0; i < std::min<std::size_t>(1000, L); ++i)
    if (t[i] == '>') {
      e = i;
      break;
    }
  if (e == std::string_view::npos) return false;
  std::size_t o = std::string_view::npos;
  for (std::size_t i = e + 1; i <= e + 999 && i < L; ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c >= 33 && c <= 126 && isBreak(static_cast<unsigned char>(t[i - 1]))) {
      o = i;
      break;
    }
  }
  if (o == std::string_view::npos) return false;
  bool sawBreak = false;
  for (std::size_t i = o; i <= o + 999 && i < L; ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (isBreak(c)) sawBreak = true;
    if (c == '>' && !sawBreak) return false;
    if ((c < 32 || c >= 127) && !isBreak(c) && c != 0) return false;
    if (c == '>' || c == 0) break;
  }
  return true;
}

int phylipVersion(std::string_view t, PhylipFit* fitOut) {
  const std::size_t L = t.size();
  // Line 1: two counts, any blanks around them, within the first 50 bytes; at most one
  // letter after them (an option such as "I").
  std::size_t i = 0;
  auto blank = [&](std::size_t k) { return k < L && (t[k] == ' ' || t[k] == '\t'); };
  auto digit = [&](std::size_t k) { return k < L && t[k] >= '0' && t[k] <= '9'; };
  while (blank(i)) ++i;
  if (!digit(i)) return 0;
  while (digit(i)) ++i;
  if (!blank(i)) return 0;
  while (blank(i)) ++i;
  if (!digit(i)) return 0;
  while (digit(i)) ++i;
  std::size_t tpos = i;
  while (tpos < L && tpos <= 49 && !isBreak(static_cast<unsigned char>(t[tpos]))) ++tpos;
  if (tpos >= L || tpos > 49) return 0;
  int letters = 0;
  for (std::size_t k = i; k < tpos; ++k) {
    unsigned char c = static_cast<unsigned char>(t[k]);
    if (c >= 65 && c <= 122) ++letters;
    else if (c != ' ' && c != '\t') return 0;
  }
  if (letters > 1) return 0;
  // The lines decide when only one reading gives the counted records and sites; a
  // sequential record may wrap onto lines that begin flush, like names.
  const PhylipFit fit = phylipFit(t);
  if (fitOut) *fitOut = fit;
  if (fit.sequential != fit.interleaved) return fit.sequential ? 3 : 4;
  // Otherwise (one line a record, or neither reading fits and the file is refused when
  // opened) line 3 tells them apart: a continuation (blank) is sequential, a name interleaved.
  auto pastBreak = [&](std::size_t k) {
    if (k < L && t[k] == '\r') ++k;
    if (k < L && t[k] == '\n') ++k;
    return k;
  };
  std::size_t line2 = pastBreak(tpos);
  if (line2 >= L) return letters ? 3 : 4;  // no records at all
  std::size_t p = line2;
  while (p < L && !isBreak(static_cast<unsigned char>(t[p]))) ++p;
  const std::size_t line3 = pastBreak(p);
  if (line3 < L) {
    unsigned char c = static_cast<unsigned char>(t[line3]);
    if (c == ' ') return 3;
    if (c >= 33 && c <= 126) return 4;
    if (!isBreak(c)) return 0;
  }
  // One record (line 3 empty or missing): both layouts read it alike; the option letter
  // marks the sequential files this program writes.
  return letters ? 3 : 4;
}

std::size_t gcgDividerEnd(std::string_view full) {
  const std::string_view t = untilZero(full.substr(0, std::min<std::size_t>(full.size(), kGcgHeaderBytes)));
  auto holds = [](std::string_view line, std::string_view word) {
    for (std::size_t p = 0; p + word.size() <= line.size(); ++p)
      if (upperPrefixIs(line.substr(p), word)) return true;
    return false;
  };
  for (std::size_t pos = 0; pos < t.size();) {
    std::size_t e = pos;
    while (e < t.size() && !isBreak(static_cast<unsigned char>(t[e]))) ++e;
    std::string_view line = t.substr(pos, e - pos);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // A line cut by the bound or by a zero byte is not looked at.
    if (e >= t.size() && e < full.size() && !isBreak(static_cast<unsigned char>(full[e]))) break;
    if (line.size() >= 2 && line.substr(line.size() - 2) == ".." && holds(line, "LENGTH:") && holds(line, "CHECK:"))
      return e < full.size() ? afterBreak(full, e) : e;
    if (e >= t.size()) break;
    pos = afterBreak(t, e);
  }
  return std::string_view::npos;
}

bool isGcgText(std::string_view full) {
  std::string_view t = untilZero(full);
  // GCG's own layout: any header lines, the dividing line with the length and check
  // values ending in "..", blank lines, then the numbered residues from 1.
  if (std::size_t pos = gcgDividerEnd(t); pos != std::string_view::npos) {
    while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || isBreak(static_cast<unsigned char>(t[pos])))) ++pos;
    if (pos + 1 < t.size() && t[pos] == '1' && (t[pos + 1] == ' ' || t[pos + 1] == '\t')) return true;
  }
  std::string first(t.substr(0, std::min<std::size_t>(100, t.size())));
  for (char& c : first) c = static_cast<char>(up(c));
  if (first.find("LENGTH:") == std::string::npos) return false;
  std::size_t pos = nextLine(t, 0);
  if (pos == std::string_view::npos) return false;
  pos = nextLine(t, pos);
  if (pos == std::string_view::npos) return false;
  pos = skipBlanks(t, pos);
  if (pos >= t.size() || t[pos] != '1') return false;
  pos = nextLine(t, pos);
  if (pos == std::string_view::npos) return true;
  pos = skipBlanks(t, pos);
  return pos >= t.size() || t[pos] == '5';
}

bool isRawText(std::string_view t) {
  static constexpr std::string_view forbidden(" (){}[];:,\\<>=", 14);
  const std::size_t n = std::min<std::size_t>(5000, t.size());
  for (std::size_t i = 0; i < n; ++i)
    if (t[i] == 0 || forbidden.find(t[i]) != std::string_view::npos) return false;
  return true;
}

bool isTreeText(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || isBreak(static_cast<unsigned char>(t[i])))) ++i;
  if (i >= t.size() || t[i] != '(') return false;
  int depth = 0;
  for (; i < t.size() && t[i] != ';'; ++i) {
    if (t[i] == '(') ++depth;
    else if (t[i] == ')' && --depth < 0) return false;
  }
  return true;
}

bool isAceText(std::string_view t) {
  if (t.substr(0, 10) == "DNA Contig") return true;
  // An "AS" line is short: the search for its end stops soon, or a file without line ends
  // (a gigabyte of zeros) would be read whole before anything else is tried.
  constexpr size_t kLongest = 1024;
  const std::string_view head = t.substr(0, std::min(t.size(), kLongest));
  const size_t end = head.find_first_of("\r\n");
  if (end == std::string_view::npos && t.size() > kLongest) return false;
  const std::string_view line = head.substr(0, std::min(end, head.size()));
  if (line.size() < 3 || line.substr(0, 2) != "AS" || (line[2] != ' ' && line[2] != '\t')) return false;
  // "AS", then exactly two whole numbers, blanks between and after.
  size_t i = 2;
  int numbers = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == start || (i < line.size() && line[i] != ' ' && line[i] != '\t')) return false;
    ++numbers;
  }
  return numbers == 2;
}

namespace {

// The whole-text marks, found in one pass over a text (several passes each brought a big
// file's every page through the cache again) and in parts side by side for a big one.
struct TextMarks {
  size_t zero;   // the first zero byte, or the text's size
  size_t locus;  // the first "LOCUS" before it, or npos
  size_t pir;    // the first '>' before it that one of the eight PIR codes and a ';' follow, or npos
};

bool pirMarkAt(std::string_view t, size_t i) {
  if (i + 3 >= t.size() || t[i + 3] != ';') return false;
  const std::string_view code = t.substr(i + 1, 2);
  for (std::string_view c : {"P1", "DL", "F1", "DC", "RL", "RC", "N1", "N3"})
    if (code == c) return true;
  return false;
}

// The marks that start in [from, to): words may run past `to`. A word holds no zero byte,
// so one found ahead of the first zero lies wholly before it.
TextMarks marksIn(std::string_view t, size_t from, size_t to) {
  TextMarks m{t.size(), std::string_view::npos, std::string_view::npos};
  const char* p = t.data();
  auto at = [&](size_t i) {
    if (p[i] == 0) {
      m.zero = i;
      return true;
    }
    if (p[i] == 'L' && m.locus == std::string_view::npos && t.substr(i, 5) == "LOCUS") m.locus = i;
    else if (p[i] == '>' && m.pir == std::string_view::npos && pirMarkAt(t, i)) m.pir = i;
    return false;
  };
  size_t i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), ell = _mm_set1_epi8('L'), gt = _mm_set1_epi8('>');
  for (; i + 16 <= to; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto bits = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_or_si128(_mm_cmpeq_epi8(v, ell), _mm_cmpeq_epi8(v, gt)))));
    for (; bits; bits &= bits - 1)
      if (at(i + size_t(__builtin_ctz(bits)))) return m;
  }
#endif
  for (; i < to; ++i)
    if (at(i)) return m;
  return m;
}

TextMarks textMarks(std::string_view t) {
  const size_t n = t.size();
  if (n == 0) return {0, std::string_view::npos, std::string_view::npos};
  const size_t parts = std::min(n, fmt::partCount(n));
  std::vector<TextMarks> found(parts);
  const std::vector<std::exception_ptr> failures = plat::runParts(parts, [&](size_t k) {
    found[k] = marksIn(t, n / parts * k, k + 1 < parts ? n / parts * (k + 1) : n);
  });
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  // Each part's marks are its first: the earliest of them, where it lies before the zero.
  TextMarks m{n, std::string_view::npos, std::string_view::npos};
  for (const TextMarks& f : found) {
    m.zero = std::min(m.zero, f.zero);
    m.locus = std::min(m.locus, f.locus);
    m.pir = std::min(m.pir, f.pir);
  }
  if (m.locus >= m.zero) m.locus = std::string_view::npos;
  if (m.pir >= m.zero) m.pir = std::string_view::npos;
  return m;
}

}  // namespace

bool isGenBankByLines(std::string_view t) {
  auto lineStarting = [&](std::string_view word) {
    for (size_t p = t.find(word); p != std::string_view::npos; p = t.find(word, p + 1))
      if ((p == 0 || t[p - 1] == '\n' || t[p - 1] == '\r') &&
          (p + word.size() == t.size() || t[p + word.size()] == ' ' || t[p + word.size()] == '\t' ||
           t[p + word.size()] == '\n' || t[p + word.size()] == '\r'))
        return true;
    return false;
  };
  return lineStarting("LOCUS") && lineStarting("ORIGIN");
}

bool isGenBankText(std::string_view t) {
  return t.find("LOCUS") != std::string_view::npos && t.find("ORIGIN") != std::string_view::npos &&
         (t.find("DEFINITION") != std::string_view::npos || isGenBankByLines(t));
}

FileKind detectTextKind(std::string_view t, PhylipFit* fit) {
  // An assembly file is known by its first line, before any sequence layout is tried, and
  // before the scan for a zero byte, which would bring a big assembly's every page in.
  if (isAceText(t)) return FileKind::Ace;
  const TextMarks marks = textMarks(t);
  const std::string_view z = t.substr(0, marks.zero);
  if (marks.locus != std::string_view::npos && isGenBankText(z)) return FileKind::GenBank;
  if (marks.pir != std::string_view::npos) return FileKind::Pir;
  if (isFastaText(t)) return FileKind::Fasta;
  if (int v = phylipVersion(t, fit)) return v == 3 ? FileKind::Phylip3 : FileKind::Phylip4;
  if (isGcgText(t)) return FileKind::Gcg;
  if (isRawText(t)) return FileKind::Raw;
  if (isTreeText(t)) return FileKind::Tree;
  return FileKind::Unknown;
}

FileKind detectFileKind(std::string_view content) {
  FileKind k = detectHeaderKind(content.substr(0, std::min(content.size(), kHeaderBytes)), content.size());
  return k != FileKind::Unknown ? k : detectTextKind(content);
}

const char* formatLabel(FileKind k) {
  switch (k) {
    case FileKind::Project: return "Tervala";
    case FileKind::Clustal: return "Clustal";
    case FileKind::GenBank: return "GenBank";
    case FileKind::Pir: return "PIR";
    case FileKind::Fasta: return "Fasta";
    case FileKind::Phylip3: return "Phylip3";
    case FileKind::Phylip4: return "Phylip4";
    case FileKind::Gcg: return "GCG";
    case FileKind::Raw: return "raw";
    default: return "0";
  }
}

int32_t formatCodeOf(FileKind k) {
  switch (k) {
    case FileKind::Project: return 6;
    case FileKind::Clustal: return 7;
    case FileKind::GenBank: return 1;
    case FileKind::Pir: return 5;
    case FileKind::Fasta: return 4;
    case FileKind::Phylip3: return 3;
    case FileKind::Phylip4: return 2;
    case FileKind::Gcg: return 8;
    case FileKind::Raw: return 9;
    default: return 0;
  }
}

const char* kindName(FileKind k) {
  switch (k) {
    case FileKind::Contig: return "contig alignment file";
    case FileKind::Project: return "project file";
    case FileKind::Clustal: return "Clustal alignment";
    case FileKind::MatrixTable: return "matrix data table";
    case FileKind::AbiTrace: return "ABI trace file";
    case FileKind::ScfTrace: return "SCF trace file";
    case FileKind::Plasmid: return "plasmid map file";
    case FileKind::GenBank: return "GenBank file";
    case FileKind::Pir: return "NBRF/PIR file";
    case FileKind::Fasta: return "Fasta file";
    case FileKind::Phylip3: return "Phylip 3.2 file";
    case FileKind::Phylip4: return "Phylip 4 file";
    case FileKind::Gcg: return "GCG file";
    case FileKind::Raw: return "raw sequence file";
    case FileKind::Tree: return "Phylip (Newick) tree file";
    case FileKind::Ace: return "phrap assembly (.ace) file";
    case FileKind::Unknown: return "file of unknown format";
  }
  return "";
}

NulBytes nulBytes(std::string_view head) {
  if (head.find('\0') == std::string_view::npos) return NulBytes::NoNul;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(head[k]); };
  if (head.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
    return NulBytes::Utf16;
  // Without the mark: the high bytes all NUL, the low ones mostly text, in one byte order.
  const size_t pairs = head.size() / 2;
  size_t nul[2] = {0, 0}, text[2] = {0, 0};
  for (size_t k = 0; k < 2 * pairs; ++k) {
    const unsigned char c = byte(k);
    nul[k & 1] += c == 0;
    text[k & 1] += (c >= 32 && c < 127) || c == '\t' || c == '\n' || c == '\r';
  }
  for (size_t high = 0; high < 2; ++high)
    if (pairs >= 2 && nul[high] == pairs && text[1 - high] * 10 >= pairs * 9) return NulBytes::Utf16;
  return NulBytes::Binary;
}

}  // namespace docs
