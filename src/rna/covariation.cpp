/*
 * Finds alignment columns whose residues change in step and writes them as a list and a table. The
 * sequences are first turned into normalised column texts; each column in the mask is then reduced
 * to a class vector and grouped with the columns whose vector is equal. Both outputs are drawn
 * from these groups, so the pattern pass has to come before them. Output text gathers in memory
 * and goes to files beside the targets, which take their final names in OutputFiles::finish().
 */
#include "rna/covariation.h"

#include "platform/largepages.h"
#include "rna/mioutputs.h"
#include "rna/mutualinfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rna {

// ---- Preparation ----------------------------------------------------------------------

namespace {

#if defined(__SSE2__)
// normaliseResidue on 16 bytes.
inline __m128i normalise16(__m128i v) {
  // SSE2 compares bytes as signed, so bytes from 0x80 up count as negative, fail the first test
  // and stay as they are. A 'g' (103) passes both tests and loses 32, giving 'G' (71).
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
  const __m128i gap = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('.'))),
                                   _mm_cmpeq_epi8(v, _mm_set1_epi8('*')));
  return _mm_or_si128(_mm_andnot_si128(gap, v), _mm_and_si128(gap, _mm_set1_epi8('~')));
}

// Sixteen rows of sixteen bytes turned into sixteen columns, in place.
inline void transpose16(__m128i r[16]) {
  // Each stage doubles the number of rows gathered in a register: t holds two rows, u four, v
  // eight, and the last step joins the upper and lower eight. Afterwards r[j] is byte j of rows 0
  // to 15, in row order.
  __m128i t[16], u[16], v[16];
  for (int i = 0; i < 8; ++i) {
    t[2 * i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    t[2 * i + 1] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
  }
  for (int g = 0; g < 4; ++g) {  // rows 4g..4g+3
    const __m128i* a = t + 4 * g;
    u[4 * g] = _mm_unpacklo_epi16(a[0], a[2]);
    u[4 * g + 1] = _mm_unpackhi_epi16(a[0], a[2]);
    u[4 * g + 2] = _mm_unpacklo_epi16(a[1], a[3]);
    u[4 * g + 3] = _mm_unpackhi_epi16(a[1], a[3]);
  }
  for (int h = 0; h < 2; ++h)  // rows 8h..8h+7
    for (int j = 0; j < 4; ++j) {
      // v[8h + m] carries columns 2m and 2m + 1 of eight rows; v[5], for example, has columns 10
      // and 11 of rows 0 to 7.
      v[8 * h + 2 * j] = _mm_unpacklo_epi32(u[8 * h + j], u[8 * h + 4 + j]);
      v[8 * h + 2 * j + 1] = _mm_unpackhi_epi32(u[8 * h + j], u[8 * h + 4 + j]);
    }
  for (int j = 0; j < 8; ++j) {
    r[2 * j] = _mm_unpacklo_epi64(v[j], v[8 + j]);
    r[2 * j + 1] = _mm_unpackhi_epi64(v[j], v[8 + j]);
  }
}
#endif

}  // namespace

RnaPrep::RnaPrep(const PrepInput& in) : P(int(in.seqs.size())) {
  for (std::string_view s : in.seqs) L = std::max(L, int(s.size()));
  const size_t n = size_t(L) * size_t(P);
  // new char[] leaves the bytes unset. The tiles and the two remainder loops together must
  // therefore write every cell, with sequence k of column c at c * P + k.
  data_.reset(new char[std::max<size_t>(n, 1)]);
  char* const out = data_.get();
  plat::commitFresh(out, n);
  auto at = [&](int k, int c) {
    const std::string_view s = in.seqs[size_t(k)];
    return size_t(c) < s.size() ? normaliseResidue(s[size_t(c)]) : '~';
  };
  int k16 = 0, c16 = 0;
#if defined(__SSE2__)
  // Tiles of 16 sequences by 16 columns, in bands of 64 sequences walked along the
  // columns: the band's rows are read front to back, each column gets 64 bytes in a run,
  // and the pages read stay few (a walk down all sequences would touch a page per row).
  k16 = P - P % 16;
  // With P = 100 and L = 50 the tiles cover sequences 0 to 95 and columns 0 to 47. Sequences 96 to
  // 99 of those columns, and then columns 48 and 49 whole, go through at().
  c16 = L - L % 16;
  for (int band = 0; band < k16; band += 64)
    for (int c0 = 0; c0 < c16; c0 += 16)
      for (int k0 = band; k0 < std::min(k16, band + 64); k0 += 16) {
        __m128i r[16];
        for (int i = 0; i < 16; ++i) {
          const std::string_view s = in.seqs[size_t(k0 + i)];
          // A full load is allowed only where all 16 bytes lie inside the text. Otherwise the row
          // is copied byte by byte and filled up with gaps, also when the sequence ends before c0.
          if (size_t(c0) + 16 <= s.size()) {
            r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + c0));
          } else {
            alignas(16) char pad[16];
            for (int j = 0; j < 16; ++j) pad[j] = size_t(c0 + j) < s.size() ? s[size_t(c0 + j)] : '~';
            r[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(pad));
          }
          r[i] = normalise16(r[i]);
        }
        transpose16(r);
        // r[j] now holds column c0 + j for sixteen consecutive sequences, which are neighbours in
        // the column text, so one store places them.
        for (int j = 0; j < 16; ++j)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(c0 + j) * size_t(P) + size_t(k0)), r[j]);
      }
#endif
  // What the tiles leave: the last sequences of every column, then the last columns.
  for (int c = 0; c < c16; ++c)
    for (int k = k16; k < P; ++k) out[size_t(c) * size_t(P) + size_t(k)] = at(k, c);
  for (int c = c16; c < L; ++c)
    for (int k = 0; k < P; ++k) out[size_t(c) * size_t(P) + size_t(k)] = at(k, c);
  inMask = columnFlags(in.seqMask ? &*in.seqMask : nullptr, L);
  numbered = columnFlags(in.numberingMask ? &*in.numberingMask : nullptr, L);
}

std::vector<int> RnaPrep::numbers(bool alignmentNumbering) const { return positionNumbers(numbered, alignmentNumbering); }

const char* const kCommaTableWarning =
    "Oops! Your machine is set to use a comma for a decimal separator.\nThis will mess up a comma delimited "
    "file.\nBetter save as a tab-delimted file or change your Windows Regional Settings to use a period for a "
    "decimal separator.\nSorry about that.";

// ---- Output files ---------------------------------------------------------------------

void Out::flush() {
  // A short write is remembered in failed and the text is dropped all the same; finish() looks at
  // the flag later.
  if (file && !text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = true;
  if (file) text.clear();
}

OutputFiles::~OutputFiles() { discard(); }

// Touches only outputs that still have an open file. finish() sets the handles to null, so the
// destructor does not remove anything after it.
void OutputFiles::discard() {
  for (size_t i = 0; i < outs_.size(); ++i)
    if (outs_[i].file) {
      std::fclose(outs_[i].file);
      outs_[i].file = nullptr;
      std::remove(parts_[i].c_str());
    }
}

// An index means the same output in paths_, parts_ and outs_, including the empty paths. Pointers
// handed out by out() point into outs_, so they do not survive another open().
std::string OutputFiles::open(const std::vector<std::string>& paths) {
  discard();
  paths_ = paths;
  parts_.assign(paths.size(), {});
  outs_.assign(paths.size(), {});
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    outs_[i].file = createBeside(paths[i], parts_[i]);
    if (!outs_[i].file) {
      discard();
      return paths[i];
    }
  }
  return {};
}

std::string OutputFiles::finish() {
  std::string bad;
  for (size_t i = 0; i < outs_.size(); ++i) {
    Out& o = outs_[i];
    if (!o.file) continue;
    o.flush();
    // Closing writes what the C library still buffers, so an error such as a full disk may show up
    // only here and has to count as a failure.
    const bool closed = std::fclose(o.file) == 0;
    o.file = nullptr;
    // The rename comes after the close, so the target is replaced by a complete file. A failed
    // output loses its part file, while the remaining ones are still finished.
    if (o.failed || !closed || std::rename(parts_[i].c_str(), paths_[i].c_str()) != 0) {
      std::remove(parts_[i].c_str());
      if (bad.empty()) bad = paths_[i];
    }
  }
  return bad;
}

// ---- Covariation ----------------------------------------------------------------------

namespace {
// The default applies to a missing key alone; a key with some other text, such as "True" or an
// empty one, reads as false.
bool boolValue(const std::map<std::string, std::string>& v, const char* key, bool def) {
  const auto it = v.find(key);
  if (it == v.end()) return def;
  return it->second == "1" || it->second == "-1" || it->second == "true";
}
}  // namespace

CovSettings covSettingsFromValues(const std::map<std::string, std::string>& v) {
  CovSettings s;
  s.list = boolValue(v, "List", true);
  s.showNucleotides = boolValue(v, "Show Nucleotides", true);
  s.table = boolValue(v, "Table", false);
  s.tableAlignmentNumbering = boolValue(v, "Alignment Numbering", true);
  s.showInvariant = boolValue(v, "Show Invariant", false);
  s.listAlignmentNumbering = boolValue(v, "List Alignment Numbering", true);
  s.mac = boolValue(v, "Macintosh File Format", false);
  return s;
}

// Several groups may share a hash, hence the multimap: a hit is a candidate, not a match.
struct Covariation::Index {
  std::unordered_multimap<size_t, int> groups;  // hash of the class vector -> group
};

Covariation::Covariation(const RnaPrep& prep)
    : prep_(prep),
      scratch_(size_t(prep.P)),
      other_(size_t(prep.P)),
      group_(size_t(prep.L), -1),
      invariant_(size_t(prep.L), 0),
      index_(std::make_shared<Index>()) {
  // There can be at most one group per column, so the table does not need to grow during the run.
  index_->groups.reserve(size_t(prep.L));
}

namespace {

// Multiply-rotate over 8-byte words in four independent lanes: a column of thousands
// costs a few hundred multiplies, and equal vectors are compared in full anyway.
size_t patternHash(const uint8_t* p, size_t n) {
  // The length seeds the first lane, and that lane also takes the bytes left over: 100 bytes make
  // three rounds of 32 and four single steps. Words are read in the machine's byte order, which is
  // fine because the hashes are used only within one run.
  constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t h[4] = {n, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
  size_t k = 0;
  for (; k + 32 <= n; k += 32)
    for (int i = 0; i < 4; ++i) {
      uint64_t w;
      std::memcpy(&w, p + k + 8 * size_t(i), 8);
      h[i] = std::rotl((h[i] ^ w) * K, 29);
    }
  for (; k < n; ++k) h[0] = std::rotl((h[0] ^ p[k]) * K, 29);
  // The lanes are rotated by different amounts before they are combined, so equal values in two
  // lanes do not cancel out.
  uint64_t x = h[0] ^ std::rotl(h[1], 13) ^ std::rotl(h[2], 27) ^ std::rotl(h[3], 41);
  x ^= x >> 32;
  x *= K;
  return size_t(x ^ (x >> 29));
}

}  // namespace

// Two columns covary when their vectors are equal, whatever the letters: GGAUG and CCUAC both give
// 0, 0, 1, 2, 0. An empty column has 0 classes.
int Covariation::classVector(int c, uint8_t* out) const {
  const std::string_view col = prep_.column(c);
  const size_t n = col.size();
  // Labels by first occurrence; a byte has 256 values, so a label fits a byte.
  std::array<int16_t, 256> label;
  label.fill(-1);
  int next = 0;
  size_t k = 0;
#if defined(__SSE2__)
  // Sixteen residues at a time against the residues met so far, which in a column of
  // nucleotides are a handful; a column of more than kFew goes on one by one.
  constexpr int kFew = 12;
  __m128i known[kFew], tag[kFew];
  for (; k + 16 <= n; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col.data() + k));
    __m128i seen = _mm_setzero_si128(), labels = _mm_setzero_si128();
    for (int i = 0; i < next; ++i) {
      const __m128i eq = _mm_cmpeq_epi8(v, known[i]);
      seen = _mm_or_si128(seen, eq);
      labels = _mm_or_si128(labels, _mm_and_si128(eq, tag[i]));
    }
    // New residues, leftmost first, so labels keep the order of first occurrence.
    unsigned fresh = ~unsigned(_mm_movemask_epi8(seen)) & 0xFFFFu;
    // label, known and tag have to be filled together, since the one-by-one loop goes on from
    // label. Each turn clears the bits of all places holding the residue just labelled, so the
    // lowest bit left marks the next new one.
    for (; fresh && next < kFew; ++next) {
      const unsigned char r = static_cast<unsigned char>(col[k + size_t(std::countr_zero(fresh))]);
      label[r] = int16_t(next);
      known[next] = _mm_set1_epi8(char(r));
      tag[next] = _mm_set1_epi8(char(next));
      const __m128i eq = _mm_cmpeq_epi8(v, known[next]);
      labels = _mm_or_si128(labels, _mm_and_si128(eq, tag[next]));
      fresh &= ~unsigned(_mm_movemask_epi8(eq));
    }
    // Leaves before the store and before k moves on, so the loop below handles this block from its
    // start. Labels already given in it stay in label and come out the same.
    if (fresh) break;  // more than a handful: this block and the rest one by one
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), labels);
  }
#endif
  for (; k < n; ++k) {
    int16_t& l = label[static_cast<unsigned char>(col[k])];
    if (l < 0) l = int16_t(next++);
    out[k] = uint8_t(l);
  }
  return next;
}

// A column that already has a group is skipped, so a repeated call does not enter it twice.
void Covariation::computeColumn(int c) {
  if (c < 0 || c >= prep_.L || !prep_.inMask[size_t(c)] || group_[size_t(c)] >= 0) return;
  const int classes = classVector(c, scratch_.data());
  invariant_[size_t(c)] = classes <= 1;
  const size_t hash = patternHash(scratch_.data(), scratch_.size());
  int group = -1;
  // Equal hashes are confirmed by rebuilding the vector of the group's first column and comparing
  // all of it. A collision therefore opens a group of its own instead of merging two patterns.
  for (auto [it, end] = index_->groups.equal_range(hash); it != end && group < 0; ++it) {
    classVector(members_[size_t(it->second)].front(), other_.data());
    if (other_ == scratch_) group = it->second;
  }
  if (group < 0) {
    group = int(members_.size());
    members_.emplace_back();
    index_->groups.emplace(hash, group);
  }
  group_[size_t(c)] = group;
  // Members stand in the order of the calls, so partners() is in column order because the columns
  // are computed from left to right.
  members_[size_t(group)].push_back(c);
}

std::vector<int> Covariation::partners(int c) const {
  std::vector<int> out;
  // Invariant columns all have the same all-zero vector and so share a group, but nothing varies
  // in them; they are given no partners.
  if (!hasPattern(c) || invariant(c)) return out;
  for (int u : members_[size_t(group_[size_t(c)])])
    if (u != c) out.push_back(u);
  return out;
}

const char* const kPairsVerdict = "All potential Watson Crick or G-U pairs";
const char* const kViolationsVerdict = "Watson-Crick and/or G-U violations";

namespace {

// Which residue of the other column each residue may face; anything else is not judged.
struct PairTable {
  std::array<std::array<bool, 256>, 256> bad{};
  PairTable() {
    auto only = [this](char x, const char* partners) {
      for (int y = 0; y < 256; ++y) bad[uint8_t(x)][size_t(y)] = true;
      for (const char* p = partners; *p; ++p) bad[uint8_t(x)][uint8_t(*p)] = false;
    };
    // Letters without a row here pass against everything, which makes the test one-sided: N at m
    // facing A at u passes, while A at m facing N at u does not.
    only('A', "TU~");
    only('T', "AG~");
    only('U', "AG~");
    only('G', "CTU~");
    only('C', "G~");
  }
};

}  // namespace

bool watsonCrickOrGU(std::string_view m, std::string_view u) {
  // Long columns of many pairs: a table look-up per residue instead of a branchy switch.
  static const PairTable t;
  // Texts of different length are compared over the shorter one; with nothing to compare the
  // answer is true.
  const size_t n = std::min(m.size(), u.size());
  size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data() + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u.data() + k));
    auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i yTU = _mm_or_si128(is(y, 'T'), is(y, 'U')), yGap = is(y, '~'), yG = is(y, 'G');
    // These masks restate the rows of PairTable. A rule changed in one place must be changed in
    // the other, or the verdict would depend on whether a residue falls in a full block of sixteen
    // or in the tail.
    const __m128i okA = _mm_or_si128(yTU, yGap);
    const __m128i okTU = _mm_or_si128(_mm_or_si128(is(y, 'A'), yG), yGap);
    const __m128i okG = _mm_or_si128(is(y, 'C'), okA);
    const __m128i okC = _mm_or_si128(yG, yGap);
    const __m128i bad = _mm_or_si128(
        _mm_or_si128(_mm_andnot_si128(okA, is(x, 'A')), _mm_andnot_si128(okTU, _mm_or_si128(is(x, 'T'), is(x, 'U')))),
        _mm_or_si128(_mm_andnot_si128(okG, is(x, 'G')), _mm_andnot_si128(okC, is(x, 'C'))));
    if (_mm_movemask_epi8(bad)) return false;
  }
#endif
  for (; k < n; ++k)
    if (t.bad[uint8_t(m[k])][uint8_t(u[k])]) return false;
  return true;
}

namespace {

std::string maskLine(const RnaHeader& h, const char* none, const char* label) {
  return h.hasSeqMask ? label + h.seqMaskTitle + "." : std::string(none);
}

void listHeader(const RnaHeader& h, const CovSettings& s, Out& o) {
  const std::string E = h.eol();
  std::string t = "Covariation analysis, " + h.versionText + E;
  t += "Input file: " + h.title + E;
  t += h.dateTime + E;
  if (s.listAlignmentNumbering)
    t += "Position numbering is relative to the alignment numbering." + E;
  else
    t += "Position numbering is relative to the numbering of the numbering mask: " +
         (h.hasNumberingMask ? h.numberingMaskTitle : std::string("(none)")) + E;
  t += maskLine(h, "No mask was used.", "Mask sequence:  ") + E;
  t += std::string("Options: ") + (s.showNucleotides ? "Nucleotides shown" : "Nucleotides not shown (positions only)") +
       (s.showInvariant ? ", Invariant positions shown" : ", Invariant positions not shown") + E;
  t += E;
  o.put(t);
}

void tableHeader(const RnaHeader& h, const CovSettings& s, Out& o) {
  const std::string E = h.eol();
  std::string t = "Covariation analysis, " + h.versionText + E;
  t += "Input file: " + h.title + E;
  t += "Matrix Output" + E;
  t += "5 = Covariation, 1 = Invariant" + E;
  t += std::string(s.tableAlignmentNumbering ? "Position numbering is relative to the alignment numbering."
                                              : "Position numbering is relative to the numbering of the mask.") +
       E;
  t += maskLine(h, "No mask was used.", "Mask sequence:  ") + E;
  o.put(t);
}

}  // namespace

bool runCovariation(const RnaPrep& prep, const CovSettings& s, const RnaHeader& h, Out* list, Out* table,
                    const StepFn& step) {
  const int L = prep.L;
  const std::string E = h.eol(), sepLine = prep.separator();
  bool cancelled = false;
  // On cancelling, the loop jumps to the last column, runs the body for it and ends. With L = 100
  // and a cancel at column 40, the pass handles 0 to 39 and then 99; later passes go straight to
  // 99 without calling step again.
  auto pass = [&](auto&& body) {
    for (int c = 0; c < L; ++c) {
      if (cancelled) {
        c = L - 1;
      } else if (step && step(c)) {
        cancelled = true;
        c = L - 1;
      }
      body(c);
    }
  };

  Covariation cov(prep);
  // Must be complete before the list and the table, which compare a column with others on both
  // sides of it.
  pass([&](int c) { cov.computeColumn(c); });

  if (list) {
    const std::vector<int> num = prep.numbers(s.listAlignmentNumbering);
    listHeader(h, s, *list);
    if (s.showInvariant) {
      list->put("Invariant Positions: " + E + E + sepLine + E);
      for (int c = 0; c < L; ++c) {
        if (!cov.hasPattern(c) || !cov.invariant(c)) continue;
        // Without nucleotides the numbers run on in one line, each followed by a tab; with them
        // each position gets its residues and a separator line.
        std::string t = std::to_string(num[size_t(c)]) + "\t";
        if (s.showNucleotides) t += std::string(prep.column(c)) + E + sepLine + E;
        list->put(t);
      }
      list->put(E + E);
    }
    std::string t;
    pass([&](int m) {
      if (!prep.inMask[size_t(m)]) return;
      const std::vector<int> partners = cov.partners(m);
      const std::string nm = std::to_string(num[size_t(m)]);
      const std::string_view rm = prep.column(m);
      t.clear();
      for (size_t k = 0; k < partners.size(); ++k) {
        const int u = partners[k];
        // The heading comes with the first partner only. Without nucleotides, position 5 with
        // partners 9 and 12 gives a line starting "5, 9" and a second one starting "12".
        if (k == 0) t += s.showNucleotides ? E + "Position " + nm + ":" + E : nm + ", ";
        if (s.showNucleotides) {
          t += sepLine + E + nm + "\t";
          t += rm;
          t += E + std::to_string(num[size_t(u)]) + "\t";
          t += prep.column(u);
        } else {
          t += std::to_string(num[size_t(u)]);
        }
        // A pair shows up twice, once under each of its columns. The two verdicts can differ,
        // because watsonCrickOrGU judges from the side of m.
        t += std::string("    ") + (watsonCrickOrGU(rm, prep.column(u)) ? kPairsVerdict : kViolationsVerdict) + E;
      }
      if (s.showNucleotides) {
        // With nucleotides shown, a column without partners is still printed on its own; in the
        // positions-only form its text stays empty and adds nothing.
        if (partners.empty()) {
          t += nm + "\t";
          t += rm;
          t += E;
        }
        t += sepLine + E;
      }
      list->put(t);
    });
  }

  if (table) {
    const std::vector<int> num = prep.numbers(s.tableAlignmentNumbering);
    const char sep = h.tableSeparator;
    tableHeader(h, s, *table);
    std::vector<int> cols;
    for (int c = 0; c < L; ++c)
      if (prep.inMask[size_t(c)]) cols.push_back(c);
    std::string t;
    // Each number is preceded by the separator, which leaves the corner cell above the row numbers
    // empty.
    for (int c : cols) {
      t += sep;
      t += std::to_string(num[size_t(c)]);
    }
    table->put(t + E);
    pass([&](int m) {
      if (!prep.inMask[size_t(m)]) return;
      t = std::to_string(num[size_t(m)]);
      // One mark serves the whole row: columns that share m's group have m's pattern, so they are
      // invariant exactly when m is.
      const char same = cov.invariant(m) ? '1' : '5';
      for (int v : cols) {
        t += sep;
        // A column matches itself, so the diagonal is set to 0 explicitly. If columns 1 and 3 of
        // three share a varying pattern, row 1 reads 0, 0, 5. Columns left without a pattern by a
        // cancel do not match each other, because samePattern asks for a pattern first.
        t += v != m && cov.samePattern(m, v) ? same : '0';
      }
      t += E;
      table->put(t);
    });
  }
  return cancelled;
}

}  // namespace rna
