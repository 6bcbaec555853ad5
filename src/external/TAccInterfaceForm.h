#pragma once
// The dialog of one accessory run: the definition's check boxes and inputs, the
// description, the Additional Options box and the file prompts. It only collects; the run
// reads it back afterwards.
#include "external/accdefinition.h"
#include "external/acclayout.h"
#include "platform/forms.h"

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace external {

class AccessoryHost;
struct AccChoices;

// The key state the run keeps from Run Application.
struct AccKeyFlags {
  bool shiftHeld = false, ctrlHeld = false;
};

// The file prompts of Run Application; false when the user cancelled one.
bool promptForRunFiles(bool promptInput, bool promptOutput, std::string& inputFile, std::string& outputFile);

class TAccInterfaceForm : public plat::ModalForm {
  Q_OBJECT
 public:
  explicit TAccInterfaceForm(QWidget* owner = nullptr);

  // Slots 0-49 check boxes, 50-99 input edit boxes, 100-149 input labels, 150-199 the
  // inputs' own check boxes.
  std::array<QWidget*, 200> optionControls{};

  bool promptInput = false, promptOutput = false;
  bool runApproved = false;
  std::string docFileName, accessoryName;
  AccKeyFlags* runner = nullptr;
  bool shiftDown = false, ctrlDown = false;
  AccessoryHost* mainWindow = nullptr;
  // The files chosen at the prompts.
  std::string inputFileName, outputFileName;

  QPushButton *runButton, *cancelButton, *viewDocButton;
  QPlainTextEdit* descBox;
  QGroupBox* addOptionsGroup;
  QLineEdit* addOptionsBox;

  // Creates the controls of the definition, sets the caption and lays the form out.
  void fill(const AccDefinition& def, const std::string& name);
  // What the user chose.
  AccChoices choices() const;

  void runButtonClick();
  void cancelButtonClick();
  void viewDocButtonClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void FormKeyDown(Qt::KeyboardModifiers m, int key);
  void FormKeyUp();
  void place(QWidget* w, const AccRect& r);
  int checkCount_ = 0, inputCount_ = 0;
};

}  // namespace external
