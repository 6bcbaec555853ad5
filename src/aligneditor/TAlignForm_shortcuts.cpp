// Menu shortcuts: stored per menu caption, edited in the shortcut dialog.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TshortCutForm.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/menubuilders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <utility>

using menubuild::forEachShortcutItem;

namespace {

// Reads shortcut texts off one window's menus and writes them to the settings file or to the menus
// of other windows. forEachShortcutItem walks the menus for both jobs, and an item is known by its
// section together with its declared caption. The customize command runs the dialog first, then
// copies the result to the frame's other alignment windows, and saves the options last.
void shareMenuShortcuts(TAlignForm& win);

// Gives every other alignment window of the frame this window's menu shortcuts.
void shareMenuShortcuts(TAlignForm& win) {
  std::map<std::pair<std::string, std::string>, std::string> keys;
  forEachShortcutItem(win.MainMenu, win.item("FileMenu"), [&](const std::string& section, QAction* a) {
    // emplace keeps the first entry, so a later item with the same section and caption does not
    // replace it.
    keys.emplace(std::make_pair(section, plat::toDocText(plat::declaredCaption(a))), plat::shortcutToText(a));
  });
  QWidget* frame = win.mainWindow ? win.mainWindow->frameWidget() : nullptr;
  if (!frame) return;
  for (TAlignForm* w : frame->findChildren<TAlignForm*>()) {
    if (w == (&win)) continue;
    forEachShortcutItem(w->MainMenu, w->item("FileMenu"), [&](const std::string& section, QAction* a) {
      auto it = keys.find({section, plat::toDocText(plat::declaredCaption(a))});
      // An item with no counterpart in the source window keeps the shortcut it has.
      if (it != keys.end()) plat::setShortcutText(a, it->second);
    });
  }
}

}  // namespace

void TAlignForm::wireShortcutCommands() {
  if (QAction* a = item("CustomizeMenuShortcuts1"))
    plat::setHandler(a, [this] { CustomizeMenuShortcuts1Click(nullptr); });
}

void TAlignForm::applyMenuShortcuts() {
  menubuild::applyMenuShortcuts(MainMenu, item("FileMenu"), [this](const char* name) { return item(name); });
}

void TAlignForm::saveMenuShortcuts() {
  plat::IniFile ini("Velmora.ini");
  forEachShortcutItem(MainMenu, item("FileMenu"), [&](const std::string& section, QAction* a) {
    ini.writeString(section, plat::toDocText(plat::declaredCaption(a)), plat::shortcutToText(a));
  });
}

void TAlignForm::CustomizeMenuShortcuts1Click(QObject*) {
  // A second pane hands the command to its primary, which then owns the dialog and is the source
  // of the copied keys.
  if (isSplitPartner && splitMain) {
    splitMain->CustomizeMenuShortcuts1Click(nullptr);
    return;
  }
  {
    // The block destroys the dialog before the shortcuts are shared and saved.
    TshortCutForm dlg(this);
    dlg.ownerWindow = this;
    dlg.showModal();
  }
  // Every open window answers to the keys just chosen, not only this one.
  shareMenuShortcuts(*this);
  autoSaveOptions();
}
