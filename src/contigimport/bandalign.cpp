#include "contigimport/bandalign.h"

#include "contigimport/contigtexts.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace calign {

namespace {
constexpr const char* kSection = "phrap contig editor";
constexpr int32_t kNoEnd = -100000;
// Trace codes, two bits a cell.
enum : uint8_t { FromLeft = 0, FromAbove = 1, FromDiagonal = 2 };
}  // namespace

const char* const kMemoryShortMessage =
    "I'm sorry ... I tried 1.5 million times to allocate enough memory for the next step,\nbut it just isn't "
    "there.\nYou might want to increase your pagefile space and/or close some applications.\nI will do my best to "
    "exit nicely and leave the data you have so far.";

AlignScores AlignScores::fromIni() {
  plat::IniFile ini("Velmora.ini");
  AlignScores s;
  s.gapOpen = ini.readInteger(kSection, "gap initiation penalty", 12);
  s.gapExtend = ini.readInteger(kSection, "gap extension penalty", 6);
  s.match = ini.readInteger(kSection, "match score", 1);
  s.mismatch = ini.readInteger(kSection, "mismatch penalty", 1);
  return s;
}

BandSettings BandSettings::fromIni() {
  plat::IniFile ini("Velmora.ini");
  BandSettings b;
  b.edgePercent = ini.readInteger(kSection, "Edge of triangular matrix area to ignore for standard", 0);
  b.autoAdjust = ini.readBool(kSection, "auto-adjust alignment speed-up parameter", true);
  b.autoChoose = ini.readBool(kSection, "auto-choose alignment speed-up parameter", true);
  b.windowLength = ini.readInteger(kSection, "length of subsequence to test for directional orientation", 150);
  return b;
}

uint64_t AlignProgress::availableBytes() { return plat::memoryStatus().freePageFileBytes; }

void AlignProgress::report(const std::string& text) { plat::showMessage(text); }

bool AlignProgress::confirm(const std::string& text, const std::string& caption) {
  return plat::messageBox(text, caption, plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

int bandEdgePercent(int n, int m, int testEnd, const BandSettings& s) {
  auto lowered = [&](int P) {
    if (testEnd == -1 || testEnd == -2) return 0;
    const int c = n / 2 + s.windowLength / 2;
    const int d = std::abs(c - testEnd);
    const int L = n < m ? std::max(n - d, 0) : n + d;
    const int hi = std::max(L, m);
    const double r = hi == 0 ? 1.0 : double(std::min(L, m)) / double(hi);
    while (r * r * r < P * 0.01) --P;
    return P;
  };
  int P = s.edgePercent;
  if (s.autoAdjust) P = std::min(lowered(s.edgePercent), s.edgePercent);
  if (s.autoChoose) P = lowered(99);
  return P;
}

BandWalker::BandWalker(int n, int m, int P, bool full) : m_(m), full_(full) {
  R_ = int64_t((n + 1) - double(n) * P * 0.01);
  C_ = int64_t((m + 1) - double(m) * P * 0.01);
  slope_ = double(m + 1) / double(n + 1);
  start_ = 1;
  end_ = C_;
}

BandRow BandWalker::next(int i) {
  if (full_) return {1, m_};
  if (i > R_) start_ = int64_t((i - R_) * slope_) + 1;
  if (end_ < m_ + 1) end_ = std::min<int64_t>(int64_t(i * slope_) + C_, m_ + 1);
  // An edge setting outside 0..100 can put the band past the matrix: keep it inside.
  BandRow b;
  b.first = int(std::clamp<int64_t>(start_, 1, int64_t(m_) + 1));
  b.last = int(std::clamp<int64_t>(end_ - 1, 0, m_));
  return b;
}

namespace {

std::array<int32_t, 256 * 256> scoreTable(const AlignScores& s) {
  std::array<int32_t, 256 * 256> t;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) t[a * 256 + b] = a == b ? s.match : -s.mismatch;
  auto both = [&](unsigned char a, unsigned char b, int32_t v) {
    t[a * 256 + b] = v;
    t[b * 256 + a] = v;
  };
  for (const char* p : {"Aa", "Cc", "Gg", "Tt", "Uu", "TU", "Tu", "tU", "tu"}) both(p[0], p[1], s.match);
  for (int c = 0; c < 256; ++c) {
    if (c != 'N') both('N', static_cast<unsigned char>(c), -s.mismatch);
    if (c != 'n') both('n', static_cast<unsigned char>(c), -s.mismatch);
  }
  t['N' * 256 + 'N'] = 0;
  both('N', 'n', 0);
  t['n' * 256 + 'n'] = s.match;
  return t;
}

// The trace of every band cell, two bits each, with each row's band bounds.
class TraceStore {
 public:
  bool reserve(int rows, uint64_t cells) {
    try {
      first_.assign(size_t(rows) + 1, 1);
      last_.assign(size_t(rows) + 1, 0);
      base_.assign(size_t(rows) + 1, 0);
      // Not cleared: every row writes each of its bytes before the walk reads it. In large
      // pages where the system offers them: tens of megabytes in 4 kB pages cost a fault each.
      constexpr size_t kLarge = size_t(2) << 20;
      const size_t bytes = ((size_t((cells + 3) / 4) + 1) + kLarge - 1) & ~(kLarge - 1);
      bits_.reset(static_cast<uint8_t*>(std::aligned_alloc(kLarge, bytes)));
      if (!bits_) return false;
      madvise(bits_.get(), bytes, MADV_HUGEPAGE);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void beginRow(int i, BandRow b, uint64_t cellBase) {
    first_[i] = b.first;
    last_[i] = b.last;
    base_[i] = cellBase;
  }
  // Each row starts on a byte of its own.
  uint8_t* rowBits(uint64_t cellBase) { return bits_.get() + (cellBase >> 2); }
  bool inside(int i, int j) const { return i >= 1 && j >= first_[i] && j <= last_[i]; }
  uint8_t get(int i, int j) const {
    const uint64_t cell = base_[i] + uint64_t(j - first_[i]);
    return (bits_[cell >> 2] >> ((cell & 3) * 2)) & 3;
  }

 private:
  std::vector<int32_t> first_, last_;
  std::vector<uint64_t> base_;
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bits_;
};

// One row of the band. Ties prefer the horizontal gap, then the vertical gap, then the
// diagonal; with kTrace each cell's choice is packed four to a byte. With a gap initiation
// penalty of 0 or more, max(F, H - g) equals max(F, max(D, E) - g), which takes the running
// horizontal gap off the cell's other work: each cell then waits only for F of the last.
template <bool kTrace, bool kShortChain>
void fillRow(const int32_t* __restrict score, const unsigned char* __restrict b, BandRow r,
             const int32_t* __restrict hp, int32_t* __restrict hc, int32_t* __restrict E, int32_t g, int32_t e,
             int32_t F, int32_t Hleft, int32_t diag, uint8_t* __restrict trace) {
  const int32_t ge = g + e;
  int32_t left = Hleft;  // H of the cell to the left, or max(D, E) of it with kShortChain
  auto cell = [&](int j) -> uint8_t {
    F = std::max(F, left - g) - e;
    const int32_t up = hp[j];
    const int32_t Ej = std::max(up - ge, E[j] - e);
    E[j] = Ej;
    int32_t H = score[b[j - 1]] + diag;
    uint8_t from = FromDiagonal;
    if (Ej >= H) {
      H = Ej;
      from = FromAbove;
    }
    if constexpr (kShortChain) left = H;
    if (F >= H) {
      H = F;
      from = FromLeft;
    }
    if constexpr (!kShortChain) left = H;
    diag = up;
    hc[j] = H;
    return from;
  };
  int j = r.first;
  if constexpr (kTrace) {
    // Four cells fill one trace byte: no per-cell bookkeeping of the bit position.
    for (; j + 3 <= r.last; j += 4) {
      const uint8_t c0 = cell(j), c1 = cell(j + 1), c2 = cell(j + 2), c3 = cell(j + 3);
      *trace++ = uint8_t(c0 | c1 << 2 | c2 << 4 | c3 << 6);
    }
    uint8_t acc = 0;
    for (int shift = 0; j <= r.last; ++j, shift += 2) acc |= uint8_t(cell(j) << shift);
    if (r.last >= r.first && (r.last - r.first + 1) % 4) *trace = acc;
  } else {
    for (; j <= r.last; ++j) cell(j);
  }
}

}  // namespace

int BandedGlobalAlign(std::string_view text1, std::string_view text2, AlignmentResult& result,
                      const AlignScores& sc, bool wantTexts, AlignProgress& progress, bool testMode, int testEnd,
                      const BandSettings& band) {
  const std::string a = RestoreMarksAndStripGaps(text1);
  const std::string b = RestoreMarksAndStripGaps(text2);
  const int n = int(a.size());
  const int m = int(b.size());
  const int32_t g = sc.gapOpen, e = sc.gapExtend;
  const int P = testMode ? 0 : bandEdgePercent(n, m, testEnd, band);
  result.alignedText1.clear();
  result.alignedText2.clear();

  progress.rowsStart(n);
  const auto S = scoreTable(sc);

  // Count the band's cells first, so the trace memory is known before any row is filled.
  const bool keepTrace = wantTexts && !testMode;
  TraceStore trace;
  if (keepTrace) {
    uint64_t cells = 0, widest = 0;
    BandWalker w(n, m, P, testMode);
    for (int i = 1; i <= n; ++i) {
      BandRow r = w.next(i);
      const uint64_t width = r.last >= r.first ? uint64_t(r.last - r.first + 1) : 0;
      cells += (width + 3) & ~uint64_t(3);
      widest = std::max(widest, width);
    }
    const uint64_t need = cells / 4 + uint64_t(n + 1) * 16 + uint64_t(m + 1) * 12;
    const uint64_t available = progress.availableBytes();
    if (available < need || !trace.reserve(n, cells)) {
      progress.memoryFigures();
      progress.report(kMemoryShortMessage);
      return progress.cancelRequested() ? kCancelled : kOutOfMemory;
    }
    // Low on memory after the trace, though it fits: warn once and go on.
    if (available - need < 100 * widest)
      progress.report(
          "Velmora memory watch alert!\nYour available virtual memory is getting low.\nYou could get one of those "
          "\"EEEEFACE\" errors if memory bonks completely.\nI won't show this message again during this run, but "
          "I'll try a few times to see if memory clears up\nBefore pressing \"OK\", try closing any open programs "
          "first.\nYou might check and see if there is an error in another program right now as well.\nIf I can't "
          "allocate enough memory, I'll let you know.\n(Good luck ... and have a nice day!).");
  }

  std::vector<int32_t> Hprev(size_t(m) + 1, 0), Hcur(size_t(m) + 1, 0), E(size_t(m) + 1, 0);
  int32_t bestRow = kNoEnd, bestCol = kNoEnd;
  int bestRowColumn = 0, bestColRow = 0;
  int lastShown = 0;
  bool aborted = false;
  uint64_t cellBase = 0;
  BandWalker walker(n, m, P, testMode);
  const unsigned char* bp = reinterpret_cast<const unsigned char*>(b.data());

  for (int i = 1; i <= n; ++i) {
    const int32_t border = -(g + i * e);
    int32_t Hleft = border, diag = 0, F = border - g;
    Hcur[0] = 0;
    const int pct = int(double(i) / n * 100);
    if (pct > lastShown) {
      progress.rowsDone(i, pct);
      if (i >= 2) {
        lastShown = pct;
        progress.memoryFigures();
        if (progress.cancelRequested()) aborted = true;
      }
    }
    if (aborted) break;
    const BandRow r = walker.next(i);
    if (keepTrace) trace.beginRow(i, r, cellBase);
    const int32_t* row = &S[size_t(static_cast<unsigned char>(a[size_t(i) - 1])) * 256];
    uint8_t* bits = keepTrace ? trace.rowBits(cellBase) : nullptr;
    if (keepTrace && g >= 0)
      fillRow<true, true>(row, bp, r, Hprev.data(), Hcur.data(), E.data(), g, e, F, Hleft, diag, bits);
    else if (keepTrace)
      fillRow<true, false>(row, bp, r, Hprev.data(), Hcur.data(), E.data(), g, e, F, Hleft, diag, bits);
    else if (g >= 0)
      fillRow<false, true>(row, bp, r, Hprev.data(), Hcur.data(), E.data(), g, e, F, Hleft, diag, nullptr);
    else
      fillRow<false, false>(row, bp, r, Hprev.data(), Hcur.data(), E.data(), g, e, F, Hleft, diag, nullptr);
    const int32_t* hc = Hcur.data();
    if (i == n)
      for (int j = r.first; j <= r.last; ++j)
        if (hc[j] >= bestRow) {
          bestRow = hc[j];
          bestRowColumn = j;
        }
    if (r.last >= r.first) cellBase += (uint64_t(r.last - r.first + 1) + 3) & ~uint64_t(3);
    if (r.last == m && hc[m] >= bestCol) {  // the band reached the last column
      bestCol = hc[m];
      bestColRow = i;
    }
    // The row becomes the one above. Columns right of the band were never filled in either
    // array (the band's end only grows), so they still read 0 above; columns left of it are
    // not read again.
    std::swap(Hprev, Hcur);
  }
  if (aborted) return progress.cancelRequested() ? kCancelled : kOutOfMemory;

  bestRowColumn = std::clamp(bestRowColumn, 0, m);
  bestColRow = std::clamp(bestColRow, 0, n);
  int code = kAlignmentMode;
  if (testMode) {
    if (bestRow > bestCol) {
      result.score = bestRow;
      code = kEndsOnLastRow;
    } else {
      result.score = bestCol;
      code = bestColRow;
    }
  }
  if (!keepTrace) return code;

  std::string& t1 = result.alignedText1;
  std::string& t2 = result.alignedText2;
  t1.reserve(size_t(n + m));
  t2.reserve(size_t(n + m));
  int i, j;
  if (bestRow > bestCol) {
    i = n;
    j = bestRowColumn;
    for (int k = m; k > j; --k) {
      t1 += '-';
      t2 += b[size_t(k) - 1];
    }
  } else {
    i = bestColRow;
    j = m;
    for (int k = n; k > i; --k) {
      t1 += a[size_t(k) - 1];
      t2 += '-';
    }
  }
  // Follow each cell's own choice; a predecessor outside its row's band ends the walk.
  while (trace.inside(i, j)) {
    const uint8_t from = trace.get(i, j);
    t1 += from == FromLeft ? '-' : a[size_t(i) - 1];
    t2 += from == FromAbove ? '-' : b[size_t(j) - 1];
    if (from != FromLeft) --i;
    if (from != FromAbove) --j;
  }
  for (; i >= 1; --i) {
    t1 += a[size_t(i) - 1];
    t2 += '-';
  }
  for (; j >= 1; --j) {
    t1 += '-';
    t2 += b[size_t(j) - 1];
  }
  std::reverse(t1.begin(), t1.end());
  std::reverse(t2.begin(), t2.end());
  return code;
}

}  // namespace calign
