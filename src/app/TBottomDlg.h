#pragma once
// The shared stay-on-top yes/no prompt, also used as a notice with a single OK button.
#include "platform/forms.h"

class QLabel;
class QPushButton;

class TBottomDlg : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TBottomDlg(QWidget* owner = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  QPushButton* OKBtn;      // "Yes"
  QPushButton* CancelBtn;  // "No"
  QPushButton* Button1;    // "OK", for the notice
  unsigned char accepted = 0;

  void FormCreate();
  // Widens the window so every shown label's text fits whole in this font.
  void fitWidthToLabels();
  void OKBtnClick();
  void CancelBtnClick();

 public slots:
  void reject() override;  // Esc answers No

 protected:
  void showEvent(QShowEvent* e) override;
};
