#pragma once
// Whole-sequence commands of the alignment window: gap locks and masks, case and strand
// manipulations, degapping, gap-column removal, sorting (TAlignForm_sequence.cpp) and the
// sequence clipboard between windows (TAlignForm_seqclip.cpp); the work is done by the
// functions in model/.
#include <functional>
#include <vector>

class QObject;
namespace seqclip {
struct copyStruct;
}

class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class SequenceCommands {
 public:
  void wireSequenceCommands();
  void LockGaps1Click(QObject* sender = nullptr);
  void UnlockGaps1Click(QObject* sender = nullptr);
  void UnlockedClick(QObject* sender = nullptr);  // tool button: lock every gap
  void LockedClick(QObject* sender = nullptr);    // tool button: unlock every gap
  void SetasMask1Click(QObject* sender = nullptr);
  void SetasNumberingMask1Click(QObject* sender = nullptr);
  void ClearMask1Click(QObject* sender = nullptr);
  void CreateNewMask1Click(QObject* sender = nullptr);
  void ToggleMask1Click(QObject* sender = nullptr);
  void Minimizetomask1Click(QObject* sender = nullptr);
  void ShowMaskLabels();
  void lowercase1Click(QObject* sender = nullptr);
  void UPPERCASE1Click(QObject* sender = nullptr);
  void Reverse1Click(QObject* sender = nullptr);
  void Removenumbers1Click(QObject* sender = nullptr);
  void Complement1Click(QObject* sender = nullptr);
  void ReverseComplement1Click(QObject* sender = nullptr);
  void DNARNA1Click(QObject* sender = nullptr);
  void RNADNA1Click(QObject* sender = nullptr);
  void Degap1Click(QObject* sender = nullptr);
  void MinimizeAlignment1Click(QObject* sender = nullptr);
  void Stipcolumnscontaininggaps1Click(QObject* sender = nullptr);
  void ByTitle1Click(QObject* sender = nullptr);
  void ByLocus1Click(QObject* sender = nullptr);
  void ByDefinition1Click(QObject* sender = nullptr);
  void ByAccession1Click(QObject* sender = nullptr);
  void ByPIDorNID1Click(QObject* sender = nullptr);
  void ByReference1Click(QObject* sender = nullptr);
  void By1Click(QObject* sender = nullptr);  // "By Comment"
  void ByFrequencyinselectedcolumns1Click(QObject* sender = nullptr);
  void CopySequences1Click(QObject* sender = nullptr);
  void CutSequences1Click(QObject* sender = nullptr);
  void PasteSequences1Click(QObject* sender = nullptr);
  void DeleteSequences1Click(QObject* sender = nullptr);
  // The main frame's sequence buffer (a buffer of the process when there is no frame).
  std::vector<seqclip::copyStruct>& sequenceBuffer();
  // After records moved or changed in number: the rows, the count, the mask labels and the
  // partner pane.
  void afterRecordsMoved();

 private:
  // Undo snapshot, the model's change, then the changed rows repainted and the partner pane
  // brought in step.
  void runRowCommand(const std::function<void()>& change, bool lengthChanges);
  // The locked-sequences question of the column removals; true to go on.
  bool confirmLockedMinimize();
  void sortText(int key);

  friend class ::TAlignForm;  // only the window makes its parts
  SequenceCommands() = default;
  SequenceCommands(const SequenceCommands&) = delete;
  SequenceCommands& operator=(const SequenceCommands&) = delete;
};

}  // namespace alignform
