#pragma once
// Feature commands of the alignment window: the Features menu, the residue pop-up's feature
// items, the features-only zoom and the groups dialog (TAlignForm_featcmds.cpp); the editors
// are annotation/TseqFeaturesForm.

class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class FeatureCommands {
 public:
  void wireFeatureCommands();
  void EditFeatures1Click(QObject* sender = nullptr);
  void AnnotateSelection1Click(QObject* sender = nullptr);
  void Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(QObject* sender = nullptr);
  void Updateannotationpositions1Click(QObject* sender = nullptr);
  void Sequencegroups1Click(QObject* sender = nullptr);

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  FeatureCommands() = default;
  FeatureCommands(const FeatureCommands&) = delete;
  FeatureCommands& operator=(const FeatureCommands&) = delete;
};

}  // namespace alignform
