// A text window's save that cannot be written says so, naming the file and the reason, from
// Save, Save As and the close question alike; the text stays unsaved.
#include "app/textwindow.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/atomicfile.h"
#include "platform/richtext.h"

#include <QAction>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TextWindowSave, AFailedSaveNamesTheFileAndTheReason) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  QPointer<TMainForm> w = new TMainForm(nullptr, nullptr);
  const std::string missing = folders.root() + "/no/such/folder/report.txt";
  struct Case {
    const char* how;
    std::string target;
    std::function<void()> save;
  } cases[] = {
      {"Save As", missing,
       [&] {
         dialogs.answerSave(missing, 2);
         w->item("FileSaveAs2")->trigger();
       }},
      {"Save", missing,
       [&] {
         w->fileName = missing;
         w->item("FileSave2")->trigger();
       }},
      {"Yes at the close question", missing,
       [&] {
         w->fileName = missing;
         dialogs.answerMessage(plat::Yes);
         w->close();
       }},
      // A folder nobody may write in, root included.
      {"Save in /proc", "/proc/report.txt",
       [&] {
         w->fileName = "/proc/report.txt";
         w->item("FileSave2")->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    w->RichEdit1->setText("some text\n");
    w->RichEdit1->setModified(true);
    dialogs.messages.clear();
    c.save();
    ASSERT_TRUE(w);
    ASSERT_FALSE(dialogs.messages.empty());
    const std::string shown = dialogs.messages.back().text;
    const std::string head = plat::saveFailedText(c.target, "");
    EXPECT_EQ(shown.rfind(head + "\n", 0), 0u) << shown;  // the file, then a reason
    EXPECT_GT(shown.size(), head.size() + 1) << shown;
    if (c.target == missing)
      EXPECT_EQ(shown, plat::saveFailedText(missing, "The folder " + folders.root() + "/no/such/folder does not exist."));
    EXPECT_TRUE(w->RichEdit1->modified());
  }
  w->noSavePrompt = true;
  delete w.data();
}

}  // namespace
