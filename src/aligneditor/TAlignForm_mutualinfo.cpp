// Whole-alignment mutual information: the window reads its settings, asks for the files,
// and runs the model of rna/ row by row with the progress window; the plot openers.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/text.h"
#include "rna/bestlists.h"
#include "rna/covariation.h"
#include "rna/mioutputs.h"
#include "rna/mutualinfo.h"
#include "settings/prefkeys.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::map<std::string, std::string> iniValues(const std::string& section) {
  plat::IniFile ini("Velmora.ini");
  std::map<std::string, std::string> out;
  for (const std::string& key : ini.readSection(section)) out[key] = ini.readString(section, key, "");
  return out;
}

// A save dialog's answer; empty when cancelled. The start name may carry its folder.
plat::FileAnswer askSave(const std::string& title, const std::string& filter, int filterIndex,
                         const std::string& name) {
  plat::FileRequest r;
  r.title = title;
  r.filter = filter;
  r.filterIndex = filterIndex;
  const auto slash = name.find_last_of('/');
  if (slash != std::string::npos) {
    r.initialDir = name.substr(0, slash);
    r.fileName = name.substr(slash + 1);
  } else {
    r.fileName = name;
  }
  return plat::dialogs().saveFile(r);
}

// What a cancelled run calculated: the included columns from the first row up to the
// one before Cancel, and the last column when it is included ("columns 1 to 5 and 200").
std::string rowsText(const std::vector<int>& rows, int L) {
  if (rows.empty()) return "no column";
  const bool last = rows.back() == L;
  const size_t before = rows.size() - (last ? 1 : 0);
  std::string t;
  if (before > 0) {
    t = std::to_string(rows.front());
    if (before > 1) t += " to " + std::to_string(rows[before - 1]);
  }
  if (last) t += (t.empty() ? "" : " and ") + std::to_string(L);
  return (rows.size() == 1 ? "column " : "columns ") + t;
}

}  // namespace

alignform::AnalysisRunning::AnalysisRunning(TAlignForm& w, const char* analysis)
    : w_(w), partner_(w.splitPartnerPane ? w.splitPartnerPane : w.splitMain) {
  w.mutualInfo.running = true;
  w.mutualInfo.analysis = analysis;
  // A disabled pane hands its focus on to the next window of the frame, which would become
  // the frame's active window: the focus waits on the pane's frame instead, let go before
  // the pane is disabled and taken up after, when nothing inside can take it over.
  QWidget* focus = w.window()->focusWidget();
  for (TAlignForm* pane : {&w, partner_.data()})
    if (pane && focus && (focus == pane || pane->isAncestorOf(focus)) && plat::outerWindow(*pane) != pane) {
      focused_ = focus;
      parked_ = plat::outerWindow(*pane);
    }
  if (parked_) focused_->clearFocus();
  w.setEnabled(false);
  if (partner_) partner_->setEnabled(false);
  if (parked_) parked_->setFocus();
}

alignform::AnalysisRunning::~AnalysisRunning() {
  w_.mutualInfo.running = false;
  w_.setEnabled(true);
  if (partner_) partner_->setEnabled(true);
  // The focus goes back where it was, unless the user took it elsewhere meanwhile.
  if (parked_ && focused_ && parked_->window()->focusWidget() == parked_) focused_->setFocus();
}

std::map<std::string, std::string> AlignMainWindow::preferenceValues(const std::string& section, QWidget*) {
  return iniValues(section);
}

void alignform::MutualInfoCommands::mutualinfoClick(QObject*) {
  auto& w = alignform::formOf(this);
  if (mutualInfo.running) return;
  // 1-2: the selected nucleic-acid sequences; none selected means all.
  bool any = false;
  for (const auto& s : w.doc.seqs) any |= s->selected;
  if (!any) w.SelectAll1Click(&w);
  std::vector<docs::SharedText> work;  // shared with the document, which stays unchanged
  for (const auto& s : w.doc.seqs)
    if (s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Nucleotides)) work.push_back(s->data.residues);
  if (work.size() < 2) {
    plat::showMessage("Less than two nucleic acid sequences are selected!");
    return;
  }
  std::vector<std::string_view> seqs;
  int L = 0;
  for (const auto& t : work) {
    seqs.push_back(t.view());
    L = std::max(L, int(t.view().size()));
  }

  // 3-4: settings through the Preferences dialog, built unshown.
  plat::BusyCursor busy;
  const std::string section(settings::sections::MutualInformation);
  const rna::MiSettings s = rna::miSettingsFromValues(
      w.mainWindow ? w.mainWindow->preferenceValues(section, &w) : iniValues(section));
  if (!s.saveTable && !s.pbest && !s.nbest) return;

  // 5: column flags and position numbers from the masks.
  auto maskOf = [&](int index, std::string* title) -> std::optional<std::string_view> {
    if (index < 0 || index >= w.doc.seqCount()) return std::nullopt;
    *title = w.doc[index].title;
    return w.doc[index].data.residues.view();
  };
  std::string seqMaskTitle, numberingMaskTitle;
  const auto seqMask = maskOf(w.doc.seqMaskIndex, &seqMaskTitle);
  const auto numberingMask = maskOf(w.doc.numberingMaskIndex, &numberingMaskTitle);
  const std::vector<uint8_t> included = rna::columnFlags(seqMask ? &*seqMask : nullptr, L);
  const std::vector<int> positions =
      rna::positionNumbers(rna::columnFlags(numberingMask ? &*numberingMask : nullptr, L), s.alignmentNumbering);

  // 6: the files.
  std::string tablePath, pbestPath, nbestPath;
  char tableSep = '\t';
  if (s.saveTable) {
    const rna::TableName def = rna::defaultTableName(w.doc.fileName, mutualInfo.tableFilter, w.decimalSeparator);
    const plat::FileAnswer a = askSave(
        "Save Mxy Table ...",
        "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*", def.filter,
        def.name);
    if (a.files.empty()) return;
    mutualInfo.tableFilter = a.filterIndex;
    if (a.filterIndex == 2) {
      if (w.decimalSeparator == ',') {
        plat::showMessage(rna::kCommaTableWarning);
        return;
      }
      tableSep = ',';
    }
    tablePath = a.files.front();
  }
  const char* listFilter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  if (s.pbest) {
    const plat::FileAnswer a = askSave("Save P-best File As ...", listFilter, 1, mutualInfo.listFileName);
    if (a.files.empty()) return;
    pbestPath = mutualInfo.listFileName = a.files.front();
  }
  if (s.nbest) {
    const plat::FileAnswer a = askSave("Save N-best File As ...", listFilter, 1, mutualInfo.listFileName);
    if (a.files.empty()) return;
    nbestPath = mutualInfo.listFileName = a.files.front();
  }
  // Two results in one file would write over each other.
  for (const auto& [a, b] : {std::pair(&tablePath, &pbestPath), std::pair(&tablePath, &nbestPath),
                             std::pair(&pbestPath, &nbestPath)})
    if (!a->empty() && *a == *b) {
      plat::showMessage("The same file was chosen for two results: " + *a);
      return;
    }

  rna::MiHeader h;
  h.versionText = w.mainWindow ? w.mainWindow->versionText() : std::string();
  h.dateTime = QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")).toStdString();
  h.fileName = w.doc.fileName;
  h.hasSeqMask = seqMask.has_value(), h.seqMaskTitle = seqMaskTitle;
  h.hasNumberingMask = numberingMask.has_value(), h.numberingMaskTitle = numberingMaskTitle;
  h.decimalSeparator = w.decimalSeparator;
  h.tableSeparator = tableSep;
  rna::MiOutputs out(s, h, included, positions);
  if (const std::string bad = out.open(tablePath, pbestPath, nbestPath); !bad.empty()) {
    plat::showMessage("Cannot create the file " + bad);
    return;
  }
  rna::MiLists lists(s, included, positions, out);

  // 7: the class sets of every working sequence.
  const rna::MiCalculator calc(seqs, L, included, s.diagonalZero, s.fullTable);

  // 8-9: the row loop, on a thread of its own while the windows go on. Meanwhile both panes
  // stay disabled and open, so the document cannot change or go.
  auto* prog = new TProgMeter(&w);
  std::vector<int> rowsDone;
  bool cancelled = false;
  {
    alignform::AnalysisRunning running(w, "mutual information");
    prog->setEnabled(true);  // a window of its own: its Cancel stays usable
    prog->start("Calculating ... Please be patient");
    runBesideMeter(
        *prog,
        [&](int x) {
          prog->progLabel->setText(plat::fromDocText("Position " + std::to_string(x + 1) + " out of " +
                                                     std::to_string(L)));
          prog->setPercent((x + 1) * 100 / L);
        },
        [&](std::atomic<int>& at, const std::atomic<bool>& stop) {
          cancelled = rna::runToFiles(
              calc, out, lists, [&](int) { return stop.load(); },
              [&](int x) {
                at = x;
                rowsDone.push_back(x + 1);
              });
        });
  }

  // 10: finish the files, then the program, the plotter and the text windows.
  const std::string failed = out.close();
  prog->hide();
  prog->deleteLater();
  if (!failed.empty()) plat::showMessage("The file " + failed + " could not be written");
  bool tableShown = false;  // by the linked program or the matrix plotter
  if (s.saveTable && s.linkToApp && failed != tablePath) {
    // Started directly, its one argument the table, never through a shell.
    struct stat st {};
    const std::string& app = s.appPath;
    if (app.empty() || app[0] != '/' || ::stat(app.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(app.c_str(), X_OK) != 0) {
      plat::showMessage("The linked program \"" + app + "\" is not an executable file.");
    } else {
      plat::ProcessRequest r;
      r.program = app;
      r.args = {tablePath};
      r.wait = false;
      tableShown = plat::processRunner().run(r).started;
    }
  }
  if (s.openInMatrixPlotter && s.saveTable && w.mainWindow && failed != tablePath) {
    w.mainWindow->openPlotWindow(AlignMainWindow::PlotWindow::MatrixPlotter,
                                 "Matrix Plotter: opened from " + w.doc.fileName, nullptr, tablePath);
    tableShown = true;
  }
  if (s.pbest && w.mainWindow && failed != pbestPath)
    w.mainWindow->showReportFile("Mutual Information, pBest: " + w.doc.fileName, pbestPath);
  if (s.nbest && w.mainWindow && failed != nbestPath)
    w.mainWindow->showReportFile("Mutual Information, nBest: " + w.doc.fileName, nbestPath);
  if (cancelled)
    plat::showMessage("The calculation was cancelled, so the results are incomplete: " + rowsText(rowsDone, L) +
                      " of " + std::to_string(L) + " were calculated.");
  else if (s.saveTable && !tableShown && failed != tablePath)
    plat::showMessage("The Mxy table was saved as " + tablePath + ".\nTo see it as a plot, open it with File > Open in RNA > Matrix Plotter.");
}

void alignform::MutualInfoCommands::MatrixPlotter1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // From the second pane the window that was split opens it.
  if (w.isSplitPartner && w.splitMain) return w.splitMain->MatrixPlotter1Click(&w);
  if (w.mainWindow)
    w.mainWindow->openPlotWindow(AlignMainWindow::PlotWindow::MatrixPlotter,
                                 "Matrix Plotter: opened from " + w.doc.fileName, nullptr, "");
}

void alignform::MutualInfoCommands::EntropyHxplot1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->EntropyHxplot1Click(&w);
  plat::BusyCursor busy;
  bool any = false;
  for (const auto& s : w.doc.seqs) any |= s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Sequences);
  if (!any) w.SelectAll1Click(&w);
  w.openEntropyChart();
}
