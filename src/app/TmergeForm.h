#pragma once
// Merge Alignment: the reference sequence of the current and of the imported alignment.
#include "platform/forms.h"

class QLabel;
class QListWidget;
class QPushButton;

class TmergeForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TmergeForm(QWidget* owner = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QListWidget* oldList;
  QListWidget* newList;
  QPushButton* okBtn;
  QPushButton* cancelBtn;

 public slots:
  void reject() override;  // the close box answers Cancel
};
