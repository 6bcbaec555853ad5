// The main frame's two contig commands: a new contig window built from .ace files, and none
// left behind (nor a save prompt) when the build ends without rows.
#include "contigimport/TgetContigForm.h"
#include "contigwin/TcontigAlignForm.h"
#include "mainframe_fixture.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using testing_support::writeText;

namespace {

struct ContigBuildCommandTest : MainFrameTest {
  void SetUp() override { start(); }
  std::vector<TcontigAlignForm*> contigWindows() const {
    std::vector<TcontigAlignForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* c = dynamic_cast<TcontigAlignForm*>(w)) out.push_back(c);
    return out;
  }
};

TEST_F(ContigBuildCommandTest, CommandsLeaveNoEmptyWindowAndKeepOneThatHoldsRows) {
  const std::string none = folders.root() + "/none.ace";
  writeText(none, "AS 0 0\n");
  for (const char* name : {"Createacontigalignmentfromacefiles1", "Createacontiglistfromacefilesdontalignthem1"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(frame->item(name)->isEnabled());
    forms->expect("TgetContigForm", [](QDialog&) { return int(plat::mrCancel); });
    frame->item(name)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(contigWindows().empty());
    EXPECT_TRUE(dialogs->messages.empty());
  }
  // Files without contigs: the window keeps its standard row and stays.
  forms->expect("TgetContigForm", [&](QDialog& f) {
    static_cast<TgetContigForm&>(f).aceFilesBox->addItem(QString::fromStdString(none));
    return int(plat::mrOk);
  });
  frame->item("Createacontiglistfromacefilesdontalignthem1")->trigger();
  QCoreApplication::processEvents();
  const auto windows = contigWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->doc.rowCount(), 1);
  EXPECT_EQ(dialogs->messageTexts().back(), "No contigs in batch!");
  // The contig window's own items run the main frame's command.
  forms->expect("TgetContigForm", [](QDialog&) { return int(plat::mrCancel); });
  windows[0]->item("Createacontigalignmentfromacefiles1")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(contigWindows().size(), 1u);
}

TEST_F(ContigBuildCommandTest, TheBuiltWindowIsInFrontWhenItsProgressCloses) {
  frame->item("NewText1")->trigger();  // another child, active before the build
  QCoreApplication::processEvents();
  const std::string ace = testing_support::fixture("contigimport/contig1.ace");
  forms->expect("TgetContigForm", [&](QDialog& f) {
    static_cast<TgetContigForm&>(f).aceFilesBox->addItem(QString::fromStdString(ace));
    return int(plat::mrOk);
  });
  frame->item("Createacontiglistfromacefilesdontalignthem1")->trigger();
  QCoreApplication::processEvents();
  const auto windows = contigWindows();
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_GT(windows[0]->doc.rowCount(), 1);
  ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), windows[0]);
}

}  // namespace
