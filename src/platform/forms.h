#pragma once
// Form bases: modal dialogs shown through a driver that tests script, and MDI child
// windows with a close query.
#include <QDialog>
#include <QWidget>
#include <functional>

namespace plat {

// Modal results, as the Windows forms name them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class ModalDriver {
 public:
  virtual ~ModalDriver() = default;
  // Plays the user's part for one modal form and returns its modal result.
  virtual int run(QDialog& form) = 0;
};

void setModalDriver(ModalDriver* d);  // nullptr: forms run their own event loop
ModalDriver* modalDriver();

// Shows a dialog modally; every modal form of the program goes through here.
int showModal(QDialog& form);
// Shows a form whose command runs an outside program: not modal, so every other window
// stays usable while it is up and while its run goes; it frees itself when it closes.
// Under a test driver the script plays it as it plays a modal form, and a form the script
// left hidden is freed then.
void showModeless(QDialog* form);

// A modal form: buttons set modalResult and close, as on Windows.
class ModalForm : public QDialog {
  Q_OBJECT
 public:
  explicit ModalForm(QWidget* owner = nullptr);
  void setModalResult(int r) { done(r); }
  int showModal() { return plat::showModal(*this); }
};

// Finds a child control by its object name (the form description's control name).
template <class T>
T* control(QObject* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

// An MDI child window: its closeQuery may refuse the close (the user cancelled a save).
class ChildForm : public QWidget {
  Q_OBJECT
 public:
  explicit ChildForm(QWidget* parent = nullptr);
  // Return false to keep the window open.
  virtual bool closeQuery() { return true; }
  virtual void formClose() {}
  // The frame made this window its active child (its menus are in the frame's bar now).
  virtual void formActivate() {}
  // Makes this the frame's active child with the keyboard focus. A modal question or progress
  // window hands the focus back, when it closes, to whichever window had it before: a window
  // that takes the focus first is where it returns.
  void activateInFrame();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

// The close question of a window holding unsaved changes: "Save Changes to <caption>?" with
// Yes / No / Cancel. Yes runs save (a failure is reported); the window may close when the
// answer was No, or when stillModified says the save left nothing unsaved.
bool askSaveOnClose(const QWidget& window, const std::function<void()>& save,
                    const std::function<bool()>& stillModified);

// The window the frame shows for a child form: its MDI sub-window, or the form itself.
QWidget* outerWindow(QWidget& form);
// A double click on the caption of the form's sub-window, as the form's filter on its parent
// sees it (above the form's top edge).
bool isCaptionDoubleClick(const QWidget& form, const QObject* watched, const QEvent* e);
// The caption double click of a child window: rolled up to its caption bar, or, when rolled
// up already, back down to restoreHeight.
void rollUpOrDown(QWidget& form, int restoreHeight);

}  // namespace plat
