/*
 * Builds and runs the modal dialog in which the user sets up one accessory run. The constructor
 * makes the fixed controls and hides the optional ones; fill() then adds those the definition asks
 * for, files them in optionControls by slot number and places them from a computed layout. Key
 * events keep the Shift and Ctrl flags, which the Run Application button hands to runner. After
 * the dialog closes, choices() reads the controls back through the same slots, so fill() has to
 * come first.
 */
#include "external/TAccInterfaceForm.h"

#include "external/acccommand.h"
#include "external/accessory.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace external {

namespace {
// First slot of each block in optionControls; the definition's check boxes start at 0. Input 3,
// for example, has its edit box in slot 53, its label in 103 and its own check box in 153.
constexpr int kInputs = 50, kLabels = 100, kInputChecks = 150;
const char* const kAllFiles = "All Files (*.*)|*.*";
}  // namespace

TAccInterfaceForm::TAccInterfaceForm(QWidget* owner) : plat::ModalForm(owner) {
  resize(564, 459);
  auto named = [this](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    w->installEventFilter(this);
    return w;
  };
  runButton = static_cast<QPushButton*>(named(new QPushButton("Run Application", this), "runButton"));
  cancelButton = static_cast<QPushButton*>(named(new QPushButton("Cancel", this), "cancelButton"));
  viewDocButton = static_cast<QPushButton*>(named(new QPushButton("View Documentation", this), "viewDocButton"));
  runButton->setDefault(true);
  viewDocButton->hide();
  descBox = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), "descBox"));
  descBox->setReadOnly(true);
  descBox->setFrameShape(QFrame::NoFrame);
  descBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  descBox->hide();
  addOptionsGroup = static_cast<QGroupBox*>(named(new QGroupBox("Additional Options", this), "addOptionsGroup"));
  addOptionsBox = static_cast<QLineEdit*>(named(new QLineEdit(addOptionsGroup), "addOptionsBox"));
  addOptionsBox->setGeometry(10, 15, 500, 21);
  addOptionsGroup->hide();
  const AccLayoutInput designed;
  // fill() shows the description box but never moves it, so its position is set here for good.
  descBox->setGeometry(20, designed.descTop, 520, designed.descHeight);
  addOptionsGroup->resize(520, designed.optionsHeight);
  for (auto* b : {runButton, cancelButton}) b->resize(designed.runWidth, designed.buttonHeight);
  viewDocButton->resize(designed.docWidth, designed.buttonHeight);
  connect(runButton, &QPushButton::clicked, this, [this] { runButtonClick(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
  connect(viewDocButton, &QPushButton::clicked, this, [this] { viewDocButtonClick(); });
}

void TAccInterfaceForm::place(QWidget* w, const AccRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); }

// Call this once per form: it adds controls and does not remove those of an earlier call.
void TAccInterfaceForm::fill(const AccDefinition& def, const std::string& name) {
  addOptionsGroup->setVisible(def.includeOptionsBox);
  viewDocButton->setVisible(def.viewDocumentation);
  // Entries beyond the caps get no control, and choices() later loops over these same counts. A
  // cap above 50 would make the slot blocks overlap.
  checkCount_ = int(std::min<size_t>(def.checks.size(), kMaxAccChecks));
  inputCount_ = int(std::min<size_t>(def.inputs.size(), kMaxAccInputs));
  AccLayoutInput li;
  li.clientWidth = width();
  li.checkCount = checkCount_;
  li.optionsBox = def.includeOptionsBox;
  li.docButton = def.viewDocumentation;
  // The designed widths, or wider where this font needs it for the caption.
  li.runWidth = std::max(li.runWidth, runButton->sizeHint().width());
  li.cancelWidth = std::max(li.cancelWidth, cancelButton->sizeHint().width());
  li.docWidth = std::max(li.docWidth, viewDocButton->sizeHint().width());
  for (int n = 0; n < checkCount_; ++n) {
    const AccCheck& c = def.checks[size_t(n)];
    auto* box = new QCheckBox(plat::fromDocText(c.title), this);
    box->setChecked(c.def);
    box->installEventFilter(this);
    optionControls[size_t(n)] = box;
  }
  for (int n = 0; n < inputCount_; ++n) {
    const AccInput& in = def.inputs[size_t(n)];
    auto* edit = new QLineEdit(plat::fromDocText(in.def), this);
    auto* label = new QLabel(plat::fromDocText(in.title), this);
    edit->installEventFilter(this);
    optionControls[size_t(kInputs + n)] = edit;
    optionControls[size_t(kLabels + n)] = label;
    // Without a check box of its own the input leaves this slot null, which choices() tests for.
    if (in.hasCheckBox) {
      auto* box = new QCheckBox(plat::fromDocText(in.checkBoxTitle), this);
      box->setChecked(in.checkBoxDefault);
      box->installEventFilter(this);
      optionControls[size_t(kInputChecks + n)] = box;
    }
    li.inputHasCheckBox.push_back(in.hasCheckBox);
  }
  setWindowTitle(plat::fromDocText(name + " Interface"));
  if (!def.description.empty()) {
    descBox->setPlainText(plat::fromDocText(def.description));
    descBox->show();
    li.description = true;
  }
  const AccLayout lay = layoutAccInterface(li);
  for (int n = 0; n < checkCount_; ++n) place(optionControls[size_t(n)], lay.checks[size_t(n)]);
  for (int n = 0; n < inputCount_; ++n) {
    const auto& r = lay.inputs[size_t(n)];
    if (r.hasCheckBox) place(optionControls[size_t(kInputChecks + n)], r.checkBox);
    place(optionControls[size_t(kInputs + n)], r.edit);
    place(optionControls[size_t(kLabels + n)], r.label);
  }
  if (def.includeOptionsBox) place(addOptionsGroup, lay.options);
  place(runButton, lay.run);
  place(cancelButton, lay.cancel);
  place(viewDocButton, lay.doc);
  setFixedSize(width(), lay.clientHeight);
}

// Entries keep the definition's order, and inputTexts and inputChecks match index for index. An
// input without its own check box reports false, the same as an unticked one, so the definition is
// needed to tell them apart.
AccChoices TAccInterfaceForm::choices() const {
  AccChoices c;
  for (int n = 0; n < checkCount_; ++n) c.checks.push_back(static_cast<QCheckBox*>(optionControls[size_t(n)])->isChecked());
  for (int n = 0; n < inputCount_; ++n) {
    c.inputTexts.push_back(plat::toDocText(static_cast<QLineEdit*>(optionControls[size_t(kInputs + n)])->text()));
    auto* box = static_cast<QCheckBox*>(optionControls[size_t(kInputChecks + n)]);
    c.inputChecks.push_back(box && box->isChecked());
  }
  // isVisibleTo() ignores whether the form itself is on screen, so this still works after the
  // dialog has closed, when isVisible() would be false.
  if (addOptionsGroup->isVisibleTo(this)) c.additionalOptions = plat::toDocText(addOptionsBox->text());
  return c;
}

void TAccInterfaceForm::runButtonClick() {
  // Copied before the prompts open, since key events during them could change the flags.
  if (runner) {
    runner->shiftHeld = shiftDown;
    runner->ctrlHeld = ctrlDown;
  }
  // Cancelling a file prompt closes this dialog with mrCancel too, rather than returning to it.
  runApproved = promptForRunFiles(promptInput, promptOutput, inputFileName, outputFileName);
  setModalResult(runApproved ? plat::mrOk : plat::mrCancel);
}

// Asks for the input file first and stops at the first cancel. A cancelled output prompt leaves
// inputFile already overwritten, so use the names only when this returns true. With both flags
// false it asks nothing and returns true.
bool promptForRunFiles(bool promptInput, bool promptOutput, std::string& inputFile, std::string& outputFile) {
  if (promptInput) {
    plat::FileAnswer a = plat::dialogs().openFile({"Input File Name", kAllFiles});
    if (a.files.empty()) return false;
    inputFile = a.files.front();
  }
  if (promptOutput) {
    plat::FileAnswer a = plat::dialogs().saveFile({"Output File Name", kAllFiles});
    if (a.files.empty()) return false;
    outputFile = a.files.front();
  }
  return true;
}

void TAccInterfaceForm::cancelButtonClick() {
  runApproved = false;
  setModalResult(plat::mrCancel);
}

void TAccInterfaceForm::viewDocButtonClick() {
  if (mainWindow) mainWindow->showDocumentation(docFileName, accessoryName + " Documentation");
}

// The form sees every key before the focused control does.
bool TAccInterfaceForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    FormKeyDown(k->modifiers(), k->key());
  } else if (e->type() == QEvent::KeyRelease) {
    FormKeyUp();
  }
  return plat::ModalForm::eventFilter(o, e);
}

void TAccInterfaceForm::keyPressEvent(QKeyEvent* e) {
  // A key the focused control leaves unhandled can arrive here after the filter saw it. Noting it
  // twice is harmless, as FormKeyDown() only sets flags.
  FormKeyDown(e->modifiers(), e->key());
  plat::ModalForm::keyPressEvent(e);
}

void TAccInterfaceForm::keyReleaseEvent(QKeyEvent* e) {
  FormKeyUp();
  plat::ModalForm::keyReleaseEvent(e);
}

void TAccInterfaceForm::FormKeyDown(Qt::KeyboardModifiers m, int key) {
  // The key is tested as well because the modifiers may not yet include the one being pressed.
  if ((m & Qt::ShiftModifier) || key == Qt::Key_Shift) shiftDown = true;
  if ((m & Qt::ControlModifier) || key == Qt::Key_Control) ctrlDown = true;
}

void TAccInterfaceForm::FormKeyUp() { shiftDown = ctrlDown = false; }

}  // namespace external
