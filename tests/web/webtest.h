#pragma once
// What the web tests share: a local HTTP server on 127.0.0.1 (a port the system picks; the
// benchmarks use it too), a process runner that runs generated scripts for real and records
// every other start (the browser), and bounded waits. Nothing here reaches the network.
#include "../../support/localhttpserver.h"
#include "../harness/wait.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace webtest {

// Every wait of a test is bounded; the whole of one test's waits by kTotalMs.
constexpr int kRequestMs = 5000;
constexpr int kTotalMs = 30000;

// Spins the event loop (deferred deletes included) until done() or ms pass.
inline bool waitFor(const std::function<bool()>& done, int ms) { return testing_support::waitUntil(done, ms); }

// The local HTTP server the stand-in client posts to.
using LocalServer = support::LocalHttpServer;

// Runs /bin/sh scripts for real (waiting, with the UI thread free) and records every
// other start without running it. Safe to call from worker threads.
class RecordingRunner : public plat::ProcessRunner {
 public:
  RecordingRunner() : previous_(plat::processRunnerOverride()) { plat::setProcessRunner(this); }
  ~RecordingRunner() override { plat::setProcessRunner(previous_); }

  plat::ProcessResult run(const plat::ProcessRequest& r) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      (r.program == "/bin/sh" ? scripts_ : starts_).push_back(r);
    }
    if (r.program != "/bin/sh") return {true, 0};
    QProcess p;
    p.setProgram(QString::fromStdString(r.program));
    QStringList args;
    for (const auto& a : r.args) args << QString::fromStdString(a);
    p.setArguments(args);
    if (!r.workDir.empty()) p.setWorkingDirectory(QString::fromStdString(r.workDir));
    p.start();
    plat::ProcessResult res;
    if (!p.waitForStarted(kRequestMs)) return res;
    res.started = true;
    if (!p.waitForFinished(kTotalMs)) p.kill();
    res.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    res.errorTail = p.readAllStandardError().toStdString();
    return res;
  }
  // Scripts run without waiting, their end reported from the event loop, as the real runner
  // does; other starts are recorded and reported as ended well.
  plat::CancelRun start(const plat::ProcessRequest& r, std::function<void(const plat::ProcessResult&)> done) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      (r.program == "/bin/sh" ? scripts_ : starts_).push_back(r);
    }
    auto report = std::make_shared<std::function<void(const plat::ProcessResult&)>>(std::move(done));
    if (r.program != "/bin/sh") {
      QTimer::singleShot(0, QCoreApplication::instance(), [report] { (*report)(plat::ProcessResult{true, 0}); });
      return [] {};
    }
    auto* p = new QProcess(QCoreApplication::instance());
    p->setProgram(QString::fromStdString(r.program));
    QStringList args;
    for (const auto& a : r.args) args << QString::fromStdString(a);
    p->setArguments(args);
    if (!r.workDir.empty()) p->setWorkingDirectory(QString::fromStdString(r.workDir));
    QObject::connect(p, &QProcess::finished, p, [p, report] {
      plat::ProcessResult res;
      res.started = true;
      res.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
      res.errorTail = p->readAllStandardError().toStdString();
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(res);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, report](QProcess::ProcessError e) {
      if (e != QProcess::FailedToStart) return;
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(plat::ProcessResult{});
    });
    p->start();
    return [] {};
  }
  std::vector<plat::ProcessRequest> starts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return starts_;
  }
  std::vector<plat::ProcessRequest> scripts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return scripts_;
  }

 private:
  std::mutex mutex_;
  std::vector<plat::ProcessRequest> starts_, scripts_;
  plat::ProcessRunner* previous_;
};

// Runs a program with the event loop turning (so a local server in this process can
// answer it); its standard output, or "" after ms.
inline std::string runAndRead(const std::string& program, const QStringList& args, int ms, int* exitCode = nullptr) {
  QProcess p;
  p.start(QString::fromStdString(program), args);
  bool done = waitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
  if (!done) {
    p.kill();
    p.waitForFinished(1000);
    return std::string();
  }
  if (exitCode) *exitCode = p.exitCode();
  return p.readAllStandardOutput().toStdString();
}

}  // namespace webtest
