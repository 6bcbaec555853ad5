// Best-score lists: the ranking rule against a brute-force stable sort, and the per-row
// and whole-alignment lists as the row loop feeds them.
#include "rna/bestlists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using rna::BestList;
using rna::BestScoreEntry;
using rna::Measure;

BestScoreEntry entry(int first, int second, double m, double r1 = 0, double r2 = 0) {
  BestScoreEntry e;
  e.first = first, e.second = second, e.M = m, e.R1 = r1, e.R2 = r2;
  return e;
}

// What the lists should hold: the candidates in offer order, stably sorted by decreasing
// value, the first `cap` kept.
std::vector<std::pair<int, int>> bruteForce(std::vector<BestScoreEntry> c, int cap, Measure m) {
  std::stable_sort(c.begin(), c.end(),
                   [m](const auto& a, const auto& b) { return rna::valueOf(a, m) > rna::valueOf(b, m); });
  if (int(c.size()) > cap) c.resize(size_t(std::max(cap, 0)));
  std::vector<std::pair<int, int>> out;
  for (auto& e : c) out.push_back({e.first, e.second});
  return out;
}

std::vector<std::pair<int, int>> listed(const BestList& l) {
  std::vector<std::pair<int, int>> out;
  for (auto& e : l.entries()) out.push_back({e.first, e.second});
  return out;
}

TEST(BestList, RankingMatchesAStableSort) {
  struct Case {
    const char* name;
    int cap;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"ties keep offer order", 3, {0.5, 0.7, 0.5, 0.2}},
      {"capacity 0 lists nothing", 0, {0.5, 0.7}},
      {"all equal", 4, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
      {"rising", 2, {0.1, 0.2, 0.3, 0.4}},
      {"falling past capacity", 2, {0.4, 0.3, 0.2, 0.1}},
      {"fewer than capacity", 10, {0.2, 0.9}},
  };
  for (const Case& c : cases) {
    BestList l(c.cap, Measure::M);
    std::vector<BestScoreEntry> offered;
    for (size_t i = 0; i < c.values.size(); ++i) {
      offered.push_back(entry(int(i) + 1, 10, c.values[i]));
      l.offer(offered.back());
    }
    EXPECT_EQ(listed(l), bruteForce(offered, c.cap, Measure::M)) << c.name;
  }
  // Random values with many ties, per measure.
  std::mt19937 rng(7);
  for (Measure m : {Measure::M, Measure::R1, Measure::R2}) {
    BestList l(25, m);
    std::vector<BestScoreEntry> offered;
    for (int i = 0; i < 500; ++i) {
      offered.push_back(entry(i, 0, (rng() % 13) / 10.0, (rng() % 7) / 7.0, (rng() % 5) / 5.0));
      l.offer(offered.back());
    }
    EXPECT_EQ(listed(l), bruteForce(offered, 25, m));
  }
}

// Collects what the lists hand over.
struct Collected : rna::ListSink {
  std::vector<std::pair<int, std::vector<std::pair<int, int>>>> nRows, pRows;
  std::vector<std::pair<int, int>> nAll, pAll;
  void rowList(bool pbest, int x, const BestList& l) override { (pbest ? pRows : nRows).push_back({x, listed(l)}); }
  void wholeList(bool pbest, const BestList& l) override { (pbest ? pAll : nAll) = listed(l); }
};

// A row x over L columns with the given M values (R1 = R2 = M).
rna::MiRow row(int x, std::vector<double> m) {
  rna::MiRow r;
  r.x = x;
  r.M = r.R1 = r.R2 = m;
  for (size_t y = 0; y < m.size(); ++y)
    if (int(y) != x) r.maxM = r.maxR1 = r.maxR2 = std::max(r.maxM, m[y]);
  return r;
}

TEST(MiLists, PerRowListsFollowTheThresholds) {
  struct Case {
    const char* name;
    bool pbest;
    int number;  // scroll position
    std::vector<double> values;
    std::vector<int> expectY;  // position numbers listed, best first
  };
  // Row x = 9 (position 10) over 10 columns; partners 2, 4, 7, 8 carry values.
  const std::vector<double> v = {0, 0.5, 0, 0.7, 0, 0, 0.5, 0.2, 0, 0.9};
  const Case cases[] = {
      {"N = 3", false, 97, v, {4, 2, 7}},
      {"N = 0", false, 100, v, {}},
      {"all partners 0", false, 97, std::vector<double>(10, 0), {}},
      {"P = 5%, max 0.7", true, 95, v, {4}},
      {"P = 50%, max 0.7", true, 50, v, {4, 2, 7}},
      {"P = 0", true, 100, v, {}},
      {"row maximum 0", true, 50, std::vector<double>(10, 0), {}},
  };
  for (const Case& c : cases) {
    rna::MiSettings s;
    s.pbest = c.pbest, s.nbest = !c.pbest;
    (c.pbest ? s.pbestNumber : s.nbestNumber) = c.number;
    Collected out;
    std::vector<int> pos(10);
    for (int k = 0; k < 10; ++k) pos[size_t(k)] = k + 1;
    rna::MiLists lists(s, std::vector<uint8_t>(10, 1), pos, out);
    lists.row(row(9, c.values));
    lists.finish();
    auto& rows = c.pbest ? out.pRows : out.nRows;
    ASSERT_EQ(rows.size(), 1u) << c.name;
    std::vector<int> ys;
    for (auto& [y, x] : rows[0].second) {
      ys.push_back(y);
      EXPECT_EQ(x, 10);
    }
    EXPECT_EQ(ys, c.expectY) << c.name;
  }
}

TEST(MiLists, WholeAlignmentLists) {
  // Four columns; M of pair (y, x) given by a table, offered in loop order.
  const double M[4][4] = {{0, 0, 0, 0}, {0.3, 0, 0, 0}, {0.6, 0.3, 0, 0}, {0.0, 0.54, 0.5400004, 0}};
  auto feed = [&](rna::MiSettings s, std::vector<int> pos, Collected& out) {
    rna::MiLists lists(s, std::vector<uint8_t>(4, 1), pos, out);
    for (int x = 0; x < 4; ++x) {
      std::vector<double> m(4, 0);
      for (int y = 0; y < x; ++y) m[size_t(y)] = M[x][y];
      lists.row(row(x, m));
    }
    lists.finish();
  };
  {  // N-best larger than the pairs above 0: each once, at its real positions.
    rna::MiSettings s;
    s.nbest = true, s.nbestByPosition = false, s.nbestNumber = 4990;  // N = 10
    Collected out;
    feed(s, {1, 2, 3, 4}, out);
    EXPECT_EQ(out.nAll, (std::vector<std::pair<int, int>>{{1, 3}, {3, 4}, {2, 4}, {1, 2}, {2, 3}}));
  }
  {  // P = 10 %, maximum 0.6: six-digit values of 0.54 or more.
    rna::MiSettings s;
    s.pbest = true, s.pbestByPosition = false, s.pbestNumber = 90;
    Collected out;
    feed(s, {1, 2, 3, 4}, out);
    EXPECT_EQ(out.pAll, (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}, {3, 4}}));
  }
  {  // Equal mask numbers leave a pair out; they still count for the maximum.
    rna::MiSettings s;
    s.pbest = true, s.pbestByPosition = false, s.pbestNumber = 90;
    Collected out;
    feed(s, {1, 2, 2, 3}, out);  // columns 2 and 3 share the number 2
    EXPECT_EQ(out.pAll, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {2, 3}}));
  }
  {  // Every pair 0: the threshold is 0 and all are listed in loop order.
    rna::MiSettings s;
    s.pbest = true, s.pbestByPosition = false, s.pbestNumber = 90;
    Collected out;
    rna::MiLists lists(s, std::vector<uint8_t>(4, 1), {1, 2, 3, 4}, out);
    for (int x = 0; x < 4; ++x) lists.row(row(x, std::vector<double>(4, 0)));
    lists.finish();
    EXPECT_EQ(out.pAll, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {3, 4}}));
  }
}

TEST(MiLists, WholeAlignmentPbestComparesSixDigitValues) {
  EXPECT_EQ(rna::sixDigits(std::log(2.0)), 0.693147);
  EXPECT_EQ(rna::sixDigits(2.220446049250313e-16), 2.22045e-16);
  // P = 0: a maximum that needs more than six digits leaves the list empty.
  rna::MiSettings s;
  s.pbest = true, s.pbestByPosition = false, s.pbestNumber = 100;
  Collected out;
  rna::MiLists lists(s, std::vector<uint8_t>(2, 1), {1, 2}, out);
  lists.row(row(0, {0, 0}));
  lists.row(row(1, {0.6931471805599453, 0}));
  lists.finish();
  EXPECT_TRUE(out.pAll.empty());
}

}  // namespace
