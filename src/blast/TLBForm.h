#pragma once
// The local BLAST dialog "NCBI Local BLAST": program, databases, query, output file and
// search options; Do Search runs the BLAST+ program and shows its output in a text window.
#include "platform/forms.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace blast {

class BlastHost;

class TLBForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TLBForm(QWidget* owner = nullptr);

  std::string tempDir, programDir;
  std::string matrixName = "BLOSUM62";
  std::string queryTitle;
  // Where the query came from, for the search's progress window: its window's caption, or
  // the file it was loaded from. Empty: the query's own title or first words name it.
  std::string queryDocument;
  BlastHost* mainWindow = nullptr;

  QPlainTextEdit* Memo1 = nullptr;
  QComboBox *progName = nullptr, *nucDBase = nullptr, *protDBase = nullptr;
  QPlainTextEdit* queryBox = nullptr;
  QPushButton *pasteFC = nullptr, *loadFF = nullptr, *Button3 = nullptr;
  QLineEdit* outputFileBox = nullptr;
  QCheckBox *openOutputCheck = nullptr, *filtered = nullptr, *gapped = nullptr;
  QComboBox *EVal = nullptr, *matBox = nullptr;
  QLineEdit *hitReport = nullptr, *alignReport = nullptr, *extension = nullptr;
  QPushButton *DoSearch = nullptr, *Dismiss = nullptr, *Button1 = nullptr, *Button2 = nullptr;

  // Sets the query box's text (document bytes).
  void setQuery(const std::string& text);
  std::string query() const;
  void selectProgram(const std::string& name);

  void FormShow();
  void DismissClick();
  void DoSearchClick();
  void pasteFCClick();
  void loadFFClick();
  void matBoxChange();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace blast
