#pragma once
// The internet BLAST run: the options dialog shown by a command, BLAST+'s remote search (or
// the old client) started as a child watched from the event loop, its result opened when it
// ends; and the web form commands every window shares.
#include "platform/process.h"
#include "web/blastquery.h"

#include <QObject>
#include <QPointer>
#include <string>
#include <string_view>

class QWidget;

namespace web {

class WebHost;

// Runs blastcli.bat for one search and opens its result. Made by startSearch, started
// once, frees itself when it ends, taking its folder (query and script) with it, and the
// result's reserved name unless the result was shown. No thread of its own: the script runs
// as a child process whose end arrives through the event loop, so nothing is left to call
// back into a program that has ended.
class blastClientThread : public QObject {
  Q_OBJECT
 public:
  blastClientThread();
  ~blastClientThread() override;

  void start();

  QPointer<QWidget> mainWindow;  // the main frame (a WebHost)
  std::string queryFile;          // kept for the record; the client reads it
  std::string commandProgram;     // the client's located path
  std::vector<std::string> commandArgs;
  std::string workFolder;         // this search's own folder
  std::string batchFile;          // blastcli.bat in workFolder
  std::string resultFile;
  bool htmlResult = true;

 private:
  void ShowSearchNotice(std::function<void()> cancel);
  void OpenSearchResult(const plat::ProcessResult& res);
  QPointer<QWidget> noticeWindow;
  plat::CancelRun cancel_;
  bool ended_ = false;
  bool resultShown_ = false;  // handed to the browser or a text window: it stays
};

// Searches still running.
int runningSearchCount();

// After Search: finds the client, reserves the result, writes the query and starts the
// worker. False (after saying why) when the search cannot start.
bool startSearch(QWidget* mainWindow, const std::string& programDir, const std::string& tempDir,
                 const std::string& query, const BlastOptions& options);

// The command of every window: TinterBlastForm owned by owner with the query and program
// preset, then the search. Returns whether a search was started.
bool internetBlastCommand(QWidget* owner, QWidget* mainWindow, const std::string& programDir,
                          const std::string& tempDir, const std::string& query, const std::string& program);

// The filled page of a web form (kind 0 the restriction map, 1-6 the others) opened in
// the browser; title unused when haveTitle is false.
void openWebForm(QWidget* mainWindow, const std::string& programDir, const std::string& tempDir, int kind,
                 std::string_view sequence, std::string_view title, bool haveTitle);
// "Open Web Browser": the program's home page.
void openHomePage(QWidget* mainWindow, const std::string& programDir);

}  // namespace web
