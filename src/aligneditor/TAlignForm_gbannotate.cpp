// "&Automatically annotate from GenBank Feature Fields": the selected sequences' features
// from the FEATURES texts their GenBank files gave them, through the shared options dialog
// and parser.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_gapedit.h"

#include "contigimport/TgbAnnotateForm.h"
#include "contigimport/gbfeatureimport.h"
#include "documents/featurekeys.h"
#include "platform/dialogs.h"

#include <QListWidget>

namespace {

// One sequence's import; the entries refused for a negative position are added to refused,
// named with the sequence's title.
void importFeatures(docs::AlignDocument& doc, int index, const gbfeat::Options& given,
                    std::vector<std::string>* refused) {
  docs::seqStruct& s = doc[index];
  if (s.features.empty()) return;
  gbfeat::Options options = given;
  options.maxFeatures = 30000;
  options.sequenceLength = gbfeat::residueCount(s.data.residues.view());
  std::vector<std::string> left;
  auto made = gbfeat::parseFeatures(s.features, options, &docs::featureKeyIndex, &left);
  if (refused)
    for (const std::string& e : left) refused->push_back(s.title + ": " + e);
  if (made.empty()) return;
  gbfeat::placeInColumns(made, s.data.residues.view());
  s.annotations = std::move(made);
  doc.modified = true;
}

}  // namespace

void TAlignForm::AutomaticallyannotatefromGenBankFields1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->AutomaticallyannotatefromGenBankFields1Click(sender);
    return;
  }
  TgbAnnotateForm dialog(this);
  dialog.setSwatchColour(defaultFeatureColor);
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  const gbfeat::Options options = dialog.options();
  std::vector<std::string> refused;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    importFeatures(doc, i, options, &refused);
    RefreshRow(i);
    alignform::MirrorFeaturesToPartner(*this, i);
  }
  RepaintSequences();
  if (!refused.empty()) plat::showMessage(gbfeat::refusedMessage(refused));
}

void TAlignForm::ImportGenBankFeatures(int index, const gbfeat::Options& given) {
  importFeatures(doc, index, given, nullptr);
}
