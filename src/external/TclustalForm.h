#pragma once
// The ClustalW options dialog of the alignment and contig windows.
#include "external/clustal.h"
#include "platform/forms.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace external {

class AccessoryHost;

class TclustalForm : public plat::ModalForm {
  Q_OBJECT
 public:
  // mainWindow: where "View ClustalW Doc" opens its text window (may be null).
  TclustalForm(QWidget* owner, std::string programDir, AccessoryHost* mainWindow);

  std::string programDir;
  AccessoryHost* mainWindow = nullptr;
  int dialogResult = 0;  // 1 after "Run ClustalW", 2 after "Cancel"

  QCheckBox *fullAlignment, *NJTree, *fastAlgorithm, *bootStrap, *doClustalFormatCheck;
  QLineEdit *BSBox, *optionsBox;
  QPlainTextEdit* paramsMemo;
  QPushButton *Button1, *Button2, *Button3;

  ClustalOptions options() const;

  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* e) override;
};

// The memo's lines: ClustalW's own parameters.
extern const char* const kClustalParameterLines;

}  // namespace external
