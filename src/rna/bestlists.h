#pragma once
// Best-score lists of the mutual-information run: the N pairs with the highest value of
// one measure, or the pairs within P percent of the best, per row or over the whole
// alignment.
#include "rna/mutualinfo.h"

#include <cstdint>
#include <vector>

namespace rna {

struct BestScoreEntry {
  int32_t first = 0;   // partner column y, as a position number
  int32_t second = 0;  // row column x
  double M = 0, R1 = 0, R2 = 0;
};

double valueOf(const BestScoreEntry& e, Measure m);

// Sorted by decreasing value of the measure; an entry goes before the first strictly
// smaller one, so equal values keep their offer order; past the capacity the last goes.
class BestList {
 public:
  BestList(int capacity, Measure m) : cap_(capacity < 0 ? 0 : capacity), m_(m) {}
  void offer(const BestScoreEntry& e);
  // Drops the entries whose value is below t (they are the last ones).
  void dropBelow(double t);
  void clear() { e_.clear(); }
  // A full list keeps nothing of value v or less (ties go after the last entry).
  bool turnsAway(double v) const { return cap_ == 0 || (int(e_.size()) >= cap_ && v <= valueOf(e_.back(), m_)); }
  const std::vector<BestScoreEntry>& entries() const { return e_; }
  int capacity() const { return cap_; }
  Measure measure() const { return m_; }

 private:
  int cap_;
  Measure m_;
  std::vector<BestScoreEntry> e_;
};

// The value as the six-significant-digit text carries it ("0.693147", "2.22045e-16").
double sixDigits(double v);

// Where the lists go: each per-row list right after its row, the whole-alignment lists
// at the end. `pbest` tells the two kinds apart.
class ListSink {
 public:
  virtual ~ListSink() = default;
  virtual void rowList(bool pbest, int xPosition, const BestList& list) = 0;
  virtual void wholeList(bool pbest, const BestList& list) = 0;
};

// The lists the settings ask for, fed row by row.
class MiLists {
 public:
  static constexpr int kPbestCapacity = 4999;

  MiLists(const MiSettings& s, std::vector<uint8_t> included, std::vector<int> positions, ListSink& sink);
  // Offers the row's pairs y < x to the whole-alignment lists, then builds and hands
  // over the row's own lists.
  void row(const MiRow& r);
  // Hands over the whole-alignment lists.
  void finish();

 private:
  const MiSettings s_;
  std::vector<uint8_t> inc_;
  std::vector<int> pos_;
  ListSink& sink_;
  bool nRow_, nAll_, pRow_, pAll_;
  double P_;
  BestList nWhole_, pWhole_;
  double maxAll_ = 0;  // whole-alignment maximum of the P-best measure
};

}  // namespace rna
