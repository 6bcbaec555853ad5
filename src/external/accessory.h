#pragma once
// Folder src/external: accessory applications, ClustalW and the sequence feed to outside programs.
// Running accessory applications (programs the user defines in accApp.ini).
#include <string>

class QWidget;

namespace external {

// What a run needs of the main frame; the main frame implements it, so this folder never
// includes app/ headers.
class AccessoryHost {
 public:
  virtual ~AccessoryHost() = default;
  // A new alignment window read from the file by its content, with this caption.
  virtual void openOutputAsAlignment(const std::string& path, const std::string& caption) = 0;
  // A new text window holding the file, with this caption and document file name.
  virtual void openOutputAsText(const std::string& path, const std::string& caption,
                                const std::string& documentName) = 0;
  // The run dialog's View Documentation: a text window of its own.
  virtual void showDocumentation(const std::string& path, const std::string& caption) = 0;
};

// Starts the named accessory application without waiting for it. sourceWindow is the
// alignment window it was started from, or nullptr for the main window; mainWindow is the
// main frame (an AccessoryHost when it can open outputs).
void startAccessoryApplication(const std::string& programDir, QWidget* sourceWindow, const std::string& name,
                               QWidget* mainWindow);

// Runs still going (started, not yet finished).
int runningAccessoryCount();

// ReformatOutfile: line breaks not followed by an ASCII letter are removed; with
// ctrlHeld every run of blanks inside the text becomes one tab.
std::string reformatOutfileText(std::string text, bool ctrlHeld);
// The same on a file, written over byte for byte; false when it cannot be read or written.
bool reformatOutfile(const std::string& path, bool ctrlHeld);

}  // namespace external
