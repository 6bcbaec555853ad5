#include "app/entry.h"

#include "app/TAlignMainForm.h"
#include "app/TmotifSearchForm.h"
#include "app/TresidueWarnForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/quitsignals.h"
#include "platform/style.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace app {

std::string joinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line += argv[i];
  }
  return line;
}

std::vector<std::string> commandLineFiles(int argc, char** argv) {
  const std::string line = joinCommandLine(argc, argv);
  if (line.size() < 2) return {};
  auto names = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  };
  if (argc <= 2 || names(line) || std::none_of(argv + 1, argv + argc, names)) return {line};
  return std::vector<std::string>(argv + 1, argv + argc);
}

void openCommandLine(TAlignMainForm& frame, int argc, char** argv) {
  const std::vector<std::string> files = commandLineFiles(argc, argv);
  for (const std::string& f : files) {
    struct stat st {};
    // Of several, the one that is not there is named; the line as one name says it as ever.
    if (files.size() > 1 && ::stat(f.c_str(), &st) != 0 && errno == ENOENT)
      plat::showMessage("File not found: " + f);
    else
      plat::guard([&] { frame.OpenFileByContent(f, false, 0); });
  }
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

// Waits for the first paint of a document window, then hands the window on once that paint
// has reached the screen.
class FirstDocumentPaint : public QObject {
 public:
  FirstDocumentPaint(plat::MdiFrame* frame, std::function<void(QWidget*)> then)
      : QObject(frame), frame_(frame), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
    for (QWidget* w : frame->childWindows()) w->update();
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || done_) return false;
    QWidget* doc = documentOf(qobject_cast<QWidget*>(watched));
    if (!doc) return false;
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // Queued: the rest of the window paints in the same pass and reaches the screen first.
    // The application runs it, so `then` may take the frame, and this with it, down at once.
    QPointer<FirstDocumentPaint> self(this);
    QPointer<QWidget> shown(doc);
    QTimer::singleShot(0, QCoreApplication::instance(), [self, shown] {
      if (!self) return;
      std::function<void(QWidget*)> then = std::move(self->then_);
      self->deleteLater();
      if (shown) then(shown);
    });
    return false;
  }

 private:
  // The frame's child window that `w` belongs to, or nullptr.
  QWidget* documentOf(QWidget* w) const {
    for (; w; w = w->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->mdiArea() == frame_->mdiArea())
        return w;
    return nullptr;
  }
  plat::MdiFrame* frame_;
  std::function<void(QWidget*)> then_;
  bool done_ = false;
};

// The switch's ending: what was shown, then the frame and its windows are deleted, not
// closed (nobody is there to answer a question, whatever they hold), and the program ends.
std::function<void(QWidget*)> quitWhenShown(TAlignMainForm* mainForm) {
  return [frame = QPointer<TAlignMainForm>(mainForm)](QWidget* w) {
    const QString kind = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    std::printf("%s\t%s\n", kind.toUtf8().constData(), w->windowTitle().toUtf8().constData());
    std::fflush(stdout);
    delete frame.data();
    QCoreApplication::exit(0);
  };
}

}  // namespace

bool quitWhenShownAsked() {
  const char* v = std::getenv(kQuitWhenShownVariable);
  return v && *v && std::string(v) != "0";
}

void afterFirstDocumentPaint(plat::MdiFrame* frame, std::function<void(QWidget*)> then) {
  new FirstDocumentPaint(frame, std::move(then));
}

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

int runProgram(int argc, char** argv, std::function<void(QWidget*)> firstDocumentShown) {
  plat::warmUpFonts();
  GuardedApplication application(argc, argv);
  QApplication::setApplicationName("Velmora multiple alignment and multiple phrap editor");
  QApplication::setDesktopFileName("velmora");
  plat::installAppStyle();
  // Folders that runs killed outright left in the temp folder go, beside the start (the
  // configured temp folder's go as the main frame makes its own there).
  plat::sweepAbandonedPrivateFoldersAside(QDir::tempPath().toStdString());

  auto* mainForm = new TAlignMainForm;
  mainForm->setAttribute(Qt::WA_DeleteOnClose);
  // A closed terminal, an ending session or a kill by PID is File > Exit: every question.
  plat::quitSignalsCall(mainForm, [frame = QPointer<TAlignMainForm>(mainForm)] {
    if (frame) frame->exitFromOutside();
  });
  mainForm->show();
  // Both dialogs live for the whole run.
  motifSearchForm = new TmotifSearchForm(mainForm);
  residueWarnForm = new TresidueWarnForm(mainForm);

  openCommandLine(*mainForm, argc, argv);
  // Armed once the command line's file has opened: a window shown while it reads is not done.
  if (!firstDocumentShown && quitWhenShownAsked()) firstDocumentShown = quitWhenShown(mainForm);
  if (firstDocumentShown) afterFirstDocumentPaint(mainForm, std::move(firstDocumentShown));

  installHintHidePause();
  // Once the loop runs, the windows are up: load the print system on the side then.
  QTimer::singleShot(0, &application, [] { plat::Printer::warmUp(); });
  const int rc = application.exec();
  plat::stopPrivateFolderSweeps();
  plat::removePrivateTempFolders();
  return rc;
}

}  // namespace app
