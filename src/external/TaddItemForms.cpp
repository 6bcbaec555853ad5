/*
 * Lays out three modal dialogs, for a check box, an input and an output file, on one shared base.
 * execute() marks the dialog as cancelled, shows it, and returns true only if the OK handler has
 * cleared that mark and ended it with mrOk. The forms' own OK and Cancel handlers just forward to
 * okClick() and cancelClick(). The entered values stay in the public controls; nothing here checks
 * them or copies them out.
 */
#include "external/TaddItemForms.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace external {

namespace {

template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The font is copied, made bold and set again, so the label keeps the rest of its font.
QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// OK and Cancel, right-aligned under the form.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
  // Made without a parent: the row belongs to the form once the caller adds it to the form's
  // layout. The stretch in front takes the spare width and pushes both buttons to the right.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// Programs on Linux rarely have an extension, so the Programs entry also shows files without one.
const char* const kProgramFilter = "Programs (*.exe)|*.exe;*|All Files (*.*)|*.*";

TaddItemForm::TaddItemForm(QWidget* owner) : plat::ModalForm(owner) {}

// FormShow() has to run before showModal(). If the user shuts the window without pressing a
// button, cancelled is still true from there, so the result is false whatever showModal() returns.
// Pressing OK clears the flag and gives mrOk, and only both together yield true.
bool TaddItemForm::execute() {
  FormShow();
  const int r = showModal();
  return r == plat::mrOk && !cancelled;
}

void TaddItemForm::okClick() {
  // Cleared before the modal result is set, so the two agree by the time execute() tests them.
  cancelled = false;
  setModalResult(plat::mrOk);
}

void TaddItemForm::cancelClick() {
  cancelled = true;
  setModalResult(plat::mrCancel);
}

TaddCBForm::TaddCBForm(QWidget* owner) : TaddItemForm(owner) {
  setWindowTitle("Add a CheckBox");
  auto* v = new QVBoxLayout(this);
  v->addWidget(boldLabel("Option commands must be typed exact", this));
  auto* g = new QGridLayout;
  // The form is the parent of these controls and deletes them with itself; the member pointers do
  // not own them.
  titleBox = named(new QLineEdit(this), "titleBox");
  yesBox = named(new QLineEdit(this), "yesBox");
  noBox = named(new QLineEdit(this), "noBox");
  g->addWidget(new QLabel("Title", this), 0, 0);
  g->addWidget(titleBox, 0, 1);
  g->addWidget(new QLabel("Command if checked", this), 1, 0);
  g->addWidget(yesBox, 1, 1);
  g->addWidget(new QLabel("Command if not checked", this), 2, 0);
  g->addWidget(noBox, 2, 1);
  v->addLayout(g);
  defaultCheckedCheck = named(new QCheckBox("Default state checked", this), "defaultCheckedCheck");
  v->addWidget(defaultCheckedCheck);
  Button1 = named(new QPushButton("OK", this), "Button1");
  Button2 = named(new QPushButton("Cancel", this), "Button2");
  Button1->setDefault(true);
  v->addLayout(buttonRow(Button1, Button2));
  // Ties the form to the size its layout asks for, so the user cannot resize it. The minimum width
  // of titleBox below feeds into that size and so can widen the whole form.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  titleBox->setMinimumWidth(260);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TaddInputForm::TaddInputForm(QWidget* owner) : TaddItemForm(owner) {
  setWindowTitle("Add an Input");
  auto* v = new QVBoxLayout(this);
  v->addWidget(boldLabel("Command prefix must be typed exact", this));
  v->addWidget(boldLabel("If there is a space between the prefix and the value, ", this));
  v->addWidget(boldLabel("make sure to type it into the command prefix", this));
  auto* g = new QGridLayout;
  titleBox = named(new QLineEdit(this), "titleBox");
  prefixBox = named(new QLineEdit(this), "prefixBox");
  inputDefaultBox = named(new QLineEdit(this), "inputDefaultBox");
  g->addWidget(new QLabel("Title", this), 0, 0);
  g->addWidget(titleBox, 0, 1);
  g->addWidget(new QLabel("Command prefix", this), 1, 0);
  g->addWidget(prefixBox, 1, 1);
  g->addWidget(new QLabel("Default value:", this), 2, 0);
  g->addWidget(inputDefaultBox, 2, 1);
  v->addLayout(g);
  associateCheckBoxCheck = named(new QCheckBox("Associate a checkbox (allow option to use input or not)", this),
                                 "associateCheckBoxCheck");
  v->addWidget(associateCheckBoxCheck);
  auto* c = new QGridLayout;
  // No signal links these two controls to associateCheckBoxCheck, so they can be edited, and can
  // hold values, while it is unticked.
  associatedCheckTitleBox = named(new QLineEdit(this), "associatedCheckTitleBox");
  associateDefaultChecked = named(new QCheckBox("Default state checked", this), "associateDefaultChecked");
  // The left margin of 20 indents these rows under the check box they belong to.
  c->setContentsMargins(20, 0, 0, 0);
  c->addWidget(new QLabel("Title", this), 0, 0);
  c->addWidget(associatedCheckTitleBox, 0, 1);
  c->addWidget(associateDefaultChecked, 1, 1);
  v->addLayout(c);
  Button1 = named(new QPushButton("OK", this), "Button1");
  Button2 = named(new QPushButton("Cancel", this), "Button2");
  Button1->setDefault(true);
  v->addLayout(buttonRow(Button1, Button2));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TaddOutputForm::TaddOutputForm(QWidget* owner) : TaddItemForm(owner) {
  setWindowTitle("Add / Modify output file");
  auto* v = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  fileNameBox = named(new QLineEdit(this), "fileNameBox");
  nameRow->addWidget(new QLabel("Name of File:", this));
  nameRow->addWidget(fileNameBox, 1);
  nameRow->addWidget(new QLabel("(Do not include a path)", this));
  v->addLayout(nameRow);
  v->addWidget(new QLabel("\"<infile>\" + extension if file takes input file name with different .ext", this));
  v->addWidget(new QLabel("e.g. if the input file is ~inTemp.tmp (the default) then ", this));
  v->addWidget(new QLabel("\"<infile>.dnd\" would specify \"~inTemp.dnd\"", this));
  // Plain check boxes, not an exclusive group: several ways of opening the file can be ticked
  // together.
  openTextCheck = named(new QCheckBox("Open as new text document", this), "openTextCheck");
  openAlignmentCheck = named(new QCheckBox("Open as new alignment", this), "openAlignmentCheck");
  openExternalCheck = named(new QCheckBox("Open with external program", this), "openExternalCheck");
  v->addWidget(openTextCheck);
  v->addWidget(openAlignmentCheck);
  v->addWidget(openExternalCheck);
  auto* ext = new QHBoxLayout;
  externalBox = named(new QLineEdit(this), "externalBox");
  specifyButton = named(new QPushButton("Specify", this), "specifyButton");
  ext->setContentsMargins(20, 0, 0, 0);
  ext->addWidget(new QLabel("External Program:", this));
  ext->addWidget(externalBox, 1);
  ext->addWidget(specifyButton);
  v->addLayout(ext);
  openWithAccessoryCheck = named(new QCheckBox("Open with accessory", this), "openWithAccessoryCheck");
  // Starts empty, and nothing in this class adds entries; whoever opens the dialog has to supply
  // the accessory names.
  outputAccNameBox = named(new QComboBox(this), "outputAccNameBox");
  auto* acc = new QHBoxLayout;
  acc->addWidget(openWithAccessoryCheck);
  acc->addWidget(outputAccNameBox, 1);
  v->addLayout(acc);
  renameCheck = named(new QCheckBox("Rename Output File", this), "renameCheck");
  renameBox = named(new QLineEdit(this), "renameBox");
  auto* ren = new QHBoxLayout;
  ren->addWidget(renameCheck);
  ren->addWidget(renameBox, 1);
  v->addLayout(ren);
  okButton = named(new QPushButton("OK", this), "okButton");
  cancelButton = named(new QPushButton("Cancel", this), "cancelButton");
  okButton->setDefault(true);
  v->addLayout(buttonRow(okButton, cancelButton));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
  // Only this handler runs inside plat::guard(), as it alone does more than set the flag and the
  // result.
  connect(specifyButton, &QPushButton::clicked, this, [this] { plat::guard([this] { specifyButtonClick(); }); });
}

void TaddOutputForm::specifyButtonClick() {
  plat::FileRequest r;
  r.filter = kProgramFilter;
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  // An empty answer leaves the program already in the box as it was; otherwise only the first file
  // counts.
  if (!a.files.empty()) externalBox->setText(plat::fromDocText(a.files.front()));
}

}  // namespace external
