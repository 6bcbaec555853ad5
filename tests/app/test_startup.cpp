/*
 * Checks what the main frame does from start to close (folders, settings, accessory menu, recent
 * files, messages) and the application helpers for the command line, tooltips and handler errors.
 * A test of the frame prepares the program folder, Velmora.ini and the scripted folder answers
 * first, then calls start(), because start-up works from them; afterwards it looks at frame and at
 * dialogs->messages. Start-up is a chain in which the temp folder comes before the database
 * folder, and a failure that ends it leaves later members unset. That is why bookmarkCount, 11 or
 * 0, serves as the sign of whether the later steps ran.
 */
#include "aligneditor/TColorTable.h"
#include "app/entry.h"
#include "mainframe_fixture.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QMenuBar>
#include <filesystem>

using testing_support::readText;
using testing_support::writeText;

namespace {

TEST_F(MainFrameTest, FreshStartShowsNoMessageAndSetsUpItsFolders) {
  start();
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(frame->programDir, programDir());
  EXPECT_EQ(frame->versionText, "Velmora version 2.0.9 (4/5/2001)");
  EXPECT_EQ(frame->windowTitle().toStdString(), "Velmora alignment and multiple phrap editor");
  // The screen's size less a strip, placed where the window manager puts new windows.
  EXPECT_EQ(frame->size(), QSize(1280, 1024 - 50));
  // Qt sets WA_Moved once a window is given a position, so a clear flag shows that the frame did
  // not place itself.
  EXPECT_FALSE(frame->testAttribute(Qt::WA_Moved));
  // accApp.def becomes accApp.ini.
  EXPECT_TRUE(plat::fileExists(programDir() + "/apps/accApp.ini"));
  // The .def is gone as well: it is moved, not copied, so a later start finds the .ini alone.
  EXPECT_FALSE(plat::fileExists(programDir() + "/apps/accApp.def"));
  // Nothing is made beside the program: temporary files go to a private folder under the
  // system temp folder, databases to the user's data folder.
  EXPECT_FALSE(plat::folderExists(programDir() + "/Temp"));
  EXPECT_FALSE(plat::folderExists(programDir() + "/database"));
  EXPECT_EQ(plat::folderOf(frame->tempDir), QDir::tempPath().toStdString());
  EXPECT_EQ(plat::fileNameOf(frame->tempDir).rfind("velmora-", 0), 0u);
  EXPECT_EQ(std::filesystem::status(frame->tempDir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(frame->databaseDir, folders.root() + "/data/velmora");
  EXPECT_TRUE(plat::folderExists(frame->tempDir));
  EXPECT_TRUE(plat::folderExists(frame->databaseDir));
  // The probe file is gone and a writable folder is not written back.
  EXPECT_FALSE(plat::fileExists(frame->tempDir + "/~~$$~tst.tmp"));
  // A value here would mean that start-up had saved the default. The setting is written after the
  // user has chosen another folder, as AFolderChosenAfterAFailureIsWrittenBack shows.
  EXPECT_FALSE(plat::IniFile("Velmora.ini").valueExists("General Defaults", "temp directory"));
  EXPECT_EQ(frame->bookmarkCount, 11);
  EXPECT_EQ(frame->helpFile, programDir() + "/help/Velmora.hlp");
  ASSERT_TRUE(frame->colorTable);
  EXPECT_NE(frame->colorTable->colour(1, 'A'), 0u);

  std::vector<std::string> top;
  for (QAction* a : frame->menuBar()->actions()) top.push_back(plat::declaredCaption(a).toStdString());
  EXPECT_EQ(top, (std::vector<std::string>{"&File", "World Wide Web", "Accessory Application", "RNA", "&Options",
                                           "&Window", "&Help"}));
}

TEST_F(MainFrameTest, DefaultAccessoryDefinitionsThatCannotBeMovedAreReadWhereTheyLie) {
  // Something in the way of accApp.ini keeps the move from happening, as a read-only
  // program folder would.
  writeText(programDir() + "/apps/accApp.def", "[One]\r\nProgram=one\r\n[Two]\r\nProgram=two\r\n");
  std::filesystem::create_directories(programDir() + "/apps/accApp.ini/x");
  start();
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_TRUE(plat::fileExists(programDir() + "/apps/accApp.def"));
  EXPECT_EQ(frame->accessoryCount, 2);
}

TEST_F(MainFrameTest, MissingAccessoryDefinitionsAreReported) {
  std::filesystem::remove(programDir() + "/apps/accApp.def");
  start();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text,
            "Could not find default accessory apps configuration file (" + programDir() + "/apps/accApp.def)");
  EXPECT_EQ(frame->accessoryCount, 0);
}

// Writes n sections in falling order: n = 3 gives app1002, app1001, app1000. Starting at 1000
// keeps four digits in each name for the counts used here, so byte-wise order is also number
// order.
std::string sections(int n, const std::string& extra = "") {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += "[app" + std::to_string(1000 + i) + "]\r\nx=1\r\n";
  return s + extra;
}

TEST_F(MainFrameTest, AccessoryMenuIsSortedByteWiseAndLimitedTo100) {
  struct Case {
    int sections;
    bool message;
  } cases[] = {{100, false}, {101, false}, {102, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sections);
    dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    writeText(programDir() + "/apps/accApp.ini", sections(c.sections));
    start();
    EXPECT_EQ(dialogs->messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(dialogs->messages[0].text, "Too many accessory apps\nOnly the first 100 will be loaded");
    }
    ASSERT_EQ(frame->accessoryCount, 100);
    // Only the first 100 in file order take part in the sort (file order is descending here).
    int first = 1000 + c.sections - 100;
    // With 102 sections the file runs from app1101 down to app1000. The first 100 read are app1101
    // to app1002, so first = 1000 + 102 - 100 = 1002, and sorting puts app1002 at index 0 and
    // app1101 at index 99.
    EXPECT_EQ(frame->accessoryItems[0]->text().toStdString(), "app" + std::to_string(first));
    EXPECT_EQ(frame->accessoryItems[99]->text().toStdString(), "app" + std::to_string(1000 + c.sections - 1));
    frame.reset();
  }
}

TEST_F(MainFrameTest, HiddenAccessoriesKeepTheirPlaceInTheSort) {
  writeText(programDir() + "/apps/accApp.ini",
            "[zebra]\r\n[Beta]\r\n[alpha]\r\n[Gamma]\r\nDon't create menu item=1\r\n[_under]\r\n");
  start();
  std::vector<std::string> got;
  for (int i = 0; i < frame->accessoryCount; ++i) got.push_back(frame->accessoryItems[size_t(i)]->text().toStdString());
  // Bytes decide: 'B' is 0x42, '_' 0x5F and 'a' 0x61, so capitals come before the underscore and
  // the underscore before small letters. Gamma, with its setting at 1, is neither counted nor
  // listed.
  EXPECT_EQ(got, (std::vector<std::string>{"Beta", "_under", "alpha", "zebra"}));
  // They follow the separator after the BLAST submenu.
  auto items = captions(frame->menu("AccesoryApps1"));
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()),
            (std::vector<std::string>{"-", "Beta", "_under", "alpha", "zebra"}));
  // The definition dialog's item reads as in the alignment and contig windows.
  EXPECT_EQ(items.front(), "Add / Modify / Remove an Accessory Application");
}

TEST_F(MainFrameTest, RecentFilesStandAtTheirFixedPositions) {
  ini("[General Defaults]\r\nRecent File 0=\r\nRecent File 1=/data/one.fas\r\nRecent File 3=/data/three.gb\r\n");
  start();
  auto items = captions(frame->menu("FileMenu"));
  // Entry k goes to position 13 + k whatever the entries before it: with entry 0 empty,
  // entry 1 lands below N11 and entry 3 below "E&xit".
  EXPECT_EQ(items, (std::vector<std::string>{"Create a contig alignment from .ace files",
                                             "Create a contig list from ace files (don't align them)",
                                             "Run phred-phrap", "Utility", "&New Alignment", "&Open...",
                                             "New from Clipboard", "New Text", "Open As &Text", "-",
                                             "Batch ABI to SCF Trace File Conversion",
                                             "Batch Export of Raw Sequence Trace Data", "-", "-", "/data/one.fas",
                                             "E&xit", "/data/three.gb"}));
  // An empty entry and an absent one both leave a null pointer in their slot, so code going
  // through recentFileItems must test each.
  EXPECT_EQ(frame->recentFileItems[0], nullptr);
  EXPECT_EQ(frame->recentFileItems[2], nullptr);
  ASSERT_NE(frame->recentFileItems[1], nullptr);
  EXPECT_EQ(plat::groupIndex(frame->recentFileItems[1]), 9);

  plat::IniFile("Velmora.ini").writeString("General Defaults", "Recent File 0", "/data/zero.pir");
  // The refresh reads the settings again and must take out the old items, or /data/one.fas would
  // stand there twice. Entry 0 now takes position 13, entry 1 stays at 14, the separator moves to
  // 15, entry 3 goes to 16 and "E&xit" ends at 17.
  frame->RefreshRecentFilesMenu();
  items = captions(frame->menu("FileMenu"));
  EXPECT_EQ(std::vector<std::string>(items.begin() + 12, items.end()),
            (std::vector<std::string>{"-", "/data/zero.pir", "/data/one.fas", "-", "/data/three.gb", "E&xit"}));
}

// The prefix is matched without regard to case, at the start of the value and once: "<VELMORA>$x"
// becomes "/prog$x", with its "$" kept. It stands for the bare folder path, so "<tervala>x" gives
// "/progx" without a slash. An unclosed "<Tervala" stays as it is, and in these cases a backslash
// after the prefix turns into a slash.
TEST_F(MainFrameTest, FolderSettingsResolveTheProgramFolderPrefixes) {
  struct Case {
    const char* value;
    const char* want;
  } cases[] = {{"<Tervala>\\Temp", "/prog/Temp"}, {"<vELMORA>\\t2", "/prog/t2"}, {"<tervala>x", "/progx"},
               {"$\\dollar", "/prog/dollar"},   {"/abs/path", "/abs/path"},   {"<Tervala", "<Tervala"},
               {"<VELMORA>$x", "/prog$x"},       {"$<VELMORA>", "/prog<VELMORA>"}};
  for (const auto& c : cases) EXPECT_EQ(TAlignMainForm::resolveFolderSetting(c.value, "/prog"), c.want) << c.value;
  ini("[General Defaults]\r\ntemp directory=$\\mytemp\r\nBLAST database directory=<VeLmOrA>\\db\\blast\r\n");
  start();
  // The two settings are used differently: the temp setting names the parent of a private folder,
  // the database setting names the folder itself.
  EXPECT_EQ(plat::folderOf(frame->tempDir), programDir() + "/mytemp");
  EXPECT_EQ(frame->databaseDir, programDir() + "/db/blast");
  EXPECT_TRUE(plat::folderExists(programDir() + "/db/blast"));
}

// A folder below a plain file can be neither created nor written, even by root.
std::string unwritable(const std::string& root) {
  writeText(root + "/plainfile", "x");
  return root + "/plainfile/sub";
}

std::string tempFailure(const std::string& f) {
  return "The temp directory specified:\n" + f +
         "\nDoes not appear to allow file writing (or could not be created).\n"
         "Tervala requires temp files to be written for several functions.\n"
         "Please select a default temporary swap directory.\n"
         "If the preferences file cannot be updated, this will only be active for this session.\n"
         "If this happens, the security may be a little over-restrictive.\n"
         "Sorry for any inconvenience.";
}

TEST_F(MainFrameTest, UnwritableDatabaseFolderGivenUpWarnsOnlyForTheDatabase) {
  std::string bad = unwritable(folders.root());
  ini("[General Defaults]\r\nBLAST database directory=" + bad + "\r\n");
  // nullopt plays a user who cancels the folder dialog. That gives two messages: the request to
  // choose, then the warning that the folder can still not be written to.
  dialogs->answerFolder(std::nullopt);
  start();
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[0].text, "The database directory specified:\n" + bad +
                                           "\nDoes not appear to allow file writing (or could not be created).\n"
                                           "Attempts to create BLAST databases will fail.\n"
                                           "Please select or create another database directory."
                                           "Sorry for any inconvenience.");
  EXPECT_EQ(dialogs->messages[1].text,
            "Your database directory can still not be written to.\nAttempts to create a BLAST database will fail.");
  EXPECT_EQ(dialogs->folderRequests, std::vector<std::string>{bad});
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "BLAST database directory", ""), bad);
  EXPECT_EQ(frame->bookmarkCount, 11);  // start-up went on
}

TEST_F(MainFrameTest, AFolderChosenAfterAFailureIsWrittenBack) {
  std::string bad = unwritable(folders.root());
  std::string good = folders.root() + "/chosen/temp";
  ini("[General Defaults]\r\ntemp directory=" + bad + "\r\n");
  dialogs->answerFolder(bad);   // the same bad folder again: asked once more
  dialogs->answerFolder(good);  // a new folder is created
  start();
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[0].text, tempFailure(bad));
  EXPECT_EQ(dialogs->messages[1].text, tempFailure(bad));
  EXPECT_EQ(plat::folderOf(frame->tempDir), good);
  EXPECT_TRUE(plat::folderExists(frame->tempDir));
  // What is written back is the folder the user chose, not the private folder made inside it for
  // this run.
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "temp directory", ""), good);
}

TEST_F(MainFrameTest, TempFolderGivenUpWarnsAboutFileNotFoundErrors) {
  std::string bad = unwritable(folders.root());
  ini("[General Defaults]\r\ntemp directory=" + bad + "\r\n");
  dialogs->answerFolder(std::nullopt);
  start();
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].text,
            "Your temporary directory can still not be written to.\n"
            "Some functions will fail with \"File not found\" errors.");
  // Nothing chosen successfully: the setting stays as it was.
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "temp directory", ""), bad);
}

TEST_F(MainFrameTest, ADefaultSettingWrittenOutStillMeansTheUsersOwnFolders) {
  // Whatever way the setting names the place beside the program, nothing is made there,
  // so a read-only program folder starts without a message.
  ini("[General Defaults]\r\ntemp directory=$\\Temp\r\nBLAST database directory=<VELMORA>\\database\r\n");
  // With write permission gone, an attempt to make a folder beside the program would fail and
  // bring up a message. Root is not held back by these bits, so for root the folder checks below
  // carry the test.
  std::filesystem::permissions(programDir(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  start();
  // The permission is given back before the checks, so that the folder can be cleaned up whatever
  // they find.
  std::filesystem::permissions(programDir(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(plat::folderOf(frame->tempDir), QDir::tempPath().toStdString());
  EXPECT_EQ(frame->databaseDir, folders.root() + "/data/velmora");
}

TEST(PrivateTempFolder, IsMadeOncePerBaseAndRemovedWithItsFiles) {
  const std::string a = plat::privateTempFolder();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(plat::privateTempFolder(), a);
  testing_support::writeText(a + "/~temp.~~~", "x");
  plat::removePrivateTempFolders();
  EXPECT_FALSE(plat::folderExists(a));
  // Removal also forgets the stored name: the next call makes a new folder under another one, so a
  // path kept from before must not be used again.
  const std::string b = plat::privateTempFolder();
  EXPECT_NE(b, a);
  EXPECT_TRUE(plat::folderExists(b));
}

TEST_F(MainFrameTest, AnEmptyTempSettingEndsTheStartUpWithAnErrorReport) {
  ini("[General Defaults]\r\ntemp directory=\r\n");
  start();
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"Error: Startup routine in Main Window", "Unable to create directory"}));
  EXPECT_EQ(frame->bookmarkCount, 0);  // the steps after the failure did not run
  // The database folder comes after the temp folder, so it was not reached and its path is still
  // empty.
  EXPECT_EQ(frame->databaseDir, "");
}

TEST(CommandLine, ArgumentsJoinWithBlanksIntoOneName) {
  char a0[] = "velmora", a1[] = "/data/my", a2[] = "file.fas", a3[] = "\"q\"";
  char* argv[] = {a0, a1, a2, a3};
  // argv[0] is skipped, and the quotation marks are kept as part of the name. With argc at 1
  // nothing is left to join.
  EXPECT_EQ(app::joinCommandLine(4, argv), "/data/my file.fas \"q\"");
  EXPECT_EQ(app::joinCommandLine(1, argv), "");
}

// A command line that names a file opens it, blanks and all; one whose arguments name files
// of their own opens each in order and names one that is not there; one that names nothing
// says so as ever.
TEST_F(MainFrameTest, TheCommandLineOpensTheFileItNamesOrEachArgument) {
  const std::string dir = folders.root() + "/files";
  for (const char* name : {"a.fasta", "b.fasta", "my file.fasta", "my"})
    writeText(dir + "/" + name, std::string(">") + name + "\nACGT\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> opened, said;
  };
  // The joined line comes first: "my" and "file.fasta" give "my file.fasta", which exists. If it
  // names no file, the arguments are taken one by one, and a missing one is reported by name when
  // others do name files. When none does, a single "File not found" without a name is shown. The
  // one-letter line "a" opens nothing and says nothing.
  const Case cases[] = {
      {{dir + "/a.fasta", dir + "/b.fasta"}, {"a.fasta", "b.fasta"}, {}},
      {{dir + "/my", "file.fasta"}, {"my file.fasta"}, {}},  // the whole line names it, though "my" is a file too
      {{dir + "/a.fasta", dir + "/none.gb", dir + "/b.fasta"},
       {"a.fasta", "b.fasta"},
       {"File not found: " + dir + "/none.gb"}},
      {{dir + "/x", "y.gb"}, {}, {"File not found"}},
      {{dir + "/a.fasta"}, {"a.fasta"}, {}},
      {{"a"}, {}, {}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + "|";
    SCOPED_TRACE(line);
    start();
    std::vector<std::string> args = {"velmora"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change after this loop.
    for (std::string& a : args) argv.push_back(a.data());
    app::openCommandLine(*frame, int(argv.size()), argv.data());
    std::vector<std::string> opened;
    for (QWidget* w : frame->childWindows()) opened.push_back(plat::fileNameOf(w->windowTitle().toStdString()));
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(dialogs->messageTexts(), c.said);
    // dialogs serves all the cases, so its messages are cleared here; the frame is dropped so that
    // the next start() begins without the windows of this case.
    dialogs->messages.clear();
    frame.reset();
  }
}

TEST(Hints, StayUpForTwentySeconds) {
  // Takes effect for the whole application: the widgets are made afterwards and are not handed to
  // it. The tooltip event brings the 20000 ms, and a widget with a duration of its own, here 500,
  // keeps it.
  app::installHintHidePause();
  QWidget plain, own;
  own.setToolTipDuration(500);
  for (QWidget* w : {&plain, &own}) {
    w->setToolTip("hint");
    QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(w, &e);
  }
  EXPECT_EQ(plain.toolTipDuration(), 20000);
  EXPECT_EQ(own.toolTipDuration(), 500);
}

// An error escaping a handler is reported in a box; one escaping a paint handler is reported
// once, after the paint, and the widget is not painted again, so closing the box cannot
// bring the failure back in an endless run of boxes.
TEST(HandlerErrors, APaintFailureIsReportedOnceAfterThePaint) {
  testing_support::ScriptedDialogs dialogs;
  QWidget widget;
  QPaintEvent paint(QRect(0, 0, 10, 10));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // reportHandlerError is given the widget and the event but no exception, so it must be called
  // inside the catch block, where it can look at the one being handled: bad_alloc becomes "Out of
  // memory".
  const auto fail = [&](QEvent* e) {
    try {
      throw std::bad_alloc();
    } catch (...) {
      app::reportHandlerError(&widget, e);
    }
  };
  fail(&press);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Out of memory"});
  fail(&paint);
  EXPECT_EQ(dialogs.messageTexts().size(), 1u);  // nothing while painting
  // With updates off, Qt sends the widget no more paint events, which breaks the circle of paint,
  // failure, box and paint again.
  EXPECT_FALSE(widget.updatesEnabled());
  // The report was put off to the event loop, so it appears only once events are processed.
  QApplication::processEvents();
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Out of memory", "Out of memory"}));
}

TEST_F(MainFrameTest, ClosingDeletesTildeFilesOfTheAppsFolderAndWritesNoSettings) {
  ini("[General Defaults]\r\nRecent File 0=/x.fas\r\n");
  start();
  std::string before = readText(folders.settings("Velmora.ini"));
  writeText(programDir() + "/apps/~temp.tmp", "t");
  writeText(programDir() + "/apps/~check.txt", "t");
  writeText(programDir() + "/apps/keep~me.txt", "t");
  frame->copyBuffer.resize(1);
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(plat::fileExists(programDir() + "/apps/~temp.tmp"));
  EXPECT_FALSE(plat::fileExists(programDir() + "/apps/~check.txt"));
  // A leading tilde marks a file for deletion; one inside the name does not.
  EXPECT_TRUE(plat::fileExists(programDir() + "/apps/keep~me.txt"));
  EXPECT_TRUE(plat::fileExists(programDir() + "/apps/accApp.ini"));
  EXPECT_TRUE(frame->copyBuffer.empty());
  EXPECT_EQ(readText(folders.settings("Velmora.ini")), before);
}

}  // namespace
