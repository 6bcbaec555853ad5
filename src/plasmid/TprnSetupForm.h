#pragma once
// "Print Setup" of the plasmid map: the printer and the left and top margins in inches.
#include "platform/forms.h"

class QComboBox;
class QLineEdit;

class TprnSetupForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TprnSetupForm(QWidget* owner);
  QComboBox* printBox = nullptr;
  QLineEdit *lmBox = nullptr, *tmBox = nullptr;
  bool applied = false;
  void reject() override;  // closing by the frame is a Cancel
  // Another printer chosen in the list becomes the program's printer at once.
  void printBoxChange();
  void Button3Click();  // "Properties"
  void Button2Click();  // "OK"
  void Button1Click();  // "Cancel"


 private:
  void chooseCurrentPrinter();
};
