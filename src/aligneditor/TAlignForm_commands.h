#pragma once
// Commands of the alignment window as a whole: Close, Print Window, the examiner's controls,
// the graphic view hand-over and the items that run the main frame's Options and Window
// commands (TAlignForm_commands.cpp).
#include <functional>

class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the graphic view and the
// tests name these commands on the window itself.
class WindowCommands {
 public:
  void wireWindowCommands();
  void FileExitClick(QObject* sender = nullptr);   // "&Close": a partner pane closes its main pane
  void Print1Click(QObject* sender = nullptr);     // "Print &Window"
  void ColorTable1Click(QObject* sender = nullptr);
  void CodonTable1Click(QObject* sender = nullptr);
  // Windows of later subsystems, installed by them; their items stay disabled until then.
  struct WindowHooks {
    // The graphic view of the selected rows (docs::graphicViewRows), captioned
    // "Graphic Print: " + file name; it stays open as a window of its own.
    std::function<void(TAlignForm& source)> graphicView;
  };
  static WindowHooks& windowHooks();

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  WindowCommands() = default;
  WindowCommands(const WindowCommands&) = delete;
  WindowCommands& operator=(const WindowCommands&) = delete;
};

}  // namespace alignform
