// Editing a contig window with the mouse and the keyboard, driven through the real window
// offscreen: the dispatch table, the readout, marker flags, gap clicks, slides,
// grab-and-drag, typing, row deletion, title drags, copying rows and Undo. After every
// gesture the rows keep their invariants (qualities as long as the text, as many track
// bases as text bases).
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contigedits.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/TNames.h"
#include "aligneditor/model/mouseroute.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/model/seqclipboard.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"
#include "platform/windowless.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using testing_support::writeText;

// Qt's own entry for a key's shortcut check, the one a real key press goes through first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace {

// Owns the vector that sequenceBuffer hands out, so a test can read there what a copy command left
// behind. The pointer leads into this object, which therefore has to outlive the window.
struct FakeMain : testing_support::StubMainWindow {
  std::vector<seqclip::copyStruct> buffer;
  std::vector<seqclip::copyStruct>* sequenceBuffer() override { return &buffer; }
};

// Works by exclusion: whatever isGapChar does not claim is a base. make uses it to decide which
// columns get a track entry, and checkRows uses it to count them again.
bool isBase(char c) { return !contig::isGapChar(c); }

struct ContigEditTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  testing_support::FakeServices services;
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;

  // Has to run before make, since the window is given a pointer to main. The settings file is
  // written empty so that a test starts from the defaults and not from values on the machine.
  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
    // Drops what IniFile may still hold from an earlier test in this process, so that the empty
    // file just written is the one that counts.
    plat::IniFile::clearCache();
  }
  void TearDown() override {
    // Checks the window that is left when a test ends. A test that calls make in a loop replaces
    // its window every time, so the earlier ones are checked only where the loop calls checkRows
    // itself.
    if (w) checkRows();
  }

  // A shown window: the standard, then one contig row per text (qualities 30 + column),
  // then the consensus row.
  TcontigAlignForm& make(const std::string& standard, const std::vector<std::string>& rows, bool consensus = true) {
    // Replaces the window of an earlier make call. The new one is built before the old one is
    // destroyed, and references taken from the earlier call dangle afterwards.
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->show();
    // The standard takes row 0, so the contig titles match their row index: "contig 1" is row 1.
    // With two texts the consensus is row 3.
    w->doc.addSequence("standard", docs::SharedText(standard));
    w->doc.row(0).isStandard = true;
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string& text = rows[k];
      w->doc.addSequence("contig " + std::to_string(k + 1), docs::SharedText(text));
      contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
      // Both quality strings begin with a zero byte that belongs to no column, so that they can be
      // indexed by column or base number counted from 1.
      std::string track, q(1, char(0)), tq(1, char(0));
      for (size_t i = 0; i < text.size(); ++i) {
        // Here i starts at 0, so column 1 gets 30 and column 3 gets 32, the value the readout test
        // expects. Gaps get a quality too, because this string runs by column.
        q += char(30 + i);
        // Gaps are left out of the track and its qualities. For "AC~TACGTAC" the T in column 4
        // becomes track base 3 and keeps the quality 33 of its column.
        if (isBase(text[i])) {
          track += text[i];
          tq += char(30 + i);
        }
      }
      r.editTrack = docs::SharedText(track);
      r.assemblyConsensus = docs::SharedText(track);
      r.trackQualities = docs::SharedText(tq);
      r.columnQualities = docs::SharedText(q);
      r.baseQualities = docs::SharedText(tq);
    }
    if (consensus) {
      w->doc.addSequence("consensus", docs::SharedText(standard));
      w->doc.row(w->doc.rowCount() - 1).isConsensus = true;
    }
    w->fileName = "x.caf";
    // The rows were put straight into the document, so the window is told by hand that they are
    // there, as it would be after reading a file. This comes after the last row, the consensus
    // included.
    w->afterRowsRead("x.caf");
    w->RepaintSequences();
    // Lets pending layout and paint events run, because cell works out mouse points from the
    // window's cell size and scroll position.
    QApplication::processEvents();
    return *w;
  }
  // Returns a copy, so a text saved before an edit can still be compared with the row after it.
  std::string text(int row) const { return std::string(w->doc.row(row).seqData.sequence.view()); }

  // Checks what an edit must keep: one column quality per character, and as many bases in the text
  // as in the edit track. It is also called in the middle of tests, before an Undo or the next
  // make would hide a broken state.
  void checkRows() {
    for (int i = 0; i < w->doc.rowCount(); ++i) {
      const contig::seqStruct& r = w->doc.row(i);
      // make gives qualities and a track to contig rows alone, so the standard and the consensus
      // have nothing to compare here.
      if (!r.isContigRow()) continue;
      const auto s = r.seqData.sequence.view();
      // The extra one is the leading byte that belongs to no column: a row of 10 characters has 11
      // quality bytes.
      EXPECT_EQ(r.columnQualities.size(), s.size() + 1) << "row " << i;
      int textBases = 0, trackBases = 0;
      // Adds the bool as 0 or 1. The two strings mark gaps differently, hence isBase for the text
      // and isTrackPad for the track.
      for (char c : s) textBases += isBase(c);
      for (char c : r.editTrack.view()) trackBases += !contig::isTrackPad(c);
      EXPECT_EQ(textBases, trackBases) << "row " << i;
    }
    // The consensus row follows every edit.
    const int ci = w->doc.findConsensus();
    if (ci < 0) return;
    const std::string cons = text(ci);
    // Recomputes every column and compares it with the shown consensus, so an edit that refreshes
    // too few columns fails here. Columns count from 1 and the string from 0.
    for (int c = 1; c <= int(cons.size()); ++c) EXPECT_EQ(cons[size_t(c) - 1], w->doc.consensusColumn(c)) << c;
  }

  // The row area's point at a cell: frac is where in the cell, from its left edge.
  QPoint cell(int row, int column, double frac = 0.5) const {
    // Columns count from 1 and rows from 0, and both are taken relative to the scroll position.
    // With cells 10 wide and no scrolling, column 4 at frac 0.5 gives x = 35. The y value is the
    // middle of the row.
    const int cw = w->layout.cellWidth, rh = w->layout.rowHeight;
    return QPoint((column - 1 - w->hpos()) * cw + int(cw * frac), (row - w->vpos()) * rh + rh / 2);
  }
  void mouse(QWidget* target, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers mods = {}) {
    // Qt tells the button that caused an event from the buttons still down after it. A left press
    // has left in both, while a release has left as the cause and none held.
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : b;
    // A move made during a drag reports the held button but no cause. A move with NoButton is
    // plain hovering, which the readout test uses.
    if (type == QEvent::MouseMove && b != Qt::NoButton) held = b;
    QMouseEvent e(type, QPointF(p), target->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : b,
                  held, mods);
    QApplication::sendEvent(target, &e);
  }
  QWidget* rows() const { return w->rowArea; }
  // Events are delivered by sendEvent, so both handlers have finished when this returns and the
  // result can be checked at once.
  void click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    mouse(rows(), QEvent::MouseButtonPress, p, b, mods);
    mouse(rows(), QEvent::MouseButtonRelease, p, b, mods);
  }
  // Presses at from, moves through the points of via in order and releases at the last one. via
  // must hold at least one point, since back() is taken from it.
  void drag(QPoint from, std::vector<QPoint> via, Qt::KeyboardModifiers mods = {}) {
    mouse(rows(), QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    for (QPoint p : via) mouse(rows(), QEvent::MouseMove, p, Qt::LeftButton, mods);
    mouse(rows(), QEvent::MouseButtonRelease, via.back(), Qt::LeftButton, mods);
  }
  // Sends the press straight to the typing box, whether or not it has the focus. This passes by
  // Qt's shortcut handling, so a menu shortcut cannot be tested this way.
  void key(int qtKey, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w->Edit1, &e);
  }
  // Index 1 is Edit mode. Index 2 is the mode that the GandD button sets, and in index 0 neither
  // of the two is on.
  void editMode() {
    w->editMode->setCurrentIndex(1);
    QApplication::processEvents();
  }
  void press(const char* buttonName) { w->button(buttonName)->click(); }
};

// ---- Dispatch ------------------------------------------------------------------------------

TEST(ContigMouseRoute, ReversedButtonsAndNamesPanelMarkers) {
  using namespace aledit;
  using H = MouseHandler;
  // One call of routeMouse and what it must answer. The table pairs rows that differ in one input:
  // keys 1 and 9 reach the same handler but differ in a, and swapped buttons turn a left press in
  // the sequence area into None. Keys 25 to 27 go to the names handlers, where 26 sets a and 27
  // sets b.
  struct Case {
    int msg, keys;
    bool reversed, contig;
    H handler;
    bool a, b, defaultProcessing;
  } cases[] = {
      {MsgLeftDown, 1, false, true, H::SeqMouseDown, false, false, true},
      {MsgLeftDown, 9, false, true, H::SeqMouseDown, true, false, true},
      {MsgLeftDown, 1, true, true, H::None, false, false, true},
      {MsgRightDown, 2, true, true, H::SeqMouseDown, false, false, true},
      {MsgRightUp, 4, false, true, H::SeqRightClick, true, false, true},
      {MsgRightUp, 4, true, true, H::SeqMouseUp, true, false, true},
      {MsgLeftUp, 0, true, true, H::SeqRightClick, false, false, true},
      {MsgLeftUp, 26, false, true, H::NamesMouseUp, true, false, true},
      {MsgLeftUp, 27, false, true, H::NamesMouseUp, false, true, true},
      {MsgLeftDown, 26, true, true, H::NamesMouseDown, true, false, true},
      {MsgRightUp, 25, true, true, H::NamesRightClick, false, false, true},
      {MsgLeftDouble, 25, false, true, H::NamesDblClick, false, false, false},
      {MsgLeftDouble, 1, false, true, H::SeqDblClick, false, false, true},
      {MsgLeftDouble, 1, false, false, H::None, false, false, true},
  };
  for (const Case& c : cases) {
    const MouseRoute r = routeMouse(c.msg, c.keys, c.reversed, c.contig);
    EXPECT_EQ(r.handler, c.handler) << std::hex << c.msg << " keys " << std::dec << c.keys;
    EXPECT_EQ(r.a, c.a) << c.msg << " " << c.keys;
    EXPECT_EQ(r.b, c.b) << c.msg << " " << c.keys;
    EXPECT_EQ(r.defaultProcessing, c.defaultProcessing) << c.msg << " " << c.keys;
  }
}

// The double click lands on column 6, but lastPress must still be the point of the first press, at
// column 4. A double-click handler that stored its own point would fail here.
TEST_F(ContigEditTest, DoubleClickReachesTheTracesWithThePressOfItsFirstClick) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  mouse(rows(), QEvent::MouseButtonPress, cell(1, 4), Qt::LeftButton);
  mouse(rows(), QEvent::MouseButtonRelease, cell(1, 4), Qt::LeftButton);
  mouse(rows(), QEvent::MouseButtonDblClick, cell(1, 6), Qt::LeftButton);
  EXPECT_EQ(w->lastPress.x, cell(1, 4).x());
  EXPECT_EQ(w->lastPress.y, cell(1, 4).y());
}

// ---- Readout -----------------------------------------------------------------------------------

TEST_F(ContigEditTest, ReadoutShowsQualityResidueNumberAndColumn) {
  // The standard has its gap in column 5 and row 1 in column 3. A gap has no residue number, so
  // the text ends after "pos ", and the T after row 1's gap is residue 3 although it stands in
  // column 4.
  make("ACGT-CGTAC", {"AC~TACGTAC", "ACGTACGTAC"});
  // The index is the column itself, thanks to the leading byte. Column 5 is set to 37 in place of
  // the 34 that make gave it, which shows that the readout takes the row's current value.
  w->doc.row(2).columnQualities.edit()[5] = char(37);
  // A quality byte of 255 is shown as "-" and not as a number.
  w->doc.row(2).columnQualities.edit()[6] = char(255);
  // The readout cuts a title to its first 20 characters, which here end exactly after "than".
  w->doc.row(2).title = "a title of more than twenty characters";
  struct Case {
    int row, column;
    bool above;
    std::string label;
  } cases[] = {
      {2, 5, false, "Quality: 37, seq 3 (a title of more than) pos 5"},
      {2, 6, false, "Quality: -, seq 3 (a title of more than) pos 6"},
      {0, 4, false, "seq 1 (standard) pos 4"},
      {0, 5, false, "seq 1 (standard) pos "},  // a gap: no residue number
      {1, 3, false, "Quality: 32, seq 2 (contig 1) pos "},
      {1, 4, false, "Quality: 33, seq 2 (contig 1) pos 3"},
      {-1, 7, true, "7"},
  };
  // Sequences are numbered from 1 in the text, so row 2 reads "seq 3". With above set, the text is
  // just the column number.
  for (const Case& c : cases) EXPECT_EQ(w->readoutTexts(c.row, c.column, c.above).first, c.label) << c.row;
  // Moving over a cell puts the same text in the readout label.
  mouse(rows(), QEvent::MouseMove, cell(2, 5), Qt::NoButton);
  EXPECT_EQ(w->findChild<QLabel*>("pos2Label")->text().toStdString(), cases[0].label);
}

// ---- Marker flags ------------------------------------------------------------------------------

TEST_F(ContigEditTest, RemovingTheSecondOfThreeFlagsRenumbersTheThird) {
  make("ACGTACGTACGTACGTACGT", {"ACGTACGTACGTACGTACGT"});
  // The button arms the mode and the next click uses it up, so it has to be pressed again for
  // every flag.
  for (int c : {3, 8, 13}) {
    press("addRemoveFlagsButton");
    click(cell(1, c));
    EXPECT_FALSE(w->modes.markerFlagMode);  // one flag per press of the button
  }
  ASSERT_EQ(w->markerFlags.size(), 3u);
  // Saved to show that the remaining flag keeps its place when it moves from index 2 to index 1 in
  // the list and its tool tip changes from #3 to #2.
  const QRect third = w->markerFlags[2].picture->geometry();
  press("addRemoveFlagsButton");
  // A click at a column that already has a flag takes that flag away, with the same button and
  // mode that set it.
  click(cell(1, 8));
  ASSERT_EQ(w->markerFlags.size(), 2u);
  EXPECT_EQ(w->markerFlags[1].picture->geometry(), third);
  EXPECT_EQ(w->markerFlags[0].picture->toolTip().toStdString(), "Positional marker #1");
  EXPECT_EQ(w->markerFlags[1].picture->toolTip().toStdString(), "Positional marker #2");
  // At the limit a release in marker mode does nothing.
  w->markerFlags.resize(TcontigAlignForm::kMaxMarkerFlags, w->markerFlags[0]);
  // Fills the list up to the limit without creating pictures: the added entries point to the one
  // that flag 2 already has.
  for (size_t i = 2; i < w->markerFlags.size(); ++i) w->markerFlags[i].picture = w->markerFlags[1].picture;
  press("addRemoveFlagsButton");
  click(cell(1, 18));
  EXPECT_EQ(int(w->markerFlags.size()), TcontigAlignForm::kMaxMarkerFlags);
  // Takes the borrowed entries out again before the window is closed, so that no picture is listed
  // twice.
  w->markerFlags.resize(2);
}

// ---- Selection ---------------------------------------------------------------------------------

TEST_F(ContigEditTest, BandSelectsColumnsAndSetsTheJumpPlace) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACGTACGTAC"});
  // A press in row 1 and a release in row 2 span a rectangle. Both rows get the same columns, 3 to
  // 5, with the two ends included.
  drag(cell(1, 3), {cell(2, 5)});
  for (int r : {1, 2}) {
    EXPECT_TRUE(w->doc.row(r).seqData.hasSelection);
    EXPECT_EQ(w->doc.row(r).seqData.selStart, 3);
    EXPECT_EQ(w->doc.row(r).seqData.selEnd, 5);
  }
  EXPECT_EQ(w->posLabel->text().toStdString(), "3 to 5");
  // The jump place is the row of the release and column 4, midway between 3 and 5.
  EXPECT_EQ(w->jumpRow, 2);
  EXPECT_EQ(w->jumpColumn, 4);
  // A click off the rows clears every selection.
  click(QPoint(cell(1, 3).x(), w->layout.rowHeight * 8));
  EXPECT_FALSE(w->doc.row(1).seqData.hasSelection);
}

// ---- Gap clicks --------------------------------------------------------------------------------

TEST_F(ContigEditTest, GapClicksInTheFourModes) {
  // Row 2 starts with a '-' in column 3, so the test can tell how the commands treat '-' and '~',
  // the gap that the clicks insert.
  make("ACGTACGTAC", {"ACGTACGTAC", "AC-TACGTAC"});
  const std::string before1 = text(1), before2 = text(2);
  press("insertButton");
  click(cell(1, 3, 0.8), Qt::RightButton);  // right half of base 3: after it
  EXPECT_EQ(text(1), "ACG~TACGTAC");
  // A new gap takes a place of its own in the column qualities, marked as having none. Otherwise
  // the values of all later columns would be off by one.
  EXPECT_EQ(contig::qualityAt(w->doc.row(1).columnQualities, 4), contig::kNoQuality);
  click(cell(2, 3, 0.2), Qt::RightButton);  // left half: before it
  EXPECT_EQ(text(2), "AC~-TACGTAC");
  // Shift inverts the mode: every other row.
  click(cell(1, 1, 0.2), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(text(0), "~ACGTACGTAC");
  EXPECT_EQ(text(2), "~AC~-TACGTAC");
  EXPECT_EQ(text(1), "ACG~TACGTAC");
  // Undo answers the platform's key, as in the alignment window.
  EXPECT_EQ(w->item("EditUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
  // The single Undo takes the gap out of both rows, so one click is one record however many rows
  // it changed.
  w->item("EditUndo")->trigger();
  EXPECT_EQ(text(0), "ACGTACGTAC");
  EXPECT_EQ(text(2), "AC~-TACGTAC");

  // Delete in all other rows: only where those rows hold a gap.
  press("deleteOtherButton");
  EXPECT_FALSE(w->modes.insertGapMode);
  click(cell(1, 4), Qt::RightButton);  // row 1 has '~' at 4, row 2 '-', the others bases
  EXPECT_EQ(text(2), "AC~TACGTAC");
  EXPECT_EQ(text(1), "ACG~TACGTAC");
  EXPECT_EQ(text(0), "ACGTACGTAC");
  // Shift: the clicked row alone.
  click(cell(1, 4), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(text(1), "ACGTACGTAC");
  // Undo after undo: back to the start.
  while (w->doc.undoCount() > 0) w->EditUndoClick();
  EXPECT_EQ(text(1), before1);
  EXPECT_EQ(text(2), before2);
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());
  // A second press of a mode button leaves every gap mode off.
  press("deleteOtherButton");
  EXPECT_FALSE(w->modes.deleteOthersMode || w->modes.insertGapMode || w->modes.deleteGapMode ||
               w->modes.insertOthersMode);
}

// ---- Slides ------------------------------------------------------------------------------------

TEST_F(ContigEditTest, FreeAndLockedSlidesAndUndo) {
  // Slides ACGT three columns to the right. A free slide uses up the three '~' behind the block,
  // so the row keeps its 11 characters. A locked one pushes them along and the row grows to 14. In
  // the third case one '~' is used up and the '-' stays, which gives 10 + 3 - 1 = 12.
  struct Case {
    bool locked;
    std::string row, after;
  } cases[] = {
      {false, "ACGT~~~ACGT", "~~~ACGTACGT"},      // the free gaps after the block are taken
      {true, "ACGT~~~ACGT", "~~~ACGT~~~ACGT"},    // the rest of the row moves along
      {false, "ACGT-~ACGT", "~~~ACGT-ACGT"},      // '-' is never taken: the rest moves
  };
  for (const Case& c : cases) {
    make("ACGTACGTACGTAC", {c.row});
    press(c.locked ? "shiftDownButton" : "shiftUpButton");
    // The first drag starts without a selection and makes one. The next starts inside it and
    // therefore moves the block.
    drag(cell(1, 1), {cell(1, 4)});  // select ACGT
    ASSERT_EQ(w->doc.row(1).seqData.selEnd, 4);
    // From column 2 to column 5 is a slide of 3, made in steps of 1 and 2. The steps have to add
    // up to the same result as one move.
    drag(cell(1, 2), {cell(1, 3), cell(1, 5)});  // slide by 3
    EXPECT_EQ(text(1).substr(0, c.after.size()), c.after) << c.row;
    if (!c.locked && c.row.find('-') == std::string::npos) {
      EXPECT_EQ(text(1).size(), c.row.size());
    }
    // The selection travels with its bases: it started at column 1 and now starts at 4.
    EXPECT_EQ(w->doc.row(1).seqData.selStart, 4);
    EXPECT_TRUE(w->doc.row(1).changed);
    checkRows();
    // One Undo takes back the whole drag, with both of its steps.
    w->EditUndoClick();
    EXPECT_EQ(text(1), c.row);
    checkRows();
  }
  // To the left: the gaps before the block go, a free move puts them after it.
  make("ACGTACGTACGTAC", {"AC~~GTAC"});
  press("shiftUpButton");
  drag(cell(1, 5), {cell(1, 6)});
  // GT stands in columns 5 and 6 and moves left by two. The two '~' in front of it reappear behind
  // it, so AC keeps its columns and the length stays 8.
  drag(cell(1, 5), {cell(1, 3)});
  EXPECT_EQ(text(1), "ACGT~~AC");
  w->EditUndoClick();
  EXPECT_EQ(text(1), "AC~~GTAC");
}

// ---- Grab-and-drag -----------------------------------------------------------------------------

TEST_F(ContigEditTest, DragOfFourStepsIsUndoneAtOnce) {
  make("ACGTACGTACGTAC", {"ACGT~~~~ACGT~"});
  press("shiftUpButton");
  press("GandD");
  EXPECT_EQ(w->editMode->currentIndex(), 2);
  // No selection is needed in this mode. The grabbed base moves with the bases that follow it up
  // to the next gap, here the T alone.
  mouse(rows(), QEvent::MouseButtonPress, cell(1, 4), Qt::LeftButton);
  // Moves one column at a time, so the row changes on four separate events. These must still end
  // up in a single undo record.
  for (int c = 5; c <= 8; ++c) mouse(rows(), QEvent::MouseMove, cell(1, c), Qt::LeftButton);
  mouse(rows(), QEvent::MouseButtonRelease, cell(1, 8), Qt::LeftButton);
  EXPECT_EQ(text(1), "ACG~~~~TACGT~");
  EXPECT_EQ(w->doc.undoCount(), 1);
  EXPECT_EQ(w->jumpRow, 1);
  checkRows();
  w->EditUndoClick();
  EXPECT_EQ(text(1), "ACGT~~~~ACGT~");
  // A drag to the right never takes a '~' that ends the row; a slide does.
  make("ACGTACGTACGTAC", {"ACGT~"});
  press("shiftUpButton");
  press("GandD");
  mouse(rows(), QEvent::MouseButtonPress, cell(1, 2), Qt::LeftButton);
  // Grabbing the C takes CGT along. The '~' at the end is left alone, so a gap is added in front
  // and the row grows from 5 to 6 characters.
  mouse(rows(), QEvent::MouseMove, cell(1, 3), Qt::LeftButton);
  mouse(rows(), QEvent::MouseButtonRelease, cell(1, 3), Qt::LeftButton);
  EXPECT_EQ(text(1), "A~CGT~");
}

// ---- Keys --------------------------------------------------------------------------------------

TEST_F(ContigEditTest, TypingKeys) {
  // What goes into the row is the text of the key event and not its key code: Key_A gives "A" or
  // "a" as the text says. An empty inserted means that the key must leave the row alone.
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    bool caps;
    std::string inserted;
  } cases[] = {
      {Qt::Key_A, Qt::ShiftModifier, "A", false, "A"},
      {Qt::Key_A, {}, "a", false, "a"},
      {Qt::Key_A, {}, "A", true, "A"},  // Caps Lock on
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", false, "!"},
      {Qt::Key_5, Qt::KeypadModifier, "5", false, "5"},
      {Qt::Key_Space, {}, " ", false, ""},  // not on a contig row
  };
  for (const Case& c : cases) {
    make("ACGTACGTAC", {"ACGTACGTAC"});
    editMode();
    // A click on the left edge of column 3 puts the cursor between columns 2 and 3. cursor.col
    // counts the columns to its left, so it is 2.
    click(cell(1, 3, 0.0));
    ASSERT_EQ(w->cursor.col, 2);
    key(c.qtKey, c.mods, c.text);
    EXPECT_EQ(text(1), "AC" + c.inserted + "GTACGTAC") << c.text.toStdString();
    if (!c.inserted.empty()) {
      EXPECT_EQ(w->cursor.col, 3);
      EXPECT_EQ(w->doc.undoCount(), 1);
      w->EditUndoClick();
      EXPECT_EQ(text(1), "ACGTACGTAC");
    }
  }
}

// The label counts from 1 where the cursor counts the columns before it, so a cursor with col 2
// shows as "3". Outside Edit mode the label is emptied.
TEST_F(ContigEditTest, ClearingSelectionsShowsTheCursorColumnInEditModeElseNothing) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  editMode();
  click(cell(1, 3, 0.0));
  w->ClearResidueSelection(nullptr);
  EXPECT_EQ(w->posLabel->text().toStdString(), "3");
  w->editMode->setCurrentIndex(0);
  QApplication::processEvents();
  w->ClearResidueSelection(nullptr);
  EXPECT_EQ(w->posLabel->text().toStdString(), "");
}

TEST_F(ContigEditTest, BackspaceWithSelectionsRemovesOnlyThemInOneRecord) {
  make("ACGTACGTACGT", {"ACGTACGTACGT", "ACGTACGTACGT"});
  editMode();
  drag(cell(1, 3), {cell(1, 4)});
  // With Control held the drag adds to the selection in row 1. A plain drag would start afresh.
  drag(cell(2, 7), {cell(2, 9)}, Qt::ControlModifier);
  ASSERT_TRUE(w->doc.row(1).seqData.hasSelection);
  ASSERT_TRUE(w->doc.row(2).seqData.hasSelection);
  // Places the cursor away from both selections. If Backspace also deleted at the cursor, row 1
  // would lose the base in column 6 as well.
  w->PlaceCursor(1, 6);
  key(Qt::Key_Backspace);
  // Row 1 loses columns 3 and 4, and row 2 columns 7 to 9. The rows shrink by different amounts,
  // yet the one Undo below restores both.
  EXPECT_EQ(text(1), "ACACGTACGT");
  EXPECT_EQ(text(2), "ACGTACCGT");
  EXPECT_FALSE(w->doc.row(1).seqData.hasSelection);
  EXPECT_EQ(w->cursor.col, 6);
  // The consensus is redone from the leftmost removal, not from the last row's.
  const std::string shown = text(3);
  for (int c = 1; c <= int(shown.size()); ++c) EXPECT_EQ(shown[size_t(c) - 1], w->doc.consensusColumn(c)) << c;
  w->EditUndoClick();
  EXPECT_EQ(text(1), "ACGTACGTACGT");
  EXPECT_EQ(text(2), "ACGTACGTACGT");
}

TEST_F(ContigEditTest, TheStandardsResiduesGoOnlyAfterTheQuestion) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  editMode();
  click(cell(0, 4, 0.0));
  // The answer is set before the key is pressed, because the question is asked while the key is
  // being handled.
  dialogs->answerMessage(plat::No);
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(0), "ACGTACGTAC");
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0],
            "This edit will PERMANENTLY DELETE RESIDUES from your STANDARD SEQUENCE.\nAre you sure you want to do this?");
  dialogs->answerMessage(plat::Yes);
  // The cursor stands before column 4, so Backspace takes the G in column 3. After the earlier No,
  // the same key has to ask again.
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(0), "ACTACGTAC");
}

TEST_F(ContigEditTest, ArrowsScrollOutsideEditModeAndMoveTheCursorInIt) {
  // 300 columns are more than the window shows, so there is room to scroll by a whole page.
  make(std::string(300, 'A'), {std::string(300, 'C')});
  w->setFocus();
  key(Qt::Key_Right, Qt::ControlModifier);
  // Control+Right moves by one page: from 0 to the number of visible columns.
  EXPECT_EQ(w->hpos(), w->layout.visibleCols);
  editMode();
  // The click has to allow for the scrolling. The left edge of column hpos + 3 gives a cursor of
  // hpos + 2, and the Right key then moves it to hpos + 3.
  click(cell(1, w->hpos() + 3, 0.0));
  key(Qt::Key_Right);
  EXPECT_EQ(w->cursor.col, w->hpos() + 3);
  key(Qt::Key_Up);
  EXPECT_EQ(w->cursor.row, 0);
}

// Edit > Delete is the Delete key: it deletes at the cursor in Edit mode and does nothing
// in the other modes, selected rows or not.
TEST_F(ContigEditTest, EditDeleteIsTheDeleteKeyAndNeverDeletesRows) {
  // The cursor stands after column 2, so in mode 1 Delete takes the G in column 3, on its right.
  // In modes 0 and 2 the text stays whole.
  const struct {
    int mode;
    std::string after;
  } cases[] = {{0, "ACGTACGTAC"}, {2, "ACGTACGTAC"}, {1, "ACTACGTAC"}};
  for (const auto& c : cases) {
    make("ACGTACGTAC", {"ACGTACGTAC", "ACGTACGTAC"});
    w->editMode->setCurrentIndex(c.mode);
    QApplication::processEvents();
    w->PlaceCursor(1, 2);
    // Both contig rows are selected by title. If the command deleted rows, the count of 4 checked
    // below would drop.
    w->SelectSequence(1);
    w->SelectSequence(2);
    w->item("Delete1")->trigger();
    EXPECT_EQ(w->doc.rowCount(), 4) << c.mode;
    EXPECT_EQ(text(1), c.after) << c.mode;
  }
}

// Ctrl+Z reaches Edit > "Undo last change" in Edit mode too, where the typing box has the focus.
TEST_F(ContigEditTest, CtrlZUndoesInEditMode) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  // A shortcut of a window works while that window is active, so this comes before the key is
  // tried.
  w->activateWindow();
  editMode();
  click(cell(1, 3, 0.0));
  key(Qt::Key_T, Qt::ShiftModifier, "T");
  ASSERT_EQ(text(1), "ACTGTACGTAC");
  // A line edit can claim Ctrl+Z for its own undo. Giving it the focus sets up the case in which
  // the menu command could miss the key.
  w->Edit1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w->Edit1);
  EXPECT_EQ(w->item("EditUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(w->Edit1, 0, Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(text(1), "ACGTACGTAC");
}

// ---- Rows --------------------------------------------------------------------------------------

TEST_F(ContigEditTest, DeleteSequencesRefusesStandardAndConsensusAndClampsTheCursor) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACGT"});
  w->SelectSequence(0);
  w->SelectSequence(3);
  // Both selected rows are refused, the consensus first, with one message for each. Nothing is
  // deleted and no undo record is made.
  w->DeleteSequences1Click();
  EXPECT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"Please don't delete the consensus sequence!\nThen I'll have to make another one "
                                      "and I might\nget mixed up with memory allocation!\nThanks.",
                                      "Please don't delete the standard!\nThat might mess things up.\nThanks."}));
  EXPECT_EQ(w->doc.undoCount(), 0);
  // The cursor on a row that goes stays within the rows; typing edits a row that exists.
  w->UnselectAllSequences();
  editMode();
  click(cell(2, 4, 0.0));
  ASSERT_EQ(w->cursor.row, 2);
  w->SelectSequence(1);
  w->SelectSequence(2);
  // Rows 1 and 2 go and the consensus moves up to row 1. The cursor was in row 2, which no longer
  // exists, so it has to be brought back within the two rows.
  w->DeleteSequences1Click();
  EXPECT_EQ(w->doc.rowCount(), 2);
  EXPECT_LT(w->cursor.row, 2);
  // Uses the cursor after the deletion. A stale row number would reach past the end of the
  // document here.
  key(Qt::Key_Right);
  w->EditUndoClick();
  EXPECT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(text(2), "ACGT");
}

TEST_F(ContigEditTest, JoinedOriginalsAreDeletedOnlyAfterTheQuestion) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACGTACGTAC"});
  // Makes row 1 count as a contig that was joined into another. It is the one such row in the
  // selection, hence the "1" in the question.
  w->doc.row(1).joinLevel = 2;
  w->SelectSequence(1);
  dialogs->answerMessage(plat::No);
  w->DeleteSequences1Click();
  EXPECT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(dialogs->messageTexts().back(),
            "Your selection contains 1 original contigs that were joined.\nAre you sure you want to delete these?");
}

TEST_F(ContigEditTest, TitleDragMovesRowsAndUndoPutsThemBack) {
  make("ACGTACGTAC", {"AAAA", "CCCC", "GGGG", "TTTT", "ACAC"});
  QWidget* names = w->Names;
  const int rh = w->layout.rowHeight;
  // A point in the middle of a title, with the rows counted from 0 and no scrolling.
  auto at = [rh](int row) { return QPoint(10, row * rh + rh / 2); };
  mouse(names, QEvent::MouseButtonPress, at(1), Qt::LeftButton);
  // Pressing on one title and releasing on another selects the range between them.
  mouse(names, QEvent::MouseButtonRelease, at(2), Qt::LeftButton);
  ASSERT_TRUE(w->doc.row(1).titleSelected && w->doc.row(2).titleSelected);
  // This press is on a title that is already selected, so it picks up the block instead of
  // starting a new selection. From row 1 to row 4 is a move by 3: three titles pass the block,
  // which ends in rows 4 and 5, still above the consensus.
  mouse(names, QEvent::MouseButtonPress, at(1), Qt::LeftButton);
  mouse(names, QEvent::MouseMove, at(3), Qt::LeftButton);
  mouse(names, QEvent::MouseButtonRelease, at(4), Qt::LeftButton);
  std::vector<std::string> order;
  for (int i = 0; i < w->doc.rowCount(); ++i) order.push_back(w->doc.row(i).title);
  EXPECT_EQ(order, (std::vector<std::string>{"standard", "contig 3", "contig 4", "contig 5", "contig 1", "contig 2",
                                             "consensus"}));
  w->EditUndoClick();
  order.clear();
  for (int i = 0; i < w->doc.rowCount(); ++i) order.push_back(w->doc.row(i).title);
  EXPECT_EQ(order, (std::vector<std::string>{"standard", "contig 1", "contig 2", "contig 3", "contig 4", "contig 5",
                                             "consensus"}));
}

TEST_F(ContigEditTest, TitleDragThatTheTopStopsMovesNothingAndMarksNothing) {
  make("ACGTACGTAC", {"AAAA", "CCCC"});
  // Cleared so that what is seen at the end can come from the drag alone.
  w->doc.modified = false;
  const int rh = w->layout.rowHeight;
  const QPoint top(10, rh / 2);
  mouse(w->Names, QEvent::MouseButtonPress, top, Qt::LeftButton);
  mouse(w->Names, QEvent::MouseButtonRelease, top, Qt::LeftButton);
  ASSERT_TRUE(w->doc.row(0).titleSelected);
  // Dragged above the first row: the block cannot move, so there is nothing to save.
  mouse(w->Names, QEvent::MouseButtonPress, top, Qt::LeftButton);
  mouse(w->Names, QEvent::MouseMove, QPoint(10, -rh / 2), Qt::LeftButton);
  mouse(w->Names, QEvent::MouseButtonRelease, QPoint(10, -rh / 2), Qt::LeftButton);
  EXPECT_EQ(w->doc.row(0).title, "standard");
  EXPECT_FALSE(w->doc.modified);
  EXPECT_FALSE(w->hasUnsavedWork());
}

TEST_F(ContigEditTest, CopySequencesTakesThePlainCharactersOfTypedBases) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  // Puts in the internal forms in which typed characters are stored. The text is indexed from 0,
  // unlike the qualities, so these are columns 3 and 4.
  w->doc.row(1).seqData.sequence.edit()[2] = char(contig::kStoredQuestion);
  w->doc.row(1).seqData.sequence.edit()[3] = contig::storedForm('t');
  w->SelectSequence(1);
  w->EditCopyClick();  // no residue selection: the rows are copied
  // The clipboard gets the title behind a '>' and then the residues, with the stored forms turned
  // back into '?' and 't'. The buffer of the main window gets the same residues.
  EXPECT_EQ(services.clipboard, ">contig 1\nAC?tACGTAC");
  ASSERT_EQ(main.buffer.size(), 1u);
  EXPECT_EQ(main.buffer[0].residues, "AC?tACGTAC");
  // Cut: copied, then the row goes, and Undo brings it back.
  w->EditCutClick();
  EXPECT_EQ(w->doc.rowCount(), 2);
  w->EditUndoClick();
  EXPECT_EQ(w->doc.rowCount(), 3);
  // Residues: copied as typed, and Cut in Edit mode takes them out through the base
  // deletion, so the edit track keeps as many bases as the text.
  editMode();
  // The two numbers are the first and last position counted from 0, so 1 and 3 mean columns 2 to
  // 4. Cut takes C?t out and leaves A and ACGTAC.
  w->SetResidueSelection(1, 1, 3, 0, true);
  w->EditCutClick();
  EXPECT_EQ(services.clipboard, "C?t");
  EXPECT_EQ(text(1), "AACGTAC");
  checkRows();
}

}  // namespace

namespace {

// The first click selects the title and a later one on the selected title opens the edit box over
// it, with the old title selected so that typing replaces it.
TEST_F(ContigEditTest, SecondClickOnASelectedTitleEditsItInPlace) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  w->modes.titleClickEdit = true;
  const int rh = w->layout.rowHeight;
  const QPoint at(10, rh + rh / 2);
  mouse(w->Names, QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(w->Names, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  ASSERT_TRUE(w->doc.row(1).titleSelected);
  // Moves the fake clock on by 1500, so that the second click is a separate one and not close
  // behind the first.
  services.now += 1500;
  mouse(w->Names, QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(w->Names, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  ASSERT_TRUE(w->nameEdit && w->nameEdit->isVisible());
  EXPECT_EQ(w->nameEdit->selectedText().toStdString(), "contig 1");
  // A title with accented letters, given as UTF-8 bytes. The row must store the same bytes, so a
  // conversion through another encoding would show.
  w->nameEdit->setText(QString::fromUtf8("r\xC3\xA9sum\xC3\xA9"));
  // Emits the signal of the Enter key directly. It stores the title and hides the box.
  emit w->nameEdit->returnPressed();
  EXPECT_EQ(w->doc.row(1).title, "r\xC3\xA9sum\xC3\xA9");
  EXPECT_FALSE(w->nameEdit->isVisible());
}

}  // namespace

namespace {

TEST_F(ContigEditTest, RulerDragSelectsColumnsInEveryRow) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACG"});
  QWidget* ruler = w->rulerArea;
  const int cw = w->layout.cellWidth;
  // x = 6 cells + 1 lies in column 7 and the release at 2 cells + 1 in column 3. The drag runs
  // from right to left, yet the selection must come out in ascending order.
  mouse(ruler, QEvent::MouseButtonPress, QPoint(cw * 6 + 1, 3), Qt::LeftButton);
  mouse(ruler, QEvent::MouseMove, QPoint(cw * 4 + 1, 3), Qt::LeftButton);
  mouse(ruler, QEvent::MouseButtonRelease, QPoint(cw * 2 + 1, 3), Qt::LeftButton);
  EXPECT_EQ(w->posLabel->text().toStdString(), "3 to 7");
  EXPECT_EQ(w->doc.row(1).seqData.selStart, 3);
  EXPECT_EQ(w->doc.row(1).seqData.selEnd, 7);
  EXPECT_EQ(w->doc.row(2).seqData.selEnd, 3);  // a shorter row ends with its text
}

// ---- Select commands, Insert multiple gaps, base pop-up -----------------------------------------

TEST_F(ContigEditTest, SelectCommandsExtendTheSelectionsOrStartAtTheCursor) {
  // The expected selection of one row, counted from 1 with both ends included. Where has is false,
  // start and end are not compared.
  struct Span {
    bool has;
    int start, end;
  };
  struct Case {
    const char* item;
    bool atCursor;  // Edit mode, cursor after column 4 of row 1, no selections
    Span row1, row2;
  };
  // Without the cursor both rows start with columns 3 to 4 selected. "To end" keeps the 3 and goes
  // to the row's length, 10 or 6, and "to beginning" keeps the 4. At the cursor, after column 4,
  // the selection is 5 to 10 or 1 to 4, in the cursor's row alone.
  const Case cases[] = {
      {"SelecttoEnd1", false, {true, 3, 4 + 6}, {true, 3, 6}},
      {"Selecttobeginning1", false, {true, 1, 4}, {true, 1, 4}},
      {"SelectResiduesofSelectedSequences1", false, {true, 3, 4}, {true, 1, 6}},  // row 2's title selected
      {"SelecttoEnd1", true, {true, 5, 10}, {false, 0, 0}},
      {"Selecttobeginning1", true, {true, 1, 4}, {false, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.atCursor ? " at the cursor" : ""));
    make("ACGTACGTAC", {"ACGTACGTAC", "ACGTAC"});
    if (c.atCursor) {
      editMode();
      w->PlaceCursor(1, 4);
    } else {
      // Positions count from 0 here, so 2 and 3 select columns 3 to 4.
      w->SetResidueSelection(1, 2, 3, 0, true);
      w->SetResidueSelection(2, 2, 3, 0, true);
      // Needed for the command that works on selected titles, which selects row 2 whole and leaves
      // row 1 as it is. The other two commands give the same result with or without it.
      w->SelectSequence(2);
    }
    w->item(c.item)->trigger();
    for (auto [row, span] : {std::pair{1, c.row1}, std::pair{2, c.row2}}) {
      const contig::seqData& d = w->doc.row(row).seqData;
      EXPECT_EQ(d.hasSelection, span.has) << "row " << row;
      if (!span.has) continue;
      EXPECT_EQ(d.selStart, span.start) << "row " << row;
      EXPECT_EQ(d.selEnd, span.end) << "row " << row;
    }
    if (c.atCursor && std::string(c.item) == "Selecttobeginning1") {
      // Selecting back to the beginning also takes the cursor there, from 4 to 0.
      EXPECT_EQ(w->cursor.col, 0);
    }
  }
}

TEST_F(ContigEditTest, SelectPositionsSelectsTheColumnsInTheSelectedRows) {
  make("ACGTACGTAC", {"ACGTACGTAC", "AC--GTAC"});
  w->SelectSequence(1);
  w->SelectSequence(2);
  bool truePositions = false;
  // Answers in place of the dialog, with the positions in descending order to show that the
  // command sorts them. truePositions is captured by reference, so changing it later changes the
  // next answer.
  TAlignForm::selectHooks().askPositions = [&](QWidget*, std::string& from, std::string& to, bool& tp) {
    from = "5";
    to = "2";
    tp = truePositions;
    return true;
  };
  w->item("Select1")->trigger();
  EXPECT_EQ(w->doc.row(1).seqData.selStart, 2);
  EXPECT_EQ(w->doc.row(1).seqData.selEnd, 5);
  EXPECT_EQ(w->doc.row(2).seqData.selEnd, 5);
  EXPECT_EQ(w->posLabel->text().toStdString(), "2 to 5");
  // True positions count the bases of each row: bases 2..5 of AC--GTAC stand in columns 2..7.
  truePositions = true;
  w->item("Select1")->trigger();
  EXPECT_EQ(w->doc.row(2).seqData.selStart, 2);
  // In AC--GTAC base 2 is in column 2 and bases 3, 4 and 5 are in columns 5, 6 and 7, so the two
  // gaps lie inside the selection.
  EXPECT_EQ(w->doc.row(2).seqData.selEnd, 7);
  EXPECT_FALSE(w->doc.row(0).seqData.hasSelection);
  // The hook is shared by all windows and refers to local variables of this test, so it must not
  // stay set after the test returns.
  TAlignForm::selectHooks().askPositions = nullptr;
}

TEST_F(ContigEditTest, InsertMultipleGapsRecordsEveryChangedRowInOneRecord) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACGTACGTAC"});
  // An older record first: Undo of the gaps must not reach past it.
  press("insertButton");
  click(cell(1, 9, 0.8), Qt::RightButton);
  // The second press leaves the insert mode, so that the command below starts without a gap mode.
  press("insertButton");
  const std::string after1 = text(1), after2 = text(2);
  w->SetResidueSelection(1, 2, 3, 0, true);
  w->SetResidueSelection(2, 4, 5, 0, true);
  // With inSeq false and no position, the gaps go in front of each row's own selection: before
  // column 3 in row 1 and before column 5 in row 2.
  TAlignForm::keyEditHooks().askInsertGaps = [](QWidget*, bool& inSeq, std::string& at, std::string& count) {
    inSeq = false;
    at = "";
    count = "2";
    return true;
  };
  w->item("Insertgaps1")->trigger();
  EXPECT_EQ(text(1), "AC~~GTACGTA~C");
  EXPECT_EQ(text(2), "ACGT~~ACGTAC");
  EXPECT_EQ(text(0), "ACGTACGTAC");
  // The selection moves right with its bases by the two new gaps, from 3 to 5 here and from 5 to 7
  // in row 2.
  EXPECT_EQ(w->doc.row(1).seqData.selStart, 5);
  EXPECT_EQ(w->doc.row(2).seqData.selStart, 7);
  // One record for the earlier click and one for the gaps of both rows together. Undo then has to
  // bring back the texts with that earlier gap still in place.
  EXPECT_EQ(w->doc.undoCount(), 2);
  checkRows();
  w->EditUndoClick();
  EXPECT_EQ(text(1), after1);
  EXPECT_EQ(text(2), after2);
  EXPECT_EQ(w->doc.undoCount(), 1);
  TAlignForm::keyEditHooks().askInsertGaps = nullptr;
}

TEST_F(ContigEditTest, InsertMultipleGapsInSelectedRowsNamesRowsTooShort) {
  make("ACGTACGTAC", {"ACGTACGTAC", "ACG"});
  w->SelectSequence(1);
  w->SelectSequence(2);
  std::string count = "1";
  // With inSeq true the position applies to the rows selected by title. The gap goes before column
  // 5; row 2 has just 3 columns, so it is left alone and named in a message. The count is read by
  // reference, so the second run sees it empty.
  TAlignForm::keyEditHooks().askInsertGaps = [&](QWidget*, bool& inSeq, std::string& at, std::string& n) {
    inSeq = true;
    at = "5";
    n = count;
    return true;
  };
  w->item("Insertgaps1")->trigger();
  EXPECT_EQ(text(1), "ACGT~ACGTAC");
  EXPECT_EQ(text(2), "ACG");
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"position is outside range for contig 2"});
  // No count: the first row that needs one stops the command.
  count = "";
  w->item("Insertgaps1")->trigger();
  EXPECT_EQ(text(1), "ACGT~ACGTAC");
  EXPECT_EQ(dialogs->messageTexts().back(), "You need to specify the number of gaps to insert");
  TAlignForm::keyEditHooks().askInsertGaps = nullptr;
}

TEST_F(ContigEditTest, BasePopUpOpensAtTheRightClickAndOpensTheTracesThere) {
  make("ACGTACGTAC", {"ACGTACGTAC"});
  click(cell(2, 3), Qt::RightButton);  // the consensus row, no gap mode
  // Found by its object name, since the click returns no menu. It must already be open when the
  // click has been handled.
  auto* menu = w->findChild<QMenu*>("basePopUp");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isVisible());
  std::vector<std::string> captions;
  for (QAction* a : menu->actions()) captions.push_back(a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Move selected bases to left", "Move selected bases to right",
                                                "Mark selected bases as 'N'", "Mark ENTIRE selection with '?'",
                                                "Mark selected positions as '?'", "Open at position",
                                                "Annotate Selection", "Update annotation"}));
  menu->hide();
  // The row of the right click is kept after the menu has closed, because the chosen command needs
  // it to know which row it works on.
  EXPECT_EQ(w->gesture.popRow, 2);
  // The command reaches the consensus row, which has no traces to open, so it answers with a
  // message.
  menu->findChild<QAction*>("Openatposition1")->trigger();
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0], "This is the \"consensus\" sequence.\nIt contains no trace/contig data");
}

}  // namespace
