// The progress window shown while a long file is read into the window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TProgMeter.h"
#include "platform/app.h"
#include "platform/text.h"

#include <QLabel>

// Creates the progress window at the first start, updates it while it exists and drops it at the
// end; updates without a window do nothing.
void TAlignForm::progressStart(const std::string& label) {
  if (!progMeter) progMeter = new TProgMeter(this);
  progMeter->start(label, "");
  plat::processMessages();
}

void TAlignForm::progressPercent(int percent) {
  if (!progMeter) return;
  progMeter->setPercent(percent);
  plat::processMessages();
}

void TAlignForm::progressLabel(const std::string& label) {
  if (!progMeter) return;
  progMeter->Label1->setText(plat::fromDocText(label));
  progMeter->Label1->repaint();
}

void TAlignForm::progressEnd() {
  if (!progMeter) return;
  if (progMeter->isVisible()) progMeter->hide();
  // Deletion waits for the event loop, but the pointer is cleared at once, so a later start makes
  // a new window.
  progMeter->deleteLater();
  progMeter = nullptr;
}
