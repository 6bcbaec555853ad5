#include "app/entry.h"

#include "app/TAlignMainForm.h"
#include "app/TmotifSearchForm.h"
#include "app/TresidueWarnForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/style.h"

#include <QApplication>
#include <QTimer>

namespace app {

std::string joinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line += argv[i];
  }
  return line;
}

namespace {

class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // An error escaping an event handler is reported and the program goes on.
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const plat::SilentAbort&) {
      return false;
    } catch (...) {
      reportHandlerError(receiver, e);
      return false;
    }
  }
};

// Qt has no application-wide hide pause: each widget gets it just before its first hint.
class HintHidePause : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::ToolTip)
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->toolTipDuration() < 0)
        w->setToolTipDuration(kHintHidePauseMs);
    return false;
  }
};

}  // namespace

void reportHandlerError(QObject* receiver, QEvent* e) {
  const std::string text = plat::currentErrorText();
  auto* w = qobject_cast<QWidget*>(receiver);
  if (!w || !e || e->type() != QEvent::Paint) {
    plat::messageBox(text, "", plat::Ok, plat::Icon::Error);
    return;
  }
  w->setUpdatesEnabled(false);
  QTimer::singleShot(0, [text] { plat::messageBox(text, "", plat::Ok, plat::Icon::Error); });
}

void installHintHidePause() {
  if (auto* a = QCoreApplication::instance()) a->installEventFilter(new HintHidePause(a));
}

int runProgram(int argc, char** argv) {
  plat::warmUpFonts();
  GuardedApplication application(argc, argv);
  QApplication::setApplicationName("Velmora multiple alignment and multiple phrap editor");
  QApplication::setDesktopFileName("velmora");
  plat::installAppStyle();

  auto* mainForm = new TAlignMainForm;
  mainForm->setAttribute(Qt::WA_DeleteOnClose);
  mainForm->show();
  // Both dialogs live for the whole run.
  motifSearchForm = new TmotifSearchForm(mainForm);
  residueWarnForm = new TresidueWarnForm(mainForm);

  std::string commandLine = joinCommandLine(argc, argv);
  if (commandLine.size() >= 2) plat::guard([&] { mainForm->OpenFileByContent(commandLine, false, 0); });

  installHintHidePause();
  // Once the loop runs, the windows are up: load the print system on the side then.
  QTimer::singleShot(0, &application, [] { plat::Printer::warmUp(); });
  const int rc = application.exec();
  plat::removePrivateTempFolders();
  return rc;
}

}  // namespace app
