// One rule over every kind of child window: its bar's Window menu lists the open windows;
// File > Open answers Ctrl+O and no shortcut reaches a document as typing; File > Close takes
// the window's frame and its Window-menu entry with it and gives the frame's menus back; a new
// window opens inside the workspace, painted, leaving the others as they were.
#include "child_windows_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <map>

namespace {


// The window titles a Window menu lists after its own items ("&2 Kyte && Doolittle" reads
// "Kyte & Doolittle").
std::vector<std::string> listedWindows(QMenu* m) {
  std::vector<std::string> out;
  bool pastSeparator = false;
  for (QAction* a : m->actions()) {
    if (a->isSeparator()) {
      pastSeparator = true;
      continue;
    }
    if (!pastSeparator) continue;
    std::string t = a->text().toStdString();
    const size_t blank = t.find(' ');
    out.push_back(plat::plainCaption(blank == std::string::npos ? t : t.substr(blank + 1)));
  }
  return out;
}

std::vector<std::string> titles(const std::vector<QWidget*>& ws) {
  std::vector<std::string> out;
  for (QWidget* w : ws) out.push_back(w->windowTitle().toStdString());
  return out;
}

// What every document on show holds, and whether it holds unsaved changes.
std::string documents(const plat::MdiFrame& frame) {
  std::string out;
  for (QWidget* w : frame.childWindows()) {
    if (auto* a = qobject_cast<TAlignForm*>(w)) {
      out += "alignment " + std::to_string(a->doc.modified) + ":";
      for (int i = 0; i < a->doc.seqCount(); ++i) out += a->doc[i].data.residues.str() + "/";
    }
    if (auto* c = qobject_cast<TcontigAlignForm*>(w)) {
      out += "contig " + std::to_string(c->doc.modified) + ":";
      for (int i = 0; i < c->doc.rowCount(); ++i) out += std::string(c->doc.row(i).sequence()) + "/";
    }
    if (auto* t = qobject_cast<TMainForm*>(w))
      out += "text " + std::to_string(t->RichEdit1->modified()) + ":" + t->RichEdit1->plainText().toStdString();
    if (auto* t = qobject_cast<TABIForm*>(w)) out += "trace " + std::to_string(t->modified) + ":" + t->trace.editableSequence;
    if (auto* p = qobject_cast<TvecMapForm*>(w)) out += "plasmid " + std::to_string(p->modified);
    if (auto* e = qobject_cast<TEditSeq*>(w)) out += "editor " + std::to_string(e->changed) + ":" + e->edit.text;
    out += "\n";
  }
  return out;
}

void key(QWidget* to, int k, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, k, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, k, mods, text);
  QApplication::sendEvent(to, &release);
}

TEST_F(ChildWindowsTest, EveryWindowsBarListsTheOpenWindowsUnderItsOneWindowMenu) {
  for (const ChildWindowsTest::WindowKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    freshFrame();
    text();  // a window of another kind beside it
    QWidget* w = (this->*k.open)();
    ASSERT_NE(w, nullptr);
    // As opened, then reached from each other window in turn.
    std::vector<QWidget*> from{nullptr};
    for (QWidget* o : frame->childWindows())
      if (o != w) from.push_back(o);
    for (QWidget* o : from) {
      SCOPED_TRACE(o ? "from " + o->windowTitle().toStdString() : std::string("as opened"));
      if (o) {
        activate(o);
        activate(w);
      }
      const std::vector<std::string> b = bar();
      EXPECT_EQ(std::count(b.begin(), b.end(), "Window"), 1);
      QMenu* m = barMenu("Window");
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(listedWindows(m), titles(frame->childWindows()));
    }
  }
}

// Alt and a letter opens one menu of the bar: no two menus of a window's bar share an access
// key (a second Alt+F would go on to another menu).
TEST_F(ChildWindowsTest, NoTwoMenusOfAWindowsBarShareAnAccessKey) {
  auto accessKey = [](const QString& caption) -> QChar {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
      if (caption[i] == '&') {
        if (caption[i + 1] != '&') return caption[i + 1].toUpper();
        ++i;
      }
    return {};
  };
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::map<QChar, std::string> taken;
    std::string all;
    for (QAction* a : frame->menuBar()->actions()) all += " \"" + a->text().toStdString() + "\"";
    SCOPED_TRACE("the bar:" + all);
    for (QAction* a : frame->menuBar()->actions()) {
      const QChar k = accessKey(a->text());
      if (k.isNull()) continue;
      const auto [at, fresh] = taken.emplace(k, a->text().toStdString());
      EXPECT_TRUE(fresh) << a->text().toStdString() << " and " << at->second << " share Alt+" << QString(k).toStdString();
    }
  };
  check("the frame alone");
  for (const ChildWindowsTest::WindowKind& k : kinds()) {
    freshFrame();
    QWidget* w = (this->*k.open)();
    ASSERT_NE(w, nullptr) << k.name;
    activate(w);
    check(k.name);
  }
}

// Keys go where the keyboard sends them: the focus widget of the active window, which must lie
// in the window the user sees active; a dead shortcut there would leave the keys typed next
// to whatever else holds the focus.
TEST_F(ChildWindowsTest, CtrlOOpensFromEveryWindowWithFileOpenAndNoShortcutReachesADocument) {
  for (const ChildWindowsTest::WindowKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    freshFrame();
    QWidget* w = (this->*k.open)();
    ASSERT_NE(w, nullptr);
    activate(w);
    if (auto* r = qobject_cast<tracereview::TtraceSummaryForm*>(w)) r->contigStrip->MarkPosition(60, true);
    unmodifyAll();
    const std::string before = documents(*frame);
    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard == w || w->isAncestorOf(keyboard)) << keyboard->metaObject()->className();
    // The sequence editor has no File menu; every other window has File > Open.
    QAction* open = nullptr;
    if (QMenu* file = barMenu("File"))
      for (QAction* a : file->actions()) {
        const std::string c = plat::plainCaption(a->text().toStdString());
        if (c.rfind("Open", 0) == 0 && c.find("Text") == std::string::npos) open = a;
      }
    if (!qobject_cast<TEditSeq*>(w)) {
      ASSERT_NE(open, nullptr);
      EXPECT_EQ(plat::shortcutToText(open), "Ctrl+O");  // shown beside the item too
      const size_t asked = dialogs->fileRequests.size();
      dialogs->answerOpen({});
      key(keyboard, Qt::Key_O, Qt::ControlModifier);
      settle();
      EXPECT_EQ(dialogs->fileRequests.size(), asked + 1);
    }
    // A shortcut no item takes is no typing either.
    key(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_K, Qt::ControlModifier);
    key(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_G,
        Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(documents(*frame), before);
  }
}

// What a closed window leaves: no empty frame, no entry in the Window menu, and a bar with the
// File, Window and Help menus of the window now active.
void expectNothingLeftOf(ChildWindowsTest& t, const std::string& title, long sameTitleLeft = 0) {
  for (QMdiSubWindow* s : t.frame->mdiArea()->subWindowList()) EXPECT_NE(s->widget(), nullptr) << "an empty frame";
  const std::vector<std::string> shown = titles(t.frame->childWindows());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), title), sameTitleLeft) << title;
  const std::vector<std::string> b = t.bar();
  for (const char* m : {"File", "Window", "Help"}) EXPECT_EQ(std::count(b.begin(), b.end(), m), 1) << m;
  if (QMenu* m = t.barMenu("Window")) {
    EXPECT_EQ(listedWindows(m), shown);
  }
}

TEST_F(ChildWindowsTest, FileCloseTakesTheWindowsFrameAndEntryAndGivesTheMenusBack) {
  for (const ChildWindowsTest::WindowKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    freshFrame();
    text();  // stays open
    QPointer<QWidget> w = (this->*k.open)();
    ASSERT_TRUE(w);
    if (qobject_cast<TEditSeq*>(w)) continue;  // no File menu: its title bar's close
    activate(w);
    unmodifyAll();
    const std::string title = w->windowTitle().toStdString();
    const std::vector<std::string> before = titles(frame->childWindows());
    const qsizetype frames = frame->mdiArea()->subWindowList().size();
    QAction* close = barItem("File", "Close");
    ASSERT_NE(close, nullptr);
    close->trigger();
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), frames - 1);
    expectNothingLeftOf(*this, title, std::count(before.begin(), before.end(), title) - 1);
  }
}

// Cut of a contig row takes the row's open review window with it.
TEST_F(ChildWindowsTest, ARowsReviewWindowGoesWithItsRow) {
  QPointer<tracereview::TtraceSummaryForm> review = readLayout();
  ASSERT_TRUE(review);
  TcontigAlignForm* c = newest<TcontigAlignForm>();
  ASSERT_NE(c, nullptr);
  const std::string title = review->windowTitle().toStdString();
  activate(c);
  for (int i = 0; i < c->doc.rowCount(); ++i) c->doc.row(i).titleSelected = c->doc.row(i).title == "Contig1";
  c->item("EditCut")->trigger();
  settle();
  EXPECT_TRUE(review.isNull());
  EXPECT_EQ(frame->childWindows().size(), 1u);
  expectNothingLeftOf(*this, title);
}

// A table whose plot would be too large is refused after its values were read: the progress
// text goes, and Close takes the window and gives the frame its menus back.
TEST_F(ChildWindowsTest, ARefusedMatrixPlotLeavesNoProgressAndClosesWhole) {
  std::string t = "Mutual Information Analysis, v\r\nM(x,y) Analysis\r\n\r\n";
  const int n = 1000, m = 700;
  for (int c = 1; c <= n; ++c) t += "\t" + std::to_string(c);
  t += "\r\n";
  for (int r = 1; r <= m; ++r) {
    t += std::to_string(r);
    for (int c = 1; c <= n; ++c) t += (c + r) % 2 ? "\t1" : "\t0";
    t += "\r\n";
  }
  const std::string path = file("big.txt", t);
  auto* plot = qobject_cast<TdPlotForm*>(frame->openMatrixTable("", "Matrix Plotter"));
  ASSERT_NE(plot, nullptr);
  QPointer<TdPlotForm> p(plot);
  settle();
  plot->force->setChecked(true);
  plot->forcedSize->setCurrentIndex(19);  // 20 points a cell
  forms->expect("TaskPlotForm", [](QDialog& d) {
    static_cast<TaskPlotForm&>(d).okButtonClick();
    return d.result();
  });
  EXPECT_FALSE(plot->ReadDataTable(path));
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_NE(dialogs->messages[0].text.find("too large to draw"), std::string::npos);
  EXPECT_FALSE(plot->Label1->isVisible()) << plot->Label1->text().toStdString();
  activate(plot);
  const std::string title = plot->windowTitle().toStdString();
  QAction* close = barItem("File", "Close");
  ASSERT_NE(close, nullptr);
  close->trigger();
  settle();
  EXPECT_TRUE(p.isNull());
  EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
  expectNothingLeftOf(*this, title);
}

// A window opened while another is maximised opens inside the workspace, title bar and all,
// and leaves the other maximised; each shows painted where it stands.
TEST_F(ChildWindowsTest, NewWindowsOpenInsideTheWorkspaceAndLeaveTheOthersAsTheyWere) {
  for (const QSize size : {QSize(1200, 850), QSize(900, 600)})
  for (const bool maximised : {true, false})
  for (const ChildWindowsTest::WindowKind& k : kinds()) {
    SCOPED_TRACE(std::string(k.name) + (maximised ? ", over a maximised window, " : ", over a window, ") +
                 std::to_string(size.width()) + "x" + std::to_string(size.height()));
    freshFrame();
    frame->resize(size);
    settle();
    QWidget* first = text();
    ASSERT_NE(first, nullptr);
    if (maximised) subOf(first)->showMaximized();
    else subOf(first)->showNormal();
    settle();
    QWidget* w = (this->*k.open)();
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(subOf(first)->isMaximized(), maximised);
    const QRect area = frame->mdiArea()->viewport()->rect();
    for (QWidget* c : frame->childWindows()) {
      SCOPED_TRACE(c->windowTitle().toStdString());
      QMdiSubWindow* s = subOf(c);
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->isVisible() && c->isVisible());
      EXPECT_TRUE(area.contains(s->geometry())) << s->x() << "," << s->y() << " " << s->width() << "x" << s->height();
    }
  }
}

// Each trace opens its strip across the top and its DNA sequence window below it, whatever was
// open before: the window's caption and rows in view, not under the strip.
TEST_F(ChildWindowsTest, EachTracesSequenceWindowStandsBelowItsStrip) {
  const QRect area = frame->mdiArea()->viewport()->rect();
  for (const char* name : {"one.ab1", "two.ab1", "three.ab1"}) {
    SCOPED_TRACE(name);
    TABIForm* t = trace(name);
    ASSERT_NE(t, nullptr);
    TAlignForm* dna = newest<TAlignForm>();
    ASSERT_NE(dna, nullptr);
    settle();
    const QRect strip = subOf(t)->geometry(), below = subOf(dna)->geometry();
    EXPECT_FALSE(strip.intersects(below)) << strip.y() << "+" << strip.height() << " over " << below.y();
    EXPECT_TRUE(area.contains(below)) << below.x() << "," << below.y() << " " << below.width() << "x" << below.height();
    EXPECT_TRUE(dna->isVisible());
    EXPECT_GE(dna->visibleRows, 1);
  }
}

}  // namespace
