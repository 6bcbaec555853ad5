#pragma once
// Insert multiple gaps: where (selected residues or a column of the selected sequences) and how many.
#include "platform/forms.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TinsertGapsForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TinsertGapsForm(QWidget* owner = nullptr);

  QGroupBox* GroupBox1;
  QRadioButton* resCheck;  // "At selected residue(s)"
  QRadioButton* seqCheck;  // "In selected sequence(s)"
  QLabel* Label1;          // "At"
  QLineEdit* fromBox;
  QLabel* Label3;          // "Number of gaps"
  QLineEdit* gapsBox;
  QPushButton* Button1;    // "Insert"
  QPushButton* Button2;    // "Cancel"
  unsigned char cancelled = 1;

  void Button1Click();
  void Button2Click();
  void seqCheckClick();
  void resCheckClick();
};
