// Every menu the program builds is worked from the keyboard: in each window's bar, as the
// frame shows it, every menu and every item has an access key of its own within its menu,
// items made at run time (recent files, accessory applications, bookmarks, the window list)
// included; File, Edit, View, Window and Help open by their initials and File > Exit is
// Alt+F, X.
#include "analysis/TcForm.h"
#include "analysis/ThelicalWheelForm.h"
#include "app/TprnForm.h"
#include "child_windows_fixture.h"

#include <QKeySequence>
#include <QMenuBar>
#include <map>
#include <string>
#include <vector>

namespace {

std::string caption(const QAction* a) { return plat::plainCaption(a->text().toStdString()); }

// The faults of one menu (or bar) and of the menus under it, each named by its path.
void checkMenu(const QWidget* m, const std::string& path, std::vector<std::string>& faults) {
  std::map<std::string, std::string> taken;
  const size_t before = faults.size();
  std::string shown;
  for (QAction* a : m->actions())
    if (!a->isSeparator()) shown += " | " + a->text().toStdString();
  for (QAction* a : m->actions()) {
    if (a->isSeparator()) continue;
    const std::string key = QKeySequence::mnemonic(a->text()).toString().toStdString();
    const std::string here = path + " \"" + a->text().toStdString() + "\"";
    if (key.empty()) faults.push_back(here + " has no key");
    else if (const auto [at, fresh] = taken.emplace(key, a->text().toStdString()); !fresh)
      faults.push_back(here + " shares " + key + " with \"" + at->second + "\"");
    if (QMenu* sub = a->menu()) {
      // As the user opens it: a menu may fill itself then.
      emit sub->aboutToShow();
      ChildWindowsTest::settle();
      checkMenu(sub, path + " > " + caption(a), faults);
    }
  }
  if (faults.size() > before) faults.insert(faults.begin() + std::ptrdiff_t(before), path + " shows" + shown);
}

std::vector<std::string> barFaults(QMenuBar* bar) {
  ChildWindowsTest::settle();
  std::vector<std::string> faults;
  checkMenu(bar, "bar", faults);
  // Alt+F, Alt+E, Alt+V, Alt+W and Alt+H open the menus every program has.
  for (QAction* top : bar->actions())
    for (const char* common : {"File", "Edit", "View", "Window", "Help"})
      if (const std::string key = std::string("Alt+") + common[0];
          caption(top) == common && QKeySequence::mnemonic(top->text()).toString().toStdString() != key)
        faults.push_back("bar \"" + top->text().toStdString() + "\" is not " + key);
  bool exitSeen = false;
  for (QAction* top : bar->actions()) {
    if (!top->menu() || caption(top) != "File") continue;
    for (QAction* a : top->menu()->actions())
      if (caption(a) == "Exit") {
        exitSeen = true;
        if (QKeySequence::mnemonic(a->text()) != QKeySequence(Qt::ALT | Qt::Key_X))
          faults.push_back("File > \"" + a->text().toStdString() + "\" is not X");
      }
  }
  if (!exitSeen) faults.push_back("(no File > Exit)");
  return faults;
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "\n  " + s;
  return out;
}

struct AccessKeysTest : ChildWindowsTest {
  void SetUp() override {
    ChildWindowsTest::SetUp();
    // Accessory applications and recent files for the menus made at run time.
    testing_support::writeText(programDir() + "/apps/accApp.ini",
                               "[Align with T-Coffee]\nProgram=t\n[Blast my reads]\nProgram=b\n[Alpha]\nProgram=a\n");
    ini("[General Defaults]\nRecent File 0=" + docs + "/older/first.fas\nRecent File 1=" + docs +
        "/older/second.gb\nRecent File 2=" + docs + "/fresh.fas\n");
    freshFrame();
  }

  // Windows the fixture's list leaves out: the dot plot, charts, the helical wheel.
  QWidget* dotPlotWindow() { return dotPlot(); }
  QWidget* chart() {
    TAlignForm* a = alignment();
    if (!a) return nullptr;
    a->UnselectAll1Click(a);
    a->SelectSequence(0, a);
    a->item("NucleotideComposition1")->trigger();
    settle();
    return newest<TcForm>();
  }
  QWidget* helicalWheel() {
    frame->OpenFileByContent(file("p.fas", ">p\nLKKLLKLLKKLL\n"), false, 0);
    settle();
    TAlignForm* a = newest<TAlignForm>();
    if (!a) return nullptr;
    a->UnselectAll1Click(a);
    a->SelectSequence(0, a);
    a->item("HelicalWheelDiagram1")->trigger();
    settle();
    return newest<ThelicalWheelForm>();
  }
};

TEST_F(AccessKeysTest, EveryMenuOfEveryWindowsBarReachesEachItemByAKeyOfItsOwn) {
  std::vector<std::string> faults = barFaults(frame->menuBar());
  EXPECT_TRUE(faults.empty()) << "the frame alone:" << joined(faults);

  std::vector<WindowKind> all = kinds();
  all.push_back({"dot plot", static_cast<QWidget* (ChildWindowsTest::*)()>(&AccessKeysTest::dotPlotWindow)});
  all.push_back({"chart", static_cast<QWidget* (ChildWindowsTest::*)()>(&AccessKeysTest::chart)});
  all.push_back({"helical wheel", static_cast<QWidget* (ChildWindowsTest::*)()>(&AccessKeysTest::helicalWheel)});
  for (const WindowKind& k : all) {
    freshFrame();
    QWidget* w = (this->*k.open)();
    ASSERT_NE(w, nullptr) << k.name;
    activate(w);
    dialogs->messages.clear();
    faults = barFaults(frame->menuBar());
    EXPECT_TRUE(faults.empty()) << k.name << ":" << joined(faults);
  }
}

// The print preview is a window of its own with its own bar.
TEST_F(AccessKeysTest, ThePrintPreviewsBarReachesEachItemByAKeyOfItsOwn) {
  TprnForm preview;
  QMenuBar* bar = preview.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  const std::vector<std::string> faults = barFaults(bar);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
