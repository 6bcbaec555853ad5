// Find next ORF walked over every ORF of VELMORA_BENCH_ROWS (default 2000) random rows of
// 20000 columns, start ATG, minimum 50 codons: steps per second, and the same at half the
// columns, so a step that rescanned its row from the start would show as a per-step ratio
// near 2.
#include "benchproc.h"
#include "aligneditor/model/orfsearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string randomBases(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() & 3];
  return s;
}

// Seconds per step and the step count.
std::pair<double, long> walk(int rows, int columns) {
  std::vector<std::string> texts;
  for (int i = 0; i < rows; ++i) texts.push_back(randomBases(size_t(columns), unsigned(i + 1)));
  std::vector<orfsearch::Row> recs;
  for (const std::string& t : texts) recs.push_back({t, true});
  const orfsearch::Settings s = orfsearch::settingsFrom("ATG", "UGA;UAA;UAG", 50);
  long steps = 0;
  const auto t0 = Clock::now();
  for (;;) {
    const orfsearch::Result r = orfsearch::findNextOrf(recs, s);
    if (r.kind != orfsearch::Result::Found) break;
    // The window leaves the found ORF as the one residue selection.
    for (auto& x : recs) x.hasSelection = false;
    recs[size_t(r.row)].hasSelection = true;
    recs[size_t(r.row)].selStart = r.first;
    ++steps;
  }
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  return {secs / double(std::max(1L, steps)), steps};
}

}  // namespace

int main() {
  const char* v = std::getenv("VELMORA_BENCH_ROWS");
  const int rows = v ? std::atoi(v) : 2000;
  std::printf("Find next ORF over %d rows, start ATG, minimum 50 codons\n", rows);
  const auto [full, steps] = walk(rows, 20000);
  const auto [half, halfSteps] = walk(rows, 10000);
  std::printf("  20000 columns: %ld steps, %.0f steps/s\n", steps, 1.0 / full);
  std::printf("  10000 columns: %ld steps, %.0f steps/s (time per step 20000/10000: %.2f)\n", halfSteps, 1.0 / half,
              full / half);
  // A step that rescanned its row from the start would give 2.
  summaryBound("Find next ORF, time per step 20000 / 10000 columns", full / half, "x", 1.5,
               benchFmt("%.0f steps/s", 1.0 / full));
  return 0;
}
