// Sequence > Emergency! > "Try to fix trace misalignment".
#include "contigwin/TcontigAlignForm.h"

#include "contigimport/TalignProgressForm.h"
#include "contigimport/contigtexts.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/phdfile.h"
#include "tracereview/repair.h"

#include <QLabel>
#include <QProgressBar>


namespace {

// A read's phd calls as they lie in the contig; nothing when the file cannot be read.
std::optional<std::string> phdCalls(const std::string& path, bool complemented) {
  tracereview::PhdParse p;
  if (!tracereview::readPhdFile(path, false, p)) return std::nullopt;
  // A file that parses but holds no bases counts as unreadable too, so the caller never receives
  // an empty string of calls.
  if (p.status != tracereview::PhdParse::Ok || p.calls.bases.empty()) return std::nullopt;
  // A complemented read lies on the other strand in the contig, so its calls are turned to match:
  // AAC comes back as GTT.
  return complemented ? ReverseComplementSequence(p.calls.bases) : p.calls.bases;
}

}  // namespace

// Two tallies are kept because they end the command at different points: with no selected title it
// stops silently, while a selection without contig rows still gets both questions and then changes
// nothing.
void TcontigAlignForm::Trytofixtracemisalignment1Click() {
  int selected = 0;
  std::vector<int> rows;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    ++selected;
    if (r.isContigRow()) rows.push_back(i);
  }
  if (selected == 0) return;
  auto ask = [](const char* text) {
    return plat::messageBox(text, "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
  };
  if (!ask(tracereview::kRepairWarning)) return;
  // No does not cancel here; it means the stored read sequences are aligned, where Yes takes the
  // calls from each read's phd file.
  const bool phdOverride = ask(tracereview::kRepairPhdQuestion);
  if (rows.empty()) return;
  TalignProgressForm progressForm(this);
  progressForm.resize(progressForm.width() + progressForm.width() / 2, progressForm.height());
  AlignProgressSink progress(progressForm);
  const calign::ContigAlignSettings settings = calign::ContigAlignSettings::fromIni();
  std::vector<std::string> kept;
  bool cancelled = false;
  for (int index : rows) {
    seqStruct& r = doc.row(index);
    progressForm.setFirstBar("Fixing traces for " + r.title, r.readCount, 0);
    progressForm.showMemoryBlock();
    progressForm.show();
    // In phd mode a file that yields nothing gives an empty optional; the stored bases are not put
    // in its place here.
    auto text = [&](int i) -> std::optional<std::string> {
      const size_t k = size_t(i);
      if (!phdOverride) return r.readSeqs[k].str();
      return phdCalls(r.phdFiles[k], r.readComplemented[k] != 0);
    };
    // i counts from 0 and the bar from 1: with 8 reads, i = 1 shows position 2 and 25 percent. The
    // test on readCount keeps the division from a zero.
    auto step = [&](int i) {
      const int done = i + 1;
      progressForm.setFirstBarPosition(done, r.readCount > 0 ? done * 100 / r.readCount : 100);
      plat::processMessages();
    };
    const tracereview::RepairResult res = tracereview::RepairRowPlacements(r, text, progress, settings, nullptr, step);
    // Reads of several rows end up in one list, so each name carries its row's title.
    for (const std::string& n : res.keptReads) kept.push_back(r.title + ": " + n);
    cancelled = cancelled || res.cancelled;
    refreshTraceWindowsOfRow(&r);
    plat::processMessages();
  }
  progressForm.hide();
  // The reads and tracks changed without a record: an older record would put back stale tracks.
  doc.resetUndo();
  setUndoEnabled(false);
  modified = true;
  RepaintSequences();
  if (!kept.empty()) {
    std::string list;
    for (const std::string& k : kept) list += "\n" + k;
    plat::showMessage("These reads could not be aligned again and keep their old placement:" + list);
  }
}
