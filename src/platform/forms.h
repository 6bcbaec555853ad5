#pragma once
// Form bases: modal dialogs shown through a driver that tests script, and MDI child
// windows with a close query.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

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

// An MDI child window. Closing follows one rule for every window: a window that holds
// unsaved work (edits, or a command's result that exists nowhere on disk) asks Yes / No /
// Cancel before it goes, and one that holds none goes without a word. Closing several at
// once (File > Exit) asks every question before any window closes.
class ChildForm : public QWidget {
  Q_OBJECT
 public:
  explicit ChildForm(QWidget* parent = nullptr);
  ~ChildForm() override;
  // Work under way that keeps the window for now (a reader, a build): false keeps it open.
  // It asks nothing about saving.
  virtual bool closeQuery() { return true; }
  // That work in a few words, for a message ("reading its file"); empty when there is none.
  // Unlike closeQuery it stops nothing: closing several windows at once asks every one of
  // them before any closes.
  virtual std::string busyWith() const { return {}; }
  // Closing would lose what exists nowhere on disk. Reading a file and view-only actions
  // never make it so.
  virtual bool hasUnsavedWork() const { return false; }
  // The save question of a window with unsaved work; true when it may go: No, or Yes and
  // the save left nothing unsaved. By default askSaveChanges naming the caption, whose Yes
  // runs saveWork.
  virtual bool askSaveWork();
  virtual void saveWork() {}
  // The window whose close takes this one along (an editor of its document): this one asks
  // first, and both stay when either answer is Cancel.
  void setClosesWith(QWidget* owner);
  QWidget* closesWith() const { return closesWith_; }
  virtual void formClose() {}
  // The frame made this window its active child (its menus are in the frame's bar now).
  virtual void formActivate() {}
  // Makes this the frame's active child with the keyboard focus. A modal question or progress
  // window hands the focus back, when it closes, to whichever window had it before: a window
  // that takes the focus first is where it returns.
  void activateInFrame();
  // From now on the window's caption is one no other open window shows: a caption that is
  // taken gets the first free " (2)", " (3)", … after it. For windows whose caption names
  // their work where no file does (results, reports, new documents).
  void keepCaptionUnique();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  friend bool mayAllClose(const std::vector<QWidget*>& windows);
  friend bool askBeforeClosing(const std::vector<QWidget*>& windows);
  friend void forgetCloseAnswers();
  friend bool captionTaken(const QWidget* self, const QString& caption);
  void captionChanged(const QString& caption);
  QPointer<QWidget> closesWith_;
  bool closeAnswered_ = false;  // asked for a close that is under way: not asked again
  bool closed_ = false;         // closed and not shown since
  bool uniqueCaption_ = false;
  QString captionWanted_, captionGiven_;  // the last caption asked for, and the one it became
};

// `wanted` when no open window but `self` shows it as its caption, else the first of
// wanted + " (2)", wanted + " (3)", … that none shows.
QString uniqueCaption(const QWidget* self, const QString& wanted);
// Whether an open window other than `self` shows `caption`.
bool captionTaken(const QWidget* self, const QString& caption);

// The save question of every window that holds unsaved work: "Save Changes to <name>?"
// under "Confirmation", with Yes / No / Cancel and the question icon; each window names its
// work as it knows it. True when the window may go: No, or Yes and save says the work
// reached its file (a failure is reported, and a failed or cancelled save keeps the
// window). Cancel runs cancelled, when given, and keeps the window.
bool askSaveChanges(const std::string& name, const std::function<bool()>& save,
                    const std::function<void()>& cancelled = {});

// Whether these windows, and those that close with them, may all close now. When one has work
// under way, says which window and what it is doing, and false: nothing is asked or closed.
bool mayAllClose(const std::vector<QWidget*>& windows);

// The questions of closing these windows together, each after the windows that close with
// it, before any of them closes. False when the user cancelled (or a save failed): every
// window stays with its work, and no answer is kept. True: each window keeps its answer and
// closes without asking again. Each window is brought forward (shown and made active) as it
// is asked about.
bool askBeforeClosing(const std::vector<QWidget*>& windows);
// The windows stay after all: their next close asks again.
void forgetCloseAnswers();

// File > Exit, asked as the frame is about to close: whether every window may close now (one
// with work under way says so and keeps everything), every window's save question (the
// frame's children, newest first), then whether to end the outside programs still running.
// Nothing is ended and nothing closes before the last answer. Quit: close the windows (they
// ask nothing more) and end. Stay: the user cancelled; everything stays as it was. Later:
// the outside programs are being ended; close again in a moment (nothing is asked again).
// A restart asks whether to end the programs and restart.
enum class ExitAnswer { Quit, Stay, Later };
ExitAnswer askBeforeExit(QWidget& frame, const std::vector<QWidget*>& children, bool restart = false);
// The exit did not happen after Quit (a window refused to close): the next one asks again.
void exitAbandoned(QWidget& frame);

// The window the frame shows for a child form: its MDI sub-window, or the form itself.
QWidget* outerWindow(QWidget& form);
// A double click on the caption of the form's sub-window, as the form's filter on its parent
// sees it (above the form's top edge).
bool isCaptionDoubleClick(const QWidget& form, const QObject* watched, const QEvent* e);
// The caption double click of a child window: rolled up to its caption bar, or, when rolled
// up already, back down to restoreHeight.
void rollUpOrDown(QWidget& form, int restoreHeight);

}  // namespace plat
