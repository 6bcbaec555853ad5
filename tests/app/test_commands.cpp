/*
 * Drives main frame commands that open text and alignment windows, then checks the state of the
 * window each one leaves behind. Every test calls start() before it touches the frame. Message box
 * answers and the clipboard text are set before the command that needs them runs, because the
 * command asks for them while it is running. New text windows are found through the order of the
 * frame's child list, the new alignment through the frame's numbered slots.
 */
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "platform/folders.h"
#include "mainframe_fixture.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QLabel>
#include <filesystem>

using testing_support::readText;

namespace {

// Looks only at the last child: null when there are no children, and also when the last one is of
// another type, because qobject_cast then yields null.
TMainForm* lastTextWindow(TAlignMainForm& f) {
  auto kids = f.childWindows();
  return kids.empty() ? nullptr : qobject_cast<TMainForm*>(kids.back());
}

TEST_F(MainFrameTest, ViewBookmarksShowsTheFileInAPlainEditableWindow) {
  start();
  frame->item("ViewBookmarks1")->trigger();
  TMainForm* w = lastTextWindow(*frame);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Velmora World Wide Web BookMarks");
  EXPECT_EQ(w->fileName, programDir() + "/apps/bookmark.txt");
  EXPECT_EQ(w->SaveDialog.filterIndex, 2);
  EXPECT_FALSE(w->SpeedBar->isVisibleTo(w));
  EXPECT_FALSE(w->Ruler->isVisibleTo(w));
  for (const char* hidden : {"FileNew2", "FileSaveAs2", "FilePrint", "EditMenu", "Options1"})
    EXPECT_FALSE(w->item(hidden)->isVisible()) << hidden;
  EXPECT_TRUE(w->item("FileSave2")->isVisible());
  std::string text = w->RichEdit1->text();
  EXPECT_NE(text.find("name=BLAST at NCBI"), std::string::npos);
}

// Answering No must leave the frame without children; answering Yes must open a text window and
// leave a bookmark file that is not empty. Each click asks once, hence two messages in all.
TEST_F(MainFrameTest, ViewBookmarksWithTheFileGoneAsksFirst) {
  start();
  std::filesystem::remove(programDir() + "/apps/bookmark.txt");
  dialogs->answerMessage(plat::No);
  frame->ViewBookmarks1Click();
  EXPECT_TRUE(frame->childWindows().empty());
  dialogs->answerMessage(plat::Yes);
  frame->ViewBookmarks1Click();
  EXPECT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].caption, "Bookmarks not found");
  ASSERT_NE(lastTextWindow(*frame), nullptr);
  EXPECT_FALSE(readText(programDir() + "/apps/bookmark.txt").empty());
}

TEST_F(MainFrameTest, NewTextAndTheColourTableViewer) {
  start();
  frame->item("NewText1")->trigger();
  TMainForm* t = lastTextWindow(*frame);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->windowTitle().toStdString(), "Untitled Text");

  frame->item("ViewColorTable1")->trigger();
  TMainForm* c = lastTextWindow(*frame);
  // Had the second command opened nothing, the last child would still be t.
  ASSERT_NE(c, t);
  EXPECT_EQ(c->windowTitle().toStdString(), "Color Table File");
  EXPECT_NE(c->RichEdit1->text().find("/amino acids/"), std::string::npos);
  EXPECT_FALSE(c->item("FileSave2")->isEnabled());
  EXPECT_FALSE(c->item("FileSaveAs2")->isEnabled());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, NewFromClipboardOpensTheTextAsAnUntitledModifiedAlignment) {
  start();
  services.clipboard = ">one\r\nACGTACGT\r\n>two\r\nACGTTCGT\r\n";
  frame->item("NewfromClipboard1")->trigger();
  int slot = -1;
  // Keeps the highest slot in use; -1 survives when none is taken, which the assertion after the
  // loop catches.
  for (int k = 0; k < TAlignMainForm::kSlots; ++k)
    if (frame->slotUsed[size_t(k)]) slot = k;
  ASSERT_GE(slot, 0);
  TAlignForm* w = frame->alignWindow(slot);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Untitled from Clipboard");
  EXPECT_EQ(w->doc.seqs.size(), 2u);
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->doc.formatCode, 0);
  EXPECT_EQ(w->doc.fileName, "Untitled from Clipboard");
  // A temporary file never enters the recent files.
  EXPECT_EQ(frame->recentFiles[0], "");
  EXPECT_EQ(w->recentFiles[0], "");
  EXPECT_FALSE(plat::fileExists(frame->tempDir + "/~out.tmp"));
  // The window's own "New Text" item reaches the main frame.
  size_t before = frame->childWindows().size();
  w->item("NewText1")->trigger();
  EXPECT_EQ(frame->childWindows().size(), before + 1);
  w->doc.modified = false;  // no save question at tear-down
}

}  // namespace
