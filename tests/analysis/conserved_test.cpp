// Conserved regions: the search beside a naive one written straight from its rules, on
// random gapped alignments; hand cases for the limits; the consensus and the report.
#include "analysis/conserved.h"
#include "analysis/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using conserved::Params;
using conserved::Region;

// The rows must all be as long as the first, whose size sets the number of columns. The views
// point into the caller's strings and are needed only during the call.
std::vector<double> hxOf(const std::vector<std::string>& rows) {
  std::vector<std::string_view> v(rows.begin(), rows.end());
  return entropy::columnEntropy(v, rows.empty() ? 0 : int(rows[0].size()));
}

// The rules as written: every row looked at column by column, no shortcuts.
std::vector<Region> naive(const std::vector<std::string>& rows, const std::vector<double>& H, const Params& p) {
  const int L = int(H.size()), n = int(rows.size());
  std::vector<Region> out;
  int start = 1;
  // Positions are counted from 1. The last start tried is L - minLength, so 16 columns with a
  // minimum of 15 give the single start 1.
  while (start <= L - p.minLength) {
    double sum = 0, avg = 0;
    int end = start - 1, exc = 0;
    std::vector<int> gaps(n, 0), run(n, 0);
    bool stop = false;
    // A region grows by one column at a time until the running average passes its limit, a rule
    // stops it or the alignment ends.
    while (avg <= p.maxAverage && end < L && !stop) {
      ++end;
      sum += H[end - 1];
      avg = sum / (end - start + 1);
      for (int s = 0; s < n; ++s) {
        // Only '-' is a gap here, so rows must come with other gap characters already folded; a
        // '~' would pass as a residue.
        if (rows[s][end - 1] != '-') {
          run[s] = 0;
          continue;
        }
        if (p.noGaps) { stop = true; break; }
        ++gaps[s];
        ++run[s];
        // The gap that breaks the limit has already been added to gaps[s] and stays there,
        // although its column is dropped below. The residue check therefore sees one gap more than
        // the region holds.
        if (p.limitGaps && gaps[s] > p.gapLimit) { stop = true; break; }
        if (p.limitGapStretch && run[s] > p.gapStretchLimit) { stop = true; break; }
      }
      if (p.maxEntropyOn && H[end - 1] > p.maxEntropy) {
        if (p.exceptionsOn) {
          // The count is raised before the comparison, so exceptions = 1 lets one column above the
          // limit through and stops at the second.
          if (++exc > p.exceptions) stop = true;
        } else {
          stop = true;
        }
      }
    }
    int len = end - start + 1;
    // The column that broke a rule was already taken in, so it is given back. A region that simply
    // reached the last column keeps it.
    if (avg > p.maxAverage || stop) { --end; --len; }
    bool ok = len >= p.minLength;
    // Every row needs minLength residues, not just columns. For "A-A-A-AAAA" from column 1, five
    // columns less three counted gaps leave 2, below the minimum of 3.
    for (int s = 0; s < n && ok; ++s) ok = len - gaps[s] >= p.minLength;
    if (ok) {
      out.push_back({start, end});
      // The column after the region is the one that ended it, so the search resumes beyond it: a
      // region ending at 19 is followed by a start at 21.
      start = end + 2;
    } else {
      ++start;
    }
  }
  return out;
}

TEST(Conserved, AgreesWithNaiveOnRandomAlignments) {
  std::mt19937 rng(11);
  int regionsSeen = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + int(rng() % 6), L = 20 + int(rng() % 120);
    std::string base;
    for (int i = 0; i < L; ++i) base += "ACGT"[rng() % 4];
    // All rows begin as copies of one sequence and are then disturbed lightly, with about 4 %
    // redrawn bases, 6 % gaps and 2 % lower case, so that conserved stretches remain.
    std::vector<std::string> raw(n, base);
    for (auto& r : raw)
      for (auto& ch : r) {
        const unsigned k = rng() % 100;
        if (k < 4) ch = "ACGT"[rng() % 4];
        else if (k < 10) ch = "-~."[rng() % 3];
        else if (k < 12) ch = char(std::tolower((unsigned char)ch));
      }
    std::vector<std::string_view> views(raw.begin(), raw.end());
    const auto rows = conserved::workingRows(views, L);
    const auto H = hxOf(rows);
    Params p;
    p.noGaps = rng() % 5 == 0;
    // The gap limits are drawn only when gaps are allowed at all. The short circuit also skips a
    // draw, so reordering these lines changes every later trial.
    p.limitGaps = !p.noGaps && rng() % 2;
    p.gapLimit = int(rng() % 4);
    p.limitGapStretch = !p.noGaps && rng() % 2;
    p.gapStretchLimit = 1 + int(rng() % 2);
    p.minLength = 3 + int(rng() % 15);
    p.maxAverage = 0.05 * (rng() % 8);
    p.maxEntropyOn = rng() % 2;
    p.maxEntropy = 0.1 * (rng() % 8);
    p.exceptionsOn = rng() % 2;
    p.exceptions = int(rng() % 3);
    const auto got = conserved::findRegions(rows, H, p);
    EXPECT_EQ(got, naive(rows, H, p)) << "trial " << trial;
    regionsSeen += int(got.size());
  }
  EXPECT_GT(regionsSeen, 50);  // the random cases do find regions
}

// Turns off both gap limits, which are on by default, so that a case meets only the rules it sets
// itself.
Params plain(int minLength) {
  Params p;
  p.limitGaps = p.limitGapStretch = false;
  p.minLength = minLength;
  return p;
}

TEST(Conserved, HandCases) {
  const std::string a40(40, 'A');
  std::string diff = a40;
  diff[19] = 'C';  // column 20
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Params p;
    std::vector<Region> want;
  };
  Params exc = plain(15);
  exc.exceptionsOn = true;
  exc.exceptions = 1;
  Params gaps2 = plain(3);
  gaps2.limitGaps = true;
  gaps2.gapLimit = 2;
  Params stretch1 = plain(3);
  stretch1.limitGapStretch = true;
  stretch1.gapStretchLimit = 1;
  const Case cases[] = {
      {"identical rows: one region to the end", {a40, a40}, plain(15), {{1, 40}}},
      {"one differing column ends the region before it", {a40, diff}, plain(15), {{1, 19}, {21, 40}}},
      // ln 2 / length stays under 0.2 from length 4 on; the region runs on to the end.
      {"one exception taken in", {a40, diff}, exc, {{1, 40}}},
      // From column 1 the third gap (column 6) ends it and, counted with the dropped column,
      // leaves too few residues; from column 3 two gaps are allowed.
      {"gap limit", {"AAAAAAAAAA", "A-A-A-AAAA"}, gaps2, {{3, 10}}},
      {"two consecutive gaps end at the second", {"AAAAAAAAAA", "AAAA--AAAA"}, stretch1, {{1, 5}, {7, 10}}},
      {"separate single gaps do not", {"AAAAAAAAAA", "AA-AA-AAAA"}, stretch1, {{1, 10}}},
      {"three gaps in 16 columns: not a region", {std::string(16, 'A'), "AAAAA---AAAAAAAA"}, plain(15), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params p = c.p;
    // Without the limit per position, the differing column 20 would pass: it lifts the average
    // only to ln 2 / 20 = 0.035, well under 0.2.
    p.maxEntropyOn = true;
    // The case name matters here: "gap" in it raises both entropy limits to 1.0. In two rows a gap
    // beside a residue has entropy ln 2 = 0.693, which would end the region at the default 0.2
    // before any gap rule was tested.
    if (std::string(c.name).find("gap") != std::string::npos) p.maxAverage = p.maxEntropy = 1.0;
    std::vector<std::string_view> v(c.rows.begin(), c.rows.end());
    const auto rows = conserved::workingRows(v, int(c.rows[0].size()));
    EXPECT_EQ(conserved::findRegions(rows, hxOf(rows), p), c.want);
  }
}

TEST(Conserved, ConsensusAndReport) {
  const std::vector<std::string> rows = {"AA-", "AC-", "CCG", "CAG"};
  // Each of the three columns is a tie of two against two, so the expected text depends entirely
  // on how ties are settled.
  EXPECT_EQ(conserved::consensus(rows, {1, 3}), "AA-");  // A,A,C,C -> A; -,-,G,G -> '-'
  const std::vector<double> H = {std::log(2.0), std::log(2.0), std::log(2.0)};
  Params p;
  p.minLength = 3;
  p.exceptionsOn = true;
  // The region is handed in, not searched for; its average of 0.6931 would fail the 0.2 limit.
  // Limits not set above print their defaults, so changing a default changes these lines.
  const auto lines = conserved::report({"Velmora x", "f.fas", "15/12/2026 07:00:00"}, p, {{1, 3}}, rows, H);
  const std::vector<std::string> head = {"Velmora x",
                                         "Conserved region search",
                                         "Alignment file: f.fas",
                                         "15/12/2026 07:00:00",
                                         "",
                                         "Minimum segment length (actual for each sequence): 3",
                                         "Maximum average entropy: 0.2",
                                         "Maximum entropy per position: 0.2 with 0 exceptions allowed",
                                         "Gaps limited to 2 per segment",
                                         "Contiguous gaps limited to 1 in any segment",
                                         "",
                                         "1 conserved regions found",
                                         "",
                                         "Region 1: Position 1 to 3",
                                         "Consensus:",
                                         "1 AA- 3",
                                         "",
                                         "Segment Length: 3",
                                         "Average entropy (Hx): 0.6931",
                                         "Position 1       : 0.6931"};
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(head.size())), head);
  // Beyond the compared head come the lines for positions 2 and 3 and two closing lines, checked
  // only by number.
  EXPECT_EQ(lines.size(), head.size() + 2 + 2);

  const std::vector<std::string> titles = {"one", "two"};
  const std::vector<std::string_view> res = {"ac~GT", "AC"};
  // Columns 2 to 4 are cut from the residues as given: case and '~' stay, and a row that ends
  // early gives what it has, without padding.
  EXPECT_EQ(conserved::fastaText(titles, res, {2, 4}), ">one: 2 to 4\nc~G\n>two: 2 to 4\nC\n");
}

}  // namespace
