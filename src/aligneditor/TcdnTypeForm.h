#pragma once
// "Feature to use for exons": which features mark the coding stretches ("CDS" or
// "exon") and whether their positions are written as alignment or absolute positions.
// The caller shows it modally and reads the choices; a new one is made for every use.
#include "platform/forms.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TcdnTypeForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TcdnTypeForm(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* cdsCheck = nullptr;
  QRadioButton* exonsCheck = nullptr;
  QLabel* Label2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* alignPosCheck = nullptr;
  QRadioButton* absolutePosCheck = nullptr;
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // Cancel
};
