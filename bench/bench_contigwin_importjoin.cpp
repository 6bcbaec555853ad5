// The contig window's merge on a reference and its join, on generated rows:
//  - merge: two alignments of VELMORA_BENCH_ROWS rows x VELMORA_BENCH_COLUMNS columns (default
//    1000 x 50000) whose references differ by 500 gap columns, beside copying every row once
//    in the same run (the floor any merge pays); the ratio is printed.
//  - join: two 50 kb rows of 1500 reads each, beside copying both rows once.
#include "benchproc.h"
#include "contigwin/contigjoin.h"
#include "contigwin/contigmerge.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs fn exactly once, so each figure below is a single sample, not a median.
double seconds(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// An unset or empty variable gives the fallback; text that is not a number gives 0, because atoi
// reports no error.
int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

}  // namespace

int main() {
  const int rows = envInt("VELMORA_BENCH_ROWS", 1000);
  const int columns = envInt("VELMORA_BENCH_COLUMNS", 50000);
  std::mt19937 rng(7);
  std::string core(size_t(columns), 'A');
  for (char& c : core) c = "ACGT"[rng() % 4];
  // Each reference: the core with 250 gaps of its own, at different places.
  auto reference = [&](unsigned seed) {
    // A generator of its own per seed keeps the gap places repeatable and leaves the outer rng's
    // sequence untouched.
    std::mt19937 r(seed);
    std::string t = core;
    // Each place is drawn from the text as grown so far, so a gap can land beside an earlier one
    // but never after the last character. 50000 columns end as 50250.
    for (int k = 0; k < 250; ++k) t.insert(size_t(r() % t.size()), 1, '-');
    return t;
  };
  std::vector<std::string> texts;
  texts.push_back(reference(1));
  // Filler rows repeat one character over their reference's length, so row 1 is all C and row 4
  // all gaps.
  for (int i = 1; i < rows; ++i) texts.push_back(std::string(texts[0].size(), "ACGT-"[i % 5]));
  texts.push_back(reference(2));
  for (int i = 1; i < rows; ++i) texts.push_back(std::string(texts[size_t(rows)].size(), "ACGT-"[i % 5]));

  contig::ContigDocument doc;
  // The order of texts sets the row indexes: the first alignment takes 0 to rows - 1 with its
  // reference at 0, the second starts with its reference at index rows.
  for (size_t i = 0; i < texts.size(); ++i)
    if (!doc.addRow(contigmerge::rowFromText(i < size_t(rows) ? "old" : "new", texts[i]))) return 1;
  std::vector<std::string> copies(texts.size());
  // Timed before the merge, while doc still holds both alignments as built.
  const double copy = seconds([&] {
    for (int i = 0; i < doc.rowCount(); ++i) {
      const auto& r = doc.row(i);
      copies[size_t(i)] = std::string(r.seqData.sequence.view());
      copies[size_t(i)] += std::string(r.columnQualities.view());
    }
  });
  const double merge = seconds([&] { contigmerge::mergeOnReference(doc, 0, rows, false, rows); });
  std::printf("contig merge %d + %d rows x %d columns on a reference: %.3f s; copying every row once %.3f s; "
              "ratio %.2f\n",
              rows, rows, columns, merge, copy, copy > 0 ? merge / copy : 0.0);
  summaryRatio("contig merge " + std::to_string(rows) + " + " + std::to_string(rows) + " rows on a reference (same process)",
               merge, "copying every row once", copy, 0);

  contig::ContigDocument j;
  const int L = 50000;
  for (int k = 0; k < 2; ++k) {
    std::string t(size_t(L), 'A');
    // Columns 0, 9, 18 and so on are gaps. The bases continue the rng that filled core, so they
    // change with the column count.
    for (int i = 0; i < L; ++i) t[size_t(i)] = i % 9 == 0 ? '-' : "ACGT"[rng() % 4];
    auto r = contigmerge::rowFromText("long", t);
    r->resizeReads(1500);
    for (int n = 0; n < 1500; ++n) {
      r->readNames[size_t(n)] = "read" + std::to_string(n);
      r->readSeqs[size_t(n)] = std::string(600, 'A');
      // Reads start 30 columns apart, 1-based with inclusive ends: read 0 covers 1 to 600, read
      // 1499 covers 44971 to 45570, inside the 50000 columns.
      r->paddedStart[size_t(n)] = n * 30 + 1;
      r->paddedEnd[size_t(n)] = n * 30 + 600;
    }
    r->seqData.hasSelection = true;
    // The selections span equal lengths, near the first row's end and the second row's start.
    r->seqData.selStart = k == 0 ? 40000 : 1000;
    r->seqData.selEnd = k == 0 ? 41000 : 2000;
    j.addRow(std::move(r));
  }
  contigjoin::JoinPlan plan;
  plan.firstRow = 0;
  plan.secondRow = 1;
  contigjoin::prepareJoin(j, plan);
  // Set after prepareJoin, so the order stays 1 whatever that call writes into the plan.
  plan.joinOrder = 1;
  contig::seqStruct copyA, copyB;
  const double rowCopy = seconds([&] {
    copyA = j.row(0);
    copyB = j.row(1);
    // Assigning a row may only share its text; asking for an editable one brings the copying of
    // the characters into the timing.
    copyA.seqData.sequence.edit();
    copyB.seqData.sequence.edit();
  });
  const double join = seconds([&] { contigjoin::joinContigs(j, plan); });
  std::printf("join of two %d-column rows of 1500 reads: %.1f ms (copying both rows %.1f ms)\n", L, join * 1000,
              rowCopy * 1000);
  summaryRatio("join of two " + std::to_string(L) + "-column rows of 1500 reads (same process)", join, "copying both rows",
               rowCopy, 0);
  return 0;
}
