#pragma once
// The small dialogs of one entry of an accessory definition: a check box, an input, an
// additional output file. Only OK stores; Cancel and the window's close box do not.
#include "platform/forms.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace external {

// The item dialogs' shared rule: cancelled until OK is pressed.
class TaddItemForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TaddItemForm(QWidget* owner);
  bool cancelled = false;
  // Shows the dialog modally; true when the entry is to be stored.
  bool execute();
  void FormShow() { cancelled = true; }
  void okClick();
  void cancelClick();
};

class TaddCBForm : public TaddItemForm {
  Q_OBJECT
 public:
  explicit TaddCBForm(QWidget* owner = nullptr);
  QLineEdit *titleBox, *yesBox, *noBox;
  QCheckBox* defaultCheckedCheck;
  QPushButton *Button1, *Button2;
  void Button1Click() { okClick(); }
  void Button2Click() { cancelClick(); }
};

class TaddInputForm : public TaddItemForm {
  Q_OBJECT
 public:
  explicit TaddInputForm(QWidget* owner = nullptr);
  QLineEdit *titleBox, *prefixBox, *inputDefaultBox, *associatedCheckTitleBox;
  QCheckBox *associateCheckBoxCheck, *associateDefaultChecked;
  QPushButton *Button1, *Button2;
  void Button1Click() { okClick(); }
  void Button2Click() { cancelClick(); }
};

class TaddOutputForm : public TaddItemForm {
  Q_OBJECT
 public:
  explicit TaddOutputForm(QWidget* owner = nullptr);
  QLineEdit *fileNameBox, *externalBox, *renameBox;
  QCheckBox *openTextCheck, *openAlignmentCheck, *openExternalCheck, *openWithAccessoryCheck, *renameCheck;
  QComboBox* outputAccNameBox;
  QPushButton *specifyButton, *okButton, *cancelButton;
  void okButtonClick() { okClick(); }
  void cancelButtonClick() { cancelClick(); }
  // The program to open the file with, chosen in a file dialog.
  void specifyButtonClick();
};

// The file dialog filter of program choosers; programs here usually have no extension.
extern const char* const kProgramFilter;

}  // namespace external
