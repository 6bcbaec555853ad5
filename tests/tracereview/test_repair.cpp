// Trace misalignment repair: reads aligned anew to the edit track through the work document.
#include "tracereview/repair.h"

#include <gtest/gtest.h>

#include <random>

using namespace tracereview;

namespace {

struct RepairFixture : ::testing::Test {
  contig::seqStruct row;
  std::string track;
  void SetUp() override {
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) track += "ACGT"[rng() % 4];
    row.editTrack = contig::SharedText(track);
    std::string q(track.size() + 1, char(40));
    for (size_t i = 1; i < q.size(); ++i) q[i] = char(10 + i % 50);
    row.trackQualities = contig::SharedText(q);
    row.resizeReads(3);
  }
  void place(int i, const std::string& name, const std::string& padded, int32_t start) {
    const size_t k = size_t(i);
    row.readNames[k] = name;
    row.readSeqs[k] = padded;
    row.paddedStart[k] = start;
    row.paddedEnd[k] = start + int32_t(padded.size()) - 1;
    row.alignClipStart[k] = 1;
    row.alignClipEnd[k] = int32_t(padded.size());
  }
};

// Read b needs an insertion: the track and every read spanning that column get a '*', the
// track quality there is 255; read c cannot be read and keeps its place, padded the same way.
TEST_F(RepairFixture, InsertionPadsTrackAndSpanningReads) {
  const std::string a = track.substr(0, 200);
  std::string b = track.substr(100, 200);
  b.insert(80, "G");  // after track position 180
  const std::string c = track.substr(150, 100);
  place(0, "a", a, 1);
  place(1, "b", b, 101);
  place(2, "c", c, 151);
  calign::AlignProgress progress;
  calign::ContigAlignSettings settings;
  int steps = 0;
  const RepairResult r = RepairRowPlacements(
      row, [&](int i) -> std::optional<std::string> { return i == 2 ? std::nullopt : std::optional(row.readSeqs[size_t(i)].str()); },
      progress, settings, nullptr, [&](int) { ++steps; });
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(r.keptReads, (std::vector<std::string>{"c"}));
  const std::string t(row.editTrack);
  ASSERT_EQ(t.size(), track.size() + 1);
  const size_t pad = t.find('*');
  ASSERT_NE(pad, std::string::npos);
  EXPECT_EQ(t.substr(0, pad) + t.substr(pad + 1), track);
  EXPECT_GE(pad, 178u);
  EXPECT_LE(pad, 182u);
  EXPECT_EQ(contig::qualityAt(row.trackQualities, pad + 1), contig::kNoQuality);
  EXPECT_EQ(contig::qualityAt(row.trackQualities, 1), 11);  // old values kept in order
  EXPECT_EQ(contig::qualityAt(row.trackQualities, pad + 2), (10 + (pad + 1) % 50));
  // read a spans the column: a pad there; read b holds its inserted base there
  EXPECT_EQ(row.paddedStart[0], 1);
  EXPECT_EQ(row.readSeqs[0], a.substr(0, pad) + "*" + a.substr(pad));
  EXPECT_EQ(row.paddedStart[1], 101);
  EXPECT_EQ(row.readSeqs[1].size(), b.size());
  EXPECT_EQ(row.readSeqs[1].view().find('*'), std::string::npos);
  // the kept read: same start, the pad opened inside it
  EXPECT_EQ(row.paddedStart[2], 151);
  EXPECT_EQ(row.readSeqs[2].size(), c.size() + 1);
  EXPECT_EQ(row.readSeqs[2].view()[pad - 150], '*');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(row.paddedEnd[size_t(i)], row.paddedStart[size_t(i)] + int32_t(row.readSeqs[size_t(i)].size()) - 1);
    EXPECT_EQ(row.alignClipStart[size_t(i)], 1);
    EXPECT_EQ(row.alignClipEnd[size_t(i)], int32_t(row.readSeqs[size_t(i)].size()));
  }
}

// End gaps are trimmed: the start is the column of the first base.
TEST_F(RepairFixture, EndGapsTrimmedAndPlacementsFound) {
  row.resizeReads(1);
  const std::string a = track.substr(40, 120);
  place(0, "a", "ACGT", 7);  // a stale placement and text
  calign::AlignProgress progress;
  const RepairResult r =
      RepairRowPlacements(row, [&](int) { return std::optional(a); }, progress, calign::ContigAlignSettings{});
  EXPECT_TRUE(r.keptReads.empty());
  EXPECT_EQ(std::string(row.editTrack), track);
  EXPECT_EQ(row.paddedStart[0], 41);
  EXPECT_EQ(row.paddedEnd[0], 160);
  EXPECT_EQ(row.readSeqs[0], a);
}

}  // namespace
