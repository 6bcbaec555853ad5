/*
 * Builds the run dialog and drives two shell scripts from what it holds. goBtnClick calls go,
 * which finds the programs, checks the fields, makes the folders and writes both scripts before it
 * hands the first to runBatch. Results come back through callbacks: when the first script
 * succeeds, the scaffolds are appended to its fasta output and the second script starts. running_,
 * set through setBusy, blocks a second Go, Cancel and closing while a step runs, so the end of a
 * run has to reach setBusy(false).
 */
#include "phredphrap/TrunPhredPhrapForm.h"

#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPointer>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>

namespace {

const char* const kGetFilesTitle = "Choose ABI file(s)";
const char* const kAllFiles = "All Files (*.*)|*.*";

QString q(const std::string& s) { return plat::fromDocText(s); }
std::string s8(const QString& s) { return plat::toDocText(s); }

// The separator is added only once out holds text: "phred" and "phrap" give "phred, phrap", and a
// single name stands alone.
std::string joined(const std::vector<std::string>& v, const char* sep) {
  std::string out;
  for (const std::string& x : v) out += (out.empty() ? "" : sep) + x;
  return out;
}

// One level, as each folder of a run is made; false when it is not there afterwards.
bool makeFolder(const std::string& path) {
  // Passing ec keeps create_directory from throwing. Its value is not read: the test below
  // decides, so a folder left by an earlier run passes too.
  std::error_code ec;
  std::filesystem::create_directory(path, ec);
  return plat::folderExists(path);
}

}  // namespace

TrunPhredPhrapForm::TrunPhredPhrapForm(QWidget* owner) : plat::ModalForm(owner) {
  setObjectName("runPhredPhrapForm");
  setWindowTitle("Run Phred and Phrap");
  programDir = plat::programFolder();
  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // In a Qt dialog, Enter in a line edit can press an auto-default button; with this off, typing
    // a path and pressing Enter does not start something.
    b->setAutoDefault(false);
    return b;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  filesBox = new QListWidget(this);
  filesBox->setObjectName("filesBox");
  filesBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  addbtn = button("Add", "addbtn");
  Button1 = button("Remove", "Button1");
  outputDirBox = edit("outputDirBox");
  Button2 = button("Select", "Button2");
  runCrossMatchCheck = new QCheckBox("Run CrossMatch", this);
  runCrossMatchCheck->setObjectName("runCrossMatchCheck");
  vectorFileBox = edit("vectorFileBox");
  Button3 = button("Select", "Button3");
  sampleNameBox = edit("sampleNameBox");
  scaffoldBox = new QTextEdit(this);
  scaffoldBox->setObjectName("scaffoldBox");
  // Pasted text loses its formatting, and without wrapping a long sequence line still shows as one
  // line.
  scaffoldBox->setAcceptRichText(false);
  scaffoldBox->setLineWrapMode(QTextEdit::NoWrap);
  scaffoldBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scaffoldBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scaffoldBox->setFont(QFont("Courier New", 10));
  Button4 = button("Load from file", "Button4");
  goBtn = button("Go", "goBtn");
  cancelBtn = button("Cancel", "cancelBtn");
  statusLabel = new QLabel(this);
  statusLabel->setObjectName("statusLabel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Trace Files:", this), 0, 0, 1, 3);
  grid->addWidget(filesBox, 1, 0, 3, 2);
  grid->addWidget(addbtn, 1, 2);
  grid->addWidget(Button1, 2, 2);
  grid->addWidget(new QLabel("Output directory", this), 4, 0);
  grid->addWidget(outputDirBox, 4, 1);
  grid->addWidget(Button2, 4, 2);
  grid->addWidget(runCrossMatchCheck, 5, 0, 1, 3);
  grid->addWidget(new QLabel("Vector File", this), 6, 0);
  grid->addWidget(vectorFileBox, 6, 1);
  grid->addWidget(Button3, 6, 2);
  grid->addWidget(new QLabel("Base Sample name", this), 7, 0);
  grid->addWidget(sampleNameBox, 7, 1);
  grid->addWidget(new QLabel("Scaffolding sequence(s) -- must be in Fasta format", this), 8, 0, 1, 2);
  grid->addWidget(Button4, 8, 2);
  grid->addWidget(scaffoldBox, 9, 0, 1, 3);
  auto* row = new QHBoxLayout;
  row->addWidget(statusLabel, 1);
  row->addWidget(goBtn);
  row->addWidget(cancelBtn);
  grid->addLayout(row, 10, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  resize(560, 520);

  // Handlers run inside plat::guard because they may throw, as Button4Click does with plat::Error,
  // and Qt does not support exceptions leaving a slot.
  auto wire = [this](QPushButton* b, void (TrunPhredPhrapForm::*fn)(QObject*)) {
    connect(b, &QPushButton::clicked, this, [this, fn] { plat::guard([&] { (this->*fn)(nullptr); }); });
  };
  wire(addbtn, &TrunPhredPhrapForm::addbtnClick);
  wire(Button1, &TrunPhredPhrapForm::Button1Click);
  wire(Button2, &TrunPhredPhrapForm::Button2Click);
  wire(Button3, &TrunPhredPhrapForm::Button3Click);
  wire(Button4, &TrunPhredPhrapForm::Button4Click);
  wire(goBtn, &TrunPhredPhrapForm::goBtnClick);
  wire(cancelBtn, &TrunPhredPhrapForm::cancelBtnClick);
}

void TrunPhredPhrapForm::addbtnClick(QObject*) {
  plat::FileRequest r;
  r.title = kGetFilesTitle;
  r.filter = kAllFiles;
  r.multiSelect = true;
  for (const std::string& f : plat::dialogs().openFile(r).files) {
    const QString path = q(f);
    // A path already listed is skipped. Case counts, so names that differ only in case are both
    // kept.
    if (filesBox->findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) filesBox->addItem(path);
  }
}

void TrunPhredPhrapForm::Button1Click(QObject*) {
  // Runs from the last row up because takeItem moves the later rows down by one. takeItem also
  // hands the item over to the caller, hence the delete.
  for (int i = filesBox->count() - 1; i >= 0; --i)
    if (filesBox->item(i)->isSelected()) delete filesBox->takeItem(i);
}

void TrunPhredPhrapForm::Button2Click(QObject*) {
  // Without an answer the box and outputDir stay as they were. A path typed by hand reaches
  // outputDir only in go, which reads the box again.
  const auto folder = plat::dialogs().selectFolder("Select Files/Directories", s8(outputDirBox->text()));
  if (!folder) return;
  outputDir = *folder;
  outputDirBox->setText(q(outputDir));
}

void TrunPhredPhrapForm::Button3Click(QObject*) {
  plat::FileRequest r;
  r.title = kGetFilesTitle;
  r.filter = kAllFiles;
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  // The vector file is not checked here; go tests that it exists, and only when CrossMatch is
  // ticked.
  if (!a.files.empty()) vectorFileBox->setText(q(a.files.front()));
}

void TrunPhredPhrapForm::Button4Click(QObject*) {
  plat::FileRequest r;
  r.title = kGetFilesTitle;
  r.filter = kAllFiles;
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  if (a.files.empty()) return;
  std::string bytes;
  const plat::FileRead read =
      plat::readWholeFile(a.files.front(), bytes, plat::smallTextFile("load into the scaffold box", "the scaffold box"));
  // Both failures are thrown before the box is touched, so its old text survives them. An
  // unreadable file gets its own wording; the other failures bring theirs in read.message.
  if (read.status == plat::FileRead::Unreadable) throw plat::Error("Unable to open " + a.files.front());
  if (!read.ok()) throw plat::Error(read.message);
  const plat::StringList lines = plat::splitLines(bytes);
  QStringList shown;
  for (const std::string& l : lines) shown << q(l);
  scaffoldBox->setPlainText(shown.join('\n'));
}

void TrunPhredPhrapForm::cancelBtnClick(QObject*) {
  // The button is disabled during a run, but this method is public, so it tests running_ itself.
  if (!running_) setModalResult(plat::mrCancel);
}

void TrunPhredPhrapForm::closeEvent(QCloseEvent* e) {
  if (running_) e->ignore();
  else plat::ModalForm::closeEvent(e);
}

void TrunPhredPhrapForm::reject() {
  // Escape reaches a Qt dialog through reject, not through the Cancel button or closeEvent, so it
  // needs its own test.
  if (!running_) plat::ModalForm::reject();
}

void TrunPhredPhrapForm::setBusy(bool busy, const std::string& status) {
  // The text boxes stay editable during a run, which does no harm to it: go has copied their
  // contents. Button2 is disabled, so outputDir still names the run's folder when the final status
  // shows it.
  running_ = busy;
  for (QWidget* w : std::initializer_list<QWidget*>{addbtn, Button1, Button2, Button3, Button4, goBtn, cancelBtn})
    w->setEnabled(!busy);
  statusLabel->setText(q(status));
}

void TrunPhredPhrapForm::goBtnClick(QObject*) {
  if (running_) return;
  // False means nothing was started, and only the status line needs setting. After true, the
  // callbacks made in go report the end.
  if (!go()) setBusy(false, "Stopped");
}

// Goes through the whole list before reporting, so one message names everything missing. The name
// picks the field of p, and a name other than the first three tested falls to phrap; a program
// added to programNames needs its own branch here.
bool TrunPhredPhrapForm::findPrograms(bool screen, phredphrap::Programs& p) {
  std::vector<std::string> missing;
  for (const std::string& name : phredphrap::programNames(screen)) {
    const std::string found = plat::locateProgram(name, programDir);
    if (found.empty()) missing.push_back(name);
    (name == "phred" ? p.phred : name == "phd2fasta" ? p.phd2fasta : name == "cross_match" ? p.crossMatch : p.phrap) =
        found;
  }
  if (missing.empty()) return true;
  // getenv returns null when PATH is not set, which the message must not append.
  const char* path = std::getenv("PATH");
  plat::showMessage("Unable to find " + joined(missing, ", ") + ".\nLooked in " + plat::joinPath(programDir, "apps") +
                    " and in the folders of PATH (" + (path ? path : "") + ").");
  return false;
}

bool TrunPhredPhrapForm::go() {
  using namespace phredphrap;
  // The programs are found first: without them nothing else the dialog holds matters.
  Programs p;
  if (!findPrograms(false, p)) return false;
  RunSettings s;
  // Trimmed so that a blank before the path does not fail the leading '/' test. The sample name is
  // taken as typed.
  s.outputDir = plat::trim(s8(outputDirBox->text()));
  outputDir = s.outputDir;
  s.sampleName = s8(sampleNameBox->text());
  for (const std::string& problem : {outputFolderProblem(s.outputDir), sampleNameProblem(s.sampleName)}) {
    if (!problem.empty()) {
      plat::showMessage(problem);
      return false;
    }
  }
  s.vectorFile = s8(vectorFileBox->text());
  if (runCrossMatchCheck->isChecked()) {
    // Screening depends on the file as well as the tick: if the vector file is missing, the user
    // is told and the run goes on unscreened.
    s.screen = plat::fileExists(s.vectorFile);
    if (!s.screen) plat::showMessage("Vector file " + s.vectorFile + " was not found.Cross_match will be bypassed.");
  }
  for (int i = 0; i < filesBox->count(); ++i) s.traces.push_back(s8(filesBox->item(i)->text()));

  // The programs screening needs too, once it is known whether it runs.
  if (s.screen && !findPrograms(true, p)) return false;

  // The output folder must come first, since makeFolder creates one level and the other two lie
  // inside it. Its own parent has to exist already.
  for (const std::string& folder : {outputPath(s, ""), outputPath(s, "traces"), outputPath(s, "phd_dir")}) {
    if (!makeFolder(folder)) {
      plat::showMessage("Unable to create the folder " + folder);
      return false;
    }
  }
  // Both scripts are written before either runs, so failing to write the second stops the run
  // before phred has started.
  const std::string first = firstBatchPath(s), second = secondBatchPath(s);
  for (const auto& [path, text] : {std::pair{first, firstBatchText(s, p)}, std::pair{second, secondBatchText(s, p)}}) {
    if (!plat::writeFileAtomic(path, text)) {
      plat::showMessage("Unable to write " + path);
      return false;
    }
  }

  const std::string firstStep = s.screen ? "phred, phd2fasta and cross_match" : "phred and phd2fasta";
  const std::string scaffolds = s8(scaffoldBox->toPlainText());
  // The callbacks can outlive the dialog; a QPointer turns null when its object is destroyed, so
  // they test it before use.
  QPointer<TrunPhredPhrapForm> self(this);
  auto finish = [self](bool ok) {
    if (self) self->setBusy(false, ok ? "Finished: " + self->outputDir : "Stopped");
  };
  // Settings, second path and scaffolds are captured by value, because go's locals are gone when
  // the step ends.
  runBatch(first, firstStep, outputPath(s, "auto" + s.sampleName + "1.log"), [self, s, second, scaffolds, finish](bool ok) {
    if (!self || !ok) return finish(false);
    // The scaffolds can be added only now: the first script is what writes these files, and phrap
    // in the second reads them.
    if (scaffoldsApply(scaffolds)) {
      // With screening phrap reads the screened file: the scaffolds go there too.
      std::vector<std::string> targets{fastaPath(s)};
      if (s.screen) targets.push_back(fastaPath(s) + ".screen");
      for (const std::string& t : targets) {
        if (!appendScaffolds(t, scaffolds)) {
          plat::showMessage("Unable to add the scaffolding sequences to " + t);
          return finish(false);
        }
      }
    }
    // The dialog stays busy between the steps; finish, passed as the last callback, releases it.
    self->runBatch(second, "phrap", outputPath(s, "auto" + s.sampleName + "2.log"), finish);
  });
  return true;
}

void TrunPhredPhrapForm::runBatch(const std::string& path, const std::string& step, const std::string& logPath,
                                  std::function<void(bool)> next) {
  // Not undone here: the caller's next has to do it, on failure as well as success.
  setBusy(true, "Running " + step + " ...");
  plat::ProcessRequest r;
  r.program = "/bin/sh";
  // The script is an argument to sh, so its file needs no execute permission.
  r.args = {path};
  r.workDir = plat::folderOf(path);
  r.wait = false;
  // The dialog and every other window stay usable; the progress window's Cancel ends the step.
  plat::runWaiting(
      r, step,
      [path, step, logPath, next = std::move(next)](const plat::ProcessResult& result) {
        // A cancelled step ends quietly, with no log written and no message.
        if (result.cancelled) return next(false);
        // The step's error output stays beside its batch file.
        plat::writeFileAtomic(logPath, result.errorTail);
        // An exit code says something only if sh was started, so both are tested.
        if (result.started && result.exitCode == 0) return next(true);
        std::string text =
            "The " + step + " step failed (" + path + ", exit status " + std::to_string(result.exitCode) + ")";
        if (!result.started) text = "Unable to run " + path + " with /bin/sh";
        if (!result.errorTail.empty()) text += ":\n" + result.errorTail;
        text += "\nIts messages are kept in " + logPath;
        plat::showMessage(text);
        next(false);
      },
      this, r.workDir);  // named for its run's folder, not for this dialog
}
