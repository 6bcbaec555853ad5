// The text window: loading, saving in both modes, the close prompt, find, fonts,
// paragraph tools, edit-back mode and printing.
#include "app/textwindow.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "mainframe_fixture.h"
#include "platform/finddialog.h"
#include "platform/printer.h"
#include "platform/richtext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testing_support::readText;
using testing_support::writeText;

const std::string kTitle = "Velmora multiple alignment and multiple phrap editor";

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class TextWindowTest : public ::testing::Test {
 protected:
  TextWindowTest() { w = new TMainForm(nullptr, nullptr); }
  ~TextWindowTest() override {
    if (w) {
      w->noSavePrompt = true;
      delete w.data();
    }
    plat::Printer::setDialogScript({});
  }
  std::string path(const std::string& name) const { return folders.root() + "/" + name; }
  // Closes as the user would; true when the window went away.
  bool closeByUser() {
    w->close();
    flushDeletes();
    return w.isNull();
  }

  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  QPointer<TMainForm> w;
};

TEST_F(TextWindowTest, StartsUntitledWithItsControlsAndMenus) {
  EXPECT_EQ(w->windowTitle().toStdString(), "Untitled - " + kTitle);
  EXPECT_EQ(w->fileName, "Untitled");
  EXPECT_FALSE(w->RichEdit1->modified());
  EXPECT_FALSE(w->noSavePrompt);
  EXPECT_EQ(w->SaveDialog.filterIndex, 2);
  EXPECT_FALSE(w->SpeedBar->isHidden());
  EXPECT_TRUE(w->updateButton->isHidden());
  EXPECT_TRUE(w->cancelButton->isHidden());
  EXPECT_EQ(w->rulerCaption(), std::string(100, '\t') + "|");
  EXPECT_GT(w->FontName->count(), 0);
  for (int i = 1; i < w->FontName->count(); ++i)
    EXPECT_LE(w->FontName->itemText(i - 1).compare(w->FontName->itemText(i), Qt::CaseInsensitive), 0);
  EXPECT_EQ(w->FontSize->text(), "9");  // Courier New 12 pixels

  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
  } items[] = {
      {"FileNew2", "&New Alignment", "Ctrl+N"}, {"FileOpen2", "&Open Alignment", "Ctrl+O"},
      {"OpenAs1", "Open As &Text", ""},          {"FileSave2", "&Save", "Ctrl+S"},
      {"FileSaveAs2", "Save &As...", ""},       {"FilePrint", "&Print", "Ctrl+P"},
      {"Find1", "&Find", "Ctrl+F"},             {"FindNext1", "Find &Next", "F3"},
      {"SelectAll1", "Select &All", "Ctrl+A"},  {"WordWrap1", "No &Word Wrap", "Ctrl+W"},
      {"Contenets1", "Contents", ""},           {"HelpAbout2", "&About...", ""},
  };
  for (const auto& it : items) {
    SCOPED_TRACE(it.name);
    QAction* a = w->item(it.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), it.caption);
    EXPECT_EQ(a->shortcut().toString().toStdString(), it.shortcut);
  }
  std::vector<std::pair<std::string, int>> menus;
  for (QAction* a : w->TextMainMenu->actions()) menus.push_back({a->text().toStdString(), plat::groupIndex(a)});
  EXPECT_EQ(menus, (std::vector<std::pair<std::string, int>>{
                       {"&File", 0}, {"&Edit", 1}, {"Fo&rmat", 2}, {"&Window", 4}, {"&Help", 5}}));
}

TEST_F(TextWindowTest, DocumentNameIsTheFilePartInTheCaption) {
  w->SetDocumentName("/data/reports/blast.txt");
  EXPECT_EQ(w->fileName, "/data/reports/blast.txt");
  EXPECT_EQ(w->windowTitle().toStdString(), "blast.txt - " + kTitle);
}

TEST_F(TextWindowTest, PlainFilesSaveTheirBytesWithLfLineEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"line one\r\nline two\r\n", "line one\nline two\n"},
      {"caf\xe9 \x80 \xa0 {x}\\y\r\n\r\nend\r\n", "caf\xe9 \x80 \xa0 {x}\\y\n\nend\n"},
      {"unix\nlines", "unix\nlines\n"},
      // UTF-8 shows as the characters it encodes and goes back as UTF-8.
      {"caf\xc3\xa9 \xe2\x82\xac\r\n", "caf\xc3\xa9 \xe2\x82\xac\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    writeText(path("in.txt"), c.in);
    w->RichEdit1->loadFromFile(path("in.txt"));
    EXPECT_EQ(w->RichEdit1->plainText().contains(QString::fromUtf8("é")), c.in.find("caf") != std::string::npos);
    EXPECT_EQ(w->SaveDialog.filterIndex, 2);
    w->SetDocumentName(path("out.txt"));
    w->FileSave2Click();
    EXPECT_EQ(readText(path("out.txt")), c.out);
    EXPECT_FALSE(w->RichEdit1->modified());
  }
}

TEST_F(TextWindowTest, RichFileStaysRichWhenSaved) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText("normal ");
  c.insertText("strong", bold);
  writeText(path("in.rtf"), plat::writeRtf(doc));
  w->RichEdit1->loadFromFile(path("in.rtf"));
  EXPECT_EQ(w->SaveDialog.filterIndex, 1);
  w->SetDocumentName(path("out.rtf"));
  w->FileSave2Click();
  const std::string saved = readText(path("out.rtf"));
  ASSERT_TRUE(plat::looksLikeRtf(saved));
  QTextDocument back;
  plat::readRtf(saved, back);
  EXPECT_EQ(back.toPlainText(), "normal strong");
  auto it = back.begin().begin();
  ++it;
  EXPECT_GE(it.fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TextWindowTest, DefaultFilterWritesPlainTextEvenWhenFormatted) {
  w->RichEdit1->setText("one two");
  w->RichEdit1->setSelection(4, 3);
  w->BoldButton->click();
  ASSERT_TRUE(w->RichEdit1->isRich());
  w->SetDocumentName(path("f.txt"));
  w->FileSave2Click();
  EXPECT_EQ(readText(path("f.txt")), "one two\n");
  EXPECT_FALSE(w->RichEdit1->plainTextMode());  // back to rich text: the tool bar is shown
}

TEST_F(TextWindowTest, SaveAsRichTextThenSaveKeepsWritingRichText) {
  w->RichEdit1->setText("report");
  w->RichEdit1->setModified(true);
  dialogs.answerSave(path("r.rtf"), 1);
  w->FileSaveAs2Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].filter, "Rich Text Files (*.RTF)|*.RTF|Text Files (*.txt)|*.txt");
  EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 2);
  EXPECT_TRUE(plat::looksLikeRtf(readText(path("r.rtf"))));
  EXPECT_EQ(w->fileName, path("r.rtf"));
  EXPECT_EQ(w->windowTitle().toStdString(), "r.rtf - " + kTitle);
  EXPECT_FALSE(w->RichEdit1->modified());

  w->RichEdit1->addLine("more");
  w->FileSave2Click();
  QTextDocument back;
  ASSERT_TRUE(plat::readRtf(readText(path("r.rtf")), back));
  EXPECT_EQ(back.toPlainText(), "report\nmore");
}

TEST_F(TextWindowTest, CancelledSaveAsChangesNothing) {
  w->RichEdit1->setText("x");
  w->RichEdit1->setModified(true);
  dialogs.answerSave("");
  w->FileSaveAs2Click();
  EXPECT_EQ(w->fileName, "Untitled");
  EXPECT_TRUE(w->RichEdit1->modified());
}

TEST_F(TextWindowTest, WindowWithoutToolBarStaysInPlainTextMode) {
  // The bookmark window's set-up.
  w->RichEdit1->setPlainTextMode(true);
  w->SpeedBar->hide();
  w->RichEdit1->loadFromBytes("name=x\r\naddress=y\r\n");
  w->fileName = path("bookmark.txt");
  w->SaveDialog.filterIndex = 2;
  w->RichEdit1->addLine("name=z");
  w->FileSave2Click();
  EXPECT_EQ(readText(path("bookmark.txt")), "name=x\naddress=y\nname=z\n");
  EXPECT_TRUE(w->RichEdit1->plainTextMode());
}

TEST_F(TextWindowTest, FailedSaveIsReportedAndChangesNothing) {
  w->SetDocumentName(path("no/such/folder/x.txt"));
  w->RichEdit1->setText("keep me");
  w->RichEdit1->setModified(true);
  w->item("FileSave2")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind("Unable to Save File in specified location\n\n" + path("no/such/folder/x.txt") + "\n", 0), 0u);
  EXPECT_TRUE(w->RichEdit1->modified());
  EXPECT_EQ(w->fileName, path("no/such/folder/x.txt"));
}

TEST_F(TextWindowTest, ClosePromptAnswers) {
  w->RichEdit1->setText("draft");

  // Unmodified: no question.
  w->RichEdit1->setModified(false);
  w->noSavePrompt = false;
  EXPECT_TRUE(w->AskSaveOnClose());
  EXPECT_TRUE(dialogs.messages.empty());

  w->RichEdit1->setModified(true);
  dialogs.answerMessage(plat::Cancel);
  EXPECT_FALSE(closeByUser());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Save Changes to Untitled?");
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].buttons, plat::Yes | plat::No | plat::Cancel);
  EXPECT_EQ(dialogs.messages[0].icon, plat::Icon::Question);

  // Yes with a cancelled Save As: still modified, still open.
  dialogs.answerMessage(plat::Yes);
  dialogs.answerSave("");
  EXPECT_FALSE(closeByUser());
  EXPECT_TRUE(w->RichEdit1->modified());

  // Yes: saved through Save As, and the close goes on.
  dialogs.answerMessage(plat::Yes);
  dialogs.answerSave(path("draft.txt"), 2);
  EXPECT_TRUE(closeByUser());
  EXPECT_EQ(readText(path("draft.txt")), "draft\n");
}

TEST_F(TextWindowTest, CloseWithNoDiscardsAndNoSavePromptNeverAsks) {
  w->RichEdit1->setText("draft");
  w->RichEdit1->setModified(true);
  dialogs.answerMessage(plat::No);
  EXPECT_TRUE(closeByUser());

  w = new TMainForm(nullptr, nullptr);
  w->RichEdit1->setText("draft");
  w->RichEdit1->setModified(true);
  w->noSavePrompt = true;
  EXPECT_TRUE(closeByUser());
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(TextWindowTest, FindNextWalksThroughTheHits) {
  w->RichEdit1->setText("abc Abc\nxabc abc");
  w->FindDialog1->setFindText("abc");
  for (int want : {0, 4, 9, 13}) {
    w->FindNext1Click();
    EXPECT_EQ(w->RichEdit1->selStart(), want);
    EXPECT_EQ(w->RichEdit1->selLength(), 3);
  }
  w->FindNext1Click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"No more occurrences"});
  EXPECT_EQ(w->RichEdit1->selStart(), 13);

  // Nothing selected: from the top; whole words with case.
  w->RichEdit1->setSelection(6, 0);
  w->FindDialog1->setWholeWord(true);
  w->FindDialog1->setMatchCase(true);
  w->FindNext1Click();
  EXPECT_EQ(w->RichEdit1->selStart(), 0);
  w->FindNext1Click();
  EXPECT_EQ(w->RichEdit1->selStart(), 13);
}

TEST_F(TextWindowTest, FindNextWithoutSearchTextOpensTheFindDialog) {
  w->RichEdit1->setText("abc");
  EXPECT_FALSE(w->FindDialog1->isVisible());
  w->FindNext1Click();
  EXPECT_TRUE(w->FindDialog1->isVisible());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TextWindowTest, FontSizeBoxChecksItsRange) {
  struct Case {
    const char* typed;
    const char* shown;
    bool message;
    int size;  // of the selection afterwards, 0: unchanged
  } cases[] = {
      {"0", "0", false, 0}, {"abc", "abc", false, 0}, {"-3", "1", true, 1},
      {"2000", "1638", true, 1638}, {"14", "14", false, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->RichEdit1->setText("sample");
    w->RichEdit1->selectAll();
    const double before = w->RichEdit1->selAttributes().fontPointSize();
    dialogs.messages.clear();
    w->FontSize->setText(c.typed);
    EXPECT_EQ(w->FontSize->text().toStdString(), c.shown);
    EXPECT_EQ(dialogs.messageTexts(),
              c.message ? std::vector<std::string>{"The number must be between 1 and 1638."} : std::vector<std::string>{});
    EXPECT_EQ(w->RichEdit1->selAttributes().fontPointSize(), c.size ? c.size : before);
  }
}

TEST_F(TextWindowTest, ToolButtonsFormatTheSelectionAndFollowIt) {
  w->RichEdit1->setText("abc def\nsecond");
  w->RichEdit1->setSelection(0, 3);
  w->BoldButton->click();
  w->ItalicButton->click();
  w->CenterAlign->click();
  w->BulletsButton->click();
  w->RichEdit1->setSelection(1, 0);
  EXPECT_TRUE(w->BoldButton->isChecked());
  EXPECT_TRUE(w->ItalicButton->isChecked());
  EXPECT_FALSE(w->UnderlineButton->isChecked());
  EXPECT_TRUE(w->CenterAlign->isChecked());
  EXPECT_FALSE(w->LeftAlign->isChecked());
  EXPECT_TRUE(w->BulletsButton->isChecked());
  // The second paragraph has none of it.
  w->RichEdit1->setSelection(10, 0);
  EXPECT_FALSE(w->BoldButton->isChecked());
  EXPECT_TRUE(w->LeftAlign->isChecked());
  EXPECT_FALSE(w->CenterAlign->isChecked());
  EXPECT_FALSE(w->BulletsButton->isChecked());
  w->RightAlign->click();
  EXPECT_EQ(w->RichEdit1->paragraph().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(w->RightAlign->isChecked());
  EXPECT_FALSE(w->LeftAlign->isChecked());
}

TEST_F(TextWindowTest, FontDialogAppliesTheChosenFont) {
  w->RichEdit1->setText("abc");
  w->RichEdit1->selectAll();
  QString seen;
  plat::setFontChooser([&](const QTextCharFormat& initial) -> std::optional<QTextCharFormat> {
    seen = initial.property(QTextFormat::FontFamilies).toStringList().value(0);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{"Arial"});
    f.setFontPointSize(20);
    return f;
  });
  w->Font1Click();
  plat::setFontChooser({});
  EXPECT_EQ(seen, "Courier New");
  EXPECT_EQ(w->RichEdit1->selAttributes().fontPointSize(), 20);
}

TEST_F(TextWindowTest, RulerMarkersFollowTheParagraphIndents) {
  w->RichEdit1->setText("paragraph");
  w->setParagraphIndents({9, 18, 3});
  w->SelectionChange();
  const float s = TMainForm::kRulerScale;
  EXPECT_EQ(w->FirstInd->x(), int(std::trunc(9 * s)) + 2);
  EXPECT_EQ(w->LeftInd->x(), int(std::trunc((18 + 9) * s)) + 2);
  EXPECT_EQ(w->RightInd->x(), w->Ruler->width() - 6 - int(std::trunc((3 + 6) * s)));

  // Dragging the left marker to x sets the other lines' indent from it.
  w->RulerItemMouseDown(w->LeftInd, 4);
  w->RulerItemMouseMove(w->LeftInd, 30);
  const int left = w->LeftInd->x();
  w->LeftIndMouseUp();
  EXPECT_FALSE(w->dragging);
  EXPECT_NEAR(w->paragraphIndents().left, std::trunc((left + w->dragOffset - 6) / s) - 9, 0.01);
}

TEST_F(TextWindowTest, WordWrapToggles) {
  EXPECT_TRUE(w->RichEdit1->wordWrap());
  w->WordWrap1Click();
  EXPECT_FALSE(w->RichEdit1->wordWrap());
  EXPECT_EQ(w->item("WordWrap1")->text(), "Word Wrap");
  w->WordWrap1Click();
  EXPECT_TRUE(w->RichEdit1->wordWrap());
  EXPECT_EQ(w->item("WordWrap1")->text(), "No Word Wrap");
}

TEST_F(TextWindowTest, UpdateWritesTheTextBackAndNeverAsks) {
  QPlainTextEdit target;
  target.setPlainText("old");
  w->noSavePrompt = true;
  w->editBackTarget = &target;
  w->updateButton->show();
  w->cancelButton->show();
  w->RichEdit1->setText("first line\r\nsecond line");
  w->RichEdit1->setModified(true);
  w->updateButton->click();
  flushDeletes();
  EXPECT_EQ(target.toPlainText(), "first line\nsecond line");
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TextWindowTest, CancelClosesWithoutWritingBack) {
  QLineEdit target("old");
  w->noSavePrompt = true;
  w->editBackTarget = &target;
  w->RichEdit1->setText("new");
  w->cancelButton->click();
  flushDeletes();
  EXPECT_EQ(target.text(), "old");
  EXPECT_TRUE(w.isNull());
}

TEST_F(TextWindowTest, PrintsTheTextWithTheFileNameAsJobTitle) {
  const std::string pdf = path("print.pdf");
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  w->SetDocumentName(path("report.txt"));
  w->RichEdit1->setText("a report\r\nwith two lines");
  w->FilePrintClick();
  const std::string bytes = readText(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("/Type /Page"), std::string::npos);
  EXPECT_EQ(plat::Printer::get().device().docName().toStdString(), path("report.txt"));

  plat::Printer::setDialogScript([](plat::Printer&) { return false; });
  std::remove(pdf.c_str());
  w->FilePrintClick();
  EXPECT_TRUE(readText(pdf).empty());
}

TEST_F(TextWindowTest, OwnerFreesTheWindowWithItself) {
  auto* owner = new QWidget;
  QPointer<TMainForm> owned = new TMainForm(owner, nullptr);
  delete owner;
  flushDeletes();
  EXPECT_TRUE(owned.isNull());
}

TEST_F(MainFrameTest, TextWindowOpensInsideTheMainWindow) {
  start();
  frame->show();
  QPointer<TMainForm> t = new TMainForm(frame.get(), frame.get());
  auto* sub = qobject_cast<QMdiSubWindow*>(t->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isMaximized());  // no active child before it
  auto children = frame->childWindows();
  EXPECT_NE(std::find(children.begin(), children.end(), t.data()), children.end());
  // While it is the active child its Window menu, in the frame's bar, lists the windows;
  // another child active takes the list to its own.
  EXPECT_EQ(frame->windowMenu(), t->menu("Window1"));
  QPointer<TMainForm> other = new TMainForm(frame.get(), frame.get());
  EXPECT_EQ(frame->activeChild(), other.data());
  EXPECT_EQ(frame->windowMenu(), other->menu("Window1"));
  other->Close1Click();
  flushDeletes();
  EXPECT_EQ(frame->windowMenu(), t->menu("Window1"));
  t->Close1Click();
  flushDeletes();
  EXPECT_TRUE(t.isNull());
}

}  // namespace
