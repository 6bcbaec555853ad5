// The shortcut editor on a real alignment window: the listing, key capture, Clear Entry,
// lines that name no item, and the stored shortcut seen by the next window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TshortCutForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct FakeMain : testing_support::StubMainWindow {
};

struct ShortcutTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<testing_support::ScriptedForms> forms = std::make_unique<testing_support::ScriptedForms>();
  FakeMain main;
  void SetUp() override {
    main.program = folders.programDir();
    testing_support::writeText(folders.program("apps/accApp.ini"), "");
  }
  std::unique_ptr<TAlignForm> make() { return std::make_unique<TAlignForm>(nullptr, 1, &main); }
  static int lineOf(TshortCutForm& d, const std::string& head) {
    for (int i = 0; i < d.ListBox1->count(); ++i)
      if (d.ListBox1->item(i)->text().toStdString().rfind(head, 0) == 0) return i;
    return -1;
  }
  static void key(QWidget* w, QEvent::Type t, int k, Qt::KeyboardModifiers m, bool repeat = false) {
    QKeyEvent e(t, k, m, QString(), repeat);
    QApplication::sendEvent(w, &e);
  }
};

// Captions read as in the menus, without their '&' marks.
TEST_F(ShortcutTest, ListingHasThreeLevelsSixtyColumnsAndBlankLinesBetweenMenus) {
  auto w = make();
  plat::setShortcutText(w->item("FileSave"), "Ctrl+Shift+S");
  TshortCutForm d(w.get());
  d.ownerWindow = w.get();
  d.FormShow();
  const int save = lineOf(d, "    Save ");
  ASSERT_GE(save, 0);
  EXPECT_EQ(d.ListBox1->item(save)->text().toStdString(), std::string("    Save") + std::string(52, ' ') + "Ctrl+Shift+S");
  EXPECT_EQ(d.ListBox1->item(0)->text().toStdString(), std::string(" File") + std::string(55, ' '));
  EXPECT_GE(lineOf(d, "    Save As..."), 0);
  // No mnemonic marks; a literal '&' ("Grab && Drag") reads as one.
  for (int i = 0; i < d.ListBox1->count(); ++i)
    EXPECT_EQ(d.ListBox1->item(i)->text().left(60).indexOf(QRegularExpression("&[^ ]")), -1)
        << d.ListBox1->item(i)->text().toStdString();
  EXPECT_GE(lineOf(d, "    Grab & Drag"), 0);
  const int edit = lineOf(d, " Edit");
  ASSERT_GT(edit, 1);
  EXPECT_TRUE(d.ListBox1->item(edit - 1)->text().isEmpty());
}

// Ctrl then S on a level-2 line; a held key applies once; keys on a menu line or the blank
// line change nothing; Clear Entry removes; with auto-update the next window has it.
TEST_F(ShortcutTest, KeysCaptureClearAndPersist) {
  testing_support::writeText(folders.settings("Velmora.ini"), "[View Default]\r\nAuto-Update=1\r\n");
  plat::IniFile::clearCache();
  auto w = make();
  ASSERT_TRUE(w->autoUpdate);
  forms->expect("TshortCutForm", [&](QDialog& dlg) -> int {
    auto& d = static_cast<TshortCutForm&>(dlg);
    d.FormShow();
    QListWidget* l = d.ListBox1;
    const int undo = lineOf(d, "    Undo last change");
    EXPECT_GE(undo, 0);
    if (undo < 0) return 0;
    l->setCurrentRow(undo);
    key(l, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(l, QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier);
    key(l, QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier, true);
    key(l, QEvent::KeyRelease, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w->item("EditUndo")->shortcut(), QKeySequence("Ctrl+U"));
    EXPECT_NE(l->item(undo)->text().toStdString().find("Ctrl+U"), std::string::npos);
    // A key, then Clear, on an item that had the platform's key, then a key on the menu line and the blank line.
    const int save = lineOf(d, "    Save ");
    l->setCurrentRow(save);
    key(l, QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    key(l, QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(w->item("FileSave")->shortcut(), QKeySequence(Qt::Key_F7));
    d.Button1->click();
    EXPECT_TRUE(w->item("FileSave")->shortcut().isEmpty());
    const int edit = lineOf(d, " Edit");
    const QString before = l->item(edit)->text();
    l->setCurrentRow(edit);
    key(l, QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    key(l, QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(l->item(edit)->text(), before);
    d.updateButton->click();
    return d.result();
  });
  w->CustomizeMenuShortcuts1Click();
  plat::IniFile ini("Velmora.ini");
  EXPECT_EQ(ini.readString("&Edit", "&Undo last change", "?"), "Ctrl+U");
  EXPECT_EQ(ini.readString("&File", "&Save", "?"), "");
  w.reset();
  auto again = make();
  EXPECT_EQ(again->item("EditUndo")->shortcut(), QKeySequence("Ctrl+U"));
  EXPECT_TRUE(again->item("FileSave")->shortcut().isEmpty());
}

// Open, Save, Print, Undo, Cut, Copy, Paste, Find and Find Next answer to the platform's
// keys where the design gives them none; a key the user stored (also none) wins.
TEST_F(ShortcutTest, CommonCommandsHaveThePlatformKeysUnlessTheUserSetOthers) {
  const std::pair<const char*, QKeySequence::StandardKey> cases[] = {
      {"FileOpen", QKeySequence::Open},   {"FileSave", QKeySequence::Save},      {"PrintAlignmentasText1", QKeySequence::Print},
      {"EditUndo", QKeySequence::Undo},   {"EditCut", QKeySequence::Cut},        {"EditCopy", QKeySequence::Copy},
      {"EditPaste", QKeySequence::Paste}, {"Find1", QKeySequence::Find},         {"FindNext1", QKeySequence::FindNext}};
  {
    auto w = make();
    for (const auto& [name, key] : cases) {
      ASSERT_NE(w->item(name), nullptr) << name;
      EXPECT_EQ(w->item(name)->shortcut(), QKeySequence(key)) << name;
      EXPECT_FALSE(w->item(name)->shortcut().isEmpty()) << name;
    }
  }
  testing_support::writeText(folders.settings("Velmora.ini"), "[&File]\r\n&Open...=\r\n[&Edit]\r\n&Undo last change=F4\r\n");
  plat::IniFile::clearCache();
  auto w = make();
  EXPECT_TRUE(w->item("FileOpen")->shortcut().isEmpty());
  EXPECT_EQ(w->item("EditUndo")->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(w->item("FileSave")->shortcut(), QKeySequence(QKeySequence::Save));
}

// Menus whose access key moved keep their stored keys under the captions the settings have
// always named them by: stored keys still apply and are written back there.
TEST_F(ShortcutTest, KeysOfMenusWhoseAccessKeyMovedStayInTheirSections) {
  struct Case {
    const char* section;
    const char* key;
    const char* item;
    const char* keys;
  } cases[] = {{"&Features", "&Edit Features", "EditFeatures1", "F6"},
               {"&Accessory Application", "Add / Modify / Remove an Accessory Application",
                "AddModifyRemoveanAccessoryApplication1", "F8"}};
  std::string ini;
  for (const Case& c : cases) ini += std::string("[") + c.section + "]\r\n" + c.key + "=" + c.keys + "\r\n";
  testing_support::writeText(folders.settings("Velmora.ini"), ini);
  plat::IniFile::clearCache();
  auto w = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_NE(w->item(c.item), nullptr);
    EXPECT_EQ(plat::shortcutToText(w->item(c.item)), c.keys);
    plat::setShortcutText(w->item(c.item), "Ctrl+F12");
  }
  w->SaveOptionsasDefault1Click();
  plat::IniFile saved("Velmora.ini");
  for (const Case& c : cases) EXPECT_EQ(saved.readString(c.section, c.key, "?"), "Ctrl+F12") << c.section;
}

// A key chosen in one window works, and shows, in every open alignment window at once,
// whether or not the options are saved.
TEST_F(ShortcutTest, ChosenKeysReachEveryOpenWindow) {
  struct FramedMain : FakeMain {
    QWidget frame;
    QWidget* frameWidget() override { return &frame; }
  } framed;
  framed.program = folders.programDir();
  auto one = std::make_unique<TAlignForm>(nullptr, 1, &framed);
  auto two = std::make_unique<TAlignForm>(nullptr, 2, &framed);
  one->setParent(&framed.frame);
  two->setParent(&framed.frame);
  forms->expect("TshortCutForm", [&](QDialog& dlg) -> int {
    auto& d = static_cast<TshortCutForm&>(dlg);
    d.FormShow();
    d.ListBox1->setCurrentRow(lineOf(d, "    Undo last change"));
    key(d.ListBox1, QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    key(d.ListBox1, QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    d.updateButton->click();
    return d.result();
  });
  one->CustomizeMenuShortcuts1Click();
  EXPECT_EQ(one->item("EditUndo")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(two->item("EditUndo")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(two->item("FileSave")->shortcut(), QKeySequence(QKeySequence::Save));
  two->setParent(nullptr);
  one->setParent(nullptr);
}

}  // namespace
