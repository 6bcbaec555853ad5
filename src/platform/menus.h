#pragma once
// Menus declared as data. Every item gets a command identifier, so a window can
// dispatch items made at run time by comparing identifiers, as Windows code did.
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace plat {

struct MenuDecl {
  std::string caption;              // "&Open..." ; "-" is a separator
  std::string name;                 // object name, the form description's item name
  std::function<void()> handler;    // empty: no handler of its own
  std::string shortcut;             // "Ctrl+O"
  int groupIndex = 0;
  std::string hint;
  std::vector<MenuDecl> items;      // a submenu when not empty
  bool enabled = true;
};

// The keys of File > Open, in every window that has the item.
inline constexpr const char* kOpenShortcut = "Ctrl+O";

// An item, a separator line and a submenu (its group decides where a merged bar puts it).
MenuDecl menuItem(std::string caption, std::string name, std::function<void()> handler = {},
                  std::string shortcut = {});
MenuDecl menuSeparator();
MenuDecl subMenu(std::string caption, std::string name, int group, std::vector<MenuDecl> items);

// An item declared before its command is: it stands disabled until a handler is wired, so
// menu positions are as designed meanwhile.
MenuDecl unwiredItem(std::string caption, std::string name);

// Builds a menu bar; returns the items by name (submenus by their menuAction()).
std::map<std::string, QAction*> buildMenuBar(QMenuBar* bar, const std::vector<MenuDecl>& menus);
QAction* addMenuItem(QMenu* menu, const MenuDecl& d, QAction* before = nullptr);
// The item of that name of a bar built above, or nullptr.
QAction* findItem(const std::map<std::string, QAction*>& items, const std::string& name);

// Command identifiers: unique per action for the whole run.
int commandId(QAction* a);
QAction* actionForCommand(int id);

// Caption with '&' accelerators to Qt's form (same syntax); "&&" stays literal.
QString captionText(const std::string& caption);

// Access keys. Every item of a menu is reached from the keyboard by a key of its own: the
// declared '&' mark where no earlier item of the menu has the letter, else (and for an item
// declared without a mark) a free letter that starts a word of its caption, else any free
// letter of it, else a free digit of it, else a free key shown after the caption ("(&K)");
// "Exit" takes X, and an unmarked "File", "Edit", "View", "Window" or "Help" its initial first. The menus of a bar follow the same rule among themselves. Windows reached
// an unmarked item by its first letter; the toolkit does not, so the shown caption carries
// the mark chosen. Items declared, made at run time or renamed later are all kept so; a bar
// that stands hidden (its menus shown in a frame's bar) leaves the keys to the bar that
// shows them.
void keepAccessKeys(QMenuBar* bar);
// The captions a menu's items show for their declared captions (in the toolkit's form), in
// order, by the rule above.
std::vector<QString> accessKeyCaptions(const std::vector<QString>& declared);
// An item's caption as declared or last set by the program, before an access key was chosen
// for it: what settings are keyed by and what code compares.
QString declaredCaption(const QAction* a);
// A caption as read: the '&' accelerator marks dropped, "&&" shown as one '&'.
std::string plainCaption(std::string_view caption);

// Shortcut <-> text in the form the settings store ("Ctrl+Shift+S", empty for none).
std::string shortcutToText(const QAction* a);
void setShortcutText(QAction* a, const std::string& text);

// Group index of an item (kept as a property for menu merging decisions).
int groupIndex(const QAction* a);

// A window that sees every menu command of its menus before their handlers run, as a
// Windows window procedure sees WM_COMMAND. Return true when the command was handled.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual bool commandMessage(int id) = 0;
};
// Sends the command to the sink owning the item, then runs the item's handler unless
// the sink handled it.
void dispatchCommand(QAction* a);
// Gives a declared item its handler (and enables it) once the command exists.
void setHandler(QAction* a, std::function<void()> handler);
// Runs only the item's own handler (the "standard processing").
bool runHandler(QAction* a);

}  // namespace plat
