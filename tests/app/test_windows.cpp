// The main frame with several child windows, as a user meets it: one menu bar merged
// from the frame's and the active child's menus, each alignment window painting with its
// own view settings, and Cascade and Tile keeping every child inside the workspace.
#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "platform/windowless.h"
#include "mainframe_fixture.h"
#include "traces/TABIForm.h"
#include "traces/trace_testing.h"

#include <algorithm>
#include <functional>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const char* const kFasta =
    ">one\r\nMKVLAAGIVGLLLAAGCSSQ\r\n>two\r\nMKVLTAGIVALLLAAGCSNQ\r\n>three\r\nMRVLAAGLVGLILAAGCTSQ\r\n";

struct WindowsTest : MainFrameTest {
  void SetUp() override {
    start();
    frame->resize(1200, 900);
    frame->show();
  }
  void TearDown() override {
    for (QWidget* w : frame->childWindows())
      if (auto* a = qobject_cast<TAlignForm*>(w)) a->doc.modified = false;
  }
  TAlignForm* open(const std::string& title) {
    const int slot = frame->NewAlignmentWindow(kFasta, "Fasta", 4, title);
    EXPECT_GE(slot, 0);
    TAlignForm* w = frame->alignWindow(slot);
    QApplication::processEvents();
    return w;
  }
  void activate(QWidget* child) {
    for (QMdiSubWindow* s : frame->mdiArea()->subWindowList())
      if (s->widget() == child) frame->mdiArea()->setActiveSubWindow(s);
    QApplication::processEvents();
  }
  std::vector<std::string> bar() const {
    std::vector<std::string> out;
    for (QAction* a : frame->menuBar()->actions()) out.push_back(plat::declaredCaption(a).toStdString());
    return out;
  }
  static QImage rows(TAlignForm* w) { return w->rowArea->grab().toImage(); }
};

TEST_F(WindowsTest, TheActiveChildsMenusMergeIntoTheFramesBarByGroupIndex) {
  const std::vector<std::string> own = bar();
  EXPECT_EQ(own, (std::vector<std::string>{"&File", "World Wide Web", "Accessory Application", "RNA", "&Options",
                                           "&Window", "&Help"}));
  TAlignForm* a = open("A");
  activate(a);
  // Group 0 (File, Edit, View) replaces the frame's File; group 3 its web, accessory, RNA
  // and options menus; group 4 its Window menu; Help (5) stays the frame's.
  EXPECT_EQ(bar(), (std::vector<std::string>{"&File", "&Edit", "&View", "Phylogenetic Tree", "&Alignment",
                                             "&Sequence", "Fea&tures", "&RNA", "&Options", "World Wide We&b",
                                             "A&ccessory Application", "&Window", "&Help"}));
  EXPECT_EQ(frame->menuBar()->actions()[0], a->item("FileMenu"));
  EXPECT_FALSE(a->MainMenu->isVisible());  // never a second bar inside the child

  frame->item("NewText1")->trigger();
  auto* text = qobject_cast<TMainForm*>(frame->childWindows().back());
  ASSERT_NE(text, nullptr);
  activate(text);
  EXPECT_EQ(bar(), (std::vector<std::string>{"&File", "&Edit", "Fo&rmat", "World Wide Web", "Accessory Application",
                                             "RNA", "&Options", "&Window", "&Help"}));
  EXPECT_FALSE(text->TextMainMenu->isVisible());
  // The batch trace items follow the main window's, which run them.
  EXPECT_TRUE(text->item("BatchABItoSCFtracefileconversion1")->isEnabled());
  EXPECT_TRUE(text->item("BatchExportofRawSequenceTraceData1")->isEnabled());

  activate(a);
  EXPECT_EQ(frame->menuBar()->actions()[0], a->item("FileMenu"));
  // The active window's Window menu lists the children.
  EXPECT_GE(a->menu("Window1")->actions().size(), 2 + 1 + 2);
  // A title's '&' is shown as written, not taken for a keyboard mark.
  text->setWindowTitle("Kyte & Doolittle");
  std::vector<std::string> listed;
  for (QAction* item : a->menu("Window1")->actions()) listed.push_back(item->text().toStdString());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "&2 Kyte && Doolittle"), listed.end());

  text->close();
  a->closeForm();
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(frame->childWindows().empty());
  EXPECT_EQ(bar(), own);
}

// Ctrl+O asks for files to open with no window open and from a trace window, as from the
// text window; a text window that opens as the active one lists the open windows.
TEST_F(WindowsTest, CtrlOOpensFromEveryWindowAndTheTextWindowListsTheWindows) {
  auto ctrlO = [&](QWidget* to) {
    QApplication::setActiveWindow(frame.get());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    QApplication::sendEvent(to, &press);
  };
  dialogs->answerOpen({});
  ctrlO(frame.get());
  EXPECT_EQ(dialogs->fileRequests.size(), 1u);

  tracetest::AbiBuilder b = tracetest::sixBaseTrace();
  const std::string abi = folders.root() + "/t.ab1";
  tracetest::spit(abi, b.bytes());
  frame->OpenFileByContent(abi, false, 0);
  TABIForm* t = nullptr;
  for (QWidget* w : frame->childWindows())
    if (auto* f = qobject_cast<TABIForm*>(w)) t = f;
  ASSERT_NE(t, nullptr);
  activate(t);
  dialogs->answerOpen({});
  ctrlO(t);
  EXPECT_EQ(dialogs->fileRequests.size(), 2u);

  frame->item("NewText1")->trigger();
  auto* text = qobject_cast<TMainForm*>(frame->childWindows().back());
  ASSERT_NE(text, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(frame->activeChild(), text);
  std::vector<std::string> listed;
  for (QAction* item : text->menu("Window1")->actions()) listed.push_back(plat::declaredCaption(item).toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{"Tile", "Cascade", "", "&1 DNA sequence from " + abi,
                                              "&2 ABI Chromatogram: " + abi, "&3 Untitled Text"}));
  dialogs->answerOpen({});
  ctrlO(text);
  EXPECT_EQ(dialogs->fileRequests.size(), 3u);
}

// While a window is maximised the frame's caption names the active window, also when that
// one stands in normal size over the maximised one (a trace opened over a text window).
TEST_F(WindowsTest, TheCaptionNamesTheActiveWindowWhileOneIsMaximised) {
  const std::string own = "Velmora alignment and multiple phrap editor";
  tracetest::AbiBuilder b = tracetest::sixBaseTrace();
  const std::string abi = folders.root() + "/t.ab1";
  tracetest::spit(abi, b.bytes());
  auto find = [&](const std::string& title) -> QWidget* {
    for (QWidget* w : frame->childWindows())
      if (w->windowTitle().toStdString() == title) return w;
    return nullptr;
  };
  auto sub = [&](const std::string& title) {
    QWidget* w = find(title);
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
  };
  const std::string trace = "ABI Chromatogram: " + abi, dna = "DNA sequence from " + abi;
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string caption;
  };
  const std::vector<Step> steps = {
      {"a text window opens maximised", [&] { frame->item("NewText1")->trigger(); }, own + " - [Untitled Text]"},
      {"a trace opens over it", [&] { frame->OpenFileByContent(abi, false, 0); }, own + " - [" + trace + "]"},
      {"its sequence window is activated", [&] { activate(find(dna)); }, own + " - [" + dna + "]"},
      {"the text window is activated", [&] { activate(find("Untitled Text")); }, own + " - [Untitled Text]"},
      {"the trace again", [&] { activate(find(trace)); }, own + " - [" + trace + "]"},
      {"the active window is renamed", [&] { find(trace)->setWindowTitle("Renamed trace"); },
       own + " - [Renamed trace]"},
      {"no window is maximised any more", [&] { sub("Untitled Text")->showNormal(); }, own},
      {"the active one is maximised", [&] { sub("Renamed trace")->showMaximized(); }, own + " - [Renamed trace]"},
      {"and closed", [&] { find("Renamed trace")->close(); }, own},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(frame->windowTitle().toStdString(), s.caption);
  }
}

TEST_F(WindowsTest, EachWindowPaintsWithItsOwnViewSettings) {
  ini("[View Default]\r\nBackground Color=12632256\r\n");  // light grey, saved
  TAlignForm* a = open("A");
  TAlignForm* b = open("B");
  frame->item("Tile1")->trigger();  // both in view, at sizes that stay
  QApplication::processEvents();
  const QRgb grey = qRgb(192, 192, 192);
  // The saved background shows from the first paint, without a view command.
  const QImage first = rows(a);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.pixel(first.width() - 2, first.height() - 2), grey);

  a->Inversebackgroundcolored1Click();
  const QImage inverse = rows(a);
  b->StrengthofAlignment1Click();
  const QImage strength = rows(b);
  ASSERT_NE(inverse, strength);
  // Painting one window after the other changed the shared table shows each as it is.
  EXPECT_EQ(rows(a), inverse);
  EXPECT_EQ(rows(b), strength);
  activate(a);
  EXPECT_TRUE(a->buttonDown("backColorButton"));
  EXPECT_TRUE(b->buttonDown("alignButton"));
  EXPECT_EQ(rows(a), inverse);
}

TEST_F(WindowsTest, CascadeAndTileKeepEveryChildInsideTheWorkspaceWithRows) {
  std::vector<TAlignForm*> ws;
  for (const char* t : {"A", "B", "C", "D"}) ws.push_back(open(t));
  const QRect area = frame->mdiArea()->viewport()->rect();
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    for (TAlignForm* w : ws) {
      QMdiSubWindow* s = qobject_cast<QMdiSubWindow*>(w->parentWidget());
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(area.contains(s->geometry())) << s->geometry().x() << "," << s->geometry().y() << " "
                                                << s->geometry().width() << "x" << s->geometry().height();
      EXPECT_GE(w->visibleRows, 3);  // every row of the document in view
    }
  };
  frame->item("Cascade1")->trigger();
  QApplication::processEvents();
  check("cascade");
  frame->item("Tile1")->trigger();
  QApplication::processEvents();
  check("tile");
  // Tiled windows do not overlap.
  for (size_t i = 0; i < ws.size(); ++i)
    for (size_t j = i + 1; j < ws.size(); ++j)
      EXPECT_FALSE(ws[i]->parentWidget()->geometry().intersects(ws[j]->parentWidget()->geometry()));
  // The alignment window's own Window items reach the frame.
  ws[0]->item("Cascade1")->trigger();
  QApplication::processEvents();
  check("cascade from a child");
}

// A window opened while none is maximised (after Tile), and one opened maximised and then
// restored, stand at two thirds of the workspace, inside it, with the program's neutral
// icon rather than the toolkit's logo.
TEST_F(WindowsTest, NewWindowsOpenAtAUsableSizeInsideTheWorkspace) {
  TAlignForm* first = open("A");  // the first opens maximised
  QMdiSubWindow* s1 = qobject_cast<QMdiSubWindow*>(first->parentWidget());
  ASSERT_NE(s1, nullptr);
  ASSERT_TRUE(s1->isMaximized());
  const QRect area = frame->mdiArea()->viewport()->rect();
  const QSize usable(area.width() * 2 / 3, area.height() * 2 / 3);
  auto check = [&](QMdiSubWindow* s, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(s->isMaximized());
    EXPECT_GE(s->width(), usable.width() - 2);
    EXPECT_GE(s->height(), usable.height() - 2);
    EXPECT_TRUE(area.contains(s->geometry())) << s->geometry().x() << "," << s->geometry().y() << " "
                                              << s->width() << "x" << s->height();
  };
  s1->showNormal();
  QApplication::processEvents();
  check(s1, "restored from maximised");
  frame->item("Tile1")->trigger();
  QApplication::processEvents();
  TAlignForm* second = open("B");
  QMdiSubWindow* s2 = qobject_cast<QMdiSubWindow*>(second->parentWidget());
  ASSERT_NE(s2, nullptr);
  check(s2, "opened after Tile");
  EXPECT_GE(second->visibleRows, 3);
  for (QMdiSubWindow* s : {s1, s2}) {
    EXPECT_FALSE(s->windowIcon().isNull());
    const QImage shown = s->windowIcon().pixmap(16, 16).toImage();
    EXPECT_EQ(shown, s->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage());
    EXPECT_NE(shown, s->style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage());
  }
}

// Ten windows and more: the Window menu numbers the first nine, each reached by its digit
// alone, and "More Windows..." lists every window to choose from.
TEST_F(WindowsTest, TheWindowMenuNumbersNineWindowsAndListsEveryOneUnderMoreWindows) {
  for (int count : {9, 10, 12}) {
    SCOPED_TRACE(count);
    std::vector<TAlignForm*> made;
    for (int i = 1; i <= count; ++i) made.push_back(open("w" + std::to_string(i)));
    activate(made.front());
    QMenu* menu = frame->windowMenu();
    ASSERT_NE(menu, nullptr);
    // The items after the menu's own, below its last separator.
    std::vector<std::string> listed;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) listed.clear();
      else listed.push_back(a->text().toStdString());
    }
    std::vector<std::string> wanted;
    for (int i = 1; i <= std::min(count, 9); ++i) wanted.push_back("&" + std::to_string(i) + " w" + std::to_string(i));
    if (count > 9) wanted.push_back("&More Windows...");
    EXPECT_EQ(listed, wanted);
    if (count > 9) {
      std::vector<std::string> offered;
      forms->expect("plat::ModalForm", [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("WindowList");
        if (!list) return int(plat::mrCancel);
        for (int i = 0; i < list->count(); ++i) offered.push_back(list->item(i)->text().toStdString());
        list->setCurrentRow(list->count() - 1);
        return int(plat::mrOk);
      });
      menu->actions().back()->trigger();
      QApplication::processEvents();
      ASSERT_EQ(offered.size(), size_t(count));
      EXPECT_EQ(offered.front(), "w1");
      EXPECT_EQ(offered.back(), "w" + std::to_string(count));
      EXPECT_EQ(frame->activeChild(), made.back());
    }
    for (TAlignForm* w : made) w->doc.modified = false;
    frame->closeAllChildren();
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

}  // namespace
