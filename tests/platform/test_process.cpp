#include "harness/folders_fixture.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/tempfile.h"
#include "harness/scripted.h"
#include "harness/wait.h"

#include <QApplication>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readText;
using testing_support::runToEnd;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

// Arguments reach the program one by one, with shell characters untouched.
TEST(Process, ArgumentsAreNeverSeenByAShell) {
  TempFolders tf;
  std::string out = tf.root() + "/args.txt";
  std::string marker = tf.root() + "/injected";
  std::string script = tf.root() + "/echo.sh";
  writeText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
  chmod(script.c_str(), 0755);
  setenv("OUT", out.c_str(), 1);
  std::vector<std::string> args = {"a b", "$(touch " + marker + ")", "x;touch " + marker, "'q'", "*"};
  auto r = runToEnd({script, args, tf.root(), false});
  unsetenv("OUT");
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  std::string want;
  for (const auto& a : args) want += a + "\n";
  EXPECT_EQ(readText(out), want);
  EXPECT_FALSE(plat::fileExists(marker));
}

TEST(Process, MissingProgramDoesNotStart) {
  auto r = runToEnd({"/no/such/program", {}, "", false});
  EXPECT_FALSE(r.started);
}

TEST(Process, ShellQuotingSurvivesTheShell) {
  TempFolders tf;
  std::string value = "it's $(rm -rf /) `x` \"y\"";
  std::string out = tf.root() + "/q.txt";
  std::string script = tf.root() + "/gen.sh";
  writeText(script, "printf '%s' " + plat::shellQuote(value) + " > " + plat::shellQuote(out) + "\n");
  auto r = runToEnd({"/bin/sh", {script}, "", false});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(readText(out), value);
}

TEST(Process, LocatesProgramsInAppsThenOnPath) {
  TempFolders tf;
  std::string app = tf.program("apps/mytool");
  writeText(app, "#!/bin/sh\n");
  chmod(app.c_str(), 0755);
  EXPECT_EQ(plat::locateProgram("mytool.exe", tf.programDir()), app);
  EXPECT_EQ(plat::locateProgram("MYTOOL.EXE", tf.programDir()), "");  // names are case-sensitive here
  std::string sh = plat::locateProgram("sh.exe", tf.programDir());
  EXPECT_TRUE(sh.size() > 3 && sh.substr(sh.size() - 3) == "/sh") << sh;
  EXPECT_EQ(plat::locateProgram("no-such-tool.exe", tf.programDir()), "");
}

TEST(Folders, AtomicWriteKeepsTheOldFileWhenItFails) {
  TempFolders tf;
  std::string dir = tf.root() + "/ro";
  std::string f = dir + "/keep.txt";
  writeText(f, "old");
  chmod(dir.c_str(), 0555);
  bool ok = plat::writeFileAtomic(f, "new");
  chmod(dir.c_str(), 0755);
  if (geteuid() != 0) {
    EXPECT_FALSE(ok);  // root may write anyway
  }
  if (!ok) {
    EXPECT_EQ(readText(f), "old");
  }
  EXPECT_TRUE(plat::writeFileAtomic(f, "new"));
  EXPECT_EQ(readText(f), "new");
}

// A text of several pieces, the last one short, comes out whole and in order, with or
// without the wait for the disk; the old file's mode stays and no temporary file is left.
TEST(Folders, AtomicWriteOfManyPiecesKeepsEveryByte) {
  for (plat::Sync sync : {plat::Sync::ToDisk, plat::Sync::None}) {
    TempFolders tf;
    const std::string f = tf.root() + "/big.bin";
    std::string bytes((size_t(8) << 20) * 2 + 12345, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = char('a' + (k * 7919 + k / 4096) % 26);
    writeText(f, "an older, shorter text");
    ASSERT_EQ(chmod(f.c_str(), 0640), 0);
    std::string reason;
    ASSERT_TRUE(plat::writeFileAtomic(f, bytes, reason, sync)) << reason;
    EXPECT_TRUE(readText(f) == bytes);
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(plat::listFiles(tf.root()), std::vector<std::string>{"big.bin"});
  }
}

// A text handed over piece by piece, in uneven pieces, comes out whole; a refused write
// is reported with its reason and leaves the old file.
TEST(Folders, AtomicWriteOfAFilledText) {
  TempFolders tf;
  const std::string f = tf.root() + "/filled.bin";
  std::string bytes((size_t(8) << 20) + 777, '\0');
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = char('a' + (k * 31 + k / 1000) % 26);
  size_t at = 0, calls = 0;
  auto fill = [&](char* to, size_t room) {
    const size_t n = std::min({room, bytes.size() - at, size_t(1000) + (calls++ % 3) * 70000});
    std::memcpy(to, bytes.data() + at, n);
    at += n;
    return n;
  };
  for (plat::Sync sync : {plat::Sync::ToDisk, plat::Sync::None}) {
    std::string reason;
    writeText(f, "old");
    at = 0;
    ASSERT_TRUE(plat::writeFileAtomic(f, fill, reason, sync)) << reason;
    EXPECT_TRUE(readText(f) == bytes);

    const std::string dir = tf.root() + "/ro", kept = dir + "/keep.txt";
    writeText(kept, "old");
    chmod(dir.c_str(), 0555);
    at = 0;
    const bool ok = plat::writeFileAtomic(kept, fill, reason, sync);
    chmod(dir.c_str(), 0755);
    if (geteuid() != 0) {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(reason.empty());
      EXPECT_EQ(readText(kept), "old");
    }
    // A folder that is not there: refused with the system's reason.
    reason.clear();
    at = 0;
    EXPECT_FALSE(plat::writeFileAtomic(tf.root() + "/missing/x.bin", fill, reason, sync));
    EXPECT_FALSE(reason.empty());
  }
}

// What a saved document meets at its target: the file a link points to is written and the
// link stays; an existing file's permissions stay (its owner may write it); a new file takes
// the usual mode; a folder or a missing folder is refused with its reason. No temporary file
// is left behind either way.
TEST(Folders, AtomicWriteOfADocumentAtItsTarget) {
  TempFolders tf;
  const std::string dir = tf.root() + "/t";
  writeText(dir + "/target.txt", "old");
  ASSERT_EQ(symlink("target.txt", (dir + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/link.txt").c_str(), (dir + "/link2.txt").c_str()), 0);
  writeText(dir + "/shared.txt", "old");
  ASSERT_EQ(chmod((dir + "/shared.txt").c_str(), 02664), 0);
  writeText(dir + "/readonly.txt", "old");
  ASSERT_EQ(chmod((dir + "/readonly.txt").c_str(), 0444), 0);
  const mode_t mask = umask(022);
  struct Case {
    const char* name;     // written
    const char* file;     // where the bytes must be found
    mode_t mode;          // its mode afterwards
    bool isLink;          // the written name is still a link
  };
  const Case cases[] = {
      {"link.txt", "target.txt", 0644, true},
      {"link2.txt", "target.txt", 0644, true},  // a link to a link
      {"shared.txt", "shared.txt", 0664, false},
      {"new.txt", "new.txt", 0644, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string text = "round " + std::to_string(++round);
    std::string reason;
    ASSERT_TRUE(plat::writeFileAtomic(dir + "/" + c.name, text, reason)) << c.name << ": " << reason;
    EXPECT_EQ(readText(dir + "/" + c.file), text) << c.name;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/" + c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    ASSERT_EQ(lstat((dir + "/" + c.name).c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.isLink) << c.name;
  }
  if (geteuid() == 0) {  // root may write a read-only file; its owner gains the right
    std::string reason;
    ASSERT_TRUE(plat::writeFileAtomic(dir + "/readonly.txt", "new", reason)) << reason;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/readonly.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  } else {
    std::string reason;
    EXPECT_FALSE(plat::writeFileAtomic(dir + "/readonly.txt", "new", reason));
    EXPECT_EQ(reason, "The file is read only.");
    EXPECT_EQ(readText(dir + "/readonly.txt"), "old");
  }
  umask(mask);
  std::string reason;
  EXPECT_FALSE(plat::writeFileAtomic(dir, "x", reason));
  EXPECT_EQ(reason, "The name is that of a folder.");
  EXPECT_FALSE(plat::writeFileAtomic(dir + "/missing/x.txt", "x", reason));
  EXPECT_EQ(reason, "The folder " + dir + "/missing does not exist.");
  EXPECT_EQ(plat::lastWriteFailure(), reason);
  EXPECT_EQ(plat::listFiles(dir), (std::vector<std::string>{"link.txt", "link2.txt", "new.txt", "readonly.txt",
                                                            "shared.txt", "target.txt"}));
}

// A write refused half way (here by a file size limit) fails with the system's reason, in
// one piece or in many made while earlier ones are written, and leaves the old file whole,
// a large one too (its pages in memory are let go during the writing).
// A save removes the half-written files of its own target that a killed run left, in the
// one temporary name every save uses; others' and live processes' files stay.
TEST(Folders, SavesRemoveStaleTemporaryFilesOfTheirTarget) {
  const std::string own = std::to_string(getpid());
  const std::string gone = "2000000000";  // beyond any process id
  for (plat::Sync sync : {plat::Sync::ToDisk, plat::Sync::None}) {
    TempFolders tf;
    const std::string dir = tf.root();
    const std::vector<std::string> stale = {"a.txt.~" + gone + "-0.tmp", "a.txt.~" + gone + "-17.tmp"};
    const std::vector<std::string> kept = {"a.txt.~" + own + "-5.tmp", "b.txt.~" + gone + "-1.tmp", "a.txt.~x-1.tmp",
                                           "a.txt.~" + gone + ".tmp", "a.txt.backup"};
    for (const auto& n : stale) writeText(dir + "/" + n, "half");
    for (const auto& n : kept) writeText(dir + "/" + n, "other");
    std::string reason;
    ASSERT_TRUE(plat::writeFileAtomic(dir + "/a.txt", "whole", reason, sync)) << reason;
    std::vector<std::string> want = kept;
    want.push_back("a.txt");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(plat::listFiles(dir), want);
    // A temporary file made for a writer of its own takes the same name and sweeps too.
    writeText(dir + "/b.txt.~" + gone + "-2.tmp", "half");
    std::string temp;
    const int fd = plat::createTempBeside(dir + "/b.txt", temp);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(temp.rfind(dir + "/b.txt.~" + own + "-", 0), 0u) << temp;
    EXPECT_FALSE(plat::fileExists(dir + "/b.txt.~" + gone + "-1.tmp"));
    EXPECT_FALSE(plat::fileExists(dir + "/b.txt.~" + gone + "-2.tmp"));
  }
}

TEST(Folders, AtomicWriteRefusedHalfWayKeepsTheOldFile) {
  TempFolders tf;
  const std::string f = tf.root() + "/kept.bin";
  const std::string bytes(size_t(6) << 20, 'x');
  std::string large((size_t(9) << 20) + 3, '\0');
  for (size_t k = 0; k < large.size(); ++k) large[k] = char('a' + (k * 13 + k / 5000) % 26);
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*before)(int) = signal(SIGXFSZ, SIG_IGN);
  for (plat::Sync sync : {plat::Sync::ToDisk, plat::Sync::None}) {
    for (const int kind : {0, 1, 2}) {
      const bool filled = kind != 0;
      const std::string was = kind == 2 ? large : std::string("old");
      writeText(f, was);
      rlimit small = old;
      small.rlim_cur = size_t(1) << 20;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
      size_t at = 0, calls = 0;
      auto fill = [&](char* to, size_t room) {
        const size_t n = std::min({room, bytes.size() - at, size_t(50000) + (calls++ % 4) * 60000});
        std::memcpy(to, bytes.data() + at, n);
        at += n;
        return n;
      };
      std::string reason;
      const bool ok = filled ? plat::writeFileAtomic(f, fill, reason, sync) : plat::writeFileAtomic(f, bytes, reason, sync);
      setrlimit(RLIMIT_FSIZE, &old);
      EXPECT_FALSE(ok);
      EXPECT_EQ(reason, std::strerror(EFBIG));
      EXPECT_TRUE(readText(f) == was);
      EXPECT_EQ(plat::listFiles(tf.root()), std::vector<std::string>{"kept.bin"});
      if (filled) {
        EXPECT_LT(at, bytes.size());  // the making stops once a piece was refused
      }
    }
  }
  signal(SIGXFSZ, before);
  // Without the limit the large file is replaced.
  writeText(f, large);
  std::string reason;
  ASSERT_TRUE(plat::writeFileAtomic(f, bytes, reason)) << reason;
  EXPECT_TRUE(readText(f) == bytes);
}

TEST(Folders, PathHelpers) {
  EXPECT_EQ(plat::joinPath("/a/b", "tables\\color.tab"), "/a/b/tables/color.tab");
  EXPECT_EQ(plat::joinPath("/a/b/", "/c"), "/a/b/c");
  EXPECT_EQ(plat::fileNameOf("/x/y/z.fas"), "z.fas");
  EXPECT_EQ(plat::folderOf("/x/y/z.fas"), "/x/y");
  EXPECT_EQ(plat::changeExtension("/x/y.abi", ".scf"), "/x/y.scf");
  EXPECT_EQ(plat::changeExtension("/x.d/y", ".scf"), "/x.d/y.scf");
}

}  // namespace

namespace {

void waitUntil(const bool& flag) {
  QElapsedTimer t;
  t.start();
  while (!flag && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Standard input and output files, the child's own environment, the tail of its standard
// error, and a start whose end is reported from the event loop.
TEST(Process, FilesEnvironmentErrorTailAndReportedEnd) {
  TempFolders tf;
  const std::string in = tf.root() + "/in.txt", out = tf.root() + "/out.txt";
  writeText(in, "from stdin\n");
  std::string noise(6000, 'e');
  plat::ProcessRequest r{"/bin/sh", {"-c", "cat; printf '%s' \"$VELMORA_TEST_VALUE\"; printf '" + noise +
                                               "tail' >&2; exit 4"}};
  r.stdinFile = in;
  r.stdoutFile = out;
  r.env = {{"VELMORA_TEST_VALUE", "child only"}};
  r.wait = false;
  bool ended = false;
  plat::ProcessResult got;
  plat::processRunner().start(r, [&](const plat::ProcessResult& x) {
    ended = true;
    got = x;
  });
  EXPECT_FALSE(ended);  // never inside the call
  waitUntil(ended);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(got.started);
  EXPECT_EQ(got.exitCode, 4);
  EXPECT_EQ(readText(out), "from stdin\nchild only");
  EXPECT_EQ(got.errorTail.size(), 4096u);
  EXPECT_EQ(got.errorTail.substr(got.errorTail.size() - 4), "tail");
  EXPECT_EQ(getenv("VELMORA_TEST_VALUE"), nullptr);

  ended = false;
  plat::processRunner().start({"/no/such/program", {}}, [&](const plat::ProcessResult& x) {
    ended = true;
    got = x;
  });
  waitUntil(ended);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(got.started);
}

}  // namespace

namespace {

// Starts a waited run, which returns at once, and turns the event loop until the command
// continued.
plat::ProcessResult waitedRun(const plat::ProcessRequest& r, const std::string& what, QWidget* window = nullptr) {
  bool done = false;
  plat::ProcessResult got;
  plat::runWaiting(r, what, [&](const plat::ProcessResult& res) {
    got = res;
    done = true;
  }, window);
  EXPECT_FALSE(done);  // never inside the call
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(done);
  return got;
}

QDialog* shownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "runProgress" && w->isVisible()) return static_cast<QDialog*>(w);
  return nullptr;
}

bool processGone(pid_t pid, int ms) {
  QElapsedTimer gone;
  gone.start();
  while (::kill(pid, 0) == 0 && gone.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return ::kill(pid, 0) != 0;
}

// A run waited for lets the event loop go on; after a moment its progress window shows, not
// modal, and its Cancel ends the child together with what the child started.
TEST(Process, WaitedRunShowsProgressAndCancelEndsItsProgramGroup) {
  TempFolders tf;
  const std::string pidFile = tf.root() + "/pid";
  plat::ProcessRequest r{"/bin/sh", {"-c", "sleep 30 & echo $! > " + plat::shellQuote(pidFile) + "; wait"}};
  bool ticked = false, sawProgress = false, modal = true;
  std::string label;
  QTimer::singleShot(100, [&] { ticked = plat::runsWaitedFor() == 1; });
  QTimer::singleShot(1000, [&] {
    QDialog* w = shownProgress();
    if (!w) return;
    sawProgress = true;
    modal = w->isModal() || QApplication::activeModalWidget() != nullptr;
    label = w->findChild<QLabel*>("runLabel")->text().toStdString();
    w->findChild<QPushButton*>("cancelRun")->click();
  });
  QElapsedTimer clock;
  clock.start();
  const plat::ProcessResult res = waitedRun(r, "the sleeper");
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(sawProgress);
  EXPECT_FALSE(modal);
  EXPECT_EQ(label, "Running the sleeper ...");
  EXPECT_TRUE(res.started);
  EXPECT_TRUE(res.cancelled);
  EXPECT_EQ(plat::runFailure("Sleeper", res), "Sleeper was cancelled.");
  EXPECT_EQ(plat::runsWaitedFor(), 0);
  EXPECT_EQ(shownProgress(), nullptr);
  // The grandchild went with it.
  const pid_t grandchild = pid_t(std::atoi(readText(pidFile).c_str()));
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(processGone(grandchild, 5000));
  // A quick run shows no window and reports as it ended.
  const plat::ProcessResult quick = waitedRun({"/bin/sh", {"-c", "echo one >&2; echo 'two  ' >&2; exit 3"}}, "q");
  EXPECT_FALSE(quick.cancelled);
  EXPECT_EQ(quick.exitCode, 3);
  EXPECT_EQ(plat::lastErrorLine(quick.errorTail), "two  ");
  EXPECT_EQ(shownProgress(), nullptr);
}

// The progress window is a window of its own, kept above the window whose command waits: a
// dialog that was up when it showed, and goes during the run, takes nothing with it, and
// that window cannot close under its command.
TEST(Process, ProgressIsAWindowOfItsOwnAboveItsCommandsWindow) {
  QWidget main;
  main.show();
  auto* modal = new QDialog(&main);
  modal->setModal(true);
  modal->show();
  QPointer<QDialog> progress;
  bool aboveMain = false, waits = false;
  QTimer::singleShot(700, [&] {
    progress = shownProgress();
    if (!progress) return;
    aboveMain = progress->parentWidget() == nullptr && progress->windowHandle() &&
                progress->windowHandle()->transientParent() == main.windowHandle();
    waits = plat::commandWaits(&main);
    delete modal;  // a dialog that was up goes during the run
  });
  QTimer::singleShot(1200, [&] {
    if (progress) progress->findChild<QPushButton*>("cancelRun")->click();
  });
  const plat::ProcessResult res = waitedRun({"/bin/sh", {"-c", "sleep 30"}}, "the sleeper", &main);
  EXPECT_TRUE(aboveMain);
  EXPECT_TRUE(waits);
  EXPECT_TRUE(res.cancelled);  // its Cancel was still there to press
  EXPECT_FALSE(plat::commandWaits(&main));
  EXPECT_EQ(shownProgress(), nullptr);
}

// A second waited run never holds the first: the first command continues when its own
// program ends, and its progress window goes then.
TEST(Process, ASecondWaitedRunDoesNotHoldTheFirst) {
  bool firstDone = false, secondDone = false;
  plat::CancelRun cancelSecond;
  plat::runWaiting({"/bin/sh", {"-c", "sleep 0.6"}}, "ClustalW", [&](const plat::ProcessResult& r) {
    firstDone = !r.cancelled && r.exitCode == 0;
  });
  QTimer::singleShot(100, [&] {
    cancelSecond = plat::runWaiting({"/bin/sh", {"-c", "sleep 30"}}, "blastn",
                                    [&](const plat::ProcessResult& r) { secondDone = r.cancelled; });
  });
  QElapsedTimer t;
  t.start();
  while (!firstDone && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(firstDone);
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(plat::runsWaitedFor(), 1);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
  std::vector<std::string> labels;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "runProgress" && w->isVisible())
      labels.push_back(w->findChild<QLabel*>("runLabel")->text().toStdString());
  EXPECT_EQ(labels, std::vector<std::string>{"Running blastn ..."});
  ASSERT_TRUE(cancelSecond);
  cancelSecond();
  while (!secondDone && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(secondDone);
}

std::vector<QDialog*> shownProgresses() {
  std::vector<QDialog*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "runProgress" && w->isVisible()) shown.push_back(static_cast<QDialog*>(w));
  return shown;
}

// Ends every run started here and waits until each command has continued.
void endRuns(const std::vector<plat::CancelRun>& cancels) {
  for (const auto& c : cancels)
    if (c) c();
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsWaitedFor() == 0 && plat::runsGoing() == 0; }, 10000));
}

// Runs from one window, and from none: each progress window names its program and the
// document the run is for (the window's caption, or the one named) by its file name, the
// whole path on a line of its own and in its tip; a second run under one name is numbered.
// None opens where another is shown, so none hides another and a Cancel visibly takes its
// own window away.
TEST(Process, ProgressWindowsNameTheirRunAndOpenClearOfEachOther) {
  QWidget main, other, text;
  main.setWindowTitle("/home/lab/deep/run7/three.fas");
  main.setGeometry(100, 100, 800, 600);
  main.show();
  other.setWindowTitle("other.fas");
  other.setGeometry(100, 100, 800, 600);  // over the first: its runs' windows share the spot
  other.show();
  text.setWindowTitle("Text: /data/rmap.txt");
  text.show();
  struct Case {
    const char* what;
    QWidget* window;
    const char* document;
    const char* label;
    const char* whole;  // the second line and the tip; empty: none
  };
  const Case cases[] = {
      {"ClustalW", &main, "", "Running ClustalW for \"three.fas\" ...", "/home/lab/deep/run7/three.fas"},
      {"ClustalW", &main, "", "Running ClustalW for \"three.fas\" (2) ...", "/home/lab/deep/run7/three.fas"},
      {"ClustalW", nullptr, "/elsewhere/three.fas", "Running ClustalW for \"three.fas\" (3) ...", "/elsewhere/three.fas"},
      {"blastn", &other, "", "Running blastn for \"other.fas\" ...", ""},
      {"readseq", &text, "", "Running readseq for \"Text: rmap.txt\" ...", "Text: /data/rmap.txt"},
      {"Tool", nullptr, "fed.fas", "Running Tool for \"fed.fas\" ...", ""},  // fed from a window that does not wait
      {"readseq", nullptr, "", "Running readseq ...", ""},
  };
  std::vector<plat::CancelRun> cancels;
  std::vector<std::string> want;
  for (const Case& c : cases) {
    cancels.push_back(
        plat::runWaiting({"/bin/sh", {"-c", "sleep 30"}}, c.what, [](const plat::ProcessResult&) {}, c.window, c.document));
    want.push_back(std::string(c.label) + "|" + c.whole);
  }
  const size_t n = std::size(cases);
  EXPECT_TRUE(testing_support::waitUntil([&] { return shownProgresses().size() == n; }, 5000));
  std::vector<std::string> labels;
  std::vector<std::pair<QPoint, std::string>> places;
  for (QDialog* w : shownProgresses()) {
    const std::string label = w->findChild<QLabel*>("runLabel")->text().toStdString();
    const auto* whole = w->findChild<QLabel*>("runDocument");
    labels.push_back(label + "|" + (whole ? whole->text().toStdString() : ""));
    EXPECT_EQ(w->toolTip().toStdString(), whole ? whole->text().toStdString() : "") << label;
    // The title names the same.
    EXPECT_EQ("Running " + w->windowTitle().toStdString() + " ...", label);
    places.emplace_back(w->pos(), label);
  }
  std::sort(labels.begin(), labels.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(labels, want);
  for (size_t a = 0; a < places.size(); ++a)
    for (size_t b = a + 1; b < places.size(); ++b)
      EXPECT_NE(places[a].first, places[b].first) << places[a].second << " and " << places[b].second;
  // The first run's number is free again once it has ended: the next run under that name takes it.
  cancels[0]();
  ASSERT_TRUE(testing_support::waitUntil([&] { return shownProgresses().size() == n - 1; }, 10000));
  cancels.push_back(plat::runWaiting({"/bin/sh", {"-c", "sleep 30"}}, "ClustalW", [](const plat::ProcessResult&) {}, &main));
  EXPECT_TRUE(testing_support::waitUntil([&] { return shownProgresses().size() == n; }, 5000));
  int unnumbered = 0;
  for (QDialog* w : shownProgresses()) unnumbered += w->windowTitle() == "ClustalW for \"three.fas\"";
  EXPECT_EQ(unnumbered, 1);
  endRuns(cancels);
  EXPECT_TRUE(shownProgresses().empty());
}

// A form of the waiting window that shows later would hide the progress window: it comes up
// again above it. A modal question stays on top, and another window's forms leave it be.
TEST(Process, AProgressWindowComesUpAgainAboveItsWindowsLaterForms) {
  QWidget main, other;
  main.show();
  other.show();
  const plat::CancelRun cancel =
      plat::runWaiting({"/bin/sh", {"-c", "sleep 30"}}, "ClustalW", [](const plat::ProcessResult&) {}, &main);
  ASSERT_TRUE(testing_support::waitUntil([] { return shownProgress() != nullptr; }, 5000));
  // Each raise() tells the widget its place in the stack changed.
  struct Raises : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::ZOrderChange;
      return false;
    }
  } raises;
  shownProgress()->installEventFilter(&raises);
  struct Case {
    const char* form;
    QWidget* owner;
    bool modal, raised;
  };
  const Case cases[] = {
      {"a form of its window", &main, false, true},
      {"a modal question of its window", &main, true, false},
      {"a form of another window", &other, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    raises.n = 0;
    auto* form = new QDialog(c.owner);
    form->setModal(c.modal);
    form->show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raises.n > 0, c.raised);
    delete form;
  }
  endRuns({cancel});
}

// Quitting names the programs still running, a line each in the order they started; one
// that ends without asking (a sound) is not named. No keeps them all.
TEST(Process, TheExitQuestionNamesTheProgramsStillRunning) {
  QWidget main;
  main.setWindowTitle("three.fas");
  main.show();
  enum Kind { Clustal, Started, Sound };
  struct Case {
    std::vector<Kind> runs;
    const char* question;
  };
  const Case cases[] = {
      {{Clustal}, "An outside program is still running.\nClustalW for \"three.fas\"\nEnd it and exit?"},
      {{Sound, Clustal}, "An outside program is still running.\nClustalW for \"three.fas\"\nEnd it and exit?"},
      {{Clustal, Started, Clustal},
       "3 outside programs are still running.\nClustalW for \"three.fas\"\nsleep\nClustalW for \"three.fas\" (2)\n"
       "End them and exit?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    testing_support::ScriptedDialogs dialogs;
    std::vector<plat::CancelRun> cancels;
    for (Kind k : c.runs) {
      plat::ProcessRequest r{"/bin/sleep", {"30"}, "", false};
      if (k == Clustal) {
        cancels.push_back(plat::runWaiting(r, "ClustalW", [](const plat::ProcessResult&) {}, &main));
      } else {
        r.endsWithoutAsking = k == Sound;
        cancels.push_back(plat::processRunner().start(r, [](const plat::ProcessResult&) {}));
      }
    }
    dialogs.answerMessage(plat::No);
    EXPECT_EQ(plat::endRunsBeforeQuitting(), plat::QuitAnswer::Stay);
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.question});
    EXPECT_EQ(plat::runsGoing(), int(c.runs.size()) - (c.runs[0] == Sound ? 1 : 0));
    endRuns(cancels);
  }
}

// Work a run does before its program starts is part of the run: it goes on a thread of its own
// while the windows are served, under the run's progress window; its end starts the program
// with the request the work completed. Cancel, or quitting (which asks about it by the run's
// name), ends it, and the program never starts.
TEST(Process, ARunsOwnWorkBeforeItsProgramIsPartOfTheRun) {
  QWidget main;
  main.setWindowTitle("three.fas");
  main.show();
  enum End { ByItself, Cancel, Quit };
  for (const End end : {ByItself, Cancel, Quit}) {
    SCOPED_TRACE(int(end));
    testing_support::ScriptedProcesses procs;
    testing_support::ScriptedDialogs dialogs;
    std::atomic<bool> working{false}, release{false};
    std::optional<plat::ProcessResult> got;
    // The worker and the run's end use the locals above: a failed ASSERT returns only once
    // both are done.
    struct Ended {
      std::atomic<bool>& release;
      ~Ended() {
        release = true;
        testing_support::waitForRuns();
      }
    } ended{release};
    plat::runWaiting(
        {"/bin/true"}, "makeblastdb", [&](const plat::ProcessResult& res) { got = res; }, &main, "",
        [&](plat::ProcessRequest& r, const std::atomic<bool>& stop) {
          working = true;
          for (int i = 0; i < 2000 && !stop && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          r.workDir = "/tmp";
          return true;
        });
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(testing_support::waitUntil([&] { return working && shownProgress() != nullptr; }, 5000));
    EXPECT_TRUE(plat::commandWaits(&main));
    if (end == ByItself) {
      release = true;
    } else if (end == Cancel) {
      shownProgress()->findChild<QPushButton*>("cancelRun")->click();
    } else {
      dialogs.answerMessage(plat::Yes);
      EXPECT_EQ(plat::endRunsBeforeQuitting(), plat::QuitAnswer::Later);
      EXPECT_EQ(dialogs.messageTexts(),
                std::vector<std::string>{"An outside program is still running.\nmakeblastdb for \"three.fas\"\n"
                                         "End it and exit?"});
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }, 15000));
    EXPECT_EQ(got->started, end == ByItself);
    EXPECT_EQ(got->cancelled, end != ByItself);
    ASSERT_EQ(procs.runs.size(), end == ByItself ? 1u : 0u);
    if (end == ByItself) {
      EXPECT_EQ(procs.runs[0].workDir, "/tmp");
    }
    EXPECT_EQ(plat::runsWaitedFor(), 0);
    EXPECT_EQ(plat::runsGoing(), 0);
    if (end == Quit) {
      EXPECT_EQ(plat::endRunsBeforeQuitting(), plat::QuitAnswer::Quit);
    }
  }
}

// Cancel ends the whole group even when the child it started has ended already: a grandchild
// that ignores SIGTERM is killed a moment later.
TEST(Process, CancelEndsTheGroupAfterItsChildHasGone) {
  TempFolders tf;
  const std::string pidFile = tf.root() + "/pid";
  // The script obeys SIGTERM; what it started does not.
  const std::string deaf = "trap '' TERM; echo $$ > " + plat::shellQuote(pidFile) + "; sleep 30";
  plat::ProcessRequest r{"/bin/sh", {"-c", "sh -c " + plat::shellQuote(deaf) + " & wait"}};
  r.wait = false;
  bool ended = false;
  plat::ProcessResult got;
  plat::CancelRun cancel = plat::processRunner().start(r, [&](const plat::ProcessResult& x) {
    got = x;
    ended = true;
  });
  QElapsedTimer t;
  t.start();
  while (readText(pidFile).empty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const pid_t grandchild = pid_t(std::atoi(readText(pidFile).c_str()));
  ASSERT_GT(grandchild, 0);
  cancel();
  while (!ended && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(got.cancelled);
  const pid_t group = ::getpgid(grandchild);
  EXPECT_TRUE(processGone(grandchild, 5000));
  if (group > 0 && ::kill(grandchild, 0) == 0) ::kill(-group, SIGKILL);
}

TEST(Process, FailureTextNamesTheExitCodeAndLastErrorLine) {
  struct Case {
    plat::ProcessResult r;
    const char* want;
  };
  const Case cases[] = {
      {{true, 0, "warnings only\n"}, ""},
      {{false, -1, ""}, "Tool could not be started."},
      {{true, 2, "first\nlast line\n\n  \n"}, "Tool ended with exit code 2.\nlast line"},
      {{true, 1, "one\r\ntwo\r\n"}, "Tool ended with exit code 1.\ntwo"},
      {{true, 7, ""}, "Tool ended with exit code 7."},
      {{true, -1, "Killed"}, "Tool was ended by a signal.\nKilled"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::runFailure("Tool", c.r), c.want) << c.want;
}

}  // namespace

namespace {

// Whether the process has ended within ms: gone, or a zombie nobody has reaped yet.
bool processEnds(pid_t pid, int ms) {
  auto ended = [pid] {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(f, stat);
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
  };
  QElapsedTimer t;
  t.start();
  while (!ended() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return ended();
}

pid_t pidIn(const std::string& path, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (readText(path).find('\n') == std::string::npos && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pid_t(std::atoi(readText(path).c_str()));
}

// A program on PATH that ends well at once and leaves a sleeper deaf to SIGTERM behind: what
// a run leaves ends with it, however the run was waited for, unless the run leaves its
// program its children (a user's script that opens a viewer); a program started without
// waiting (a browser, a viewer) is meant to outlive the command and stays.
TEST(Process, WhatARunLeavesRunningEndsWithTheRun) {
  TempFolders tf;
  const std::string bin = tf.root() + "/bin";
  writeText(bin + "/leaver", "#!/bin/sh\ntrap '' TERM\nsleep 30 &\necho $! > \"$LEFT_PID\"\nexit 0\n");
  chmod((bin + "/leaver").c_str(), 0755);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  const std::string program = plat::locateProgram("leaver.exe", tf.programDir());
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(program, bin + "/leaver");
  enum Way { Waited, Started, Detached };
  struct Case {
    Way way;
    const char* name;
    bool leaves, stays;
  };
  const Case cases[] = {{Detached, "detached", false, true},
                        {Waited, "waited", false, false},
                        {Started, "started", false, false},
                        {Waited, "waited-leaves", true, true},
                        {Started, "started-leaves", true, true}};
  int reports = 0, expected = 0;
  std::vector<pid_t> left;
  for (const Case& c : cases) {
    plat::ProcessRequest r{program, {}, tf.root(), c.way != Detached};
    r.env = {{"LEFT_PID", tf.root() + "/" + c.name}};
    r.leavesItsChildren = c.leaves;
    auto report = [&reports](const plat::ProcessResult& res) {
      EXPECT_EQ(res.exitCode, 0);
      ++reports;
    };
    if (c.way == Waited) {
      plat::runWaiting(r, c.name, report);
      ++expected;
    } else if (c.way == Started) {
      plat::processRunner().start(r, report);
      ++expected;
    } else {
      EXPECT_TRUE(plat::processRunner().run(r).started);
    }
  }
  for (const Case& c : cases) left.push_back(pidIn(tf.root() + "/" + c.name));
  QElapsedTimer t;
  t.start();
  while (reports < expected && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(reports, expected);
  for (size_t k = 0; k < left.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    ASSERT_GT(left[k], 0);
    if (!cases[k].stays) {
      EXPECT_TRUE(processEnds(left[k], 5000));
    }
  }
  EXPECT_TRUE(testing_support::waitUntil([] { return plat::runsGoing() == 0; }, 3000));
  for (size_t k = 0; k < left.size(); ++k) {
    if (cases[k].stays) {
      EXPECT_FALSE(processEnds(left[k], 0)) << cases[k].name;
    }
    ::kill(left[k], SIGKILL);
  }
}

// A start removes the private folders, in its temp folder, of programs that have gone
// (their owner file no longer locked, whatever pid it names); it keeps a live program's, a
// folder without an owner file, anything of other names, and never follows a link.
TEST(Folders, AStartRemovesOnlyTheFoldersOfProgramsThatHaveGone) {
  TempFolders tf;
  const std::string base = tf.root() + "/tmp", elsewhere = tf.root() + "/elsewhere";
  const std::string ownPid = std::to_string(getpid()) + "\n";  // a live pid, as a reused one would be
  auto folder = [&](const std::string& dir, bool owner) {
    writeText(dir + "/~fasta.tmp", ">q\nACGT\n");
    writeText(dir + "/velmora-nested/~out.tmp", "x");
    if (owner) writeText(dir + "/.owner", ownPid);
  };
  folder(base + "/velmora-dead01", true);
  ASSERT_EQ(symlink((elsewhere + "/kept.txt").c_str(), (base + "/velmora-dead01/link").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), (base + "/velmora-dead01/linkdir").c_str()), 0);
  folder(base + "/velmora-live01", true);
  const int held = ::open((base + "/velmora-live01/.owner").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as its live program holds it
  folder(base + "/velmora-nolock", false);
  folder(elsewhere, true);
  writeText(elsewhere + "/kept.txt", "kept");
  ASSERT_EQ(symlink(elsewhere.c_str(), (base + "/velmora-link01").c_str()), 0);
  folder(base + "/velmora-ownlnk", false);
  ASSERT_EQ(symlink((elsewhere + "/.owner").c_str(), (base + "/velmora-ownlnk/.owner").c_str()), 0);
  folder(base + "/velmora-toolong", true);
  folder(base + "/other-abc123", true);
  writeText(base + "/velmora-file01", "a file");
  const std::vector<std::string> kept = {"other-abc123", "velmora-file01", "velmora-link01", "velmora-live01",
                                         "velmora-nolock", "velmora-ownlnk", "velmora-toolong"};
  auto names = [&base] {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(base)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  };
  {
    plat::PrivateTempFile first(base, "~out.tmp");  // the first folder of this run in that place
    ASSERT_TRUE(first.ok());
    std::vector<std::string> want = kept;
    want.push_back(plat::fileNameOf(plat::folderOf(first.path())));
    std::sort(want.begin(), want.end());
    // Its sweep goes on aside.
    EXPECT_TRUE(testing_support::waitUntil([&] { return names() == want; }, 10000));
    EXPECT_EQ(names(), want);
    // Its own folder is told from a gone one by its lock.
    const int probe = ::open((plat::folderOf(first.path()) + "/.owner").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
    plat::removeAbandonedPrivateFolders(base);
    EXPECT_EQ(names(), want);
  }
  EXPECT_EQ(names(), kept);
  EXPECT_EQ(readText(elsewhere + "/kept.txt"), "kept");
  EXPECT_EQ(readText(elsewhere + "/~fasta.tmp"), ">q\nACGT\n");
  // Once its program lets go, the live one goes at the next start too.
  ::close(held);
  plat::removeAbandonedPrivateFolders(base);
  EXPECT_FALSE(plat::folderExists(base + "/velmora-live01"));
}

// A folder that a killed program left, holding many files.
std::string abandonedFolder(const std::string& dir, int subfolders, int files) {
  writeText(dir + "/.owner", "1\n");
  for (int sub = 0; sub < subfolders; ++sub) {
    const std::string folder = dir + "/velmora-nest" + std::to_string(sub);
    plat::createFolders(folder);
    for (int i = 0; i < files; ++i) ::close(::open((folder + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  }
  return dir;
}

// The sweep of the folders killed programs left holds up nothing: the first folder made in
// a place (as the start makes the program's own) is there at once, however many files a gone
// program's folder holds; that folder goes a moment later, the new one stays. Stopped as the
// program ends, a sweep leaves a half emptied folder its owner file, so the next start takes
// the rest.
TEST(Folders, TheSweepOfGoneProgramsFoldersHoldsUpNothing) {
  TempFolders tf;
  const std::string base = tf.root() + "/tmp";
  const std::string dead = abandonedFolder(base + "/velmora-dead01", 4, 1000);
  const std::string own = plat::makeOwnedPrivateFolder(base);
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(plat::folderExists(dead));  // its four thousand files are being removed meanwhile
  EXPECT_TRUE(testing_support::waitUntil([&] { return !plat::folderExists(dead); }, 20000));
  EXPECT_TRUE(plat::folderExists(own));
  const int probe = ::open((own + "/.owner").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);  // still its owner's
  ::close(probe);
  plat::removeOwnedPrivateFolder(own);

  const std::string half = abandonedFolder(base + "/velmora-half01", 8, 1000);
  auto nests = [&half] {
    int n = 0;
    for (int sub = 0; sub < 8; ++sub) n += plat::folderExists(half + "/velmora-nest" + std::to_string(sub));
    return n;
  };
  plat::sweepAbandonedPrivateFoldersAside(base);
  QElapsedTimer t;
  t.start();
  while (nests() == 8 && t.elapsed() < 10000) {
  }
  plat::stopPrivateFolderSweeps();
  ASSERT_TRUE(plat::folderExists(half)) << "the sweep ended before it was stopped";
  EXPECT_GT(nests(), 0);
  EXPECT_TRUE(plat::fileExists(half + "/.owner"));
  plat::removeAbandonedPrivateFolders(base);
  EXPECT_FALSE(plat::folderExists(half));
  // Sweeps start again after a stop.
  const std::string later = abandonedFolder(base + "/velmora-later1", 1, 10);
  plat::sweepAbandonedPrivateFoldersAside(base);
  EXPECT_TRUE(testing_support::waitUntil([&] { return !plat::folderExists(later); }, 10000));
}

// Another user's folder is never swept, though its owner file is free and its name ours: a
// program run as root must not remove what belongs to someone else.
TEST(Folders, AStartKeepsAnotherUsersFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a folder that another user owns";
  TempFolders tf;
  const std::string base = tf.root() + "/tmp";
  for (const std::string name : {"velmora-theirs", "velmora-mine01"}) {
    writeText(base + "/" + name + "/~fasta.tmp", ">q\nACGT\n");
    writeText(base + "/" + name + "/.owner", "1\n");
  }
  const uid_t nobody = 65534;
  for (const std::string path : {"/velmora-theirs", "/velmora-theirs/.owner", "/velmora-theirs/~fasta.tmp"})
    ASSERT_EQ(::chown((base + path).c_str(), nobody, nobody), 0) << std::strerror(errno);
  plat::removeAbandonedPrivateFolders(base);
  EXPECT_FALSE(plat::folderExists(base + "/velmora-mine01"));  // the sweep ran
  EXPECT_EQ(readText(base + "/velmora-theirs/~fasta.tmp"), ">q\nACGT\n");
}

// The dying child's part: its start in `base`, a run of a script that leaves a program of its
// own running (as the internet BLAST client's script does), then SIGKILL.
[[noreturn]] void startARunAndGetKilled(const std::string& base, const std::string& own) {
  const std::string script = base + "/search.sh";
  writeText(script, "trap '' TERM\nsleep 30 &\necho $$ $! > pids.new && mv pids.new pids\nwait\n");
  // The run must not hold this child's pipe to the test, or the test would wait for the run.
  for (int fd = 3; fd < 1024; ++fd)
    if (const int flags = ::fcntl(fd, F_GETFD); flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  plat::processRunner().start({"/bin/sh", {script}, base, false}, [](const plat::ProcessResult&) {});
  pidIn(base + "/pids");
  writeText(base + "/own", own);
  ::kill(::getpid(), SIGKILL);
  ::_exit(3);
}

// A program killed outright: its run's program and what that started end with it, and the
// next start removes the folder it left and keeps a live program's.
TEST(ProcessDeathTest, AKilledProgramsRunsEndAndTheNextStartRemovesItsFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its top: it takes the folder made here from the
  // environment, and its start there keeps this live program's folder and makes its own.
  std::string base;
  if (const char* handed = getenv("VELMORA_DYING_BASE")) {
    base = handed;
  } else {
    std::string templ = QDir::tempPath().toStdString() + "/runs-end-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    base = templ;
    setenv("VELMORA_DYING_BASE", base.c_str(), 1);
  }
  const std::string own = plat::privateTempFolder(base);
  ASSERT_FALSE(own.empty());
  EXPECT_EXIT(startARunAndGetKilled(base, own), testing::KilledBySignal(SIGKILL), "");
  unsetenv("VELMORA_DYING_BASE");
  std::istringstream pids(readText(base + "/pids"));
  pid_t script = 0, left = 0;
  pids >> script >> left;
  ASSERT_GT(script, 0);
  ASSERT_GT(left, 0);
  EXPECT_TRUE(processEnds(script, 5000));
  EXPECT_TRUE(processEnds(left, 5000));
  ::kill(-script, SIGKILL);
  std::string dead = readText(base + "/own");
  ASSERT_NE(dead, own);
  EXPECT_TRUE(plat::folderExists(dead));
  EXPECT_TRUE(plat::folderExists(own));
  plat::removeAbandonedPrivateFolders(base);
  EXPECT_FALSE(plat::folderExists(dead));
  EXPECT_TRUE(plat::folderExists(own));
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}

// A program killed outright while a run goes, with only `ways` of ending the run with it on:
// the run's script and the program it left running, once the killed program has gone.
std::pair<pid_t, pid_t> killedWhileARunGoes(const plat::EndingWithUs& ways, std::string& base) {
  // The child runs the test again from its top and takes the folder made here.
  if (const char* handed = getenv("VELMORA_DYING_BASE")) {
    base = handed;
  } else {
    std::string templ = QDir::tempPath().toStdString() + "/runs-end-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) return {0, 0};
    base = templ;
    setenv("VELMORA_DYING_BASE", base.c_str(), 1);
  }
  EXPECT_EXIT(
      {
        const plat::EndingWithUsForTests only(ways);
        startARunAndGetKilled(base, "");
      },
      testing::KilledBySignal(SIGKILL), "");
  unsetenv("VELMORA_DYING_BASE");
  std::istringstream pids(readText(base + "/pids"));
  pid_t script = 0, left = 0;
  pids >> script >> left;
  return {script, left};
}

// Each way on its own. The parent-death signal ends the run's program, though not what that
// started: that is the watcher's part.
TEST(ProcessDeathTest, TheParentDeathSignalAloneEndsTheRunsProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string base;
  const auto [script, left] = killedWhileARunGoes({.parentDeathSignal = true, .watcher = false}, base);
  ASSERT_GT(script, 0);
  ASSERT_GT(left, 0);
  EXPECT_TRUE(processEnds(script, 5000));
  EXPECT_FALSE(processEnds(left, 500)) << "something besides the parent-death signal ended the run";
  ::kill(-script, SIGKILL);
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}

// The watcher ends the run's whole group: its program and what that started.
TEST(ProcessDeathTest, TheWatcherAloneEndsTheRunsWholeGroup) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string base;
  const auto [script, left] = killedWhileARunGoes({.parentDeathSignal = false, .watcher = true}, base);
  ASSERT_GT(script, 0);
  ASSERT_GT(left, 0);
  EXPECT_TRUE(processEnds(script, 5000));
  EXPECT_TRUE(processEnds(left, 5000));
  ::kill(-script, SIGKILL);
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}

}  // namespace
