// Covariation, potential pairings and the positional nucleotide summary: the window
// picks the sequences, reads the settings, asks for the files and runs the models of
// rna/ with the progress window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "rna/covariation.h"
#include "rna/ntsummary.h"
#include "rna/pairings.h"
#include "settings/prefkeys.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>

namespace {

const char* kListFilter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
// The comma-delimited entry has to stay second: runAnalysis takes a filterIndex of 2 as the
// request for a comma-separated table.
const char* kTableFilter =
    "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*";

// What both analyses ask of the user and the document before they run.
struct RnaRequest {
  const char* section;
  const char* listTitle;
  const char* tableTitle;
  const char* windowCaption;
  const char* analysis;  // as a message names the run
  // Copied from the user's settings by the click handlers, which return before the run when list
  // and table are both off, so at least one file is asked for.
  bool list = false, table = false, mac = false;
};

// The taking-part sequences; false (after the message) with fewer than two.
bool takingPart(TAlignForm& w, std::vector<docs::SharedText>& work) {
  // Any selected row counts here, even one the analysis does not take. A selection of unsuitable
  // rows therefore ends in the message below and is not widened to the whole alignment.
  bool any = false;
  for (const auto& s : w.doc.seqs) any |= s->selected;
  if (!any) w.SelectAll1Click(&w);
  for (const auto& s : w.doc.seqs)
    if (s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Nucleotides)) work.push_back(s->data.residues);
  if (work.size() < 2) {
    plat::showMessage("Less than two nucleic acid sequences are selected!");
    return false;
  }
  return true;
}

// An index outside the document means no mask: the result is empty and the title stays untouched.
// Otherwise the view points into the document's residues, so the document must not change while
// the view is in use.
std::optional<std::string_view> maskOf(TAlignForm& w, int index, std::string* title) {
  if (index < 0 || index >= w.doc.seqCount()) return std::nullopt;
  *title = w.doc[index].title;
  return w.doc[index].data.residues.view();
}

// Asks for the files, creates them and runs `run` with the progress window; then the
// list window and, after Cancel, the word that the files are incomplete.
template <typename Run>
void runAnalysis(TAlignForm& w, const RnaRequest& r, const std::vector<docs::SharedText>& work, Run run) {
  // The input holds only views: the sequences belong to the caller's work vector and the masks to
  // the document, and both have to last until the run has ended.
  rna::PrepInput in;
  for (const auto& t : work) in.seqs.push_back(t.view());
  rna::RnaHeader h;
  const auto seqMask = maskOf(w, w.doc.seqMaskIndex, &h.seqMaskTitle);
  const auto numberingMask = maskOf(w, w.doc.numberingMaskIndex, &h.numberingMaskTitle);
  in.seqMask = seqMask;
  in.numberingMask = numberingMask;
  h.hasSeqMask = seqMask.has_value();
  h.hasNumberingMask = numberingMask.has_value();
  // A length of 0 stands for no mask, in step with hasSeqMask.
  h.seqMaskLength = seqMask ? seqMask->size() : 0;
  h.versionText = w.mainWindow ? w.mainWindow->versionText() : std::string();
  h.dateTime = QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")).toStdString();
  h.title = w.doc.fileName;
  h.decimalSeparator = w.decimalSeparator;
  h.mac = r.mac;

  // The files: asked for, then all created before the work starts.
  std::string listPath, tablePath;
  if (r.list) {
    plat::FileRequest q;
    q.title = r.listTitle;
    q.filter = kListFilter;
    const plat::FileAnswer a = plat::dialogs().saveFile(q);
    // Cancelling either dialog gives up the whole run. No file has been created at this point, so
    // nothing needs to be undone.
    if (a.files.empty()) return;
    listPath = a.files.front();
  }
  if (r.table) {
    plat::FileRequest q;
    q.title = r.tableTitle;
    q.filter = kTableFilter;
    const plat::FileAnswer a = plat::dialogs().saveFile(q);
    if (a.files.empty()) return;
    if (a.filterIndex == 2) {
      // With a decimal comma a value such as 0,75 would fall apart into two cells of a
      // comma-separated table, so this combination is refused before any file is created.
      if (w.decimalSeparator == ',') {
        plat::showMessage(rna::kCommaTableWarning);
        return;
      }
      h.tableSeparator = ',';
    }
    tablePath = a.files.front();
  }
  if (!listPath.empty() && listPath == tablePath) {
    plat::showMessage("The same file was chosen for two results: " + listPath);
    return;
  }
  rna::OutputFiles files;
  // Both paths go in, an empty one for a result that was not asked for, so that out(0) stays the
  // list and out(1) the table. The return value names the file that failed and is empty on
  // success.
  if (const std::string bad = files.open({listPath, tablePath}); !bad.empty()) {
    plat::showMessage("Cannot create the file " + bad);
    return;
  }
  const rna::RnaPrep prep(in);

  // The work goes on a thread of its own while the windows go on; meanwhile both panes stay
  // disabled and open, so the document cannot change or go.
  auto* prog = new TProgMeter(&w);
  // Set on the working thread and read only after runBesideMeter. The callbacks capture this and
  // other locals by reference, so that call must not return before the work has ended.
  bool cancelled = false;
  {
    // The block ends the running state before the messages and the report window below appear.
    alignform::AnalysisRunning running(w, r.analysis);
    prog->setEnabled(true);  // a window of its own: its Cancel stays usable
    prog->start("Calculating ... Please be patient");
    const int L = prep.L;
    runBesideMeter(
        *prog,
        [&](int c) {
          prog->progLabel->setText(plat::fromDocText("Position " + std::to_string(c + 1) + " out of " +
                                                     std::to_string(L)));
          // Positions count from 0, so one is added: with L = 200, position 49 gives 50 * 100 /
          // 200 = 25 percent, and the last position, 199, gives 100.
          prog->setPercent((c + 1) * 100 / L);
        },
        [&](std::atomic<int>& at, const std::atomic<bool>& stop) {
          cancelled = run(prep, h, files.out(0), files.out(1), [&](int c) {
            // The model calls this step function on its own thread. It only stores the position in
            // the atomic and leaves the progress widgets to the other callback, because Qt widgets
            // may be used only on the GUI thread. Returning true asks the model to stop.
            at = c;
            return stop.load();
          });
        });
  }
  // The files are finished before the report window opens, so that it reads the complete list.
  const std::string failed = files.finish();
  prog->hide();
  prog->deleteLater();
  if (!failed.empty()) plat::showMessage("The file " + failed + " could not be written");
  // The list is shown after a cancelled run too, with what was calculated until then. It is left
  // out only when the list itself could not be written; a failed table does not matter here.
  if (r.list && failed != listPath && w.mainWindow)
    w.mainWindow->showReportFile(r.windowCaption + w.doc.fileName, listPath);
  if (cancelled)
    plat::showMessage("The calculation was cancelled, so the results are incomplete: the files hold what was "
                      "calculated before.");
}

// Without a main window there are no stored preferences, and the empty map leaves the choice to
// the settings parser.
std::map<std::string, std::string> settingsOf(TAlignForm& w, std::string_view section) {
  return w.mainWindow ? w.mainWindow->preferenceValues(std::string(section), &w)
                      : std::map<std::string, std::string>{};
}

}  // namespace

void alignform::MutualInfoCommands::Covariation1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The second pane of a split passes the command to the main pane, so the run starts from one
  // window whichever pane was clicked.
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Covariation1Click(&w);
  if (mutualInfo.running) return;
  std::vector<docs::SharedText> work;
  if (!takingPart(w, work)) return;
  plat::BusyCursor busy;
  const rna::CovSettings s = rna::covSettingsFromValues(settingsOf(w, settings::sections::Covariation));
  // With neither result switched on there is nothing to write, and the command ends without asking
  // for a file.
  if (!s.list && !s.table) return;
  RnaRequest r{"Covariation", "Save Covariation List As ...", "Save Covariation Matrix As ...", "Covariation ",
               "covariation"};
  r.list = s.list, r.table = s.table, r.mac = s.mac;
  // The lambda binds the settings to the model call, which lets runAnalysis serve both analyses
  // without knowing their settings types.
  runAnalysis(w, r, work,
              [&](const rna::RnaPrep& p, const rna::RnaHeader& h, rna::Out* list, rna::Out* table,
                  const rna::StepFn& step) { return rna::runCovariation(p, s, h, list, table, step); });
}

void alignform::MutualInfoCommands::PotentialPairings1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->PotentialPairings1Click(&w);
  if (mutualInfo.running) return;
  std::vector<docs::SharedText> work;
  if (!takingPart(w, work)) return;
  plat::BusyCursor busy;
  const rna::PpSettings s = rna::ppSettingsFromValues(settingsOf(w, settings::sections::PotentialPairings));
  if (!s.list && !s.table) return;
  RnaRequest r{"Potential Pairings", "Save Potential Pairings List As ...", "Save Potential Pairings Matrix As ...",
               "Potential Pairings: ", "potential pairings"};
  r.list = s.list, r.table = s.table, r.mac = s.mac;
  runAnalysis(w, r, work,
              [&](const rna::RnaPrep& p, const rna::RnaHeader& h, rna::Out* list, rna::Out* table,
                  const rna::StepFn& step) { return rna::runPairings(p, s, h, list, table, step); });
}

void alignform::MutualInfoCommands::PositionalNucleotideNumericalSummary1Click(QObject*) {
  auto& w = alignform::formOf(this);
  bool any = false;
  // Here only selected rows that pass as Rows::Sequences count. If there is none, everything gets
  // selected, and the loop below then gathers the selected rows under the wider Rows::Any.
  for (const auto& s : w.doc.seqs) any |= s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Sequences);
  if (!any) w.SelectAll1Click(&w);
  plat::BusyCursor busy;
  std::vector<std::string_view> rows;
  for (const auto& s : w.doc.seqs)
    if (s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Any)) rows.push_back(s->data.residues.view());
  rna::NtSummaryInput in;
  in.fileName = w.doc.fileName;
  in.seqMask = maskOf(w, w.doc.seqMaskIndex, &in.seqMaskTitle);
  in.numberingMask = maskOf(w, w.doc.numberingMaskIndex, &in.numberingMaskTitle);
  const std::string text = rna::alignmentNtSummary(in, rna::nucleotideCounts(rows, w.doc.alignLength));
  // A private folder of its own, removed once the window has read the file.
  plat::PrivateTempFile file(w.tempDir, "~out.tmp");
  // A failed write leaves by exception, so the report window is not opened on an incomplete file.
  if (!file.write(text)) throw plat::Error("Cannot create a temporary file for the summary");
  if (w.mainWindow)
    w.mainWindow->showReportFile("Nucleotide numerical information summary " + w.doc.fileName, file.path());
}
