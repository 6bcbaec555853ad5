// What the RNA analyses get from the main frame: the Mutual Information settings as the
// unshown Preferences dialog holds them, and list files in text windows.
#include "app/TMainForm.h"
#include "mainframe_fixture.h"
#include "platform/richtext.h"

#include <gtest/gtest.h>

namespace {

TEST_F(MainFrameTest, MutualInformationSettingsFollowTheDialogsLoadingRules) {
  ini("[Mutual Information]\nR1=1\nFull Table=0\nHalf Table=1\nPbest number=20\nNbest All Data=1\n"
      "Nbest By Position=0\nNbest number=4950\n");
  start();
  auto v = frame->preferenceValues("Mutual Information", nullptr);
  EXPECT_EQ(v["R1"], "1");
  EXPECT_EQ(v["Full Table"], "1");  // ratios need the full table
  EXPECT_EQ(v["Pbest number"], "50");  // the scroll bar keeps 50 to 100
  EXPECT_EQ(v["Nbest number"], "4950");
  EXPECT_EQ(v["Nbest All Data"], "1");
  EXPECT_EQ(v["App Path"], "0");
  EXPECT_EQ(v["Mac File"], "0");
  EXPECT_EQ(v.count("Save Table"), 1u);
}

TEST_F(MainFrameTest, ListFileOpensInATextWindowWithoutWordWrap) {
  start();
  const std::string path = folders.root() + "/n.txt";
  testing_support::writeText(path, "X\tY\r\n1\t2\r\n");
  frame->showReportFile("Mutual Information, nBest: /data/a.fas", path);
  auto kids = frame->findChildren<TMainForm*>();
  ASSERT_FALSE(kids.isEmpty());
  TMainForm* w = kids.back();
  EXPECT_EQ(w->windowTitle().toStdString(), "Mutual Information, nBest: /data/a.fas");
  EXPECT_FALSE(w->RichEdit1->wordWrap());
  EXPECT_NE(w->RichEdit1->plainText().toStdString().find("1\t2"), std::string::npos);
  EXPECT_FALSE(w->RichEdit1->modified());
}

}  // namespace
