// What the RNA analyses get from the main frame: the Mutual Information settings as the
// unshown Preferences dialog holds them, and list files in text windows.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "mainframe_fixture.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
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

// The frame's active window stays where the user leaves it while mutual information runs
// and after: the calculating window while nothing else is chosen (the frame's caption with
// it), the other window once the user goes there meanwhile.
TEST_F(MainFrameTest, MutualInformationLeavesTheActiveWindowWhereTheUserLeftIt) {
  for (bool userMoves : {false, true}) {
    SCOPED_TRACE(userMoves ? "the user goes to the other window" : "the user stays");
    start();
    frame->resize(900, 700);
    frame->show();
    const std::string a = folders.root() + "/a.fas", b = folders.root() + "/b.fas";
    testing_support::writeText(a, ">one\nGCGGAUUUAGCU\n>two\nGCCGAUAUAGCA\n");
    testing_support::writeText(b, ">x\nACGU\n>y\nACGA\n");
    frame->OpenFileByContent(b, false, 0);
    frame->OpenFileByContent(a, false, 0);
    TAlignForm *w = nullptr, *other = nullptr;
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* f = frame->alignWindow(k)) (f->doc.fileName == a ? w : other) = f;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(other, nullptr);
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
    // The frame is the window the user works in: focus moves there as it does on a screen.
    frame->activateWindow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::activeWindow() == frame.get(); }, 5000));
    w->activateInFrame();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->activeChild(), w);
    const QString caption = frame->windowTitle();
    ASSERT_TRUE(caption.contains(w->windowTitle()));
    QWidget* during = nullptr;
    QString captionDuring;
    QTimer::singleShot(0, [&] {
      // The user comes back to the frame from the progress window meanwhile.
      frame->activateWindow();
      testing_support::waitUntil([&] { return QApplication::activeWindow() == frame.get(); }, 5000);
      during = frame->mdiArea()->currentSubWindow() ? frame->mdiArea()->currentSubWindow()->widget() : nullptr;
      captionDuring = frame->windowTitle();
      if (userMoves) other->activateInFrame();
    });
    dialogs->answerSave(folders.root() + "/a_mxy.txt", 1);
    w->mutualinfoClick(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(during, w);
    EXPECT_EQ(captionDuring, caption);
    EXPECT_EQ(frame->activeChild(), userMoves ? other : w);
    EXPECT_EQ(dialogs->messageTexts(),
              std::vector<std::string>{"The Mxy table was saved as " + folders.root() +
                                       "/a_mxy.txt.\nTo see it as a plot, open it with File > Open in RNA > Matrix Plotter."});
    dialogs->messages.clear();
    for (int k = 0; k < TAlignMainForm::kSlots; ++k)
      if (TAlignForm* f = frame->alignWindow(k)) f->doc.modified = false;
    frame.reset();
  }
}

}  // namespace
