// SIGTERM, SIGHUP and SIGINT are File > Exit: a closed terminal or a kill by PID asks every
// save question before anything closes, and a second signal while they are up changes no
// answer. Signals are sent for real, to a child process: one could end the test program.
#include "app/textwindow.h"
#include "harness/folders_fixture.h"
#include "mainframe_fixture.h"
#include "platform/quitsignals.h"
#include "platform/richtext.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

// The three signals as a program started from a terminal has them.
void defaultSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::signal(sig, SIG_DFL);
}

// Whether the process has a handler of its own for the signal (its status's SigCgt mask).
bool catches(qint64 pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// The program itself with nothing to save: each signal ends it as Exit does, normally, once
// it is up; unhandled, the signal would end it at once, killed.
TEST(ExitSignalsProgram, EachSignalEndsTheProgramAsExitDoes) {
  testing_support::TempFolders folders;  // the program and settings folders the children inherit
  const int sent[] = {SIGTERM, SIGHUP, SIGINT};
  std::vector<std::unique_ptr<QProcess>> programs;
  for (size_t i = 0; i < std::size(sent); ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    // Whatever this test was started with: a signal ignored from the start stays ignored.
    p->setChildProcessModifier([] { defaultSignals(); });
    p->start(VELMORA_PROGRAM, {});
    ASSERT_TRUE(p->waitForStarted());
    programs.push_back(std::move(p));
  }
  for (size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(sent[i]);
    QProcess& p = *programs[i];
    // Generous: a sanitized start on a loaded machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!catches(p.processId(), sent[i]) && p.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(catches(p.processId(), sent[i])) << "the program does not handle the signal";
    ::kill(pid_t(p.processId()), sent[i]);
    const bool ended = p.waitForFinished(60000);
    if (!ended) p.kill(), p.waitForFinished();
    ASSERT_TRUE(ended) << "still running after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
}

struct ExitSignalsTest : MainFrameTest {
  TMainForm* typedText() {
    frame->item("NewText1")->trigger();
    TMainForm* t = nullptr;
    for (QWidget* w : frame->childWindows())
      if (auto* f = qobject_cast<TMainForm*>(w)) t = f;
    if (!t) return nullptr;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(t->RichEdit1->view(), &press);
    return t;
  }
};

// Turns the event loop for a moment: a signal sent reaches the frame meanwhile.
void turnLoop(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(ExitSignalsTest, ASignalAsksEveryQuestionAndASecondOneChangesNoAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    int windows;                      // new texts typed into
    int sig;                          // the signal sent
    int secondWhileAsked;             // sent while the first question is up (0: none)
    std::vector<plat::Button> answers;
    std::vector<std::string> asked;   // the questions, in order
    bool ends;
  };
  const std::string one = "Save Changes to Untitled Text?", two = "Save Changes to Untitled Text (2)?";
  const std::vector<Case> cases = {
      {"SIGTERM, No", 1, SIGTERM, 0, {plat::No}, {one}, true},
      {"SIGHUP, No", 1, SIGHUP, 0, {plat::No}, {one}, true},
      {"SIGINT, No", 1, SIGINT, 0, {plat::No}, {one}, true},
      {"SIGTERM, Cancel", 1, SIGTERM, 0, {plat::Cancel}, {one}, false},
      {"two windows, SIGTERM again under the first question", 2, SIGTERM, SIGTERM, {plat::No, plat::No}, {two, one},
       true},
      {"two windows, SIGHUP under the first question, Cancel at the second", 2, SIGTERM, SIGHUP,
       {plat::No, plat::Cancel}, {two, one}, false},
  };
  EXPECT_EXIT(
      {
        alarm(120);
        defaultSignals();
        int failed = 0;
        for (const Case& c : cases) {
          frame.reset();
          start();
          frame->show();
          plat::quitSignalsCall(frame.get(), [f = frame.get()] { f->exitFromOutside(); });
          std::vector<QPointer<TMainForm>> windows;
          for (int i = 0; i < c.windows; ++i) windows.emplace_back(typedText());
          bool secondSent = false;
          size_t windowsWhileAsked = 0;
          dialogs->whileShown = [&](const plat::MessageRequest&) {
            size_t open = 0;
            for (const QPointer<TMainForm>& w : windows) open += w ? 1 : 0;
            windowsWhileAsked = std::max(windowsWhileAsked, open);
            if (!c.secondWhileAsked || secondSent) return;
            secondSent = true;
            // The question's box is modal on screen, as a real one is.
            QDialog box(frame.get());
            box.setModal(true);
            box.show();
            ::kill(::getpid(), c.secondWhileAsked);
            turnLoop(400);
            box.hide();
          };
          dialogs->messages.clear();
          for (plat::Button b : c.answers) dialogs->answerMessage(b);
          ::kill(::getpid(), c.sig);
          testing_support::waitUntil([&] { return !frame->isVisible(); }, c.ends ? 20000 : 1500);
          turnLoop(300);
          dialogs->whileShown = nullptr;
          std::vector<std::string> asked = dialogs->messageTexts();
          size_t left = 0;
          for (const QPointer<TMainForm>& w : windows) left += w && w->RichEdit1->modified() ? 1 : 0;
          std::ostringstream why;
          if (asked != c.asked) {
            why << " asked:";
            for (const std::string& q : asked) why << " [" << q << "]";
          }
          if (frame->isVisible() == c.ends) why << (c.ends ? " the frame stayed" : " the frame closed");
          if (windowsWhileAsked != size_t(c.windows)) why << " a window closed while a question was up";
          if (!c.ends && left != windows.size()) why << " a window or its text went";
          if (!why.str().empty()) {
            std::cerr << c.what << ":" << why.str() << std::endl;
            ++failed;
          }
          if (!c.ends) {
            // The program goes on: a later signal asks again and No ends it.
            dialogs->messages.clear();
            for (int i = 0; i < c.windows; ++i) dialogs->answerMessage(plat::No);
            ::kill(::getpid(), SIGTERM);
            if (!testing_support::waitUntil([&] { return !frame->isVisible(); }, 20000) ||
                dialogs->messages.size() != size_t(c.windows)) {
              std::cerr << c.what << ": a later signal did not end it" << std::endl;
              ++failed;
            }
          }
        }
        std::cerr << "failed " << failed << std::endl;
        _exit(failed);
      },
      testing::ExitedWithCode(0), "failed 0");
}

}  // namespace
