#pragma once
// Starting outside programs: always an argument list, never a shell command line built
// from outside values. Generated scripts quote every value they substitute.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct ProcessRequest {
  std::string program;             // full path or a name found on PATH
  std::vector<std::string> args;   // without the program itself
  std::string workDir;             // empty: the current folder
  bool wait = true;
  std::string stdinFile;   // read as the child's standard input; empty: none
  std::string stdoutFile;  // receives its standard output (created or emptied); empty: ours
  std::vector<std::pair<std::string, std::string>> env;  // added to this child's environment
};

struct ProcessResult {
  bool started = false;
  int exitCode = -1;     // -1 also when the child was killed by a signal
  std::string errorTail;  // the last 4 KB of its standard error (waiting and reported runs)
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const ProcessRequest& r) = 0;
  // Starts without waiting; `done` is called on the UI thread when the child has ended (or
  // could not start). The default runs it through run() and reports from the event loop.
  virtual void start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done);
};

ProcessRunner& processRunner();
void setProcessRunner(ProcessRunner* r);  // nullptr restores the real runner
ProcessRunner* processRunnerOverride();

// Finds a program named like "readseq.exe": apps/readseq.exe, apps/readseq, then
// readseq (or readseq.exe) on PATH. Empty when none is found.
std::string locateProgram(const std::string& name, const std::string& programDir);

// Runs a generated script with /bin/sh.
ProcessResult runScript(const std::string& scriptPath, bool wait, const std::string& workDir = "");

// 'value' for /bin/sh, embedded single quotes escaped.
std::string shellQuote(const std::string& value);

}  // namespace plat
