// The main frame's and the alignment window's window commands as a user meets them: the codon
// table and table viewers, renaming, ordering and header copies between windows, the window's
// Options menu in the merged bar, the examiner's controls, and closing during a long read.
#include "aligneditor/TAlignForm.h"
#include "app/TBottomDlg.h"
#include "app/textwindow.h"
#include "app/TPrefsForm.h"
#include "mainframe_fixture.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using testing_support::writeText;

// Each test starts with a new frame from start(). An alignment window whose document is marked
// modified asks a save question when it closes, so TearDown clears that flag in each one still
// open; a test may therefore leave changed windows behind.
struct WindowCommandsTest : MainFrameTest {
  void SetUp() override { start(); }
  void TearDown() override {
    // The list of child windows also holds text windows; the cast gives null for those and they
    // are skipped.
    for (QWidget* w : frame->childWindows())
      if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
  }
  // Relies on the newest window standing last in childWindows(), so call it right after the
  // command that opens one. Gives null both when there is no child window and when the last one is
  // not a text window.
  TMainForm* lastText() const {
    auto kids = frame->childWindows();
    return kids.empty() ? nullptr : qobject_cast<TMainForm*>(kids.back());
  }
  std::string codonKey() {
    plat::IniFile::clearCache();
    plat::IniFile ini("Velmora.ini");
    return ini.readString("Codon Table", "Codon Table", "<none>");
  }
  // The 4 passed here is the code the new document keeps in doc.formatCode, which the renaming
  // test checks. The expectation does not stop the test: a negative slot is still returned to the
  // caller.
  int open(const std::string& fasta, const std::string& title) {
    const int slot = frame->NewAlignmentWindow(fasta, "Fasta", 4, title);
    EXPECT_GE(slot, 0);
    return slot;
  }
  // Titles come in the order of doc.seqs, so one comparison checks both the names and the order of
  // the sequences.
  static std::vector<std::string> titles(const TAlignForm* w) {
    std::vector<std::string> out;
    for (const auto& s : w->doc.seqs) out.push_back(s->title);
    return out;
  }
};

TEST_F(WindowCommandsTest, SelectCodonTableStoresTheChosenFileAndCancelWritesNothing) {
  // An empty list of files is the cancelled file dialog.
  dialogs->answerOpen({});
  frame->item("CodonTable1")->trigger();
  EXPECT_EQ(codonKey(), "<none>");
  // Fatal on purpose, since the next lines index the first request.
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Locate table");
  EXPECT_EQ(dialogs->fileRequests[0].filter, "Table Files (*.tab)|*.tab|All Files (*.*)|*.*");
  // No file is created at this path: the command stores the chosen name without needing the file
  // to be there.
  const std::string mine = folders.root() + "/mine.tab";
  dialogs->answerOpen({mine});
  frame->item("CodonTable1")->trigger();
  EXPECT_EQ(codonKey(), mine);
}

TEST_F(WindowCommandsTest, ViewCodonTableFallsBackToTheShippedTableWithoutAsking) {
  // The setting names a file that does not exist, which leaves the table in the program's folder
  // as the one to show.
  ini("[Codon Table]\r\nCodon Table=" + folders.root() + "/gone.tab\r\n");
  frame->item("ViewCodonTable1")->trigger();
  TMainForm* t = lastText();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->windowTitle().toStdString(), "Codon File");
  EXPECT_NE(t->RichEdit1->text().find("AmAcid"), std::string::npos);
  EXPECT_TRUE(t->RichEdit1->readOnly());
  EXPECT_FALSE(t->item("FileSave2")->isEnabled());
  EXPECT_FALSE(t->item("FileSaveAs2")->isEnabled());
  // Filling the window with the table must not count as an edit.
  EXPECT_FALSE(t->RichEdit1->modified());
  // No dialog was shown, so the "Locate the codon table?" question of the next test did not come
  // up here.
  EXPECT_TRUE(forms->shown.empty());
}

TEST_F(WindowCommandsTest, ViewCodonTableWithNoTableAsksAndStoresTheLocatedOne) {
  // With no setting stored and the shipped table gone, neither source is left and the command has
  // to ask.
  plat::removeFile(programDir() + "/tables/codon.tab");
  // No: nothing opens, nothing is written.
  forms->expect("TBottomDlg", [](QDialog& d) {
    auto& b = static_cast<TBottomDlg&>(d);
    EXPECT_EQ(b.windowTitle().toStdString(), "Codon Table not found");
    EXPECT_EQ(b.Label1->text().toStdString(), "Locate the codon table?");
    b.CancelBtn->click();
    return b.result();
  });
  const size_t before = frame->childWindows().size();
  frame->item("ViewCodonTable1")->trigger();
  EXPECT_EQ(frame->childWindows().size(), before);
  EXPECT_EQ(codonKey(), "<none>");
  // Yes and a located file: stored and shown.
  const std::string located = folders.root() + "/located.tab";
  // The table has a single row, for Met, so finding "Met" in the window later shows that this very
  // file was opened.
  writeText(located, "AmAcid  Codon\r\nMet     ATG        1.00     15.62      1.00\r\n");
  forms->expect("TBottomDlg", [](QDialog& d) {
    static_cast<TBottomDlg&>(d).OKBtn->click();
    return d.result();
  });
  dialogs->answerOpen({located});
  frame->item("ViewCodonTable1")->trigger();
  EXPECT_EQ(codonKey(), located);
  ASSERT_NE(lastText(), nullptr);
  EXPECT_NE(lastText()->RichEdit1->text().find("Met"), std::string::npos);
}

TEST_F(WindowCommandsTest, AMissingEnzymeFileNamesBothFoldersAndOpensNothing) {
  plat::removeFile(programDir() + "/tables/enzyme.tab");
  const size_t before = frame->childWindows().size();
  frame->item("ViewRestrictionEnzymeFile1")->trigger();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  const std::string msg = dialogs->messageTexts()[0];
  // The message has to let the user repair the problem alone: it names the file, the settings
  // folder, the program's tables folder and the script.
  for (const std::string& part : {std::string("enzyme.tab"), folders.settingsDir(), programDir() + "/tables",
                                  std::string("scripts/enzyme-table")})
    EXPECT_NE(msg.find(part), std::string::npos) << part << " in " << msg;
  EXPECT_EQ(frame->childWindows().size(), before);
}

TEST_F(WindowCommandsTest, TheEnzymeFileInTheSettingsFolderIsShownBeforeTheProgramOne) {
  // Only the program's copy is written at first. Once the settings folder has one too, the second
  // trigger finds both, which shows that the choice is made anew at each command and that the
  // user's own file wins.
  writeText(programDir() + "/tables/enzyme.tab", "program table\n..\n");
  frame->item("ViewRestrictionEnzymeFile1")->trigger();
  ASSERT_NE(lastText(), nullptr);
  EXPECT_EQ(lastText()->windowTitle().toStdString(), "Restriction Enzyme File");
  EXPECT_NE(lastText()->RichEdit1->text().find("program table"), std::string::npos);
  writeText(folders.settingsDir() + "/enzyme.tab", "my own table\n..\n");
  frame->item("ViewRestrictionEnzymeFile1")->trigger();
  EXPECT_NE(lastText()->RichEdit1->text().find("my own table"), std::string::npos);
  EXPECT_TRUE(lastText()->RichEdit1->readOnly());
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WindowCommandsTest, RenamingMarksTheWindowUntitledOnlyWhenAsked) {
  const int slot = open(">a\r\nACGT\r\n", folders.root() + "/a.fas");
  TAlignForm* w = frame->alignWindow(slot);
  // With 0 as the last argument only the caption changes: the document keeps format 4 and stays
  // unmodified.
  frame->SetAlignmentWindowCaption(slot, "Shown name", 0);
  EXPECT_EQ(w->windowTitle().toStdString(), "Shown name");
  EXPECT_EQ(w->doc.formatCode, 4);
  EXPECT_FALSE(w->doc.modified);
  // With 1 the caption also becomes the document's file name, the format code drops from 4 to 0
  // and the document counts as modified.
  frame->SetAlignmentWindowCaption(slot, "Result", 1);
  EXPECT_EQ(w->doc.formatCode, 0);
  EXPECT_EQ(w->doc.fileName, "Result");
  EXPECT_TRUE(w->doc.modified);
  frame->SetAlignmentWindowCaption(slot + 1, "nobody", 1);  // a free slot: nothing happens
  EXPECT_EQ(frame->alignWindow(slot + 1), nullptr);
}

// The order, header and group copies on a small outside-aligner result, through the main frame.
TEST_F(WindowCommandsTest, NumericSortWithHeaderCopyRestoresTitlesAndGroups) {
  const int src = open(">alpha\r\nAAAA\r\n>beta\r\nCCCC\r\n>gamma\r\nGGGG\r\n", "source");
  TAlignForm* s = frame->alignWindow(src);
  s->doc[2].definition = "gamma definition";
  s->doc.groups.resize(1);
  s->doc.groups[0].name = "pair";
  s->doc[0].groupIndex = 0;
  s->doc[2].groupIndex = 0;
  // Runs after the groupIndex values are set, because the groups' member lists are built from
  // them.
  s->doc.rebuildGroupMembers();
  // The titles are the source's sequence numbers, as an outside aligner returns them in its own
  // order: "2" holds gamma's residues, "0" alpha's and "1" beta's. "10" has no source sequence and
  // proves a numeric sort, as text order would put it before "2".
  const int res = open(">2\r\nGG-GG\r\n>10\r\nXX-XX\r\n>0\r\nAA-AA\r\n>1\r\nCC-CC\r\n", "result");
  TAlignForm* r = frame->alignWindow(res);
  frame->SortSequencesByNumericName(res);
  EXPECT_EQ(titles(r), (std::vector<std::string>{"0", "1", "2", "10"}));
  // Needs the sort first: only then does row i of the result stand for sequence i of the source.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame->CopySequenceHeaders(src, i, res, i), 0);
  // The result has four sequences, numbered 0 to 3, so target 4 is one past the end. In the next
  // line source 3 is one past the last of three.
  EXPECT_EQ(frame->CopySequenceHeaders(src, 0, res, 4), -1);  // the target's count
  EXPECT_EQ(frame->CopySequenceHeaders(src, 3, res, 3), -1);  // the source's count
  frame->CopySequenceGroups(src, res);
  EXPECT_EQ(titles(r), (std::vector<std::string>{"alpha", "beta", "gamma", "10"}));
  EXPECT_EQ(r->doc[2].definition, "gamma definition");
  ASSERT_EQ(r->doc.groups.size(), 1u);
  // Only alpha and gamma carry group 0 in the source, so beta and the unmatched "10" must stay out
  // of the copied group.
  ASSERT_EQ(r->doc.groups[0].memberCount(), 2);
  EXPECT_EQ(r->doc.groups[0].members[0]->title, "alpha");
  EXPECT_EQ(r->doc.groups[0].members[1]->title, "gamma");
  // A title that is not a number stops the sort with a message and moves nothing.
  EXPECT_THROW(frame->SortSequencesByNumericName(res), plat::Error);
  EXPECT_EQ(titles(r), (std::vector<std::string>{"alpha", "beta", "gamma", "10"}));
}

// While an alignment window is active its own Options menu stands in the frame's bar, with the
// frame's commands and the window's own shading matrix viewer.
TEST_F(WindowCommandsTest, TheWindowsOptionsMenuReachesTheFramesCommands) {
  frame->resize(1000, 700);
  frame->show();
  TAlignForm* w = frame->alignWindow(open(">a\r\nACGT\r\n", "A"));
  // The window's activation is handled here, before the menu bar is searched for the merged menu.
  QApplication::processEvents();
  QAction* options = nullptr;
  for (QAction* a : frame->menuBar()->actions())
    if (a->text() == "&Options") options = a;
  ASSERT_NE(options, nullptr);
  // The menu in the bar is the window's own action, not a second one of the frame's with the same
  // caption.
  EXPECT_EQ(options, w->item("Options2"));
  const std::vector<std::string> items = captions(options->menu());
  for (const char* c : {"&Preferences", "Edit &ColorTable", "&Select Codon Table", "View Codon File",
                        "View Color Table File", "View Restriction Enzyme File"})
    EXPECT_NE(std::find(items.begin(), items.end(), c), items.end()) << c;
  EXPECT_NE(std::find_if(items.begin(), items.end(),
                         [](const std::string& c) { return c.find("matrix") != std::string::npos; }),
            items.end());
  forms->expect("TPrefsForm", [](QDialog& d) {
    static_cast<TPrefsForm&>(d).Button1->click();
    return d.result();
  });
  w->item("AnalysisPreferences1")->trigger();
  EXPECT_EQ(forms->shown, std::vector<std::string>{"TPrefsForm"});
  // Choosing a codon table makes every window read it again at its next translation.
  w->translationSettingsLoaded = true;
  dialogs->answerOpen({folders.root() + "/x.tab"});
  w->item("CodonTable1")->trigger();
  EXPECT_FALSE(w->translationSettingsLoaded);
  EXPECT_EQ(codonKey(), folders.root() + "/x.tab");
  w->item("ViewColorTableFile1")->trigger();
  ASSERT_NE(lastText(), nullptr);
  EXPECT_EQ(lastText()->windowTitle().toStdString(), "Color Table File");
}

TEST_F(WindowCommandsTest, TheExaminerAndTheTranslationToggleShareTheControlBar) {
  TAlignForm* w = frame->alignWindow(open(">a\r\nACGU\r\n", "A"));
  w->TranslationToggleControl1Click();
  // Fixes the starting state: the toggle's label is in view and the examiner's is not. Without it
  // the checks after the click could pass with nothing having changed.
  ASSERT_FALSE(w->toggleLabel->isHidden());
  ASSERT_TRUE(w->MILabel->isHidden());
  w->button("MIButton")->click();
  EXPECT_FALSE(w->MILabel->isHidden());
  EXPECT_FALSE(w->control("MICalc")->isHidden());
  EXPECT_TRUE(w->numSeqsLabel->isHidden());
  EXPECT_TRUE(w->toggleLabel->isHidden());
  EXPECT_TRUE(w->ignoreCheck->isHidden());
  EXPECT_FALSE(w->item("TranslationToggleControl1")->isChecked());
  EXPECT_TRUE(w->item("MIExam")->isChecked());
  EXPECT_TRUE(w->buttonDown("MIButton"));
  // The examiner was opened by its button and is closed by its menu item, so both must act on the
  // same state, and the button must come up again.
  w->item("MIExam")->trigger();
  EXPECT_TRUE(w->MILabel->isHidden());
  EXPECT_TRUE(w->control("xValue")->isHidden());
  EXPECT_FALSE(w->numSeqsLabel->isHidden());
  EXPECT_EQ(w->numSeqsLabel->text().toStdString(), "1 total sequences");
  EXPECT_TRUE(w->toggleLabel->isHidden());  // hiding the examiner does not bring them back
  EXPECT_FALSE(w->buttonDown("MIButton"));
}

// A long GenBank read: the user closes the window after the first records. The read stops,
// the message shows once, no save question follows, and the file does not enter the recent
// files.
TEST_F(WindowCommandsTest, ClosingDuringALongReadStopsItWithoutASaveQuestion) {
  std::string gb;
  for (int i = 0; i < 3000; ++i)
    gb += "LOCUS       s" + std::to_string(i) + "   8 bp\nDEFINITION  d\nORIGIN\n        1 acgtacgt\n//\n";
  const std::string p = folders.root() + "/long.gb";
  writeText(p, gb);
  // Stays at -1 if the timer never runs during the read, or finds no window, which then fails the
  // check for more than 0.
  int seen = -1;
  // A zero timer fires as soon as events are processed, and the first chance is inside
  // OpenFileByContent. The test therefore also depends on the read processing events between
  // records. The count is taken before closeForm(), while the document is still there.
  QTimer::singleShot(0, frame.get(), [&] {
    if (TAlignForm* w = frame->alignWindow(0)) {
      seen = w->doc.seqCount();
      w->closeForm();
    }
  });
  frame->OpenFileByContent(p, false, 0);
  // Deferred deletions are delivered by hand, as no event loop runs in the test; the checks on the
  // slot below come after the window is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_GT(seen, 0);
  EXPECT_LT(seen, 3000);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Loading terminated by user",
                                                               "User intervention:  Window closed while loading file."}));
  EXPECT_EQ(frame->alignWindow(0), nullptr);
  EXPECT_EQ(frame->slotUsed[0], 0);
  EXPECT_EQ(frame->openWindowCount, 0);
  EXPECT_EQ(frame->recentFiles[0], "");
}

TEST_F(WindowCommandsTest, CloseItemOfAModifiedWindowAsksAndCancelKeepsIt) {
  const int slot = open(">a\r\nACGT\r\n", folders.root() + "/a.fas");
  TAlignForm* w = frame->alignWindow(slot);
  w->doc.modified = true;
  dialogs->answerMessage(plat::Cancel);
  w->item("FileExitItem")->trigger();
  // Delivered after the Cancel as well, so that a window closed by mistake would already be gone
  // when the slot is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Fatal because w is used again below and would dangle if the window had closed.
  ASSERT_EQ(frame->alignWindow(slot), w);
  EXPECT_NE(dialogs->messageTexts().at(0).find("Save Changes to file "), std::string::npos);
  EXPECT_EQ(frame->openWindowCount, 1);
  dialogs->answerMessage(plat::No);
  w->item("FileExitItem")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->alignWindow(slot), nullptr);
  EXPECT_EQ(frame->openWindowCount, 0);
}

// The folder "Browse" buttons of the General page open the folder chooser at the folder the
// box names and put the chosen folder into the box.
TEST_F(WindowCommandsTest, PreferenceFolderBrowseButtonsFillTheirBoxes) {
  TPrefsForm f(frame.get());
  auto* temp = f.findChild<QLineEdit*>("tempDirBox");
  auto* db = f.findChild<QLineEdit*>("databaseDirBox");
  ASSERT_NE(temp, nullptr);
  // The box holds a placeholder, not a real path. The chooser must open at the folder it resolves
  // to, while the chosen folder goes into the box as a plain path.
  temp->setText("<Velmora>/Temp");
  dialogs->answerFolder(folders.root() + "/chosen");
  f.findChild<QPushButton*>("Button7")->click();
  EXPECT_EQ(temp->text().toStdString(), folders.root() + "/chosen");
  ASSERT_EQ(dialogs->folderRequests.size(), 1u);
  EXPECT_EQ(dialogs->folderRequests[0], TAlignMainForm::resolveFolderSetting("<Velmora>/Temp", programDir()));
  const QString before = db->text();
  // No folder is the cancelled chooser: the box keeps its text.
  dialogs->answerFolder(std::nullopt);
  f.findChild<QPushButton*>("Button8")->click();
  EXPECT_EQ(db->text(), before);
  // This button picks a program, so its answer comes from the file dialog and not from the folder
  // chooser.
  dialogs->answerOpen({"/usr/bin/mi-viewer"});
  f.findChild<QPushButton*>("Button2")->click();
  EXPECT_EQ(f.findChild<QLineEdit*>("ExPath")->text().toStdString(), "/usr/bin/mi-viewer");
}

}  // namespace
