/*
 * Runs an internet BLAST search from the dialog to the opened result, and opens web pages for the
 * other commands. internetBlastCommand shows the form and passes its values to startSearch, which
 * locates a client, prepares the files and hands them to a blastClientThread. That object writes
 * the script, runs it as a child process and, when the end is reported, judges and opens the
 * result. It deletes itself afterwards, and its destructor removes the files that are no longer
 * needed.
 */
#include "web/blastclient.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "web/TinterBlastForm.h"
#include "web/webform.h"
#include "web/webhost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace web {

// Gives null for a null frame or one that is no WebHost, so each caller tests the result; the main
// window may have closed while a search ran.
WebHost* webHost(QWidget* frame) { return dynamic_cast<WebHost*>(frame); }

namespace {

// Counts blastClientThread objects from construction to destruction, so a finished search still
// counts until its deferred deletion has run.
int gRunning = 0;

// Writes a file of the search without following a link planted under its name.
bool writeOwnFile(const std::string& path, const std::string& bytes) {
  // The mode 0600 keeps a newly created file to its owner, and O_CLOEXEC keeps the descriptor out
  // of programs started meanwhile.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may take fewer bytes than offered, so the loop continues from what was done. An
    // error or a zero count ends it, and the size comparison below then reports the failure.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // close() stands first so that the descriptor is released even after a short write; its own
  // failure also counts, since it can report a late write error.
  return ::close(fd) == 0 && done == bytes.size();
}

}  // namespace

blastClientThread::blastClientThread() { ++gRunning; }

blastClientThread::~blastClientThread() {
  // The search's own folder (its query and script) goes with it, shown, failed or cancelled;
  // so does the result's name in the temp folder when no result was shown from it.
  std::error_code ec;
  // The error code overloads are used so that a file that cannot be removed does not throw out of
  // the destructor.
  if (!workFolder.empty()) std::filesystem::remove_all(workFolder, ec);
  if (!resultShown_ && !resultFile.empty()) std::filesystem::remove(resultFile, ec);
  --gRunning;
}

int runningSearchCount() { return gRunning; }

// Needs the public fields filled in beforehand. If the script cannot be written, the failure takes
// the same path as a failed run: the result file still holds only its placeholder, so judgeResult
// is sure to return a report.
void blastClientThread::start() {
  if (!writeOwnFile(batchFile, blastScriptText(commandProgram, commandArgs))) {
    plat::ProcessResult res;
    res.errorTail = "Can't write " + batchFile;
    OpenSearchResult(res);
    deleteLater();
    return;
  }
  // Both callbacks can outlive this object. The QPointer turns null when it is destroyed, and they
  // test it before touching a member.
  QPointer<blastClientThread> self(this);
  // The notice is shown before the process exists, so its Cancel also checks that cancel_ has been
  // set and that the run has not ended.
  ShowSearchNotice([self] {
    if (self && !self->ended_ && self->cancel_) self->cancel_();
  });
  // The shell receives the script as an argument, so the file needs no execute permission.
  plat::ProcessRequest r{"/bin/sh", {batchFile}, workFolder, false};
  cancel_ = plat::processRunner().start(r, [self](const plat::ProcessResult& res) {
    if (!self) return;
    self->ended_ = true;
    // Ended on purpose (its Cancel, or the program quitting): nothing to open or say.
    if (!res.cancelled) self->OpenSearchResult(res);
    else if (self->noticeWindow) self->noticeWindow->close();
    // Deletion waits for the event loop, so the object stays valid until this callback and its
    // callers have returned.
    self->deleteLater();
  });
}

void blastClientThread::ShowSearchNotice(std::function<void()> cancel) {
  if (WebHost* host = webHost(mainWindow)) noticeWindow = host->showSearchNotice(std::move(cancel));
}

// An empty report from judgeResult means success. If the main window is gone by then, resultShown_
// stays false and the destructor removes the result.
void blastClientThread::OpenSearchResult(const plat::ProcessResult& res) {
  if (noticeWindow) noticeWindow->close();
  std::string report = judgeResult(resultFile, res.started, res.exitCode, res.errorTail);
  if (!report.empty()) {
    plat::showMessage(report);
    return;
  }
  WebHost* host = webHost(mainWindow);
  if (!host) return;
  resultShown_ = true;
  if (htmlResult) host->launchBrowser(fileUrl(resultFile));
  else host->openTextResult(resultFile);
}

bool startSearch(QWidget* mainWindow, const std::string& programDir, const std::string& tempDir,
                 const std::string& query, const BlastOptions& options) {
  // BLAST+'s own remote search first; the old client where it is still installed.
  std::string client = plat::locateProgram(options.program, programDir);
  // Remembers which client was found, because the two take different command lines; the arguments
  // below are chosen by it.
  const bool blastPlus = !client.empty();
  if (!blastPlus) client = plat::locateProgram("blastcl3.exe", programDir);
  if (client.empty()) {
    plat::showMessage(missingClientMessage(programDir, options.program));
    return false;
  }
  // The query and the script go to a folder of this search's own, so a second search
  // started meanwhile never sends the first one's query.
  std::string folder = plat::makeUniquePrivateFolder(tempDir);
  // Until the worker exists nobody else cleans up, so each early return below has to undo what was
  // made before it.
  auto dropFolder = [&folder] {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  };
  std::string output = folder.empty() ? std::string() : reserveOutputFile(tempDir, options.html);
  if (output.empty()) {
    dropFolder();
    plat::showMessage("Can't write the search's files into " + tempDir);
    return false;
  }
  std::string queryFile = plat::joinPath(folder, "~infile.tmp");
  if (!writeOwnFile(queryFile, query)) {
    dropFolder();
    plat::removeFile(output);
    plat::showMessage("Can't write " + queryFile);
    return false;
  }
  // The worker owns itself from here on: start() arranges its deletion, so t must not be used
  // after that call.
  auto* t = new blastClientThread;
  t->mainWindow = mainWindow;
  t->queryFile = queryFile;
  t->commandProgram = client;
  t->commandArgs = blastPlus ? remoteArguments(options, queryFile, output) : blastArguments(options, queryFile, output);
  t->workFolder = folder;
  t->batchFile = plat::joinPath(folder, "blastcli.bat");
  t->resultFile = output;
  t->htmlResult = options.html;
  t->start();
  return true;
}

bool internetBlastCommand(QWidget* owner, QWidget* mainWindow, const std::string& programDir,
                          const std::string& tempDir, const std::string& query, const std::string& program) {
  bool started = false;
  {
    TinterBlastForm form(owner);
    // A program that is not in the list gives -1, which max() turns into 0, "blastn". The match is
    // exact: "blastp" selects index 1, but "BLASTP" falls back to 0.
    form.progBox->setCurrentIndex(std::max(0, form.progBox->findText(QString::fromStdString(program))));
    form.setQueryText(query);
    if (plat::showModal(form) != plat::mrOk) return false;
    started = startSearch(mainWindow, programDir, tempDir, form.queryText(), form.options());
  }
  // The form has been destroyed by now, so the owner can come back to the front; a null owner is
  // allowed.
  if (started && owner) {
    owner->show();
    owner->raise();
  }
  return started;
}

void openWebForm(QWidget* mainWindow, const std::string& programDir, const std::string& tempDir, int kind,
                 std::string_view sequence, std::string_view title, bool haveTitle) {
  // A message in the returned page means that it could not be made, and then nothing is opened.
  FilledPage page = writeFilledPage(programDir, tempDir, kind, sequence, title, haveTitle);
  if (!page.message.empty()) {
    plat::showMessage(page.message);
    return;
  }
  if (WebHost* host = webHost(mainWindow)) host->launchBrowser(fileUrl(page.path));
}

void openHomePage(QWidget* mainWindow, const std::string& programDir) {
  std::string wanted = plat::joinPath(plat::joinPath(programDir, "apps"), kHomePage);
  // The page is looked up without regard to case, and the path actually found is opened; the
  // message names the path that was wanted.
  std::string found = plat::findFileNoCase(wanted);
  if (found.empty()) {
    plat::showMessage(missingPageMessage(wanted));
    return;
  }
  if (WebHost* host = webHost(mainWindow)) host->launchBrowser(fileUrl(found));
}

}  // namespace web
