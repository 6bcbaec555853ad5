#pragma once
// The multiple-document frame: a main window holding child windows, with a window
// menu that lists them.
#include <QMainWindow>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace plat {

class MdiFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MdiFrame(QWidget* parent = nullptr);
  ~MdiFrame() override;

  QMdiArea* mdiArea() const { return area_; }
  // Adds a child window (shown inside the frame); returns its frame.
  QMdiSubWindow* addChild(QWidget* child);
  // Child windows in the order the frame lists them (oldest first).
  std::vector<QWidget*> childWindows() const;
  QWidget* activeChild() const;
  void tile();
  void cascade();
  // Sets the frame's own Window menu. The child windows are listed at the end of the bar's
  // Window menu: this one, or the active child's menu of the same group that stands in for it.
  void setWindowMenu(QMenu* menu);
  // The menu that lists the child windows now.
  QMenu* windowMenu() const { return windowMenu_; }
  // Closes every child, last first, once every child may close now and after every child's
  // save question; false when one is busy or the user cancelled (nothing closed then), or
  // one refused.
  bool closeAllChildren();
  // Closes the frame as File > Exit does and, once it has gone, runs `afterwards` (a restart
  // starts the new instance there; its question about outside programs asks whether to end
  // them and restart). A Cancel, or a window busy with work, keeps everything and drops
  // `afterwards`.
  void exitThen(std::function<void()> afterwards, bool restart = false);
  // File > Exit asked from outside the program (a signal), on the event loop: every question
  // as Exit asks it. An exit under way (its questions up, its outside programs being ended)
  // is the one asked for: nothing starts again and no answer is asked twice. While a dialog
  // of the user's is up the exit waits until it has closed, as Exit could not be chosen
  // under it.
  void exitFromOutside();
  // An exit's questions are up, or its outside programs are being ended.
  bool exitUnderWay() const { return exitAsking_ || exitLater_; }
  // The menus of the frame's bar now: the frame's own, merged with the active child's.
  // A child's menu bar never shows inside the frame: its menus replace the frame's menus
  // of the same group index and the rest fall in by group index.
  void mergeMenus();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // File > Exit (and the frame's close box): every question first (may each window close
  // now, its save question, the outside programs still running), then every child closes,
  // newest first, then the frame; a Cancel or a busy window leaves everything as it was.
  void closeEvent(QCloseEvent* e) override;
  // The frame's own last steps, once every child has closed and just before the frame goes.
  virtual void childrenClosed() {}

 private:
  void refreshWindowMenu();
  // "More Windows...": every window in a list to choose from.
  void chooseWindow();
  void placeWindowList();
  void closeEmptyFrames();
  void fitInside(QMdiSubWindow* sub);
  void childActivated(QMdiSubWindow* sub);
  // The frame's caption names the active child while a child is maximised (its own title
  // bar is hidden then), as "caption - [child]"; the toolkit would name the maximised one
  // even under another that is active.
  void updateCaption();
  QString caption_;  // the frame's own, taken when its first child comes
  bool settingCaption_ = false;
  std::vector<QPointer<QAction>> ownMenus_;
  bool ownMenusTaken_ = false;
  QPointer<QWidget> lastActive_;

  QMdiArea* area_;
  QPointer<QMenu> windowMenu_;
  QPointer<QMenu> ownWindowMenu_;
  std::vector<QPointer<QAction>> windowItems_;
  std::function<void()> afterExit_;
  bool restarting_ = false;
  bool exitAsking_ = false;
  bool exitLater_ = false;
  bool exitWaiting_ = false;  // asked from outside while a dialog is up
};

}  // namespace plat
