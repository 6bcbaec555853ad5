/*
 * Packs aligned texts into bit planes so that identical columns of two of them are counted 64 at a
 * time, and prints the fractions as an upper-triangle table. The constructor packs once; counts
 * then reads the packed words without changing them, so several threads can call it together. The
 * table writer keeps a row cursor: its first piece is the head, and later pieces hold batches of
 * rows computed in parallel and joined in order on the calling thread.
 */
#include "analysis/identitymatrix.h"

#include "platform/cores.h"
#include "platform/parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <exception>

namespace analysis {

namespace {

// Set membership is looked up by this result too, so a set has to list letters in upper case: 'a'
// in a text is tested as 'A'.
unsigned char normalised(unsigned char c) {
  if (c >= 'a' && c <= 'z') return (unsigned char)(c - 32);
  if (c == '-' || c == '.' || c == '*') return '~';
  return c;
}

}  // namespace

IdentityKernel::IdentityKernel(const IdentityInput& in) {
  count_ = int(in.texts.size());
  size_t len = 0;
  for (auto t : in.texts) len = std::max(len, t.size());
  length_ = int(len);
  words_ = int((len + 63) / 64);
  // Compact codes for the characters present, so DNA needs three planes, not eight.
  std::array<int, 256> code{};
  code.fill(-1);
  int distinct = 0;
  code['~'] = distinct++;
  std::array<bool, 256> seen{};
  for (auto t : in.texts)
    for (unsigned char c : t) seen[c] = true;
  for (int c = 0; c < 256; ++c) {
    const unsigned char x = normalised((unsigned char)c);
    if (seen[size_t(c)] && code[x] < 0) code[x] = distinct++;
  }
  // The smallest plane count that tells the codes apart, at least one. Texts of A, C, G, T and '-'
  // have five codes: two planes reach 4, so three are used.
  planes_ = 1;
  while ((1 << planes_) < distinct) ++planes_;
  // Per byte, per class: its code and whether the column is left out of the counts.
  std::array<uint8_t, 256> codeOf{};
  std::array<uint64_t, 256> dropNuc{}, dropAmino{};
  {
    std::array<bool, 256> inNuc{}, inAmino{};
    for (unsigned char c : in.nucleotideSet) inNuc[c] = true;
    for (unsigned char c : in.aminoSet) inAmino[c] = true;
    for (int c = 0; c < 256; ++c) {
      const unsigned char x = normalised((unsigned char)c);
      codeOf[size_t(c)] = uint8_t(code[x] < 0 ? 0 : code[x]);
      dropNuc[size_t(c)] = x == '~' || !inNuc[x];
      dropAmino[size_t(c)] = x == '~' || !inAmino[x];
    }
  }

  // A text's block is plane 0's words, then the next planes', then the mask's; seq and
  // pairBitsBody compute offsets from this same layout.
  const size_t stride = size_t(planes_ + 1) * size_t(words_);
  bits_.assign(stride * size_t(count_), 0);
  const uint64_t tildeCode = uint64_t(code['~']);
  for (int s = 0; s < count_; ++s) {
    uint64_t* p = bits_.data() + stride * size_t(s);
    uint64_t* drop = p + size_t(planes_) * size_t(words_);
    const auto& dropOf = in.classes[size_t(s)] == 0 ? dropAmino : dropNuc;
    const std::string_view t = in.texts[size_t(s)];
    // Each word's planes are gathered in registers and stored once.
    for (size_t w = 0; w < size_t(words_); ++w) {
      uint64_t plane[8] = {}, dropped = 0;
      // Stopping at len leaves the tail bits of the last word 0 in planes and mask alike; counts
      // subtracts them on that basis.
      const size_t k0 = w * 64, k1 = std::min(len, k0 + 64);
      for (size_t k = k0; k < k1; ++k) {
        const unsigned shift = unsigned(k & 63);
        // Past its end a text reads '~'; columns beyond the length stay code 0 everywhere.
        uint64_t c = tildeCode, d = 1;
        if (k < t.size()) {
          const auto ch = (unsigned char)t[k];
          c = codeOf[ch];
          d = dropOf[ch];
        }
        for (int b = 0; b < planes_; ++b) plane[b] |= (c >> b & 1) << shift;
        dropped |= d << shift;
      }
      for (int b = 0; b < planes_; ++b) p[size_t(b) * size_t(words_) + w] = plane[b];
      drop[w] = dropped;
    }
  }
}

namespace {

struct PairBits {
  int64_t equal = 0, dropped = 0;
};

// Forced inline so that the popcounts are compiled under each caller's own target; as a separate
// function the body would keep the baseline instructions.
inline __attribute__((always_inline)) PairBits pairBitsBody(const uint64_t* a, const uint64_t* b, size_t W,
                                                            int planes) {
  const uint64_t* da = a + size_t(planes) * W;
  const uint64_t* db = b + size_t(planes) * W;
  PairBits r;
  for (size_t w = 0; w < W; ++w) {
    uint64_t diff = 0;
    // A column's bit ends up set if its codes differ in at least one plane: codes 2 (010) and 3
    // (011) differ in plane 0 alone, which is enough.
    for (int p = 0; p < planes; ++p) diff |= a[size_t(p) * W + w] ^ b[size_t(p) * W + w];
    const uint64_t eq = ~diff;
    r.equal += std::popcount(eq);
    // Both masks must be set and the characters equal, so a gap against a residue still counts as
    // a mismatch.
    r.dropped += std::popcount(eq & da[w] & db[w]);
  }
  return r;
}

PairBits pairBitsPortable(const uint64_t* a, const uint64_t* b, size_t W, int planes) {
  return pairBitsBody(a, b, W, planes);
}

#if defined(__x86_64__)
// The same with the processor's popcount instruction (the portable build calls a library
// routine per word), used when it has one.
__attribute__((target("popcnt"))) PairBits pairBitsHw(const uint64_t* a, const uint64_t* b, size_t W, int planes) {
  return pairBitsBody(a, b, W, planes);
}
const bool kHwPopcount = __builtin_cpu_supports("popcnt");
#else
PairBits pairBitsHw(const uint64_t* a, const uint64_t* b, size_t W, int planes) { return pairBitsBody(a, b, W, planes); }
const bool kHwPopcount = false;
#endif

}  // namespace

// For 70 columns W is 2 and 58 bits are padding. If 118 bits are equal, 60 columns are; with 4 of
// those dropped, 56 matches remain out of 66 positions.
IdentityKernel::Counts IdentityKernel::counts(int i, int j) const {
  const size_t W = size_t(words_);
  const PairBits r =
      kHwPopcount ? pairBitsHw(seq(i), seq(j), W, planes_) : pairBitsPortable(seq(i), seq(j), W, planes_);
  // The padding of the last word is equal in every pair and never dropped.
  const int64_t equal = r.equal - (int64_t(W) * 64 - length_);
  Counts c;
  c.matches = equal - r.dropped;
  c.positions = int64_t(length_) - r.dropped;
  return c;
}

double IdentityKernel::identity(int i, int j) const {
  const Counts c = counts(i, j);
  return c.positions >= 1 ? double(c.matches) / double(c.positions) : 0.0;
}

std::string identityText(double value, char decimal) {
  std::string d(1, decimal);
  if (value == 0) return "0" + d + "000";
  // Tested before formatting, since %.15g switches to exponent form below 0.0001 and the cut would
  // then give wrong digits.
  if (value < 0.001) return "<.001";
  if (value == 1) return "1" + d + "000";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  std::replace(s.begin(), s.end(), '.', decimal);
  // The zeros fill short values and the cut drops digits without rounding: 0.5 becomes "0.500",
  // 2/3 becomes "0.666".
  return (s + "0000").substr(0, 5);
}

namespace {

// The cell text of exact counts, appended without a format call: millions of cells.
void appendIdentityText(std::string& out, const IdentityKernel::Counts& c, char decimal) {
  char cell[5];
  if (c.positions < 1 || c.matches == 0 || c.matches >= c.positions) {
    const bool one = c.positions >= 1 && c.matches >= c.positions;
    cell[0] = one ? '1' : '0';
    cell[1] = decimal;
    cell[2] = cell[3] = cell[4] = '0';
  } else if (c.matches * 1000 < c.positions) {
    out += "<.001";
    return;
  } else {
    // Integer division cuts exactly: 2 of 3 gives 666. One match in 1000 gives t = 1 and "0.001",
    // while one in 1001 has already taken the branch above.
    const int t = int(c.matches * 1000 / c.positions);
    cell[0] = '0';
    cell[1] = decimal;
    cell[2] = char('0' + t / 100);
    cell[3] = char('0' + t / 10 % 10);
    cell[4] = char('0' + t % 10);
  }
  out.append(cell, 5);
}

}  // namespace

std::string identityText(const IdentityKernel::Counts& c, char decimal) {
  std::string s;
  appendIdentityText(s, c, decimal);
  return s;
}

IdentityMatrixText::IdentityMatrixText(const IdentityKernel& kernel, const IdentityReport& report,
                                       std::function<void(int row)> progress)
    : kernel_(kernel), report_(report), progress_(std::move(progress)) {}

std::string_view IdentityMatrixText::next() {
  const int n = kernel_.count();
  const char sep = report_.separator;
  auto head = [&](int i) { return std::string_view(report_.titles[size_t(i)]).substr(0, 5); };
  piece_.clear();
  if (row_ < 0) {
    piece_ = "Sequence Identity Matrix\nInput Alignment File: " + report_.fileName + "\n\nSeq->";
    for (int i = 0; i < n; ++i) (piece_ += sep) += head(i);
    piece_ += '\n';
    // One row's worth is n - 1 cells, what the last row needs; each is six characters, the
    // separator and " --- ".
    for (int j = 0; j + 1 < n; ++j) (lower_ += sep) += " --- ";
    row_ = 0;
    return piece_;
  }
  if (row_ >= n) return {};
  const int threads = int(std::max(1u, std::min(plat::usableCores(), 64u)));
  const int chunk = std::max(1, threads * 4);
  rows_.resize(size_t(chunk));
  const int r0 = row_, r1 = std::min(n, r0 + chunk);
  // Part k writes rows_[k] alone and otherwise reads shared data, so the parts need no lock.
  const auto failures = plat::runParts(size_t(r1 - r0), [&](size_t k) {
    const int i = r0 + int(k);
    std::string& s = rows_[k];
    s.clear();
    s.reserve(size_t(n - i) * 6 + 1);
    for (int j = i; j < n; ++j) {
      s += sep;
      appendIdentityText(s, kernel_.counts(i, j), report_.decimal);
    }
    s += '\n';
  }, size_t(threads));
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  for (int i = r0; i < r1; ++i) {
    if (progress_) progress_(i);
    piece_ += head(i);
    // Row i takes i filler cells: row 2 takes 12 characters, which puts its diagonal cell in the
    // third column.
    piece_.append(lower_, 0, size_t(i) * 6);
    piece_ += rows_[size_t(i - r0)];
  }
  row_ = r1;
  return piece_;
}

void writeIdentityMatrix(const IdentityKernel& kernel, const IdentityReport& report, std::ostream& out,
                         const std::function<void(int row)>& progress) {
  IdentityMatrixText text(kernel, report, progress);
  for (std::string_view piece = text.next(); !piece.empty(); piece = text.next())
    out.write(piece.data(), std::streamsize(piece.size()));
}

}  // namespace analysis
