#pragma once
// The warning that names residue characters the shading calculation ignores.
#include "platform/forms.h"

#include <string>

class QLabel;
class QCheckBox;
class QPushButton;

class TresidueWarnForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TresidueWarnForm(QWidget* owner = nullptr);
  // Fills the labels for the ignored characters (each once, in order of discovery).
  void setIgnored(const std::string& chars);
  void Button1Click();
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* notifyCheck = nullptr;
};
