#pragma once
// The unknown-format prompt of opening by content: import through readseq or not.
#include "platform/forms.h"

#include <string>

class QPushButton;
class QTextEdit;
class TAlignMainForm;

class TfilterDialog : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TfilterDialog(QWidget* owner = nullptr);

  QTextEdit* Memo1;
  QPushButton* Button1;  // "Yes"
  QPushButton* Button2;  // "No"
  QPushButton* Button3;  // "About Filter"
  unsigned char importChosen = 0;
  std::string programFolder;
  TAlignMainForm* mainWindow = nullptr;

  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
};
