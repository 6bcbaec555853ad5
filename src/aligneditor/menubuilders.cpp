/*
 * Fills menus and the speed bar with their run-time entries: bookmarks, accessory programs, recent
 * files and combo box choices, and gives menu items their keyboard shortcuts. Pointers to the
 * created actions go back through arrays or vectors the caller keeps. Shortcuts are set in two
 * passes, standard keys first and the settings' own after, over actions that must already exist;
 * forEachShortcutItem decides which items have a settings entry and under which section.
 */
#include "aligneditor/menubuilders.h"

#include <QComboBox>

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>

namespace menubuild {

namespace {

plat::MenuDecl dynamicItem(const std::string& caption, int groupIndex = 0) {
  plat::MenuDecl d;
  d.caption = caption;
  d.groupIndex = groupIndex;
  return d;
}

}  // namespace

namespace {

// Menus whose access key moved off a letter another menu of the bar has: the settings keep
// their shortcuts in the sections named by the captions they had, so saved keys still apply.
std::string settingsSection(const std::string& caption) {
  static constexpr std::pair<std::string_view, std::string_view> kMoved[] = {
      {"Fea&tures", "&Features"}, {"A&ccessory Application", "&Accessory Application"}};
  for (const auto& [now, before] : kMoved)
    if (caption == now) return std::string(before);
  return caption;
}

}  // namespace

// Every item the settings keep a shortcut for, with its section (the caption of the menu
// it sits in). The recent-file range of the File menu keeps none; Exit, the last item, does.
void forEachShortcutItem(QMenuBar* bar, QAction* fileMenu,
                         const std::function<void(const std::string&, QAction*)>& fn) {
  auto caption = [](const QAction* a) { return plat::toDocText(plat::declaredCaption(a)); };
  for (QAction* top : bar->actions()) {
    if (!top->menu()) continue;
    const std::string topCaption = settingsSection(caption(top));
    const auto items = top->menu()->actions();
    const bool isFileMenu = top == fileMenu || topCaption == "&File";
    for (int i = 0; i < items.size(); ++i) {
      QAction* a = items[i];
      if (a->isSeparator()) continue;
      // Only one level of submenu is entered, and its items go under the submenu's own caption.
      // This comes before the recent-file test, so a submenu in that range is still visited.
      if (a->menu()) {
        const std::string sub = caption(a);
        for (QAction* s : a->menu()->actions())
          if (!s->isSeparator()) fn(sub, s);
        continue;
      }
      // i counts separators too, so kRecentFilePosition is a position in the whole menu, not among
      // the visited items.
      if (isFileMenu && i >= kRecentFilePosition && i != items.size() - 1) continue;
      fn(topCaption, a);
    }
  }
}

void buildBookmarkItems(const std::string& programDir, QMenu* web, std::vector<QAction*>& items,
                        std::vector<std::string>& addresses, int& count) {
  std::ifstream in(plat::joinPath(programDir, "apps/bookmark.txt"), std::ios::binary);
  if (!in || !web) return;
  std::vector<std::string> lines;
  {
    std::string line;
    while (std::getline(in, line)) {
      // Binary mode leaves the carriage return of a Windows line end in place.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Lines are read up to 1999 characters; the rest of a longer line is dropped.
      if (line.size() > 1999) line.resize(1999);
      lines.push_back(std::move(line));
    }
  }
  int found = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, 5, "name=") != 0) continue;
    if (i + 1 >= lines.size() || lines[i + 1].compare(0, 8, "address=") != 0) {
      // With name=A, name=B, address=x the second line is passed over and the third is no name
      // line, so neither name becomes an item.
      ++i;  // the line after a name is not tested as a name line
      continue;
    }
    std::string name = lines[i].substr(lines[i].find('=') + 1);
    std::string address = lines[i + 1].substr(lines[i + 1].find('=') + 1);
    ++i;
    if (found < kMaxBookmarks) {
      auto acts = web->actions();
      // New items go before the last two actions, which therefore stay at the end of the menu
      // while the bookmarks keep their file order.
      QAction* before = acts.size() >= 2 ? acts[acts.size() - 2] : nullptr;
      items.push_back(plat::addMenuItem(web, dynamicItem(name), before));
      addresses.push_back(address);
      ++count;
    }
    ++found;
  }
  if (found >= kMaxBookmarks) plat::showMessage("Too many bookmarks\nOnly the first 600 ar active");
}

int buildAccessoryItems(const std::string& programDir, QMenu* menu, std::array<QAction*, kMaxAccessories>& items) {
  plat::IniFile acc(plat::joinPath(programDir, "apps/accApp.ini"));
  std::vector<std::string> names = acc.readSections();
  int count = 0;
  if (int(names.size()) - 1 > kMaxAccessories) plat::showMessage("Too many accessory apps\nOnly the first 100 will be loaded");
  const size_t n = std::min(names.size(), size_t(kMaxAccessories));
  // The limit is applied in the order the sections were read; only those that made it are sorted
  // by name.
  std::sort(names.begin(), names.begin() + std::ptrdiff_t(n));  // byte-wise
  if (!menu) return 0;
  for (size_t j = 0; j < n; ++j) {
    if (acc.readBool(names[j], "Don't create menu item", false)) continue;
    // Slots are filled by count, not j: with the second of three sections hidden, slots 0 and 1
    // are used and 2 is returned.
    items[size_t(count++)] = plat::addMenuItem(menu, dynamicItem(names[j]));
  }
  return count;
}

void makeRecentFileItems(QMenu* fileMenu, const std::array<std::string, kRecentFiles>& paths,
                         std::array<QAction*, kRecentFiles>& items, int position) {
  for (auto& it : items) {
    // Deleting an action also takes it out of its menu, so the old items are gone before positions
    // are counted. Each slot must hold null or a live action.
    delete it;
    it = nullptr;
  }
  if (!fileMenu) return;
  for (int k = 0; k < kRecentFiles; ++k) {
    if (paths[size_t(k)].empty()) continue;
    // Read again each round, since the item just added moved the ones after it: with the first two
    // paths set, they land at position and position + 1.
    auto acts = fileMenu->actions();
    const int pos = position + k;
    QAction* before = pos < acts.size() ? acts[pos] : nullptr;
    items[size_t(k)] = plat::addMenuItem(fileMenu, dynamicItem(paths[size_t(k)], 9), before);
  }
}

void applyIniShortcuts(QMenuBar* bar, QAction* fileMenu) {
  plat::IniFile ini("Velmora.ini");
  forEachShortcutItem(bar, fileMenu, [&](const std::string& section, QAction* a) {
    // The shortcut the item already has is the fallback, so an item without an entry keeps it. The
    // caption is the key, so changing a caption loses a user's saved shortcut.
    plat::setShortcutText(a, ini.readString(section, plat::toDocText(plat::declaredCaption(a)), plat::shortcutToText(a)));
  });
}

void applyMenuShortcuts(QMenuBar* bar, QAction* fileMenu, const std::function<QAction*(const char*)>& item) {
  const std::pair<const char*, QKeySequence::StandardKey> standard[] = {
      {"FileSave", QKeySequence::Save}, {"PrintAlignmentasText1", QKeySequence::Print},
      {"EditUndo", QKeySequence::Undo},   {"EditCut", QKeySequence::Cut},   {"EditCopy", QKeySequence::Copy},
      {"EditPaste", QKeySequence::Paste}, {"Find1", QKeySequence::Find},    {"FindNext1", QKeySequence::FindNext}};
  if (QAction* a = item("FileOpen"); a && a->shortcut().isEmpty()) plat::setShortcutText(a, plat::kOpenShortcut);
  // Only items without a shortcut get a standard one, and names that item() does not find are
  // skipped. The settings come last so they can override these.
  for (const auto& [name, key] : standard)
    if (QAction* a = item(name); a && a->shortcut().isEmpty()) a->setShortcut(QKeySequence(key));
  applyIniShortcuts(bar, fileMenu);
}

SpeedBarBoxes buildSpeedBarBoxes(QWidget* bar, const std::function<QWidget*(QWidget*, const char*)>& named) {
  // The cast is unchecked, so named must return a combo box, as it was given.
  auto box = [&](const char* name) { return static_cast<QComboBox*>(named(new QComboBox(bar), name)); };
  SpeedBarBoxes b{};
  b.fontBox = box("fontBox");
  b.fontBox->setEditable(true);
  b.fontSize = box("fontSize");
  for (int s = 5; s <= 25; ++s) b.fontSize->addItem(QString::number(s));
  b.editMode = box("editMode");
  b.editMode->addItems({"Select / Slide", "Edit", "Grab & Drag"});
  b.editModeMode = box("editModeMode");
  b.editModeMode->addItems({"Insert", "Overwrite"});
  b.shadeBox = box("shadeBox");
  // Entry i stands for 10 * i percent, 11 entries from 0 to 100.
  for (int p = 0; p <= 100; p += 10) b.shadeBox->addItem(QString("shade threshold %1 %").arg(p));
  b.dotCharBox = box("dotCharBox");
  std::string chars = " .,/?<>~`!@#$%^&*()-_+={}[]|\\;:\"'";
  for (char c = 'a'; c <= 'z'; ++c) chars += c;
  for (char c = 'A'; c <= 'Z'; ++c) chars += c;
  chars += "1234567890";
  for (char c : chars) b.dotCharBox->addItem(QString(QChar(c)));
  return b;
}

}  // namespace menubuild
