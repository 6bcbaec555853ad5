#pragma once
// "Text Export of Alignment": asks the plain-text alignment writers for the residues per
// row and the characters of the titles.
#include "platform/forms.h"

class QLineEdit;
class QPushButton;
class QScrollBar;

class TtextExpoForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TtextExpoForm(QWidget* owner = nullptr);

  QScrollBar* resScroll = nullptr;    // 20..200 in steps of 10; shows 220 - position
  QLineEdit* resRead = nullptr;
  QScrollBar* titleScroll = nullptr;  // 5..30; shows 35 - position
  QLineEdit* titleRead = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;

  // Results: residuesPerRow is -1 unless the dialog was left with OK.
  int residuesPerRow = -1;
  int titleCharacters = 10;

  void OKClick();
  void CancelClick();

  // Shows the dialog modally; false when cancelled, else the two values.
  static bool ask(QWidget* owner, int& residuesPerRow, int& titleCharacters);
};
