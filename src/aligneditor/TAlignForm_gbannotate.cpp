// "&Automatically annotate from GenBank Feature Fields": the selected sequences' features
// from the FEATURES texts their GenBank files gave them, through the shared options dialog
// and parser.
#include "aligneditor/TAlignForm.h"

#include "contigimport/TgbAnnotateForm.h"
#include "contigimport/gbfeatureimport.h"
#include "documents/featurekeys.h"

#include <QListWidget>

void TAlignForm::AutomaticallyannotatefromGenBankFields1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->AutomaticallyannotatefromGenBankFields1Click(sender);
    return;
  }
  TgbAnnotateForm dialog(this);
  dialog.setSwatchColour(defaultFeatureColor);
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  const gbfeat::Options options = dialog.options();
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected) continue;
    ImportGenBankFeatures(i, options);
    RefreshRow(i);
    MirrorFeaturesToPartner(i);
  }
  RepaintSequences();
}

void TAlignForm::ImportGenBankFeatures(int index, const gbfeat::Options& given) {
  seqStruct& s = doc[index];
  if (s.features.empty()) return;
  gbfeat::Options options = given;
  options.maxFeatures = 30000;
  options.sequenceLength = gbfeat::residueCount(s.data.residues.view());
  auto made = gbfeat::parseFeatures(s.features, options, &docs::featureKeyIndex);
  if (made.empty()) return;
  gbfeat::placeInColumns(made, s.data.residues.view());
  s.annotations = std::move(made);
  doc.modified = true;
}
