#pragma once
// Picks the open alignment window that a tree is to be kept with.
#include "platform/forms.h"

class QLabel;
class QListWidget;
class QPushButton;

class TassociateTreeForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TassociateTreeForm(QWidget* owner = nullptr);
  QLabel* Label1;             // "Available Alignments"
  QListWidget* alignmentList;  // one line per open alignment window
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
