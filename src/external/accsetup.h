#pragma once
// "Add / Modify / Remove an Accessory Application" of the main frame, the alignment window
// and the contig window: the definition dialog, then the offer to restart so that the
// accessory menus are built again.
#include <functional>
#include <string>

class QWidget;

namespace external {

struct AccSetup {
  QWidget* owner = nullptr;      // the window the command came from
  QWidget* mainFrame = nullptr;  // closed for a restart
  std::string programDir, versionText;
  std::function<void(const std::string&)> openUrl;  // the dialog's Help
};

void runAccessorySetup(const AccSetup& setup);

// Closes the main frame as File > Exit does (every question before any window closes) and,
// once it has closed, starts a new instance of this program. Nothing happens when the user
// cancels or a window is busy.
void restartProgram(QWidget* mainFrame);

}  // namespace external
