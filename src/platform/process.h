#pragma once
// Starting outside programs: always an argument list, never a shell command line built
// from outside values. Generated scripts quote every value they substitute.
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace plat {

struct ProcessRequest {
  std::string program;             // full path or a name found on PATH
  std::vector<std::string> args;   // without the program itself
  std::string workDir;             // empty: the current folder
  bool wait = true;
  std::string stdinFile;   // read as the child's standard input; empty: none
  std::string stdoutFile;  // receives its standard output (created or emptied); empty: ours
  std::vector<std::pair<std::string, std::string>> env;  // added to this child's environment
  // Quitting ends it without asking the user (a short run nobody waits for: a sound).
  bool endsWithoutAsking = false;
  // How the user knows the run when quitting asks about it; empty: the program's file name.
  std::string title;
  // What its program started in the background outlives its normal end (a viewer a user's
  // script opened); Cancel and quitting while it runs still end them.
  bool leavesItsChildren = false;
};

struct ProcessResult {
  bool started = false;
  int exitCode = -1;     // -1 also when the child was killed by a signal
  std::string errorTail;  // the last 4 KB of its standard error (waiting and reported runs)
  bool cancelled = false;  // ended on the user's Cancel (or at quitting)
};

// Ends a started child (its whole process group); nothing once it has ended.
using CancelRun = std::function<void()>;

// A run waited for (start(), runWaiting) has a process group of its own: what its program
// leaves running ends when the run ends (unless the request leaves it its children), and the
// whole group ends when this program ends while the run goes, even killed outright. A run not waited for (a browser, a viewer) is left to itself: it
// may outlive the command and the program.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // The real runner starts here only what nobody waits for (`wait` false): nothing holds
  // the thread for a child, a waited run goes through start(). Doubles answer both here.
  virtual ProcessResult run(const ProcessRequest& r) = 0;
  // Starts without waiting; `done` is called on the UI thread when the child has ended (or
  // could not start). The default runs it through run() and reports from the event loop.
  // The returned call ends the child.
  virtual CancelRun start(const ProcessRequest& r, std::function<void(const ProcessResult&)> done);
};

// The two ways a waited run ends with this program when it is killed outright: its program
// by the parent-death signal, its whole process group by the watcher process. Both, unless
// a test turns one off to see that the other does its part (in a child process, for the
// scope of one object; runs started meanwhile keep the ways they started with).
struct EndingWithUs {
  bool parentDeathSignal = true;
  bool watcher = true;
};
class EndingWithUsForTests {
 public:
  explicit EndingWithUsForTests(EndingWithUs ways);
  ~EndingWithUsForTests();
  EndingWithUsForTests(const EndingWithUsForTests&) = delete;
  EndingWithUsForTests& operator=(const EndingWithUsForTests&) = delete;

 private:
  EndingWithUs before_;
};

ProcessRunner& processRunner();
void setProcessRunner(ProcessRunner* r);  // nullptr restores the real runner
ProcessRunner* processRunnerOverride();

// A run the user waits for, started now. The call returns at once: no modal form is held
// and no event loop nests, so every window stays usable and a second waited run never
// holds the first. After a moment a progress window names the run (`what`, the program)
// and its document; it is a window of its own (never the child of a dialog that may go
// first), kept above `window`'s and its forms when given, placed clear of the other
// progress windows, and its Cancel ends the child's whole process group. `then` continues
// the command on the UI thread when the child has ended (a cancelled run says so), always
// from the event loop. `window` is the one whose command waits meanwhile (see
// commandWaits); `document` names what the run is for, by default `window`'s caption.
//
// `prepare`, when given, is work of this program's own that the run needs before its program
// starts (a large copy of its input): it is part of the run, on a thread of its own under
// the same progress window, and may complete the request. Cancel, or quitting, sets `stop`;
// the work looks at it often and returns soon. The program starts only when it returned
// true and `stop` is not set; otherwise `then` gets a result not started (cancelled when
// `stop` was set). What it throws is the command's error on the UI thread, and `then` is
// not called.
using RunPreparation = std::function<bool(ProcessRequest& r, const std::atomic<bool>& stop)>;
CancelRun runWaiting(const ProcessRequest& r, const std::string& what, std::function<void(const ProcessResult&)> then,
                     QWidget* window = nullptr, const std::string& document = std::string(),
                     RunPreparation prepare = nullptr);

// Whether a command of this window waits for an outside program.
bool commandWaits(const QWidget* window);

// The last line of a run's error output that holds more than blanks.
std::string lastErrorLine(const std::string& errorTail);
// What went wrong with a run of the program called `name`, for a message: not started,
// cancelled, or its exit code with its last error line. Empty for a run that ended well.
std::string runFailure(const std::string& name, const ProcessResult& r);

// Children started with start() (directly or through runWaiting) that quitting asks about
// and that have not ended, with the process groups of cancelled ones still being ended.
int runsGoing();
// Runs waited for with runWaiting whose command has not continued yet.
int runsWaitedFor();
// Ends every child still going; each reports cancelled.
void endAllRuns();
// Asked as the program is about to end, naming the programs still running. Quit: no
// outside program runs (any more). Stay: the user chose to keep them. Later: they are
// being ended; ask again in a moment (the question is not repeated, and the runs ended
// here report nothing). A restart asks whether to end them and restart.
enum class QuitAnswer { Quit, Stay, Later };
QuitAnswer endRunsBeforeQuitting(bool restart = false);
// Said when a window would close while a command waits for an outside program.
extern const char* const kRunGoingMessage;

// Finds a program named like "readseq.exe": apps/readseq.exe, apps/readseq, then
// readseq (or readseq.exe) on PATH. Empty when none is found.
std::string locateProgram(const std::string& name, const std::string& programDir);

// 'value' for /bin/sh, embedded single quotes escaped.
std::string shellQuote(const std::string& value);

}  // namespace plat
