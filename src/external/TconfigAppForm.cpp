/*
 * Edits the stored definitions of external accessory programs, one ini section per accessory,
 * through a modal dialog. setControls moves an AccDefinition into the controls and formDefinition
 * gathers one back, while the member open holds the loaded accessory's check boxes, inputs and
 * outputs, which the form shows only by title or name. Open reads a section into both; Write
 * checks the form, stores it, then resets and reopens it so that the screen shows what was stored.
 * programDir must be set before execute or FormShow, because the ini path is derived from it and
 * the reset at the start already lists the accessories.
 */
#include "external/TconfigAppForm.h"

#include "external/TaddItemForms.h"
#include "external/accconfig.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "web/webform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/app.h"

namespace external {

namespace {

// Title of every message box the form raises, both the questions and the plain notices.
const char* const kConfirmation = "Confirmation";
// Display text only: setControls shows it when no program is known, and formDefinition turns it
// back into "undefined" so that it is not taken for a program name.
const char* const kNotSpecified = "not yet specified";
// Captions and patterns alternate, separated by bars, with semicolons between the patterns of one
// entry. The bare * at the end of the first entry also admits programs without an extension.
const char* const kProgramFinderFilter =
    "Programs (*.exe, *.com, *.bat)|*.exe;*.com;*.bat;*|All Files (*.*)|*.*";
// Shared by the documentation picker and by the picker for the stdin file, so both start on text
// files.
const char* const kDocFinderFilter =
    "Text Files (*.txt)|*.txt|Rich Text Files (*.rtf, *.doc)|*.rtf;*.doc|All Files (*.*)|*.*";

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression. The names match the member names, which lets a control be found by its object
// name.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// These three helpers are the crossing between Qt strings and the document text kept in
// AccDefinition. Texts read from or written to a line edit should pass through them, so that both
// directions use the matching pair of conversions.
std::string text(const QLineEdit* e) { return plat::toDocText(e->text()); }
std::string text(const QComboBox* c) { return plat::toDocText(c->currentText()); }
void setText(QLineEdit* e, const std::string& s) { e->setText(plat::fromDocText(s)); }

// Unchecks every button of an exclusive group.
void clearGroup(QButtonGroup* g) {
  g->setExclusive(false);
  for (QAbstractButton* b : g->buttons()) b->setChecked(false);
  g->setExclusive(true);
}

// Date and time for the summary, written by the default locale: the date in its short form and the
// time in its long form, with one space between. The clock comes from plat::services() rather than
// from Qt, so whatever replaces that service also sets the time shown here.
std::string nowText() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(plat::services().millisecondsSinceEpoch());
  const QLocale loc;
  return plat::toDocText(loc.toString(now.date(), QLocale::ShortFormat) + " " +
                         loc.toString(now.time(), QLocale::LongFormat));
}

}  // namespace

// Builds the controls first, then the layouts that place them, then the size, and connects the
// buttons last. No definition is read here, so programDir may still be empty; the first read
// happens in FormShow.
TconfigAppForm::TconfigAppForm(QWidget* owner) : plat::ModalForm(owner) {
  // Each control starts as a child of the dialog, so Qt deletes it with the dialog. Adding it to a
  // group box's layout later moves it under that box, which the dialog also owns.
  auto check = [this](const char* caption, const char* name) { return named(new QCheckBox(caption, this), name); };
  auto edit = [this](const char* name) { return named(new QLineEdit(this), name); };
  auto button = [this](const char* caption, const char* name) { return named(new QPushButton(caption, this), name); };
  auto label = [this](const char* caption) { return new QLabel(caption, this); };

  accNameBox = named(new QComboBox(this), "accNameBox");
  // Editable because a new accessory is made by typing a name that is not in the list. NoInsert
  // keeps Enter from adding the typed text as an item, so the list holds just the names
  // reloadNames found in the ini file.
  accNameBox->setEditable(true);
  accNameBox->setInsertPolicy(QComboBox::NoInsert);
  progNameBox = edit("progNameBox");
  specifyButton = button("Specify", "specifyButton");
  noInterfaceCheck = check("Don't use interface ", "noInterfaceCheck");
  noMenuItemCheck = check("Don't create menu item", "noMenuItemCheck");
  autoFeedCheck = check("Auto-feed seqs", "autoFeedCheck");
  degapSeqsCheck = check("Degap sequences", "degapSeqsCheck");
  separateCheck = check("separate files", "separateCheck");
  // Position in these arrays is the format number stored in autoFeedFormat, so the order must not
  // change: GenBank is 2 and EMBL is 8. Slot 0 is blank because 0 means that no format is chosen.
  const char* formatCaptions[9] = {"", "Fasta", "GenBank", "PHYLIP 3", "PHYLIP 4", "NBRF/PIR", "MSF", "GCG", "EMBL"};
  const char* formatNames[9] = {"",          "fastaRadio", "gbRadio",  "p3Radio",  "p4Radio",
                                "NBRFRadio", "MSFRadio",   "GCGRadio", "EMBLRadio"};
  formatGroup_ = new QButtonGroup(this);
  // Starts at 1, which leaves formatRadio[0] without a button; code that indexes the array has to
  // stay within 1 to 8.
  for (int c = 1; c <= 8; ++c) {
    formatRadio[c] = named(new QRadioButton(formatCaptions[c], this), formatNames[c]);
    formatGroup_->addButton(formatRadio[c], c);
  }
  specFNameCheck = check("Specific name (or base name)", "specFNameCheck");
  removeRedundanciesCheck = check("No duplicate titles", "removeRedundanciesCheck");
  truncateCheck = check("Titles 10 chars or less ", "truncateCheck");
  changeSpacesCheck = check("Change spaces to '_'", "changeSpacesCheck");
  fNameBox = edit("fNameBox");
  promptInputCheck = check("Prompt for input file", "promptInputCheck");
  promptOutputCheck = check("Prompt for output file", "promptOutputCheck");
  openAsAlignmentCheck = check("Open as alignment", "openAsAlignmentCheck");
  openAsTextCheck = check("Open as text", "openAsTextCheck");
  openExternalCheck = check("Open with external program", "openExternalCheck");
  externProgramBox = edit("externProgramBox");
  specifyExternalButton = button("Specify", "specifyExternalButton");
  openWithAccessoryCheck = check("Open with accessory", "openWithAccessoryCheck");
  outputAccNameBox = named(new QComboBox(this), "outputAccNameBox");
  inputPrefixBox = edit("inputPrefixBox");
  outputPrefixBox = edit("outputPrefixBox");
  specInputfileCheck = check("Input name required", "specInputfileCheck");
  specOutputFileCheck = check("Output name required", "specOutputFileCheck");
  inputFileBox = edit("inputFileBox");
  outputFileBox = edit("outputFileBox");
  inputPrefixRequiredCheck = check("Use input prefix", "inputPrefixRequiredCheck");
  inPrefixSpaceCheck = check("Space between input prefix and command", "inPrefixSpaceCheck");
  outputPrefixRequiredCheck = check("Use output prefix", "outputPrefixRequiredCheck");
  outPrefixSpaceCheck = check("Space between output prefix and command", "outPrefixSpaceCheck");
  inputArbitraryCheck = check("Arbitrary", "inputArbitraryCheck");
  outputArbitraryCheck = check("Arbitrary", "outputArbitraryCheck");
  stdinCheck = check("From stdin", "stdinCheck");
  stdoutCheck = check("To stdout", "stdoutCheck");
  defaultCommandBox = edit("defaultCommandBox");
  viewDocCheck = check("View documentation option", "viewDocCheck");
  docFileBox = edit("docFileBox");
  specDocButton = button("Specify doc file", "specDocButton");
  descriptionBox = named(new QPlainTextEdit(this), "descriptionBox");
  descriptionBox->setFixedHeight(48);
  includeoptionsCheck = check("Include an options box (to type in command-line parameters)", "includeoptionsCheck");
  redirectStdoutCheck = check("Redirect general stdout to file:", "redirectStdoutCheck");
  redirectFileNameBox = edit("redirectFileNameBox");
  redirectStdinCheck = check("Redirect general stdin from file:", "redirectStdinCheck");
  redirectInBox = edit("redirectInBox");
  Button1 = button("Specify", "Button1");
  inToPathCheck = check("Add input file to command line", "inToPathCheck");
  outToPathCheck = check("Add output file to command line", "outToPathCheck");
  inFirst = named(new QRadioButton("at beginning", this), "inFirst");
  inLast = named(new QRadioButton("at end", this), "inLast");
  outFirst = named(new QRadioButton("at beginning", this), "outFirst");
  outLast = named(new QRadioButton("at end", this), "outLast");
  // The input and output pairs need a group each. All four buttons end up in the same group box,
  // where Qt's automatic exclusivity would otherwise allow one choice among the four instead of
  // one for input and one for output.
  inGroup_ = new QButtonGroup(this);
  inGroup_->addButton(inFirst);
  inGroup_->addButton(inLast);
  outGroup_ = new QButtonGroup(this);
  outGroup_->addButton(outFirst);
  outGroup_->addButton(outLast);
  // The three item lists are editable so that a title can be typed as well as picked. NoInsert
  // leaves the typed text out of the list, which Open fills from the stored definition.
  auto list = [this](const char* name) {
    auto* c = named(new QComboBox(this), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
  };
  CheckBoxesBox = list("CheckBoxesBox");
  InputsBox = list("InputsBox");
  additionOutputsBox = list("additionOutputsBox");
  addCBButton = button("Add / Modify", "addCBButton");
  removeCBButton = button("Delete", "removeCBButton");
  addInputButton = button("Add / Modify", "addInputButton");
  removeInputButton = button("Delete", "removeInputButton");
  addOutputButton = button("Add / Modify", "addOutputButton");
  deleteOutputButton = button("Delete", "deleteOutputButton");
  configBox = named(new QTextEdit(this), "configBox");
  // The summary is generated text and is replaced whole by fillSummary, so typing in it is
  // blocked. With wrapping off, each summary line stays one line on screen.
  configBox->setReadOnly(true);
  configBox->setLineWrapMode(QTextEdit::NoWrap);
  configBox->setMinimumWidth(420);
  openAddButton = button("Open", "openAddButton");
  addModifyButton = button("Add / Modify", "addModifyButton");
  deleteButton = button("Delete", "deleteButton");
  Button2 = button("Clear Form", "Button2");
  printButton = button("Print Configuration", "printButton");
  helpButton = button("Help", "helpButton");
  cancelButton = button("Close", "cancelButton");

  // The run defaults, which Reset leaves alone on these controls.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(inToPathCheck), static_cast<QAbstractButton*>(outToPathCheck),
                             static_cast<QAbstractButton*>(inFirst), static_cast<QAbstractButton*>(outFirst),
                             static_cast<QAbstractButton*>(inPrefixSpaceCheck),
                             static_cast<QAbstractButton*>(outPrefixSpaceCheck)})
    b->setChecked(true);

  // Layout: the definition on the left, its lists and summary on the right.
  auto* top = new QHBoxLayout;
  top->addWidget(label("Name of Accessory:"));
  top->addWidget(accNameBox, 1);
  for (QPushButton* b : {openAddButton, addModifyButton, deleteButton, Button2}) top->addWidget(b);

  auto* prog = new QGroupBox(this);
  auto* pg = new QGridLayout(prog);
  pg->addWidget(label("Program:"), 0, 0);
  pg->addWidget(progNameBox, 0, 1);
  pg->addWidget(specifyButton, 0, 2);
  pg->addWidget(label("Use \"<Velmora>\" or \"<Tervala>\" to specify the install directory"), 1, 1, 1, 2);
  auto* flags = new QHBoxLayout;
  flags->addWidget(noInterfaceCheck);
  flags->addWidget(noMenuItemCheck);
  flags->addStretch();
  pg->addLayout(flags, 2, 0, 1, 3);

  auto* feed = new QGroupBox(this);
  auto* fg = new QGridLayout(feed);
  fg->addWidget(autoFeedCheck, 0, 0);
  fg->addWidget(degapSeqsCheck, 1, 0);
  fg->addWidget(separateCheck, 2, 0);
  auto* format = new QGroupBox("Format", this);
  auto* fmg = new QGridLayout(format);
  // Fills two columns of four, top to bottom. Format 4 lands in row 3, column 0, and format 5 in
  // row 0, column 1.
  for (int c = 1; c <= 8; ++c) fmg->addWidget(formatRadio[c], (c - 1) % 4, (c - 1) / 4);
  fg->addWidget(format, 0, 1, 4, 1);
  fg->addWidget(removeRedundanciesCheck, 0, 2);
  fg->addWidget(truncateCheck, 1, 2);
  fg->addWidget(changeSpacesCheck, 2, 2);
  fg->addWidget(specFNameCheck, 4, 0);
  fg->addWidget(label("File name: (or base name)"), 4, 1);
  fg->addWidget(fNameBox, 4, 2);

  auto* out = new QGroupBox(this);
  auto* og = new QGridLayout(out);
  og->addWidget(promptInputCheck, 0, 0);
  og->addWidget(promptOutputCheck, 0, 1);
  og->addWidget(openAsAlignmentCheck, 1, 0);
  og->addWidget(openAsTextCheck, 1, 1);
  og->addWidget(openExternalCheck, 2, 0);
  auto* ext = new QHBoxLayout;
  ext->addWidget(externProgramBox, 1);
  ext->addWidget(specifyExternalButton);
  og->addLayout(ext, 2, 1);
  og->addWidget(openWithAccessoryCheck, 3, 0);
  og->addWidget(outputAccNameBox, 3, 1);

  auto* io = new QGroupBox("command-line formatting for input and output:", this);
  auto* ig = new QGridLayout(io);
  // Lays out one half of the grid, two columns wide from col. Input uses columns 0 and 1 and
  // output columns 2 and 3, so matching settings sit in the same row. The arguments are positional
  // and several share a type, so a swapped pair would compile and merely appear in the wrong
  // place.
  auto side = [&](int col, QCheckBox* toPath, QRadioButton* first, QRadioButton* last, QCheckBox* prefixReq,
                  QLineEdit* prefix, QCheckBox* space, QCheckBox* spec, QLineEdit* file, QCheckBox* arbitrary,
                  QCheckBox* redirect) {
    ig->addWidget(toPath, 0, col, 1, 2);
    ig->addWidget(first, 1, col);
    ig->addWidget(last, 1, col + 1);
    ig->addWidget(prefixReq, 2, col);
    ig->addWidget(prefix, 2, col + 1);
    ig->addWidget(space, 3, col, 1, 2);
    ig->addWidget(spec, 4, col);
    ig->addWidget(file, 4, col + 1);
    ig->addWidget(arbitrary, 5, col);
    ig->addWidget(redirect, 5, col + 1);
  };
  side(0, inToPathCheck, inFirst, inLast, inputPrefixRequiredCheck, inputPrefixBox, inPrefixSpaceCheck,
       specInputfileCheck, inputFileBox, inputArbitraryCheck, stdinCheck);
  side(2, outToPathCheck, outFirst, outLast, outputPrefixRequiredCheck, outputPrefixBox, outPrefixSpaceCheck,
       specOutputFileCheck, outputFileBox, outputArbitraryCheck, stdoutCheck);

  auto* more = new QGroupBox(this);
  auto* mg = new QGridLayout(more);
  mg->addWidget(label("Default command line:"), 0, 0);
  mg->addWidget(defaultCommandBox, 0, 1, 1, 2);
  auto* note = label("*Note: If the calling order is important,  write a specific default command line and specify "
                     "file names accordingly");
  note->setWordWrap(true);
  mg->addWidget(note, 1, 0, 1, 3);
  mg->addWidget(viewDocCheck, 2, 0);
  mg->addWidget(label("Documentation File:"), 3, 0);
  mg->addWidget(docFileBox, 3, 1);
  mg->addWidget(specDocButton, 3, 2);
  mg->addWidget(includeoptionsCheck, 4, 0, 1, 3);
  mg->addWidget(redirectStdoutCheck, 5, 0);
  mg->addWidget(redirectFileNameBox, 5, 1);
  mg->addWidget(redirectStdinCheck, 6, 0);
  mg->addWidget(redirectInBox, 6, 1);
  mg->addWidget(Button1, 6, 2);
  mg->addWidget(label("General description:  Don't use any returns"), 7, 0, 1, 3);
  mg->addWidget(descriptionBox, 8, 0, 1, 3);

  auto* left = new QVBoxLayout;
  for (QWidget* g : {static_cast<QWidget*>(prog), static_cast<QWidget*>(feed), static_cast<QWidget*>(out),
                     static_cast<QWidget*>(io), static_cast<QWidget*>(more)})
    left->addWidget(g);

  auto* right = new QGridLayout;
  int row = 0;
  // Puts a caption on one row and the box with its two buttons on the next; row moves on by two
  // for each call. After the three lists row is 6, so the configuration caption takes row 6 and
  // the summary row 7, which is the row given the spare height.
  auto itemList = [&](const char* caption, QComboBox* box, QPushButton* add, QPushButton* del) {
    right->addWidget(label(caption), row++, 0, 1, 3);
    right->addWidget(box, row, 0);
    right->addWidget(add, row, 1);
    right->addWidget(del, row++, 2);
  };
  itemList("CheckBoxes:", CheckBoxesBox, addCBButton, removeCBButton);
  itemList("Inputs:", InputsBox, addInputButton, removeInputButton);
  itemList("Additional output files:", additionOutputsBox, addOutputButton, deleteOutputButton);
  right->addWidget(label("Current Configuration:"), row++, 0, 1, 3);
  right->addWidget(configBox, row, 0, 1, 3);
  right->setRowStretch(row, 1);
  right->setColumnStretch(0, 1);

  // The definition's column scrolls where the screen is too short for it, so the bottom row
  // of buttons always shows.
  auto* leftPane = new QWidget;
  // The pane gets its layout before it goes into the scroll area, so that its minimum width can be
  // asked for below.
  leftPane->setLayout(left);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("definitionScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // With no horizontal bar, anything wider than the viewport would be out of reach. The minimum
  // width set below therefore covers the pane's own minimum plus the vertical bar, which takes its
  // space from the viewport when it appears.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  scroll->setWidget(leftPane);
  scroll->setMinimumWidth(leftPane->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
  auto* body = new QHBoxLayout;
  body->addWidget(scroll, 3);
  body->addLayout(right, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QPushButton* b : {printButton, helpButton, cancelButton}) bottom->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addLayout(body, 1);
  v->addLayout(bottom);

  // Connects a button to a member function without arguments and runs it inside plat::guard, so
  // every button connected here goes through the same wrapper. A new button should be connected
  // this way rather than directly.
  auto on = [this](QPushButton* b, void (TconfigAppForm::*fn)()) {
    connect(b, &QPushButton::clicked, this, [this, fn] { plat::guard([this, fn] { (this->*fn)(); }); });
  };
  // Asked for only now that all layouts are in place, since the hint is computed from them.
  const QSize natural = sizeHint();
  // Multiplies before dividing, because 9 / 10 alone would be 0 in integers. A screen 1000 high
  // allows 900, so a form that wants 1100 opens at 900 and its left column scrolls, while one that
  // wants 700 keeps 700.
  const int room = plat::services().screen().height * 9 / 10;  // the title bar and a panel beside it
  resize(natural.width(), std::min(natural.height(), room));
  on(openAddButton, &TconfigAppForm::openAddButtonClick);
  on(addModifyButton, &TconfigAppForm::addModifyButtonClick);
  on(deleteButton, &TconfigAppForm::deleteButtonClick);
  on(Button2, &TconfigAppForm::Button2Click);
  on(printButton, &TconfigAppForm::printButtonClick);
  on(helpButton, &TconfigAppForm::helpButtonClick);
  on(cancelButton, &TconfigAppForm::cancelButtonClick);
  on(specifyButton, &TconfigAppForm::specifyButtonClick);
  on(specDocButton, &TconfigAppForm::specDocButtonClick);
  on(specifyExternalButton, &TconfigAppForm::specifyExternalButtonClick);
  on(Button1, &TconfigAppForm::Button1Click);
  on(addCBButton, &TconfigAppForm::addCBButtonClick);
  on(removeCBButton, &TconfigAppForm::removeCBButtonClick);
  on(addInputButton, &TconfigAppForm::addInputButtonClick);
  on(removeInputButton, &TconfigAppForm::removeInputButtonClick);
  on(addOutputButton, &TconfigAppForm::addOutputButtonClick);
  on(deleteOutputButton, &TconfigAppForm::deleteOutputButtonClick);
}

// Worked out again on each call, so a programDir assigned after construction is taken into
// account.
std::string TconfigAppForm::iniPath() const { return accAppPath(programDir); }

// Resets before showing, so a form object that is used again does not open with the previous
// session's definition. The result is the modal result of the dialog.
int TconfigAppForm::execute() {
  FormShow();
  return showModal();
}

// definitionWritten starts false for each showing and turns true once Write has succeeded, so
// after the dialog closes it tells whether a definition was stored in this session.
void TconfigAppForm::FormShow() {
  Reset();
  definitionWritten = false;
}

// True for Yes alone; any other answer counts as a refusal, and the callers then leave the ini
// file as it was.
bool TconfigAppForm::confirm(const std::string& t) {
  return plat::messageBox(t, kConfirmation, plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

void TconfigAppForm::notice(const std::string& t) { plat::messageBox(t, kConfirmation, plat::Ok, plat::Icon::None); }

// Refills both name lists from the ini file. The output list gets a blank item first, so index 0
// stands for "no accessory"; Open relies on that. Both current choices are lost, so a caller that
// wants to keep the typed name has to save it and put it back, as Write and Button2Click do.
void TconfigAppForm::reloadNames() {
  const std::vector<std::string> names = listAccessories(iniPath());
  accNameBox->clear();
  accNameBox->setEditText(QString());
  outputAccNameBox->clear();
  outputAccNameBox->addItem(QString());
  for (const std::string& n : names) {
    accNameBox->addItem(plat::fromDocText(n));
    outputAccNameBox->addItem(plat::fromDocText(n));
  }
  // Adding the first item to an empty combo box makes it current, which would put the first
  // accessory's name into the edit field as if the user had chosen it. Deselecting and blanking
  // the text undoes that.
  accNameBox->setCurrentIndex(-1);
  accNameBox->setEditText(QString());
}

// Empties the form and forgets the open accessory, including the typed name. It changes nothing in
// the ini file.
void TconfigAppForm::Reset() {
  // Every control goes back to the value a run takes for a missing key, except the ones a
  // user sets once for all definitions (where the input and output files go).
  const bool inPath = inToPathCheck->isChecked(), outPath = outToPathCheck->isChecked();
  // These states must be taken before setControls runs, since it overwrites all of them from the
  // default definition.
  const bool inF = inFirst->isChecked(), inL = inLast->isChecked();
  const bool outF = outFirst->isChecked(), outL = outLast->isChecked();
  const bool inSpace = inPrefixSpaceCheck->isChecked(), outSpace = outPrefixSpaceCheck->isChecked();
  AccDefinition defaults;
  // With programKnown passed as true, setControls shows this string as it is, so the cleared value
  // gives an empty program box rather than a default text or the placeholder.
  defaults.program.clear();
  setControls(defaults, true);
  inToPathCheck->setChecked(inPath);
  outToPathCheck->setChecked(outPath);
  // setControls may have selected a button from the defaults, and setChecked(false) cannot
  // deselect it in an exclusive group. Clearing first lets the saved state return exactly, even
  // when neither button of a pair was selected.
  clearGroup(inGroup_);
  clearGroup(outGroup_);
  inFirst->setChecked(inF);
  inLast->setChecked(inL);
  outFirst->setChecked(outF);
  outLast->setChecked(outL);
  inPrefixSpaceCheck->setChecked(inSpace);
  outPrefixSpaceCheck->setChecked(outSpace);
  configBox->clear();
  CheckBoxesBox->clear();
  CheckBoxesBox->setEditText(QString());
  InputsBox->clear();
  InputsBox->setEditText(QString());
  // Comes after setControls because it rebuilds the output accessory list and leaves its blank
  // item selected, whatever was chosen before.
  reloadNames();
  accessoryName.clear();
  // formDefinition copies the item lists from open, so leaving the old value would attach the
  // previous accessory's check boxes, inputs and outputs to the next one written.
  open = AccDefinition();
}

// Shows the single-valued settings of d; the accessory name, the three item lists and the summary
// are left to the caller. programKnown false puts the placeholder in the program box in place of
// d.program. A setting added here needs its counterpart in formDefinition, or it will be lost on
// the next write.
void TconfigAppForm::setControls(const AccDefinition& d, bool programKnown) {
  setText(progNameBox, programKnown ? d.program : std::string(kNotSpecified));
  noInterfaceCheck->setChecked(d.dontUseInterface);
  noMenuItemCheck->setChecked(d.dontCreateMenuItem);
  autoFeedCheck->setChecked(d.autoFeed);
  degapSeqsCheck->setChecked(d.degap);
  separateCheck->setChecked(d.separateFiles);
  // Cleared first so that a definition without a format shows none. A value outside 1 to 8, such
  // as 0, selects nothing and never reaches the button array.
  clearGroup(formatGroup_);
  if (d.autoFeedFormat >= 1 && d.autoFeedFormat <= 8) formatRadio[d.autoFeedFormat]->setChecked(true);
  specFNameCheck->setChecked(d.autoFeedNameRequired);
  removeRedundanciesCheck->setChecked(d.removeRedundancies);
  truncateCheck->setChecked(d.truncateTitles);
  changeSpacesCheck->setChecked(d.changeSpaces);
  setText(fNameBox, d.specificFileName);
  promptInputCheck->setChecked(d.promptInput);
  promptOutputCheck->setChecked(d.promptOutput);
  openAsAlignmentCheck->setChecked(d.openAsAlignment);
  openAsTextCheck->setChecked(d.openAsText);
  openExternalCheck->setChecked(d.openExternal);
  setText(externProgramBox, d.externalProgram);
  openWithAccessoryCheck->setChecked(d.openWithAccessory);
  // The match is exact and case-sensitive. When the name is not in the list findText gives -1 and
  // the current choice stays, which is why Open selects the blank item before calling this.
  const int acc = outputAccNameBox->findText(plat::fromDocText(d.accessory), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (acc >= 0) outputAccNameBox->setCurrentIndex(acc);
  setText(inputPrefixBox, d.inputPrefix);
  setText(outputPrefixBox, d.outputPrefix);
  specInputfileCheck->setChecked(d.specifyInputName);
  specOutputFileCheck->setChecked(d.specifyOutputName);
  setText(inputFileBox, d.inputFileName);
  setText(outputFileBox, d.outputFileName);
  inputPrefixRequiredCheck->setChecked(d.inputPrefixRequired);
  inPrefixSpaceCheck->setChecked(d.spaceAfterInputPrefix);
  outputPrefixRequiredCheck->setChecked(d.outputPrefixRequired);
  outPrefixSpaceCheck->setChecked(d.spaceAfterOutputPrefix);
  inputArbitraryCheck->setChecked(d.inputArbitrary);
  outputArbitraryCheck->setChecked(d.outputArbitrary);
  stdinCheck->setChecked(d.stdinRedirect);
  stdoutCheck->setChecked(d.stdoutRedirect);
  setText(defaultCommandBox, d.defaultCommandLine);
  viewDocCheck->setChecked(d.viewDocumentation);
  setText(docFileBox, d.documentationFile);
  descriptionBox->setPlainText(plat::fromDocText(d.description));
  includeoptionsCheck->setChecked(d.includeOptionsBox);
  redirectStdoutCheck->setChecked(d.generalStdout);
  setText(redirectFileNameBox, d.stdoutFile);
  redirectStdinCheck->setChecked(d.generalStdin);
  setText(redirectInBox, d.stdinFile);
  inToPathCheck->setChecked(d.addInput);
  outToPathCheck->setChecked(d.addOutput);
  // A run goes by the "at beginning" keys alone, so the buttons show exactly those.
  clearGroup(inGroup_);
  clearGroup(outGroup_);
  // Neither button is selected when the file is not added to the command line. With addInput true
  // and inputAtBeginning false, "at end" is selected; with addInput false the stored position is
  // not shown.
  if (d.addInput) (d.inputAtBeginning ? inFirst : inLast)->setChecked(true);
  if (d.addOutput) (d.outputAtBeginning ? outFirst : outLast)->setChecked(true);
}

// The reverse of setControls: builds a definition from what the controls show now, whether or not
// it has been stored. Both fillSummary and Write use it, so the summary and the stored section
// come from the same reading.
AccDefinition TconfigAppForm::formDefinition() const {
  AccDefinition d;
  d.program = text(progNameBox);
  // The placeholder shown for a missing program is no program.
  if (d.program.empty() || d.program == kNotSpecified) d.program = "undefined";
  d.dontUseInterface = noInterfaceCheck->isChecked();
  d.dontCreateMenuItem = noMenuItemCheck->isChecked();
  d.autoFeed = autoFeedCheck->isChecked();
  d.degap = degapSeqsCheck->isChecked();
  d.separateFiles = separateCheck->isChecked();
  // The format counts only while auto-feed is on. With GenBank selected and auto-feed off the
  // result is 0, so after a write and reopen no format is selected.
  d.autoFeedFormat = 0;
  if (d.autoFeed)
    for (int c = 1; c <= 8; ++c)
      if (formatRadio[c]->isChecked()) d.autoFeedFormat = c;
  d.autoFeedNameRequired = specFNameCheck->isChecked();
  d.removeRedundancies = removeRedundanciesCheck->isChecked();
  d.truncateTitles = truncateCheck->isChecked();
  d.changeSpaces = changeSpacesCheck->isChecked();
  d.specificFileName = text(fNameBox);
  d.promptInput = promptInputCheck->isChecked();
  d.promptOutput = promptOutputCheck->isChecked();
  d.openAsAlignment = openAsAlignmentCheck->isChecked();
  d.openAsText = openAsTextCheck->isChecked();
  d.openExternal = openExternalCheck->isChecked();
  d.externalProgram = text(externProgramBox);
  d.openWithAccessory = openWithAccessoryCheck->isChecked();
  d.accessory = text(outputAccNameBox);
  d.inputPrefix = text(inputPrefixBox);
  d.outputPrefix = text(outputPrefixBox);
  d.specifyInputName = specInputfileCheck->isChecked();
  d.specifyOutputName = specOutputFileCheck->isChecked();
  d.inputFileName = text(inputFileBox);
  d.outputFileName = text(outputFileBox);
  d.inputPrefixRequired = inputPrefixRequiredCheck->isChecked();
  d.spaceAfterInputPrefix = inPrefixSpaceCheck->isChecked();
  d.outputPrefixRequired = outputPrefixRequiredCheck->isChecked();
  d.spaceAfterOutputPrefix = outPrefixSpaceCheck->isChecked();
  d.inputArbitrary = inputArbitraryCheck->isChecked();
  d.outputArbitrary = outputArbitraryCheck->isChecked();
  d.stdinRedirect = stdinCheck->isChecked();
  d.stdoutRedirect = stdoutCheck->isChecked();
  d.defaultCommandLine = text(defaultCommandBox);
  d.viewDocumentation = viewDocCheck->isChecked();
  d.documentationFile = text(docFileBox);
  d.description = plat::toDocText(descriptionBox->toPlainText());
  d.includeOptionsBox = includeoptionsCheck->isChecked();
  d.generalStdout = redirectStdoutCheck->isChecked();
  d.stdoutFile = text(redirectFileNameBox);
  d.generalStdin = redirectStdinCheck->isChecked();
  d.stdinFile = text(redirectInBox);
  d.addInput = inToPathCheck->isChecked();
  d.addOutput = outToPathCheck->isChecked();
  // Only "at beginning" is recorded, so "at end" and no choice both give false. Write therefore
  // selects a button before it calls this when the file is to be added.
  d.inputAtBeginning = inFirst->isChecked();
  d.outputAtBeginning = outFirst->isChecked();
  // The combo boxes hold only titles or names, so the full items come from open, as they were
  // loaded. Write can replace them with another set.
  d.checks = open.checks;
  d.inputs = open.inputs;
  d.outputs = open.outputs;
  return d;
}

// Describes the controls as they stand, not the ini file. accessoryName has to be set beforehand;
// Open does so before calling this.
void TconfigAppForm::fillSummary() {
  AccSummaryContext ctx;
  ctx.versionText = versionText;
  ctx.name = accessoryName;
  // Taken straight from the box, so a missing program appears as the placeholder text, while the
  // definition itself carries "undefined".
  ctx.programShown = text(progNameBox);
  ctx.dateTime = nowText();
  const std::vector<std::string> lines = accSummaryLines(formDefinition(), ctx);
  QStringList shown;
  for (const std::string& l : lines) shown << plat::fromDocText(l);
  configBox->setPlainText(shown.join('\n'));
}

// Loads the accessory named in the name box. For a name without a section it offers to create one
// from the present controls; Write then stores it and calls Open again, which this time finds the
// section, so nothing remains to be done here after that call.
void TconfigAppForm::Open() {
  accessoryName = text(accNameBox);
  plat::IniFile ini(iniPath());
  if (!ini.sectionExists(accessoryName)) {
    if (confirm("Create new accessory application entry?")) Write();
    return;
  }
  AccDefinition d;
  readAccessory(iniPath(), accessoryName, d);
  // A program counts as known only if the key exists and holds something other than "undefined",
  // the word formDefinition gives for an empty box. So a blank program, once stored, comes back as
  // "not yet specified", and writing that again gives "undefined" once more.
  const bool programKnown = ini.valueExists(accessoryName, "Program") && !d.program.empty() && d.program != "undefined";
  // Every control from the section or its run default, so nothing of the accessory open
  // before stays behind.
  outputAccNameBox->setCurrentIndex(0);
  setControls(d, programKnown);
  // Keeps the full items behind the three lists for the next formDefinition call. The boxes below
  // get only the titles or names, in the same order.
  open = d;
  CheckBoxesBox->clear();
  InputsBox->clear();
  additionOutputsBox->clear();
  for (const AccCheck& c : d.checks) CheckBoxesBox->addItem(plat::fromDocText(c.title));
  for (const AccInput& in : d.inputs) InputsBox->addItem(plat::fromDocText(in.title));
  for (const AccOutput& o : d.outputs) additionOutputsBox->addItem(plat::fromDocText(o.name));
  // Filling a box makes its first item current, so the selection and text are cleared to show that
  // no item has been picked yet.
  for (QComboBox* b : {CheckBoxesBox, InputsBox, additionOutputsBox}) {
    b->setCurrentIndex(-1);
    b->setEditText(QString());
  }
  fillSummary();
}

// Stores the form under the typed name and returns true only if that succeeded. With lists null
// the items loaded with the accessory are kept; otherwise its checks, inputs and outputs replace
// them, while all other settings still come from the controls. Each refusal returns before
// anything is reset, so the user's entries stay on screen.
bool TconfigAppForm::Write(const AccDefinition* lists) {
  const std::string name = text(accNameBox);
  accessoryName = name;
  if (name.empty()) {
    notice("No accessory application name!");
    return false;
  }
  // With the file added to the command line, a place for it: at the beginning.
  if (inToPathCheck->isChecked() && !inFirst->isChecked() && !inLast->isChecked()) inFirst->setChecked(true);
  // Ticking "add" on a definition that had it off can leave both position buttons clear. That
  // would be read as not at the beginning and come back as "at end", so the choice is settled
  // before formDefinition reads it.
  if (outToPathCheck->isChecked() && !outFirst->isChecked() && !outLast->isChecked()) outFirst->setChecked(true);
  AccDefinition d = formDefinition();
  if (lists) {
    d.checks = lists->checks;
    d.inputs = lists->inputs;
    d.outputs = lists->outputs;
  }
  // An empty string means the definition is acceptable; otherwise it is the message to show. This
  // comes before the question below, so nobody is asked to create an entry that would then be
  // refused.
  const std::string problem = accDefinitionProblem(name, d);
  if (!problem.empty()) {
    notice(problem);
    return false;
  }
  // Only a new name needs consent; an existing section is updated without asking.
  if (!plat::IniFile(iniPath()).sectionExists(name) &&
      !confirm("Accessory " + name + " does not yet exist\nCreate new accessory application entry?"))
    return false;
  if (!writeAccessory(iniPath(), name, d)) {
    notice("Error: the accessory definitions could not be written to " + iniPath());
    return false;
  }
  // The order matters: Reset rereads the names, so a new accessory joins the lists, but it also
  // empties the name box. The local copy of the name goes back in because Open takes the name from
  // there, and Open then reloads the stored section and rebuilds the summary.
  Reset();
  accNameBox->setEditText(plat::fromDocText(name));
  Open();
  definitionWritten = true;
  return true;
}

// Removes the section named in the name box, which need not be the one that is open. An empty or
// unknown name is reported before the question is asked, and a failed erase leaves the form
// untouched. After success Reset drops the name from both lists.
void TconfigAppForm::deleteButtonClick() {
  const std::string name = text(accNameBox);
  if (name.empty()) {
    notice("No entry for Accessory name!");
    return;
  }
  if (!plat::IniFile(iniPath()).sectionExists(name)) {
    notice("Accessory " + name + " does not exist");
    return;
  }
  if (!confirm("Are you sure you want to remove the Accessory " + name + "?")) return;
  if (!eraseAccessory(iniPath(), name)) {
    notice("Error: the accessory definitions could not be written to " + iniPath());
    return;
  }
  Reset();
}

// Clears the settings but keeps the typed name, which Reset would erase. The stored section is not
// changed until the form is written.
void TconfigAppForm::Button2Click() {
  const QString keep = accNameBox->currentText();
  Reset();
  accNameBox->setEditText(keep);
}

// Printing also saves: the form is written first, and the reload inside Write refreshes the
// summary that is printed. The printer is chosen before that, so cancelling the choice leaves the
// ini file unchanged.
void TconfigAppForm::printButtonClick() {
  plat::Printer& printer = plat::Printer::get();
  if (!printer.choose(this)) return;
  // A refused write leaves no summary of a stored definition to print.
  if (!Write()) return;
  if (!printer.printDocument(*configBox->document(), versionText + ": Configuration for " + accessoryName))
    notice("Error: the configuration could not be printed");
}

void TconfigAppForm::helpButtonClick() {
  // Windows help topics map onto the HTML help, opened in the browser.
  const std::string index = plat::joinPath(programDir, "help/index.html");
  // Does nothing when no openUrl callback is set or the help page is absent. The fragment is added
  // after the path has become a URL, so it selects a place in the page and is not part of the file
  // name checked above.
  if (openUrl && plat::fileExists(index)) openUrl(web::fileUrl(index) + "#configure_apps");
}

// Writes nothing, so changes made since the last successful Write are not stored.
void TconfigAppForm::cancelButtonClick() { setModalResult(plat::mrCancel); }

// Returns the first chosen file, or an empty string when the dialog gives none. The callers treat
// empty as "no choice" and leave their box as it was, so cancelling never wipes an earlier entry.
std::string TconfigAppForm::pickFile(const char* filter, const std::string& initialDir) {
  plat::FileRequest r;
  r.filter = filter;
  r.initialDir = initialDir;
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  return a.files.empty() ? std::string() : a.files.front();
}

// Starts in the apps folder under programDir and puts the chosen path into the box only; it
// reaches the ini file with the next Write.
void TconfigAppForm::specifyButtonClick() {
  const std::string f = pickFile(kProgramFinderFilter, plat::joinPath(programDir, "apps"));
  if (!f.empty()) setText(progNameBox, f);
}

void TconfigAppForm::specDocButtonClick() {
  const std::string f = pickFile(kDocFinderFilter, plat::joinPath(programDir, "apps"));
  if (!f.empty()) setText(docFileBox, f);
}

// Passes no starting folder, unlike the accessory's own program, because the viewer for the output
// need not be in the apps folder.
void TconfigAppForm::specifyExternalButtonClick() {
  const std::string f = pickFile(kProgramFinderFilter, "");
  if (!f.empty()) setText(externProgramBox, f);
}

// Fills the name of the file that general stdin is read from. It does not tick redirectStdinCheck,
// so the redirection still has to be switched on separately.
void TconfigAppForm::Button1Click() {
  const std::string f = pickFile(kDocFinderFilter, "");
  if (!f.empty()) setText(redirectInBox, f);
}

}  // namespace external
