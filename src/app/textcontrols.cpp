#include "app/fontsizebox.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

int checkedFontSize(QLineEdit* box, QScrollBar* upDown) {
  const int n = plat::strToIntDef(plat::toDocText(box->text()), 0);
  if (n == 0) return 0;
  if (n < 0) {
    plat::showMessage("The number must be between 1 and 1638.");
    box->setText(QStringLiteral("1"));
  } else if (n > 1638) {
    plat::showMessage("The number must be between 1 and 1638.");
    box->setText(QStringLiteral("1638"));
  }
  const int now = plat::strToIntDef(plat::toDocText(box->text()), 0);
  if (now <= 0) return 0;
  const QSignalBlocker block(upDown);
  upDown->setValue(now);
  return now;
}
