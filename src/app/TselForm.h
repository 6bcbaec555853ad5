#pragma once
// Select Positions: from and to boxes and the "True Positions" option.
#include "platform/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TselForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TselForm(QWidget* owner = nullptr);

  QLabel *Label1, *Label2, *Label3;
  QLineEdit *sStartBox, *sEndBox;
  QCheckBox* truePosCheck;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Cancel"
  unsigned char cancelled = 0;

  void Button1Click();
  void Button2Click();
};
