#pragma once
// The menu entries a document window makes from files and settings at construction:
// web bookmarks, accessory applications, menu shortcuts and the recent files. The
// alignment and contig windows build them the same way into their own menus.
#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QWidget;

namespace menubuild {

constexpr int kMaxBookmarks = 600;
constexpr int kMaxAccessories = 100;
constexpr int kRecentFiles = 4;
constexpr int kRecentFilePosition = 28;  // File-menu index of the first recent file

// Pairs of "name=" and "address=" lines of apps/bookmark.txt, each an item just above the
// web menu's last separator; the 600th pair and beyond give the "Too many bookmarks" message.
void buildBookmarkItems(const std::string& programDir, QMenu* web, std::vector<QAction*>& items,
                        std::vector<std::string>& addresses, int& count);
// The sections of apps/accApp.ini, sorted by byte, each an item at the end of the menu
// unless it says "Don't create menu item". Returns the number of items made.
int buildAccessoryItems(const std::string& programDir, QMenu* menu, std::array<QAction*, kMaxAccessories>& items);
// The recent files of the given paths at File-menu positions 28 + k (group index 9), or from
// `position` in a File menu laid out otherwise; the old items are freed first.
void makeRecentFileItems(QMenu* fileMenu, const std::array<std::string, kRecentFiles>& paths,
                         std::array<QAction*, kRecentFiles>& items, int position = kRecentFilePosition);
// Every item's shortcut from Velmora.ini: the section is the caption of the menu above the
// item, the key its own caption; the item's current shortcut is the default.
void applyIniShortcuts(QMenuBar* bar, QAction* fileMenu);
// The platform's keys for the commands every desktop program answers (Open, Save, Print,
// Undo, Cut, Copy, Paste, Find, Find Next), where an item has none yet, then the settings'
// shortcuts over them. `item` finds a menu item by its name.
void applyMenuShortcuts(QMenuBar* bar, QAction* fileMenu, const std::function<QAction*(const char*)>& item);
// Every item the settings keep a shortcut for, with its section (the caption of the menu
// it sits in). The recent-file range of the File menu keeps none; Exit, the last item, does.
void forEachShortcutItem(QMenuBar* bar, QAction* fileMenu,
                         const std::function<void(const std::string&, QAction*)>& fn);

// The six boxes that open both windows' speed bars: font, size, edit mode, insert or
// overwrite, shade threshold and the dot view's character. `named` names and keeps each.
struct SpeedBarBoxes {
  QComboBox *fontBox, *fontSize, *editMode, *editModeMode, *shadeBox, *dotCharBox;
};
SpeedBarBoxes buildSpeedBarBoxes(QWidget* bar, const std::function<QWidget*(QWidget*, const char*)>& named);

}  // namespace menubuild
