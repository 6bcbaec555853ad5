#pragma once
// "NCBI BLAST over the Internet (BLAST+ remote search)": the internet BLAST options dialog.
#include "platform/forms.h"
#include "web/blastquery.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TinterBlastForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TinterBlastForm(QWidget* owner);

  QComboBox *progBox, *databaseBox, *outputBox, *alViewBox, *matrixBox, *gapInitBox, *gapExtendBox, *expectBox,
      *descBox, *alsBox;
  QPlainTextEdit* queryBox;
  QCheckBox *filterCheck, *gappedCheck;
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6;

  void Button1Click();  // "Load from file"
  void Button2Click();  // "Paste from Clipboard"
  void matrixBoxChange();

  // The query box's text, as the document keeps texts.
  std::string queryText() const;
  void setQueryText(const std::string& text);
  web::BlastOptions options() const;
};
