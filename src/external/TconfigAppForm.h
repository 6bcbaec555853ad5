#pragma once
// The accessory definition dialog: creates, opens, changes, deletes and prints the
// sections of apps/accApp.ini, and edits their check-box, input and output lists.
#include "external/accdefinition.h"
#include "platform/forms.h"

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace external {

struct AccSummaryContext;

class TconfigAppForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TconfigAppForm(QWidget* owner = nullptr);

  // Set by the creator.
  std::string programDir, versionText;
  // Opens an address in the browser (the Help button); may be empty.
  std::function<void(const std::string&)> openUrl;
  // Set each time a definition has been written.
  bool definitionWritten = false;

  // The open definition: its name (empty when none is open) and its entry lists.
  std::string accessoryName;
  AccDefinition open;

  QComboBox *accNameBox, *outputAccNameBox, *CheckBoxesBox, *InputsBox, *additionOutputsBox;
  QLineEdit *progNameBox, *fNameBox, *externProgramBox, *inputPrefixBox, *outputPrefixBox, *inputFileBox,
      *outputFileBox, *defaultCommandBox, *docFileBox, *redirectFileNameBox, *redirectInBox;
  QCheckBox *noInterfaceCheck, *noMenuItemCheck, *autoFeedCheck, *degapSeqsCheck, *separateCheck, *specFNameCheck,
      *removeRedundanciesCheck, *truncateCheck, *changeSpacesCheck, *promptInputCheck, *promptOutputCheck,
      *openAsAlignmentCheck, *openAsTextCheck, *openExternalCheck, *openWithAccessoryCheck, *specInputfileCheck,
      *specOutputFileCheck, *inputPrefixRequiredCheck, *inPrefixSpaceCheck, *outputPrefixRequiredCheck,
      *outPrefixSpaceCheck, *inputArbitraryCheck, *outputArbitraryCheck, *stdinCheck, *stdoutCheck, *viewDocCheck,
      *includeoptionsCheck, *redirectStdoutCheck, *redirectStdinCheck, *inToPathCheck, *outToPathCheck;
  // Format buttons by code 1-8 (index 0 unused).
  QRadioButton* formatRadio[9] = {};
  QRadioButton *inFirst, *inLast, *outFirst, *outLast;
  QPlainTextEdit* descriptionBox;
  QTextEdit* configBox;
  QPushButton *openAddButton, *addModifyButton, *deleteButton, *Button2, *printButton, *helpButton, *cancelButton,
      *specifyButton, *specDocButton, *specifyExternalButton, *Button1;
  QPushButton *addCBButton, *removeCBButton, *addInputButton, *removeInputButton, *addOutputButton,
      *deleteOutputButton;

  // Shows the dialog modally (FormShow first).
  int execute();

  void FormShow();
  void openAddButtonClick() { Open(); }
  void addModifyButtonClick() { Write(); }
  void deleteButtonClick();
  void Button2Click();
  void printButtonClick();
  void helpButtonClick();
  void cancelButtonClick();
  void specifyButtonClick();
  void specDocButtonClick();
  void specifyExternalButtonClick();
  void Button1Click();
  void addCBButtonClick();
  void removeCBButtonClick();
  void addInputButtonClick();
  void removeInputButtonClick();
  void addOutputButtonClick();
  void deleteOutputButtonClick();

  void Reset();
  void Open();
  // Writes the definition from the controls, with these entry lists (the open ones when
  // null), then opens it again; false when nothing was written.
  bool Write(const AccDefinition* lists = nullptr);

  // The definition as the controls and the open lists give it.
  AccDefinition formDefinition() const;
  std::string iniPath() const;

 private:
  void setControls(const AccDefinition& d, bool programKnown);
  void fillSummary();
  void reloadNames();
  std::string pickFile(const char* filter, const std::string& initialDir);
  bool confirm(const std::string& text);
  void notice(const std::string& text);
  QButtonGroup *formatGroup_, *inGroup_, *outGroup_;
};

}  // namespace external
