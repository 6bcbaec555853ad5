// The alignment window's display state after refreshes: pools, scroll limits, titles.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class WindowDisplay : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  std::unique_ptr<TAlignForm> w;

  void open(int seqs, int length, const std::string& ini = "") {
    if (!ini.empty()) testing_support::writeText(folders.settings("Velmora.ini"), ini);
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 600);
    w->show();
    for (int i = 0; i < seqs; ++i)
      w->doc.addSequence("seq" + std::to_string(i + 1), docs::SharedText(std::string(size_t(length), "ACGT"[i % 4])),
                         "DNA", 1);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  int shownPairs() const {
    int n = 0;
    for (int k = 0; k < w->rowPairCount; ++k) n += w->seqRows[size_t(k)]->visible ? 1 : 0;
    return n;
  }
};

TEST_F(WindowDisplay, FewSequencesShowEveryRowAndNoBars) {
  open(5, 20);
  EXPECT_EQ(w->rowPairCount, 5);
  EXPECT_EQ(shownPairs(), 5);
  EXPECT_TRUE(w->VerticalBar->isHidden());
  EXPECT_EQ(w->VerticalBar->value(), 0);
  EXPECT_TRUE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->firstShownRow, 0);
  EXPECT_EQ(w->lastShownRow, 4);
  EXPECT_EQ(w->seqRows[2]->text, std::string(20, 'G'));
  EXPECT_EQ(w->titleRows[2]->text, "seq3");
  // A sequence deleted from the end leaves no stale row.
  w->doc.seqs.pop_back();
  w->RepaintSequences();
  EXPECT_EQ(shownPairs(), 4);
}

TEST_F(WindowDisplay, ScrollPositionsStayWithinTheDocument) {
  open(300, 2000);
  ASSERT_FALSE(w->VerticalBar->isHidden());
  ASSERT_FALSE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->HorizontalBar->maximum(), 2000 - w->visibleColumns);
  EXPECT_EQ(w->VerticalBar->maximum(), 300 - w->visibleRows);
  EXPECT_LE(w->rowPairCount, w->visibleRows);
  struct Case {
    int h, v, expectH, expectV;
  } cases[] = {{-5, -5, 0, 0}, {100000, 100000, 2000 - w->visibleColumns, 300 - w->visibleRows}, {7, 9, 7, 9}};
  for (auto c : cases) {
    w->HorizontalBar->setValue(c.h);
    w->VerticalBar->setValue(c.v);
    EXPECT_EQ(w->hpos(), c.expectH);
    EXPECT_EQ(w->vpos(), c.expectV);
    EXPECT_EQ(w->firstShownRow, c.expectV);
    EXPECT_EQ(w->seqRows[0]->seqIndex, c.expectV);
    EXPECT_EQ(w->titleRows[0]->text, "seq" + std::to_string(c.expectV + 1));
  }
  // Shortening the alignment below the position moves the position back to the end.
  w->HorizontalBar->setValue(1500);
  for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].data.residues = std::string(1000, 'A');
  w->UpdateAlignmentLength();
  EXPECT_EQ(w->hpos(), 1000 - w->visibleColumns);
  // Narrower than the area: the bar goes and its position returns to 0.
  for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].data.residues = std::string(5, 'A');
  w->UpdateAlignmentLength();
  w->RepaintSequences();
  EXPECT_TRUE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->hpos(), 0);
}

TEST_F(WindowDisplay, RulerFollowsTheHorizontalPosition) {
  open(3, 500);
  EXPECT_EQ(w->tickLabel->text.substr(0, 10), "''''|''''|");
  EXPECT_EQ(w->Label2->text.substr(9, 2), "10");
  w->HorizontalBar->setValue(1);
  EXPECT_EQ(w->tickLabel->text.substr(0, 10), "'''|''''|'");
  EXPECT_EQ(w->Label2->text.substr(8, 2), "10");
}

TEST_F(WindowDisplay, TitlesShowSelectionAndGroups) {
  open(4, 30, "[View Default]\r\nTitle Background Color=16777215\r\nTitle Color=128\r\n");
  docs::groupStruct g;
  g.color = 0x00FF00;
  w->doc.groups.push_back(g);
  w->doc.groups.push_back(g);
  w->doc.groups.push_back(g);
  w->doc.groups[2].color = 0x123456;
  w->doc[0].selected = true;
  w->doc[1].groupIndex = 2;
  w->RepaintSequences();
  EXPECT_EQ(w->titleRows[0]->color, w->titleColor);   // inverted title
  EXPECT_EQ(w->titleRows[0]->fontColor, w->namesColor);
  EXPECT_EQ(w->titleRows[1]->color, 0x123456u);
  EXPECT_EQ(w->titleRows[2]->color, w->namesColor);
  EXPECT_EQ(w->titleRows[2]->fontColor, w->titleColor);
}

TEST_F(WindowDisplay, ViewModesGoIntoTheSharedTable) {
  open(4, 30, "[View Default]\r\nColor=1\r\n");
  EXPECT_TRUE(w->seqRows[0]->inColor);
  w->Inversebackgroundcolored1Click();
  EXPECT_TRUE(w->colorTable()->inverse);
  EXPECT_TRUE(w->buttonDown("backColorButton"));
  w->StrengthofAlignment1Click();
  EXPECT_FALSE(w->colorTable()->inverse);
  EXPECT_TRUE(w->colorTable()->strength);
  EXPECT_FALSE(w->buttonDown("backColorButton"));
  // Four rows of one letter per row: every column mixed evenly, a light grey.
  EXPECT_NE(w->colorTable()->columnShades[0], 0u);
  w->NormalView1Click();
  EXPECT_FALSE(w->colorTable()->strength);
  EXPECT_FALSE(w->strengthShading);
}

}  // namespace
