#pragma once
#include "platform/forms.h"

class QLabel;

// The about box: program title, version and the machine's memory figures.
class TalignAbout : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TalignAbout(QWidget* owner);
  QLabel* PhysMem;
  QLabel* FreeRes;
  QLabel* stackLabel;
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
};
