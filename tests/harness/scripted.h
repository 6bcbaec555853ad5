#pragma once
// Scripted doubles of everything a user or the machine answers: message boxes and
// common dialogs, modal forms, outside programs, screen, clock and clipboard.
// Each records what it was asked; an unexpected request or an unused answer fails the test.
#include "harness/wait.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/process.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ScriptedDialogs : public plat::Dialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;  // fails the test when answers are left over

  // Queue answers in the order the program will ask.
  void answerMessage(plat::Button b);  // for the next message box (an OK-only box needs no answer)
  void answerOpen(std::vector<std::string> files, int filterIndex = 1);
  void answerSave(std::string file, int filterIndex = 1);
  void answerFolder(std::optional<std::string> folder);
  void answerColor(std::optional<unsigned> c);

  // Everything shown, in order.
  std::vector<plat::MessageRequest> messages;
  std::vector<plat::FileRequest> fileRequests;
  std::vector<std::string> folderRequests;
  std::vector<std::string> messageTexts() const;
  // Called as each message box comes up, before it is answered: what the user does while
  // it is on screen (the event loop turns under a real one).
  std::function<void(const plat::MessageRequest&)> whileShown;

  plat::Button message(const plat::MessageRequest& r) override;
  plat::FileAnswer openFile(const plat::FileRequest& r) override;
  plat::FileAnswer saveFile(const plat::FileRequest& r) override;
  std::optional<std::string> selectFolder(const std::string& caption, const std::string& start) override;
  std::optional<unsigned> chooseColor(unsigned initial) override;

 private:
  struct Answer {
    enum Kind { Message, Open, Save, Folder, Color } kind;
    plat::Button button = plat::Ok;
    plat::FileAnswer files;
    std::optional<std::string> folder;
    std::optional<unsigned> color;
  };
  Answer take(Answer::Kind k, const char* what);
  std::deque<Answer> answers_;
  plat::Dialogs* previous_;
};

// Plays modal forms: each script gets the form, fills its controls and returns the modal result.
class ScriptedForms : public plat::ModalDriver {
 public:
  ScriptedForms();
  ~ScriptedForms() override;
  // className is the form's C++ class name (its metaObject className).
  void expect(std::string className, std::function<int(QDialog&)> script);
  std::vector<std::string> shown;
  int run(QDialog& form) override;

 private:
  plat::ModalDriver* previous_;
  std::deque<std::pair<std::string, std::function<int(QDialog&)>>> scripts_;
};

class ScriptedProcesses : public plat::ProcessRunner {
 public:
  ScriptedProcesses();
  ~ScriptedProcesses() override;
  std::vector<plat::ProcessRequest> runs;
  // Called for each run; may write the program's outputs. Default: started, exit 0.
  std::function<plat::ProcessResult(const plat::ProcessRequest&)> onRun;
  plat::ProcessResult run(const plat::ProcessRequest& r) override;

 private:
  plat::ProcessRunner* previous_;
};

// Waits until no command waits for an outside program any more.
bool waitForRuns(int ms = 20000);

// Runs a program to its end as the program itself starts one (processRunner().start, the
// event loop turning meanwhile): for tests that need a real program's output. A run still
// going after ms is ended and reports cancelled.
plat::ProcessResult runToEnd(const plat::ProcessRequest& r, int ms = 60000);

// Installed for the whole test run: any dialog or modal form that no test scripted fails
// the test instead of waiting for a user who is not there.
void installStrictDoubles();

class FakeServices : public plat::Services {
 public:
  FakeServices();
  ~FakeServices() override;
  plat::ScreenSize screenSize{1280, 1024};
  int64_t now = 0;
  std::string clipboard;
  plat::ScreenSize screen() override { return screenSize; }
  int64_t millisecondsSinceEpoch() override { return now; }
  plat::ScreenPoint pointerAt;
  plat::ScreenPoint pointer() override { return pointerAt; }
  std::string clipboardText() override { return clipboard; }
  void setClipboardText(const std::string& t) override { clipboard = t; }
};

}  // namespace testing_support
