// "&Automatically annotate from GenBank Feature Fields": the selected sequences' features
// from the FEATURES texts their GenBank files gave them, through the shared options dialog
// and parser.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_gapedit.h"

#include "contigimport/TgbAnnotateForm.h"
#include "documents/gbfeatures.h"
#include "platform/dialogs.h"

#include <QListWidget>

namespace {

// One sequence's import; the entries refused for a negative position are added to refused,
// named with the sequence's title.
void importFeatures(docs::AlignDocument& doc, int index, const gbfeat::Options& given,
                    std::vector<std::string>* refused) {
  docs::seqStruct& s = doc[index];
  std::vector<std::string> left;
  if (gbfeat::importIntoRecord(s, given, &left)) doc.modified = true;
  if (refused)
    for (const std::string& e : left) refused->push_back(s.title + ": " + e);
}

}  // namespace

void alignform::SaveCommands::AutomaticallyannotatefromGenBankFields1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->AutomaticallyannotatefromGenBankFields1Click(sender);
    return;
  }
  TgbAnnotateForm dialog(&w);
  dialog.setSwatchColour(w.defaultFeatureColor);
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  const gbfeat::Options options = dialog.options();
  std::vector<std::string> refused;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    if (!w.doc[i].selected) continue;
    importFeatures(w.doc, i, options, &refused);
    w.RefreshRow(i);
    alignform::MirrorFeaturesToPartner(w, i);
  }
  w.RepaintSequences();
  if (!refused.empty()) plat::showMessage(gbfeat::refusedMessage(refused));
}

void alignform::SaveCommands::ImportGenBankFeatures(int index, const gbfeat::Options& given) {
  auto& w = alignform::formOf(this);
  importFeatures(w.doc, index, given, nullptr);
}
