#include "platform/process.h"

#include "platform/folders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace plat {

namespace {

class RealRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& r) override {
    ProcessResult res;
    QStringList args;
    for (const auto& a : r.args) args << QString::fromStdString(a);
    QString prog = QString::fromStdString(r.program);
    QString wd = QString::fromStdString(r.workDir);
    if (!r.wait) {
      res.started = QProcess::startDetached(prog, args, wd);
      res.exitCode = 0;
      return res;
    }
    QProcess p;
    p.setProgram(prog);
    p.setArguments(args);
    if (!wd.isEmpty()) p.setWorkingDirectory(wd);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1)) return res;
    res.started = true;
    p.waitForFinished(-1);
    res.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return res;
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
