#pragma once
// The multiple-document frame: a main window holding child windows, with a window
// menu that lists them.
#include <QMainWindow>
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
  // Sets the menu whose end lists the child windows.
  void setWindowMenu(QMenu* menu);
  QMenu* windowMenu() const { return windowMenu_; }
  // Closes every child, last first; false when one refused.
  bool closeAllChildren();

 private:
  void refreshWindowMenu();
  QMdiArea* area_;
  QMenu* windowMenu_ = nullptr;
  std::vector<QAction*> windowItems_;
};

}  // namespace plat
