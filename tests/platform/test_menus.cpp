// Access keys: every item of a menu, and every menu of a bar, answers a letter of its own.
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes the captions through accessKeyCaptions as one menu and gives them back in the same order,
// so a result can be compared position by position with the declared list. The conversions keep
// std::string in the table, which gtest prints readably when a case fails.
std::vector<std::string> keyed(const std::vector<std::string>& declared) {
  std::vector<QString> in;
  for (const std::string& d : declared) in.push_back(QString::fromStdString(d));
  std::vector<std::string> out;
  for (const QString& s : plat::accessKeyCaptions(in)) out.push_back(s.toStdString());
  return out;
}

TEST(AccessKeys, EachItemOfAMenuGetsALetterOfItsOwn) {
  // Both lists of a case run in parallel: shown[i] is what declared[i] must become among its
  // neighbours.
  struct Case {
    const char* what;
    std::vector<std::string> declared, shown;
  };
  // The order of captions matters in these rows. In the second, O and S are held by the items
  // above, so "Save &Options as Default" gives up its mark and takes the next free word start, the
  // A of "as". In the row with "RNA", all three words of "World Wide Web" start with W, which
  // Window declares; o belongs to Options and r goes to RNA as its word start, which leaves l.
  // Once A to Z and all ten digits are used, "?" and "!" stay without a key.
  const Case cases[] = {
      {"unique marks stay as declared", {"&New", "&Open...", "Save &As..."}, {"&New", "&Open...", "Save &As..."}},
      {"a later item on a taken letter moves to a free word start",
       {"&Open...", "&Save", "Save &Options as Default"},
       {"&Open...", "&Save", "Save Options &as Default"}},
      {"an item without a mark takes the first free word start",
       {"&New Alignment", "New Text", "New from Clipboard"},
       {"&New Alignment", "New &Text", "New &from Clipboard"}},
      {"then any free letter", {"&Tile", "Cascade", "&Arrange", "Cut"}, {"&Tile", "&Cascade", "&Arrange", "C&ut"}},
      {"letters are one key whatever their case", {"&open", "&Other"}, {"&open", "O&ther"}},
      {"Exit is X even where another item declared it", {"E&xport", "&Close", "Exit"}, {"&Export", "&Close", "E&xit"}},
      {"the common menus take their initials before other unmarked captions",
       {"World Wide Web", "&Options", "Window", "Help"},
       {"Wo&rld Wide Web", "&Options", "&Window", "&Help"}},
      {"a declared E&xit stays", {"&Close", "E&xit"}, {"&Close", "E&xit"}},
      {"a literal ampersand is no mark", {"&Grab", "Grab && Drag"}, {"&Grab", "Grab && &Drag"}},
      {"of several marks the first free one counts", {"&Print", "&Print Alignment as &Text"}, {"&Print", "Print Alignment as &Text"}},
      {"a digit when no letter is free", {"&A", "&B", "AB1"}, {"&A", "&B", "AB&1"}},
      {"no free letter in the caption: a free key after it", {"&A", "&B", "A&B", "&1:5", "1:1"},
       {"&A", "&B", "AB (&C)", "&1:5", "1:1 (&D)"}},
      {"the keys after captions run out last", {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "&H", "&I", "&J", "&K", "&L",
                                                 "&M", "&N", "&O", "&P", "&Q", "&R", "&S", "&T", "&U", "&V", "&W", "&X",
                                                 "&Y", "&Z", "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "0", "?",
                                                 "!"},
       {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "&H", "&I", "&J", "&K", "&L", "&M", "&N", "&O", "&P", "&Q", "&R", "&S",
        "&T", "&U", "&V", "&W", "&X", "&Y", "&Z", "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "&0", "?", "!"}},
      {"numbered window items keep their numbers", {"&Tile", "&1 a.fas", "&2 Text: b.txt"}, {"&Tile", "&1 a.fas", "&2 Text: b.txt"}},
      {"word starts go to their words before inner letters are used",
       {"&File", "World Wide Web", "Accessory Application", "RNA", "&Options", "&Window", "&Help"},
       {"&File", "Wor&ld Wide Web", "&Accessory Application", "&RNA", "&Options", "&Window", "&Help"}},
      {"a path takes a letter that starts one of its names",
       {"&Open...", "/home/ann/run7/pair.fasta"},
       {"&Open...", "/&home/ann/run7/pair.fasta"}},
  };
  for (const Case& c : cases) {
    // All rows share one EXPECT_EQ, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keyed(c.declared), c.shown);
  }
}

// What a user can reach: the key of each item, as the menu reads it.
std::vector<std::string> menuKeys(const QWidget* w) {
  std::vector<std::string> out;
  // Separators are skipped, but an item without a key still adds an empty string, so positions in
  // the result count the items that are not separators.
  for (QAction* a : w->actions())
    if (!a->isSeparator()) out.push_back(QKeySequence::mnemonic(a->text()).toString().toStdString());
  return out;
}

// Handling one event can post another, so the queue is run several times. The tests call this
// after each change to a menu and before reading its keys.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST(AccessKeys, ABarKeepsItsKeysAsItemsComeAndCaptionsChange) {
  QWidget window;
  auto* bar = new QMenuBar(&window);
  // Keeps the bar a widget inside the window instead of handing it to the desktop's own menu bar.
  bar->setNativeMenuBar(false);
  int exits = 0;
  auto items = plat::buildMenuBar(
      bar, {plat::subMenu("&File", "FileMenu", 0,
                          {plat::menuItem("&Open...", "FileOpen"), plat::menuItem("Open As &Text", "OpenAs1"),
                           plat::menuSeparator(), plat::menuItem("Print Alignment as &Text", "Print1"),
                           plat::menuItem("Exit", "Exit1", [&exits] { ++exits; })}),
            plat::subMenu("Plot", "Plot1", 0, {plat::menuItem("Zoom", "Zoom1")}),
            plat::subMenu("Window", "Window1", 0, {plat::menuItem("Tile", "Tile1")}),
            plat::subMenu("Help", "Help1", 0, {plat::menuItem("Contents", "Contents1")})});
  settle();
  QMenu* file = plat::findItem(items, "FileMenu")->menu();
  EXPECT_EQ(menuKeys(bar), (std::vector<std::string>{"Alt+F", "Alt+P", "Alt+W", "Alt+H"}));
  // Five entries give four keys, as the separator is left out. T goes to "Open As &Text", the
  // earlier of the two that declare it, so "Print Alignment as &Text" moves to P.
  EXPECT_EQ(menuKeys(file), (std::vector<std::string>{"Alt+O", "Alt+T", "Alt+P", "Alt+X"}));
  // Settings and code go by the caption as declared.
  EXPECT_EQ(plat::declaredCaption(plat::findItem(items, "Print1")), "Print Alignment as &Text");
  EXPECT_EQ(plat::declaredCaption(plat::findItem(items, "Exit1")), "Exit");

  // Items made at run time, by the menu layer and straight on the menu, and a submenu.
  plat::addMenuItem(file, plat::menuItem("/data/old/pair.fasta", ""), plat::findItem(items, "Exit1"));
  // In "Tools" T and O are already held, which leaves L.
  file->addAction("Tools");
  QMenu* sub = file->addMenu("Export");
  sub->addAction("Sequence Alignment");
  sub->addAction("Spliced alignment");
  settle();
  // The path stands just before Exit, the item passed to addMenuItem, and takes D from "data".
  EXPECT_EQ(menuKeys(file), (std::vector<std::string>{"Alt+O", "Alt+T", "Alt+P", "Alt+D", "Alt+X", "Alt+L", "Alt+E"}));
  // A submenu is keyed by itself: "Spliced alignment" loses S only to its neighbour and takes the
  // A of its second word.
  EXPECT_EQ(menuKeys(sub), (std::vector<std::string>{"Alt+S", "Alt+A"}));
  // A caption the program sets anew is keyed again; its declared form is the new one.
  plat::findItem(items, "OpenAs1")->setText("Open Again");
  settle();
  EXPECT_EQ(plat::declaredCaption(plat::findItem(items, "OpenAs1")), "Open Again");
  // O still belongs to "&Open...", so the new caption takes its second word's A.
  EXPECT_EQ(menuKeys(file).at(1), "Alt+A");
  // A menu added to the bar later.
  bar->addMenu("Profiles");
  settle();
  // Plot keeps P, so the newcomer "Profiles" goes on to R.
  EXPECT_EQ(menuKeys(bar), (std::vector<std::string>{"Alt+F", "Alt+P", "Alt+W", "Alt+H", "Alt+R"}));

  // Alt+F, X: the open File menu takes X as Exit.
  window.show();
  file->popup(QPoint(0, 0));
  settle();
  // An open QMenu matches the typed text against its items' mnemonics without Alt, and triggers an
  // item at once only if no other shares the letter.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(file, &press);
  settle();
  EXPECT_EQ(exits, 1);
  file->hide();
}

// A child's bar hidden in a frame leaves the keys of its menus to the frame's bar, which
// orders them among its own.
TEST(AccessKeys, AHiddenBarLeavesItsMenusToTheBarThatShowsThem) {
  QWidget frame, child;
  auto* frameBar = new QMenuBar(&frame);
  auto* childBar = new QMenuBar(&child);
  plat::buildMenuBar(frameBar, {plat::subMenu("&File", "FileMenu", 0, {plat::menuItem("&Open", "Open")})});
  plat::buildMenuBar(childBar, {plat::subMenu("&Tools", "Tools", 1, {plat::menuItem("Font", "Font")}),
                                plat::subMenu("&Format", "Format", 2, {plat::menuItem("Bold", "Bold")})});
  settle();
  EXPECT_EQ(menuKeys(childBar), (std::vector<std::string>{"Alt+T", "Alt+F"}));
  // Neither window is shown in this test, so the explicit hide() is what sets this bar apart from
  // the frame's.
  childBar->hide();
  // The bars now share the same QAction objects, not copies, so a new key for Format shows in
  // both.
  for (QAction* a : childBar->actions()) frameBar->addAction(a);
  settle();
  // File holds F in the frame's bar, so Format, which had F in its own bar, moves to O.
  EXPECT_EQ(menuKeys(frameBar), (std::vector<std::string>{"Alt+F", "Alt+T", "Alt+O"}));
  EXPECT_EQ(menuKeys(childBar), (std::vector<std::string>{"Alt+T", "Alt+O"}));
  EXPECT_EQ(plat::declaredCaption(childBar->actions().at(1)), "&Format");
}

}  // namespace
