#include "app/keyeditdialogs.h"

#include "aligneditor/TAlignForm.h"
#include "app/TinsertGapsForm.h"
#include "platform/text.h"

#include <QLineEdit>
#include <QRadioButton>

bool askInsertGaps(QWidget* owner, bool& inSequences, std::string& at, std::string& count) {
  TinsertGapsForm f(owner);
  f.showModal();
  if (f.cancelled) return false;
  inSequences = f.seqCheck->isChecked();
  at = plat::toCp1252(f.fromBox->text());
  count = plat::toCp1252(f.gapsBox->text());
  return true;
}

void installKeyEditDialogs() { TAlignForm::keyEditHooks().askInsertGaps = askInsertGaps; }
