// Feature bookkeeping: one gap inserted in every row of a 20000 x 10000 alignment with 50
// features per row (the columns shifted as a gap edit does), then the residue numbers of
// every row read back from the columns, as after a deletion. No outside tool keeps feature
// numberings, so the figure is set against the target of 0.5 s; a plain pass that counts
// the residues of every row is printed beside it as the floor any such pass has to pay.
#include "benchproc.h"
#include "contig/featurepos.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main() {
  constexpr int kRows = 20000, kColumns = 10000, kFeatures = 50;
  std::mt19937 rng(7);
  std::vector<std::string> rows(kRows);
  std::vector<std::vector<docs::annotationStruct>> features(kRows);
  const char kChars[] = "ACGTACGTAC-";
  std::uniform_int_distribution<int> pickChar(0, 10), pickColumn(1, kColumns);
  for (int r = 0; r < kRows; ++r) {
    // Room for the gap, as an edited row has: a reallocation per row measures the system's
    // page faults (seconds here), not the bookkeeping.
    rows[size_t(r)].reserve(kColumns + 64);
    rows[size_t(r)].resize(kColumns);
    for (char& c : rows[size_t(r)]) c = kChars[pickChar(rng)];
    auto& fs = features[size_t(r)];
    fs.resize(kFeatures);
    for (auto& f : fs) {
      int a = pickColumn(rng), b = pickColumn(rng);
      if (a > b) std::swap(a, b);
      f.alignStart = a;
      f.alignEnd = b;
    }
    contig::featureTrueFromColumns(rows[size_t(r)], fs);
  }
  std::vector<int> gapAt(kRows);
  for (int& c : gapAt) c = pickColumn(rng);

  const auto t0 = Clock::now();
  double texts = 0;
  for (int r = 0; r < kRows; ++r) {
    const auto e0 = Clock::now();
    rows[size_t(r)].insert(size_t(gapAt[size_t(r)] - 1), 1, '-');
    texts += since(e0);
    contig::shiftFeatureColumns(features[size_t(r)], contig::ShiftInsert, 1, gapAt[size_t(r)]);
  }
  const auto t2 = Clock::now();
  const std::clock_t c2 = std::clock();
  for (int r = 0; r < kRows; ++r) contig::featureTrueFromColumns(rows[size_t(r)], features[size_t(r)]);
  const double numbers = since(t2);
  const double numbersCpu = double(std::clock() - c2) / CLOCKS_PER_SEC;
  const double ours = since(t0);

  const auto t1 = Clock::now();
  const std::clock_t c1 = std::clock();
  size_t residues = 0;
  for (const auto& row : rows)
    for (char c : row) residues += (c != '-') & (c != '~') & (c != '.');
  const double floor = since(t1);
  const double floorCpu = double(std::clock() - c1) / CLOCKS_PER_SEC;

  std::printf("feature bookkeeping, %d rows x %d columns, %d features per row:\n", kRows, kColumns, kFeatures);
  std::printf("  gap insert + shift + residue numbers: %.3f s (target 0.5 s; of it the text edits %.3f s,\n"
              "  the residue numbers %.3f s, processor time %.3f s)\n",
              ours, texts, numbers, numbersCpu);
  std::printf("  one residue count over every row:     %.3f s, processor time %.3f s (%zu residues); ratio %.2f\n",
              floor, floorCpu, residues, ours / floor);
  summaryBound("contig feature bookkeeping: gap insert, shift, residue numbers, 20000 x 10000", ours, "s", 0.5,
               benchFmt("one residue count %.3f s", floor));
  return 0;  // a missed target is in the summary row, not a failed run
}
