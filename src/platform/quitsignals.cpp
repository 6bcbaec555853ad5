#include "platform/quitsignals.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace plat {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes a byte here; the event loop reads it. Made once and kept for the
// program's life, so a signal that comes as an owner goes never writes to a closed pipe.
int gQuitPipe[2] = {-1, -1};
pid_t gQuitPid = 0;

void onQuitSignal(int sig) {
  const int saved = errno;
  if (::getpid() != gQuitPid) {
    // A child between fork and exec still has this handler: it ends as the signal ends it.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  } else {
    const char byte = char(sig);
    // A full pipe holds a request already.
    [[maybe_unused]] const ssize_t n = ::write(gQuitPipe[1], &byte, 1);
  }
  errno = saved;
}

bool makePipe() {
  if (gQuitPipe[0] >= 0) return true;
  return ::pipe2(gQuitPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

class QuitSignals : public QObject {
 public:
  QuitSignals(QObject* owner, std::function<void()> call) : QObject(owner), call_(std::move(call)) {
    auto* notifier = new QSocketNotifier(qintptr(gQuitPipe[0]), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    gQuitPid = ::getpid();
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
      struct sigaction act {};
      act.sa_handler = onQuitSignal;
      sigemptyset(&act.sa_mask);
      for (int s : kQuitSignals) sigaddset(&act.sa_mask, s);
      act.sa_flags = SA_RESTART;
      struct sigaction before {};
      if (::sigaction(kQuitSignals[i], nullptr, &before) != 0) continue;
      // Started with it ignored (nohup): the user asked for it not to end the program.
      if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
      if (::sigaction(kQuitSignals[i], &act, &previous_[i]) == 0) installed_[i] = true;
    }
    current_ = this;
  }

  ~QuitSignals() override {
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
      if (installed_[i]) ::sigaction(kQuitSignals[i], &previous_[i], nullptr);
    if (current_ == this) current_ = nullptr;
    // What came before the handlers went is dropped with the request it made.
    char buf[64];
    while (::read(gQuitPipe[0], buf, sizeof buf) > 0) {
    }
  }

  static inline QPointer<QuitSignals> current_;

 private:
  void drain() {
    char buf[64];
    bool any = false;
    while (::read(gQuitPipe[0], buf, sizeof buf) > 0) any = true;
    // Called from the loop, not from inside the notifier: what it asks (questions in dialogs
    // of their own) may turn the loop, and a signal meanwhile calls again.
    if (any)
      QMetaObject::invokeMethod(
          this, [this] { if (call_) call_(); }, Qt::QueuedConnection);
  }

  std::function<void()> call_;
  struct sigaction previous_[std::size(kQuitSignals)] {};
  bool installed_[std::size(kQuitSignals)] {};
};

}  // namespace

void quitSignalsCall(QObject* owner, std::function<void()> onSignal) {
  if (!makePipe()) return;  // no pipe: the signals keep what they do
  delete QuitSignals::current_.data();
  new QuitSignals(owner, std::move(onSignal));
}

}  // namespace plat
