// The plasmid map window's mouse tools, driven press by press through the window: shapes,
// text entry, selecting, moving, resizing, the selection rectangle and the map itself; Delete,
// Group and Ungroup from the menu; the palette, the text font and the object properties
// dialog. The invariant checker runs after every step.
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "plasmid/TobjPropForm.h"
#include "plasmid/TtoolForm.h"
#include "plasmid/TvecMapForm.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/finddialog.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;
using plasmid::Point;
using plasmid::Rect;

constexpr const char* kTable =
    "..\nEcoRI      1 G'AATTC      4 !                >FKNR\nBamHI      1 G'GATCC      4 ! BstI           >FKN\n";

// One gesture step: a press (with or without Shift), a move or a release at a point, or a
// tool chosen on the palette.
struct Step {
  // For Tool, x carries the tool number and y is unused; for the others they are a point in the
  // picture.
  enum Kind { Down, ShiftDown, Move, Up, Tool } kind;
  int x = 0, y = 0;
};
Step down(int x, int y) { return {Step::Down, x, y}; }
Step shiftDown(int x, int y) { return {Step::ShiftDown, x, y}; }
Step move(int x, int y) { return {Step::Move, x, y}; }
Step up(int x, int y) { return {Step::Up, x, y}; }
Step tool(int t) { return {Step::Tool, t, 0}; }

class PlasmidMouse : public ::testing::Test {
 protected:
  // The table has to be on disk before a window is made, since create() hands the window this
  // settings folder.
  void SetUp() override { testing_support::writeText(folders.settings("enzyme.tab"), kTable); }
  // A QPointer turns null when its window is deleted, so windows a test has already closed and
  // freed are skipped. modified is cleared first so that the close is not one with unsaved edits.
  void TearDown() override {
    for (auto& w : windows)
      if (w) {
        w->modified = false;
        w->close();
      }
    // No event loop runs between tests, so objects waiting for a deferred delete would survive
    // into the next one. Sending those events here frees them while the fixture still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Offset 40 puts GAATTC at bases 41 to 46, and EcoRI cuts after the G, so the site's position is
  // 42. The window is kept in windows for TearDown.
  TvecMapForm* create() {
    std::string s(300, 'T');
    s.replace(40, 6, "GAATTC");
    auto* w = TvecMapForm::CreateFromSequence(s, "pTest", {}, folders.programDir(), folders.settingsDir());
    windows.emplace_back(w);
    return w;
  }
  // Calls the window's handlers directly, without Qt events, and checks the document after each
  // step, even in the middle of a drag. A failed ASSERT leaves play but not the test that called
  // it.
  static void play(TvecMapForm* w, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::Down: w->vecImageMouseDown(Qt::LeftButton, Qt::NoModifier, s.x, s.y); break;
        case Step::ShiftDown: w->vecImageMouseDown(Qt::LeftButton, Qt::ShiftModifier, s.x, s.y); break;
        case Step::Move: w->vecImageMouseMove(Qt::NoModifier, s.x, s.y); break;
        case Step::Up: w->vecImageMouseUp(Qt::LeftButton, Qt::NoModifier, s.x, s.y); break;
        // The palette's instance acts on the window it serves, so w has to be that window. After a
        // second window has opened, a tool step meant for the first would go to the second.
        case Step::Tool: TtoolForm::instance()->pressTool(s.x); break;
      }
      ASSERT_EQ(plasmid::checkInvariants(w->doc), "");
    }
  }
  // A shape dragged out with a tool; returns its position.
  static int32_t shape(TvecMapForm* w, int kind, Point a, Point b) {
    // The returned index is right only if the shape was kept, because it is simply the last
    // object. A horizontal line or a full map adds nothing, and the index would then name an older
    // object.
    play(w, {tool(kind), down(a.x, a.y), move(b.x, b.y), up(b.x, b.y)});
    return int32_t(w->doc.objects.size()) - 1;
  }
  static bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }
  TempFolders folders;
  ScriptedDialogs dialogs;
  std::vector<QPointer<TvecMapForm>> windows;
};

}  // namespace

// The map of a new window: box (100, 75)-(350, 325), title and size texts at its centre
// (objects 0 and 1). Points off every object inside the box: (120, 90); outside: (600, 500).
TEST_F(PlasmidMouse, EdgeCasesOfThePressMoveReleaseMachine) {
  // The cases share the fixture, but each gets a new window from the loop below, so object indices
  // start again at 2 after the title and size texts.
  struct Case {
    const char* what;
    std::function<void(PlasmidMouse&, TvecMapForm*)> run;
  };
  const Case cases[] = {
      {"a horizontal or vertical line is not kept, a horizontal arrow is",
       [](PlasmidMouse&, TvecMapForm* w) {
         play(w, {tool(1), down(400, 100), move(480, 100), up(480, 100)});
         play(w, {tool(1), down(400, 100), move(400, 180), up(400, 180)});
         EXPECT_EQ(w->doc.objects.size(), 2u);
         EXPECT_EQ(w->currentTool, 1);  // nothing made: the tool stays
         // The same horizontal drag is dropped for tool 1 and kept for tool 10, so the check
         // depends on the kind of shape and not on its empty height.
         play(w, {tool(10), down(400, 100), move(480, 100), up(480, 100)});
         ASSERT_EQ(w->doc.objects.size(), 3u);
         EXPECT_EQ(w->doc.objects[2].kind, 10);
         EXPECT_EQ(w->doc.objects[2].endPoint, (Point{480, 100}));
       }},
      {"after a shape it is the only selection and the select tool is current",
       [](PlasmidMouse&, TvecMapForm* w) {
         // Selects the title first, so that the check below shows the new shape replacing an
         // earlier selection and not merely joining an empty one.
         w->SetObjectSelected(0, 4, true);
         const int32_t p = shape(w, 2, {420, 100}, {500, 160});
         EXPECT_EQ(w->doc.selection.items, std::vector<int32_t>{p});
         EXPECT_EQ(w->currentTool, 0);
         EXPECT_TRUE(TtoolForm::instance()->aB->isChecked());
         EXPECT_FALSE(TtoolForm::instance()->osB->isChecked());
         const plasmid::drawStruct& o = w->doc.objects[size_t(p)];
         EXPECT_EQ(o.bounds, (Rect{420, 100, 500, 160}));
         EXPECT_EQ(o.shapeFlag, 1);
         EXPECT_TRUE(dark(w->picture(), 460, 100));
       }},
      {"shift adds an object with its group and removes it again; the rest is dragged",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t a = shape(w, 2, {420, 100}, {440, 120});
         const int32_t b = shape(w, 2, {460, 100}, {480, 120});
         const int32_t c = shape(w, 2, {500, 100}, {520, 120});
         w->DeselectAll();
         // A plain press picks a and Shift adds b, and the two are then grouped. c stays outside
         // the group.
         play(w, {down(430, 110), up(430, 110), shiftDown(470, 110), up(470, 110)});
         w->group1Click();
         w->DeselectAll();
         play(w, {down(510, 110), up(510, 110), shiftDown(430, 110), up(430, 110)});
         // The order is that of picking: c was pressed first, then Shift on a brought in a and its
         // partner b.
         EXPECT_EQ(w->doc.selection.items, (std::vector<int32_t>{c, a, b}));
         // The Shift press on b takes out a and b together, and the same gesture goes on to drag
         // what is left. c moves by 140 - 110 = 30, so the release point counts, not just the last
         // move to 130.
         play(w, {shiftDown(470, 110), move(470, 130), up(470, 140)});
         EXPECT_EQ(w->doc.selection.items, std::vector<int32_t>{c});
         EXPECT_EQ(w->doc.objects[size_t(c)].bounds, (Rect{500, 130, 520, 150}));
         EXPECT_EQ(w->doc.objects[size_t(a)].bounds, (Rect{420, 100, 440, 120}));
       }},
      {"a press on one member selects the whole group and the drag moves all",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t a = shape(w, 3, {420, 100}, {440, 120});
         const int32_t b = shape(w, 6, {460, 100}, {480, 120});
         // This rectangle is pulled from bottom-right to top-left and the next one the other way.
         // Both start on empty ground, since a press on an object would begin a move.
         play(w, {down(600, 500), move(400, 90), up(400, 90)});  // a selection rectangle round both
         play(w, {down(400, 90), move(500, 130), up(500, 130)});
         EXPECT_EQ(w->doc.selection.items, (std::vector<int32_t>{a, b}));
         w->group1Click();
         w->DeselectAll();
         // The press is on b alone. The group brings a along, and the way from (470, 110) to (490,
         // 150) shifts both by (20, 40).
         play(w, {down(470, 110), move(480, 130), up(490, 150)});
         EXPECT_EQ(w->doc.selection.items.size(), 2u);
         EXPECT_EQ(w->doc.objects[size_t(a)].bounds, (Rect{440, 140, 460, 160}));
         EXPECT_EQ(w->doc.objects[size_t(b)].bounds, (Rect{480, 140, 500, 160}));
         EXPECT_FALSE(dark(w->picture(), 470, 100));  // the old place is clear
         EXPECT_TRUE(dark(w->picture(), 490, 140));
         EXPECT_TRUE(w->modified);
       }},
      {"the bottom-right handle of a rectangle resizes it; its top-left stays",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t p = shape(w, 2, {420, 100}, {500, 160});
         // Handles are found while the mouse moves, so a move has to come before the press. The
         // point is one pixel outside the corner (500, 160) and still counts as handle 4, the
         // bottom-right one.
         play(w, {move(501, 161)});
         EXPECT_TRUE(w->mouse.overHandle);
         EXPECT_EQ(w->mouse.activeHandle, 4);
         play(w, {down(501, 161), move(531, 181), move(541, 201), up(541, 201)});
         // The corner moves by the distance dragged, 541 - 501 = 40 each way, and does not jump to
         // the pointer. The pixel by which the press missed the corner is not added.
         EXPECT_EQ(w->doc.objects[size_t(p)].bounds, (Rect{420, 100, 540, 200}));
         EXPECT_EQ(w->currentTool, 0);
       }},
      {"two objects resize in their common box; a zero-width one takes its full width",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t r = shape(w, 2, {420, 100}, {520, 150});
         const int32_t l = shape(w, 10, {420, 100}, {420, 150});  // a vertical arrow on the left edge
         // Making the arrow left it as the only selection, so the rectangle has to be selected
         // again for the two to share a box.
         w->SetObjectSelected(r, 4, true);
         play(w, {move(520, 150), down(520, 150), move(620, 200), up(620, 200)});
         EXPECT_EQ(w->doc.objects[size_t(r)].bounds, (Rect{420, 100, 620, 200}));
         EXPECT_EQ(w->doc.objects[size_t(l)].startPoint, (Point{420, 100}));
         // The common box grows from 100 by 50 to 200 by 100. An arrow without width has nothing
         // to scale in x, so its end goes to the right edge of the box, while its height doubles
         // from 50 to 100.
         EXPECT_EQ(w->doc.objects[size_t(l)].endPoint, (Point{620, 200}));
         EXPECT_EQ(w->doc.objects[size_t(l)].bounds, (Rect{420, 100, 620, 200}));
       }},
      {"a resized text takes the box height as its font height and its text's width",
       [](PlasmidMouse&, TvecMapForm* w) {
         // A copy, not a reference: the drag changes object 0, and the old bounds are needed
         // afterwards for comparison.
         const plasmid::drawStruct t0 = w->doc.objects[0];
         w->SetObjectSelected(0, 4, true);
         const Rect b = t0.bounds;
         const int h = b.bottom - b.top;
         play(w, {move(b.right, b.bottom), down(b.right, b.bottom), move(b.right, b.bottom + h),
                  up(b.right, b.bottom + h)});
         const plasmid::drawStruct& t = w->doc.objects[0];
         EXPECT_EQ(t.bounds.top, b.top);
         EXPECT_EQ(t.bounds.bottom, b.bottom + h);
         EXPECT_EQ(t.font.size, plasmid::pointsForPixels(2 * h));
         // The drag was straight down, yet the width grows too. It comes from measuring the text
         // in its new font and not from the dragged box.
         EXPECT_EQ(t.bounds.right - t.bounds.left, w->measureText(t.font, t.text).x);
         EXPECT_GT(t.bounds.right - t.bounds.left, b.right - b.left);
       }},
      {"a selection rectangle takes only objects wholly inside",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t in = shape(w, 2, {420, 100}, {440, 120});
         shape(w, 2, {460, 100}, {520, 120});
         // The rectangle ends at x 480, inside the second shape, which reaches 520. Had the
         // release at (700, 500) counted, that shape would have been selected as well.
         play(w, {down(410, 90), move(480, 130), up(700, 500)});  // the release point does not count
         EXPECT_EQ(w->doc.selection.items, std::vector<int32_t>{in});
         EXPECT_FALSE(w->mouse.mapSelected);
       }},
      {"a click inside the map selects it; a second press drags the map and every object",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t s = shape(w, 2, {420, 100}, {440, 120});
         const Rect title = w->doc.objects[0].bounds;
         play(w, {down(120, 90), up(120, 90)});
         EXPECT_TRUE(w->mouse.mapSelected);
         EXPECT_TRUE(w->doc.selection.items.empty());
         // The first press selected the map and this one drags it, by 160 - 120 = 40 and 110 - 90
         // = 20. The objects shift by the same amount, so labels keep their place relative to the
         // map.
         play(w, {down(120, 90), move(140, 100), move(160, 110), up(160, 110)});
         EXPECT_EQ(w->doc.map.topLeft, (Point{140, 95}));
         EXPECT_EQ(w->doc.map.bottomRight, (Point{390, 345}));
         EXPECT_EQ(w->doc.objects[size_t(s)].bounds, (Rect{460, 120, 480, 140}));
         EXPECT_EQ(w->doc.objects[0].bounds, (Rect{title.left + 40, title.top + 20, title.right + 40, title.bottom + 20}));
         EXPECT_TRUE(w->mouse.mapSelected);
         EXPECT_EQ(w->currentTool, 0);
       }},
      {"after the map is selected a press on an object keeps it selected for a later move",
       [](PlasmidMouse&, TvecMapForm* w) {
         play(w, {down(120, 90), up(120, 90)});
         const Rect t = w->doc.objects[0].bounds;
         // One pixel inside the title's corner, so the press lands on the object and not on the
         // map beneath it.
         play(w, {down(t.left + 1, t.top + 1), up(t.left + 1, t.top + 1)});
         EXPECT_TRUE(w->mouse.mapSelected);
         play(w, {down(120, 90), move(110, 90), up(110, 90)});
         EXPECT_EQ(w->doc.map.topLeft, (Point{90, 75}));
       }},
      {"a press outside the open text entry makes the text object, even empty, and nothing else",
       [](PlasmidMouse&, TvecMapForm* w) {
         // With the text tool the press alone opens the entry, so no release is played.
         play(w, {tool(9), down(420, 400)});
         EXPECT_TRUE(w->mouse.textEntering);
         EXPECT_TRUE(w->textEditor()->isVisibleTo(w));
         w->textEditor()->setText("Ori");
         play(w, {down(600, 500), up(600, 500)});
         ASSERT_EQ(w->doc.objects.size(), 3u);
         const plasmid::drawStruct& t = w->doc.objects[2];
         EXPECT_EQ(t.kind, 9);
         EXPECT_EQ(t.text, "Ori");
         EXPECT_EQ(t.startPoint, (Point{420, 400}));
         EXPECT_EQ(t.endPoint.x - 420, w->measureText(w->textFont, "Ori").x);
         // The height is measured from "AA" and not from the typed text, so an empty text also
         // gets a full row.
         EXPECT_EQ(t.endPoint.y - 400, w->measureText(w->textFont, "AA").y);
         EXPECT_EQ(w->doc.selection.items, std::vector<int32_t>{2});
         EXPECT_FALSE(w->mouse.bandSelecting);
         EXPECT_FALSE(w->textEditor()->isVisibleTo(w));
         // No tool is chosen again, so the text tool is still current after a text, unlike after a
         // shape. The first press opens a new entry and the second closes it with nothing typed.
         play(w, {down(420, 450), down(10, 10)});
         ASSERT_EQ(w->doc.objects.size(), 4u);
         EXPECT_EQ(w->doc.objects[3].text, "");
       }},
      {"a press on the typed text with the text tool keeps the entry open",
       [](PlasmidMouse&, TvecMapForm* w) {
         play(w, {tool(9), down(420, 400)});
         w->textEditor()->setText("Ori");
         // The point lies inside the typed "Ori", so this press moves the editor there with its
         // text and does not end the entry.
         play(w, {down(422, 402)});
         EXPECT_TRUE(w->mouse.textEntering);
         EXPECT_EQ(w->textEditor()->text(), "Ori");
         EXPECT_EQ(w->textEditor()->pos(), QPoint(422, 402));
         EXPECT_EQ(w->doc.objects.size(), 2u);
       }},
      {"a press on the object, not its resting handle, moves it",
       [](PlasmidMouse&, TvecMapForm* w) {
         const int32_t p = shape(w, 2, {420, 100}, {500, 160});
         // The move to (300, 300) leaves the handle, and no move back comes before the press. The
         // corner point is then an ordinary part of the rectangle, which shifts by 10 each way
         // without changing size.
         play(w, {move(300, 300), down(500, 160), move(510, 170), up(510, 170)});
         EXPECT_EQ(w->doc.objects[size_t(p)].bounds, (Rect{430, 110, 510, 170}));
       }},
      {"a press in the overlap of two objects takes the later one",
       [](PlasmidMouse&, TvecMapForm* w) {
         shape(w, 6, {420, 100}, {480, 160});
         const int32_t top = shape(w, 7, {450, 130}, {520, 190});
         w->DeselectAll();
         // (460, 140) lies in both boxes. Objects later in the list are drawn on top, so the later
         // one takes the press.
         play(w, {down(460, 140), up(460, 140)});
         EXPECT_EQ(w->doc.selection.items, std::vector<int32_t>{top});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TvecMapForm* w = create();
    // An ASSERT that fails inside a case ends that lambda only; the loop goes on, and the trace
    // names the case in the message.
    c.run(*this, w);
    EXPECT_EQ(plasmid::checkInvariants(w->doc), "");
  }
}

TEST_F(PlasmidMouse, RealMouseEventsReachTheTools) {
  TvecMapForm* w = create();
  TtoolForm::instance()->osB->click();
  EXPECT_EQ(w->currentTool, 2);
  // Follows Qt's convention: a move has no button of its own and reports the held one in the mask,
  // and a release reports a mask without the button let go. sendEvent returns after the widget has
  // handled the event.
  auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(at), QPointF(w->vecImage->mapToGlobal(at)), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(w->vecImage, &e);
  };
  send(QEvent::MouseButtonPress, {420, 100}, Qt::LeftButton);
  send(QEvent::MouseMove, {460, 140}, Qt::LeftButton);
  EXPECT_EQ(w->Panel2->text(), "Current: (460, 140)");
  send(QEvent::MouseButtonRelease, {460, 140}, Qt::NoButton);
  ASSERT_EQ(w->doc.objects.size(), 3u);
  EXPECT_EQ(w->doc.objects[2].bounds, (Rect{420, 100, 460, 140}));
}

TEST_F(PlasmidMouse, AFullMapRefusesShapesAndTexts) {
  TvecMapForm* w = create();
  // Fills the list through the document directly, which is quicker than dragging and leaves the
  // window's tools untouched until the next step.
  while (w->doc.objects.size() < size_t(plasmid::kMaxObjects))
    plasmid::addObject(w->doc, plasmid::newShape(1, {0, 0}, {1, 1}, {}));
  play(w, {tool(2), down(420, 100), move(460, 140), up(460, 140)});
  play(w, {tool(9), down(420, 400)});
  w->textEditor()->setText("more");
  play(w, {down(600, 500)});
  EXPECT_EQ(w->doc.objects.size(), size_t(plasmid::kMaxObjects));
  // One message comes from the shape and one from the text. The text is refused when the entry is
  // closed, not when it is opened, and the editor disappears although nothing was stored.
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>(2, plasmid::kTooManyObjects)));
  EXPECT_FALSE(w->textEditor()->isVisibleTo(w));
}

TEST_F(PlasmidMouse, DeleteGroupAndUngroupFromTheMenu) {
  TvecMapForm* w = create();
  // A shown EcoRI site whose label is object 2.
  plasmid::drawStruct label = plasmid::newText("EcoRI 42", {380, 50}, {60, 14}, w->textFont, 0);
  // The link is set on both sides, here and in labelObject below. With one side missing the
  // invariant check would not hold.
  label.shownEnzIndex = 0;
  const int32_t l = plasmid::addObject(w->doc, label);
  plasmid::showEnzStruct site;
  site.enzName = "EcoRI";
  site.sitePos = 42;
  site.labelObject = l;
  site.labelPlaced = true;
  w->doc.map.shownSites.push_back(site);
  const int32_t a = shape(w, 2, {420, 100}, {440, 120});
  const int32_t b = shape(w, 2, {460, 100}, {480, 120});
  // After the second shape only b is selected; adding a makes the pair that is grouped.
  w->SetObjectSelected(a, 4, true);
  w->item("Group1")->trigger();
  ASSERT_EQ(w->doc.groups.size(), 1u);
  w->item("Ungroup1")->trigger();
  EXPECT_TRUE(w->doc.groups.empty());
  // Works without selecting anew, so ungrouping has to leave both shapes selected.
  w->item("Group1")->trigger();
  w->SetObjectSelected(l, 4, true);
  // Cleared so that the later check shows the deletion itself setting it, not the shapes drawn
  // before.
  w->modified = false;
  w->item("Delete1")->trigger();
  EXPECT_TRUE(dialogs.messageTexts().empty());
  // Five objects less the two shapes and the label leaves the title and size texts.
  EXPECT_EQ(w->doc.objects.size(), 2u);  // the shapes and the site with its label went
  EXPECT_TRUE(w->doc.map.shownSites.empty());
  EXPECT_TRUE(w->doc.selection.items.empty());
  EXPECT_TRUE(w->modified);
  EXPECT_EQ(w->item("Delete1")->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(plasmid::checkInvariants(w->doc), "");

  // Two site labels: the message, and both stay, unselected.
  for (int i = 0; i < 2; ++i) {
    plasmid::drawStruct t = plasmid::newText("BamHI", {380, 50 + 20 * i}, {40, 14}, w->textFont, 0);
    t.shownEnzIndex = i;
    // The same site record is reused: push_back stores a copy, so changing labelObject in the
    // second round does not touch the first entry.
    site.labelObject = plasmid::addObject(w->doc, t);
    w->doc.map.shownSites.push_back(site);
    w->SetObjectSelected(site.labelObject, 4, true);
  }
  w->Delete1Click();
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"Delete enzymes one at a time or use the restriction enzyme dialog"});
  EXPECT_EQ(w->doc.map.shownSites.size(), 2u);
  EXPECT_TRUE(w->doc.selection.items.empty());
  EXPECT_EQ(plasmid::checkInvariants(w->doc), "");
  (void)b;
}

TEST_F(PlasmidMouse, ThePaletteSetsToolsColoursAndWidthsUpTo15) {
  TvecMapForm* w = create();
  TtoolForm* t = TtoolForm::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->vecMap, w);
  EXPECT_EQ(t->windowTitle(), "Tools");
  EXPECT_FALSE(t->bB->isEnabled());
  EXPECT_EQ(t->tB->toolTip(), "Text");
  struct {
    QToolButton* b;
    int tool;
  } const tools[] = {{t->pB, 1}, {t->osB, 2}, {t->ocB, 3}, {t->csB, 6}, {t->ccB, 7}, {t->tB, 9}, {t->arrowButton, 10}, {t->aB, 0}};
  // aB comes last, so the loop ends with the select tool. Counting the pressed buttons shows that
  // choosing one releases the one before.
  for (const auto& c : tools) {
    c.b->click();
    EXPECT_EQ(w->currentTool, c.tool);
    int down = 0;
    for (QToolButton* o : {t->aB, t->pB, t->osB, t->ocB, t->csB, t->ccB, t->bB, t->tB, t->arrowButton})
      down += o->isChecked();
    EXPECT_EQ(down, 1);
  }
  dialogs.answerColor(0x0000FFu);
  t->cB->click();
  EXPECT_EQ(w->newFillColor, 0x0000FFu);
  // The low byte of a colour value is red, so 0x0000FF shows as QColor(255, 0, 0) on the panel.
  EXPECT_EQ(w->fillStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
  // An answer of nullopt is a cancelled colour dialog, after which the line colour must still be
  // 0.
  dialogs.answerColor(std::nullopt);
  w->lineStatusClick();
  EXPECT_EQ(w->newLineColor, 0u);
  // A double click on the line panel runs "Pen Color".
  dialogs.answerColor(0x00FF00u);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(w->lineStatus, &dbl);
  EXPECT_EQ(w->newLineColor, 0x00FF00u);
  dialogs.answerColor(0u);
  w->lineStatusClick();
  ASSERT_EQ(t->PopupMenu1->actions().size(), 15);
  EXPECT_EQ(t->PopupMenu1->actions().back()->text(), "15 pt");
  // The items count from 0 and the widths from 1, so item 14 is 15 pt.
  t->lineWidthItems[14]->trigger();
  EXPECT_EQ(w->newLineWidth, 15);
  int checked = 0;
  for (QAction* a : t->lineWidthItems) checked += a->isChecked();
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(t->lineWidthItems[14]->isChecked());
  const int32_t p = shape(w, 6, {420, 100}, {480, 160});
  EXPECT_EQ(w->doc.objects[size_t(p)].lineWidth, 15);
  EXPECT_EQ(w->doc.objects[size_t(p)].fillColor, 0x0000FFu);

  // A second window gets a palette of its own; closing either frees it.
  TvecMapForm* w2 = create();
  EXPECT_NE(TtoolForm::instance(), nullptr);
  EXPECT_EQ(TtoolForm::instance()->vecMap, w2);
  EXPECT_EQ(w2->currentTool, 0);
  w2->modified = false;
  // Closing the newer window frees its palette and does not give one back to w. That is why
  // instance() is null until w asks for its own through Toolbox1Click.
  w2->close();
  EXPECT_EQ(TtoolForm::instance(), nullptr);
  w->Toolbox1Click();
  ASSERT_NE(TtoolForm::instance(), nullptr);
  EXPECT_EQ(TtoolForm::instance()->vecMap, w);
  EXPECT_TRUE(TtoolForm::instance()->isVisible());
}

TEST_F(PlasmidMouse, TheTextFontServesNewTexts) {
  TvecMapForm* w = create();
  // The chooser is a process-wide hook. It is reset right after the menu call, since otherwise a
  // later test would get this Arial answer and run the check inside it.
  plat::setFontChooser([](const QTextCharFormat& start) -> std::optional<QTextCharFormat> {
    EXPECT_EQ(start.fontFamilies().toStringList().value(0), "Times New Roman");
    QTextCharFormat f;
    f.setFontFamilies(QStringList{"Arial"});
    f.setFontPointSize(20);
    f.setFontWeight(QFont::Bold);
    return f;
  });
  w->item("Font1")->trigger();
  plat::setFontChooser({});
  EXPECT_EQ(w->textFont.name, "Arial");
  EXPECT_EQ(w->textFont.size, 20);
  EXPECT_TRUE(w->textFont.bold);
  play(w, {tool(9), down(420, 400)});
  w->textEditor()->setText("x");
  play(w, {down(600, 500)});
  EXPECT_EQ(w->doc.objects.back().font, w->textFont);
}

TEST_F(PlasmidMouse, ObjectPropertiesDialog) {
  TvecMapForm* w = create();
  ScriptedForms forms;
  const int32_t low = shape(w, 3, {420, 100}, {480, 160});
  const int32_t line = shape(w, 1, {420, 260}, {480, 200});  // bottom-left to top-right
  // The cast is sound because it is applied to dialogs announced to the script as TobjPropForm.
  auto form = [](QDialog& d) { return static_cast<TobjPropForm*>(&d); };

  // The upper of two selected objects; "Filled" turns the hollow ellipse solid; width 25.
  w->SetObjectSelected(low, 4, true);
  // The script is given before the menu item is triggered, because the dialog runs inside that
  // call and there is no chance to act on it afterwards.
  forms.expect("TobjPropForm", [&](QDialog& d) {
    TobjPropForm* f = form(d);
    EXPECT_FALSE(f->fillGroup->isHidden());
    EXPECT_TRUE(f->textBox->isHidden());
    EXPECT_EQ(f->lineBox->count(), 25);
    EXPECT_EQ(f->xBox->text(), "420");
    EXPECT_EQ(f->heightBox->text(), "60");
    f->widthBox->setText("100");
    // Index 24 is the 25th entry, width 25. The dialog goes beyond the 15 widths of the palette.
    f->lineBox->setCurrentIndex(24);
    f->filledCheck->setChecked(true);
    f->Button1->click();
    return d.result();
  });
  w->item("ObjectProperties1")->trigger();
  // line is above low and was selected last; it is the topmost selected.
  EXPECT_EQ(w->doc.objects[size_t(line)].bounds, (Rect{420, 200, 520, 260}));
  EXPECT_EQ(w->doc.objects[size_t(line)].startPoint, (Point{420, 260}));
  // The direction survives the resize: the start stays at the bottom-left and the end moves to the
  // top-right, although bounds is kept as top-left and bottom-right.
  EXPECT_EQ(w->doc.objects[size_t(line)].endPoint, (Point{520, 200}));
  // "Filled" was ticked in the dialog, but a line has no filled form and keeps its kind.
  EXPECT_EQ(w->doc.objects[size_t(line)].kind, 1);
  EXPECT_EQ(w->doc.objects[size_t(line)].lineWidth, 25);

  // A double click with the select tool on the ellipse; a bad number changes nothing.
  const plasmid::drawStruct before = w->doc.objects[size_t(low)];
  forms.expect("TobjPropForm", [&](QDialog& d) {
    form(d)->filledCheck->setChecked(true);
    form(d)->widthBox->setText("12x");
    form(d)->Button1->click();
    return d.result();
  });
  plat::guard([&] { w->EditObjectProperties(430, 110); });
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"'12x' is not a valid integer value"});
  // The box had been ticked before the number was refused, so this also shows that the dialog's
  // values are applied together or not at all.
  EXPECT_EQ(w->doc.objects[size_t(low)], before);

  // Closed by its frame: Cancel, although the last use applied.
  forms.expect("TobjPropForm", [&](QDialog& d) {
    form(d)->filledCheck->setChecked(true);
    d.close();
    return int(plat::mrCancel);
  });
  w->EditObjectProperties(430, 110);
  EXPECT_EQ(w->doc.objects[size_t(low)], before);
  forms.expect("TobjPropForm", [&](QDialog& d) {
    form(d)->filledCheck->setChecked(true);
    form(d)->Button1->click();
    return d.result();
  });
  w->EditObjectProperties(430, 110);
  // The hollow kind 3 becomes 7 once the dialog is confirmed with "Filled" ticked.
  EXPECT_EQ(w->doc.objects[size_t(low)].kind, 7);

  // Another tool, or a point off every object: nothing opens.
  w->currentTool = 2;
  // The point is on the ellipse, so here the tool alone stops the dialog; the call below has the
  // right tool and misses the objects instead.
  w->EditObjectProperties(430, 110);
  w->currentTool = 0;
  w->EditObjectProperties(700, 550);

  // The title text: its colour follows the line swatch and its text renames the map.
  forms.expect("TobjPropForm", [&](QDialog& d) {
    TobjPropForm* f = form(d);
    EXPECT_TRUE(f->fillGroup->isHidden());
    EXPECT_FALSE(f->fontButton->isHidden());
    EXPECT_EQ(f->textBox->text(), "pTest");
    f->textBox->setText("pNew");
    // The answer has to be set before the click, because the colour dialog opens and ends within
    // it.
    dialogs.answerColor(0x00FF00u);
    f->lineButton->click();
    f->Button1->click();
    return d.result();
  });
  const Rect t = w->doc.objects[0].bounds;
  w->EditObjectProperties(t.left + 1, t.top + 1);
  EXPECT_EQ(w->doc.objects[0].text, "pNew");
  EXPECT_EQ(w->doc.objects[0].font.color, 0x00FF00u);
  // Object 0 holds the map's title, so the new text has to arrive in both places.
  EXPECT_EQ(w->doc.map.title, "pNew");
  EXPECT_EQ(plasmid::checkInvariants(w->doc), "");
}
