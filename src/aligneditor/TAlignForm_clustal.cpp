// ClustalW from the alignment window, and the sequences an accessory is fed.
#include "aligneditor/TAlignForm.h"
#include "documents/recordcopy.h"
#include "external/TclustalForm.h"
#include "external/accessory.h"
#include "external/clustal.h"
#include "platform/dialogs.h"
#include "platform/process.h"

#include <QPointer>

#include <memory>
#include <unordered_map>

external::FeedSet TAlignForm::feedSet() const {
  external::FeedSet set;
  set.fileName = doc.fileName;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    // Masks and other rows that are no sequence are never fed.
    if (!s.selected || (s.data.residueClass != docs::ClassProtein && s.data.residueClass != docs::ClassNucleotide))
      continue;
    set.seqs.push_back({s.title, s.data.residues.view(), s.data.residueClass, i, s.id});
  }
  return set;
}

namespace {

using Restore =
    std::function<void(TAlignForm& result, const external::FeedSet& sent, const std::vector<int>& sentOf)>;

// ClustalW's end: the result window, or what went wrong.
void showClustalResult(
    AlignMainWindow* mainWindow, const external::FeedSet& set, const external::ClustalOptions& options,
    const external::ClustalRun& run, const Restore& restore) {
  if (!run.ok) {
    if (!run.message.empty()) plat::showMessage(run.message);
    return;
  }
  if (!mainWindow) return;
  int slot = -1;
  // Untitled (code 0) either way, so Save asks where the result goes.
  TAlignForm* result = options.clustalFormat
                           ? mainWindow->newAlignmentWindow({}, "Clustal", docs::FormatNone, run.resultPath, slot)
                           : mainWindow->newAlignmentWindow(run.resultText, "PIR", docs::FormatNone, "", slot);
  if (!result) {
    if (slot == -1)
      plat::showMessage("Error:  Too many documents open.\nYou can have a maximum of 50 open documents\n"
                        "Close at least one window, then try again");
    return;
  }
  // The result exists nowhere on disk (the program's files are temporary) until it is saved.
  result->doc.modified = true;
  // The numbers sent put the records back in the order they were sent, in one sort.
  if (std::optional<std::string> bad = docs::sortByNumericTitle(result->doc)) {
    plat::showMessage("'" + *bad + "' is not a valid integer value");
    return;
  }
  // Each record takes back what the sequence sent under its number had; a result short of
  // records leaves no record with another one's title.
  std::vector<int> sentOf(size_t(result->doc.seqCount()), -1);
  size_t restored = 0;
  for (int r = 0; r < result->doc.seqCount(); ++r) {
    const std::string& t = result->doc[r].title;
    if (result->doc[r].consensusRow || t.empty() || t.size() > 10 ||
        t.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const size_t n = std::stoul(t);
    if (n < set.seqs.size()) sentOf[size_t(r)] = int(n), ++restored;
  }
  restore(*result, set, sentOf);
  result->RepaintSequences();
  if (restored < set.seqs.size()) plat::showMessage(external::kClustalShortResultMessage);
}

}  // namespace

void alignform::LaunchCommands::runClustalW(QWidget* owner, AlignMainWindow* mainWindow, const std::string& programDir,
                                            bool contig, const std::function<external::FeedSet()>& gather,
                                            const std::function<void(TAlignForm& result, const external::FeedSet& sent,
                                                                     const std::vector<int>& sentOf)>& restore) {
  auto* host = mainWindow ? dynamic_cast<external::AccessoryHost*>(mainWindow->frameWidget()) : nullptr;
  external::TclustalForm form(owner, programDir, host);
  form.showModal();
  if (form.dialogResult != 1) return;
  // The frame's limit of 50 windows holds for both windows.
  if (mainWindow && mainWindow->alignmentWindowCount() >= 50) {
    plat::showMessage(
        "Error:  Too many alignment documents open.\nYou can have a maximum of 50 open alignment windows\n"
        "Close at least one alignment window, then try again\n(only alignment windiws are limited)");
    return;
  }
  external::FeedSet set = gather();
  if (set.seqs.empty()) return;  // nothing to align: no message
  if (set.seqs.size() < 2) {
    plat::showMessage(external::kClustalTooFewMessage);
    return;
  }
  const std::string program = plat::locateProgram("clustalw.exe", programDir);
  if (program.empty()) {
    plat::showMessage(external::clustalMissingMessage(programDir, contig));
    return;
  }
  const external::ClustalOptions options = form.options();
  auto sent = std::make_shared<external::FeedSet>(std::move(set));
  // The window stays usable while ClustalW runs; the result finds its records again by id.
  external::ClustalRun::start(program, sent->seqs, options, owner,
                              [mainWindow, sent, options, restore](const external::ClustalRun& run) {
                                showClustalResult(mainWindow, *sent, options, run, restore);
                              });
  // The input is written: what comes back needs the titles and ids only.
  for (auto& s : sent->seqs) s.text = {};
  sent->owned.clear();
}

void alignform::LaunchCommands::ClustalWMultiplealignment1Click(QObject*) {
  auto& w = alignform::formOf(this);
  const bool any = !w.feedSet().seqs.empty();
  if (!any) w.SelectAll1Click(&w);
  QPointer<TAlignForm> source(&w);
  runClustalW(&w, w.mainWindow, w.programDir, false, [&w = w] { return w.feedSet(); },
              [source](TAlignForm& result, const external::FeedSet& sent, const std::vector<int>& sentOf) {
                // The window was usable during the run: its records are found by id, where
                // they stand now; one deleted meanwhile gives back only its title.
                std::unordered_map<uint64_t, int> at;
                if (source)
                  for (int i = 0; i < source->doc.seqCount(); ++i) at.emplace(source->doc[i].id, i);
                for (size_t r = 0; r < sentOf.size(); ++r) {
                  if (sentOf[r] < 0) continue;
                  const external::FeedSequence& s = sent.seqs[size_t(sentOf[r])];
                  const auto found = at.find(s.id);
                  if (found != at.end())
                    docs::copyRecordHeader(source->doc, found->second, result.doc, int(r));
                  else
                    result.doc[int(r)].title = s.title;
                }
                if (source) docs::copyGroups(source->doc, result.doc);
              });
}
