/*
 * Stands in for the user and for outside programs in tests. A scripted double installs itself on
 * construction, answers from a queue or a callback while recording requests, and puts its
 * predecessor back on destruction. Beneath them lie the strict doubles, which fail the test on any
 * dialog or modal form. The wait helpers at the end let real runs finish.
 */
#include "harness/scripted.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

using plat::Button;

ScriptedDialogs::ScriptedDialogs() : previous_(plat::dialogsOverride()) { plat::setDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() {
  // Restores only while this object is still the installed one, so that a double installed later
  // isn't displaced.
  if (plat::dialogsOverride() == this) plat::setDialogs(previous_);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted dialog answer(s) were never asked for";
}

void ScriptedDialogs::answerMessage(Button b) {
  Answer a{Answer::Message};
  a.button = b;
  answers_.push_back(a);
}
void ScriptedDialogs::answerOpen(std::vector<std::string> files, int filterIndex) {
  Answer a{Answer::Open};
  a.files.files = std::move(files);
  a.files.filterIndex = filterIndex;
  answers_.push_back(a);
}
void ScriptedDialogs::answerSave(std::string file, int filterIndex) {
  Answer a{Answer::Save};
  // An empty name becomes an empty file list, not a list holding one empty name.
  if (!file.empty()) a.files.files.push_back(std::move(file));
  a.files.filterIndex = filterIndex;
  answers_.push_back(a);
}
void ScriptedDialogs::answerFolder(std::optional<std::string> folder) {
  Answer a{Answer::Folder};
  a.folder = std::move(folder);
  answers_.push_back(a);
}
void ScriptedDialogs::answerColor(std::optional<unsigned> c) {
  Answer a{Answer::Color};
  a.color = c;
  answers_.push_back(a);
}

std::vector<std::string> ScriptedDialogs::messageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.text);
  return out;
}

// Answers are used strictly in order. If the front one is of another kind it stays queued, the
// test fails, and the caller gets Cancel, no files, or an empty optional, so the code under test
// can go on.
ScriptedDialogs::Answer ScriptedDialogs::take(Answer::Kind k, const char* what) {
  if (answers_.empty() || answers_.front().kind != k) {
    ADD_FAILURE() << "unexpected " << what;
    Answer a{k};
    a.button = plat::Cancel;
    return a;
  }
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

Button ScriptedDialogs::message(const plat::MessageRequest& r) {
  messages.push_back(r);
  // Runs before the queue is looked at, so the callback may still queue the answer to this very
  // box.
  if (whileShown) whileShown(r);
  // A box with only OK has nothing to decide.
  if (r.buttons == plat::Ok && (answers_.empty() || answers_.front().kind != Answer::Message)) return plat::Ok;
  if (answers_.empty() || answers_.front().kind != Answer::Message) {
    ADD_FAILURE() << "unexpected question: \"" << r.text << "\"";
    // Falls back on the least committing button the box offers: Cancel, then No, then Ok.
    return (r.buttons & plat::Cancel) ? plat::Cancel : ((r.buttons & plat::No) ? plat::No : plat::Ok);
  }
  return take(Answer::Message, "message").button;
}

plat::FileAnswer ScriptedDialogs::openFile(const plat::FileRequest& r) {
  fileRequests.push_back(r);
  return take(Answer::Open, ("open dialog \"" + r.title + "\"").c_str()).files;
}

plat::FileAnswer ScriptedDialogs::saveFile(const plat::FileRequest& r) {
  fileRequests.push_back(r);
  return take(Answer::Save, ("save dialog \"" + r.title + "\"").c_str()).files;
}

std::optional<std::string> ScriptedDialogs::selectFolder(const std::string& caption, const std::string& start) {
  folderRequests.push_back(start);
  return take(Answer::Folder, "folder dialog").folder;
}

std::optional<unsigned> ScriptedDialogs::chooseColor(unsigned) { return take(Answer::Color, "colour dialog").color; }

ScriptedForms::ScriptedForms() : previous_(plat::modalDriver()) { plat::setModalDriver(this); }
ScriptedForms::~ScriptedForms() {
  if (plat::modalDriver() == this) plat::setModalDriver(previous_);
  EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " scripted form(s) were never shown";
}

void ScriptedForms::expect(std::string className, std::function<int(QDialog&)> script) {
  scripts_.emplace_back(std::move(className), std::move(script));
}

int ScriptedForms::run(QDialog& form) {
  std::string cls = form.metaObject()->className();
  shown.push_back(cls);
  // Forms must come in the order they were expected. A mismatch leaves the script queued, so the
  // destructor reports it as never shown too.
  if (scripts_.empty() || scripts_.front().first != cls) {
    ADD_FAILURE() << "unexpected modal form " << cls;
    return plat::mrCancel;
  }
  // Taken off the queue before it runs, because a script may open another form, which comes back
  // into run and must find its own script in front.
  auto script = std::move(scripts_.front().second);
  scripts_.pop_front();
  form.setResult(0);
  int r = script(form);
  return r;
}

ScriptedProcesses::ScriptedProcesses() : previous_(plat::processRunnerOverride()) { plat::setProcessRunner(this); }
ScriptedProcesses::~ScriptedProcesses() {
  if (plat::processRunnerOverride() == this) plat::setProcessRunner(previous_);
}

plat::ProcessResult ScriptedProcesses::run(const plat::ProcessRequest& r) {
  runs.push_back(r);
  // With onRun set, its result is the run's result, so a test can write output files or report a
  // failure there.
  if (onRun) return onRun(r);
  return {true, 0};
}

namespace {

class StrictDialogs final : public plat::Dialogs {
 public:
  plat::Button message(const plat::MessageRequest& r) override {
    ADD_FAILURE() << "message box shown with no scripted dialogs: \"" << r.text << "\"";
    return (r.buttons & plat::Cancel) ? plat::Cancel : ((r.buttons & plat::No) ? plat::No : plat::Ok);
  }
  plat::FileAnswer openFile(const plat::FileRequest& r) override {
    ADD_FAILURE() << "open dialog with no scripted dialogs: " << r.title;
    return {};
  }
  plat::FileAnswer saveFile(const plat::FileRequest& r) override {
    ADD_FAILURE() << "save dialog with no scripted dialogs: " << r.title;
    return {};
  }
  std::optional<std::string> selectFolder(const std::string&, const std::string&) override {
    ADD_FAILURE() << "folder dialog with no scripted dialogs";
    return std::nullopt;
  }
  std::optional<unsigned> chooseColor(unsigned) override {
    ADD_FAILURE() << "colour dialog with no scripted dialogs";
    return std::nullopt;
  }
};

class StrictForms final : public plat::ModalDriver {
 public:
  int run(QDialog& form) override {
    ADD_FAILURE() << "modal form " << form.metaObject()->className() << " shown with no script";
    return plat::mrCancel;
  }
};

}  // namespace

// True once the count of awaited runs reaches zero, false if ms pass first.
bool waitForRuns(int ms) {
  return waitUntil([] { return plat::runsWaitedFor() == 0; }, ms);
}

plat::ProcessResult runToEnd(const plat::ProcessRequest& r, int ms) {
  // Shared with the callback, which may still be called after this function has given up and
  // returned; a local variable would be gone by then.
  auto got = std::make_shared<std::optional<plat::ProcessResult>>();
  const plat::CancelRun cancel = plat::processRunner().start(r, [got](const plat::ProcessResult& res) { *got = res; });
  if (!waitUntil([&] { return got->has_value(); }, ms)) {
    ADD_FAILURE() << r.program << " still runs after " << ms << " ms";
    if (cancel) cancel();
    // Cancelling is not instant: the run gets up to 10 more seconds to report its end. If it still
    // has not, the default result is returned.
    waitUntil([&] { return got->has_value(); }, 10000);
  }
  return got->value_or(plat::ProcessResult{});
}

void installStrictDoubles() {
  // Static, because plat keeps the bare pointers after this function returns. Scripted doubles
  // made later find these as their predecessors and put them back.
  static StrictDialogs dialogs;
  static StrictForms forms;
  plat::setDialogs(&dialogs);
  plat::setModalDriver(&forms);
}

FakeServices::FakeServices() { plat::setServices(this); }
FakeServices::~FakeServices() {
  // Goes back to no override, not to an earlier FakeServices, so these do not nest as the scripted
  // doubles do.
  if (&plat::services() == this) plat::setServices(nullptr);
}

}  // namespace testing_support
