// Window commands of the contig window: the forwarded menu command that serves the items
// made from files, Close and Exit, the recent files, the names splitter, automatic
// scrolling during a ruler drag, the scroll speed and the focus box. The close question
// is in TcontigAlignForm_close.cpp.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/TNames.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>

// Looks the id up among recent files, then bookmarks, then accessories, and the first match ends
// the search. False tells the caller that the id belongs to none of them.
bool TcontigAlignForm::commandMessage(int id) {
  for (int k = 0; k < menubuild::kRecentFiles; ++k)
    if (QAction* a = menus.recentFileItems[size_t(k)]; a && plat::commandId(a) == id) {
      // Copied before the open, so a shift of the recent list meanwhile cannot change the name in
      // use.
      const std::string name = menus.recentFiles[size_t(k)];
      if (mainWindow) plat::guard([&] { mainWindow->openFileByContent(name, false, 0); });
      return true;
    }
  for (int i = 0; i < menus.bookmarkCount; ++i)
    if (plat::commandId(menus.bookmarkItems[size_t(i)]) == id) {
      const std::string address = menus.bookmarkAddresses[size_t(i)];
      if (mainWindow) plat::guard([&] { mainWindow->openUrl(address); });
      return true;
    }
  for (int j = 0; j < menus.accessoryCount; ++j)
    if (plat::commandId(menus.accessoryItems[size_t(j)]) == id) {
      const std::string name = plat::toDocText(plat::declaredCaption(menus.accessoryItems[size_t(j)]));
      plat::guard([&] { startAccessoryRun(name); });
      return true;
    }
  return false;
}

void TcontigAlignForm::userCommand(int id) { commandMessage(id); }

void TcontigAlignForm::formActivate() {
  // closeQuery reads this flag: a close that arrives while the view settings are applied minimises
  // the window and is refused.
  life.activating = true;
  ApplyViewSettings();
  life.activating = false;
}

void TcontigAlignForm::setUndoEnabled(bool enabled) {
  if (QAction* a = item("EditUndo")) a->setEnabled(enabled);
  setTraceWindowsUndoEnabled(enabled);
}

void TcontigAlignForm::FileExitClick(QObject*) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TcontigAlignForm::Exit1Click(QObject*) {
  if (mainWindow && mainWindow->frameWidget()) mainWindow->frameWidget()->close();
}

void TcontigAlignForm::AddToRecentFiles() {
  auto upper = [](std::string s) {
    // Folds ASCII letters only, so names that differ in the case of accented letters count as
    // different.
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
  };
  if (plat::isTemporaryFile(fileName)) return;  // gone when its command ends
  const std::string mine = upper(fileName);
  // A name in the first three slots leaves the order as it is. Slot 3 is not compared: with A, B,
  // C, D, adding D gives D, A, B, C, because the shift drops the old entry.
  for (int k = 0; k < 3; ++k)
    if (upper(menus.recentFiles[size_t(k)]) == mine) return;
  // Runs from the last slot down, so each name is copied before its slot is overwritten.
  for (int k = 3; k > 0; --k) menus.recentFiles[size_t(k)] = menus.recentFiles[size_t(k - 1)];
  menus.recentFiles[0] = fileName;
  menubuild::makeRecentFileItems(menu("FileMenu"), menus.recentFiles, menus.recentFileItems, kRecentFilePosition);
  {
    // The block ends the IniFile's life before the main window refreshes its own list.
    plat::IniFile ini("Velmora.ini");
    for (int k = 0; k < menubuild::kRecentFiles; ++k)
      ini.writeString(settings::keys::RecentFile[k].section, settings::keys::RecentFile[k].key,
                      menus.recentFiles[size_t(k)]);
  }
  if (mainWindow) mainWindow->refreshRecentFiles();
}

void TcontigAlignForm::nameSplitDrag(int x, bool) {
  x = std::max(x, 12);
  // Applied last, so this limit wins when the window is too narrow for both.
  x = std::min(x, summarySplitter->x() - 12);
  const int left = x - 2;
  // With the splitter 4 wide, x = 100 gives left = 98 and a names width of 102.
  layout.namesWidth = left + nameSplit->width();
  FormResize();
  NamesBarChange();
  update();
}

void TcontigAlignForm::AutoScrollRight() {
  if (HorizontalBar->value() < HorizontalBar->maximum()) {
    HorizontalBar->setValue(HorizontalBar->value() + 1);
    if (!autoScrollTimer->isActive()) autoScrollTimer->start();
  } else {
    autoScrollTimer->stop();
  }
}

void TcontigAlignForm::AutoScrollLeft() {
  if (HorizontalBar->value() > 0) {
    HorizontalBar->setValue(HorizontalBar->value() - 1);
    // One column to the left moves the shown cells one place right, so both anchors follow.
    ++dragAnchorFirst;
    ++dragAnchorLast;
    if (!autoScrollTimer->isActive()) autoScrollTimer->start();
  } else {
    autoScrollTimer->stop();
  }
}

void TcontigAlignForm::speedScrollChange(int speed) {
  // Holds the step within the spin box's range: 0 becomes 1 and 30 becomes 25.
  HorizontalBar->setSingleStep(std::clamp(speed, 1, 25));
  focusEdit1();
}

void TcontigAlignForm::focusEdit1() {
  // windowReady is set late in constructSteps, so earlier calls leave the focus alone.
  if (Edit1 && Edit1->isVisible() && life.windowReady) Edit1->setFocus();
}
