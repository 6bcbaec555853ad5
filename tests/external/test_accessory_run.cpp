// Whole runs: definition, dialog, a real stand-in program found through apps/, outputs.
#include "external/TAccInterfaceForm.h"
#include "external/TconfigAppForm.h"
#include "external/accessory.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace external;
using testing_support::readText;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

struct Opened {
  std::string kind, path, caption, content;
};

class FakeHost : public QWidget, public AccessoryHost {
 public:
  std::vector<Opened> opened;
  std::string batch, check;  // the run folder's records, seen while the run is on
  void openOutputAsAlignment(const std::string& path, const std::string& caption) override {
    note("alignment", path, caption);
  }
  void openOutputAsText(const std::string& path, const std::string& caption, const std::string&) override {
    note("text", path, caption);
  }
  void showDocumentation(const std::string& path, const std::string& caption) override {
    note("documentation", path, caption);
  }

 private:
  void note(const char* kind, const std::string& path, const std::string& caption) {
    opened.push_back({kind, path, caption, readText(path)});
    if (batch.empty()) {
      batch = readText(plat::joinPath(plat::folderOf(path), "accessory.bat"));
      check = readText(plat::joinPath(plat::folderOf(path), "~check.txt"));
    }
  }
};

class AccessoryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testing_support::fixture("accessory/recorder"), tf.program("apps/recorder"));
    record = tf.root() + "/rec";
    setenv("ACC_RECORD", record.c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"ACC_RECORD", "ACC_EXTRA", "ACC_EXIT", "ACC_STDERR", "ACC_SLEEP", "VIEW_COPY"}) unsetenv(v);
  }
  void define(const std::string& text) { writeText(tf.program("apps/accApp.ini"), text); }
  void run(const std::string& name, QWidget* source = nullptr) {
    startAccessoryApplication(tf.programDir(), source, name, &host);
    waitForRuns();
  }
  // The progress window of the run going, once it shows (null when none does within 5 s).
  static QWidget* shownProgress() {
    QWidget* progress = nullptr;
    testing_support::waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "runProgress" && w->isVisible()) progress = w;
      return progress != nullptr;
    }, 5000);
    return progress;
  }
  static void waitForRuns() {
    QElapsedTimer t;
    t.start();
    while (runningAccessoryCount() > 0 && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(runningAccessoryCount(), 0);
  }
  std::vector<std::string> argv(const std::string& rec) const {
    std::vector<std::string> out;
    std::string all = readText(rec + ".argv"), cur;
    for (char c : all) {
      if (c) cur.push_back(c);
      else out.push_back(std::exchange(cur, std::string()));
    }
    return out;
  }
  TempFolders tf;
  std::string record;
  FakeHost host;
  testing_support::ScriptedDialogs dialogs;
};

TEST_F(AccessoryRunTest, RunsTheProgramFromItsArgumentListAndOpensItsOutputs) {
  define(
      "[Tool]\nProgram=recorder\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n"
      "c0 Title=Verbose\nc0YES=-v\nc0 Default=1\ni0 Title=Name\ni0 Prefix=-n=\n"
      "Additional Output 0 Name=extra1.txt\nAdditional Output 0 Open as Text=1\n"
      "Additional Output 1 Name=extra2.txt\nAdditional Output 1 Open as Alignment=1\n");
  setenv("ACC_EXTRA", "extra1.txt extra2.txt", 1);
  const std::string marker = tf.root() + "/ran-a-shell";
  const std::string hostile = "a b;$(touch " + marker + ")`touch " + marker + "`'\"\nz";
  testing_support::ScriptedForms forms;
  forms.expect("external::TAccInterfaceForm", [&](QDialog& f) {
    auto& form = static_cast<external::TAccInterfaceForm&>(f);
    static_cast<QLineEdit*>(form.optionControls[50])->setText(QString::fromStdString(hostile));
    form.runButtonClick();
    return form.result();
  });
  run("Tool");
  const std::string folder = readText(record + ".cwd").substr(0, readText(record + ".cwd").size() - 1);
  const std::string out = folder + "/~outTemp.tmp";
  EXPECT_EQ(argv(record), (std::vector<std::string>{out, "-v", "-n=" + hostile}));
  EXPECT_EQ(folder.rfind(plat::privateTempFolder(), 0), 0u) << folder;
  ASSERT_EQ(host.opened.size(), 3u);
  EXPECT_EQ(host.opened[0].caption, "Tool Output");
  EXPECT_EQ(host.opened[0].content, "ran\n");
  EXPECT_EQ(host.opened[1].caption, "Tool Output file 0: extra1.txt");
  EXPECT_EQ(host.opened[1].content, "extra extra1.txt\n");
  EXPECT_EQ(host.opened[2].kind, "alignment");
  EXPECT_EQ(host.opened[2].caption, "Tool Output file 1: extra2.txt");
  EXPECT_EQ(host.check, tf.program("apps/recorder") + "   " + out + " -v  -n=" + hostile + "\n");
  EXPECT_FALSE(plat::fileExists(marker));
  EXPECT_FALSE(plat::folderExists(folder));  // the run's folder goes with the run
  // The batch record, run by sh, hands the program the same words and runs nothing else.
  const std::string bat = tf.root() + "/accessory.bat";
  writeText(bat, host.batch);
  const std::string record2 = tf.root() + "/rec2";
  setenv("ACC_RECORD", record2.c_str(), 1);
  unsetenv("ACC_EXTRA");
  ASSERT_TRUE(testing_support::runToEnd({"/bin/sh", {bat}, tf.root(), false}).started);
  EXPECT_EQ(argv(record2), argv(record));
  EXPECT_FALSE(plat::fileExists(marker));
}

// Names without a folder are the run folder's: the general stdout file and <infile> names.
TEST_F(AccessoryRunTest, RelativeNamesAreInTheRunFolder) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nInput File Name=data.fas\n"
         "Add output file to command line=0\nRedirect General stdout=1\nStdout Redirected Filename=log.txt\n"
         "Additional Output 0 Name=log.txt\nAdditional Output 0 Open as Text=1\n"
         "Additional Output 1 Name=<infile>.dnd\nAdditional Output 1 Open as Text=1\n");
  setenv("ACC_EXTRA", "data.dnd", 1);
  run("Tool");
  EXPECT_TRUE(dialogs.messageTexts().empty());
  ASSERT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(host.opened[0].content, "stdout of recorder\n");
  EXPECT_EQ(host.opened[1].caption, "Tool Output file 1: data.dnd");
  EXPECT_EQ(host.opened[1].content, "extra data.dnd\n");
}

TEST_F(AccessoryRunTest, AFailingProgramIsReportedWithItsCodeAndStderr) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  setenv("ACC_EXIT", "3", 1);
  setenv("ACC_STDERR", "recorder: bad input", 1);
  run("Tool");
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"Error: the program recorder ended with code 3.\nrecorder: bad input"});
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(AccessoryRunTest, AnUnwrittenMainOutputIsReportedNotOpened) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nOutput File Name=result.txt\n"
         "Add output file to command line=0\nOpen Output as Alignment=1\n");
  run("Tool");
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0].rfind("Error: Tool wrote no output to ", 0), 0u);
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(AccessoryRunTest, RunsThatStopBeforeTheProgram) {
  struct Case {
    const char* what;
    std::string ini, message;
  } cases[] = {
      {"no section", "[Other]\nProgram=recorder\n", "Error: Can't load application parameters"},
      {"undefined program", "[Tool]\nDon't use interface=1\n", "Error: No executable defined"},
      {"missing program", "[Tool]\nProgram=/no/where/tool.exe\nDon't use interface=1\n",
       "The program tool.exe does not exist on the specified path:\n/no/where/\nPlease get a working copy of tool.exe."},
      {"auto-feed from the main window", "[Tool]\nProgram=recorder\nDon't use interface=1\nAuto-Feed=1\n",
       "This accessory must be run from within an alignment doc"},
      {"bad additional output name",
       "[Tool]\nProgram=recorder\nDon't use interface=1\nAdditional Output 0 Name=../../x\n"
       "Additional Output 0 Open as Text=1\n",
       "Error: the output name ../../x must name a file in the run's folder."},
  };
  for (const Case& c : cases) {
    define(c.ini);
    dialogs.messages.clear();
    run("Tool");
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(host.opened.empty()) << c.what;
  }
  // A window that holds no sequences to feed is refused like no window at all.
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nAuto-Feed=1\n");
  dialogs.messages.clear();
  QWidget source;
  run("Tool", &source);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"This accessory must be run from within an alignment doc"});
}

TEST_F(AccessoryRunTest, ACancelledDialogRunsNothing) {
  define("[Tool]\nProgram=recorder\nOutput File Name Arbitrary=1\n");
  testing_support::ScriptedProcesses processes;
  testing_support::ScriptedForms forms;
  forms.expect("external::TAccInterfaceForm", [](QDialog& f) {
    static_cast<external::TAccInterfaceForm&>(f).cancelButtonClick();
    return f.result();
  });
  run("Tool");
  EXPECT_TRUE(processes.runs.empty());
}

// The process double sees the request a run makes and plays the program's part.
TEST_F(AccessoryRunTest, TheScriptedProcessSeesStdinAndStdoutFiles) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nInput File Name=<VELMORA>/apps/in.txt\n"
         "Redirect input from stdin=1\nOutput File Name Arbitrary=1\nRedirect output from stdout=1\n"
         "Open Output as Text=1\nc0 Title=Fast\nc0YES=--fast\nc0 Default=1\n");
  writeText(tf.program("apps/in.txt"), "input\n");
  testing_support::ScriptedProcesses processes;
  processes.onRun = [](const plat::ProcessRequest& r) {
    writeText(r.stdoutFile, "played\n");
    return plat::ProcessResult{true, 0, ""};
  };
  run("Tool");
  ASSERT_EQ(processes.runs.size(), 1u);
  const plat::ProcessRequest& r = processes.runs[0];
  EXPECT_EQ(r.program, tf.program("apps/recorder"));
  EXPECT_EQ(r.args, std::vector<std::string>{"--fast"});
  EXPECT_EQ(r.stdinFile, tf.program("apps/in.txt"));
  EXPECT_EQ(r.stdoutFile, r.workDir + "/~outTemp.tmp");
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].content, "played\n");
  EXPECT_EQ(readText(tf.program("apps/in.txt")), "input\n");
}

TEST_F(AccessoryRunTest, PromptedFilesAreKeptAndOutputMayNotBeTheInput) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nPrompt for Input File=1\nPrompt for Output File=1\n"
         "Open Output as Text=1\n");
  const std::string in = tf.root() + "/in put.fas", out = tf.root() + "/chosen.txt";
  writeText(in, ">a\nACGT\n");
  dialogs.answerOpen({in});
  dialogs.answerSave(in);
  run("Tool");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"The output file cannot be the input file:\n" + in});
  EXPECT_EQ(readText(in), ">a\nACGT\n");
  // An existing output file is not emptied before the run, and stays after it.
  writeText(out, "old contents\n");
  dialogs.messages.clear();
  dialogs.answerOpen({in});
  dialogs.answerSave(out);
  run("Tool");
  EXPECT_EQ(argv(record), (std::vector<std::string>{in, out}));
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].content, "old contents\n");
  EXPECT_EQ(readText(out), "old contents\n");
  EXPECT_EQ(readText(in), ">a\nACGT\n");
}

TEST_F(AccessoryRunTest, TwoRunsAtOnceEachInItsOwnFolder) {
  define("[Slow]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  setenv("ACC_SLEEP", "2", 1);
  QElapsedTimer t;
  t.start();
  startAccessoryApplication(tf.programDir(), nullptr, "Slow", &host);
  startAccessoryApplication(tf.programDir(), nullptr, "Slow", &host);
  EXPECT_EQ(runningAccessoryCount(), 2);
  waitForRuns();
  ASSERT_EQ(host.opened.size(), 2u);
  EXPECT_NE(host.opened[0].path, host.opened[1].path);
  EXPECT_EQ(host.opened[1].content, "ran\n");
  EXPECT_LT(t.elapsed(), 3900);  // side by side, not one after the other
}

// A program that hangs: the run shows the progress window ClustalW shows, the windows stay
// usable, and its Cancel ends it with nothing more said or opened.
TEST_F(AccessoryRunTest, AStuckProgramHasAProgressWindowWhoseCancelEndsIt) {
  define("[Stuck]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  setenv("ACC_SLEEP", "30", 1);
  QElapsedTimer t;
  t.start();
  startAccessoryApplication(tf.programDir(), nullptr, "Stuck", &host);
  QWidget* progress = shownProgress();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->findChild<QLabel*>("runLabel")->text().toStdString(), "Running Stuck ...");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(runningAccessoryCount(), 1);
  progress->findChild<QPushButton*>("cancelRun")->click();
  waitForRuns();
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 5000));
}

// A program that opens a viewer in the background and ends: the viewer stays open, as one the
// user opened would. Cancel ends the program together with what it started.
TEST_F(AccessoryRunTest, WhatTheProgramStartedOutlivesItsEndButNotItsCancel) {
  writeText(tf.program("apps/launcher"),
            "#!/bin/sh\nsleep 30 &\necho $! > \"$LEFT_PID.new\" && mv \"$LEFT_PID.new\" \"$LEFT_PID\"\n"
            "[ -n \"${ACC_SLEEP:-}\" ] && sleep \"$ACC_SLEEP\"\nexit 0\n");
  chmod(tf.program("apps/launcher").c_str(), 0755);
  define("[Viewer]\nProgram=launcher\nDon't use interface=1\nAdd input file to command line=0\n"
         "Add output file to command line=0\n");
  // Alive, not a zombie nobody has reaped yet.
  auto alive = [](pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(f, stat);
    const size_t close = stat.rfind(')');
    return !(close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
  };
  struct Case {
    const char* how;
    bool cancel, lives;
  };
  for (const Case& c : {Case{"ends by itself", false, true}, Case{"cancelled", true, false}}) {
    SCOPED_TRACE(c.how);
    const std::string pidFile = tf.root() + "/" + (c.cancel ? "cancelled" : "ended") + ".pid";
    setenv("LEFT_PID", pidFile.c_str(), 1);
    if (c.cancel) setenv("ACC_SLEEP", "30", 1);
    else unsetenv("ACC_SLEEP");
    startAccessoryApplication(tf.programDir(), nullptr, "Viewer", &host);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !readText(pidFile).empty(); }, 10000));
    const pid_t viewer = pid_t(std::atoi(readText(pidFile).c_str()));
    ASSERT_GT(viewer, 0);
    if (c.cancel) {
      QWidget* progress = shownProgress();
      ASSERT_NE(progress, nullptr);
      progress->findChild<QPushButton*>("cancelRun")->click();
    }
    waitForRuns();
    // Past the grace a group being ended gets.
    EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 5000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return alive(viewer) == c.lives; }, 3000));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(alive(viewer), c.lives);
    ::kill(viewer, SIGKILL);
  }
  unsetenv("LEFT_PID");
  EXPECT_TRUE(dialogs.messageTexts().empty()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
}

// A window closed while its program runs is never touched again; the outputs still open.
TEST_F(AccessoryRunTest, TheSourceWindowMayCloseDuringTheRun) {
  define("[Slow]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\nOpen Output as Text=1\n");
  setenv("ACC_SLEEP", "1", 1);
  auto* source = new QWidget;
  startAccessoryApplication(tf.programDir(), source, "Slow", &host);
  EXPECT_EQ(runningAccessoryCount(), 1);
  delete source;
  waitForRuns();
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].content, "ran\n");
}

TEST_F(AccessoryRunTest, AChainedRunReadsItsPredecessorsOutput) {
  define(
      "[First]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\n"
      "Open Output with Accessory Application=1\nAccessory Application to open with=Second\n"
      "[Second]\nProgram=recorder\nDon't use interface=1\nDon't create menu item=1\nInput File Name=~outTemp.tmp\n"
      "Redirect input from stdin=1\nOutput File Name=second.txt\nOpen Output as Text=1\n");
  run("First");
  EXPECT_TRUE(dialogs.messageTexts().empty());
  EXPECT_EQ(readText(record + ".stdin"), "ran\n");  // the first output, read by the second run
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].caption, "Second Output");
  EXPECT_EQ(plat::fileNameOf(argv(record).at(0)), "second.txt");
  EXPECT_FALSE(plat::folderExists(plat::folderOf(host.opened[0].path)));  // removed after the last run
}

// "Open Output with External Program": the viewer still finds the output after the run and
// its folder have gone.
TEST_F(AccessoryRunTest, TheExternalViewerFindsTheOutputAfterTheRun) {
  define("[Tool]\nProgram=recorder\nDon't use interface=1\nOutput File Name Arbitrary=1\n"
         "Open Output with External Program=1\nExternal Program Name=viewer\n");
  // The copy appears whole, so the wait below never reads it half written.
  writeText(tf.program("apps/viewer"), "#!/bin/sh\nsleep 1\npwd > \"$VIEW_COPY.cwd\"\ncp \"$1\" \"$VIEW_COPY.part\"\n"
             "mv \"$VIEW_COPY.part\" \"$VIEW_COPY\"\n");
  chmod(tf.program("apps/viewer").c_str(), 0755);
  const std::string seen = tf.root() + "/viewed";
  setenv("VIEW_COPY", seen.c_str(), 1);
  run("Tool");
  EXPECT_TRUE(dialogs.messageTexts().empty());
  QElapsedTimer t;
  t.start();
  while (!plat::fileExists(seen) && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(readText(seen), "ran\n");
  const std::string runFolder = readText(record + ".cwd");
  EXPECT_FALSE(plat::folderExists(runFolder.substr(0, runFolder.size() - 1)));  // the run's folder went
  EXPECT_EQ(readText(seen + ".cwd").rfind(plat::privateTempFolder(), 0), 0u);  // goes at the program's end
}

// Every run ends with its output shown or a message: a definition made in the dialog with
// "Open as text" and "To stdout" and no output file name shows what the program printed;
// one that opens an output it never names says so.
TEST_F(AccessoryRunTest, ARunShowsItsOutputOrSaysWhyNot) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::string> shown, messages;
  } cases[] = {
      {"to stdout",
       "[Echo]\nProgram=echo\nDon't use interface=1\nOpen Output as Text=1\nRedirect output from stdout=1\n"
       "Add input file to command line=0\nAdd output file to command line=0\nDefault Command Line=hello\n",
       {"hello\n"},
       {}},
      {"no output named",
       "[Echo]\nProgram=echo\nDon't use interface=1\nOpen Output as Text=1\nAdd input file to command line=0\n"
       "Add output file to command line=0\nDefault Command Line=hello\n",
       {},
       {"Error: Echo has no output file to open.\nGive it an output file name, or choose Arbitrary or To stdout for "
        "its output, with \"Add / Modify / Remove an Accessory Application\"."}},
  };
  for (const Case& c : cases) {
    define(c.ini);
    dialogs.messages.clear();
    host.opened.clear();
    run("Echo");
    std::vector<std::string> shown;
    for (const Opened& o : host.opened) shown.push_back(o.content);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(dialogs.messageTexts(), c.messages) << c.what;
  }
  // The same definition made in the definition dialog, as a user makes it.
  define("");
  {
    TconfigAppForm form;
    form.programDir = tf.programDir();
    form.FormShow();
    dialogs.answerMessage(plat::Yes);  // "Create new accessory application entry?"
    form.accNameBox->setEditText("Echo");
    form.progNameBox->setText("echo");
    form.noInterfaceCheck->setChecked(true);
    form.openAsTextCheck->setChecked(true);
    form.stdoutCheck->setChecked(true);
    form.defaultCommandBox->setText("made in the dialog");
    form.addModifyButton->click();
  }
  dialogs.messages.clear();
  host.opened.clear();
  run("Echo");
  EXPECT_TRUE(dialogs.messageTexts().empty()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].content.rfind("made in the dialog", 0), 0u) << host.opened[0].content;
}

}  // namespace
