// File dialogs say what they do: each command's dialog bears the caption of its action (or
// the one its design names), never the program's name that a dialog without a caption
// shows; and a text window shown by its path keeps naming its file so after Save As.
#include "child_windows_fixture.h"

#include <functional>
#include <string>

namespace {

using ChildWindowsCaptions = ChildWindowsTest;

TEST_F(ChildWindowsCaptions, EachFileDialogIsCaptionedWithItsAction) {
  struct Case {
    const char* command;
    bool save;
    std::function<QAction*(ChildWindowsTest&)> item;
    const char* caption;
  };
  auto frameItem = [](const char* name) { return [name](ChildWindowsTest& t) { return t.frame->item(name); }; };
  auto textItem = [](const char* name) { return [name](ChildWindowsTest& t) { return t.text()->item(name); }; };
  auto alignmentItem = [](const char* name) {
    return [name](ChildWindowsTest& t) { return t.alignment()->item(name); };
  };
  auto contigItem = [](const char* name) { return [name](ChildWindowsTest& t) { return t.contig()->item(name); }; };
  auto plasmidItem = [](const char* name) {
    return [name](ChildWindowsTest& t) { return t.plasmidMap()->item(name); };
  };
  const Case cases[] = {
      {"File > Open", false, frameItem("FileOpen"), "Open File ..."},
      {"File > Open As Text", false, frameItem("OpenAs1"), "Open As Text"},
      {"text: File > Save of an untitled text", true, textItem("FileSave2"), "Save As"},
      {"text: File > Save As", true, textItem("FileSaveAs2"), "Save As"},
      {"alignment: File > Save As", true, alignmentItem("FileSaveAs"), "Save Alignment ..."},
      {"alignment: File > Export > Sequence Alignment", true, alignmentItem("ExportReadseq1"),
       "Export Sequence Alignment"},
      {"alignment: File > Export > Export as Text", true, alignmentItem("ExportasText1"), "Export as Text"},
      {"contig: File > Save As", true, contigItem("FileSaveAs"), "Save Contig Alignment As"},
      {"contig: File > Export > Raw Text", true, contigItem("RawText1"), "Export Raw Text"},
      {"plasmid map: File > Export Image", true, plasmidItem("ExportImage1"), "Export Image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    freshFrame();
    QAction* a = c.item(*this);
    ASSERT_NE(a, nullptr);
    dialogs->fileRequests.clear();
    if (c.save) dialogs->answerSave("");
    else dialogs->answerOpen({});
    a->trigger();
    settle();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].title, c.caption);
  }
}

// The text types of a text window's save dialog are written as Linux names its files.
TEST_F(ChildWindowsCaptions, TheTextWindowsSaveTypesAreLowerCase) {
  TMainForm* t = text();
  ASSERT_NE(t, nullptr);
  dialogs->answerSave("");
  t->item("FileSaveAs2")->trigger();
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_NE(dialogs->fileRequests[0].filter.find("|Text Files (*.txt)|*.txt"), std::string::npos)
      << dialogs->fileRequests[0].filter;
}

// A text opened as text is named "Text: " and its path; saved under another name, it is
// named so by the new path, folder and all.
TEST_F(ChildWindowsCaptions, ATextShownByItsPathKeepsItsPathInTheCaptionAfterSaveAs) {
  dialogs->answerOpen({file("rmap.txt", "sites\n")});
  frame->item("OpenAs1")->trigger();
  settle();
  TMainForm* t = newest<TMainForm>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->windowTitle().toStdString(), "Text: " + docs + "/rmap.txt");
  plat::createFolders(docs + "/kept");
  const std::string to = docs + "/kept/rmap.txt";
  dialogs->answerSave(to, 2);
  t->item("FileSave2")->trigger();
  settle();
  EXPECT_EQ(t->windowTitle().toStdString(), "Text: " + to);
  EXPECT_EQ(testing_support::readText(to), "sites\n");
  // A new text keeps its own name after Save As: its file's name and the program's.
  TMainForm* fresh = text();
  ASSERT_NE(fresh, nullptr);
  dialogs->answerSave(docs + "/notes.txt", 2);
  fresh->item("FileSaveAs2")->trigger();
  settle();
  EXPECT_EQ(fresh->windowTitle().toStdString(), "notes.txt - " + QApplication::applicationName().toStdString());
}

}  // namespace
