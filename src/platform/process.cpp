#include "platform/process.h"

#include "platform/dialogs.h"
#include "platform/folders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QProcessEnvironment>
#include <QTimer>
#include <QStandardPaths>
#include <QStringList>

#include <memory>
#include <map>

#include <csignal>
#include <unistd.h>

namespace plat {

CancelRun ProcessRunner::start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done) {
  ProcessRequest waiting = r;
  waiting.wait = true;
  ProcessResult res = run(waiting);
  QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), res] { done(res); });
  return [] {};
}

namespace {

constexpr qsizetype kErrorTail = 4096;

void setUp(QProcess& p, const ProcessRequest& r) {
  QStringList args;
  for (const auto& a : r.args) args << QString::fromStdString(a);
  p.setProgram(QString::fromStdString(r.program));
  p.setArguments(args);
  if (!r.workDir.empty()) p.setWorkingDirectory(QString::fromStdString(r.workDir));
  // Without an input file the child reads end-of-file, never a pipe nobody writes to.
  p.setStandardInputFile(r.stdinFile.empty() ? QProcess::nullDevice() : QString::fromStdString(r.stdinFile));
  if (!r.stdoutFile.empty()) p.setStandardOutputFile(QString::fromStdString(r.stdoutFile));
  if (!r.env.empty()) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [k, v] : r.env) e.insert(QString::fromStdString(k), QString::fromStdString(v));
    p.setProcessEnvironment(e);
  }
}

void keepTail(QByteArray& tail, const QByteArray& more) {
  tail += more;
  if (tail.size() > kErrorTail) tail = tail.right(kErrorTail);
}

int exitOf(const QProcess& p) { return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1; }

class RealRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& r) override {
    ProcessResult res;
    if (!r.wait) {
      QProcess p;
      setUp(p, r);
      qint64 pid = 0;
      res.started = p.startDetached(&pid);
      res.exitCode = 0;
      return res;
    }
    QProcess p;
    setUp(p, r);
    if (r.stdoutFile.empty()) p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p.start();
    if (!p.waitForStarted(-1)) return res;
    res.started = true;
    QByteArray tail;
    while (!p.waitForFinished(100)) keepTail(tail, p.readAllStandardError());
    keepTail(tail, p.readAllStandardError());
    res.errorTail = tail.toStdString();
    res.exitCode = exitOf(p);
    return res;
  }

  CancelRun start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done) override {
    auto* p = new QProcess(QCoreApplication::instance());
    setUp(*p, r);
    if (r.stdoutFile.empty()) p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Its own process group, so ending it ends what it started too (a script's programs).
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    auto tail = std::make_shared<QByteArray>();
    auto cancelled = std::make_shared<bool>(false);
    auto report = std::make_shared<std::function<void(const ProcessResult&)>>(std::move(done));
    QPointer<QProcess> alive(p);
    CancelRun cancel = [alive, cancelled] {
      if (alive.isNull() || alive->state() == QProcess::NotRunning || *cancelled) return;
      *cancelled = true;
      endGroup(alive.data());
    };
    gGoing.emplace(p, cancel);
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, tail] { keepTail(*tail, p->readAllStandardError()); });
    QObject::connect(p, &QProcess::finished, p, [p, tail, report, cancelled] {
      keepTail(*tail, p->readAllStandardError());
      gGoing.erase(p);
      ProcessResult res;
      res.started = true;
      res.exitCode = exitOf(*p);
      res.errorTail = tail->toStdString();
      res.cancelled = *cancelled;
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(res);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, report](QProcess::ProcessError e) {
      if (e != QProcess::FailedToStart) return;
      gGoing.erase(p);
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(ProcessResult{});
    });
    p->start();
    return cancel;
  }

  // Asks the group to end, and makes it end a moment later if it has not.
  static void endGroup(QProcess* p) {
    const qint64 pid = p->processId();
    if (pid <= 0) return;
    ::kill(-pid_t(pid), SIGTERM);
    QPointer<QProcess> alive(p);
    QTimer::singleShot(2000, p, [alive, pid] {
      if (!alive.isNull() && alive->state() != QProcess::NotRunning) ::kill(-pid_t(pid), SIGKILL);
    });
  }

  static std::map<QProcess*, CancelRun> gGoing;
};

std::map<QProcess*, CancelRun> RealRunner::gGoing;

RealRunner gReal;
ProcessRunner* gRunner = nullptr;

bool isExecutable(const std::string& p) { return fileExists(p) && ::access(p.c_str(), X_OK) == 0; }

int gWaited = 0;

// The progress window of a run the user waits for: the run's name, a moving bar and Cancel.
// Not modal: the other windows and their menus stay usable.
class RunProgress final : public QDialog {
  // Beside a modal dialog that is up (a child of it takes input), else the active window.
  static QWidget* owner() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return QApplication::activeWindow();
  }

 public:
  // The dialog that started the run has usually closed by the time the window shows: it
  // goes beside what is up then, or it would hide behind the window under that dialog.
  void showBesideTheActiveWindow() {
    QWidget* o = owner();
    if (o == this) o = parentWidget();
    if (o != parentWidget() || (o && !o->isVisible())) {
      if (o && !o->isVisible()) o = nullptr;
      setParent(o, windowFlags());
    }
    show();
  }

 public:
  RunProgress(const std::string& what, std::function<void()> cancel)
      : QDialog(owner()), cancel_(std::move(cancel)) {
    setObjectName(QStringLiteral("runProgress"));
    setWindowTitle(QString::fromStdString(what));
    auto* box = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromStdString("Running " + what + " ..."), this);
    label->setObjectName(QStringLiteral("runLabel"));
    box->addWidget(label);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setMinimumWidth(260);
    box->addWidget(bar);
    auto* button = new QPushButton(QStringLiteral("Cancel"), this);
    button->setObjectName(QStringLiteral("cancelRun"));
    box->addWidget(button, 0, Qt::AlignHCenter);
    connect(button, &QPushButton::clicked, this, [this, button, label] {
      button->setEnabled(false);
      label->setText(QStringLiteral("Cancelling ..."));
      if (cancel_) cancel_();
    });
    setModal(false);
  }

 protected:
  void reject() override {
    // Esc and the title bar's close mean Cancel too.
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> cancel_;
};

}  // namespace

ProcessResult runWaiting(const ProcessRequest& r, const std::string& what) {
  ProcessRequest q = r;
  q.wait = false;
  ProcessResult result;
  bool done = false;
  QEventLoop loop;
  ++gWaited;
  CancelRun cancel = processRunner().start(q, [&](const ProcessResult& res) {
    result = res;
    done = true;
    loop.quit();
  });
  if (!done) {
    RunProgress progress(what, cancel);
    // A quick run shows no window at all.
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &progress, [&progress] { progress.showBesideTheActiveWindow(); });
    later.start(400);
    loop.exec();
  }
  --gWaited;
  return result;
}

std::string lastErrorLine(const std::string& errorTail) {
  size_t end = errorTail.size();
  while (end > 0) {
    size_t start = errorTail.find_last_of("\r\n", end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    const std::string line = errorTail.substr(start, end - start);
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
    end = start == 0 ? 0 : start - 1;
  }
  return std::string();
}

std::string runFailure(const std::string& name, const ProcessResult& r) {
  if (!r.started) return name + " could not be started.";
  if (r.cancelled) return name + " was cancelled.";
  if (r.exitCode == 0) return std::string();
  std::string text = r.exitCode < 0 ? name + " was ended by a signal."
                                    : name + " ended with exit code " + std::to_string(r.exitCode) + ".";
  const std::string line = lastErrorLine(r.errorTail);
  if (!line.empty()) text += "\n" + line;
  return text;
}

const char* const kRunGoingMessage =
    "An outside program is still running. Wait for it to end, or press Cancel in its progress window, "
    "before closing a window.";

namespace {
bool gEndingForQuit = false;
}

QuitAnswer endRunsBeforeQuitting() {
  const int going = runsGoing();
  if (going == 0 && gWaited == 0) {
    gEndingForQuit = false;
    return QuitAnswer::Quit;
  }
  if (!gEndingForQuit) {
    const std::string text = going <= 1 ? "An outside program is still running.\nEnd it and exit?"
                                        : std::to_string(going) + " outside programs are still running.\nEnd them and exit?";
    if (messageBox(text, "Confirmation", Yes | No, Icon::Question) != Yes) return QuitAnswer::Stay;
    gEndingForQuit = true;
  }
  endAllRuns();
  return QuitAnswer::Later;
}

int runsGoing() { return int(RealRunner::gGoing.size()); }
int runsWaitedFor() { return gWaited; }

void endAllRuns() {
  const auto going = RealRunner::gGoing;
  for (const auto& [p, cancel] : going) cancel();
}

ProcessRunner& processRunner() { return gRunner ? *gRunner : gReal; }
void setProcessRunner(ProcessRunner* r) { gRunner = r; }
ProcessRunner* processRunnerOverride() { return gRunner; }

std::string locateProgram(const std::string& name, const std::string& programDir) {
  std::string base = name;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (auto& c : ext) c = char(tolower(c));
    if (ext == ".exe") base = base.substr(0, base.size() - 4);
  }
  std::string apps = joinPath(programDir, "apps");
  for (const auto& candidate : {joinPath(apps, name), joinPath(apps, base)})
    if (isExecutable(candidate)) return candidate;
  for (const auto& n : {base, name}) {
    QString found = QStandardPaths::findExecutable(QString::fromStdString(n));
    if (!found.isEmpty()) return found.toStdString();
  }
  return std::string();
}

ProcessResult runScript(const std::string& scriptPath, bool wait, const std::string& workDir) {
  return processRunner().run({"/bin/sh", {scriptPath}, workDir, wait});
}

std::string shellQuote(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

}  // namespace plat
