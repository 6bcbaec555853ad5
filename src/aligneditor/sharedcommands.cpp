/*
 * Carries out three commands for the sequence windows: six-frame translation into a report, an
 * identity matrix saved to a file, and selection of a range of positions in given rows. Each asks
 * the user first and returns early, with an empty or default result where it has one, if the
 * answer is a cancel. The two calculations show a TProgMeter and process messages as they go, so
 * the meter is repainted during the work.
 */
#include "aligneditor/sharedcommands.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "aligneditor/model/selection.h"
#include "aligneditor/alignmainwindow.h"
#include "analysis/TsixFrameForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QLabel>

#include <cstdio>
#include <fstream>
#include <memory>

namespace sharedcmd {

namespace {

// The progress window of one six-frame translation, owned by the dialog.
class SixFrameMeter : public analysis::SixFrameProgress {
 public:
  SixFrameMeter(QWidget* owner, bool sorted, std::string title)
      : meter_(new TProgMeter(owner)), sorted_(sorted), title_(std::move(title)) {}
  // Deletion is left to the event loop, so an event of the meter that is still being handled does
  // not lose its widget.
  ~SixFrameMeter() override { meter_->deleteLater(); }
  void begin(analysis::SixFramePhase phase) override {
    meter_->start(analysis::sixFramePhaseLabel(phase, sorted_, title_));
    // Removes the figure left by the phase before; processing messages then lets the new label
    // appear before the work starts.
    meter_->progPercent->clear();
    plat::processMessages();
  }
  bool percent(int done) override {
    meter_->setPercent(done);
    plat::processMessages();
    // Read after the messages are processed, so a cancel handled there is reported by this same
    // call.
    return !meter_->cancelled;
  }
  void end() override { meter_->hide(); }

 private:
  TProgMeter* meter_;
  bool sorted_;
  std::string title_;
};

}  // namespace

void sixFrameTranslation(QWidget* owner, AlignMainWindow* mainWindow, const std::string& programDir,
                         const std::vector<NamedText>& rows, bool sorted, const std::string& fileName) {
  if (rows.empty()) return;
  TsixFrameForm dialog(owner);
  dialog.programDir = programDir;
  // The question is put through the main window when there is one and through a plain message box
  // otherwise. If no table gets loaded, the command ends before the dialog is shown.
  const bool loaded = dialog.LoadCodonTable([mainWindow] {
    if (mainWindow) return mainWindow->askYesNo("Codon Table not found", "Locate the codon table?");
    return plat::messageBox("Locate the codon table?", "Codon Table not found", plat::Yes | plat::No,
                            plat::Icon::Question) == plat::Yes;
  });
  if (!loaded) return;
  dialog.showModal();
  if (dialog.cancelled) return;
  // Has to be set before the Translate calls below. The meters get the dialog as their owner, and
  // it outlives them because it stays on this function's stack.
  dialog.progressWindow = [&dialog](bool sortedListing, const std::string& title) {
    return std::make_unique<SixFrameMeter>(&dialog, sortedListing, title);
  };

  plat::BusyCursor busy;
  // The listings go to the report window from memory; no file in the current folder.
  std::string report;
  if (sorted) {
    // A sorted listing covers every row, and dialog.lines is read after each translation, before
    // the next row's call. The unsorted branch takes the first row only.
    for (const NamedText& r : rows) {
      dialog.TranslateSorted(std::string(r.text), r.title, dialog.startCodonIndex, dialog.maximum(), dialog.minimum());
      for (const std::string& line : dialog.lines) {
        report += line;
        report += '\n';
      }
    }
  } else {
    report = dialog.TranslateUnsorted(std::string(rows.front().text), dialog.startCodonIndex, dialog.maximum(),
                                      dialog.minimum());
  }
  if (mainWindow) mainWindow->showTextReport("Six-frame translation from " + fileName, report);
}

// Returns the path written, or an empty string when the user cancels or the comma check refuses; a
// failed write throws.
std::string writeIdentityMatrixFile(QWidget* owner, const analysis::IdentityInput& in,
                                    analysis::IdentityReport report) {
  plat::FileRequest req;
  req.title = "Save Identity Matrix As ...";
  req.filter = "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*";
  const plat::FileAnswer ans = plat::dialogs().saveFile(req);
  if (ans.files.empty()) return {};
  report.separator = '\t';
  // The index counts the filters from 1, so 2 is the comma-delimited table. Anything other than 1
  // or 2 gets the notice and keeps the tab.
  if (ans.filterIndex == 2) {
    // With a decimal comma, a value such as 0,85 would split into two cells, so the command stops
    // before anything is written.
    if (report.decimal == ',') {
      plat::showMessage(
          "Oops! Your machine is set to use a comma for a decimal separator.\nThis will mess up a comma delimited "
          "file.\nBetter save as a tab-delimted file or change your Windows Regional Settings to use a period for a "
          "decimal separator.\nSorry about that.");
      return {};
    }
    report.separator = ',';
  } else if (ans.filterIndex != 1) {
    plat::showMessage("The file type was not specified.\nthe default of tab-delimited will be used.");
  }
  const std::string& path = ans.files.front();

  const analysis::IdentityKernel kernel(in);
  const int n = kernel.count();
  auto* meter = new TProgMeter(owner);
  meter->start("Calculating ... Please be patient");
  // The destructor removes the meter on every way out, including the throw below.
  struct MeterGone {
    TProgMeter* m;
    ~MeterGone() {
      m->hide();
      m->deleteLater();
    }
  } meterGone{meter};
  // Written beside the target and renamed over it: a failed run leaves the old file.
  analysis::IdentityMatrixText text(kernel, report, [&](int row) {
    meter->progLabel->setText(QString("Sequence %1 out of %2").arg(row).arg(n));
    // The product is taken in 64 bits because row * 100 would overflow an int above 21,474,836
    // rows. Row 3 of 8 gives 300 / 8, shown as 37.
    const int percent = int(int64_t(row) * 100 / n);
    meter->setPercent(percent);
    meter->progLabel->repaint();
    plat::processMessages();
  });
  std::string reason;
  // The text is drawn through text.next() during the write, so the meter has to stay alive until
  // this call returns.
  if (!plat::writeFileAtomic(path, [&text] { return text.next(); }, reason, plat::Sync::ToDisk))
    throw plat::Error("Cannot write " + path + (reason.empty() ? "" : "\n" + reason));
  return path;
}

PositionPick selectPositions(QWidget* owner, int from, int to, const std::vector<int>& rows,
                             const std::function<std::string_view(int)>& text,
                             const std::function<void(int row, int first, int last)>& select) {
  PositionPick pick;
  std::string fromText = std::to_string(from), toText = std::to_string(to);
  bool truePositions = false;
  auto& ask = TAlignForm::selectHooks().askPositions;
  // With no hook installed, or when the user cancels, the default pick is returned and no row is
  // touched.
  if (!ask || !ask(owner, fromText, toText, truePositions)) return pick;
  auto number = [](const std::string& s) {
    // Text that is not an integer throws before any selection is made; negative numbers become 0.
    auto v = plat::parseInt(s);
    if (!v) throw plat::Error("'" + s + "' is not a valid integer value");
    return std::max(0, *v);
  };
  from = number(fromText);
  to = number(toText);
  // The ends may be typed in either order: 40 to 10 is taken as 10 to 40.
  if (to < from) std::swap(from, to);
  for (int i : rows) {
    int a = 0, b = 0;
    // A row in which the range yields no columns is skipped, and select is not called for it.
    if (!aledit::positionsToColumns(text(i), from, to, truePositions, a, b)) continue;
    select(i, a, b);
    // Overwritten for each row selected, so the caller gets the last one, or the default pick when
    // no row matched.
    pick = {i, a, b};
  }
  return pick;
}

}  // namespace sharedcmd
