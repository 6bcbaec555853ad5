// Curve values: the vector-like storage of chart series and the arena long profiles are cut
// from; values stay intact through copies, moves, growth and the arena going first, and
// blocks are given back once their last values are gone.
#include "platform/chart.h"
#include "platform/seriesvalues.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace {

using plat::SeriesValues;
using plat::ValueArena;

// A distinct value for every run and index, so a run overwritten by its neighbour shows.
double pattern(size_t run, size_t i) { return double(run) * 1e6 + double(i) + 0.25; }

void fill(SeriesValues& v, size_t run) {
  for (size_t i = 0; i < v.size(); ++i) v[i] = pattern(run, i);
}

bool intact(const SeriesValues& v, size_t run, size_t n) {
  if (v.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (v[i] != pattern(run, i)) return false;
  return true;
}

// Whether the page holding p is still mapped.
bool mapped(const void* p) {
  const auto page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(4095);
  return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(SeriesValues, BehavesLikeAVector) {
  SeriesValues v;
  EXPECT_TRUE(v.empty());
  for (int i = 0; i < 1000; ++i) v.push_back(i * 0.5);
  ASSERT_EQ(v.size(), 1000u);
  EXPECT_EQ(v.front(), 0);
  EXPECT_EQ(v.back(), 499.5);
  double sum = 0;
  for (double d : v) sum += d;
  EXPECT_EQ(sum, 0.5 * 999 * 1000 / 2);

  v.resize(1003, 7);  // new values take the given one, the old stay
  EXPECT_EQ(v[999], 499.5);
  EXPECT_EQ(v[1002], 7);
  v.resize(2);
  v.resize(4);
  EXPECT_EQ(v, (std::vector<double>{0, 0.5, 0, 0}));
  v.assign(3, -1);
  EXPECT_EQ(v, (std::vector<double>{-1, -1, -1}));
  v.clear();
  EXPECT_TRUE(v.empty());
  v.push_back(4);
  EXPECT_EQ(v, (std::vector<double>{4}));

  v.reserve(50);
  const double* at = v.data();
  for (int i = 0; i < 49; ++i) v.push_back(i);
  EXPECT_EQ(v.data(), at);  // reserved room is used without moving

  v = {1, 2, 3};
  EXPECT_EQ(v, (SeriesValues{1, 2, 3}));
  EXPECT_FALSE(v == (std::vector<double>{1, 2}));
  EXPECT_FALSE(v == (std::vector<double>{1, 2, 4}));
  v = {};
  EXPECT_TRUE(v.empty());
}

TEST(SeriesValues, CopiesOwnTheirValuesAndMovesHandThemOver) {
  std::vector<double> source{3, 1, 4, 1, 5};
  const double* storage = source.data();
  SeriesValues taken(std::move(source));
  EXPECT_EQ(taken.data(), storage);  // a vector handed over is not copied
  EXPECT_EQ(taken, (std::vector<double>{3, 1, 4, 1, 5}));

  const std::vector<double> kept{2, 7};
  SeriesValues copiedFromVector(kept);
  EXPECT_NE(copiedFromVector.data(), kept.data());
  EXPECT_EQ(copiedFromVector, kept);

  SeriesValues copy = taken;
  copy[0] = 9;
  EXPECT_EQ(taken[0], 3);
  copy = taken;
  EXPECT_EQ(copy, taken);
  const SeriesValues& same = copy;
  copy = same;  // assignment to itself keeps the values
  EXPECT_EQ(copy, taken);

  SeriesValues moved = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from value is empty and usable
  copy.push_back(1);
  EXPECT_EQ(copy, (std::vector<double>{1}));
  EXPECT_EQ(moved, taken);
  moved = std::move(copy);
  EXPECT_EQ(moved, (std::vector<double>{1}));

  // Growing a vector taken over moves the values onto storage of their own.
  taken.push_back(9);
  EXPECT_EQ(taken, (std::vector<double>{3, 1, 4, 1, 5, 9}));
}

TEST(SeriesValues, KeepDropsTheEndsWithoutMoving) {
  struct Case {
    size_t from, count;
  } cases[] = {{0, 10}, {3, 5}, {0, 0}, {9, 1}, {10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " count " << c.count);
    SeriesValues v;
    for (int i = 0; i < 10; ++i) v.push_back(i);
    const double* at = v.data();
    v.keep(c.from, c.count);
    ASSERT_EQ(v.size(), c.count);
    if (c.count) {
      EXPECT_EQ(v.data(), at + c.from);
    }
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(v[i], double(c.from + i));
    v.push_back(-1);  // beyond what was kept: grows elsewhere
    EXPECT_EQ(v.back(), -1);
    EXPECT_EQ(v.size(), c.count + 1);
  }
}

TEST(SeriesValues, SharedValuesAreCopiedBeforeTheyAreWritten) {
  // Every way of writing, on a view and on the run it shares, leaves the other as it was.
  struct Case {
    const char* name;
    bool onRun;  // write the run the view was taken from, else the view
    void (*write)(SeriesValues&);
  };
  const Case cases[] = {
      {"element", false, [](SeriesValues& v) { v[1] = -1; }},
      {"element of the run", true, [](SeriesValues& v) { v[1] = -1; }},
      {"front", false, [](SeriesValues& v) { v.front() = -1; }},
      {"back", true, [](SeriesValues& v) { v.back() = -1; }},
      {"data", false, [](SeriesValues& v) { v.data()[2] = -1; }},
      {"iterator", true, [](SeriesValues& v) { *v.begin() = -1; }},
      {"range", false, [](SeriesValues& v) { for (double& d : v) d = -1; }},
      {"push_back", false, [](SeriesValues& v) { v.push_back(-1); }},
      {"cleared then pushed", false, [](SeriesValues& v) { v.clear(); v.push_back(-1); }},
      {"cut then grown", false, [](SeriesValues& v) { v.resize(1); v.resize(3, -1); }},
      {"assign", true, [](SeriesValues& v) { v.assign(4, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesValues run{1, 2, 3, 4, 5};
    SeriesValues view = run.share(3);
    EXPECT_TRUE(run.sharing());
    EXPECT_EQ(std::as_const(view).data(), std::as_const(run).data());
    EXPECT_EQ(view, (std::vector<double>{1, 2, 3}));
    SeriesValues& written = c.onRun ? run : view;
    const SeriesValues& other = c.onRun ? view : run;
    const std::vector<double> was(other.begin(), other.end());
    c.write(written);
    EXPECT_EQ(other, was);
    EXPECT_FALSE(written.sharing());
    EXPECT_NE(std::as_const(written).data(), other.data());
  }

  // Reading through const access shares on; copies are private; the last holder writes
  // in place; a view outlives its run.
  SeriesValues run{1, 2, 3};
  SeriesValues view = run.share(2);
  const SeriesValues& constView = view;
  EXPECT_EQ(constView[1], 2);
  EXPECT_EQ(constView.data(), std::as_const(run).data());
  SeriesValues copy = view;
  EXPECT_FALSE(copy.sharing());
  EXPECT_NE(std::as_const(copy).data(), constView.data());
  SeriesValues moved = std::move(view);
  EXPECT_TRUE(moved.sharing());
  run = {};
  const double* at = std::as_const(moved).data();
  moved[0] = 7;
  EXPECT_EQ(std::as_const(moved).data(), at);
  EXPECT_EQ(moved, (std::vector<double>{7, 2}));
  EXPECT_EQ(copy, (std::vector<double>{1, 2}));
  EXPECT_TRUE(SeriesValues{1}.share(0).empty());
}

TEST(ValueArena, ManyRunsStayApartAndIntact) {
  // More than the largest block, in runs of a long profile's size, with odd sizes and
  // one run larger than any block between them.
  std::vector<SeriesValues> runs;
  std::vector<size_t> sizes;
  {
    ValueArena arena;
    for (size_t r = 0; r < 1200; ++r) {
      const size_t n = r == 700 ? (size_t(40) << 20) / sizeof(double) : r % 7 == 0 ? 1 + r : 5001;
      runs.push_back(arena.take(n));
      sizes.push_back(n);
      ASSERT_EQ(runs.back().size(), n);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(runs.back().data()) % 64, 0u);
      fill(runs.back(), r);
    }
    EXPECT_TRUE(arena.take(0).empty());
  }  // the arena goes first: its values live on
  for (size_t r = 0; r < runs.size(); ++r) ASSERT_TRUE(intact(runs[r], r, sizes[r])) << "run " << r;

  // Copies and moves of arena runs keep their values; growing one leaves its neighbour be.
  SeriesValues copy = runs[5];
  fill(runs[5], 9999);
  EXPECT_TRUE(intact(copy, 5, sizes[5]));
  SeriesValues moved = std::move(runs[6]);
  EXPECT_TRUE(intact(moved, 6, sizes[6]));
  runs[3].push_back(-1);
  EXPECT_EQ(runs[3].back(), -1);
  EXPECT_TRUE(intact(runs[4], 4, sizes[4]));
  runs[3].resize(sizes[3]);
  EXPECT_TRUE(intact(runs[3], 3, sizes[3]));
}

TEST(ValueArena, BlocksAreGivenBackWithTheirLastValues) {
  const double* first = nullptr;
  const double* large = nullptr;
  {
    SeriesValues last;
    {
      ValueArena arena;
      std::vector<SeriesValues> runs;
      for (int r = 0; r < 10; ++r) runs.push_back(arena.take(1000));
      first = runs[0].data();
      last = std::move(runs[9]);
      SeriesValues big = arena.take((size_t(64) << 20) / sizeof(double));
      large = big.data();
      big.back() = 1;
      EXPECT_TRUE(mapped(large));
    }
    EXPECT_FALSE(mapped(large));  // no values left in it
    EXPECT_TRUE(mapped(first));   // one run still holds the block
    last[0] = 1;
  }
  EXPECT_FALSE(mapped(first));
}

TEST(ValueArena, ProfileCurvesInAChart) {
  // As the profile view builds them: values and positions from arenas, into chart series
  // that are then copied, moved and removed.
  auto chart = std::make_unique<plat::Chart>();
  std::vector<plat::ChartSeries*> made;
  {
    ValueArena values, positions;
    for (size_t r = 0; r < 300; ++r) {
      plat::ChartSeries& s = chart->addSeries(plat::SeriesKind::Line);
      s.ys = values.take(4000 + r);
      fill(s.ys, r);
      s.xs = positions.take(4000 + r);
      for (size_t i = 0; i < s.xs.size(); ++i) s.xs[i] = double(i + 1);
      made.push_back(&s);
    }
  }
  for (size_t r = 0; r < made.size(); r += 2) chart->removeSeries(made[r]);
  ASSERT_EQ(chart->series().size(), 150u);
  std::vector<plat::ChartSeries> copies;
  for (const auto& s : chart->series()) copies.push_back(*s);
  plat::ChartSeries moved = std::move(*chart->series()[1]);
  chart.reset();
  for (size_t k = 0; k < copies.size(); ++k) {
    const size_t r = 2 * k + 1;
    ASSERT_TRUE(intact(copies[k].ys, r, 4000 + r)) << "series " << r;
    EXPECT_EQ(copies[k].count(), int(4000 + r));
    EXPECT_EQ(copies[k].xs.back(), double(4000 + r));
  }
  EXPECT_TRUE(intact(moved.ys, 3, 4003));
}

}  // namespace
