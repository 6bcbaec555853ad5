// phred and phrap: the batch run dialog, batch trace conversion and export, and .ace files
// made from a singlets report.
#include "aligneditor/TProgMeter.h"
#include "app/TAlignMainForm.h"
#include "phredphrap/TrunPhredPhrapForm.h"
#include "phredphrap/singletsace.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "traces/tracebatch.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// Filters alternate a label with its pattern, separated by bars; here two pairs make two choices
// in the dialog's type list.
const char* const kBatchOpenFilter = "ABI Files (*.abi)|*.abi|All Files (*.*)|*.*";
const char* const kSingletsFilter = "Singlets (*.singlets)|*.singlets|All Files (*.*)|*.*";

// The chosen files of BatchOpen, empty when cancelled.
std::vector<std::string> batchOpen() {
  plat::FileRequest r;
  r.title = "Open";
  r.filter = kBatchOpenFilter;
  r.multiSelect = true;
  return plat::dialogs().openFile(r).files;
}

// The picker starts in the process's current directory. Callers test the optional and stop the
// command when it holds no folder.
std::optional<std::string> targetFolder() {
  return plat::dialogs().selectFolder("Select Files/Directories", QDir::currentPath().toStdString());
}

// Called once the batch has returned, so the throw only tells the user that the log is missing; it
// undoes none of the batch's work. Results for single files are not looked at here.
void reportLog(const traces::BatchResult& r) {
  if (!r.logWritten) throw plat::Error("Unable to write the log file " + r.logPath);
}

}  // namespace

// The same four names appear in both lists: wire ties each to its handler, and the loop then
// enables the item. A name for which item() gives null is skipped, so a new command has to be
// added in both places.
void TAlignMainForm::wirePhredCommands() {
  wire("Runphredphrap1", &TAlignMainForm::Runphredphrap1Click);
  wire("BatchABItoSCFtracefileconversion1", &TAlignMainForm::BatchABItoSCFtracefileconversion1Click);
  wire("BatchExportofRawSequenceTraceData1", &TAlignMainForm::BatchExportofRawSequenceTraceData1Click);
  wire("CreateanAcefilefromasingletsreport1", &TAlignMainForm::CreateanAcefilefromasingletsreport1Click);
  for (const char* name : {"Runphredphrap1", "BatchABItoSCFtracefileconversion1", "BatchExportofRawSequenceTraceData1",
                           "CreateanAcefilefromasingletsreport1"})
    if (QAction* a = item(name)) a->setEnabled(true);
}

void TAlignMainForm::Runphredphrap1Click(QObject*) {
  // Not modal: every window stays usable while phred and phrap run.
  auto* form = new TrunPhredPhrapForm(this);
  // Set before the form is shown, so the folder is already there when the user can first act on
  // it.
  form->programDir = programDir;
  plat::showModeless(form);
}

void TAlignMainForm::BatchABItoSCFtracefileconversion1Click(QObject*) {
  const std::vector<std::string> files = batchOpen();
  // Cancelling either dialog ends the command before the notice appears and before the batch
  // starts.
  if (files.empty()) return;
  const auto folder = targetFolder();
  if (!folder) return;
  plat::showMessage(traces::kAbiToScfNotice);
  // Created after the notice, so the message box is answered under the normal cursor. The object
  // lives until the function ends, including when reportLog throws.
  plat::BusyCursor busy;
  const std::string date =
      QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")).toStdString();
  // The options are the version text, the date and an empty progress callback. The export below
  // does the reverse: it leaves the date empty and passes a callback.
  reportLog(traces::runTraceBatch(traces::BatchJob::AbiToScf, files, *folder, {versionText, date, {}}));
}

void TAlignMainForm::BatchExportofRawSequenceTraceData1Click(QObject*) {
  const std::vector<std::string> files = batchOpen();
  if (files.empty()) return;
  const auto folder = targetFolder();
  if (!folder) return;
  plat::showMessage(traces::kTraceDataNotice);
  TProgMeter progress(this);
  progress.setWindowTitle("Export Progress ...");
  progress.Label1->setText("Exporting data ... Please be patient");
  progress.progLabel->hide();
  progress.Button1->hide();
  progress.ProgressBar1->setValue(0);
  progress.progPercent->setText("0%");
  progress.show();
  progress.ProgressBar1->setMaximum(std::max<int>(1, int(files.size())));
  // Runs during the batch, on this thread. The percentage is integer division, so 3 of 8 files
  // shows 37%; count must not be zero, which the early return on an empty file list guards. The
  // direct repaints and processMessages are needed because control does not return to the event
  // loop until the batch ends. Capturing progress by reference works because the options die
  // before it does.
  traces::BatchOptions o{versionText, {}, [&progress](int i, int count) {
                           progress.ProgressBar1->setValue(i);
                           progress.progPercent->setText(QString::number(i * 100 / count) + "%");
                           progress.ProgressBar1->repaint();
                           progress.progPercent->repaint();
                           plat::processMessages();
                         }};
  const traces::BatchResult r = traces::runTraceBatch(traces::BatchJob::ExportValues, files, *folder, o);
  // Hidden before reportLog, which may throw, so the progress window does not stay up alongside
  // the error.
  progress.hide();
  reportLog(r);
}

// Turns one chosen singlets file into an .ace file beside it. The folder setting read from the ini
// file is combined with the file's path by phdFolderFor, and the converter receives the result.
void TAlignMainForm::CreateanAcefilefromasingletsreport1Click(QObject*) {
  plat::FileRequest req;
  req.title = "Open";
  req.filter = kSingletsFilter;
  const plat::FileAnswer a = plat::dialogs().openFile(req);
  if (a.files.empty()) return;
  const std::string path = a.files.front();
  const std::string relative = plat::IniFile("Velmora.ini")
                                   .readString(phredphrap::kPhdFolderSection, phredphrap::kPhdFolderKey,
                                               phredphrap::kPhdFolderDefault);
  std::string bytes;
  if (const plat::FileRead r = plat::readWholeFile(path, bytes, plat::ReadLimits{plat::kZeroBytes | plat::kLineEnds});
      !r.ok()) {
    // An unreadable file gets its own wording; any other refusal shows the reader's message.
    plat::showMessage(r.status == plat::FileRead::Unreadable ? "File " + path + " not found" : r.message);
    return;
  }
  // The suffix is appended, not exchanged: reads.singlets becomes reads.singlets.ace.
  const std::string out = path + ".ace";
  plat::showMessage("The file will be called " + out + ".");
  // A sequence record starts with '>', so without one there is nothing to convert and no output is
  // written. The search accepts the character anywhere, not just at the start of a line.
  if (bytes.find('>') == std::string::npos) {
    plat::showMessage("There are no contigs in " + path + ".");
    return;
  }
  plat::BusyCursor busy;
  const phredphrap::SingletsAce ace =
      phredphrap::singletsToAce(bytes, path, phredphrap::phdFolderFor(path, relative), versionText);
  if (!plat::writeFileAtomic(out, ace.text)) throw plat::Error("Unable to write " + out);
}
