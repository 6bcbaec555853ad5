// Shading, view modes and settings of the contig window as functions over its view state.
#include "aligneditor/TColorTable.h"
#include "contig/contigdocument.h"
#include "contigwin/TSeqLabel2.h"
#include "contigwin/contigshading.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>
#include <cmath>

using plat::WinColor;
using namespace contigview;

namespace {

class ContigShading : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  contig::ContigDocument doc;
  TColorTable table{nullptr, ""};
  ContigViewState state;
  std::vector<std::unique_ptr<TSeqLabel2>> pool;
  std::vector<TSeqLabel2*> painters;

  void SetUp() override { state.doc = &doc; }
  void rows(std::initializer_list<std::string> texts) {
    for (const auto& t : texts) doc.addSequence("r", contig::SharedText(t));
  }
  void makePainters(int n) {
    for (int k = 0; k < n; ++k) {
      pool.push_back(std::make_unique<TSeqLabel2>(&state, &table, 1, true, 10, 0));
      painters.push_back(pool.back().get());
    }
  }
  std::vector<uint8_t> codes(int k) const { return painters[size_t(k)]->columnShading; }
};

TEST_F(ContigShading, IdentityCodesOfTheVisibleRows) {
  rows({"AAAC-" + std::string(1, contig::storedForm('A')),
        "AACC-" + std::string(1, contig::storedForm('A')),
        "ACGC-" + std::string(1, contig::storedForm('A'))});
  makePainters(3);
  state.idSimCutoff = 60;
  ComputeColumnShading(state, 1, 6, 0, 3, painters);
  using V = std::vector<uint8_t>;
  // Column 2: A twice of three (66 %) is shaded, C once is not. A gap is not included by
  // default; edited bases are never counted.
  EXPECT_EQ(codes(0), (V{2, 2, 1, 2, 1, 1}));
  EXPECT_EQ(codes(1), (V{2, 2, 1, 2, 1, 1}));
  EXPECT_EQ(codes(2), (V{2, 1, 1, 2, 1, 1}));
  for (auto* p : painters) EXPECT_TRUE(p->hasColumnShading);
  // A cutoff of 0 shades every counted residue; an included gap column is shaded too.
  state.idSimCutoff = 0;
  state.calc = alignview::IncludedChars::from("", "AGCT-");
  invalidateShading(state);
  ComputeColumnShading(state, 1, 6, 0, 3, painters);
  EXPECT_EQ(codes(2), (V{2, 2, 2, 2, 2, 1}));
  // An edited base beside counted ones stays unshaded even at 0 %.
  doc.row(0).seqData.sequence = contig::SharedText(std::string("AAAC-A"));
  ComputeColumnShading(state, 1, 6, 0, 3, painters);
  EXPECT_EQ(codes(0)[5], 2);
  EXPECT_EQ(codes(1)[5], 1);
}

TEST_F(ContigShading, CodesAreSizedToTheViewAndBoundedByThePool) {
  rows({std::string(1500, 'A'), std::string(1500, 'A'), std::string(1500, 'A')});
  makePainters(2);  // fewer painters than rows on screen
  ComputeColumnShading(state, 1, 1200, 0, 3, painters);
  ASSERT_EQ(codes(0).size(), 1200u);
  EXPECT_EQ(codes(0)[1100], 2);  // past 999 columns codes are still there
  EXPECT_EQ(codes(1)[1199], 2);
}

TEST_F(ContigShading, ComputedOncePerScrollPosition) {
  rows({"ACGTACGT", "ACGAACGA"});
  makePainters(2);
  ComputeColumnShading(state, 1, 8, 0, 2, painters);
  ComputeColumnShading(state, 1, 8, 0, 2, painters);
  EXPECT_EQ(state.shadingComputations, 1);
  ComputeColumnShading(state, 2, 7, 0, 2, painters);
  EXPECT_EQ(state.shadingComputations, 2);
  // A text replaced by an edit is seen without being told.
  doc.row(1).seqData.sequence = contig::SharedText(std::string("ACGTACGT"));
  ComputeColumnShading(state, 2, 7, 0, 2, painters);
  EXPECT_EQ(state.shadingComputations, 3);
  EXPECT_EQ(codes(1)[2], 2);
}

TEST_F(ContigShading, StrengthDividesByEveryRow) {
  rows({"AAAA", "AAAA", "AAAA", "A"});
  ComputeStrengthShading(state, table, 1, 2);
  // Column 1: all four rows hold A. Column 2: three of four rows, one ends before it.
  EXPECT_EQ(table.columnShades[0], 0u);
  const int g = int(-0.75 * std::log(0.75) * (255.0 / std::log(5.0)));
  EXPECT_EQ(table.columnShades[1], WinColor(g | g << 8 | g << 16));
  EXPECT_EQ(table.inverseColumnShades[1], WinColor((255 - g) * 0x010101));
  // Five rows of gaps only: spread over five letters, ln 5 scaled and capped at 215.
  contig::ContigDocument gaps;
  for (int k = 0; k < 5; ++k) gaps.addSequence("g", contig::SharedText(std::string("-")));
  state.doc = &gaps;
  invalidateShading(state);
  ComputeStrengthShading(state, table, 1, 1);
  EXPECT_EQ(table.columnShades[0], 215u * 0x010101u);
}

TEST_F(ContigShading, ViewModesAndTheSharedTable) {
  makePainters(2);
  state.windowColor = 0x123456;
  state.idSimShading = true;
  for (auto* p : painters) p->hasColumnShading = true;
  setViewMode(state, table, ViewMode::Strength, painters);
  EXPECT_TRUE(table.strength);
  EXPECT_FALSE(table.inverse || table.strengthInverse);
  EXPECT_EQ(table.background, 0x123456u);
  EXPECT_TRUE(state.idSimShading);  // a strength mode keeps the flag, it only stops the codes
  setViewMode(state, table, ViewMode::Phrap, painters);
  EXPECT_TRUE(state.phrapColoring);
  EXPECT_FALSE(state.strengthView || table.strength);
  EXPECT_FALSE(state.idSimShading);
  for (auto* p : painters) EXPECT_FALSE(p->hasColumnShading);
  // Turning identity shading on in the quality view asks for the normal view.
  EXPECT_TRUE(toggleIdSimShading(state, painters));
  setViewMode(state, table, ViewMode::Normal, painters);
  EXPECT_FALSE(toggleIdSimShading(state, painters));
  EXPECT_FALSE(state.idSimShading);
  // Another window painted through the table since: activation puts this one's mode back.
  setViewMode(state, table, ViewMode::StrengthInverse, painters);
  state.shades.fill(0x404040);
  TColorTable other{nullptr, ""};
  ApplyViewMode(state, other, painters);
  EXPECT_TRUE(other.strengthInverse);
  EXPECT_EQ(other.background, 0x123456u);
  EXPECT_EQ(other.columnShades[3], 0x404040u);
  EXPECT_EQ(painters[0]->colorTable, &other);
}

TEST_F(ContigShading, SettingsWithAndWithoutKeys) {
  loadPaintSettings(state, folders.programDir());
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(state.qualityLevels.thresholds[size_t(n)], 0);
    EXPECT_EQ(state.qualityLevels.colours[size_t(n)], 0xFFFFFFu);
    EXPECT_EQ(state.qualityLevels.fontColours[size_t(n)], 0u);
  }
  EXPECT_EQ(state.highQualityThreshold, 99);
  EXPECT_EQ(state.idSimCutoff, 50);
  EXPECT_EQ(state.nucleotideCalcChars, "AGCTagct");
  EXPECT_EQ(state.aminoAcidCalcChars, "ACDEFGHIKLMPQRSTVWYacdefghiklmpqrstvwy");
  EXPECT_GT(state.matrix.at('W', 'W'), 0);  // Blosum62 from the tables folder
  {
    plat::IniFile ini("Velmora.ini");
    ini.writeString("General", "Nucleotide characters included in calculations", "ggaAt");
    ini.writeInteger("phrap contig editor", "threshhold 3", 25);
    ini.writeInteger("phrap contig editor", "color 3", 0x00FF00);
    ini.writeInteger("phrap contig editor", "font color 3", 0x0000FF);
    ini.writeInteger("phrap contig editor", "Id/Sim CutOff", 55);
    ini.writeString("phrap contig editor", "Similarity Matrix", "../color.tab");
  }
  loadPaintSettings(state, folders.programDir());
  EXPECT_EQ(state.nucleotideCalcChars, "GATgat");
  EXPECT_TRUE(state.calc.nucleotide['g'] && !state.calc.nucleotide['C']);
  EXPECT_EQ(state.qualityLevels.thresholds[2], 25);
  EXPECT_EQ(state.qualityLevels.colours[2], 0x00FF00u);
  EXPECT_EQ(state.qualityLevels.fontColours[2], 0x0000FFu);
  EXPECT_EQ(state.idSimCutoff, 55);
  EXPECT_EQ(state.matrix.at('W', 'W'), 0);  // a name outside the tables folder is refused
}

TEST_F(ContigShading, ToggleColorInvertsTheSelectedRows) {
  rows({"A", "C", "G"});
  doc.row(0).seqData.inColor = true;
  doc.row(1).seqData.inColor = false;
  doc.row(2).seqData.inColor = false;
  doc.row(0).titleSelected = true;
  doc.row(2).titleSelected = true;
  EXPECT_EQ(ToggleColor(doc), (std::vector<int>{0, 2}));
  EXPECT_FALSE(doc.row(0).seqData.inColor);
  EXPECT_FALSE(doc.row(1).seqData.inColor);
  EXPECT_TRUE(doc.row(2).seqData.inColor);
}

}  // namespace
