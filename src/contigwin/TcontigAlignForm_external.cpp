// Accessory runs and ClustalW from the contig window: both take the rows whose titles are
// selected.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TAlignForm.h"
#include "contig/contigrow.h"
#include "external/clustal.h"
#include "platform/dialogs.h"

external::FeedSet TcontigAlignForm::feedSet() const {
  external::FeedSet set;
  set.fileName = fileName;
  set.contigRows = true;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const seqStruct& r = doc.row(i);
    if (!r.titleSelected) continue;
    // Typed bases are stored in their own form; outside programs get the letters.
    const std::string_view stored = r.seqData.sequence.view();
    std::string plain(stored.size(), ' ');
    for (size_t k = 0; k < stored.size(); ++k) plain[k] = contig::plainChar(stored[k]);
    set.seqs.push_back({r.title, set.keep(std::move(plain)), r.seqData.type, i});
  }
  return set;
}

namespace {
bool anyTitleSelected(const contig::ContigDocument& doc) {
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected) return true;
  return false;
}
}  // namespace

void TcontigAlignForm::startAccessoryRun(const std::string& name) {
  if (!anyTitleSelected(doc)) SelectAll1Click(this);
  if (mainWindow) mainWindow->startAccessory(name, this);
}

void TcontigAlignForm::ClustalWMultiplealignment1Click(QObject*) {
  if (!anyTitleSelected(doc)) SelectAll1Click(this);
  TAlignForm::runClustalW(this, mainWindow, programDir, true, [this] { return feedSet(); },
                          [](TAlignForm& result, const external::FeedSet& sent, const std::vector<int>& sentOf) {
                            // Rows carry no headers or groups: their titles go back.
                            for (size_t r = 0; r < sentOf.size(); ++r)
                              if (sentOf[r] >= 0) result.doc[int(r)].title = sent.seqs[size_t(sentOf[r])].title;
                          });
}
