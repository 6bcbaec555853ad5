#include "platform/process.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QProcessEnvironment>
#include <QTimer>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

// Ends our runs' process groups when this program ends without ending them (killed outright,
// or a crash): a small shell, started with the first run, reads the groups to watch from a
// socket whose other end only this process holds, and at its end of file kills every group
// still listed. A group is listed from its start until it is known to be empty.
class GroupWatch {
 public:
  static void add(qint64 group) { instance().change('+', group); }
  static void remove(qint64 group) { instance().change('-', group); }

 private:
  static GroupWatch& instance() {
    static auto* w = new GroupWatch;  // lives as long as the process: runs may end at exit
    return *w;
  }

  void change(char op, qint64 group) {
    if (group <= 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (op == '+' ? !groups_.insert(group).second : groups_.erase(group) == 0) return;
    if (!send(std::string(1, op) + " " + std::to_string(group) + "\n")) restart();
  }

  bool send(const std::string& lines) {
    return fd_ >= 0 && ::send(fd_, lines.data(), lines.size(), MSG_NOSIGNAL) == ssize_t(lines.size());
  }

  // A watcher that has gone (or none yet): a new one takes the groups going now.
  void restart() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
    if (!spawn()) return;
    std::string all;
    for (qint64 g : groups_) all += "+ " + std::to_string(g) + "\n";
    if (!all.empty()) send(all);
  }

  bool spawn() {
    // It outlives us by a moment only: it ignores the signals a terminal or session sends to
    // us both, and leaves when our end of the socket closes.
    static const char kScript[] =
        "trap '' INT TERM HUP QUIT\n"
        "g=' '\n"
        "while read -r op id; do\n"
        "  case $op in\n"
        "    +) g=\"$g$id \" ;;\n"
        "    -) case $g in *\" $id \"*) g=\"${g%% $id *} ${g#* $id }\" ;; esac ;;\n"
        "  esac\n"
        "done\n"
        "for id in $g; do kill -s KILL -- \"-$id\" 2>/dev/null; done\n";
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, sv[1], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);  // holds nothing of ours open
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t plain;
    sigemptyset(&plain);
    for (int sig : {SIGPIPE, SIGCHLD, SIGALRM}) sigaddset(&plain, sig);
    posix_spawnattr_setsigdefault(&attr, &plain);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char arg0[] = "sh", arg1[] = "-c";
    char* argv[] = {arg0, arg1, const_cast<char*>(kScript), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, "/bin/sh", &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    ::close(sv[1]);
    if (rc != 0) {
      ::close(sv[0]);
      return false;
    }
    fd_ = sv[0];
    pid_ = pid;
    return true;
  }

  std::mutex mutex_;
  std::set<qint64> groups_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

bool groupExists(qint64 pid) { return ::kill(-pid_t(pid), 0) == 0; }

constexpr int kGraceMs = 2000;

// Ends a run's process group, whether the user cancelled the run or its program ended and
// left something running (a script's program started in the background): asks them to
// end, and kills what is left of the group a moment later, whether or not the child we
// started is still there (a grandchild that ignores SIGTERM outlives a script that obeyed
// it). UI thread.
class GroupEnder {
 public:
  static void end(qint64 pid) {
    if (pid <= 0 || groups_.count(pid)) return;
    ::kill(-pid_t(pid), SIGTERM);
    if (!groupExists(pid)) {
      GroupWatch::remove(pid);
      return;
    }
    groups_.insert(pid);
    QTimer::singleShot(kGraceMs, QCoreApplication::instance(), [pid] {
      if (groupExists(pid)) ::kill(-pid_t(pid), SIGKILL);
      groups_.erase(pid);
      GroupWatch::remove(pid);
    });
  }
  // Groups asked to end that still have members (for at most the grace time).
  static int ending() {
    int n = 0;
    for (qint64 pid : groups_) n += groupExists(pid) ? 1 : 0;
    return n;
  }

 private:
  static inline std::set<qint64> groups_;
};

EndingWithUs gEndingWithUs;

bool onAppThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Runs in the child between fork and exec: a process group of its own, so ending the group
// ends what it started too; and, when the forking thread lives as long as the child may
// (the signal follows the thread that forked, not the process), the child ends when this
// program dies.
std::function<void()> childSetup(bool endsWithUs) {
  const pid_t parent = ::getpid();
  endsWithUs = endsWithUs && gEndingWithUs.parentDeathSignal;
  return [parent, endsWithUs] {
    ::setpgid(0, 0);
    if (!endsWithUs) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // we died before it was asked for
  };
}

class RealRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& r) override {
    ProcessResult res;
    // A child waited for here would hold this thread's windows: start() it instead.
    Q_ASSERT_X(!r.wait, "ProcessRunner::run", "a waited run goes through start()");
    if (r.wait) return res;
    QProcess p;
    setUp(p, r);
    qint64 pid = 0;
    res.started = p.startDetached(&pid);
    res.exitCode = 0;
    return res;
  }

  CancelRun start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done) override {
    auto* p = new QProcess(QCoreApplication::instance());
    setUp(*p, r);
    if (r.stdoutFile.empty()) p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Its own process group; forked by the UI thread, which lives as long as the program.
    p->setChildProcessModifier(childSetup(onAppThread()));
    auto tail = std::make_shared<QByteArray>();
    auto cancelled = std::make_shared<bool>(false);
    auto report = std::make_shared<std::function<void(const ProcessResult&)>>(std::move(done));
    auto group = std::make_shared<qint64>(0);
    QPointer<QProcess> alive(p);
    CancelRun cancel = [alive, cancelled, group] {
      if (alive.isNull() || alive->state() == QProcess::NotRunning || *cancelled) return;
      *cancelled = true;
      GroupEnder::end(*group);
    };
    gGoing.emplace(p, Going{cancel, !r.endsWithoutAsking, r.title.empty() ? fileNameOf(r.program) : r.title,
                            ++gStarted});
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, tail] { keepTail(*tail, p->readAllStandardError()); });
    const bool leaves = r.leavesItsChildren;
    QObject::connect(p, &QProcess::finished, p, [p, tail, report, cancelled, group, leaves] {
      keepTail(*tail, p->readAllStandardError());
      gGoing.erase(p);
      // The run is over: what its program left running goes too (a cancelled run's group is
      // ended already, what is left of it killed at the end of its grace), unless it is the
      // user's to keep: then it is no longer ours to end, even when this program dies.
      if (!*cancelled) {
        if (leaves) GroupWatch::remove(*group);
        else GroupEnder::end(*group);
      }
      ProcessResult res;
      res.started = true;
      res.exitCode = exitOf(*p);
      res.errorTail = tail->toStdString();
      res.cancelled = *cancelled;
      p->deleteLater();
      if (*report) reportEnd(std::exchange(*report, nullptr), res);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, report, group](QProcess::ProcessError e) {
      if (e != QProcess::FailedToStart) return;
      gGoing.erase(p);
      GroupWatch::remove(std::exchange(*group, 0));
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(ProcessResult{});
    });
    p->start();
    if (p->state() != QProcess::NotRunning && p->processId() > 0) {
      *group = p->processId();
      if (gEndingWithUs.watcher) GroupWatch::add(*group);
    }
    return cancel;
  }

  struct Going {
    CancelRun cancel;
    bool asks = true;  // quitting asks before ending it
    std::string title;  // named then
    uint64_t order = 0;  // of its start
  };
  // A child by its QProcess, or the work a run does before its program starts.
  static inline std::map<const void*, Going> gGoing;
  static inline uint64_t gStarted = 0;

  // While the user is asked whether to end the runs and quit, the ends that arrive wait for
  // the answer: after Yes they were ended on purpose and say nothing.
  static inline bool gHolding = false;
  static inline std::vector<std::pair<std::function<void(const ProcessResult&)>, ProcessResult>> gHeld;
  static void reportEnd(std::function<void(const ProcessResult&)> report, const ProcessResult& res) {
    if (gHolding) gHeld.emplace_back(std::move(report), res);
    else report(res);
  }
  static void releaseHeld(bool endedOnPurpose) {
    gHolding = false;
    auto held = std::move(gHeld);
    gHeld.clear();
    for (auto& [report, res] : held) {
      if (endedOnPurpose) res.cancelled = true;
      report(res);
    }
  }
};

RealRunner gReal;
ProcessRunner* gRunner = nullptr;

bool isExecutable(const std::string& p) { return fileExists(p) && ::access(p.c_str(), X_OK) == 0; }

// The progress window of a run the user waits for: its program and document, a moving bar
// and Cancel. Not modal, and a window of its own that the run owns: it never goes with a
// dialog.
class RunProgress final : public QDialog {
 public:
  // `document`: the whole of what the run is for (a path), shown under the run when its
  // name holds only a part of it.
  RunProgress(const QString& run, const QString& document, std::function<void()> onCancel)
      : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
        run_(run),
        cancel_(std::move(onCancel)) {
    all().push_back(this);
    if (all().size() == 1) qApp->installEventFilter(&keepAbove());
    setObjectName(QStringLiteral("runProgress"));
    setWindowTitle(run);
    auto* box = new QVBoxLayout(this);
    label_ = new QLabel(QStringLiteral("Running ") + run + QStringLiteral(" ..."), this);
    label_->setObjectName(QStringLiteral("runLabel"));
    box->addWidget(label_);
    if (!document.isEmpty()) {
      auto* whole = new QLabel(document, this);
      whole->setObjectName(QStringLiteral("runDocument"));
      whole->setTextInteractionFlags(Qt::TextSelectableByMouse);
      box->addWidget(whole);
      setToolTip(document);
    }
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setMinimumWidth(260);
    box->addWidget(bar);
    button_ = new QPushButton(QStringLiteral("Cancel"), this);
    button_->setObjectName(QStringLiteral("cancelRun"));
    box->addWidget(button_, 0, Qt::AlignHCenter);
    connect(button_, &QPushButton::clicked, this, [this] { cancel(); });
    setModal(false);
  }
  ~RunProgress() override {
    std::erase(all(), this);
    if (all().empty()) qApp->removeEventFilter(&keepAbove());
  }

  // Above the window whose command waits, else above the active window: the window
  // system keeps it there, and it is raised with that window and above its later forms.
  void showAbove(QWidget* above) {
    QWidget* over = above ? above->window() : QApplication::activeWindow();
    if (over && (over->objectName() == objectName() || !over->isVisible())) over = nullptr;
    if (over) {
      over->winId();
      winId();
      windowHandle()->setTransientParent(over->windowHandle());
      over_ = over;
    }
    place(over);
    show();
    raise();
  }

 private:
  static std::vector<RunProgress*>& all() {
    static std::vector<RunProgress*> shown;
    return shown;
  }

  // Centred over its window (else the screen), then moved down and right past every other
  // progress window there: two runs of one window never stack exactly, so one's Cancel
  // never seems to leave the other's window as it was.
  void place(QWidget* over) {
    adjustSize();
    QRect area = over ? over->frameGeometry() : QRect();
    if (area.isEmpty() && screen()) area = screen()->availableGeometry();
    QPoint at = area.center() - QPoint(width() / 2, height() / 2);
    const int step = fontMetrics().height() + 12;  // about a title bar
    auto taken = [this](const QPoint& p) {
      for (const RunProgress* o : all())
        if (o != this && o->isVisible() && (o->placedAt_ == p || o->pos() == p)) return true;
      return false;
    };
    for (size_t n = 0; taken(at) && n < all().size(); ++n) at += QPoint(step, step);
    placedAt_ = at;
    move(at);
  }

  // A form of its window that shows or comes up later would hide it: it comes up again,
  // as it does with its window. A modal one (a question) stays on top: it is answered
  // first, and nothing under it can be used meanwhile.
  class KeepAbove final : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
      const QEvent::Type t = e->type();
      if (t != QEvent::Show && t != QEvent::WindowActivate && t != QEvent::ZOrderChange) return false;
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || !w->isWindow() || w->isModal() || dynamic_cast<RunProgress*>(w)) return false;
      const Qt::WindowType type = w->windowType();
      if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;  // menus, tips
      const QWidget* owner = ownerOf(w);
      for (RunProgress* p : all())
        if (p->isVisible() && p->over_ && (p->over_ == w || p->over_ == owner)) p->raiseSoon();
      return false;
    }

   private:
    static const QWidget* ownerOf(const QWidget* w) {
      if (w->parentWidget()) return w->parentWidget()->window();
      const QWindow* parent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
      if (parent)
        for (const QWidget* top : QApplication::topLevelWidgets())
          if (top->windowHandle() == parent) return top;
      return nullptr;
    }
  };
  static KeepAbove& keepAbove() {
    static KeepAbove filter;
    return filter;
  }

  void raiseSoon() {
    if (raising_) return;
    raising_ = true;
    QTimer::singleShot(0, this, [this] {
      raising_ = false;
      if (isVisible()) raise();
    });
  }

 protected:
  void reject() override {
    // Esc and the title bar's close mean Cancel too.
    cancel();
  }

 private:
  void cancel() {
    button_->setEnabled(false);
    label_->setText(QStringLiteral("Cancelling ") + run_ + QStringLiteral(" ..."));
    if (cancel_) cancel_();
  }
  QString run_;
  std::function<void()> cancel_;
  QLabel* label_ = nullptr;
  QPushButton* button_ = nullptr;
  QPointer<QWidget> over_;
  QPoint placedAt_;
  bool raising_ = false;
};

int gWaited = 0;
std::map<const QWidget*, int> gWaitingWindows;

// A document's name in a run's caption: a path (all of it, or what follows a blank or a
// quote, as in "Text: /data/rmap.txt") shortened to its file name, which a narrow title bar
// never cuts in the middle.
QString shortDocumentName(const QString& document) {
  for (qsizetype at = 0; at < document.size(); ++at) {
    if (document[at] != u'/' || (at > 0 && document[at - 1] != u' ' && document[at - 1] != u'"')) continue;
    const QString name = document.mid(document.lastIndexOf(u'/') + 1);
    if (name.isEmpty()) return document;
    return document.left(at) + name;
  }
  return document;
}

// The numbers of the runs going under each caption: a second run of one caption is told
// apart by " (2)", a third by " (3)", the lowest number free.
std::map<QString, std::set<int>> gCaptionNumbers;

// One run the user waits for, from its start to the command's continuation.
class WaitedRun final : public QObject {
 public:
  WaitedRun(const std::string& what, QWidget* window, const std::string& document,
            std::function<void(const ProcessResult&)> then)
      : window_(window), key_(window), then_(std::move(then)) {
    // Named by its program and what it is for: two runs of one window, or of two, are told
    // apart. The document goes by its file name, its whole path on a line of its own.
    const QString doc = document.empty() && window ? window->windowTitle() : fromDocText(document);
    const QString shortDoc = shortDocumentName(doc);
    if (shortDoc != doc) document_ = doc;
    caption_ = fromDocText(what);
    if (!doc.isEmpty()) caption_ += QStringLiteral(" for \"") + shortDoc + QStringLiteral("\"");
    std::set<int>& taken = gCaptionNumbers[caption_];
    while (taken.count(number_)) ++number_;
    taken.insert(number_);
    run_ = number_ > 1 ? caption_ + QStringLiteral(" (%1)").arg(number_) : caption_;
    ++gWaited;
    if (!key_) return;
    ++gWaitingWindows[key_];
    // A window that goes meanwhile waits no more (another may take its address).
    connect(window, &QObject::destroyed, this, [this] { forgetWindow(); });
  }
  ~WaitedRun() override {
    delete progress_.data();
    releaseNumber();
  }

  CancelRun begin(const ProcessRequest& r, RunPreparation prepare) {
    request_ = r;
    request_.wait = false;
    if (request_.title.empty()) request_.title = toDocText(run_);
    QPointer<WaitedRun> self(this);
    if (prepare)
      prepareAside(std::move(prepare));
    else
      startProgram();
    // A quick run shows no window at all.
    QTimer::singleShot(kShowAfterMs, this, [this] { showProgress(); });
    return [self] {
      if (self && !self->ended_ && self->cancel_) self->cancel_();
    };
  }

 private:
  static constexpr int kShowAfterMs = 400;

  void startProgram() {
    QPointer<WaitedRun> self(this);
    starting_ = true;
    cancel_ = processRunner().start(request_, [self](const ProcessResult& res) {
      if (!self || self->ended_) return;
      self->result_ = res;
      // A runner that reports at once still continues the command from the event loop.
      if (self->starting_)
        QTimer::singleShot(0, self.data(), [self] { self->ended(); });
      else
        self->ended();
    });
    starting_ = false;
  }

  // The run's own work goes on a thread while this one serves the windows; quitting asks
  // about it and ends it as it does a program. The request is the worker's until it ends.
  void prepareAside(RunPreparation prepare) {
    cancel_ = [this] { stop_ = true; };
    RealRunner::gGoing.emplace(this, RealRunner::Going{cancel_, true, request_.title, ++RealRunner::gStarted});
    worker_ = std::thread([this, prepare = std::move(prepare)] {
      bool ready = false;
      try {
        ready = prepare(request_, stop_);
      } catch (...) {
        failure_ = std::current_exception();
      }
      // This object waits for the worker, so it is there to take the call.
      QMetaObject::invokeMethod(this, [this, ready] { prepared(ready); }, Qt::QueuedConnection);
    });
  }

  void prepared(bool ready) {
    worker_.join();
    RealRunner::gGoing.erase(this);
    ProcessResult res;
    res.started = ready && !failure_;
    res.cancelled = stop_;
    QPointer<WaitedRun> self(this);
    // Held, like a program's end, while quitting asks about the runs.
    RealRunner::reportEnd(
        [self](const ProcessResult& r) {
          if (!self || self->ended_) return;
          if (r.started && !r.cancelled && !self->stop_) return self->startProgram();
          self->result_ = ProcessResult{};
          self->result_.cancelled = r.cancelled || self->stop_;
          self->ended();
        },
        res);
  }

  void showProgress() {
    if (ended_ || progress_) return;
    QPointer<WaitedRun> self(this);
    progress_ = new RunProgress(run_, document_, [self] {
      if (self && !self->ended_ && self->cancel_) self->cancel_();
    });
    progress_->showAbove(window_.data());
  }

  void ended() {
    if (ended_) return;
    ended_ = true;
    delete progress_.data();
    --gWaited;
    forgetWindow();
    releaseNumber();
    auto then = std::exchange(then_, nullptr);
    if (failure_)
      guard([&] { std::rethrow_exception(std::exchange(failure_, nullptr)); });
    else if (then)
      guard([&] { then(result_); });
    deleteLater();
  }

  void forgetWindow() {
    if (key_ && --gWaitingWindows[key_] <= 0) gWaitingWindows.erase(key_);
    key_ = nullptr;
  }

  void releaseNumber() {
    if (number_ == 0) return;
    auto it = gCaptionNumbers.find(caption_);
    if (it != gCaptionNumbers.end() && it->second.erase(number_) && it->second.empty()) gCaptionNumbers.erase(it);
    number_ = 0;
  }

  QString caption_, run_, document_;
  int number_ = 1;  // 0 once given back
  QPointer<QWidget> window_;
  const QWidget* key_;  // the window as registered, until it goes
  std::function<void(const ProcessResult&)> then_;
  CancelRun cancel_;
  QPointer<RunProgress> progress_;
  ProcessResult result_;
  bool starting_ = false, ended_ = false;
  ProcessRequest request_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::exception_ptr failure_;
};

}  // namespace

CancelRun runWaiting(const ProcessRequest& r, const std::string& what, std::function<void(const ProcessResult&)> then,
                     QWidget* window, const std::string& document, RunPreparation prepare) {
  return (new WaitedRun(what, window, document, std::move(then)))->begin(r, std::move(prepare));
}

bool commandWaits(const QWidget* window) { return window && gWaitingWindows.count(window) > 0; }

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

int runsAsked() {
  int n = 0;
  for (const auto& [p, g] : RealRunner::gGoing) n += g.asks ? 1 : 0;
  return n;
}

// The programs quitting asks about, a line each, in the order they were started.
std::string namesOfRunsAsked() {
  std::vector<const RealRunner::Going*> asked;
  for (const auto& [p, g] : RealRunner::gGoing)
    if (g.asks) asked.push_back(&g);
  std::sort(asked.begin(), asked.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  std::string lines;
  for (const auto* g : asked) lines += g->title + "\n";
  return lines;
}
}  // namespace

QuitAnswer endRunsBeforeQuitting(bool restart) {
  const int going = runsAsked();
  if (going == 0 && gWaited == 0 && GroupEnder::ending() == 0) {
    gEndingForQuit = false;
    endAllRuns();  // what is left (a sound) ends without a word
    return QuitAnswer::Quit;
  }
  if (!gEndingForQuit) {
    if (going == 0 && gWaited == 0) return QuitAnswer::Later;  // only groups ended before, going
    // Asked once: a second close meanwhile (the title bar's, a retry) waits for this answer.
    static bool asking = false;
    if (asking) return QuitAnswer::Stay;
    const std::string then = restart ? "restart?" : "exit?";
    const std::string text = going <= 1 ? "An outside program is still running.\n" + namesOfRunsAsked() + "End it and " + then
                                        : std::to_string(going) + " outside programs are still running.\n" +
                                              namesOfRunsAsked() + "End them and " + then;
    asking = true;
    RealRunner::gHolding = true;
    const bool yes = messageBox(text, "Confirmation", Yes | No, Icon::Question) == Yes;
    asking = false;
    gEndingForQuit = yes;
    RealRunner::releaseHeld(yes);
    if (!yes) return QuitAnswer::Stay;
  }
  endAllRuns();
  return QuitAnswer::Later;
}

int runsGoing() { return runsAsked() + GroupEnder::ending(); }
int runsWaitedFor() { return gWaited; }

void endAllRuns() {
  const auto going = RealRunner::gGoing;
  for (const auto& [p, g] : going) g.cancel();
}

EndingWithUsForTests::EndingWithUsForTests(EndingWithUs ways) : before_(gEndingWithUs) { gEndingWithUs = ways; }
EndingWithUsForTests::~EndingWithUsForTests() { gEndingWithUs = before_; }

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
