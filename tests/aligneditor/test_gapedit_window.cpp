// Gap editing with the mouse in the alignment window: gap clicks with their refusals,
// the option buttons, anchors and flags placed by clicks, slides and a grab-and-drag of a
// locked group, each reaching the window through its mouse dispatch.
#include "aligneditor/TAlignForm.h"
#include "documents/projectfile.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using W = TAlignForm;

// Drives a real TAlignForm with mouse messages and checks what they do to the gaps, anchors, flags
// and selections of its document. A test opens a window on a few short rows, turns columns and
// rows into pixels, sends press, move and release, then compares the row texts with the expected
// ones. open() has to come first, because the coordinate helpers read cell sizes and scroll from
// the window. The scripted dialogs collect messages for the whole test, so the case loops clear
// them between cases. TearDown delivers Qt's deferred deletions itself, as no event loop runs here
// to do it.
class GapEditWindow : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  std::unique_ptr<TAlignForm> w;

  // May be called repeatedly in one test, as the case loops do: the new window is built before the
  // assignment destroys the old one. Clearing the settings cache first keeps values cached for an
  // earlier window out of this one. The titles seq1, seq2 and so on appear in refusal messages.
  void open(const std::vector<std::string>& rows) {
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 500);
    w->show();
    for (size_t i = 0; i < rows.size(); ++i)
      w->doc.addSequence("seq" + std::to_string(i + 1), rows[i], "DNA", docs::ClassNucleotide);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
    w->doc.modified = false;
  }
  void TearDown() override {
    if (w) w->doc.modified = false;
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A point in the cell of 1-based column c of sequence row; quarter: 1 left half, 3 right half.
  int xAt(int c, int quarter = 2) const {
    // hpos() counts the columns scrolled off, so unscrolled column 3 starts two cells right of the
    // names. With 12-pixel cells, quarters 1, 2 and 3 fall 3, 6 and 9 pixels into the cell.
    return w->namesWidth + (c - 1 - w->hpos()) * w->cellWidth + w->cellWidth * quarter / 4;
  }
  // Takes a 0-based document row, not a screen row: with vpos() at 10, row 14 gives the middle of
  // the fifth row shown.
  int yAt(int row) const { return w->rowsTop() + (row - w->vpos()) * w->rowHeight + w->rowHeight / 2; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& s : w->doc.seqs) out.push_back(s->data.residues.str());
    return out;
  }
  // keys is a bit mask of what is held: 1 the left button, 2 the right button, 4 Shift. A release
  // leaves out its own button's bit.
  void press(int x, int y, int keys = 1) { w->MouseDispatch(W::MsgLeftDown, keys, x, y); }
  void move(int x, int y, int keys = 1) { w->MouseDispatch(W::MsgMove, keys, x, y); }
  void release(int x, int y, int keys = 0) { w->MouseDispatch(W::MsgLeftUp, keys, x, y); }
  void rightClick(int x, int y, int keys = 0) {
    w->MouseDispatch(W::MsgRightDown, keys | 2, x, y);
    w->MouseDispatch(W::MsgRightUp, keys, x, y);
  }
  // A band over columns first..last of the given rows.
  void select(int firstRow, int lastRow, int first, int last) {
    press(xAt(first, 1), yAt(firstRow));
    move(xAt(last, 3), yAt(lastRow));
    release(xAt(last, 3), yAt(lastRow));
  }
  // A slide of the selection from column `from` to column `to` in row `row`.
  void slide(int row, int from, int to, int keys = 0) {
    // The column pressed has to lie inside the selection, so that the press takes hold of it
    // instead of starting a new band. Extra keys such as Shift are sent only from the move on.
    press(xAt(from), yAt(row));
    move(xAt(to), yAt(row), keys | 1);
    release(xAt(to), yAt(row), keys);
  }
};

// Each case right-clicks once in a fresh window on the same three rows. For an insertion the half
// of the cell picks the position: on column 3 of ACGT the left half gives AC~GT, and the right
// half means position 4 and gives ACG~T. A deletion ignores the half.
TEST_F(GapEditWindow, GapClicks) {
  enum Mode { Insert, Delete, InsertOthers, DeleteOthers };
  struct Case {
    const char* what;
    Mode mode;
    bool shift;
    int row, column, quarter;
    std::vector<int> anchors;
    std::vector<std::string> after;
    const char* message;
  } cases[] = {
      {"left half inserts before the column", Insert, false, 0, 3, 1, {}, {"AC~GT", "A~CGT", "ACG-T"}, nullptr},
      {"right half inserts after it", Insert, false, 0, 3, 3, {}, {"ACG~T", "A~CGT", "ACG-T"}, nullptr},
      {"Shift inserts in all others", Insert, true, 0, 3, 1, {}, {"ACGT", "A~~CGT", "AC~G-T"}, nullptr},
      {"the others' mode, Shift for the row itself", InsertOthers, true, 1, 2, 1, {}, {"ACGT", "A~~CGT", "ACG-T"},
       nullptr},
      {"the others' mode inserts in the others", InsertOthers, false, 1, 2, 1, {}, {"A~CGT", "A~CGT", "A~CG-T"},
       nullptr},
      {"delete acts on the cell under the pointer, either half", Delete, false, 1, 2, 3, {}, {"ACGT", "ACGT", "ACG-T"},
       nullptr},
      {"delete removes '-' too", Delete, false, 2, 4, 1, {}, {"ACGT", "A~CGT", "ACGT"}, nullptr},
      {"delete at a residue changes nothing", Delete, false, 0, 2, 1, {}, {"ACGT", "A~CGT", "ACG-T"}, nullptr},
      {"delete in the others where they have a gap", DeleteOthers, false, 0, 2, 1, {}, {"ACGT", "ACGT", "ACG-T"},
       nullptr},
      {"the right half of the last column is past the row", Insert, false, 0, 4, 3, {}, {"ACGT", "A~CGT", "ACG-T"},
       nullptr},
      {"an anchor at or right of the column refuses an insertion", Insert, false, 0, 3, 1, {4},
       {"ACGT", "A~CGT", "ACG-T"},
       "You have an anchor at column 4.\nYou cannot insert at position 3.\nThis would move residues across the "
       "anchor position.\nTry grab and drag alignment or remove the anchor."},
      {"an anchor left of the column does not", Insert, false, 0, 3, 3, {3}, {"ACG~T", "A~CGT", "ACG-T"}, nullptr},
      {"an anchor refuses a deletion", Delete, false, 1, 2, 1, {2}, {"ACGT", "A~CGT", "ACG-T"},
       "You have an anchor at column 2.\nYou cannot delete from position 2.\nThis could move residues across the "
       "anchor position.\nTry grab and drag alignment or remove the anchor."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open({"ACGT", "A~CGT", "ACG-T"});
    // Indexed by Mode, so the handlers must keep the order of the enumerators.
    void (W::*modeClick[])(QObject*) = {&W::insertButtonClick, &W::deleteButtonClick, &W::insertOtherButtonClick,
                                        &W::deleteOtherButtonClick};
    (w.get()->*modeClick[c.mode])(nullptr);
    for (int a : c.anchors) w->doc.anchors.push_back({a, a, "Column Anchor #1"});
    const auto before = texts();
    rightClick(xAt(c.column, c.quarter), yAt(c.row), c.shift ? 4 : 0);
    EXPECT_EQ(texts(), c.after);
    EXPECT_EQ(dialogs->messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    dialogs->messages.clear();
    // A click that ran marks the document and can be undone; a refused one does neither.
    const bool ran = !c.message && std::string(c.what) != "the right half of the last column is past the row";
    EXPECT_EQ(w->doc.modified, ran);
    if (ran) {
      w->EditUndoClick();
      EXPECT_EQ(texts(), before);
    }
  }
}

// One click at column 5 meets rows of different lengths. ACGTAC takes the gap at column 5, while
// AC ends earlier and gets a single gap at its end, without padding up to the column. The clicked
// row remains the longest, so the alignment length stays 8.
TEST_F(GapEditWindow, GapClickRowsOfAnyLengthAndBelowTheLast) {
  open({"ACGTACGT", "AC", "ACGTAC"});
  w->insertOtherButtonClick();
  rightClick(xAt(5, 1), yAt(0));
  EXPECT_EQ(texts(), (std::vector<std::string>{"ACGTACGT", "AC~", "ACGT~AC"}));
  EXPECT_EQ(w->doc.alignLength, 8);
  rightClick(xAt(5, 1), yAt(3));  // below the last sequence: nothing, not even the pop-up
  EXPECT_EQ(w->popupSeq, -1);
  // Without a gap mode the click only records where the pop-up opened.
  w->insertOtherButtonClick();
  // The right half of column 2 is recorded as column 3, the same rounding an insertion uses.
  rightClick(xAt(2, 3), yAt(2));
  EXPECT_EQ(w->popupSeq, 2);
  EXPECT_EQ(w->popupCol, 3);
}

// Buttons and menu items show one shared state, whichever of them was used. Choosing another gap
// mode clears the former one, and using the active one again switches it off. The slide kinds
// differ: they form a pair, so clicking the active one leaves it on.
TEST_F(GapEditWindow, OptionButtonsKeepOneGapModeAndSwapSlideKinds) {
  open({"ACGT"});
  w->button("insertButton")->click();
  EXPECT_TRUE(w->insertGapMode);
  w->button("deleteOtherButton")->click();
  EXPECT_FALSE(w->insertGapMode);
  EXPECT_TRUE(w->deleteOthersMode);
  EXPECT_FALSE(w->button("insertButton")->isChecked());
  EXPECT_TRUE(w->item("Deletegapinallothersequenceswithrightmouseclick1")->isChecked());
  w->item("Deletegapinallothersequenceswithrightmouseclick1")->trigger();
  EXPECT_FALSE(w->deleteOthersMode);
  EXPECT_FALSE(w->button("deleteOtherButton")->isChecked());

  w->button("shiftUpButton")->click();
  EXPECT_FALSE(w->lockedBlockMove);
  EXPECT_TRUE(w->item("Slideselectedresiduesfreely1")->isChecked());
  w->button("shiftUpButton")->click();  // the pressed one of the pair stays down
  EXPECT_TRUE(w->button("shiftUpButton")->isChecked());
  w->item("Movedownstreamsequenceasalockedblock1")->trigger();
  EXPECT_TRUE(w->lockedBlockMove);
  EXPECT_FALSE(w->button("shiftUpButton")->isChecked());

  w->button("GandD")->click();
  EXPECT_TRUE(w->grabDrag);
  EXPECT_EQ(w->editMode->currentIndex(), 2);
  w->button("GandD")->click();
  EXPECT_EQ(w->editMode->currentIndex(), 0);
}

// The anchor and flag buttons arm the window for a release, and that release alone places or
// removes the mark, which is why the later steps send no press.
TEST_F(GapEditWindow, AnchorsAndFlagsByClicksAndInTheProjectFile) {
  open({"ACGTACGTACGT", "ACGTACGTACGT"});
  // An anchor: the button, then a release over a column; the same place again removes it.
  w->button("anchorButton")->click();
  EXPECT_TRUE(w->columnAnchorMode);
  press(xAt(7), yAt(0));
  release(xAt(7), yAt(0));
  EXPECT_FALSE(w->columnAnchorMode);  // one shot
  EXPECT_FALSE(w->button("anchorButton")->isChecked());
  ASSERT_EQ(w->doc.anchors.size(), 1u);
  EXPECT_EQ(w->doc.anchors[0].anchoredColumn, 7);
  EXPECT_EQ(w->doc.anchors[0].hint, "Column Anchor #1");
  // It refuses a move across it.
  w->insertButtonClick();
  // The anchor was set by a click in row 0 and this click is in row 1: an anchor holds for the
  // whole alignment. A gap at column 5 would push residues across column 7.
  rightClick(xAt(5, 1), yAt(1));
  EXPECT_EQ(dialogs->messageTexts().size(), 1u);
  dialogs->messages.clear();
  w->anchorButtonClick();
  release(xAt(7), 5);  // anywhere in the column's width, also on the ruler
  EXPECT_TRUE(w->doc.anchors.empty());

  // Three flags, the first removed, one more: its number repeats the third's.
  for (int c : {2, 5, 9}) {
    w->addRemoveFlagsButtonClick();
    release(xAt(c), yAt(1));
  }
  ASSERT_EQ(w->doc.markers.size(), 3u);
  w->addRemoveFlagsButtonClick();
  // The picture's corner lies 6 pixels left of and above the click that placed it, so this point
  // falls inside it and the release removes the flag instead of adding another.
  release(xAt(2) + 2, yAt(1) + 1);  // on the first flag's picture
  ASSERT_EQ(w->doc.markers.size(), 2u);
  w->addRemoveFlagsButtonClick();
  release(xAt(11), 4);  // on the ruler
  ASSERT_EQ(w->doc.markers.size(), 3u);
  // The new number follows the count of flags, not the highest number in use: two are left, so the
  // next is 2 + 1.
  EXPECT_EQ(w->doc.markers[0].hint, "Positional marker #2");
  EXPECT_EQ(w->doc.markers[2].hint, "Positional marker #3");
  EXPECT_TRUE(w->doc.markers[2].inRuler);
  EXPECT_FALSE(w->doc.markers[0].inRuler);
  const int cw = w->cellWidth;
  // A flag's column is a 0-based fraction, measured to the left edge of its picture. With 12-pixel
  // cells, a click in the middle of column 5 gives (48 + 6 - 6) / 12 = 4.0.
  EXPECT_DOUBLE_EQ(w->doc.markers[0].column, double(4 * cw + cw * 2 / 4 - 6) / cw);

  // Both lists go into the project file and come back.
  w->anchorButtonClick();
  release(xAt(3), yAt(0));
  const std::string path = folders.root() + "/marks.tvl";
  ASSERT_TRUE(docs::writeProject(w->doc, path));
  docs::AlignDocument back;
  ASSERT_EQ(docs::readProject(back, path), docs::ProjectRead::Read);
  ASSERT_EQ(back.markers.size(), 3u);
  ASSERT_EQ(back.anchors.size(), 1u);
  EXPECT_EQ(back.anchors[0].anchoredColumn, 3);
  EXPECT_EQ(back.markers[1].hint, w->doc.markers[1].hint);
  EXPECT_DOUBLE_EQ(back.markers[1].column, w->doc.markers[1].column);
}

// A flag's row counts from the document's first row, the rows' scroll when placed
// included, in the window and in the project file; a flag on the ruler keeps its place
// on screen whatever the scroll.
TEST_F(GapEditWindow, FlagsPlacedOnScrolledRowsCountTheScroll) {
  open(std::vector<std::string>(60, "ACGTACGTACGT"));
  // The bar must be able to reach 10, or Qt would clamp the value set next.
  ASSERT_GT(w->VerticalBar->maximum(), 10);
  w->VerticalBar->setValue(10);
  ASSERT_EQ(w->vpos(), 10);
  const int rh = w->rowHeight, top = w->rowsTop();
  w->addRemoveFlagsButtonClick();
  release(xAt(3), yAt(14));
  w->addRemoveFlagsButtonClick();
  release(xAt(6), 4);  // on the ruler
  ASSERT_EQ(w->doc.markers.size(), 2u);
  // The picture's top is 6 pixels above the pointer, and the scroll of 10 is added to its distance
  // from the first shown row. With 16-pixel rows, the click on row 14 gives (64 + 8 - 6) / 16 + 10
  // = 14.125. On the ruler the distance is negative, yet the same 10 is added.
  const double onRows = double(yAt(14) - 6 - top) / rh + 10, onRuler = double(4 - 6 - top) / rh + 10;
  EXPECT_DOUBLE_EQ(w->doc.markers[0].row, onRows);
  EXPECT_DOUBLE_EQ(w->doc.markers[1].row, onRuler);
  EXPECT_TRUE(w->doc.markers[1].inRuler);

  const std::string path = folders.root() + "/scrolled.tvl";
  ASSERT_TRUE(docs::writeProject(w->doc, path));
  docs::AlignDocument back;
  ASSERT_EQ(docs::readProject(back, path), docs::ProjectRead::Read);
  ASSERT_EQ(back.markers.size(), 2u);
  EXPECT_DOUBLE_EQ(back.markers[0].row, onRows);
  EXPECT_DOUBLE_EQ(back.markers[1].row, onRuler);

  // Scrolled back to the top: the flag over the rows moves with its row, the one on the
  // ruler stays, and a click on it still removes it.
  auto pictureTops = [this] {
    std::vector<int> tops;
    QWidget* client = w->body ? w->body : static_cast<QWidget*>(w.get());
    // The checks below rely on the pictures following the order of the markers: index 0 over the
    // rows, index 1 on the ruler.
    for (QObject* o : client->children())
      if (o->objectName() == "markerFlag") tops.push_back(static_cast<QWidget*>(o)->y());
    return tops;
  };
  const std::vector<int> before = pictureTops();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_NEAR(before[1], 4 - 6, 1);  // pixels from rows by truncation
  w->VerticalBar->setValue(0);
  w->RepaintSequences();
  const std::vector<int> after = pictureTops();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NEAR(after[0], before[0] + 10 * rh, 1);
  EXPECT_EQ(after[1], before[1]);
  w->addRemoveFlagsButtonClick();
  release(xAt(6), 4);
  ASSERT_EQ(w->doc.markers.size(), 1u);
  EXPECT_FALSE(w->doc.markers[0].inRuler);
  // The picture has to leave the client's children during the release itself, as no event loop
  // runs in between.
  EXPECT_EQ(pictureTops().size(), 1u);
}

// A free slide uses up gaps ahead of the selection and leaves as many behind it: GT in ACGT~~~AC
// moved 3 places gives AC~~~GTAC, still 9 long. A locked block takes everything downstream with
// it, so the same move gives AC~~~GT~~~AC, 12 long.
TEST_F(GapEditWindow, Slides) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int firstRow, lastRow, first, last;  // the selection
    int from, to;                        // the slide, in columns of the first row
    bool locked;
    // With an anchor at 7 and the selection ending at 4, only columns 5 and 6 are free gaps, so a
    // slide of 3 would carry one residue across. A locked block is refused even for one place with
    // gaps ahead, since all that follows would move.
    std::vector<int> anchors;
    // At the row's end the selected AC pushes the GT behind it into the two trailing gaps. In the
    // case with the locked row, the slide to the left puts the gap it uses up at the end: AC~~GT
    // becomes AC~GT~.
    std::vector<std::string> after;
    const char* message;
  } cases[] = {
      {"free right through gaps", {"ACGT~~~AC", "ACGT~~~AC"}, 0, 1, 3, 4, 3, 6, false, {},
       {"AC~~~GTAC", "AC~~~GTAC"}, nullptr},
      {"locked block right", {"ACGT~~~AC"}, 0, 0, 3, 4, 4, 7, true, {}, {"AC~~~GT~~~AC"}, nullptr},
      {"free left", {"A~~CGT"}, 0, 0, 4, 5, 5, 3, false, {}, {"ACG~~T"}, nullptr},
      {"blocked by an anchor", {"ACGT~~ACGT"}, 0, 0, 3, 4, 3, 6, false, {7}, {"ACGT~~ACGT"},
       "You have an anchor at position 7.\nIn sequence #1 (seq1):\nThere are 2 unlocked gaps between positions 4 "
       "and 7\n(The end of the selection and the right column anchor point.)\nYou are trying to slide the segment 3 "
       "places.\nThis manipulation would move 1 residues across the next anchor point to the right.\nYou may "
       "either remove the anchor to the right\nor depress the \"ignore anchors\" toggle button."},
      {"over an anchor", {"ACGTACGT"}, 0, 0, 3, 6, 4, 5, false, {5}, {"ACGTACGT"},
       "Oops!  Your selection spans over a column anchor.\nEither select a different region or press the "
       "\"ignore anchors\" toggle"},
      {"locked block towards an anchor", {"ACGT~~ACGT"}, 0, 0, 3, 4, 3, 4, true, {9}, {"ACGT~~ACGT"},
       "This manipulation could move sequence across the next anchor to the right.\nPlease either take the editor "
       "out of \"locked block\" mode\nor depress the \"ignore anchors\" toggle button."},
      {"at the row's end: a shorter row keeps its text", {"ACGTACGT~~", "ACG"}, 0, 1, 5, 6, 5, 7, false, {},
       {"ACGT~~ACGT", "ACG"}, nullptr},
      {"a locked row stays", {"AC~~GT", "AC~~GT"}, 0, 1, 5, 6, 5, 4, false, {}, {"AC~GT~", "AC~~GT"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.rows);
    // The table has no field for a row's lock, so the case is found by its label; change both
    // together.
    if (std::string(c.what) == "a locked row stays") w->doc[1].gapsLocked = true;
    if (c.locked)
      w->shiftDownButtonClick();
    else
      w->shiftUpButtonClick();
    for (int a : c.anchors) w->doc.anchors.push_back({a, a, "Column Anchor #1"});
    select(c.firstRow, c.lastRow, c.first, c.last);
    const auto before = texts();
    slide(c.firstRow, c.from, c.to);
    EXPECT_EQ(texts(), c.after);
    EXPECT_EQ(dialogs->messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    dialogs->messages.clear();
    if (!c.message) {
      EXPECT_TRUE(w->doc.modified);
      // Both ends must have moved by the same number of columns, so the selection keeps its width.
      EXPECT_EQ(w->doc[c.firstRow].data.selStart - c.first, w->doc[c.firstRow].data.selEnd - c.last);
      w->EditUndoClick();
      EXPECT_EQ(texts(), before);
    }
  }
}

// A free slide of two places would use up two gaps and give AC~~GT~AC. With Shift the three gaps
// and the AC after them move along unchanged.
TEST_F(GapEditWindow, ShiftSwapsFreeAndLockedBlockForOneSlide) {
  open({"ACGT~~~AC"});
  w->shiftUpButtonClick();  // free
  select(0, 0, 3, 4);
  slide(0, 3, 5, 4);  // Shift held: a locked block
  EXPECT_EQ(texts(), std::vector<std::string>{"AC~~GT~~~AC"});
}

// The press takes hold of CG in row 0, and the locked group makes columns 2 and 3 of its three
// rows move together by 7 - 2 = 5 places. Each row pays from its own gaps: 6, 7 and 6 of them
// become 5 in front, with 1, 2 and 1 left behind. ACGT is outside the group and stays.
TEST_F(GapEditWindow, GrabAndDragOfALockedGroupOfThreeRowsThenUndo) {
  open({"ACG~~~~~~TT", "AAC~~~~~~~GG", "ACC~~~~~~A", "ACGT"});
  docs::groupStruct g;
  g.lockAlignment = true;
  w->doc.groups.push_back(g);
  for (int i = 0; i < 3; ++i) w->doc[i].groupIndex = 0;
  // Rows were assigned by setting groupIndex directly, so the groups' member lists have to be
  // brought in line before the drag.
  w->doc.rebuildGroupMembers();
  const auto before = texts();
  w->shiftUpButtonClick();
  w->GandDClick();
  press(xAt(2), yAt(0));
  EXPECT_EQ(w->grabbedSeq, 0);
  // One column per move. The selection follows during the drag, so it starts at 7 before the
  // button is released.
  for (int c = 3; c <= 7; ++c) move(xAt(c), yAt(0));
  EXPECT_EQ(w->doc[0].data.selStart, 7);
  release(xAt(7), yAt(0));
  EXPECT_EQ(texts(), (std::vector<std::string>{"A~~~~~CG~TT", "A~~~~~AC~~GG", "A~~~~~CC~A", "ACGT"}));
  EXPECT_TRUE(w->doc.modified);
  EXPECT_TRUE(w->doc[0].changed);
  // One snapshot for the whole drag: undo goes back to before the press.
  w->EditUndoClick();
  EXPECT_EQ(texts(), before);
}

}  // namespace
