#pragma once
#include "platform/forms.h"

class QLabel;
class QPushButton;

// "Find Web Browser": asks whether the user wants to locate the browser program.
class TfindBrowserForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TfindBrowserForm(QWidget* owner);
  QLabel* Label1;
  QPushButton* Button1;  // "Locate"
  QPushButton* Button2;  // "Cancel"
  bool locateChosen = false;

  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* e) override;
};
