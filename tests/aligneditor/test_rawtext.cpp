// "Raw Text" of the alignment window: the formatted text layout in the text export
// dialog's layout, to the name as typed; the document keeps its name and modified flag.
#include "savewindow_fixture.h"

#include <QAction>

namespace {

using RawTextTest = SaveWindowTest;

TEST_F(RawTextTest, WritesTheFormattedTextUnderTheNameAsTyped) {
  threeRecords();
  openedAs(docs::FormatFasta, path("doc.fas"));
  markChanged();
  TAlignForm::saveHooks().askTextLayout = [](QWidget*, int& residues, int& titles) {
    residues = 20;
    titles = 5;
    return true;
  };
  dialogs->answerSave(path("raw"));
  w->item("ExportasText1")->trigger();
  EXPECT_EQ(dialogs->fileRequests.back().filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*");
  const std::string text = testing_support::readText(path("raw"));
  EXPECT_EQ(text.substr(0, 18), "\n\n     Alignment: ");
  EXPECT_NE(text.find("\nalpha   ACGTACGTAC -GT\n"), std::string::npos) << text;
  EXPECT_EQ(w->doc.fileName, path("doc.fas"));
  EXPECT_TRUE(w->doc.modified);
  // Cancelled: nothing written.
  dialogs->answerSave("");
  w->item("ExportasText1")->trigger();
}

}  // namespace
