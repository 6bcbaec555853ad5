/*
 * Calculates the mutual information M and the ratios R1 and R2 for pairs of alignment columns, and
 * holds the settings and column numbering that go with it. MiCalculator first packs each included
 * column into bit sets, one per residue class, and stores class counts and entropies. computeRow
 * then needs only the joint entropy of each pair, which pairEntropy gets from ANDed bit sets and a
 * table of logarithm terms. After construction the calculator is only read, so RowPool lets
 * several threads fill different rows of a batch, and runRows hands them out in column order.
 */
#include "rna/mutualinfo.h"

#include "platform/cores.h"
#include "platform/parallel.h"

#include <algorithm>
#include <barrier>
#include <cmath>
#include <stdexcept>

namespace rna {

// The stored number is the threshold, not P: 90 gives P = 10. Numbers outside 0 to 100 are
// clamped.
int MiSettings::pbestPercent() const { return std::clamp(100 - pbestNumber, 0, 100); }

// The stored number counts down from the top of a scale: 95 by position gives 5 entries, 4900 for
// the whole alignment gives 100. Only the lower end is limited, to 0.
int MiSettings::nbestCount() const { return std::max(0, (nbestByPosition ? 100 : 5000) - nbestNumber); }

MiSettings miSettingsFromValues(const std::map<std::string, std::string>& values) {
  MiSettings s;
  auto flag = [&](const char* key, bool& out) {
    // A missing key keeps the default, but a key that is present with any text other than "1"
    // switches the flag off.
    if (auto it = values.find(key); it != values.end()) out = it->second == "1";
  };
  auto number = [&](const char* key, int& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    try {
      size_t used = 0;
      int v = std::stoi(it->second, &used);
      // The whole text must be a number: "12x" is ignored although stoi reads 12 from it. Empty or
      // overflowing texts throw and keep the default as well.
      if (used == it->second.size()) out = v;
    } catch (const std::exception&) {
    }
  };
  auto measure = [&](const char* r1, const char* r2, Measure& out) {
    bool a = false, b = false;
    flag(r1, a);
    flag(r2, b);
    // Unlike the other settings this one is always overwritten: with neither key set it becomes M,
    // and R1 wins when both are set.
    out = a ? Measure::R1 : b ? Measure::R2 : Measure::M;
  };
  flag("Save Table", s.saveTable);
  flag("Mxy", s.mxy);
  flag("R1", s.r1);
  flag("R2", s.r2);
  flag("Full Table", s.fullTable);
  flag("Set Mxy to zero when X is Y", s.diagonalZero);
  flag("Mac File", s.macFile);
  flag("Pbest", s.pbest);
  measure("Pbest R1", "Pbest R2", s.pbestMeasure);
  number("Pbest number", s.pbestNumber);
  flag("Pbest By Position", s.pbestByPosition);
  flag("Nbest", s.nbest);
  measure("Nbest R1", "Nbest R2", s.nbestMeasure);
  number("Nbest number", s.nbestNumber);
  flag("Nbest By Position", s.nbestByPosition);
  flag("Alignment Numbering", s.alignmentNumbering);
  flag("Link To App", s.linkToApp);
  if (auto it = values.find("App Path"); it != values.end()) s.appPath = it->second;
  flag("Open in matrix plotter", s.openInMatrixPlotter);
  // The dialog keeps the full table whenever ratios or lists are asked for.
  if (s.r1 || s.r2 || s.pbest || s.nbest) s.fullTable = true;
  return s;
}

std::vector<uint8_t> columnFlags(const std::string_view* mask, int L) {
  std::vector<uint8_t> f(size_t(std::max(L, 0)), 1);
  if (!mask) return f;
  for (int k = 0; k < L; ++k) {
    // A mask shorter than the alignment counts as gap from its end on, so the remaining columns
    // are excluded.
    const char c = size_t(k) < mask->size() ? (*mask)[size_t(k)] : '-';
    f[size_t(k)] = c != '-' && c != '~' && c != '.';
  }
  return f;
}

// With mask numbering, an unnumbered column repeats the last number before it, or 0 at the start:
// flags 0, 1, 0, 1 give 0, 1, 1, 2. Alignment numbering gives 1, 2, 3, 4 for the same columns.
std::vector<int> positionNumbers(const std::vector<uint8_t>& numbered, bool alignmentNumbering) {
  std::vector<int> p(numbered.size());
  int count = 0;
  for (size_t k = 0; k < numbered.size(); ++k) {
    count += numbered[k] ? 1 : 0;
    p[k] = alignmentNumbering ? int(k) + 1 : count;
  }
  return p;
}

// Class 4 takes gaps and every other letter alike. Only classes 0 to 3 get bit sets; the counts of
// class 4 are always found by subtraction.
int residueClass(char c) {
  switch (c) {
    case 'A': case 'a': return 0;
    case 'G': case 'g': return 1;
    case 'C': case 'c': return 2;
    case 'U': case 'u': case 'T': case 't': return 3;
    default: return 4;
  }
}

namespace {

// The 4 x 4 class counts of a pair from the columns' bit sets.
inline __attribute__((always_inline)) void pairCountsBody(const uint64_t* bx, const uint64_t* by, int W,
                                                          int out[4][4]) {
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) out[a][b] = 0;
  for (int w = 0; w < W; ++w) {
    // A column's four bit sets lie one after the other, W words each, so word w of class c is at c
    // * W + w.
    const uint64_t x[4] = {bx[w], bx[W + w], bx[2 * W + w], bx[3 * W + w]};
    const uint64_t y[4] = {by[w], by[W + w], by[2 * W + w], by[3 * W + w]};
    for (int a = 0; a < 4; ++a) {
      if (!x[a]) continue;
      // A set bit in the AND is a sequence with class a in column x and class b in column y. With
      // x bits 0111 and y bits 0101 the count grows by 2.
      for (int b = 0; b < 4; ++b) out[a][b] += __builtin_popcountll(x[a] & y[b]);
    }
  }
}

void pairCountsPortable(const uint64_t* bx, const uint64_t* by, int W, int out[4][4]) {
  pairCountsBody(bx, by, W, out);
}

#if defined(__x86_64__)
// The same with the processor's popcount instruction, used when it has one.
__attribute__((target("popcnt"))) void pairCountsHw(const uint64_t* bx, const uint64_t* by, int W, int out[4][4]) {
  // The instruction is used only because the body is forced inline and so compiled under this
  // function's target; a normal call would run code built without it.
  pairCountsBody(bx, by, W, out);
}
#else
// Needed so that pairEntropy compiles on other processors; hardwarePopcount() returns false there,
// so it is not chosen.
void pairCountsHw(const uint64_t* bx, const uint64_t* by, int W, int out[4][4]) { pairCountsBody(bx, by, W, out); }
#endif

bool hardwarePopcount() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

const bool kHwPopcount = hardwarePopcount();

}  // namespace

MiCalculator::MiCalculator(const std::vector<std::string_view>& seqs, int L, std::vector<uint8_t> included,
                           bool diagonalZero, bool fullTable)
    : n_(int(seqs.size())),
      L_(L),
      words_((int(seqs.size()) + 63) / 64),
      diagonalZero_(diagonalZero),
      fullTable_(fullTable),
      included_(std::move(included)) {
  // At least one sequence is required because the counts are divided by n_ below.
  if (n_ < 1 || L_ < 0 || included_.size() != size_t(L_)) throw std::invalid_argument("mutual information input");
  for (int k = 0; k < L_; ++k)
    if (included_[size_t(k)]) {
      x0_ = k;
      break;
    }
  bits_.assign(size_t(L_) * 4 * size_t(words_), 0);
  for (int i = 0; i < n_; ++i) {
    const std::string_view s = seqs[size_t(i)];
    // Residues missing from a short sequence set no bit, which makes them class 4, the same as a
    // gap.
    const int len = std::min<int>(int(s.size()), L_);
    // Sequence 70 is bit 6 of word 1. Unused bits in the last word stay zero, so the popcounts
    // need no mask.
    const uint64_t bit = uint64_t(1) << (i % 64);
    const size_t word = size_t(i / 64);
    for (int k = 0; k < len; ++k) {
      if (!included_[size_t(k)]) continue;
      const int c = residueClass(s[size_t(k)]);
      if (c < 4) bits_[(size_t(k) * 4 + size_t(c)) * size_t(words_) + word] |= bit;
    }
  }
  // Entry c is -(c/n) ln(c/n), the share of an entropy that a class seen c times adds. Entry 0
  // stays 0, the usual limit, and avoids log(0). For n = 4, a column A A G G has two entries of
  // 0.3466 and an entropy of 0.6931.
  plnp_.assign(size_t(n_) + 1, 0.0);
  for (int c = 1; c <= n_; ++c) {
    const double p = double(c) / n_;
    plnp_[size_t(c)] = -(p * std::log(p));
  }
  counts_.assign(size_t(L_) * 5, 0);
  H_.assign(size_t(L_), 0.0);
  for (int k = 0; k < L_; ++k) {
    // Excluded columns keep empty bit sets, zero counts and zero entropy, so they must not be
    // passed on as x or y.
    if (!included_[size_t(k)]) continue;
    int rest = n_;
    for (int c = 0; c < 4; ++c) {
      const uint64_t* b = &bits_[(size_t(k) * 4 + size_t(c)) * size_t(words_)];
      int cnt = 0;
      for (int w = 0; w < words_; ++w) cnt += __builtin_popcountll(b[w]);
      counts_[size_t(k) * 5 + size_t(c)] = cnt;
      rest -= cnt;
    }
    counts_[size_t(k) * 5 + 4] = rest;
    double h = 0;
    for (int c = 0; c < 5; ++c) h += plnp_[size_t(counts_[size_t(k) * 5 + size_t(c)])];
    H_[size_t(k)] = h;
  }
}

// Counts only the 4 x 4 inner classes and derives the row and column of class 4 from the
// single-column counts, which saves a fifth bit set per column.
double MiCalculator::pairEntropy(int x, int y) const {
  int c[5][5];
  int inner[4][4];
  const uint64_t* bx = &bits_[size_t(x) * 4 * size_t(words_)];
  const uint64_t* by = &bits_[size_t(y) * 4 * size_t(words_)];
  if (kHwPopcount)
    pairCountsHw(bx, by, words_, inner);
  else
    pairCountsPortable(bx, by, words_, inner);
  const int* cx = &counts_[size_t(x) * 5];
  const int* cy = &counts_[size_t(y) * 5];
  int total = 0;
  for (int a = 0; a < 4; ++a) {
    int row = 0;
    for (int b = 0; b < 4; ++b) c[a][b] = inner[a][b], row += inner[a][b];
    // If 6 sequences have A in x and 5 of them have one of the four bases in y, the remaining 1
    // has class 4 in y.
    c[a][4] = cx[a] - row;
    total += cx[a];
  }
  for (int b = 0; b < 4; ++b) {
    int col = 0;
    for (int a = 0; a < 4; ++a) col += inner[a][b];
    c[4][b] = cy[b] - col;
    total += c[4][b];
  }
  // By now total holds all sequences with a base in x or in y, so what is left has class 4 in
  // both.
  c[4][4] = n_ - total;
  double h = 0;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) h += plnp_[size_t(c[a][b])];
  return h;
}

// Changes nothing but r, so threads may run it at the same time on different rows. Excluded
// columns, and in a half table the columns before x, keep the zeros assigned here.
void MiCalculator::computeRow(int x, MiRow& r) const {
  r.x = x;
  r.M.assign(size_t(L_), 0.0);
  r.R1.assign(size_t(L_), 0.0);
  r.R2.assign(size_t(L_), 0.0);
  r.maxM = r.maxR1 = r.maxR2 = 0;
  const double hx = H_[size_t(x)];
  for (int y = fullTable_ ? x0_ : x; y < L_; ++y) {
    if (!included_[size_t(y)]) continue;
    double m, r1, r2;
    // The diagonal of the first included column goes through the general formula, while later
    // diagonals take the known values. They can differ: with zero entropy the first column gets
    // ratios 0, a later one gets 1.
    if (y != x || x == x0_) {
      const double hy = H_[size_t(y)];
      m = hx + hy - pairEntropy(x, y);
      // A fully conserved column has entropy 0; its ratio is set to 0 instead of dividing by zero.
      r1 = hy > 0 ? m / hy : 0;
      r2 = hx > 0 ? m / hx : 0;
      if (y == x && diagonalZero_) m = r1 = r2 = 0;
    } else if (diagonalZero_) {
      m = r1 = r2 = 0;
    } else {
      m = hx;
      r1 = r2 = 1;
    }
    r.M[size_t(y)] = m;
    r.R1[size_t(y)] = r1;
    r.R2[size_t(y)] = r2;
    // The diagonal is left out of the maxima, since a column compared with itself would otherwise
    // set the best score.
    if (y != x) {
      if (m > r.maxM) r.maxM = m;
      if (r1 > r.maxR1) r.maxR1 = r1;
      if (r2 > r.maxR2) r.maxR2 = r2;
    }
  }
}

namespace {

// Workers that calculate one batch of rows at a time; the calling thread is worker 0. The
// helpers are those the process has free, up to `workers` - 1.
class RowPool {
 public:
  RowPool(const MiCalculator& calc, int workers, const std::function<void(MiRow&)>& prepare)
      : calc_(calc), prepare_(prepare), team_(size_t(std::max(workers, 1) - 1)),
        workers_(1 + int(team_.helpers())), start_(workers_), done_(workers_) {
    // Each helper waits at start_ for a batch, does its share and reports at done_, round after
    // round, so no threads are created per batch.
    const int started = int(team_.start([this](size_t t) {
      for (;;) {
        start_.arrive_and_wait();
        if (stop_) return;
        work(int(t));
        done_.arrive_and_wait();
      }
    }));
    // The seats whose thread did not start: the barriers stop waiting for them.
    for (int t = started + 1; t < workers_; ++t) {
      // The calling thread has not arrived at either barrier yet, so giving up these seats cannot
      // open one early.
      start_.arrive_and_drop();
      done_.arrive_and_drop();
    }
    // Helpers read workers_ only after start_ opens, which needs the calling thread's arrival in
    // run(), so this write always comes first.
    workers_ = started + 1;
  }
  ~RowPool() {
    // Must be set before start_ opens: the helpers then return at once and never wait at done_,
    // where nobody would join them.
    stop_ = true;
    if (workers_ > 1) start_.arrive_and_wait();
    team_.join();
  }
  // Rows xs[i] into rows[i].
  void run(const std::vector<int>& xs, std::vector<MiRow>& rows) {
    // The pointers are published by the arrival at start_, and run() returns only after done_, so
    // the caller can read all rows without locks.
    xs_ = &xs, rows_ = &rows;
    if (workers_ > 1) start_.arrive_and_wait();
    work(0);
    if (workers_ > 1) done_.arrive_and_wait();
  }

 private:
  void work(int t) {
    // With 3 workers, worker 1 takes rows 1, 4, 7. The shares never overlap; a worker with no row
    // left still arrives at done_.
    for (size_t i = size_t(t); i < xs_->size(); i += size_t(workers_)) {
      calc_.computeRow((*xs_)[i], (*rows_)[i]);
      if (prepare_) prepare_((*rows_)[i]);
    }
  }
  const MiCalculator& calc_;
  const std::function<void(MiRow&)>& prepare_;
  // The order of these members matters: workers_ is initialized from team_, and both barriers from
  // workers_.
  plat::StepThreads team_;
  int workers_;
  std::barrier<> start_, done_;
  const std::vector<int>* xs_ = nullptr;
  std::vector<MiRow>* rows_ = nullptr;
  bool stop_ = false;
};

}  // namespace

bool runRows(const MiCalculator& calc, const std::function<bool(int)>& poll, const std::function<void(int)>& progress,
             const std::function<void(const MiRow&)>& deliver, int threads,
             const std::function<void(MiRow&)>& prepare) {
  const int L = calc.length();
  const auto& inc = calc.included();
  if (threads <= 0) threads = int(std::clamp(plat::usableCores(), 1u, 8u));
  // Rows calculated ahead: the next `batch` included columns from the one asked for.
  const int batch = threads * 2;
  // The rows are reused from batch to batch, so memory depends on the thread count and not on the
  // number of rows.
  std::vector<MiRow> ahead(static_cast<size_t>(batch));
  std::vector<int> aheadX;
  size_t next = 0;
  RowPool pool(calc, threads, prepare);
  auto fill = [&](int from) {
    aheadX.clear();
    for (int x = from; x < L && int(aheadX.size()) < batch; ++x)
      if (inc[size_t(x)]) aheadX.push_back(x);
    pool.run(aheadX, ahead);
    next = 0;
  };
  bool cancelled = false;
  for (int x = 0; x < L; ++x) {
    if (!cancelled && poll && poll(x)) {
      cancelled = true;
      // Cancelling jumps to the last column instead of leaving: if that column is included, its
      // row is still calculated and delivered before the loop ends.
      x = L - 1;
    }
    if (!inc[size_t(x)]) {
      if (cancelled) break;
      continue;
    }
    if (progress) progress(x);
    // A new batch is due when the last one is used up, or when the jump after a cancel asks for a
    // column that is not next; rows calculated ahead are then dropped.
    if (next >= aheadX.size() || aheadX[next] != x) fill(x);
    deliver(ahead[next++]);
    if (cancelled) break;
  }
  return cancelled;
}

}  // namespace rna
