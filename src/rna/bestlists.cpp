/*
 * Keeps sorted, size-limited lists of the highest-scoring column pairs while rows of scores
 * arrive. Each call of row() feeds the whole-alignment lists from the pairs left of x, then builds
 * the row's own lists from both sides of x and passes them to the sink. The whole-alignment lists
 * go out in finish(), which has to follow the last row because the P-best threshold depends on the
 * maximum over all rows.
 */
#include "rna/bestlists.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rna {

double valueOf(const BestScoreEntry& e, Measure m) {
  switch (m) {
    case Measure::R1: return e.R1;
    case Measure::R2: return e.R2;
    default: return e.M;
  }
}

// With capacity 2 and values 5, 3, an offered 4 lands before the 3, which then drops off; an
// offered 3 finds no smaller entry and is refused.
void BestList::offer(const BestScoreEntry& e) {
  if (cap_ == 0) return;
  const double v = valueOf(e, m_);
  // The first entry strictly smaller than v.
  auto at = std::upper_bound(e_.begin(), e_.end(), v,
                             [this](double value, const BestScoreEntry& x) { return value > valueOf(x, m_); });
  if (at == e_.end() && int(e_.size()) >= cap_) return;  // it would be the one dropped
  e_.insert(at, e);
  if (int(e_.size()) > cap_) e_.pop_back();
}

void BestList::dropBelow(double t) {
  while (!e_.empty() && valueOf(e_.back(), m_) < t) e_.pop_back();
}

double sixDigits(double v) {
  if (v == 0) return v;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  double back = v;
  std::from_chars(buf, end, back);
  return back;
}

// The whole-alignment lists read nAll_ and pAll_, so the class has to declare those flags first. A
// list not asked for gets capacity 0.
MiLists::MiLists(const MiSettings& s, std::vector<uint8_t> included, std::vector<int> positions, ListSink& sink)
    : s_(s),
      inc_(std::move(included)),
      pos_(std::move(positions)),
      sink_(sink),
      nRow_(s.nbest && s.nbestByPosition),
      nAll_(s.nbest && !s.nbestByPosition),
      pRow_(s.pbest && s.pbestByPosition),
      pAll_(s.pbest && !s.pbestByPosition),
      P_(s.pbestFraction()),
      nWhole_(nAll_ ? s.nbestCount() : 0, s.nbestMeasure),
      pWhole_(pAll_ ? kPbestCapacity : 0, s.pbestMeasure) {}

void MiLists::row(const MiRow& r) {
  const int x = r.x;
  const int L = int(inc_.size());
  auto entry = [&](int y) {
    BestScoreEntry e;
    e.first = pos_[size_t(y)];
    e.second = pos_[size_t(x)];
    e.M = r.M[size_t(y)];
    e.R1 = r.R1[size_t(y)];
    e.R2 = r.R2[size_t(y)];
    return e;
  };
  if (nAll_ || pAll_) {
    for (int y = 0; y < x; ++y) {
      if (!inc_[size_t(y)]) continue;
      BestScoreEntry e = entry(y);
      if (nAll_ && valueOf(e, s_.nbestMeasure) > 0) nWhole_.offer(e);
      if (pAll_) {
        maxAll_ = std::max(maxAll_, valueOf(e, s_.pbestMeasure));
        // Two columns can share one position number. Such a pair is not listed, but its value has
        // already raised maxAll_.
        if (e.first == e.second) continue;
        // Compared as the six-digit values; a pair below the rising threshold can never
        // come back, so it is not kept. Six digits move a value by less than 1e-5 of it.
        const double t = (1 - P_) * maxAll_;
        // Six-digit rounding keeps the order, so a full list turns away what it would.
        const double v = valueOf(e, s_.pbestMeasure);
        // With P_ 0.1 and maximum 2, t is 1.8. A value of 1.799997 rounds to 1.8, so the slack
        // lets it through to the exact test below.
        if (v < t - std::fabs(t) * 1e-5 || pWhole_.turnsAway(v)) continue;
        BestScoreEntry six = e;
        six.M = sixDigits(e.M), six.R1 = sixDigits(e.R1), six.R2 = sixDigits(e.R2);
        if (valueOf(six, s_.pbestMeasure) >= (1 - P_) * maxAll_) pWhole_.offer(six);
      }
    }
  }
  if (nRow_) {
    BestList list(s_.nbestCount(), s_.nbestMeasure);
    for (int y = 0; y < L; ++y) {
      if (y == x || !inc_[size_t(y)]) continue;
      BestScoreEntry e = entry(y);
      if (valueOf(e, s_.nbestMeasure) > 0) list.offer(e);
    }
    sink_.rowList(false, pos_[size_t(x)], list);
  }
  if (pRow_) {
    const double rowMax = s_.pbestMeasure == Measure::R1 ? r.maxR1 : s_.pbestMeasure == Measure::R2 ? r.maxR2 : r.maxM;
    const double t = (1 - P_) * rowMax;
    BestList list(kPbestCapacity, s_.pbestMeasure);
    for (int y = 0; y < L; ++y) {
      if (y == x || !inc_[size_t(y)]) continue;
      BestScoreEntry e = entry(y);
      // Strictly above: in a row whose maximum is 0, t is 0 and nothing is listed.
      if (valueOf(e, s_.pbestMeasure) > t) list.offer(e);
    }
    sink_.rowList(true, pos_[size_t(x)], list);
  }
}

void MiLists::finish() {
  if (nAll_) sink_.wholeList(false, nWhole_);
  if (pAll_) {
    // Early entries were accepted against a lower maximum, so the final threshold is applied once
    // more.
    pWhole_.dropBelow((1 - P_) * maxAll_);
    sink_.wholeList(true, pWhole_);
  }
}

}  // namespace rna
