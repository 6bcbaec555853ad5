#pragma once
// Every message box and common dialog goes through one interface, so tests can
// script the answers and record what a user would have seen.
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class Icon { None, Information, Warning, Error, Question };

// Buttons and answers, as the Windows message box names them.
enum Button : unsigned {
  Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64, YesToAll = 128, NoToAll = 256, All = 512
};
using Buttons = unsigned;

struct MessageRequest {
  std::string text;
  std::string caption;  // empty: the application title
  Buttons buttons = Ok;
  Icon icon = Icon::None;
};

struct FileRequest {
  std::string title;
  std::string filter;       // "Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*"
  int filterIndex = 1;      // 1-based, as the common dialogs count; out of range: the all-files entry
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;
  bool multiSelect = false;
};

struct FileAnswer {
  std::vector<std::string> files;  // empty: cancelled
  int filterIndex = 1;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Returns the button pressed; closing the box counts as Cancel (or No when there is no Cancel).
  virtual Button message(const MessageRequest& r) = 0;
  virtual FileAnswer openFile(const FileRequest& r) = 0;
  virtual FileAnswer saveFile(const FileRequest& r) = 0;
  // Folder chooser that can create the folder it returns; nullopt when cancelled.
  virtual std::optional<std::string> selectFolder(const std::string& caption, const std::string& start) = 0;
  // Colours are Windows values 0x00BBGGRR.
  virtual std::optional<unsigned> chooseColor(unsigned initial) = 0;
};

// The current implementation (Qt dialogs unless a test installed its own).
Dialogs& dialogs();
void setDialogs(Dialogs* d);  // nullptr restores the Qt implementation
Dialogs* dialogsOverride();    // what setDialogs installed, or nullptr

// Filter entries and typed names ("Name|*.a; *.b|...", entries from 1): whether entry
// `index` takes the name by its extension (letter case aside; "*" and "*.*" take any name),
// and the first entry that does, "*" entries left out (0 for none). A save dialog's type
// follows a typed extension this way.
bool filterTakes(const std::string& filter, int index, const std::string& name);
int filterForName(const std::string& filter, const std::string& name);

// The common shorthand: an information box with OK and the application title.
void showMessage(const std::string& text);
Button messageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon);

}  // namespace plat
