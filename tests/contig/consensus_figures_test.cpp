// The consensus column rule, the consensus row's place, and the nine summary figures.
#include "contig_testing.h"

#include <cmath>
#include <random>

using namespace contig;
using namespace contigtest;

namespace {

struct ColumnCase {
  std::vector<std::string> column;  // one character per contig row ("" : the row is too short)
  const char* standard;             // nullptr: no standard row
  double threshold;
  bool countGaps;
  bool includeGaps;
  char expected;
};

TEST(Consensus, ColumnRule) {
  const ColumnCase cases[] = {
      {{"A", "A", "-"}, nullptr, 1.0, false, false, 'A'},   // gaps not in the total
      {{"A", "A", "-"}, nullptr, 0.67, true, false, ' '},   // ... and with them 2/3
      {{"A", "A", "-"}, nullptr, 0.66, true, false, 'A'},
      {{"A", "A", "G", "G"}, nullptr, 0.5, false, false, 'A'},  // a tie goes by A, G, C, T
      {{"A", "A", "G", "G"}, "G", 0.5, false, false, 'G'},      // ... or to the standard
      {{"A", "A", "G", "G"}, "g", 0.5, false, false, 'G'},
      {{"T", "T", "C", "C"}, "A", 0.5, false, false, 'C'},
      {{"-", "-", "-", "A"}, nullptr, 0.5, true, false, ' '},   // no gap without the setting
      {{"-", "-", "-", "A"}, nullptr, 0.5, true, true, '-'},
      {{"-", "-", "A", "A"}, "-", 0.5, true, true, '-'},        // the standard's gap wins a tie
      {{"U", "N", "?", "A"}, nullptr, 0.3, false, false, ' '},  // counted in the total only
      {{"U", "N", "?", "A"}, nullptr, 0.25, false, false, 'A'},
      {{std::string(1, storedForm('c')), "C"}, nullptr, 1.0, false, false, 'C'},  // typed bases vote
      {{"", ""}, nullptr, 0.1, false, false, ' '},              // no row reaches the column
  };
  for (const auto& c : cases) {
    std::string desc;
    for (auto& s : c.column) desc += s.empty() ? "_" : s;
    SCOPED_TRACE(desc + " std=" + (c.standard ? c.standard : "none") + " t=" + std::to_string(c.threshold));
    ContigDocument doc;
    doc.consensusThreshold = c.threshold;
    doc.countGapsForConsensus = c.countGaps;
    doc.includeGapsInConsensus = c.includeGaps;
    if (c.standard) addStandard(doc, std::string("A") + c.standard);
    for (auto& s : c.column) doc.addSequence("c", s.empty() ? "A" : "A" + s);
    doc.ComputeConsensus();
    const auto cons = doc.row(doc.findConsensus()).seqData.sequence.str();
    EXPECT_EQ(cons.size() > 1 ? cons[1] : ' ', c.expected);
  }
}

TEST(Consensus, TheRowIsSecondAfterAStandardAndUpdatesByRange) {
  ContigDocument doc;
  doc.consensusThreshold = 0.5;
  addStandard(doc, "ACGT");
  doc.addSequence("a", "ACGT");
  doc.addSequence("b", "ACGA");
  doc.UpdateConsensusRange(1, 4);  // no consensus yet: computes it
  ASSERT_EQ(doc.findConsensus(), 1);
  EXPECT_EQ(doc.row(1).title, "consensus");
  EXPECT_EQ(doc.row(1).seqData.sequence, "ACGT");  // the tie at 4 goes to the standard
  doc.row(2).seqData.sequence = std::string("ACGAAA");
  doc.row(3).seqData.sequence = std::string("ACGAAA");
  doc.UpdateConsensusRange(4, 6);
  EXPECT_EQ(doc.row(1).seqData.sequence, "ACGAAA");

  ContigDocument noStandard;
  noStandard.addSequence("a", "AC");
  noStandard.ComputeConsensus();
  EXPECT_EQ(noStandard.findConsensus(), 1);
}

// Figures of one contig row against a standard (and a consensus made from the rows).
class Figures : public ::testing::Test {
 protected:
  ContigDocument doc;
};

TEST_F(Figures, TrackCounts) {
  auto& r = addContig(doc, "c", "ACGT", std::string("AC*G^T") + char(kStoredQuestion) + "?" + storedForm('A'));
  r.assemblyConsensus = std::string("ACGTTX");
  EXPECT_EQ(doc.SummaryLength(0), 5);      // A C G T and the typed A
  EXPECT_EQ(doc.SummaryDeletions(0), 1);
  EXPECT_EQ(doc.SummaryInsertions(0), 1);  // the typed '?' is no insertion
  EXPECT_EQ(doc.SummaryChanges(0), 1);     // T against X after '^' took the first T

  ContigDocument six;
  addContig(six, "c", "ACGT", "AC*G^T");
  EXPECT_EQ(six.SummaryLength(0), 4);
  EXPECT_EQ(six.SummaryDeletions(0), 1);
}

TEST_F(Figures, AverageQualityLeavesOutNoQuality) {
  auto& r = addContig(doc, "c", "ACG", "ACG");
  r.trackQualities = std::string("\x00\x0a\x14\xff", 4);
  EXPECT_DOUBLE_EQ(doc.AverageQuality(0), 15.0);
  r.trackQualities = std::string("\x00\xff\xff\xff", 4);
  EXPECT_TRUE(std::isnan(doc.AverageQuality(0)));
  doc.UpdateSummaryRows(0, 0);
  EXPECT_EQ(r.summaryLabels[1], "");  // nothing counts: an empty figure
}

TEST_F(Figures, IdentityAndApparentEdits) {
  struct Case {
    const char* standard;
    const char* row;
    double idStd;
    int appIns;
    int appDel;
  };
  const Case cases[] = {
      {"ACGT", "ACGT", 100.0, 0, 0},
      {"ACGTAC", "ACGT", 4.0 / 6 * 100, 0, 0},     // the standard's extra bases count, not identical
      {"AC--GT", "AC--GT", 100.0, 0, 0},           // gaps facing gaps do not lower it
      {"AC--GT", "ACTTGT", 4.0 / 6 * 100, 1, 0},   // one run of row bases facing standard gaps
      {"ACGTAC", "A--T-C", 3.0 / 6 * 100, 0, 2},
      {"AC-G-T", "A--G-T", 3.0 / 4 * 100, 0, 1},   // a row gap run broken by standard gaps counts once
      {"----------ACGT", "AAAAAAAAAAACGT", 4.0 / 14 * 100, 0, 0},  // leading standard gaps not counted
      {"AC-T", "ac?t", 100.0, 0, 0},               // '?' facing a gap is passed over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.standard) + " / " + c.row);
    ContigDocument d;
    addStandard(d, c.standard);
    std::string track;
    for (const char* p = c.row; *p; ++p)
      if (!isGapChar(*p)) track.push_back(*p);
    addContig(d, "c", c.row, track);
    EXPECT_NEAR(d.IdentityToStandard(1), c.idStd, 1e-9);
    EXPECT_EQ(d.ApparentInsertions(1), c.appIns);
    EXPECT_EQ(d.ApparentDeletions(1), c.appDel);
    EXPECT_EQ(d.IdentityToConsensus(1), kNoFigure);
    EXPECT_EQ(d.SummaryLength(0), kNoFigure);
  }
}

TEST_F(Figures, SummaryTextsKeepWhatCannotBeComputed) {
  addContig(doc, "c", "ACGT", "ACGT");
  auto& labels = doc.row(0).summaryLabels;
  labels[2] = "old";
  labels[3] = "old";
  labels[7] = "old";
  doc.UpdateSummaryRows(0, 0);
  EXPECT_EQ(labels[0], "4");
  EXPECT_EQ(labels[1], "30.0");
  EXPECT_EQ(labels[2], "old");  // no standard
  EXPECT_EQ(labels[3], "old");  // no consensus
  EXPECT_EQ(labels[7], "old");
  EXPECT_EQ(labels[4], "0");
  doc.ComputeConsensus();
  doc.UpdateSummaryRows(0, 1);
  EXPECT_EQ(labels[3], "100.0");
  EXPECT_EQ(doc.row(1).summaryLabels[0], "");  // the consensus row has no figures
  EXPECT_EQ(formatFigure(66.66666), "66.7");
  EXPECT_EQ(formatFigure(0.05), "0.1");
}

// The identity rule read plainly, one column at a time.
double plainIdentity(const std::string& a, const std::string& b) {
  auto unknown = [](char c) { return c == '?' || static_cast<unsigned char>(c) == kStoredQuestion; };
  auto up = [](char c) {
    c = plainChar(c);
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  };
  const size_t m = std::min(a.size(), b.size());
  int compared = 0, identical = 0;
  for (size_t i = 0; i < m; ++i) {
    if (isGapChar(a[i]) && (isGapChar(b[i]) || unknown(b[i]))) continue;
    ++compared;
    if (up(a[i]) == up(b[i])) ++identical;
  }
  const std::string& longer = a.size() > b.size() ? a : b;
  for (size_t i = m; i < longer.size(); ++i) compared += !isGapChar(longer[i]);
  return compared ? double(identical) / compared * 100.0 : std::nan("");
}

void expectSameFigure(double got, double want) {
  if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << got;
  else EXPECT_DOUBLE_EQ(got, want);
}

// Long rows, so whole runs of equal bytes are taken together as well as column by column.
TEST(Identity, MatchesThePlainRule) {
  auto rep = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const std::string typed{storedForm('G'), char(kStoredQuestion), storedForm('a')};
  const std::string mixed = rep("ACGT--ac*gT~.N", 9);
  struct Case {
    std::string standard, consensus, row;
  };
  std::vector<Case> cases = {
      {mixed, mixed, mixed},                                          // equal, with gaps, pads, lower case
      {mixed, rep("acgt", 40), rep("ACGT", 40)},                      // case only
      {mixed, mixed + rep("AC", 30), mixed.substr(0, 70)},            // row shorter than the references
      {mixed.substr(0, 40), rep("-", 64), mixed},                     // row longer; all-gap consensus
      {rep("--AC", 20), rep(".~", 40), rep("?" + typed, 20)},         // '?' and typed bases facing gaps
      {rep("-", 50), rep("-", 50), rep("~", 50)},                     // nothing counts
      {mixed, mixed, ""},                                             // an empty row
  };
  // Random rows: copies of a reference with a few or many changes, cut or lengthened.
  std::mt19937 rng(11);
  const std::string alphabet = "ACGTacgtN-~.*?" + typed;
  auto randomText = [&](size_t n) {
    std::string t(n, ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int k = 0; k < 60; ++k) {
    const std::string ref = randomText(rng() % 200);
    std::string row = ref;
    const unsigned changes = k % 3 == 0 ? 0 : k % 3 == 1 ? 3 : 100;
    for (unsigned j = 0; j < changes && !row.empty(); ++j) row[rng() % row.size()] = alphabet[rng() % alphabet.size()];
    if (k % 4 == 1) row.resize(row.size() / 2);
    if (k % 4 == 2) row += randomText(rng() % 40);
    cases.push_back({ref, randomText(rng() % 200), row});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE("standard " + c.standard + "\nconsensus " + c.consensus + "\nrow " + c.row);
    ContigDocument d;
    addStandard(d, c.standard);
    EXPECT_TRUE(d.addSequence("consensus", c.consensus));
    d.row(1).isConsensus = true;
    addContig(d, "c", c.row, "");
    expectSameFigure(d.IdentityToStandard(2), plainIdentity(c.standard, c.row));
    expectSameFigure(d.IdentityToConsensus(2), plainIdentity(c.consensus, c.row));
    d.UpdateSummaryRows(0, 2);
    EXPECT_EQ(d.row(2).summaryLabels[2], formatFigure(plainIdentity(c.standard, c.row)));
    EXPECT_EQ(d.row(2).summaryLabels[3], formatFigure(plainIdentity(c.consensus, c.row)));
  }
  ContigDocument none;  // no standard, no consensus
  addContig(none, "c", mixed, "");
  EXPECT_EQ(none.IdentityToStandard(0), kNoFigure);
  EXPECT_EQ(none.IdentityToConsensus(0), kNoFigure);
}

}  // namespace
