// The alignment window's "Mutual Information" command: settings, save dialogs, files,
// progress window and Cancel, the linked program and the text windows.
#include "aligneditor/TProgMeter.h"
#include "savewindow_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Takes the place of the main window and records what the command asks it to show, so a test can
// check captions and paths once mutualinfoClick returns.
struct MiMain : MainStandIn {
  std::vector<std::pair<std::string, std::string>> reports;  // caption, path
  std::vector<std::string> plots;
  void showReportFile(const std::string& caption, const std::string& path) override {
    reports.emplace_back(caption, path);
  }
  // Keeps the caption only and returns false each time; the full run still expects no message
  // after that answer.
  bool openPlotWindow(PlotWindow, const std::string& caption, QWidget*, const std::string&) override {
    plots.push_back(caption);
    return false;
  }
};

// The window is a raw pointer that TearDown deletes, so it is gone before main, dialogs and
// folders, which it may still use, are destroyed as members.
struct MutualInfoWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  MiMain main;
  TAlignForm* w = nullptr;
  std::string dir;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    dir = folders.root() + "/files";
    plat::createFolders(main.temp);
    plat::createFolders(dir);
    w = new TAlignForm(nullptr, 0, &main);
    // The save dialogs take their folder and proposed name from this path: trna.fas becomes
    // trna_mxy.txt. The fixture itself never creates the file.
    w->doc.fileName = dir + "/trna.fas";
  }
  void TearDown() override {
    w->doc.modified = false;
    delete w;
    // Deferred deletes normally wait for an event loop, and none runs between tests, so they are
    // delivered here before the members go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Call this before mutualinfoClick, so that the value is in place when the command reads its
  // settings.
  void set(const char* key, const std::string& value) {
    plat::IniFile("Velmora.ini").writeString("Mutual Information", key, value);
  }
  // Thirty columns of four RNA sequences, a DNA row in lower case, a protein, a sequence
  // mask leaving out columns 2 and 3 and everything past 28, and a numbering mask.
  void alignment() {
    const std::string a = "GCGGAUUUAGCUCAGUUGGGAGAGCGCCAG";
    w->doc.addSequence("one", a, "RNA", docs::ClassNucleotide);
    w->doc.addSequence("two", "GCCGAUAUAGCUCAGUUGGUAGAGCGCCAG", "RNA", docs::ClassNucleotide);
    w->doc.addSequence("three", "ACGGAUUUAGCUCGUUUGGGAGAGCGCCUG", "RNA", docs::ClassNucleotide);
    // Only 27 letters, so this row has nothing in columns 28 to 30 while the RNA rows have all
    // thirty.
    w->doc.addSequence("four", "gcggatttagctcagttgggagagcgc", "DNA", docs::ClassNucleotide);
    w->doc.addSequence("prot", "MKVLAAGIVGLLLA", "Protein", docs::ClassProtein);
    w->doc.addSequence("Mask", "*--*************************", "Sequence Mask", 3);
    // A column's number is the count of letters up to and including it. Column 1 is a gap and gets
    // 0, column 4 is the second letter and gets 2, the gap in column 5 stays at 2, column 6 gets
    // 3, and column 28 gets 25.
    w->doc.addSequence("Numbers", "--AC-GAAAAAAAAAAAAAAAAAAAAAAAA", "Sequence Mask", 3);
    // Both indexes count rows from 0 in the order added above, so a row inserted before the masks
    // means changing both.
    w->doc.seqMaskIndex = 5;
    w->doc.numberingMaskIndex = 6;
    w->doc.updateAlignmentLength();
  }
  // Many RNA sequences of `columns` letters each, so that the calculation runs for a while.
  void longAlignment(int columns) {
    // A fixed seed gives the same letters on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int r = 0; r < 128; ++r) {
      std::string s;
      for (int c = 0; c < columns; ++c) {
        // The unsigned product wraps at 32 bits by design. The letter comes from bits 16 and 17
        // because the lowest bits of such a generator repeat quickly. The first step gives
        // 3554416254; shifted that is 54236, and modulo 4 it is 0, so the first letter is A.
        seed = seed * 1103515245u + 12345u;
        s += "ACGU"[(seed >> 16) % 4];
      }
      w->doc.addSequence("r" + std::to_string(r), s, "RNA", docs::ClassNucleotide);
    }
    w->doc.updateAlignmentLength();
  }
  TProgMeter* meter() const {
    auto* prog = w->findChild<TProgMeter*>();
    // A hidden progress window counts as none, so callers polling before or after a run get null.
    return prog && prog->isVisible() ? prog : nullptr;
  }
  std::string file(const std::string& name) const { return testing_support::readText(dir + "/" + name); }
};

TEST_F(MutualInfoWindow, FullRunWritesTheFilesAndOpensTheLists) {
  alignment();
  set("R1", "1");
  set("Nbest", "1");
  set("Nbest number", "97");
  set("Pbest", "1");
  set("Pbest By Position", "0");
  set("Pbest All Data", "1");
  set("Mask Numbering", "1");
  set("Alignment Numbering", "0");
  set("Open in matrix plotter", "1");
  // Answers are queued in the order the dialogs appear: table, P-best, N-best. The 1 is the chosen
  // file filter.
  dialogs->answerSave(dir + "/table.txt", 1);
  dialogs->answerSave(dir + "/p.txt");
  dialogs->answerSave(dir + "/n.txt");
  w->mutualinfoClick();

  ASSERT_EQ(dialogs->fileRequests.size(), 3u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Save Mxy Table ...");
  EXPECT_EQ(dialogs->fileRequests[0].fileName, "trna_mxy.txt");
  EXPECT_EQ(dialogs->fileRequests[0].initialDir, dir);
  EXPECT_EQ(dialogs->fileRequests[1].title, "Save P-best File As ...");
  EXPECT_EQ(dialogs->fileRequests[2].title, "Save N-best File As ...");
  EXPECT_EQ(dialogs->fileRequests[2].fileName, "p.txt");  // the name last chosen in that dialog
  EXPECT_TRUE(dialogs->messages.empty());

  const std::string t = file("table.txt");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this heading.
  EXPECT_EQ(t.rfind("Mutual Information Analysis, Velmora version 2.0.9 (4/5/2001)\r\nM(x,y) Analysis\r\nR1(xy) "
                    "Analysis\r\n", 0),
            0u);
  EXPECT_NE(t.find("\r\nInput from " + dir + "/trna.fas\r\n\r\n"), std::string::npos);
  EXPECT_NE(t.find("numbering mask: Numbers\r\nMask Sequence: Mask\r\n\t0     \t2     \t2     \t3     "),
            std::string::npos);
  // Included columns 1 and 4 to 28, numbered 0, 2, 2, 3 ... 25; nothing past the mask.
  EXPECT_NE(t.find("\r\n25\t"), std::string::npos);
  EXPECT_EQ(t.find("\r\n26\t"), std::string::npos);
  EXPECT_NE(file("n.txt").find("N-best:  N = 3\r\n"), std::string::npos);
  EXPECT_NE(file("p.txt").find("for the entire alignment."), std::string::npos);
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_EQ(main.reports[0], std::make_pair("Mutual Information, pBest: " + dir + "/trna.fas", dir + "/p.txt"));
  EXPECT_EQ(main.reports[1].first, "Mutual Information, nBest: " + dir + "/trna.fas");
  EXPECT_EQ(main.plots, std::vector<std::string>{"Matrix Plotter: opened from " + dir + "/trna.fas"});
  // The progress window may be either destroyed or merely hidden after the run; both pass.
  EXPECT_TRUE(w->findChildren<TProgMeter*>().isEmpty() || !w->findChild<TProgMeter*>()->isVisible());
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(w->mutualInfo.running);
}

// A table saved and shown nowhere: the window says where it went.
TEST_F(MutualInfoWindow, ATableShownNowhereIsSaidWhereItWent) {
  alignment();
  // Save Table is left unset and the table is still asked for, so it is on by default. No list,
  // plot or linked program is requested, which leaves the closing message as the only sign of the
  // result.
  dialogs->answerSave(dir + "/table.txt", 1);
  w->mutualinfoClick();
  EXPECT_TRUE(plat::fileExists(dir + "/table.txt"));
  EXPECT_TRUE(main.plots.empty());
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"The Mxy table was saved as " + dir +
                                     "/table.txt.\nTo see it as a plot, open it with File > Open in RNA > Matrix Plotter."});
}

TEST_F(MutualInfoWindow, FewerThanTwoNucleicAcidSequences) {
  // Two rows in all, but the protein does not count towards the two nucleic acid sequences needed.
  w->doc.addSequence("one", "ACGU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("prot", "MKVL", "Protein", docs::ClassProtein);
  w->mutualinfoClick();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Less than two nucleic acid sequences are selected!"});
  for (const auto& s : w->doc.seqs) EXPECT_TRUE(s->selected);  // none selected: all were selected first
}

TEST_F(MutualInfoWindow, NothingRequestedAsksNothing) {
  alignment();
  set("Save Table", "0");
  w->mutualinfoClick();
  EXPECT_TRUE(dialogs->fileRequests.empty());
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MutualInfoWindow, CommaDecimalSeparatorRefusesTheCommaTable) {
  alignment();
  // With a comma as decimal sign, a value such as 0,5 would read as two fields in a
  // comma-separated table.
  w->decimalSeparator = ',';
  w->mutualInfo.tableFilter = 2;  // last used: the comma filter
  // The user picks the comma filter again although the dialog opened on the first one, so the
  // refusal has to come after the dialog and before the file is written.
  dialogs->answerSave(dir + "/t.csv", 2);
  w->mutualinfoClick();
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].filterIndex, 1);  // opened on the first filter
  EXPECT_EQ(dialogs->fileRequests[0].fileName, "trna_mxy.txt");
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text.rfind("Oops! Your machine is set to use a comma", 0), 0u);
  EXPECT_FALSE(plat::fileExists(dir + "/t.csv"));
}

// Cancel ends the calculation early: the table holds the columns calculated before it and the
// last one, and the message names them.
TEST_F(MutualInfoWindow, CancelFinishesTheFilesAndSaysWhatIsMissing) {
  const int L = 2000;
  longAlignment(L);
  dialogs->answerSave(dir + "/table.txt", 1);
  bool sawDisabled = false, closeRefused = false;
  QTimer timer;
  // mutualinfoClick returns only when the run is over, so the checks and the click on Cancel must
  // happen inside it, from a timer served while it processes events.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TProgMeter* prog = meter();
    // A few columns in, so that a range of them is done.
    if (!prog || !prog->progLabel->text().startsWith("Position ") || prog->progLabel->text().section(' ', 1, 1).toInt() < 3)
      return;
    // Stopped first so that the handler acts once, even if the calls below process events.
    timer.stop();
    sawDisabled = !w->isEnabled() && prog->isEnabled() && prog->Button1->isEnabled();
    // Asked before the click on Cancel, because the refusal is expected only while the calculation
    // is running.
    closeRefused = !w->closeQuery();
    prog->Button1->click();
  });
  timer.start(0);
  w->mutualinfoClick();
  timer.stop();
  EXPECT_TRUE(sawDisabled);
  EXPECT_TRUE(closeRefused);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  const std::string said = dialogs->messages[0].text;
  const std::string head = "The calculation was cancelled, so the results are incomplete: columns 1 to ";
  ASSERT_EQ(said.rfind(head, 0), 0u) << said;
  // Reads the digits after the heading and stops at the space before "and". The assertion above
  // guarantees that the offset lies inside the text.
  const int last = std::atoi(said.c_str() + head.size());
  ASSERT_GT(last, 1);
  // Keeps the rows tested below apart: were last 1999, last + 1 would be 2000, the final column,
  // which is in the table.
  ASSERT_LT(last, L - 1);
  EXPECT_EQ(said, head + std::to_string(last) + " and " + std::to_string(L) + " of " + std::to_string(L) +
                      " were calculated.");
  const std::string t = file("table.txt");
  // The line break and tab around the number stop row 1 from matching 10 or 21. With last = 5,
  // rows 1, 5 and 2000 must be present, and 6 and 1999 absent.
  for (int row : {1, last, L}) EXPECT_NE(t.find("\r\n" + std::to_string(row) + "\t"), std::string::npos) << row;
  for (int row : {last + 1, L - 1}) EXPECT_EQ(t.find("\r\n" + std::to_string(row) + "\t"), std::string::npos) << row;
  EXPECT_TRUE(w->isEnabled());
}

// A message raised while the calculation runs (a close refused because of it) leaves the
// calculation going: the progress window goes on counting while the message is up.
TEST_F(MutualInfoWindow, AMessageRaisedDuringTheRunLeavesItGoing) {
  longAlignment(2000);
  set("Save Table", "0");
  set("Nbest", "1");
  dialogs->answerSave(dir + "/n.txt");
  w->setWindowTitle("/data/long.fas");
  bool asked = false, wentOn = false;
  dialogs->whileShown = [&](const plat::MessageRequest&) {
    TProgMeter* prog = meter();
    // Returning here leaves wentOn as it was when a message comes up with no progress window, as
    // after the run has ended.
    if (!prog) return;
    const QString at = prog->progLabel->text();
    // The progress window is looked up afresh on each poll, since it can close while the message
    // is up. Any change of its text shows that the calculation moved on.
    wentOn = testing_support::waitUntil([&] { return meter() && meter()->progLabel->text() != at; }, 20000);
  };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TProgMeter* prog = meter();
    if (!prog || !prog->progLabel->text().startsWith("Position ")) return;
    // Without this the timer could fire again while the message is up and raise a second one
    // inside the first.
    timer.stop();
    asked = true;
    EXPECT_FALSE(plat::mayAllClose({w}));
    // Looked up again because the run may have ended during the message. Cancelling saves waiting
    // for the remaining columns and produces the second message checked below.
    if (meter()) meter()->Button1->click();
  });
  timer.start(0);
  w->mutualinfoClick();
  timer.stop();
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  dialogs->whileShown = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_TRUE(wentOn);
  const std::vector<std::string> said = dialogs->messageTexts();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0],
            "\"/data/long.fas\" is still calculating mutual information.\nNothing was closed. Wait for it to end, or "
            "stop it, then try again.");
  EXPECT_EQ(said[1].rfind("The calculation was cancelled", 0), 0u) << said[1];
}

TEST_F(MutualInfoWindow, LinkedProgramGetsTheTableAsItsOneArgument) {
  alignment();
  set("Link To App", "1");
  const std::string app = folders.root() + "/viewer";
  testing_support::writeText(app, "#!/bin/sh\n");
  struct Case {
    std::string path;
    bool executable;
  };
  // The cases are a full path without execute permission, the same path with it, and a bare name.
  // Only the second may be started; the bare name is refused although the file is executable.
  for (const Case& c : {Case{app, false}, Case{app, true}, Case{"viewer", true}}) {
    ::chmod(app.c_str(), c.executable ? 0755 : 0644);
    set("App Path", c.path);
    // Created anew for each case, so its list of runs starts empty.
    testing_support::ScriptedProcesses runs;
    dialogs->answerSave(dir + "/table one.txt", 1);
    // The dialogs object is shared by all three cases, so messages from the previous one must be
    // dropped.
    dialogs->messages.clear();
    w->mutualinfoClick();
    if (c.executable && c.path[0] == '/') {
      ASSERT_EQ(runs.runs.size(), 1u);
      EXPECT_EQ(runs.runs[0].program, app);
      // The space in the file name shows that the path arrives as one argument and is not split.
      EXPECT_EQ(runs.runs[0].args, std::vector<std::string>{dir + "/table one.txt"});
      EXPECT_FALSE(runs.runs[0].wait);
      EXPECT_TRUE(dialogs->messages.empty());
    } else {
      EXPECT_TRUE(runs.runs.empty()) << c.path;
      EXPECT_EQ(dialogs->messageTexts(),
                (std::vector<std::string>{"The linked program \"" + c.path + "\" is not an executable file.",
                                          "The Mxy table was saved as " + dir +
                                              "/table one.txt.\nTo see it as a plot, open it with File > Open in RNA > Matrix Plotter."}));
    }
  }
}

TEST_F(MutualInfoWindow, AFileThatCannotBeCreatedStopsBeforeTheCalculation) {
  alignment();
  set("Nbest", "1");
  dialogs->answerSave(dir + "/table.txt", 1);
  // The folder does not exist, so creating this file fails, while the table's own path is valid.
  dialogs->answerSave(dir + "/no such folder/n.txt");
  w->mutualinfoClick();
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"Cannot create the file " + dir + "/no such folder/n.txt"});
  // The failure of one file must leave no table behind either, even though the table's dialog was
  // answered first.
  EXPECT_FALSE(plat::fileExists(dir + "/table.txt"));
  EXPECT_TRUE(main.reports.empty());
}

TEST_F(MutualInfoWindow, RnaMenuItems) {
  struct Item {
    const char* name;
    bool enabled;
  };
  for (const Item& i : {Item{"Covariation1", true}, Item{"PotentialPairings1", true}, Item{"mutualinfo", true},
                        Item{"Pairendsofselection1", true}, Item{"MatrixPlotter1", true}}) {
    QAction* a = w->item(i.name);
    // Stops the test at an unknown name, before the null pointer would be used on the next line.
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
  }
  EXPECT_EQ(w->item("mutualinfo")->text(), "Mutual &Information");
}

}  // namespace
