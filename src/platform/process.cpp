#include "platform/process.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

#include <unistd.h>

namespace plat {

void ProcessRunner::start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done) {
  ProcessRequest waiting = r;
  waiting.wait = true;
  ProcessResult res = run(waiting);
  QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), res] { done(res); });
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

  void start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done) override {
    auto* p = new QProcess(QCoreApplication::instance());
    setUp(*p, r);
    if (r.stdoutFile.empty()) p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    auto tail = std::make_shared<QByteArray>();
    auto report = std::make_shared<std::function<void(const ProcessResult&)>>(std::move(done));
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, tail] { keepTail(*tail, p->readAllStandardError()); });
    QObject::connect(p, &QProcess::finished, p, [p, tail, report] {
      keepTail(*tail, p->readAllStandardError());
      ProcessResult res;
      res.started = true;
      res.exitCode = exitOf(*p);
      res.errorTail = tail->toStdString();
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(res);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, report](QProcess::ProcessError e) {
      if (e != QProcess::FailedToStart) return;
      p->deleteLater();
      if (*report) std::exchange(*report, nullptr)(ProcessResult{});
    });
    p->start();
  }
};

RealRunner gReal;
ProcessRunner* gRunner = nullptr;

bool isExecutable(const std::string& p) { return fileExists(p) && ::access(p.c_str(), X_OK) == 0; }

}  // namespace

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
