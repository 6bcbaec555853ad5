#pragma once
// RNA tools of the alignment window: the examiner's "Calculate", the RNA structure mask
// commands and the CT export (TAlignForm_rnatools.cpp); the work is in rna/miexaminer.h,
// rna/ctexport.h and model/rnamask.h.

class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class RnaToolCommands {
 public:
  void wireRnaToolCommands();
  void CreateNewRNAStructureDefinition1Click(QObject* sender = nullptr);
  void SetasRNAstructuremask1Click(QObject* sender = nullptr);
  void Pairendsofselection1Click(QObject* sender = nullptr);
  void CTStructurefileforselectedRNAsequences1Click(QObject* sender = nullptr);

 private:
  void MICalcClick(QObject* sender = nullptr);

  friend class ::TAlignForm;  // only the window makes its parts
  RnaToolCommands() = default;
  RnaToolCommands(const RnaToolCommands&) = delete;
  RnaToolCommands& operator=(const RnaToolCommands&) = delete;
};

}  // namespace alignform
