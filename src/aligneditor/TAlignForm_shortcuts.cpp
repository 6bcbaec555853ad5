// Menu shortcuts: stored per menu caption, edited in the shortcut dialog.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TshortCutForm.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QMenu>
#include <QMenuBar>

void TAlignForm::wireShortcutCommands() {
  if (QAction* a = item("CustomizeMenuShortcuts1"))
    plat::setHandler(a, [this] { CustomizeMenuShortcuts1Click(nullptr); });
}

void TAlignForm::saveMenuShortcuts() {
  plat::IniFile ini("Velmora.ini");
  auto caption = [](const QAction* a) { return plat::toDocText(a->text()); };
  for (QAction* top : MainMenu->actions()) {
    if (!top->menu()) continue;
    const std::string topCaption = caption(top);
    const auto items = top->menu()->actions();
    const bool fileMenu = top == item("FileMenu") || topCaption == "&File";
    for (int i = 0; i < items.size(); ++i) {
      QAction* a = items[i];
      if (a->isSeparator()) continue;
      if (a->menu()) {
        const std::string sub = caption(a);
        for (QAction* s : a->menu()->actions())
          if (!s->isSeparator()) ini.writeString(sub, caption(s), plat::shortcutToText(s));
        continue;
      }
      // The recent-file range of the File menu keeps no shortcut; Exit, the last item, does.
      if (fileMenu && i > 27 && i != items.size() - 1) continue;
      ini.writeString(topCaption, caption(a), plat::shortcutToText(a));
    }
  }
}

void TAlignForm::CustomizeMenuShortcuts1Click(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->CustomizeMenuShortcuts1Click(nullptr);
    return;
  }
  {
    TshortCutForm dlg(this);
    dlg.ownerWindow = this;
    dlg.showModal();
  }
  autoSaveOptions();
}
