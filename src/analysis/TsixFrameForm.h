#pragma once
// The six-frame translation dialog: ORF size limits and start codon, then the sorted or
// unsorted listing of each sequence's ORFs, made by the scan in sixframe.h.
#include "analysis/codontable.h"
#include "analysis/sixframe.h"
#include "platform/forms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TsixFrameForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TsixFrameForm(QWidget* owner = nullptr);

  QLabel* Label1;        // "Minimum ORF size:"
  QLineEdit* minORFBox;
  QLabel* Label2;        // "Maximum ORF size:"
  QLineEdit* maxORFBox;
  QLabel* Label3;        // "Leave blank for unlimited ORF size"
  QLabel* Label4;        // "Start Codon:"
  QComboBox* startCodonBox;
  QLabel* Label5;        // the two notes on selected sequences
  QLabel* Label6;
  QPushButton* Button1;  // "Translate"
  QPushButton* Button2;  // "Cancel"

  analysis::CodonTable CodonTable;
  bool cancelled = false;
  int startCodonIndex = -1;
  std::string programDir;
  // The sorted listing: header and residue lines, and each pair's lower coordinate.
  std::vector<std::string> lines;
  std::vector<int> orfStarts;

  // Makes the progress window of one translation (sorted or not, the sequence's title);
  // none when unset.
  std::function<std::unique_ptr<analysis::SixFrameProgress>(bool sorted, const std::string& title)> progressWindow;

  // Reads the codon table (analysis::LoadCodonTable with `ask` as its prompt); false when
  // no table was loaded.
  bool LoadCodonTable(const analysis::LocatePrompt& ask);

  void Button1Click();  // "Translate": checks the boxes
  void Button2Click();  // "Cancel"

  // The checked sizes; maximum -1 for none.
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

  // The sorted listing of one sequence into `lines` (emptied first).
  void TranslateSorted(const std::string& sequence, const std::string& title, int startCodon, int maximum,
                       int minimum);
  // The unsorted listing of one sequence, as text.
  std::string TranslateUnsorted(const std::string& sequence, int startCodon, int maximum, int minimum);

 protected:
  void reject() override;  // the close box and Esc are Cancel

 private:
  int minimum_ = 50;
  int maximum_ = -1;
};
