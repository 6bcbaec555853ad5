// The tree window offscreen: reading and its messages, the drawing checked by pixels at
// the layout's positions, turning a group and renaming a leaf by clicks, saving the exact
// text, and keeping the tree with an alignment through the real and the scripted dialog.
#include "documents/newick.h"
#include "treeview/TassociateTreeForm.h"
#include "treeview/TtreeForm.h"
#include "treeview/treehost.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/forms.h"
#include "platform/printer.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;
using testing_support::readText;
using testing_support::writeText;

// Two alignment windows standing in for the frame's.
struct FakeHost : treeview::TreeHost {
  // The three vectors run in parallel: entry i of titles and trees belongs to windows[i], so they
  // must be filled to the same length.
  std::vector<QWidget*> windows;
  std::vector<std::string> titles;
  std::vector<std::vector<docs::Tree>> trees;
  void addTreeWindow(QWidget* w) override { w->show(); }
  std::vector<QWidget*> alignmentWindows() override { return windows; }
  std::string alignmentTitle(QWidget* a) override { return titles[index(a)]; }
  int alignmentTreeCount(QWidget* a) override { return int(trees[index(a)].size()); }
  // push_back copies the tree, so the stored record does not depend on the window that handed it
  // over.
  void associateTree(QWidget* a, const docs::Tree& t) override { trees[index(a)].push_back(t); }
  // Position of a in windows, used as the key to the other two vectors. The window must be one of
  // those listed: for another one the result is windows.size(), one past the last entry.
  size_t index(QWidget* a) const { return size_t(std::find(windows.begin(), windows.end(), a) - windows.begin()); }
};

struct TreeWindow : ::testing::Test {
  TempFolders folders;
  ScriptedDialogs dialogs;
  // Hands back the full path so that a call can stand directly inside ReadTree(...).
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = folders.root() + "/" + name;
    writeText(path, text);
    return path;
  }
  // The window with its picture 747 x 367, as the drawing's worked example.
  std::unique_ptr<TtreeForm> open(const std::string& text, treeview::TreeHost* host = nullptr) {
    // The window is made larger than the picture to leave room for what surrounds the panel.
    auto w = std::make_unique<TtreeForm>(host);
    w->resize(747 + 40, 367 + 200);
    w->show();
    // The drawing is laid out for the picture's size, so fixing it makes positions predictable:
    // for ((A:1,B:1):1,C:1); A ends at (705, 25), B at (705, 129), C at (365, 233), and the inner
    // group sits at (365, 77). Events are processed before reading so the size is in force, and
    // again afterwards so the new tree is shown.
    w->treePanel->setFixedSize(747, 367);
    QApplication::processEvents();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return the window.
    EXPECT_EQ(w->ReadTree(file("t.phy", text)), 1);
    QApplication::processEvents();
    return w;
  }
  // grab() renders the widget into a pixmap without needing a visible screen. Layout positions
  // serve as pixel coordinates here, which holds at a device pixel ratio of 1.
  static QImage picture(TtreeForm& w) { return w.treeImage->grab().toImage(); }
  // The point must lie inside the image; inkIn clips its rectangle first, direct callers have to
  // choose a point in the picture.
  static bool dark(const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 128; }
  // Any dark pixel inside a rectangle.
  static bool inkIn(const QImage& im, QRect r) {
    // A rectangle wholly outside the picture becomes empty here, the loops do not run and the
    // answer is false. QRect's bottom() and right() are the last row and column inside, hence the
    // <= in the loops.
    r = r.intersected(im.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (dark(im, x, y)) return true;
    return false;
  }
  // Index of the first leaf with this label, or -1. Callers cast the result straight to size_t, so
  // they must ask for a label that exists.
  static int leafNamed(const TtreeForm& w, const std::string& label) {
    for (size_t i = 0; i < w.tree.nodes.size(); ++i)
      if (w.tree.nodes[i].leaf && w.tree.nodes[i].label == label) return int(i);
    return -1;
  }
};

TEST_F(TreeWindow, ReadingSetsCaptionAndAnswersBadFiles) {
  auto w = open("((A:0.1,B:0.2):0.05,C:0.3);");
  EXPECT_EQ(w->windowTitle(), "Phylogenetic Tree: t.phy");
  // Two groups (the root and the inner one) and three leaves.
  EXPECT_EQ(w->nodeCount(), 5);
  EXPECT_FALSE(w->noDistance);
  EXPECT_TRUE(w->distBtn->isChecked());

  TtreeForm bad(nullptr);
  EXPECT_EQ(bad.ReadTree(folders.root() + "/missing.phy"), -3);
  // Two opening brackets and one closing.
  const std::string unbalanced = file("bad.phy", "((A,B);");
  EXPECT_EQ(bad.ReadTree(unbalanced), -2);
  // A lone minus sign stands where A's length should be. Only failure is required here, not a
  // particular code; the message is checked below.
  EXPECT_NE(bad.ReadTree(file("len.phy", "(A:-,B);")), 1);
  EXPECT_EQ(bad.nodeCount(), 0);  // no half-built tree
  // The list holds the messages in the order of the three failed reads; the good read at the start
  // added none.
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"File not found",
                                      "File: " + unbalanced + "\ndoes not appear to be a valid Phylip-formatted tree",
                                      "'-' is not a valid floating point value"}));

  // Without lengths: filled, and "Don't View Distances" is down.
  TtreeForm plain(nullptr);
  EXPECT_EQ(plain.ReadTree(file("p.phy", "((A,B),C);")), 1);
  EXPECT_TRUE(plain.noDistance);
  EXPECT_TRUE(plain.noDistBtn->isChecked());
}

TEST_F(TreeWindow, DrawsBranchesAndLabelsWhereTheLayoutPutsThem) {
  auto w = open("((A:1,B:1):1,C:1);");
  ASSERT_EQ(w->treeImage->width(), 747);
  ASSERT_EQ(w->treeImage->height(), 367);
  const treeview::TreeLayout& l = w->lastLayout();
  // The leaves' rows are 104 pixels apart: y is 25 for A, 129 for B and 233 for C.
  EXPECT_EQ(l.rowHeight, 104);
  const QImage im = picture(*w);
  const QFontMetrics fm(w->drawingFont());
  for (const char* name : {"A", "B", "C"}) {
    const auto& n = w->tree.nodes[size_t(leafNamed(*w, name))];
    // The branch runs left from the leaf; the label stands right of its end.
    EXPECT_TRUE(dark(im, int(n.x) - 3, int(n.y))) << name;
    // The text area starts 5 pixels right of the branch end and is centred on the row. One dark
    // pixel is enough, since the exact glyph shapes depend on the font.
    EXPECT_TRUE(inkIn(im, QRect(int(n.x) + 5, int(n.y) - fm.height() / 2, fm.horizontalAdvance(name), fm.height())))
        << name;
  }
  // The group's box: white inside, framed.
  const auto& g = w->tree.nodes[1];
  // With the group at (365, 77) the two points are (365, 75) inside the box and (361, 77) on its
  // left edge.
  EXPECT_FALSE(dark(im, int(g.x), int(g.y) - 2));
  EXPECT_TRUE(dark(im, int(g.x) - 4, int(g.y)));
  // The scale bar under the tree.
  EXPECT_TRUE(dark(im, l.bar.x1 + 5, l.bar.y1));
}

TEST_F(TreeWindow, ClickingAGroupTurnsItAndMovesTheLeaves) {
  auto w = open("((A:1,B:1):1,C:1);");
  // The heights are copied as plain numbers before the click, because turning the group rewrites
  // the nodes.
  const double aY = w->tree.nodes[size_t(leafNamed(*w, "A"))].y;
  const double bY = w->tree.nodes[size_t(leafNamed(*w, "B"))].y;
  const auto& g = w->tree.nodes[1];
  // Two pixels right of and above the group's position, (367, 75), falls inside its box.
  w->treeImageMouseUp(int(g.x) + 2, int(g.y) - 2);
  QApplication::processEvents();
  // The leaves are looked up by name again: turning a group reorders the nodes themselves, so an
  // index taken before the click may now belong to another leaf. B takes A's old row and A takes
  // B's.
  EXPECT_EQ(w->tree.nodes[size_t(leafNamed(*w, "B"))].y, aY);
  EXPECT_EQ(w->tree.nodes[size_t(leafNamed(*w, "A"))].y, bY);
  // Positions alone would not show that the picture was repainted, so B's label is looked for at
  // its new place.
  const QImage im = picture(*w);
  const QFontMetrics fm(w->drawingFont());
  const auto& b = w->tree.nodes[size_t(leafNamed(*w, "B"))];
  EXPECT_TRUE(inkIn(im, QRect(int(b.x) + 5, int(b.y) - fm.height() / 2, fm.horizontalAdvance("B"), fm.height())));
  // The answer has to be waiting before the command runs, because the dialog is asked for inside
  // it.
  dialogs.answerSave(folders.root() + "/flipped.phy");
  w->Saveas1Click();
  EXPECT_EQ(readText(folders.root() + "/flipped.phy"), "((B: 1,A: 1): 1,C: 1);");
}

TEST_F(TreeWindow, RenamesALeafInPlace) {
  auto w = open("((A:0.1,B:0.2):0.05,C:0.3);");
  const int a = leafNamed(*w, "A");
  const auto& n = w->tree.nodes[size_t(a)];
  // Labels start 5 pixels right of the branch end, so 6 lands on the label; a click at the branch
  // end itself would hit nothing.
  w->treeImageMouseUp(int(n.x) + 6, int(n.y));
  ASSERT_EQ(w->editNode, a);
  EXPECT_TRUE(w->labelEdit->isVisible());
  EXPECT_EQ(w->labelEdit->text(), "A");
  w->labelEdit->clear();
  // The key counts as handled even though the label is refused. The box stays open on the same
  // leaf, so the user can try again.
  EXPECT_TRUE(w->labelEditKeyPress(Qt::Key_Return));  // an empty label is refused
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Please enter a label"}));
  EXPECT_EQ(w->editNode, a);
  w->labelEdit->setText("Homo sapiens");
  EXPECT_TRUE(w->labelEditKeyPress(Qt::Key_Return));
  // -1 means that no leaf is being edited.
  EXPECT_EQ(w->editNode, -1);
  EXPECT_FALSE(w->labelEdit->isVisible());
  // Escape keeps the old label.
  const int b = leafNamed(*w, "B");
  w->treeImageMouseUp(int(w->tree.nodes[size_t(b)].x) + 6, int(w->tree.nodes[size_t(b)].y));
  w->labelEdit->setText("Z");
  w->labelEditKeyPress(Qt::Key_Escape);
  // Save writes back to the file read, exactly.
  w->Save1Click();
  // Only A's new label appears; the Z typed for B was dropped by Escape.
  EXPECT_EQ(readText(w->treePath), "((Homo sapiens: 0.1,B: 0.2): 0.05,C: 0.3);");
}

// A label typed into its box but not confirmed with Return is an edit: Save writes it, and
// closing the window (alone or at Exit) asks about it; an untouched box asks nothing.
TEST_F(TreeWindow, AnUnconfirmedLabelIsSavedAndAskedAbout) {
  enum Way { Save, Close, Exit };
  // One row per way of leaving the label box: what is typed, how the window is saved or closed,
  // whether a question is expected, whether the window survives, and what the file must then hold.
  struct Case {
    const char* what;
    const char* typed;  // nullptr: the box opened and left as it was
    Way way;
    plat::Button answer;  // to the close question, when one comes
    bool asks, stays;
    const char* file;  // the file afterwards
  };
  // Saving puts a space after each colon and this text has none, so the comparison also shows a
  // file that was rewritten with unchanged labels.
  const char* const before = "((A:1,B:1):1,C:1);";  // as read
  const char* const renamed = "((Homo: 1,B: 1): 1,C: 1);";
  const Case cases[] = {
      {"File > Save", "Homo", Save, plat::Ok, false, true, renamed},
      {"close, Yes", "Homo", Close, plat::Yes, true, false, renamed},
      {"close, No", "Homo", Close, plat::No, true, false, before},
      {"close, Cancel", "Homo", Close, plat::Cancel, true, true, before},
      {"exit, Yes", "Homo", Exit, plat::Yes, true, false, renamed},
      {"box untouched, close", nullptr, Close, plat::Ok, false, false, before},
      {"box emptied, close", "", Close, plat::Ok, false, false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ownership is released because a closed window deletes itself; a unique_ptr would delete it a
    // second time. The QPointer turns null when that happens, which is how the loop sees whether
    // the window stayed.
    QPointer<TtreeForm> w = open("((A:1,B:1):1,C:1);").release();
    const auto& a = w->tree.nodes[size_t(leafNamed(*w, "A"))];
    const QPointF at(int(a.x) + 6, int(a.y));
    // Real events are sent to the widgets instead of calling the handlers, so the route from the
    // widget to the form is covered too. On a release the button is named, but no longer counts as
    // held down.
    QMouseEvent click(QEvent::MouseButtonRelease, at, w->treeImage->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w->treeImage, &click);
    ASSERT_TRUE(w->labelEdit->isVisible());
    if (c.typed) {
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(w->labelEdit, &del);  // the whole label is selected
      for (QChar ch : QString::fromLatin1(c.typed)) {
        // Typing by key events marks the line edit as modified, as a user's typing does; setText
        // would clear that mark. With an empty typed text the loop does not run and the box stays
        // emptied.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w->labelEdit, &e);
      }
      ASSERT_EQ(w->labelEdit->text().toStdString(), c.typed);
    }
    if (c.asks) dialogs.answerMessage(c.answer);
    switch (c.way) {
      case Save: w->item("Save1")->trigger(); break;
      case Close: w->item("Close1")->trigger(); break;
      case Exit:
        // At Exit the question comes before any window closes, and the window is closed only when
        // the answer allows it.
        if (plat::askBeforeClosing({w.data()})) w->close();
        break;
    }
    QApplication::processEvents();
    // Deferred deletes normally wait for a running event loop, and the test has none, so they are
    // delivered by hand. Without this a closed window would still seem to exist below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.asks) {
      ASSERT_FALSE(dialogs.messages.empty());
      EXPECT_EQ(dialogs.messages.back().text, "Save Changes to Phylogenetic Tree: t.phy?");
      EXPECT_EQ(dialogs.messages.back().buttons, plat::Yes | plat::No | plat::Cancel);
    } else {
      // The text after << is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().front();
    }
    EXPECT_EQ(!w.isNull(), c.stays);
    EXPECT_EQ(readText(folders.root() + "/t.phy"), c.file);
    // Of the Close rows only the one answered with Cancel leaves a window, so the text expected
    // here is the one typed in that row.
    if (w && c.way == Close) {
      EXPECT_EQ(w->labelEdit->text(), "Homo") << "Cancel keeps what was typed";
      EXPECT_TRUE(w->hasUnsavedWork());
    }
    if (w) {
      // Windows that stayed (the Save and Cancel rows) have no owner since release(), so they are
      // deleted here, after the change mark and the open box are cleared.
      w->modified = false;
      w->labelEditKeyPress(Qt::Key_Escape);
      delete w.data();
    }
    // The dialogs object serves all rows, and the next one may require that no message came.
    dialogs.messages.clear();
  }
}

TEST_F(TreeWindow, PrintsToTheChosenFileAndKeepsScreenPositions) {
  auto w = open("((A:1,B:1):1,C:1);");
  const std::string pdf = folders.root() + "/tree.pdf";
  const double groupX = w->tree.nodes[1].x;
  // Stands in for the printer dialog: it picks the PDF file and returns true for accepted.
  plat::Printer::setDialogScript([&](plat::Printer& p) {
    p.setPdfFile(pdf);
    return true;
  });
  w->Print1Click();
  // The script is set on the class, not on one printer, and captures this test's local path by
  // reference, so it must be removed before the test ends.
  plat::Printer::setDialogScript({});
  EXPECT_EQ(readText(pdf).substr(0, 4), "%PDF");
  // Clicking still finds the group where the screen shows it.
  EXPECT_DOUBLE_EQ(w->tree.nodes[1].x, groupX);
}

TEST_F(TreeWindow, HiddenDistancesStillSaveTheRealLengths) {
  auto w = open("((A:1,B:3):1,C:0.5);");
  w->noDistBtn->click();
  QApplication::processEvents();
  const auto& n = w->tree.nodes;
  // By length A ends 2 from the root and C only 0.5, so equal x values show that the lengths are
  // ignored in the drawing.
  EXPECT_DOUBLE_EQ(n[size_t(leafNamed(*w, "A"))].x, n[size_t(leafNamed(*w, "C"))].x);
  dialogs.answerSave(folders.root() + "/same.phy");
  w->Saveas1Click();
  EXPECT_EQ(readText(folders.root() + "/same.phy"), "((A: 1,B: 3): 1,C: 0.5);");
  EXPECT_EQ(dialogs.fileRequests.back().title, "Save Tree As ...");
  EXPECT_EQ(dialogs.fileRequests.back().filter, "Phylip Trees (*.phy)|*.phy|All Files (*.*)|*.*");
}

TEST_F(TreeWindow, AFailedSaveNamesTheFileAndTheReason) {
  auto w = open("((A:1,B:3):1,C:0.5);");
  const std::string target = folders.root() + "/no/such/folder/tree.phy";
  dialogs.answerSave(target);
  w->Saveas1Click();
  EXPECT_EQ(dialogs.messageTexts().back(), "Unable to Save File in specified location\n\n" + target + "\nThe folder " +
                                               folders.root() + "/no/such/folder does not exist.");
}

TEST_F(TreeWindow, ATallTreeScrollsInsteadOfCrowdingItsRows) {
  std::string s = "(";
  // Builds (L0:1,L1:1, and so on up to L399:1). In a picture 367 pixels high that would be less
  // than one pixel per row, so the picture has to grow beyond the panel.
  for (int i = 0; i < 400; ++i) s += (i ? ",L" : "L") + std::to_string(i) + ":1";
  s += ");";
  auto w = open(s);
  EXPECT_GE(w->lastLayout().rowHeight, QFontMetrics(w->drawingFont()).height());
  EXPECT_GT(w->treeImage->height(), w->treePanel->viewport()->height());
}

// ---- Associating ---------------------------------------------------------------------------

// An alignment window standing in: it takes a tree window's edits into its record of
// the same id.
struct Keeper : QWidget, treeview::TreeKeeper {
  // Points at the host's list for this window and is not owned.
  std::vector<docs::Tree>* trees = nullptr;
  bool keepTreeEdit(const docs::Tree& t) override {
    for (auto& k : *trees)
      if (k.id == t.id) return k = t, true;
    return false;
  }
};

struct Association : TreeWindow {
  Keeper first, second;
  FakeHost host;
  Association() {
    host.windows = {&first, &second};
    host.titles = {"one.aln", "two.aln"};
    // The outer vector gets its final size before the pointers below are taken, since growing it
    // later could move the lists. The lists themselves may grow freely.
    host.trees.resize(2);
    first.trees = &host.trees[0];
    second.trees = &host.trees[1];
  }
};

TEST_F(Association, NoAlignmentOpenSaysSo) {
  FakeHost none;
  auto w = open("(A:1,B:2);", &none);
  w->AssociateTreeWithAlignment1Click();
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"There are no open alignments.\nPlease open an alignment before trying to "
                                      "associate a tree with it."}));
  EXPECT_TRUE(w->item("AssociateTreeWithAlignment1")->isEnabled());
}

TEST_F(Association, TheChosenAlignmentKeepsACopyAndTheCommandGoesOff) {
  ScriptedForms forms;
  auto w = open("(A:1,B:2);", &host);
  // The step is registered before the command, which opens the dialog and waits for its result.
  // The lambda plays the user and returns the button pressed.
  forms.expect("TassociateTreeForm", [](QDialog& d) {
    auto& f = static_cast<TassociateTreeForm&>(d);
    EXPECT_EQ(f.alignmentList->count(), 2);
    EXPECT_EQ(f.alignmentList->item(1)->text(), "two.aln");
    f.alignmentList->setCurrentRow(1);
    return int(plat::mrOk);
  });
  w->AssociateTreeWithAlignment1Click();
  ASSERT_EQ(host.trees[1].size(), 1u);
  EXPECT_EQ(host.trees[0].size(), 0u);
  EXPECT_EQ(w->associatedAlignment, &second);
  EXPECT_FALSE(w->item("AssociateTreeWithAlignment1")->isEnabled());
  // Save now asks for a name.
  dialogs.answerSave(folders.root() + "/kept.phy");
  w->Save1Click();
  EXPECT_EQ(readText(folders.root() + "/kept.phy"), "(A: 1,B: 2);");
  // The alignment's copy outlives the tree window.
  w.reset();
  // The root and two leaves.
  EXPECT_EQ(host.trees[1][0].nodes.size(), 3u);
}

// Renaming a leaf and turning a group reach the alignment's record, which is saved with
// the alignment; once the record is gone, edits stay in the window.
TEST_F(Association, EditsReachTheAlignmentsRecord) {
  ScriptedForms forms;
  auto w = open("((A:1,B:1):1,C:1);", &host);
  forms.expect("TassociateTreeForm", [](QDialog& d) {
    static_cast<TassociateTreeForm&>(d).alignmentList->setCurrentRow(1);
    return int(plat::mrOk);
  });
  w->AssociateTreeWithAlignment1Click();
  ASSERT_EQ(host.trees[1].size(), 1u);
  const auto& root = w->tree.nodes[0];
  // Turning the root reverses everything below it, sub-groups included: ((A,B),C) becomes
  // (C,(B,A)).
  w->treeImageMouseUp(int(root.x) + 2, int(root.y) - 2);
  EXPECT_EQ(docs::newickText(host.trees[1][0], true), "(C: 1,(B: 1,A: 1): 1);");
  const auto& a = w->tree.nodes[size_t(leafNamed(*w, "A"))];
  w->treeImageMouseUp(int(a.x) + 6, int(a.y));
  w->labelEdit->setText("Z");
  w->labelEditKeyPress(Qt::Key_Return);
  EXPECT_EQ(docs::newickText(host.trees[1][0], true), "(C: 1,(B: 1,Z: 1): 1);");
  // With the record gone no id matches, so the next turn changes the window's tree alone and must
  // not add the record again. That second turn of the root restores the first order, now with Z in
  // A's place.
  host.trees[1].clear();
  w->treeImageMouseUp(int(w->tree.nodes[0].x) + 2, int(w->tree.nodes[0].y) - 2);
  EXPECT_TRUE(host.trees[1].empty());
  EXPECT_EQ(docs::newickText(w->tree, true), "((Z: 1,B: 1): 1,C: 1);");
}

TEST_F(Association, FiftyTreesAreTheMostAndOkWithoutAChoiceDoesNothing) {
  ScriptedForms forms;
  // Fills the first alignment to the limit, so one more tree has to be refused.
  host.trees[0].resize(50);
  auto w = open("(A:1,B:2);", &host);
  forms.expect("TassociateTreeForm", [](QDialog& d) {
    static_cast<TassociateTreeForm&>(d).alignmentList->setCurrentRow(0);
    return int(plat::mrOk);
  });
  w->AssociateTreeWithAlignment1Click();
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"This alignmnt already has 50 trees (the maximum number)"}));
  EXPECT_EQ(host.trees[0].size(), 50u);
  EXPECT_TRUE(w->item("AssociateTreeWithAlignment1")->isEnabled());
  // Ok is pressed here with no row chosen.
  forms.expect("TassociateTreeForm", [](QDialog&) { return int(plat::mrOk); });
  w->AssociateTreeWithAlignment1Click();
  EXPECT_EQ(host.trees[1].size(), 0u);
  EXPECT_TRUE(w->item("AssociateTreeWithAlignment1")->isEnabled());
}

TEST_F(Association, TheRealDialogListsAndAnswers) {
  auto w = open("(A:1,B:2);", &host);
  plat::ModalDriver* previous = plat::modalDriver();
  // Without a driver the dialog really opens and runs its own event loop.
  plat::setModalDriver(nullptr);
  // Queued before the command, because the command does not return until the dialog closes. The
  // timer fires inside the dialog's loop, when it is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* f = qobject_cast<TassociateTreeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Associate Tree with an Alignment");
    f->alignmentList->setCurrentRow(0);
    f->OKBtn->click();
  });
  w->AssociateTreeWithAlignment1Click();
  // The driver is global, so the earlier one is put back for whatever runs next.
  plat::setModalDriver(previous);
  EXPECT_EQ(host.trees[0].size(), 1u);
}

}  // namespace
