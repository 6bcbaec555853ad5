// The definition dialog's three entry lists: Add / Modify and Delete of a check box, an
// input and an additional output file, each written to the file at once.
#include "external/TaddItemForms.h"
#include "external/TconfigAppForm.h"
#include "external/accconfig.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace external {

namespace {

std::string text(const QLineEdit* e) { return plat::toDocText(e->text()); }
void setText(QLineEdit* e, const std::string& s) { e->setText(plat::fromDocText(s)); }

// The entry a list box's text names, or a place for a new one; -2 when the list is full.
int entryFor(const AccDefinition& d, AccList list, const std::string& title) {
  // An empty text gives -1 here too, so pressing Add / Modify with an empty list box leads to a
  // new entry and not to a search hit.
  const int found = findAccEntry(d, list, title);
  if (found >= 0) return found;
  const int count = accListCount(d, list);
  // A new entry's place is the current count, one past the last index. With 3 entries and no match
  // the result is 3, which the callers compare with the list's size to tell adding from changing.
  // The limit matters only for new entries: one already in a full list can still be changed.
  return count < accListLimit(list) ? count : -2;
}

}  // namespace

// Adds or changes a check box, depending on whether the list box's text matches a stored title.
// The input and output handlers follow the same steps: find the place, fill the dialog, copy the
// lists, change the copy, write it.
void TconfigAppForm::addCBButtonClick() {
  if (accessoryName.empty()) return plat::showMessage("No Accessory configuration open");
  const std::string title = plat::toDocText(CheckBoxesBox->currentText());
  const int idx = entryFor(open, AccList::Checks, title);
  if (idx == -2) return plat::showMessage(accListFullMessage(AccList::Checks));
  TaddCBForm f(this);
  setText(f.titleBox, title);
  // An index below the size means an existing entry, whose values are loaded. For a new one the
  // dialog keeps its own starting values, apart from the title typed in the list box.
  if (idx < int(open.checks.size())) {
    const AccCheck& c = open.checks[size_t(idx)];
    setText(f.yesBox, c.yes);
    setText(f.noBox, c.no);
    f.defaultCheckedCheck->setChecked(c.def);
  }
  // Leaving here on cancel comes before any copy is made, so neither the open definition nor the
  // file is touched.
  if (!f.execute()) return;
  // The change goes into a copy, so the open lists still hold the old entries if Write returns
  // false.
  AccDefinition lists = open;
  // The element has to exist before the reference below is taken; appending after that could move
  // the vector's storage and leave the reference dangling.
  if (idx == int(lists.checks.size())) lists.checks.emplace_back();
  AccCheck& c = lists.checks[size_t(idx)];
  // The title comes from the dialog, not from the list box, so an existing entry can be renamed
  // here and keeps its index.
  c.title = text(f.titleBox);
  c.yes = text(f.yesBox);
  c.no = text(f.noBox);
  c.def = f.defaultCheckedCheck->isChecked();
  Write(&lists);
}

void TconfigAppForm::addInputButtonClick() {
  if (accessoryName.empty()) return plat::showMessage("No Accessory configuration open");
  const std::string title = plat::toDocText(InputsBox->currentText());
  const int idx = entryFor(open, AccList::Inputs, title);
  if (idx == -2) return plat::showMessage(accListFullMessage(AccList::Inputs));
  TaddInputForm f(this);
  setText(f.titleBox, title);
  if (idx < int(open.inputs.size())) {
    const AccInput& in = open.inputs[size_t(idx)];
    setText(f.prefixBox, in.prefix);
    setText(f.inputDefaultBox, in.def);
    f.associateCheckBoxCheck->setChecked(in.hasCheckBox);
    // The box's title and state are loaded only for an entry that has a box, matching
    // readAccessory, which reads those two keys under the same condition.
    if (in.hasCheckBox) {
      setText(f.associatedCheckTitleBox, in.checkBoxTitle);
      f.associateDefaultChecked->setChecked(in.checkBoxDefault);
    }
  }
  if (!f.execute()) return;
  AccDefinition lists = open;
  if (idx == int(lists.inputs.size())) lists.inputs.emplace_back();
  AccInput& in = lists.inputs[size_t(idx)];
  in.title = text(f.titleBox);
  in.prefix = text(f.prefixBox);
  in.def = text(f.inputDefaultBox);
  in.hasCheckBox = f.associateCheckBoxCheck->isChecked();
  // Without its box the entry keeps the box's title and state it had.
  if (in.hasCheckBox) {
    in.checkBoxTitle = text(f.associatedCheckTitleBox);
    in.checkBoxDefault = f.associateDefaultChecked->isChecked();
  }
  Write(&lists);
}

void TconfigAppForm::addOutputButtonClick() {
  if (accessoryName.empty()) return plat::showMessage("No Accessory configuration open");
  const std::string name = plat::toDocText(additionOutputsBox->currentText());
  const int idx = entryFor(open, AccList::Outputs, name);
  if (idx == -2) return plat::showMessage(accListFullMessage(AccList::Outputs));
  TaddOutputForm f(this);
  setText(f.fileNameBox, name);
  // The empty first item lets the user choose no accessory; it is stored as an empty name.
  f.outputAccNameBox->addItem(QString());
  // The names are read from the file each time the dialog opens, and the accessory being edited is
  // among them if it has a section there.
  for (const std::string& n : listAccessories(iniPath())) f.outputAccNameBox->addItem(plat::fromDocText(n));
  if (idx < int(open.outputs.size())) {
    const AccOutput& o = open.outputs[size_t(idx)];
    setText(f.fileNameBox, o.name);
    f.openTextCheck->setChecked(o.openAsText);
    f.openAlignmentCheck->setChecked(o.openAsAlignment);
    f.openExternalCheck->setChecked(o.openExternal);
    setText(f.externalBox, o.externalProgram);
    f.openWithAccessoryCheck->setChecked(o.openWithAccessory);
    // The match is exact and case-sensitive, so names that differ only in case stay distinct.
    // findText gives -1 when the stored accessory has no section in the list, and the selection is
    // then left as it is.
    const int acc = f.outputAccNameBox->findText(plat::fromDocText(o.accessory), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (acc >= 0) f.outputAccNameBox->setCurrentIndex(acc);
    f.renameCheck->setChecked(o.rename);
    setText(f.renameBox, o.newFileName);
  }
  if (!f.execute()) return;
  AccDefinition lists = open;
  if (idx == int(lists.outputs.size())) lists.outputs.emplace_back();
  AccOutput& o = lists.outputs[size_t(idx)];
  o.name = text(f.fileNameBox);
  o.openAsText = f.openTextCheck->isChecked();
  o.openAsAlignment = f.openAlignmentCheck->isChecked();
  o.openExternal = f.openExternalCheck->isChecked();
  o.externalProgram = text(f.externalBox);
  o.openWithAccessory = f.openWithAccessoryCheck->isChecked();
  o.accessory = plat::toDocText(f.outputAccNameBox->currentText());
  o.rename = f.renameCheck->isChecked();
  o.newFileName = text(f.renameBox);
  Write(&lists);
}

namespace {

// Does the work of the three delete buttons, which differ only in the box, the list and the
// message for a missing entry. It reaches the form through its public members.
void removeEntry(TconfigAppForm& form, QComboBox* box, AccList list, const char* missing) {
  if (form.accessoryName.empty()) return plat::showMessage("No Accessory configuration open");
  const std::string title = plat::toDocText(box->currentText());
  const int idx = findAccEntry(form.open, list, title);
  // An empty box ends here as well as an unknown title, since findAccEntry gives -1 for both, so
  // the question below is asked only about an entry that exists.
  if (idx < 0) return plat::showMessage(missing);
  if (plat::messageBox("Are you sure you want to remove " + title + "?", "Confirmation", plat::Yes | plat::No,
                       plat::Icon::Question) != plat::Yes)
    return;
  // The later entries move down; the rewrite replaces the section, so the keys of the last
  // index go with it.
  AccDefinition lists = form.open;
  // With entries 0, 1 and 2, removing 1 gives the last entry index 1, and it is written under that
  // number.
  removeAccEntry(lists, list, idx);
  form.Write(&lists);
}

}  // namespace

void TconfigAppForm::removeCBButtonClick() {
  removeEntry(*this, CheckBoxesBox, AccList::Checks, "CheckBox entry does not exist");
}

void TconfigAppForm::removeInputButtonClick() {
  removeEntry(*this, InputsBox, AccList::Inputs, "Input entry does not exist");
}

void TconfigAppForm::deleteOutputButtonClick() {
  removeEntry(*this, additionOutputsBox, AccList::Outputs, "additional output file entry does not exist");
}

}  // namespace external
