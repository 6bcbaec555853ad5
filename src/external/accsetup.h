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

// Closes every window of the main frame (each may ask about unsaved changes) and the frame
// itself; only then starts a new instance of this program. False when a window stayed open.
bool restartProgram(QWidget* mainFrame);

}  // namespace external
