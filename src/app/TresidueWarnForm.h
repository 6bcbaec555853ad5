#pragma once
// The warning that residue characters are being ignored by a computation.
#include "platform/forms.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TresidueWarnForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TresidueWarnForm(QWidget* owner = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QPushButton* Button1;  // "OK"
  QCheckBox* notifyCheck;

  void Button1Click();
};

// The instance the program's entry function makes at start-up; it lives for the whole run.
extern TresidueWarnForm* residueWarnForm;
