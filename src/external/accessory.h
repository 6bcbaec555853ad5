#pragma once
// Running accessory applications (programs the user defines in accApp.ini).
#include <string>

class QWidget;

namespace external {

// Starts the named accessory application without waiting for it. sourceWindow is the
// alignment window it was started from, or nullptr for the main window.
void startAccessoryApplication(const std::string& programDir, QWidget* sourceWindow, const std::string& name,
                               QWidget* mainWindow);

}  // namespace external
