// An accessory chosen from the main frame's menu and from an alignment window's menu: the
// run's outputs open in the frame as a text window and an alignment window.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "external/accessory.h"
#include "mainframe_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::writeText;

namespace {

void waitForRuns() {
  QElapsedTimer t;
  t.start();
  while (external::runningAccessoryCount() > 0 && t.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::vector<std::string> titles(const TAlignMainForm& f) {
  std::vector<std::string> out;
  for (QWidget* w : f.childWindows()) out.push_back(w->windowTitle().toStdString());
  return out;
}

TEST_F(MainFrameTest, AccessoryOutputsOpenInTheFrame) {
  writeText(programDir() + "/apps/tool", "#!/bin/sh\n");
  std::filesystem::permissions(programDir() + "/apps/tool", std::filesystem::perms::owner_all);
  writeText(programDir() + "/apps/accApp.ini",
            "[Tool]\nProgram=tool\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n"
            "Additional Output 0 Name=aln.fas\nAdditional Output 0 Open as Alignment=1\n");
  processes.onRun = [](const plat::ProcessRequest& r) {
    writeText(r.args.at(0), "report line\n");
    writeText(r.workDir + "/aln.fas", ">a\nACGT\n>b\nACGA\n");
    return plat::ProcessResult{true, 0, ""};
  };
  start();
  ASSERT_EQ(frame->accessoryCount, 1);
  frame->commandMessage(plat::commandId(frame->accessoryItems[0]));
  waitForRuns();
  EXPECT_TRUE(dialogs->messages.empty());
  std::vector<std::string> got = titles(*frame);
  EXPECT_NE(std::find(got.begin(), got.end(), "Tool Output"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "Tool Output file 0: aln.fas"), got.end());
  TAlignForm* aln = frame->alignWindow(0);
  ASSERT_NE(aln, nullptr);
  EXPECT_EQ(aln->doc.seqCount(), 2);
  // From the alignment window: the window is the run's source, the outputs go to the frame.
  aln->commandMessage(plat::commandId(aln->accessoryItems[0]));
  waitForRuns();
  EXPECT_EQ(processes.runs.size(), 2u);
  EXPECT_NE(frame->alignWindow(1), nullptr);
}

}  // namespace
