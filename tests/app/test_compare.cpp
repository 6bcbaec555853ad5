// The comparison commands of an alignment window in the main frame: the pairwise result
// opens as a new alignment window beside the summary text window, and the identity matrix
// report shows the saved file; real windows, offscreen.
#include "mainframe_fixture.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "platform/richtext.h"

#include <QMdiSubWindow>

namespace {

// Gives each test a frame with one alignment of two sequences open in slot 0, so an alignment
// window made from it is looked for in slot 1.
struct CompareTest : MainFrameTest {
  TAlignForm* w = nullptr;

  void SetUp() override {
    start();
    const std::string f = folders.root() + "/pair.fas";
    testing_support::writeText(f, ">first\nMKVLAW-GH\n>second\nMKILAGH\n");
    frame->OpenFileByContent(f, false, 0);
    w = frame->alignWindow(0);
    ASSERT_NE(w, nullptr);
  }
  // Clears the modified flag in every slot, not just on w, because a command may have added a
  // result window that would otherwise raise a save question.
  void TearDown() override {
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* a = frame->alignWindow(k)) a->doc.modified = false;
  }
  // Walks all children and keeps the last text window, so an alignment window opened after it does
  // not hide it; null when there is none.
  TMainForm* newestTextWindow() const {
    TMainForm* t = nullptr;
    for (QWidget* c : frame->childWindows())
      if (auto* m = dynamic_cast<TMainForm*>(c)) t = m;
    return t;
  }
};

TEST_F(CompareTest, PairwiseResultOpensAsAWindowWithItsSummary) {
  ASSERT_EQ(w->doc[0].data.residueClass, docs::ClassProtein);
  w->SelectAll1Click(w);
  w->item("AligntwosequencesoptimalGLOBALalignment1")->trigger();
  TAlignForm* result = frame->alignWindow(1);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->doc.seqCount(), 2);
  EXPECT_EQ(result->doc[0].title, "first");
  // The gap read from the file does not survive: MKVLAW-GH comes back as MKVLAWGH, and the new gap
  // stands opposite W in the second row.
  EXPECT_EQ(result->doc[0].data.residues.str(), "MKVLAWGH");
  EXPECT_EQ(result->doc[1].data.residues.str(), "MKILA-GH");

  TMainForm* text = newestTextWindow();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->windowTitle().toStdString(), "Pairwise Alignment summary");
  const std::string body = text->RichEdit1->text();
  EXPECT_NE(body.find("Pairwise Alignment\nSequence 1: first\nSequence 2: second\nOptimal Global alignment\n"
                      "Alignment score: "),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("Identities:   0.75\nSimilarities: 0.88\nSimilarity Matrix: Blosum62"), std::string::npos)
      << body;
  EXPECT_FALSE(text->RichEdit1->wordWrap());
  EXPECT_EQ(text->item("WordWrap1")->text(), "Word Wrap");
  auto* sub = qobject_cast<QMdiSubWindow*>(text->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->isMaximized());
  // 400 x 350, wider where its tool bar needs it (test_window_sizes.cpp).
  EXPECT_EQ(sub->height(), 350);
  EXPECT_GE(sub->width(), 400);
}

TEST_F(CompareTest, IdentityMatrixReportShowsTheSavedFile) {
  const std::string out = folders.root() + "/id.txt";
  // The path is queued before the trigger because the command asks for it while running.
  dialogs->answerSave(out, 1);
  w->item("SequenceSimilarityMatrix1")->trigger();
  TMainForm* text = newestTextWindow();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->windowTitle().toStdString(), "Identity Matrix: " + w->doc.fileName);
  EXPECT_EQ(text->RichEdit1->text(), testing_support::readText(out));
  // Here the rows are compared as they stand in the file, gap included: M, K, L and A match, 4 of
  // 9 columns, which gives 0.444.
  EXPECT_NE(text->RichEdit1->text().find("first\t1.000\t0.444\n"), std::string::npos) << text->RichEdit1->text();
  EXPECT_FALSE(text->RichEdit1->modified());
  EXPECT_FALSE(text->RichEdit1->wordWrap());
  auto* sub = qobject_cast<QMdiSubWindow*>(text->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isMaximized());
}

}  // namespace
