// Building contig alignments from phrap .ace files: a new alignment or list on an empty
// window, contigs added to the window's alignment, and the .ace import behind them. The
// contigs are aligned on a worker thread while this thread keeps the progress dialog and
// its Cancel live; the window's commands are off and closing it only offers to cancel.
#include "contigwin/TcontigAlignForm.h"

#include "contigimport/workdocument.h"
#include "contigimport/TalignProgressForm.h"
#include "contigimport/TgetContigForm.h"
#include "contigimport/aceimport.h"
#include "contigimport/contigbuild.h"
#include "contigimport/contigtexts.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QAction>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <exception>
#include <thread>

namespace {

constexpr const char* kNoFiles = "No .ace files targeted";
constexpr const char* kNoContigs = "No contigs in batch!";

// The batch's side of the progress dialog: the aligner's steps go through the dialog's own
// sink; after each contig the first bar moves, and the worker waits until it has.
class BatchSink : public cbuild::BatchProgress {
 public:
  BatchSink(TalignProgressForm& form, int firstRow, int rowCount) : form_(form), sink_(form), first_(firstRow), rows_(rowCount) {}
  void stepCaption(const std::string& c) override { sink_.stepCaption(c); }
  void rowsStart(int rows) override { sink_.rowsStart(rows); }
  void rowsDone(int row, int percent) override { sink_.rowsDone(row, percent); }
  void memoryFigures() override { sink_.memoryFigures(); }
  bool cancelRequested() override { return sink_.cancelRequested(); }
  void report(const std::string& text) override { sink_.report(text); }
  bool confirm(const std::string& text, const std::string& caption) override { return sink_.confirm(text, caption); }
  void contigDone(int done, int) override {
    const int r = first_ + done - 1;
    const int percent = int(double(r) / std::max(rows_ - 1, 1) * 100);
    auto step = [this, r, percent] { form_.setFirstBarPosition(r, percent); };
    if (QThread::currentThread() == form_.thread())
      step();
    else
      QMetaObject::invokeMethod(&form_, step, Qt::BlockingQueuedConnection);
  }

 private:
  TalignProgressForm& form_;
  AlignProgressSink sink_;
  int first_, rows_;
};

// Runs the batch on a worker while this thread serves the dialog's events.
cbuild::BatchResult runBatch(TAlignForm2& work, const std::vector<cbuild::ContigInput>& contigs, bool merge,
                             int windowLength, BatchSink& sink, const calign::ContigAlignSettings& settings) {
  cbuild::BatchResult result;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      result = cbuild::AlignContigs(work, contigs, merge, windowLength, sink, settings);
    } catch (const std::exception&) {
      // Out of memory outside the aligner's own check: nothing of this batch is trusted.
      result = {};
      result.failCode = calign::kOutOfMemory;
      result.failedAt = 0;
    }
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return result;
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Whatever ends a build, the window is left usable and no longer points at its dialog.
struct BuildScope {
  TcontigAlignForm& w;
  explicit BuildScope(TcontigAlignForm& f) : w(f) { w.build.running = true; }
  ~BuildScope() {
    w.build.progress = nullptr;
    w.life.busy = false;
    w.lockForBuild(false);
    w.build.running = false;
    // Preferences that came during the build: the rows are in their places now.
    if (w.build.preferencesWaiting) {
      w.build.preferencesWaiting = false;
      plat::guard([this] { w.applyPreferences(); });
    }
  }
};

int orientationWindow(int def) {
  return plat::IniFile("Velmora.ini").readInteger("phrap contig editor", "length of subsequence to test for directional orientation", def);
}

}  // namespace

// ---------------------------------------------------------------- menu entries

void TcontigAlignForm::Createacontigalignmentfromacefiles1Click(QObject*) {
  if (mainWindow) mainWindow->createContigAlignment();
}

void TcontigAlignForm::Createacontiglistfromacefilesdontalignthem1Click(QObject*) {
  if (mainWindow) mainWindow->createContigList();
}

void TcontigAlignForm::Importandalignintocurrentdocument1Click(QObject*) { AddContigsToAlignment(); }

void TcontigAlignForm::Importacefilecontigswithoutaligningthem1Click(QObject*) { ImportContigsWithoutAligning(); }

void TcontigAlignForm::BuildContigAlignment() { buildNew(true); }
void TcontigAlignForm::BuildContigList() { buildNew(false); }
void TcontigAlignForm::AddContigsToAlignment() { buildAdd(true); }
void TcontigAlignForm::ImportContigsWithoutAligning() { buildAdd(false); }

// ---------------------------------------------------------------- import and guard

bool TcontigAlignForm::ImportAceFiles(const std::vector<std::string>& files, TalignProgressForm& progress) {
  AlignProgressSink sink(progress);
  doc.setDialogs(&plat::dialogs());
  return ace::ImportAceFiles(doc, files, sink) != ace::FileRead::RowLimit;
}

bool TcontigAlignForm::buildCloseQuery() {
  if (build.progress && !build.progress->cancelRequested &&
      plat::messageBox("A contig alignment is being built in this window.\nDo you want to cancel it?", "Warning",
                       plat::Yes | plat::No, plat::Icon::Question) == plat::Yes)
    build.progress->Button1Click();
  // The window stays until the build has finished what it holds.
  return false;
}

void TcontigAlignForm::lockForBuild(bool lock) {
  if (lock) {
    for (auto& [name, a] : items_)
      if (a && a->isEnabled()) {
        a->setEnabled(false);
        build.lockedItems.push_back(a);
      }
  } else {
    for (QAction* a : build.lockedItems) a->setEnabled(true);
    build.lockedItems.clear();
  }
  for (QWidget* w : {body, SpeedBar, Panel3})
    if (w) w->setEnabled(!lock);
}

// ---------------------------------------------------------------- the shared batch

// Aligns the window's rows first..end through the work document, turns and fills each
// finished row and reports a stop. Returns the rows to take out: declined, or left unfinished.
static std::vector<int> alignRows(TcontigAlignForm& w, TAlignForm2& work, int first, bool merge, int windowLength,
                                  TalignProgressForm& progress) {
  contig::ContigDocument& doc = w.doc;
  const int rows = doc.rowCount();
  progress.setFirstBar("Constructing alignment ... ", rows - 1, 0);
  progress.showMemoryBlock();
  progress.refreshMemoryFigures();

  std::vector<cbuild::ContigInput> inputs;
  for (int r = first; r < rows; ++r) {
    const contig::seqStruct& row = doc.row(r);
    inputs.push_back({row.title, row.seqData.sequence.str(), row.complemented});
  }
  BatchSink sink(progress, first, rows);
  const calign::ContigAlignSettings settings = calign::ContigAlignSettings::fromIni();
  const cbuild::BatchResult result = runBatch(work, inputs, merge, windowLength, sink, settings);

  std::vector<int> gone;
  for (size_t k = 0; k < result.contigs.size(); ++k) {
    const cbuild::ContigOutcome& o = result.contigs[k];
    const int r = first + int(k);
    contig::seqStruct& row = doc.row(r);
    if (!o.placed || o.workRow < 0 || o.workRow >= work.rowCount()) {
      gone.push_back(r);
      continue;
    }
    if (o.textTurned) cbuild::TurnContigRow(row, row.seqData.sequence.size());
    row.seqData.sequence = work.row(o.workRow).data.residues;
    ace::buildQualityArrays(row);
  }
  if (result.failCode != 0) {
    const int r = first + result.failedAt;
    const int code = result.failCode == calign::kCancelled ? calign::kCancelled : calign::kOutOfMemory;
    // Named by their .ace files: what the user would run again.
    std::vector<std::string> unfinished;
    for (int k = r; k < rows; ++k) unfinished.push_back(ace::assemblyOf(doc.row(k)));
    const std::string last = r > first ? ace::assemblyOf(doc.row(r - 1)) : std::string();
    plat::showMessage(cbuild::FailureReport(code, r == first, last, unfinished));
    for (int k = r; k < rows; ++k) gone.push_back(k);
  }
  return gone;
}

static void deleteRows(contig::ContigDocument& doc, std::vector<int> rows) {
  if (rows.empty()) return;
  std::sort(rows.rbegin(), rows.rend());
  doc.deleteRows(rows);  // no undo record: these rows were never shown
  doc.updateAlignmentLength();
}

// ---------------------------------------------------------------- new alignment

void TcontigAlignForm::buildNew(bool merge) {
  doc.setDialogs(&plat::dialogs());
  // The work document A: the standard as read by the dialog, with its features.
  TAlignForm2 A(nullptr);
  {
    TgetContigForm dialog(this, nullptr);
    dialog.workDocument = &A;
    dialog.tempFolder = mainWindow ? mainWindow->tempFolder() : plat::programFolder();
    if (dialog.showModal() != plat::mrOk) return;
    const std::vector<std::string> files = dialog.aceFiles();
    if (files.empty()) {
      plat::showMessage(kNoFiles);
      return;
    }
    if (!doc.addSequence("standard", docs::SharedText(), "DNA", 1)) return;
    doc.row(0).isStandard = true;
    doc.modified = true;
    const std::string typed = withoutBlanks(dialog.standardText());
    const bool haveStandard = !typed.empty();
    if (!haveStandard)
      plat::showMessage("no standard was supplied\nThe first contig on the list will be used as the \"standard\"");
    else if (A.rowCount() > 0)
      doc.row(0).seqData.sequence = A.row(0).data.residues;
    else
      doc.row(0).seqData.sequence = docs::SharedText(typed);  // typed into the box: that text is the standard

    TalignProgressForm progress(this);
    BuildScope scope(*this);
    build.progress = &progress;
    progress.setFirstBar("Constructing alignment ... ", int(files.size()) - 1, 0);
    progress.show();
    const bool room = ImportAceFiles(files, progress);
    if (doc.rowCount() == 1) {
      build.progress = nullptr;
      plat::showMessage(kNoContigs);
      RepaintSequences();
      ShowSequenceCount();
      return;
    }
    life.busy = true;
    lockForBuild(true);
    if (!haveStandard) doc.row(0).seqData.sequence = doc.row(1).seqData.sequence;
    const int windowLength = orientationWindow(150);
    TAlignForm2 B(nullptr);
    B.AddSequence("standard", doc.row(0).seqData.sequence.str(), "DNA", 1);
    const std::vector<int> gone = alignRows(*this, B, 1, merge, windowLength, progress);
    doc.row(0).seqData.sequence = B.row(0).data.residues;
    deleteRows(doc, gone);
    const std::string standard = doc.row(0).seqData.sequence.str();
    for (int j = 1; j < doc.rowCount(); ++j) cbuild::CompactOverhangs(standard, doc.row(j), false);
    build.progress = nullptr;
    progress.hide();
    UpdateAlignmentLength();
    // At the row limit the import has said so once; the consensus then has no room.
    if (room || doc.rowCount() < contig::kMaxContigRows) doc.ComputeConsensus();
    ShowSequenceCount();
    fileName = "Untitled";
    setWindowTitle(plat::fromDocText(plat::fileNameOf(fileName)));
    RepaintSequences();
    for (int i = 0; i < doc.rowCount(); ++i) MakeSummaryLabels(i);
    if (haveStandard && A.rowCount() > 0 && !A.row(0).annotations.empty()) doc.row(0).annotations = A.row(0).annotations;
  }
  const int s = doc.findStandard();
  if (s >= 0) doc.AlignPosFromTruePos(s);
  LayoutSummaryPanel();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  life.busy = false;
  lockForBuild(false);
  RepaintSequences();
  activateInFrame();  // the progress window gave the focus back to the window behind
}

// ---------------------------------------------------------------- contigs added

void TcontigAlignForm::buildAdd(bool merge) {
  doc.setDialogs(&plat::dialogs());
  if (doc.rowCount() == 0) {
    plat::showMessage("There is no current alignment.\nChoose 'File->Create a contig alignment from .ace files' instead.");
    return;
  }
  int s = -1, c = -1;
  for (int i = 0; i < doc.rowCount() && (s < 0 || c < 0); ++i) {
    if (doc.row(i).isStandard) s = i;
    if (doc.row(i).isConsensus) c = i;
  }
  if (s < 0) {
    plat::showMessage("There does not seem to be an existing standard.\nYou might want to try choosing 'File->Create a "
                      "contig alignment from .ace files' instead.");
    return;
  }
  if (plat::messageBox("This manipulation will reset all of your undo levels (previous edits cannot be undone).\nDo "
                       "you want to continue?",
                       "Warning", plat::Yes | plat::No, plat::Icon::Question) == plat::No)
    return;
  TgetContigForm dialog(this, nullptr);
  dialog.tempFolder = mainWindow ? mainWindow->tempFolder() : plat::programFolder();
  dialog.showFixedStandard(RestoreMarksAndStripGaps(doc.row(s).seqData.sequence.view()));
  if (dialog.showModal() != plat::mrOk) return;
  const std::vector<std::string> files = dialog.aceFiles();
  if (files.empty()) {
    plat::showMessage(kNoFiles);
    return;
  }
  TalignProgressForm progress(this);
  BuildScope scope(*this);
  build.progress = &progress;
  progress.setFirstBar("Constructing alignment ... ", int(files.size()) - 1, 0);
  progress.show();
  const int N0 = doc.rowCount();
  const bool room = ImportAceFiles(files, progress);
  if (doc.rowCount() == N0) {
    build.progress = nullptr;
    plat::showMessage(kNoContigs);
    return;
  }
  life.busy = true;
  lockForBuild(true);
  doc.modified = true;
  const int windowLength = orientationWindow(100);
  TAlignForm2 B(nullptr);
  B.AddSequence("standard", doc.row(s).seqData.sequence.str(), "DNA", 1);
  std::vector<contig::seqStruct*> old;
  for (int k = 0; k < N0; ++k) {
    if (k == s || k == c) continue;
    old.push_back(&doc.row(k));
    B.AddSequence(doc.row(k).title, cbuild::MarkOldGaps(doc.row(k).seqData.sequence.view()), "DNA", 1);
  }
  const std::vector<int> gone = alignRows(*this, B, N0, merge, windowLength, progress);
  doc.row(s).seqData.sequence = B.row(0).data.residues;
  for (size_t k = 0; k < old.size(); ++k) cbuild::RestoreOldRow(*old[k], B.row(int(k) + 1).data.residues.view());
  deleteRows(doc, gone);
  const std::string standard = doc.row(s).seqData.sequence.str();
  for (int j = N0; j < doc.rowCount(); ++j) cbuild::CompactOverhangs(standard, doc.row(j), true);
  build.progress = nullptr;
  progress.hide();
  UpdateAlignmentLength();
  if (c < 0) {
    if (room || doc.rowCount() < contig::kMaxContigRows) doc.ComputeConsensus();
  } else {
    doc.UpdateConsensusRange(1, doc.longestRow);
  }
  ShowSequenceCount();
  setWindowTitle(plat::fromDocText(plat::fileNameOf(fileName)));
  RepaintSequences();
  for (int i = 0; i < doc.rowCount(); ++i) MakeSummaryLabels(i);  // old rows keep theirs
  LayoutSummaryPanel();
  UpdateSummaryRows(0, doc.rowCount() - 1);
  lockForBuild(false);
  doc.resetUndo();
  for (int i = 0; i < doc.rowCount(); ++i)
    if (!doc.row(i).isConsensus) doc.AlignPosFromTruePos(i);
  life.busy = false;
  RepaintSequences();
  activateInFrame();  // the progress window gave the focus back to the window behind
}
