// File > Exit of a read-layout ("Sequence data for ...") window ends the program as the
// contig window's own Exit does: the main window is asked to close.
#include "contigwin/TcontigAlignForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"

#include <QAction>
#include <QCloseEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Frame : QWidget {
  int closes = 0;
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    e->ignore();  // the test goes on with its windows
  }
};

struct FramedMain : testing_support::StubMainWindow {
  Frame frame;
  QWidget* frameWidget() override { return &frame; }
};

TEST(ReviewWindowExit, ExitEndsTheProgramAsFromTheContigWindow) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  FramedMain main;
  main.program = folders.programDir();
  testing_support::writeText(folders.program("apps/accApp.ini"), "");
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
  if (!reviewtest::addReviewRow(w->doc, folders.root() + "/run1"))
    GTEST_SKIP() << "python-biopython-doc's ABI samples are not installed";
  w->fileName = "x.caf";
  w->afterRowsRead("x.caf");
  int row = -1;
  for (int i = 0; i < w->doc.rowCount(); ++i)
    if (w->doc.row(i).title == "Contig1") row = i;
  ASSERT_GE(row, 0);
  w->OpenTraceSummaryAt(row, 1);
  ASSERT_EQ(w->traceWindows().size(), 1u);
  tracereview::TtraceSummaryForm* t = w->traceWindows()[0];
  t->UpdateForwardedItems();
  QAction* exitItem = t->findChild<QAction*>("Exit1");
  ASSERT_NE(exitItem, nullptr);
  EXPECT_EQ(exitItem->text(), "Exit");
  EXPECT_TRUE(exitItem->isEnabled());
  exitItem->trigger();
  EXPECT_EQ(main.frame.closes, 1);
  w->item("Exit1")->trigger();  // the contig window's own, for comparison
  EXPECT_EQ(main.frame.closes, 2);
  w->doc.modified = false;
}

}  // namespace
