// The merge dialog and the text window that alignment windows reach through their
// import hooks.
#include "app/importdialogs.h"

#include "aligneditor/TAlignForm.h"
#include "app/TAlignMainForm.h"
#include "app/textwindow.h"
#include "app/TmergeForm.h"
#include "app/TselForm.h"
#include "platform/forms.h"
#include "platform/richtext.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

// Both rows are written even when the result is false, so callers must check the result first.
// After OK, a list without a selection still gives -1.
bool askMergeReference(QWidget* owner, const std::vector<std::string>& current,
                       const std::vector<std::string>& imported, int& currentRow, int& importedRow) {
  TmergeForm f(owner);
  for (const auto& t : current) f.oldList->addItem(plat::fromDocText(t));
  for (const auto& t : imported) f.newList->addItem(plat::fromDocText(t));
  const bool ok = f.showModal() == plat::mrOk;
  auto chosen = [](QListWidget* l) {
    const auto sel = l->selectedItems();
    return sel.isEmpty() ? -1 : l->row(sel.front());
  };
  currentRow = chosen(f.oldList);
  importedRow = chosen(f.newList);
  return ok;
}

// The two texts go in and out: they fill the boxes and are overwritten only when the dialog was
// not cancelled. truePositions only goes out; its incoming value is not shown in the check box.
bool askSelectPositions(QWidget* owner, std::string& from, std::string& to, bool& truePositions) {
  TselForm f(owner);
  f.sStartBox->setText(plat::fromDocText(from));
  f.sEndBox->setText(plat::fromDocText(to));
  f.showModal();
  // Closing the dialog by other means than Cancel reads as OK.
  if (f.cancelled) return false;
  from = plat::toDocText(f.sStartBox->text());
  to = plat::toDocText(f.sEndBox->text());
  truePositions = f.truePosCheck->isChecked();
  return true;
}

// The hooks belong to the TAlignForm class, not to one window, so a single call serves all
// alignment windows. The owner of each dialog arrives with the call.
void installImportDialogs(TAlignMainForm* main) {
  TAlignForm::selectHooks().askPositions = askSelectPositions;
  TAlignForm::ImportHooks& hooks = TAlignForm::importHooks();
  hooks.askReference = askMergeReference;
}
