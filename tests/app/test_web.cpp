/*
 * Checks how the main frame turns a bookmark file into menu items, starts a web browser with an
 * address, routes menu commands and fills its About box. Bookmark tests write the file first and
 * then call start(), because the frame reads it while starting. Browser tests get a started frame
 * and queue their dialog answers before the call that needs them, since the dialogs are answered
 * inside that call. Outcomes are read from the recorded messages, the recorded process requests
 * and the value left in the ini file.
 */
#include "app/TalignAbout.h"
#include "app/TfindBrowserForm.h"
#include "app/mainframe_child.h"
#include "mainframe_fixture.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <fstream>
#include <cstdlib>
#include <filesystem>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Caption and address sit in two parallel arrays, so index i must mean the same bookmark in both;
// bookmarkCount limits how far they are read.
std::vector<std::pair<std::string, std::string>> bookmarks(const TAlignMainForm& f) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < f.bookmarkCount; ++i)
    out.emplace_back(f.bookmarkItems[size_t(i)]->text().toStdString(), f.bookmarkAddresses[size_t(i)]);
  return out;
}

// In the first case name=B takes the next line as its partner; that line is name=C, so both are
// dropped and address=y is left without a name. Only A with x remains.
TEST_F(MainFrameTest, BookmarkFileRules) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::pair<std::string, std::string>> want;
  } cases[] = {
      {"a name line directly after a name line is dropped with the line after it",
       "name=A\r\naddress=x\r\nname=B\r\nname=C\r\naddress=y\r\n", {{"A", "x"}}},
      {"pairs need the exact lower-case prefixes", "address=stray\r\nNAME=N\r\naddress=a\r\nName=M\r\naddress=b\r\n", {}},
      {"empty caption and an address holding '='", "name=\r\naddress=http://h/q?a=1&b=2\r\n",
       {{"", "http://h/q?a=1&b=2"}}},
      {"last pair without a final line break, LF and CR line ends", "name=P\naddress=p\rname=Q\naddress=q",
       {{"P", "p"}, {"Q", "q"}}},
      {"notes between pairs", "notes\r\n\r\nname=R\r\naddress=r\r\nmore\r\n", {{"R", "r"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file has to be in place before start(), and the frame is destroyed at the end of each
    // round so that the next one loads its own file.
    writeText(programDir() + "/apps/bookmark.txt", c.file);
    start();
    EXPECT_EQ(bookmarks(*frame), c.want);
    EXPECT_TRUE(dialogs->messages.empty());
    frame.reset();
  }
}

TEST_F(MainFrameTest, BookmarksStandInFileOrderAboveTheLastSeparator) {
  writeText(programDir() + "/apps/bookmark.txt", "name=One\r\naddress=1\r\nname=Two\r\naddress=2\r\n");
  start();
  EXPECT_EQ(captions(frame->menu("WWW1")),
            (std::vector<std::string>{"View Bookmarks", "-", "Open Web Browser", "-", "One", "Two", "-",
                                      "Specify External Browser"}));
}

TEST_F(MainFrameTest, BookmarkLimitOf600) {
  // The three sizes surround the limit: 599 loads silently, 600 loads fully but already brings the
  // message, and 601 brings it and loses the last pair.
  for (int pairs : {599, 600, 601}) {
    SCOPED_TRACE(pairs);
    // Fresh dialogs for each round keep an earlier round's message out of the exact comparison
    // below.
    dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    std::string file;
    for (int i = 0; i < pairs; ++i) file += "name=b" + std::to_string(i) + "\r\naddress=a" + std::to_string(i) + "\r\n";
    writeText(programDir() + "/apps/bookmark.txt", file);
    start();
    EXPECT_EQ(frame->bookmarkCount, std::min(pairs, 600));
    if (pairs >= 600) EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Too many bookmarks\nOnly the first 600 ar active"});
    else EXPECT_TRUE(dialogs->messages.empty());
    frame.reset();
  }
}

TEST_F(MainFrameTest, MissingBookmarkFileIsOfferedAgain) {
  std::string file = programDir() + "/apps/bookmark.txt";
  // Kept before the file is removed, as the recreated default is compared with it further down.
  std::string shipped = readText(file);
  std::filesystem::remove(file);

  // The question comes up during start(), so its answer must be queued beforehand.
  dialogs->answerMessage(plat::No);
  start();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "The WWW bookmark file is missing or renamed\nCreate a new default bookmark file?");
  EXPECT_EQ(dialogs->messages[0].caption, "Bookmarks not found");
  EXPECT_EQ(dialogs->messages[0].buttons, plat::Buttons(plat::Yes | plat::No));
  EXPECT_EQ(dialogs->messages[0].icon, plat::Icon::Question);
  EXPECT_EQ(frame->bookmarkCount, 0);
  EXPECT_FALSE(plat::fileExists(file));
  // Answering No left the file missing, so a second frame meets the same situation and asks again.
  frame.reset();

  dialogs->answerMessage(plat::Yes);
  start();
  EXPECT_EQ(frame->bookmarkCount, 11);
  // The default file is the one the program folder ships with.
  EXPECT_EQ(readText(file), plat::joinLines(plat::splitLines(shipped)));  // its lines, with LF
  EXPECT_EQ(bookmarks(*frame)[1], (std::pair<std::string, std::string>{"BLAST at NCBI", "https://blast.ncbi.nlm.nih.gov/Blast.cgi"}));
}

// The browser: with none chosen and no desktop opener, the user is asked to locate one.
struct BrowserTest : MainFrameTest {
  // Read when the fixture is constructed, before SetUp replaces PATH, so that TearDown can put it
  // back for later tests in the same process.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string browser;
  void SetUp() override {
    start();
    browser = folders.root() + "/bin/mybrowser";
    writeText(browser, "#!/bin/sh\n");
    // The folder is not created here, so a search along PATH finds no opener and the frame has to
    // ask.
    setenv("PATH", (folders.root() + "/empty").c_str(), 1);  // no xdg-open
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }
  // The fallback text tells a key that was never written from a stored choice.
  std::string stored() { return plat::IniFile("Velmora.ini").readString("WWW", "Default Browser", "<missing>"); }
  // Queues the handler for the next browser question. With locate it presses Button1, which leads
  // on to a file dialog whose answer the test must queue too; without it, Button2 cancels. The
  // arguments are captured by value because the handler runs after this function has returned.
  void expectFindBrowser(std::string wantLabel, bool locate) {
    forms->expect("TfindBrowserForm", [wantLabel, locate](QDialog& d) {
      auto& f = static_cast<TfindBrowserForm&>(d);
      EXPECT_EQ(f.windowTitle().toStdString(), "Find Web Browser");
      EXPECT_EQ(f.Label1->text().toStdString(), wantLabel);
      if (locate) f.Button1Click();
      else f.Button2Click();
      return f.result();
    });
  }
};

TEST_F(BrowserTest, NoBrowserChosenAsksThenStartsTheChosenOneWithTheAddress) {
  expectFindBrowser("No default browser specified", true);
  dialogs->answerOpen({browser}, 2);
  frame->OpenUrl("http://example.org/a b");
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(processes.runs[0].program, browser);
  // The address stays a single argument despite its space; splitting it would hand the browser
  // two.
  EXPECT_EQ(processes.runs[0].args, std::vector<std::string>{"http://example.org/a b"});
  EXPECT_FALSE(processes.runs[0].wait);
  EXPECT_EQ(stored(), browser);
  EXPECT_EQ(dialogs->fileRequests.at(0).title, "Locate Program File");
  EXPECT_EQ(dialogs->fileRequests.at(0).filter, "Program Files (*.exe)|*.exe|All Files (*.*)|*.*");
}

TEST_F(BrowserTest, CancelStartsNothingAndWritesNothing) {
  expectFindBrowser("No default browser specified", false);
  frame->WebBrowser1Click();
  EXPECT_TRUE(processes.runs.empty());
  EXPECT_EQ(stored(), "<missing>");
}

// A value that is present but unusable leads to the Error label, while a missing key leads to "No
// default browser specified". The marker "incorrect" replaces the value and remains after the user
// cancels.
TEST_F(BrowserTest, AStoredPathThatIsGoneBecomesIncorrectAndIsAskedFor) {
  for (std::string value : {std::string("/no/such/browser"), std::string("")}) {
    SCOPED_TRACE(value);
    plat::IniFile("Velmora.ini").writeString("WWW", "Default Browser", value);
    expectFindBrowser("Error:  Could not find default web browser", false);
    frame->LaunchBrowser("x");
    EXPECT_EQ(stored(), "incorrect");
    EXPECT_TRUE(processes.runs.empty());
  }
}

TEST_F(BrowserTest, CancelledFileDialogLeadsBackToTheQuestion) {
  expectFindBrowser("No default browser specified", true);
  // An empty answer stands for a cancelled file dialog. The frame then asks again, now with the
  // Error label, and only the second round yields a browser, hence one run in total.
  dialogs->answerOpen({});
  expectFindBrowser("Error:  Could not find default web browser", true);
  dialogs->answerOpen({browser});
  frame->WebBrowser1Click();
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_TRUE(processes.runs[0].args.empty());  // "Open Web Browser" passes no address
}

TEST_F(BrowserTest, ABrowserThatFailsToStartIsAskedForAgain) {
  plat::IniFile("Velmora.ini").writeString("WWW", "Default Browser", browser);
  int calls = 0;
  // The first call gives ++calls as 1, so the start is reported as failed; the second gives 2 and
  // succeeds. The stored browser is therefore tried without a question, and the question follows
  // only after that failure.
  processes.onRun = [&](const plat::ProcessRequest&) { return plat::ProcessResult{++calls > 1, 0}; };
  expectFindBrowser("Error:  Could not find default web browser", true);
  dialogs->answerOpen({browser});
  frame->LaunchBrowser("addr");
  EXPECT_EQ(processes.runs.size(), 2u);
  EXPECT_EQ(stored(), browser);
}

TEST_F(BrowserTest, WithoutAChoiceTheDesktopOpenerIsUsed) {
  std::string opener = programDir() + "/apps/xdg-open";
  writeText(opener, "#!/bin/sh\n");
  // Adds the execute permission to the plain file just written. PATH still points at the absent
  // folder, so the opener is found in the program's own apps folder.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  frame->LaunchBrowser("https://example.org/");
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(processes.runs[0].program, opener);
  EXPECT_EQ(processes.runs[0].args, std::vector<std::string>{"https://example.org/"});
  // Falling back to the opener does not record it as the user's choice.
  EXPECT_EQ(stored(), "<missing>");
}

TEST_F(BrowserTest, SpecifyExternalBrowser) {
  expectFindBrowser("Specify Default Web Browser", true);
  dialogs->answerOpen({browser});
  frame->ChangeExternalBrowser1Click();
  EXPECT_EQ(stored(), browser);
  // The second round cancels, which must leave the earlier choice in place. Neither round starts a
  // browser.
  expectFindBrowser("Specify Default Web Browser", false);
  frame->ChangeExternalBrowser1Click();
  EXPECT_EQ(stored(), browser);
  EXPECT_TRUE(processes.runs.empty());
}

TEST_F(BrowserTest, ChoosingABookmarkItemOpensItsAddress) {
  plat::IniFile("Velmora.ini").writeString("WWW", "Default Browser", browser);
  // The test writes no bookmark file of its own, so this guards the index 2 used below.
  ASSERT_GE(frame->bookmarkCount, 3);
  frame->bookmarkItems[2]->trigger();
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(processes.runs[0].args, std::vector<std::string>{frame->bookmarkAddresses[2]});
}

TEST_F(MainFrameTest, DynamicItemsAreDispatchedByTheirCommand) {
  ini("[General Defaults]\r\nRecent File 0=/data/recent.fas\r\n");
  writeText(programDir() + "/apps/accApp.ini", "[Tool A]\r\n");
  start();
  // Both items come from the files written above, and each ends in its own message, so the two
  // texts in order show that each command reached its own handler.
  frame->recentFileItems[0]->trigger();
  ASSERT_EQ(frame->accessoryCount, 1);
  frame->accessoryItems[0]->trigger();
  auto texts = dialogs->messageTexts();
  ASSERT_EQ(texts.size(), 2u);
  // The recent file is opened by its content; this one does not exist.
  EXPECT_EQ(texts[0], "File not found");
  // The run found the section of that name, which defines no program.
  EXPECT_EQ(texts[1], "Error: No executable defined");
}

TEST_F(MainFrameTest, AboutBoxShowsTheVersionAndMemoryFigures) {
  start();
  // The checks run inside the dialog, so the handler must be registered before HelpAboutClick
  // opens it.
  forms->expect("TalignAbout", [](QDialog& d) {
    auto& about = static_cast<TalignAbout&>(d);
    EXPECT_EQ(about.windowTitle().toStdString(), "About Velmora version 2.0.9 (4/5/2001)");
    about.FormShow();
    EXPECT_TRUE(QRegularExpression("^\\d{1,3}(,\\d{3})* KB$").match(about.PhysMem->text()).hasMatch())
        << about.PhysMem->text().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{1,3} %$").match(about.FreeRes->text()).hasMatch());
    // The captions say what the system reports: its total memory, no Windows figure.
    QStringList captions;
    for (const QLabel* l : about.findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("Total Physical Memory:")) << captions.join('|').toStdString();
    EXPECT_FALSE(captions.join('|').contains("Windows"));
    // The first two words of this Linux file are the key and the total in kB. The label loses its
    // commas and unit before the comparison: "16,384,256 KB" becomes 16384256.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0;
    meminfo >> key >> kb;
    EXPECT_EQ(key, "MemTotal:");
    QString digits = about.PhysMem->text();
    digits.remove(',').remove(" KB");
    EXPECT_EQ(digits.toULongLong(), kb);
    EXPECT_GT(about.stackLabel->text().toLongLong(), 1000);
    return int(plat::mrOk);
  });
  frame->HelpAboutClick();
}

}  // namespace

namespace {

// A registered window whose second pane is a child of the frame of its own.
struct PaneWindow : QWidget, MainFrameChild {
  QWidget* partner = nullptr;
  std::vector<int> commands;
  // Only records the ids, so the test can see how often and in which order commands arrive.
  void userCommand(int id) override { commands.push_back(id); }
  QWidget* splitPartner() const override { return partner; }
};

// The pane can be reached in two ways, as the active child and as the split partner of the
// registered window. The exact list of two ids proves that each command arrives once.
TEST_F(MainFrameTest, ACommandOfAnActiveSplitPaneReachesItOnceAndWindowItemsStillRun) {
  start();
  frame->show();
  PaneWindow main;
  auto* pane = new PaneWindow;
  main.partner = pane;
  frame->addChildWindow(pane);
  frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(pane->parentWidget()));
  ASSERT_EQ(frame->activeChild(), pane);
  frame->alignWindows[3] = &main;
  // Only slot 3 is marked alive. Slot 4 holds the same pointer without the mark, so the frame must
  // treat it as gone and clear it.
  frame->slotAlive[3] = 1;
  frame->alignWindows[4] = &main;  // a window gone: its slot is cleared on the way

  const int about = plat::commandId(frame->item("HelpAbout"));
  // True means the command is finished; false lets the frame carry on with it.
  EXPECT_TRUE(frame->commandMessage(about));  // the frame does not show the about box as well
  const int tile = plat::commandId(frame->item("Tile1"));
  EXPECT_FALSE(frame->commandMessage(tile));  // Window menu items go on to the frame
  EXPECT_EQ(pane->commands, (std::vector<int>{about, tile}));
  EXPECT_EQ(frame->alignWindows[4], nullptr);
  EXPECT_EQ(frame->alignWindows[3], &main);
  // main is a local and dies before the fixture's frame, so its pointer must leave the slot first.
  frame->alignWindows[3] = nullptr;
}

}  // namespace
