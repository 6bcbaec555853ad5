/*
 * Runs the gap insertion dialog and returns its box texts unparsed, leaving number checks to the
 * caller. A hook on TAlignForm makes it reachable from alignment windows.
 */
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
  at = plat::toDocText(f.fromBox->text());
  count = plat::toDocText(f.gapsBox->text());
  return true;
}

void installKeyEditDialogs() { TAlignForm::keyEditHooks().askInsertGaps = askInsertGaps; }
