// The "Run Phred and Phrap" dialog, offscreen with scripted dialogs: the list, the folder and
// file pickers, the refusals before anything is written, and whole runs through sh with the
// stand-ins of phred, phd2fasta, cross_match and phrap.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "phredphrap/TrunPhredPhrapForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testing_support::readText;
using testing_support::ScriptedDialogs;
using testing_support::waitUntil;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {

const char* const kSamples = "/usr/share/doc/python-biopython-doc/Tests";

std::string standins() { return testing_support::fixture("phredphrap"); }

// PATH for one test, restored afterwards.
class PathFor {
 public:
  // The old value is copied into a string before setenv, because the pointer from getenv may not
  // survive the change. The colon is left out when there was no old value, since an empty entry in
  // PATH means the current directory.
  explicit PathFor(const std::string& front) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (front + (old_.empty() ? "" : ":" + old_)).c_str(), 1);
  }
  ~PathFor() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

// Sets a variable for one scope and, unlike PathFor, removes it at the end instead of restoring an
// earlier value. The name is kept as a pointer, so the text must outlive the object, as string
// literals do.
class EnvFor {
 public:
  EnvFor(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~EnvFor() { unsetenv(name_); }

 private:
  const char* name_;
};

// Entries in row order, so comparisons check the order of the list as well as its content.
std::vector<std::string> items(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// The stand-ins' log: each call's program and arguments.
struct Call {
  std::string program, cwd;
  std::vector<std::string> args;
};
// A program= line opens a new record, and the cwd= and arg= lines after it go to the latest
// record. So program=phred, cwd=/x, arg=-id gives one call to phred in /x with one argument. Other
// lines, and cwd= or arg= before the first program=, are skipped.
std::vector<Call> calls(const std::string& log) {
  std::vector<Call> out;
  std::istringstream in(readText(log));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("program=", 0) == 0) out.push_back({l.substr(8), {}, {}});
    else if (l.rfind("cwd=", 0) == 0 && !out.empty()) out.back().cwd = l.substr(4);
    else if (l.rfind("arg=", 0) == 0 && !out.empty()) out.back().args.push_back(l.substr(4));
  }
  return out;
}

// A temporary folder with trace files, an empty apps folder and a place for the log. The order of
// the members matters: dir is made from tmp, and log and programDir from dir, and members are
// initialised in the order declared. The folder is deleted with tmp, so the object must outlive
// the run that uses it.
struct RunFolder {
  QTemporaryDir tmp;
  std::string dir = tmp.path().toStdString();
  std::string log = dir + "/standins.log";
  std::string programDir = dir + "/program";
  std::vector<std::string> traces;
  // Each trace holds its own name, so a copy can be matched to its source.
  explicit RunFolder(const std::vector<std::string>& names = {"r1.ab1", "r2.ab1"}) {
    fs::create_directories(programDir + "/apps");
    for (const std::string& n : names) {
      traces.push_back(dir + "/in/" + n);
      writeText(traces.back(), "trace " + n);
    }
  }
  // A dialog with the traces listed.
  std::unique_ptr<TrunPhredPhrapForm> form(const std::string& output, const std::string& sample) {
    // The dialog is filled through its widgets, as a user would do it; only programDir is set
    // directly, which points the search for apps at the temporary folder.
    auto f = std::make_unique<TrunPhredPhrapForm>();
    f->programDir = programDir;
    for (const std::string& t : traces) f->filesBox->addItem(QString::fromStdString(t));
    f->outputDirBox->setText(QString::fromStdString(output));
    f->sampleNameBox->setText(QString::fromStdString(sample));
    return f;
  }
};

}  // namespace

TEST(RunPhredPhrapForm, AddKeepsOneEntryPerFileRemoveTakesTheSelectedSelectChoosesFolders) {
  // Answers are queued before the click that opens the dialog, and are used in the order they were
  // given.
  ScriptedDialogs d;
  TrunPhredPhrapForm f;
  EXPECT_EQ(f.windowTitle(), "Run Phred and Phrap");
  d.answerOpen({"/t/a.ab1", "/t/b.ab1"});
  // Two of these three are already listed, so only c.ab1 is added, at the end, and the earlier
  // rows keep their places.
  d.answerOpen({"/t/b.ab1", "/t/c.ab1", "/t/a.ab1"});
  f.addbtn->click();
  f.addbtn->click();
  EXPECT_EQ(items(f.filesBox), (std::vector<std::string>{"/t/a.ab1", "/t/b.ab1", "/t/c.ab1"}));
  ASSERT_EQ(d.fileRequests.size(), 2u);
  EXPECT_EQ(d.fileRequests[0].title, "Choose ABI file(s)");
  EXPECT_TRUE(d.fileRequests[0].multiSelect);
  // Rows 0 and 2 are not neighbours: once row 0 is gone, c.ab1 moves up to row 1, so removal must
  // not go on using the old row numbers. Only b.ab1 may remain.
  f.filesBox->item(0)->setSelected(true);
  f.filesBox->item(2)->setSelected(true);
  f.Button1->click();
  EXPECT_EQ(items(f.filesBox), (std::vector<std::string>{"/t/b.ab1"}));

  d.answerFolder(std::string("/data/run 1"));
  f.Button2->click();
  EXPECT_EQ(f.outputDirBox->text().toStdString(), "/data/run 1");
  EXPECT_EQ(f.outputDir, "/data/run 1");
  // No value stands for a cancelled dialog, which must leave the chosen folder as it was.
  d.answerFolder(std::nullopt);
  f.Button2->click();
  EXPECT_EQ(f.outputDir, "/data/run 1");

  // Two files are offered for a field that holds one; the first is taken.
  d.answerOpen({"/v/vector.fa", "/v/other.fa"});
  f.Button3->click();
  EXPECT_EQ(f.vectorFileBox->text().toStdString(), "/v/vector.fa");

  QTemporaryDir tmp;
  const std::string scaffolds = tmp.path().toStdString() + "/scaf.fa";
  // The file has CR LF line ends. The box must show plain line ends and drop the one after the
  // last line.
  writeText(scaffolds, ">s1\r\nACGT\r\n>s2\r\nGG\r\n");
  d.answerOpen({scaffolds});
  f.Button4->click();
  EXPECT_EQ(f.scaffoldBox->toPlainText().toStdString(), ">s1\nACGT\n>s2\nGG");
}

TEST(RunPhredPhrapForm, RefusalsComeBeforeAnythingIsWritten) {
  RunFolder r;
  // This folder is not created, so it adds nothing to the search. The rest of PATH is still
  // searched, so the cases with missing programs need a machine on which phred, phd2fasta and
  // phrap are not installed.
  PathFor path(r.dir + "/empty");
  struct Case {
    const char* what;
    bool programs;  // phred, phd2fasta and phrap in the apps folder
    std::string output, sample, message;
  };
  const std::string out = r.dir + "/out";
  // Built after PathFor has changed PATH, because the message quotes the value the dialog sees.
  const std::string missing = "Unable to find phred, phd2fasta, phrap.\nLooked in " + r.programDir +
                              "/apps and in the folders of PATH (" + std::getenv("PATH") + ").";
  const Case cases[] = {
      {"no output folder", true, "", "s", "Please give an output directory"},
      {"a relative output folder", true, "out", "s",
       "The output directory must be a full path (beginning with /): out"},
      {"a sample name with a slash", true, out, "../x", "The base sample name may not hold '/' or \"..\": ../x"},
      {"missing programs", false, out, "s", missing},
      // The programs are looked for first: no question about the folder before.
      {"missing programs and no output folder", false, "", "s", missing},
  };
  for (const Case& c : cases) {
    // Brings the apps folder to the state the case asks for. Copies stay from one case to the
    // next, and copy_file fails on an existing target, hence the check; remove does nothing when
    // the file is absent.
    for (const char* p : {"phred", "phd2fasta", "phrap"}) {
      const std::string app = r.programDir + "/apps/" + p;
      if (c.programs && !fs::exists(app)) fs::copy_file(standins() + "/" + p, app);
      if (!c.programs) fs::remove(app);
    }
    ScriptedDialogs d;
    auto f = r.form(c.output, c.sample);
    f->goBtn->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    // Comparing the whole list also fails on a second message, so each case must end at its first
    // refusal.
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    // After a refusal the button must work again, so that the user can correct the entry and
    // retry.
    EXPECT_TRUE(f->goBtn->isEnabled());
  }
}

TEST(RunPhredPhrapForm, MissingCrossMatchIsNamedOnlyWhenScreening) {
  RunFolder r;
  // phred, phd2fasta and phrap in the program's apps folder; no cross_match anywhere.
  for (const char* p : {"phred", "phd2fasta", "phrap", "standin.sh"})
    fs::copy_file(standins() + "/" + p, r.programDir + "/apps/" + p);
  PathFor path(r.dir + "/empty");
  // The vector file has to exist here: with a missing one the dialog reports that and goes on
  // without cross_match, and the search for the program would not be tested.
  writeText(r.dir + "/vector.fa", ">v\nACGT\n");
  ScriptedDialogs d;
  auto f = r.form(r.dir + "/out", "s");
  f->runCrossMatchCheck->setChecked(true);
  f->vectorFileBox->setText(QString::fromStdString(r.dir + "/vector.fa"));
  f->goBtnClick();
  ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
  ASSERT_EQ(d.messageTexts().size(), 1u);
  // rfind from position 0 compares only the beginning, so the part of the message that lists PATH
  // is left open.
  EXPECT_EQ(d.messageTexts()[0].rfind("Unable to find cross_match.\nLooked in " + r.programDir + "/apps", 0), 0u);
  EXPECT_FALSE(fs::exists(r.dir + "/out"));
}

TEST(RunPhredPhrapForm, FullRunsWithTheStandIns) {
  if (!fs::exists(kSamples)) GTEST_SKIP() << kSamples << " is missing: install python-biopython-doc";
  RunFolder r;
  // The apps folder of this run stays empty, so the programs are found through PATH.
  PathFor path(standins());
  // Both rounds write to the same log, which is read once after the loop.
  EnvFor log("STANDIN_LOG", r.log);
  writeText(r.dir + "/vector.fa", ">v\nACGT\n");
  for (bool screen : {false, true}) {
    SCOPED_TRACE(screen ? "screening" : "no screening");
    const std::string o = r.dir + (screen ? "/screened" : "/plain");
    ScriptedDialogs d;
    auto f = r.form(o, "s1");
    f->runCrossMatchCheck->setChecked(screen);
    // The vector file is given in both rounds, so the plain round shows that the check box alone
    // decides about screening.
    f->vectorFileBox->setText(QString::fromStdString(r.dir + "/vector.fa"));
    // These are 20 characters, more than the ten at which scaffolds are still ignored.
    f->scaffoldBox->setPlainText(">scaffold\nACGTACGTAC");
    f->goBtn->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{});
    EXPECT_EQ(f->statusLabel->text().toStdString(), "Finished: " + o);
    EXPECT_TRUE(f->goBtn->isEnabled() && f->cancelBtn->isEnabled());
    for (const char* name : {"r1.ab1", "r2.ab1"}) {
      EXPECT_EQ(readText(o + "/traces/" + name), std::string("trace ") + name);
      EXPECT_TRUE(fs::exists(o + "/phd_dir/" + std::string(name) + ".phd.1")) << name;
    }
    // The name is auto, the sample s1 and the batch number 1.
    EXPECT_TRUE(fs::exists(o + "/autos11.bat"));
    EXPECT_TRUE(fs::exists(o + "/autos12.bat"));
    const std::string fasta = readText(o + "/s1.fasta");
    // The 21 characters are the line end put before the scaffolds and the 20 of the scaffold text,
    // so nothing may follow them in the file.
    EXPECT_EQ(fasta.substr(fasta.size() - 21), "\n>scaffold\nACGTACGTAC");
    // The reads written by phd2fasta must still be there in front of the appended scaffolds.
    EXPECT_NE(fasta.find("PHD_FILE: r1.ab1.phd.1"), std::string::npos);
    EXPECT_TRUE(fs::exists(o + "/s1.fasta.qual"));
    if (screen) {
      EXPECT_NE(readText(o + "/screen.txt").find("screened"), std::string::npos);
      // Phrap looks for qualities in a file named after its input plus .qual, so the screened
      // reads need a copy under their own name.
      EXPECT_EQ(readText(o + "/s1.fasta.screen.qual"), readText(o + "/s1.fasta.qual"));
      // The scaffolds reach the screened reads phrap assembles.
      const std::string screened = readText(o + "/s1.fasta.screen");
      EXPECT_EQ(screened.substr(screened.size() - 21), "\n>scaffold\nACGTACGTAC");
      EXPECT_NE(readText(o + "/s1.log.txt").find("assembled"), std::string::npos);
      // The assembly is named after the file phrap was given, hence .screen.ace here and
      // .fasta.ace in the plain round.
      EXPECT_EQ(readText(o + "/s1.fasta.screen.ace").substr(0, 3), "AS ");
    } else {
      EXPECT_EQ(readText(o + "/s1.fasta.ace").substr(0, 3), "AS ");
      EXPECT_FALSE(fs::exists(o + "/screen.txt"));
    }
  }
  const std::vector<Call> c = calls(r.log);
  // The plain round makes three calls, at 0 to 2, and the screening round four, at 3 to 6, with
  // cross_match at 5 between phd2fasta and phrap.
  ASSERT_EQ(c.size(), 7u);
  const std::string p = r.dir + "/plain", s = r.dir + "/screened";
  EXPECT_EQ(c[0].program, "phred");
  EXPECT_EQ(c[0].args, (std::vector<std::string>{"-id", p + "/traces", "-pd", p + "/phd_dir"}));
  // The programs run with the output folder as their current directory, so files they write under
  // relative names land there.
  EXPECT_EQ(c[0].cwd, p);
  EXPECT_EQ(c[1].args, (std::vector<std::string>{"-id", p + "/phd_dir", "-os", p + "/s1.fasta", "-oq",
                                                 p + "/s1.fasta.qual"}));
  EXPECT_EQ(c[2].args, (std::vector<std::string>{p + "/s1.fasta", "-ace", "-default_qual", "5"}));
  EXPECT_EQ(c[5].program, "cross_match");
  // The redirection to screen.txt is handled by sh and so does not show up among the arguments.
  EXPECT_EQ(c[5].args, (std::vector<std::string>{s + "/s1.fasta", r.dir + "/vector.fa", "-screen", "-minscore", "20",
                                                 "-minmatch", "12"}));
  // Phrap gets the screened reads and a default quality of 2, against 5 without screening.
  EXPECT_EQ(c[6].args, (std::vector<std::string>{s + "/s1.fasta.screen", "-ace", "-default_qual", "2"}));
}

TEST(RunPhredPhrapForm, HostileNamesReachTheProgramsAsOneWordEach) {
  if (!fs::exists(kSamples)) GTEST_SKIP() << kSamples << " is missing: install python-biopython-doc";
  // Quotes, blanks, a leading blank, $(...) and backticks all occur in the names. If one of them
  // reached sh unquoted, its touch command would run and leave a pwned file behind.
  RunFolder r({"a b'c$(touch pwned).ab1", " lead`touch pwned2`.ab1"});
  PathFor path(standins());
  EnvFor log("STANDIN_LOG", r.log);
  const std::string o = r.dir + "/out 'x' $(touch pwned3)";
  const std::string vector = r.dir + "/vec 'v' $(touch pwned4).fa";
  writeText(vector, ">v\nACGT\n");
  ScriptedDialogs d;
  // The sample name has neither a slash nor two dots, so it is accepted and gets as far as the
  // batch text.
  auto f = r.form(o, "s 'q' $(x)");
  f->runCrossMatchCheck->setChecked(true);
  f->vectorFileBox->setText(QString::fromStdString(vector));
  f->goBtnClick();
  ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
  EXPECT_EQ(d.messageTexts(), std::vector<std::string>{});
  EXPECT_EQ(readText(o + "/traces/a b'c$(touch pwned).ab1"), "trace a b'c$(touch pwned).ab1");
  EXPECT_EQ(readText(o + "/traces/ lead`touch pwned2`.ab1"), "trace  lead`touch pwned2`.ab1");
  const std::vector<Call> c = calls(r.log);
  // One screening run makes four calls, so cross_match is at 2 and phrap at 3.
  ASSERT_EQ(c.size(), 4u);
  // Each path must arrive as a single argument with its characters unchanged; a split at a blank
  // would make the list longer and the comparison fail.
  EXPECT_EQ(c[2].args, (std::vector<std::string>{o + "/s 'q' $(x).fasta", vector, "-screen", "-minscore", "20",
                                                 "-minmatch", "12"}));
  EXPECT_EQ(c[3].args, (std::vector<std::string>{o + "/s 'q' $(x).fasta.screen", "-ace", "-default_qual", "2"}));
  // A touch with a relative name would write to the current directory, which is the output folder
  // for the programs; the folder above it is checked as well.
  for (const char* name : {"pwned", "pwned2", "pwned3", "pwned4"}) {
    EXPECT_FALSE(fs::exists(o + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(r.dir + "/" + name)) << name;
  }
}

TEST(RunPhredPhrapForm, AFailingStepIsNamedWithItsMessagesAndTheRunStops) {
  if (!fs::exists(kSamples)) GTEST_SKIP() << kSamples << " is missing: install python-biopython-doc";
  // The step is the wording used in the message. The sample is s, so batch 1 has the files
  // autos1.bat and autos1.log.
  struct Case {
    const char* program;
    std::string step, batch, logName;
  };
  // One failure falls in the first batch and one in the second, so both steps are checked for
  // their own name, batch and log.
  const Case cases[] = {{"phd2fasta", "phred and phd2fasta", "autos1.bat", "autos1.log"},
                        {"phrap", "phrap", "autos2.bat", "autos2.log"}};
  for (const Case& k : cases) {
    // A fresh folder for each case starts the log empty, so the last call read below belongs to
    // this case.
    RunFolder r;
    PathFor path(standins());
    EnvFor fail("STANDIN_FAIL", k.program);
    EnvFor log("STANDIN_LOG", r.log);
    const std::string o = r.dir + "/out";
    ScriptedDialogs d;
    auto f = r.form(o, "s");
    f->goBtnClick();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    const std::string err = std::string(k.program) + ": failing as asked\n";
    // The program's text already ends its line, so the further line end leaves a blank line before
    // the note about the log.
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"The " + k.step + " step failed (" + o + "/" + k.batch +
                                                         ", exit status 2):\n" + err + "\nIts messages are kept in " +
                                                         o + "/" + k.logName})
        << k.program;
    // The log holds exactly the text shown in the message, with nothing from the programs that
    // succeeded before.
    EXPECT_EQ(readText(o + "/" + k.logName), err);
    EXPECT_EQ(f->statusLabel->text().toStdString(), "Stopped");
    // The first batch stops at the failing line: phrap never runs after phd2fasta failed.
    const std::vector<Call> c = calls(r.log);
    // The failing program has logged its own call, so it must be the last one in the list.
    EXPECT_EQ(c.back().program, k.program);
  }
}

TEST(RunPhredPhrapForm, MissingVectorFileBypassesScreening) {
  if (!fs::exists(kSamples)) GTEST_SKIP() << kSamples << " is missing: install python-biopython-doc";
  RunFolder r;
  PathFor path(standins());
  ScriptedDialogs d;
  auto f = r.form(r.dir + "/out", "s");
  f->runCrossMatchCheck->setChecked(true);
  // This file is never written, so the path is well formed but leads to nothing.
  f->vectorFileBox->setText(QString::fromStdString(r.dir + "/none.fa"));
  f->goBtnClick();
  ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
  // The missing file brings up one message, and the run goes on instead of being refused.
  EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"Vector file " + r.dir +
                                                       "/none.fa was not found.Cross_match will be bypassed."});
  // The name without .screen shows that phrap assembled the unscreened reads, and the absent
  // screen.txt that cross_match was left out.
  EXPECT_TRUE(fs::exists(r.dir + "/out/s.fasta.ace"));
  EXPECT_FALSE(fs::exists(r.dir + "/out/screen.txt"));
}
