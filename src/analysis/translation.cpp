#include "analysis/translation.h"

#include "documents/formatcommon.h"
#include "platform/cores.h"
#include "platform/largepages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMORA_SIMD_CODONS 1
#else
#define VELMORA_SIMD_CODONS 0
#endif

namespace analysis {

char translateCodon(const CodonTable& t, char a, char b, char c) {
  const int n = t.codonNumber(a, b, c);
  const int amino = n < 0 ? -1 : t.codonAmino[size_t(n)];
  return amino < 0 ? 'X' : kAminoCodes[size_t(amino)];
}

namespace {

// Letters of the 64 codons, and each character's base (0-3), gap (4) or other (5). A
// codon's three kinds also index one table of all 216 outcomes (the kinds pre-multiplied
// by 36 and 6), so a plain translation takes one branch-free look-up per codon.
struct CodonLookup {
  char letter[64];
  uint8_t kind[256];
  uint8_t kind36[256], kind6[256];
  char outcome[216];  // the letter, 'X', or 0 for three gaps (the codon's first gap stays)
  explicit CodonLookup(const CodonTable& t) {
    for (int n = 0; n < 64; ++n)
      letter[n] = t.codonAmino[size_t(n)] < 0 ? 'X' : kAminoCodes[size_t(t.codonAmino[size_t(n)])];
    for (int c = 0; c < 256; ++c) {
      kind[c] = isCodonGap(char(c)) ? 4 : c < 128 && t.baseIndex[size_t(c)] >= 0 ? uint8_t(t.baseIndex[size_t(c)]) : 5;
      kind36[c] = uint8_t(36 * kind[c]);
      kind6[c] = uint8_t(6 * kind[c]);
    }
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 6; ++y)
        for (int z = 0; z < 6; ++z)
          outcome[36 * x + 6 * y + z] = (x | y | z) < 4                 ? letter[16 * x + 4 * y + z]
                                        : x == 4 && y == 4 && z == 4 ? '\0'
                                                                       : 'X';
#if VELMORA_SIMD_CODONS
    // The vector pass knows a base by its low four bits: one upper-case letter per value,
    // its lower case too where that is the same base. A letter it cannot tell apart
    // (none here) leaves its value unknown, and such text takes the plain loop.
    for (int n = 0; n < 16; ++n) {
      int found = -1, count = 0;
      for (int c = 0x40; c < 0x60; ++c)
        if ((c & 15) == n && kind[c] < 4) found = c, ++count;
      for (int c = 0x60; c < 0x80; ++c)
        if ((c & 15) == n && kind[c] < 4 && (count != 1 || c != (found | 0x20))) count = 2;
      const bool one = count == 1;
      upperByLow[n] = char(one ? found : n ^ 1);  // n ^ 1: no byte with low bits n is equal
      kindByLow[n] = char(one ? kind[found] : 0);
      lowerToo[n] = char(one && kind[found | 0x20] == kind[found] ? 0xFF : 0);
    }
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k < 16; ++k) letterQuarter[q][k] = letter[16 * q + k];
    simd = plat::byteShuffle();
#endif
  }
#if VELMORA_SIMD_CODONS
  char upperByLow[16], kindByLow[16], lowerToo[16];
  char letterQuarter[4][16];
  bool simd = false;
#endif
};

#if VELMORA_SIMD_CODONS
// Sixteen codons of bases at once, from 48 bytes at w: their letters at o, or false (nothing
// written) when a byte is not a base the lookup knows by its low bits.
__attribute__((target("ssse3"))) bool translate16(const CodonLookup& k, const char* w, char* o) {
  // Byte j of each third of the 48 bytes: first, second or third base of codon j.
  static constexpr auto kPick = [] {
    struct Masks {
      signed char m[3][3][16];  // [base][load][byte]
    } r{};
    for (int b = 0; b < 3; ++b)
      for (int l = 0; l < 3; ++l)
        for (int j = 0; j < 16; ++j) {
          const int at = 3 * j + b - 16 * l;
          r.m[b][l][j] = static_cast<signed char>(at >= 0 && at < 16 ? at : -1);
        }
    return r;
  }();
  const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 32))};
  const __m128i lowBits = _mm_set1_epi8(15), caseBit = _mm_set1_epi8(0x20);
  const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.upperByLow));
  const __m128i kinds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.kindByLow));
  const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.lowerToo));
  __m128i ok = _mm_set1_epi8(-1), base[3];
  for (int b = 0; b < 3; ++b) {
    __m128i x = _mm_setzero_si128();
    for (int l = 0; l < 3; ++l)
      x = _mm_or_si128(x, _mm_shuffle_epi8(v[l], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPick.m[b][l]))));
    const __m128i low = _mm_and_si128(x, lowBits);
    const __m128i u = _mm_shuffle_epi8(upper, low);
    const __m128i same = _mm_cmpeq_epi8(x, u);
    const __m128i sameLower = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(x, caseBit), _mm_or_si128(u, caseBit)),
                                            _mm_shuffle_epi8(lower, low));
    ok = _mm_and_si128(ok, _mm_or_si128(same, sameLower));
    base[b] = _mm_shuffle_epi8(kinds, low);
  }
  if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
  // Letter 16a + 4b + c: the first base picks one of four tables of sixteen.
  const __m128i rest = _mm_or_si128(_mm_slli_epi16(base[1], 2), base[2]);  // no carry: each byte below 16
  __m128i out = _mm_setzero_si128();
  for (int q = 0; q < 4; ++q) {
    const __m128i part = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k.letterQuarter[q])), rest);
    out = _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi8(base[0], _mm_set1_epi8(char(q))), part));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), out);
  return true;
}
#endif

// Letters a whole-codon translation from column `frame` gives.
size_t plainLength(size_t len, int frame) {
  const size_t first = size_t(std::max(frame, 1));
  return first + 2 <= len ? (len - first + 1) / 3 : 0;
}

// One letter per whole codon, gaps splitting codons giving 'X', written to out
// (plainLength(w.size(), frame) bytes): no capacity check per letter.
void translatePlain(const CodonLookup& k, std::string_view w, int frame, char* o) {
  const size_t len = w.size();
  auto one = [&](size_t off) {
    const char first = w[off - 1];
    const char l = k.outcome[k.kind36[uint8_t(first)] + k.kind6[uint8_t(w[off])] + k.kind[uint8_t(w[off + 1])]];
    *o++ = l ? l : first;
  };
  size_t off = size_t(std::max(frame, 1));
#if VELMORA_SIMD_CODONS
  // Runs of bases sixteen codons at a time; whatever else, one codon at a time. Text full of
  // gaps fails the vector pass over and over: after each failure it waits longer, up to
  // sixteen steps, before it tries again.
  if (k.simd)
    for (size_t wait = 0, backoff = 0; off - 1 + 48 <= len; off += 48) {
      if (wait == 0) {
        if (translate16(k, w.data() + off - 1, o)) {
          o += 16;
          backoff = 0;
          continue;
        }
        backoff = std::min<size_t>(backoff ? 2 * backoff : 1, 16);
        wait = backoff;
      } else {
        --wait;
      }
      for (size_t c = off; c < off + 48; c += 3) one(c);
    }
#endif
  for (; off + 2 <= len; off += 3) one(off);
}

}  // namespace

namespace {

// translateText written to o (at most plainLength(w.size(), frame) bytes); the letters written.
size_t translateInto(const CodonLookup& k, const CodonTable& t, std::string_view w, int frame, bool ignoreGaps,
                     int rangeStart, int rangeEnd, char* o) {
  const size_t len = w.size();
  const bool report = rangeEnd >= 0;
  if (!report && !ignoreGaps) {
    translatePlain(k, w, frame, o);
    return plainLength(len, frame);
  }
  char* const o0 = o;
  // off: the codon's first column, from 1. Every step moves it on by three or more, so
  // there are never more letters than whole codons.
  for (size_t off = size_t(std::max(frame, 1)); off + 2 <= len; off += 3) {
    if (report && (long(off) < rangeStart || long(off) > rangeEnd)) {
      *o++ = ' ';
      continue;
    }
    const char a = w[off - 1], b = w[off], c = w[off + 1];
    const int gaps = isCodonGap(a) + isCodonGap(b) + isCodonGap(c);
    if (gaps == 0) {
      *o++ = translateCodon(t, a, b, c);
    } else if (gaps == 3) {
      *o++ = a;
    } else if (!ignoreGaps) {
      *o++ = 'X';
    } else {
      // Read across the gaps; the walk goes on right after the third base. A codon the
      // text ends inside is an incomplete codon and gives nothing.
      size_t p[3];
      size_t q = off - 1;
      bool whole = true;
      for (size_t& base : p) {
        while (q < len && isCodonGap(w[q])) ++q;
        if (q >= len) {
          whole = false;
          break;
        }
        base = q++;
      }
      if (!whole) break;
      *o++ = translateCodon(t, w[p[0]], w[p[1]], w[p[2]]);
      off = p[2] + 1 - 2;  // 1-based column of the third base, less the step below
    }
  }
  return size_t(o - o0);
}

}  // namespace

std::string translateText(const CodonTable& t, std::string_view w, int frame, bool ignoreGaps, int rangeStart,
                          int rangeEnd) {
  std::string out(plainLength(w.size(), frame), '\0');
  out.resize(translateInto(CodonLookup(t), t, w, frame, ignoreGaps, rangeStart, rangeEnd, out.data()));
  return out;
}

void translateJoined(const CodonTable& t, const std::vector<std::string_view>& pieces, char* o) {
  const CodonLookup k(t);
  char carry[3];
  size_t held = 0;  // bases of a codon that began in an earlier piece
  for (std::string_view p : pieces) {
    size_t i = 0;
    if (held) {
      while (held < 3 && i < p.size()) carry[held++] = p[i++];
      if (held < 3) continue;
      translatePlain(k, std::string_view(carry, 3), 1, o++);
      held = 0;
    }
    const size_t whole = (p.size() - i) / 3 * 3;
    translatePlain(k, p.substr(i, whole), 1, o);
    o += whole / 3;
    for (i += whole; i < p.size();) carry[held++] = p[i++];
  }
}

namespace {

// The room a forced text is given up front: gaps are only moved, and a slot that begins
// with a gap grows by at most two (the text grows past it should that ever be short).
size_t forcedRoom(size_t n) { return n + n / 2 + 3; }

// forceContiguousCodons into out, which keeps the room it was given.
void forceInto(std::string_view in, std::string& out) {
  // The text is out + t pending '~' + in[i..]; every change happens at the codon being
  // built, so what lies before it is final and nothing is inserted into the middle.
  const size_t n = in.size();
  out.clear();
  size_t i = 0, t = 0;
  auto rest = [&] { return t + (n - i); };
  auto peek = [&] { return t ? '~' : in[i]; };
  auto pop = [&] {
    if (t) {
      --t;
      return '~';
    }
    return in[i++];
  };
  while (rest() >= 3) {
    if (t == 0) {
      // Whole slots before the next gap stay as they are: copied in one go.
      size_t g = i;
      while (g < n && !isCodonGap(in[g])) ++g;
      const size_t whole = (g - i) / 3 * 3;
      out.append(in.data() + i, whole);
      i += whole;
      if (rest() < 3) break;
    }
    if (isCodonGap(peek())) {
      // A slot that begins with a gap becomes three gap columns.
      out += pop();
      out += isCodonGap(peek()) ? pop() : '~';
      out += isCodonGap(peek()) ? pop() : '~';
      continue;
    }
    out += in[i++];
    // A gap counts only while a column follows it.
    size_t k = 0;
    while (i + k + 1 < n && isCodonGap(in[i + k])) ++k;
    i += k;
    if (i + 1 < n) {
      out += in[i++];
      size_t m = 0;
      while (i + m + 1 < n && isCodonGap(in[i + m])) ++m;
      i += m;
      out += in[i++];
      t = k + m;
    } else {
      // One column follows the gaps: they stand behind it, the last one uncounted.
      out += in[i++];
      if (k) {
        out += '~';
        t = k - 1;
      }
    }
  }
  out.append(t, '~');
  out.append(in.substr(i));
}

constexpr size_t kNoRoom = size_t(-1);

// forceInto written to o, which has room for `room` bytes: the bytes written, or kNoRoom
// should they not fit. Each step writes a whole slot, so the room is checked a slot at a
// time; runs of bases are copied while they are searched.
size_t forceRaw(std::string_view text, char* const out, size_t room) {
  const char* const in = text.data();
  const size_t n = text.size();
  char* o = out;
  char* const end = out + room;
  size_t i = 0, t = 0;
  while (t + (n - i) >= 3) {
    if (t == 0) {
      // Whole slots before the next gap stay as they are.
      if (size_t(end - o) < n - i) {
        size_t g = i;
        while (g < n && !isCodonGap(in[g])) ++g;
        const size_t whole = (g - i) / 3 * 3;
        if (size_t(end - o) < whole) return kNoRoom;
        std::memcpy(o, in + i, whole);
        o += whole;
        i += whole;
      } else {
        size_t g = i;
        for (; g < n && !isCodonGap(in[g]); ++g) o[g - i] = in[g];
        const size_t whole = (g - i) / 3 * 3;
        o += whole;
        i += whole;
      }
      if (n - i < 3) break;
    }
    if (end - o < 3) return kNoRoom;
    if (t || isCodonGap(in[i])) {
      // A slot that begins with a gap becomes three gap columns.
      auto pop = [&] {
        if (t) {
          --t;
          return '~';
        }
        return in[i++];
      };
      auto gapNext = [&] { return t || isCodonGap(in[i]); };
      o[0] = pop();
      o[1] = gapNext() ? pop() : '~';
      o[2] = gapNext() ? pop() : '~';
      o += 3;
      continue;
    }
    *o++ = in[i++];
    // A gap counts only while a column follows it.
    size_t k = 0;
    while (i + k + 1 < n && isCodonGap(in[i + k])) ++k;
    i += k;
    if (i + 1 < n) {
      *o++ = in[i++];
      size_t m = 0;
      while (i + m + 1 < n && isCodonGap(in[i + m])) ++m;
      i += m;
      *o++ = in[i++];
      t = k + m;
    } else {
      // One column follows the gaps: they stand behind it, the last one uncounted.
      *o++ = in[i++];
      if (k) {
        *o++ = '~';
        t = k - 1;
      }
    }
  }
  if (size_t(end - o) < t + (n - i)) return kNoRoom;
  std::memset(o, '~', t);
  o += t;
  std::memcpy(o, in + i, n - i);
  return size_t(o + (n - i) - out);
}

}  // namespace

std::string forceContiguousCodons(std::string_view in) {
  std::string out;
  out.reserve(forcedRoom(in.size()));
  forceInto(in, out);
  return out;
}

namespace {

// reverseTranslateText written to o: three bytes a letter.
void reverseInto(const CodonTable& t, std::string_view protein, bool lowerCaseLetters, char* o) {
  for (char ch : protein) {
    auto u = static_cast<unsigned char>(ch);
    if (lowerCaseLetters && u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
    const int amino = u < 128 ? t.aminoIndex[u] : -1;
    const char* c = "NNN";
    if (amino >= 0 && t.preferredCount[size_t(amino)] > 0 && t.codonText[size_t(t.preferredCodon[size_t(amino)])].size() == 3)
      c = t.codonText[size_t(t.preferredCodon[size_t(amino)])].data();
    else if (ch == '-')
      c = "---";
    else if (ch == '~')
      c = "~~~";
    std::memcpy(o, c, 3);
    o += 3;
  }
}

}  // namespace

std::string reverseTranslateText(const CodonTable& t, std::string_view protein, bool lowerCaseLetters) {
  std::string out(protein.size() * 3, '\0');
  reverseInto(t, protein, lowerCaseLetters, out.data());
  return out;
}

namespace {

size_t gapCount(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += isCodonGap(c);
  return n;
}

// Room enough for a restored text: the kept nucleotides once at most, three columns for
// each protein gap.
size_t restoreRoom(std::string_view nuc, std::string_view protein) { return nuc.size() + 3 * gapCount(protein); }

// restoreNucleotides written to out (restoreRoom bytes); the bytes written.
size_t restoreInto(std::string_view nuc, std::string_view protein, bool ignoreGaps, GapRestore gaps, char* out) {
  auto allGaps = [&](size_t x) { return isCodonGap(nuc[x]) && isCodonGap(nuc[x + 1]) && isCodonGap(nuc[x + 2]); };
  char* o = out;
  auto put = [&](std::string_view s) {
    std::memcpy(o, s.data(), s.size());
    o += s.size();
  };
  // A codon's three columns, or what is left of the text.
  auto putCodon = [&](size_t x) {
    if (x + 3 <= nuc.size()) {
      o[0] = nuc[x];
      o[1] = nuc[x + 1];
      o[2] = nuc[x + 2];
      o += 3;
      return size_t(3);
    }
    put(nuc.substr(x));
    return nuc.size() - x;
  };
  size_t x = 0;
  if (!ignoreGaps) {
    // The kept text without its all-gap codons, read codon by codon as the protein asks.
    auto skipGapCodons = [&] {
      while (x + 3 <= nuc.size() && allGaps(x)) x += 3;
    };
    for (char ch : protein) {
      if (isCodonGap(ch)) {
        const char g = gaps == GapRestore::SameChar ? ch : '-';
        o[0] = o[1] = o[2] = g;
        o += 3;
        continue;
      }
      skipGapCodons();
      x += putCodon(x);
    }
    for (skipGapCodons(); x < nuc.size(); skipGapCodons()) x += putCodon(x);
    return size_t(o - out);
  }
  // Whole codons stay, all-gap codons go, split codons are stepped over with their gaps.
  std::string n;
  n.reserve(nuc.size());
  while (x + 3 <= nuc.size()) {
    if (!isCodonGap(nuc[x]) && !isCodonGap(nuc[x + 1]) && !isCodonGap(nuc[x + 2])) {
      n.append(nuc.substr(x, 3));
      x += 3;
    } else if (allGaps(x)) {
      x += 3;
    } else {
      for (int b = 0; b < 3 && x < nuc.size(); ++b) {
        while (x < nuc.size() && isCodonGap(nuc[x])) n += nuc[x++];
        if (x < nuc.size()) n += nuc[x++];
      }
    }
  }
  n.append(nuc.substr(x));
  size_t q = 0;
  while (q < n.size() && isCodonGap(n[q])) ++q;
  put(std::string_view(n).substr(0, q));
  for (char ch : protein) {
    if (isCodonGap(ch)) {
      o[0] = o[1] = o[2] = ch;
      o += 3;
      continue;
    }
    for (int b = 0; b < 3 && q < n.size(); ++b) {
      while (q < n.size() && isCodonGap(n[q])) *o++ = n[q++];
      if (q < n.size()) *o++ = n[q++];
    }
  }
  put(std::string_view(n).substr(q));
  return size_t(o - out);
}

}  // namespace

std::string restoreNucleotides(std::string_view nuc, std::string_view protein, bool ignoreGaps, GapRestore gaps) {
  std::string out(restoreRoom(nuc, protein), '\0');
  out.resize(restoreInto(nuc, protein, ignoreGaps, gaps, out.data()));
  return out;
}

int selectedFrame(std::string_view text, int selStart) {
  if (selStart < 1) return 1;
  const size_t last = std::min(size_t(selStart), text.size());
  for (size_t f = 1; f <= last; ++f) {
    const char c = text[f - 1];
    if (c != '-' && c != '~' && c != '.') return int((size_t(selStart) - f) % 3) + 1;
  }
  return 1;
}

namespace {

// Runs body(from, to) over [0, n) cut into ranges of about equal weight, side by side when
// the whole is big; what a range threw is raised in order.
void inRanges(size_t n, const std::function<size_t(size_t)>& weight,
              const std::function<void(size_t, size_t)>& body) {
  if (n == 0) return;
  size_t total = 0;
  for (size_t j = 0; j < n; ++j) total += weight(j);
  const size_t parts = std::min(n, docs::fmt::partCount(total));
  std::vector<size_t> from{0};
  for (size_t j = 0, sum = 0; j < n && from.size() < parts; ++j) {
    sum += weight(j);
    if (sum * parts >= total * from.size()) from.push_back(j + 1);
  }
  // The last record may already end a range (it outweighs the rest): no empty range after it.
  if (from.back() != n) from.push_back(n);
  const std::vector<std::exception_ptr> failures =
      plat::runParts(from.size() - 1, [&](size_t k) { body(from[k], from[k + 1]); });
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

// Texts written front to back into a block of `room` bytes, or on their own should one
// ever not fit.
class TextWriter {
 public:
  explicit TextWriter(size_t room) : block_(room, false) {}
  ~TextWriter() { block_.shrinkToFit(); }
  // Room for `bytes` more at cursor(), or nullptr.
  char* reserve(size_t bytes) {
    if (bytes > block_.room()) return nullptr;
    block_.prepare(bytes);
    return block_.cursor();
  }
  docs::SharedText take(size_t bytes) { return block_.take(bytes); }
  docs::SharedText put(std::string_view s) {
    char* o = reserve(s.size());
    if (!o) return docs::SharedText(s);
    std::memcpy(o, s.data(), s.size());
    return take(s.size());
  }

 private:
  docs::TextBlock block_;
};

}  // namespace

// Lists from this size are fresh memory worth committing in one call.
constexpr size_t kFreshFrom = size_t(256) << 10;

std::vector<TranslationChange> runTranslation(const CodonTable& t, const std::vector<TranslationInput>& records,
                                              const TranslationArgs& a) {
  std::vector<TranslationChange> changes;
  changes.reserve(records.size());
  // Megabytes for many records, all fresh pages: committed in one call, not a fault each.
  if (const size_t bytes = changes.capacity() * sizeof(TranslationChange); bytes >= kFreshFrom) {
    plat::commitFresh(changes.data(), bytes);
  }
  auto takesPart = [&](const TranslationInput& r) {
    if (!r.selected || r.residueClass >= 2) return false;
    if (a.fromSelection && !r.hasSelection) return false;
    return !(r.gapsLocked && a.modify && !a.toggle && a.skipGapsLockedWhenPermanent);
  };
  // A selection's start sets the frame, and it holds for the records after it too.
  auto selectionFrame = [&](const TranslationInput& r, int& frame) {
    if (a.fromSelection && r.hasSelection) frame = r.selStart % 3 == 0 ? 3 : r.selStart % 3;
  };
  // Each record's text work is its own: the frames and the room of every result are
  // settled in order, then the texts are made in parts side by side. New residues go into
  // blocks the results share; what the fresh memory costs is most of the work.
  // "Force contiguous codons" makes every nucleotide record's kept text anew: its length,
  // and in the selected-frame mode its frame, are only known once it is made.
  const bool forcing = a.modify && a.toggle && a.forceContiguous;
  bool anyForced = false;
  std::vector<size_t> rooms;  // per change: room for its new residues (at most, when forced)
  int frame = std::clamp(a.frame, 1, 3);
  for (size_t i = 0; i < records.size(); ++i) {
    const TranslationInput& r = records[i];
    if (!takesPart(r)) continue;
    int start = frame, end = int(r.residues.size());
    if (a.fromSelection && r.hasSelection) {
      start = r.selStart;
      end = r.selEnd;
    }
    selectionFrame(r, frame);
    TranslationChange c;
    c.index = int(i);
    size_t room = 0;
    if (r.residueClass == 1) {
      const bool forced = forcing;
      anyForced = anyForced || forced;
      if (a.useSelectedFrame && !forced) frame = r.hasSelection ? selectedFrame(r.residues, r.selStart) : 1;
      if (a.modify) {
        c.textChanged = true;
        room = forced ? plainLength(forcedRoom(r.residues.size()), 1) : plainLength(r.residues.size(), frame);
        c.residueClass = 0;
        c.typeText = "Protein";
        if (a.toggle && !forced && r.residuesText) c.saved = *r.residuesText;
        if (a.toggle && r.hasSelection) {
          c.moveSelection = true;
          c.newSelStart = r.selStart / 3 + 1;
          c.newSelEnd = r.selEnd / 3 + 1;
        }
      }
    } else if (a.modify && !a.toggle) {
      c.textChanged = true;
      room = 3 * r.residues.size();
      c.residueClass = 1;
      c.typeText = "DNA";
      if (r.savedText) c.saved = *r.savedText;
    } else if (a.modify && !r.saved.empty()) {
      c.textChanged = true;
      room = restoreRoom(r.saved, r.residues);
      c.residueClass = 1;
      if (r.residuesText) c.saved = *r.residuesText;
      if (r.hasSelection) {
        c.moveSelection = true;
        c.newSelStart = 3 * r.selStart - 2;
        c.newSelEnd = 3 * r.selEnd - 2;
      }
    }
    c.frame = frame;
    c.rangeStart = start;
    c.rangeEnd = end;
    rooms.push_back(room);
    changes.push_back(std::move(c));
  }

  const CodonLookup lookup(t);
  auto weight = [&](size_t j) {
    const TranslationInput& r = records[size_t(changes[j].index)];
    return r.residues.size() + r.saved.size();
  };
  // A protein back in nucleotides: the restored text written to o.
  auto restore = [&](TranslationChange& c, const TranslationInput& r, char* o) {
    const size_t n = restoreInto(r.saved, r.residues, a.ignoreGaps, a.restore, o);
    bool rna = false;
    for (size_t k = 0; k < n; ++k) rna |= (o[k] | 0x20) == 'u';
    c.typeText = rna ? "RNA" : "DNA";
    if (!r.residuesText) c.saved = docs::KeptText(r.residues);
    return n;
  };

  if (anyForced) {
    // Each range writes its kept texts and its shown texts front to back into two blocks of
    // its own (so a protein kept after turning back holds no nucleotides), while each
    // forced text is still in the cache to be translated.
    inRanges(changes.size(), weight, [&](size_t from, size_t to) {
      size_t keptRoom = 0, shownRoom = 0;
      for (size_t j = from; j < to; ++j) {
        const TranslationInput& r = records[size_t(changes[j].index)];
        if (r.residueClass == 1) keptRoom += forcedRoom(r.residues.size());
        shownRoom += rooms[j];
      }
      TextWriter kept(keptRoom), shown(shownRoom);
      std::string forced;
      for (size_t j = from; j < to; ++j) {
        TranslationChange& c = changes[j];
        const TranslationInput& r = records[size_t(c.index)];
        if (r.residueClass == 1) {
          // Forced straight into the block, and translated from there while in the cache.
          const size_t room = forcedRoom(r.residues.size());
          char* k = kept.reserve(room);
          const size_t made = k ? forceRaw(r.residues, k, room) : kNoRoom;
          std::string_view w;
          if (made != kNoRoom) {
            w = std::string_view(k, made);
            c.saved = kept.take(made);
          } else {
            forced.reserve(room);
            forceInto(r.residues, forced);
            w = forced;
            c.saved = kept.put(forced);
          }
          if (a.useSelectedFrame) c.frame = r.hasSelection ? selectedFrame(w, r.selStart) : 1;
          const size_t most = plainLength(w.size(), c.frame);
          if (char* o = shown.reserve(most))
            c.residues = shown.take(translateInto(lookup, t, w, c.frame, a.ignoreGaps, 1, -1, o));
          else
            c.residues = translateText(t, w, c.frame, a.ignoreGaps);
        } else if (c.textChanged) {
          if (char* o = shown.reserve(rooms[j])) {
            c.residues = shown.take(restore(c, r, o));
          } else {
            std::string back(rooms[j], '\0');
            back.resize(restore(c, r, back.data()));
            c.residues = std::move(back);
          }
        }
      }
    });
    // The selected frame of a forced text holds for the records after it, as above.
    if (a.useSelectedFrame) {
      int f = std::clamp(a.frame, 1, 3);
      for (TranslationChange& c : changes) {
        const TranslationInput& r = records[size_t(c.index)];
        if (!(a.fromSelection && r.hasSelection)) c.rangeStart = f;
        selectionFrame(r, f);
        if (r.residueClass == 1) f = c.frame;
        c.frame = f;
      }
    }
    return changes;
  }

  // Every new residue text in one block committed at once, instead of an allocation and
  // fresh pages per record.
  std::vector<size_t> offsets(rooms.size());
  size_t blockSize = 0;
  for (size_t j = 0; j < rooms.size(); ++j) {
    offsets[j] = blockSize;
    blockSize += rooms[j];
  }
  // Each range clears the fresh pages it writes: on one thread that is most of the work.
  docs::TextBlock block(a.modify ? blockSize : 0, false);
  char* const base = block.base();
  inRanges(changes.size(), weight, [&](size_t from, size_t to) {
    block.commitSlots(offsets[from], (to < offsets.size() ? offsets[to] : blockSize) - offsets[from]);
    for (size_t j = from; j < to; ++j) {
      TranslationChange& c = changes[j];
      const size_t i = size_t(c.index);
      const TranslationInput& r = records[i];
      char* const o = base + offsets[j];
      if (r.residueClass == 1) {
        if (!a.modify) {
          c.translation = translateText(t, r.residues, c.frame, a.ignoreGaps, c.rangeStart, c.rangeEnd);
          continue;
        }
        c.residues = block.slice(offsets[j], translateInto(lookup, t, r.residues, c.frame, a.ignoreGaps, 1, -1, o));
        if (a.toggle && !r.residuesText) c.saved = docs::KeptText(r.residues);
      } else if (a.modify && !a.toggle) {
        reverseInto(t, r.residues, a.lowerCaseLetters, o);
        c.residues = block.slice(offsets[j], 3 * r.residues.size());
        if (!r.savedText) c.saved = docs::KeptText(r.saved);
      } else if (c.textChanged) {
        c.residues = block.slice(offsets[j], restore(c, r, o));
      }
    }
  });
  return changes;
}

// ---- The report ------------------------------------------------------------------------------

namespace {

std::string left6(const std::string& s) { return (s + "      ").substr(0, 6); }
std::string left6(long v) { return left6(std::to_string(v)); }

// The general number format: up to 15 significant digits, no trailing zeros.
std::string generalNumber(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Display index of a translated character: amino acids 0..21 by letter, '*' 13, blank 22,
// anything else (a gap included) 21.
int displayIndex(char ch) {
  if (ch == ' ') return kBlankAmino;
  if (ch == '*') return 13;
  const char up = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
  for (int k = 0; k <= kUnknownAmino; ++k)
    if (k != 13 && kAminoCodes[size_t(k)] == up) return k;
  return kUnknownAmino;
}

}  // namespace

std::string translationReport(const CodonTable& t, const std::string& title, std::string_view residues,
                              const TranslationChange& c, const ReportOptions& o) {
  std::string r = ">" + title + "\n\n";
  std::array<int, 64> counts{};
  const long frame = c.frame, start = c.rangeStart, end = c.rangeEnd;
  // Codon k (from 1) starts at column frame + 3(k - 1). Codons are numbered from the first
  // one that starts inside the range, in every frame.
  const long k0 = start >= frame ? (start - frame) / 3 + 1 : 1;
  const long kLast = end >= frame ? (end - frame) / 3 + 1 : 0;
  long n = long(c.translation.size());
  long b = 1;
  long col = frame;
  if (o.selectedOnly) {
    b = k0;
    n = std::min(n, kLast);  // never past the codons the text holds
    col = frame + 3 * (b - 1);
  }
  auto inRange = [&](long k) { return k >= k0 && k <= kLast; };
  while (b <= n) {
    const long kEnd = std::min(n, b + 14);
    std::string nl = left6(col);
    for (long k = b; k <= kEnd; ++k) {
      std::string codon;
      for (long x = col; x < col + 3; ++x) codon += x >= 1 && size_t(x) <= residues.size() ? residues[size_t(x - 1)] : ' ';
      nl += codon + " ";
      const int num = t.codonNumber(codon[0], codon[1], codon[2]);
      if (col >= start && col <= end && num >= 0) ++counts[size_t(num)];
      col += 3;
    }
    nl += "  " + std::to_string(col - 1);
    r += nl + "\n";
    std::string al = inRange(b) ? left6(b - k0 + 1) : std::string(6, ' ');
    for (long k = b; k <= kEnd; ++k) {
      const int a = displayIndex(c.translation[size_t(k - 1)]);
      if (o.threeLetter)
        al += std::string(kAminoNames[size_t(a)]) + " ";
      else
        al += std::string(" ") + kAminoCodes[size_t(a)] + "  ";
    }
    const long after = kEnd + 1;
    if (inRange(after)) {
      r += al + "  " + std::to_string(kEnd - k0 + 1) + "\n\n";
    } else {
      r += al + "\n";
      if (b <= kLast && kLast < after) r += "\n";
    }
    b += 15;
  }
  r += "\n\n";
  if (o.codonUsage) {
    r += "Each codon is read as left nucleotide, top nucleotide, right nucleotide\n"
         "Each entry is organized as follows:\n"
         "   The number of occurrences of the codon in the sequence\n"
         "   Preference of that codon in organism represented by the codon table\n"
         "     (as a fraction of all codons coding for the same amino acid)\n"
         "   Three-letter code for the amino acid coded for according to the codon table\n"
         "\n"
         "   |A     C     G     T     |\n"
         "-----------------------------\n";
    static const char kBases[] = "ACGT";
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z) {
        std::string l1 = std::string(" ") + kBases[x] + " |", l2 = "   |", l3 = "   |";
        for (int y = 0; y < 4; ++y) {
          const int num = 16 * x + 4 * y + z;
          l1 += left6(counts[size_t(num)]);
          l2 += left6(generalNumber(t.usage[size_t(num)]));
          const int a = t.codonAmino[size_t(num)];
          l3 += left6(std::string(kAminoNames[size_t(a < 0 ? kUnknownAmino : a)]));
        }
        r += l1 + "|" + kBases[z] + "\n" + l2 + "|\n" + l3 + "|\n-----------------------------\n";
      }
  }
  r += "\n\n";
  return r;
}

}  // namespace analysis
