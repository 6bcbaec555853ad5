#include "external/accsetup.h"

#include "external/TconfigAppForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/mdiframe.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace external {

void restartProgram(QWidget* mainFrame) {
  // The new instance starts only once this one has closed: a Cancel, a busy window or a
  // failed save keeps this instance, and the new one never runs beside it.
  const auto startAgain = [] {
    plat::ProcessRequest r;
    r.program = QCoreApplication::applicationFilePath().toStdString();
    r.wait = false;
    if (!plat::processRunner().run(r).started) plat::showMessage("Error: could not start " + r.program);
    QCoreApplication::quit();
  };
  // The frame's own exit asks every question before any window closes.
  if (auto* frame = qobject_cast<plat::MdiFrame*>(mainFrame)) {
    frame->exitThen(startAgain, true);
    return;
  }
  if (mainFrame && !mainFrame->close()) return;
  startAgain();
}

void runAccessorySetup(const AccSetup& s) {
  plat::guardOperation(" Accessory Application setup", [&] {
    bool written = false;
    {
      auto form = std::make_unique<TconfigAppForm>(s.owner);
      form->programDir = s.programDir;
      form->versionText = s.versionText;
      form->openUrl = s.openUrl;
      form->setWindowTitle(QString::fromStdString("Configure Accessory Applications:  " + s.versionText));
      form->execute();
      written = form->definitionWritten;
    }
    if (!written) return;
    if (plat::messageBox("The Accessory Apps Menu may have changed\nYou must restart Velmora for the change(s) to "
                         "take place\nClose all open documents and restart Velmora now?",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    restartProgram(s.mainFrame);
  });
}

}  // namespace external
