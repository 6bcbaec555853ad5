// Edit mode in the alignment window: the mode switch, the cursor, keys through the real
// widgets, the Edit menu's residue commands with the clipboard, and Undo.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/model/residueedit.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

using namespace alignedit;

namespace {

class KeyEditWindow : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  testing_support::FakeServices services;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<TAlignForm> w;

  void open(const std::vector<std::string>& rows) {
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 600);
    w->show();
    for (size_t i = 0; i < rows.size(); ++i) w->doc.addSequence("seq" + std::to_string(i + 1), rows[i], "DNA", 1);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  void editMode() {
    w->editMode->setCurrentIndex(1);
    w->editModeChange(w->editMode);
  }
  void select(int row, int first, int last) {
    auto& d = w->doc[row].data;
    d.hasSelection = true;
    d.selStart = first;
    d.selEnd = last;
  }
  std::string text(int row) { return w->doc[row].data.residues.str(); }
  QString posLabel() { return qobject_cast<QLabel*>(w->control("posLabel"))->text(); }
  // A key press as the keyboard sends it to a widget.
  static void press(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(target, &e);
  }
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
};

// Outside Edit mode the position label is left empty, never a placeholder word.
TEST_F(KeyEditWindow, PositionLabelIsEmptyOutsideEditMode) {
  open(std::vector<std::string>(2, "ACGTACGT"));
  select(1, 2, 3);
  w->ClearResidueSelection();
  EXPECT_EQ(posLabel(), "");
}

TEST_F(KeyEditWindow, EnteringEditModePlacesTheCursorBeforeTheFirstSelection) {
  open(std::vector<std::string>(8, "ACGTACGTACGTACGTACGTACGT"));
  select(4, 10, 20);
  select(6, 3, 4);
  editMode();
  EXPECT_TRUE(w->doc.cursorPlaced);
  EXPECT_EQ(w->doc.cursorSeq, 4);
  EXPECT_EQ(w->doc.cursorColumn, 9);
  EXPECT_EQ(posLabel(), "10");
  EXPECT_TRUE(w->editModeMode->isVisible());
  EXPECT_TRUE(w->item("EditResidues1")->isChecked());
  EXPECT_FALSE(w->item("SlideResidues1")->isChecked());
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->Timer1->interval(), 500);
  // The caret stands on the row, between columns 9 and 10, and blinks.
  EXPECT_TRUE(w->cursor->isVisible());
  EXPECT_EQ(w->cursor->x(), 9 * w->cellWidth + w->namesWidth);
  EXPECT_EQ(w->cursor->width(), 2);
  w->Timer1Timer(w->Timer1);
  EXPECT_FALSE(w->cursor->isVisible());
  w->Timer1Timer(w->Timer1);
  EXPECT_TRUE(w->cursor->isVisible());

  // Back to Select / Slide: the cursor goes and the blink stops.
  w->SlideResidues1Click(nullptr);
  EXPECT_FALSE(w->doc.cursorPlaced);
  EXPECT_FALSE(w->cursor->isVisible());
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_FALSE(w->editModeMode->isVisible());
  w->GrabDrag1Click(nullptr);
  EXPECT_TRUE(w->grabDrag);
  EXPECT_TRUE(w->buttonDown("GandD"));
  // A cursor given a row past the end is hidden.
  w->EditResidues1Click(nullptr);
  w->PlaceCursor(2, 3);
  EXPECT_TRUE(w->doc.cursorPlaced);
  w->PlaceCursor(99, 3);
  EXPECT_FALSE(w->doc.cursorPlaced);
  EXPECT_EQ(w->doc.cursorSeq, 2);
}

TEST_F(KeyEditWindow, TypingThroughTheFocusBoxEditsAndUndoRestoresEverything) {
  open({"ACGTACGT", "TTTTTTTT"});
  editMode();
  w->PlaceCursor(0, 2);
  const std::string before = text(0) + "|" + text(1);
  // Real key events on the invisible focus box, as typing sends them.
  press(w->Edit1, Qt::Key_G, "g");
  press(w->Edit1, Qt::Key_Exclam, "!", Qt::ShiftModifier);
  press(w->Edit1, Qt::Key_Minus, "-");
  EXPECT_EQ(text(0), "ACg!-GTACGT");
  EXPECT_EQ(w->doc.cursorColumn, 5);
  EXPECT_EQ(posLabel(), "6");
  EXPECT_TRUE(w->Edit1->text().isEmpty());
  EXPECT_TRUE(w->doc.modified);
  EXPECT_TRUE(w->item("EditUndo")->isEnabled());
  press(w->Edit1, Qt::Key_Backspace, "\b");
  press(w->Edit1, Qt::Key_Left, "");
  press(w->Edit1, Qt::Key_Down, "");
  EXPECT_EQ(w->doc.cursorSeq, 1);
  EXPECT_EQ(w->doc.cursorColumn, 3);
  // Ctrl with a key is no edit.
  int key = 'A';
  EXPECT_FALSE(w->FormKeyDown(key, false, false, true));
  EXPECT_EQ(text(1), "TTTTTTTT");

  w->editModeMode->setCurrentIndex(1);
  w->editModeModeChange(w->editModeMode);
  EXPECT_TRUE(w->overwriteMode);
  press(w->Edit1, Qt::Key_A, "a");
  EXPECT_EQ(text(1), "TTTaTTTT");
  // One level: the state before the last key comes back, cursor included.
  trigger("EditUndo");
  EXPECT_EQ(text(1), "TTTTTTTT");
  EXPECT_EQ(text(0), "ACg!GTACGT");
  EXPECT_EQ(w->doc.cursorSeq, 1);
  EXPECT_EQ(w->doc.cursorColumn, 3);
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());
  EXPECT_NE(text(0) + "|" + text(1), before);
}

TEST_F(KeyEditWindow, TheTitleBoxKeepsTheKeysAndTheEditMenuInEditMode) {
  open({"ACGTACGT", "TTTTTTTT"});
  editMode();
  w->PlaceCursor(0, 2);
  press(w->Edit1, Qt::Key_G, "g");  // a change that leaves a snapshot behind
  ASSERT_EQ(text(0), "ACgGTACGT");
  const std::vector<std::string> rows = {text(0), text(1)};

  w->StartTitleEdit(1);
  ASSERT_TRUE(w->nameEditOpen);
  press(w->nameEdit, Qt::Key_S, "s");  // replaces the whole selected "seq2"
  press(w->nameEdit, Qt::Key_Q, "Q");
  press(w->nameEdit, Qt::Key_Q, "Q");
  EXPECT_EQ(w->nameEdit->text(), "sQQ");
  press(w->nameEdit, Qt::Key_Left, "");
  trigger("Delete1");
  EXPECT_EQ(w->nameEdit->text(), "sQ");
  services.clipboard = "ZZ\r\nsecond line";
  trigger("EditPaste");
  EXPECT_EQ(w->nameEdit->text(), "sQZZ");
  trigger("EditUndo");  // the box's own undo, not the document's
  EXPECT_EQ(w->nameEdit->text(), "sQ");
  trigger("EditPaste");
  w->nameEdit->setSelection(1, 2);
  trigger("EditCopy");
  EXPECT_EQ(services.clipboard, "QZ");
  trigger("EditCut");
  EXPECT_EQ(w->nameEdit->text(), "sZ");
  EXPECT_EQ(services.clipboard, "QZ");
  EXPECT_EQ((std::vector<std::string>{text(0), text(1)}), rows);
  EXPECT_EQ(w->doc[1].title, "seq2");

  press(w->nameEdit, Qt::Key_Return, "\r");
  EXPECT_FALSE(w->nameEditOpen);
  EXPECT_EQ(w->doc[1].title, "sZ");
  EXPECT_EQ((std::vector<std::string>{text(0), text(1)}), rows);  // byte for byte
  EXPECT_EQ(w->doc.cursorSeq, 0);
  EXPECT_EQ(w->doc.cursorColumn, 3);
  // Closed, the box hands the keys back: Undo takes back the title, a key types again.
  trigger("EditUndo");
  EXPECT_EQ(w->doc[1].title, "seq2");
  EXPECT_EQ((std::vector<std::string>{text(0), text(1)}), rows);
  w->PlaceCursor(0, 0);
  press(w->Edit1, Qt::Key_T, "t");
  EXPECT_EQ(text(0), "tACgGTACGT");
}

TEST_F(KeyEditWindow, GrabAndDragTakesTheCaretAwayAndSavesTheViewDefaults) {
  open({"ACGTACGT", "TTTTTTTT"});
  editMode();
  w->PlaceCursor(1, 4);
  ASSERT_TRUE(w->cursor->isVisible());
  w->autoUpdate = true;
  w->overwriteMode = true;
  w->button("GandD")->click();
  EXPECT_TRUE(w->grabDrag);
  EXPECT_EQ(w->editMode->currentIndex(), 2);
  EXPECT_FALSE(w->doc.cursorPlaced);
  EXPECT_FALSE(w->cursor->isVisible());
  EXPECT_FALSE(w->Timer1->isActive());
  w->Timer1Timer(w->Timer1);  // no blink brings it back
  EXPECT_FALSE(w->cursor->isVisible());
  // A key no longer types where the caret stood.
  press(w->Edit1, Qt::Key_A, "a");
  EXPECT_EQ(text(1), "TTTTTTTT");
  // Auto-Update writes the whole set of defaults, as the other option buttons do.
  plat::IniFile ini("Velmora.ini");
  EXPECT_EQ(ini.readInteger("Default Mode", "Mode", -1), 2);
  EXPECT_TRUE(ini.readBool("Default Mode", "Overwrite Mode", false));
  EXPECT_EQ(ini.readInteger("View Default", "Sequence Color", -1), int(w->sequenceColor));
}

TEST_F(KeyEditWindow, ArrowKeysScrollOutsideEditMode) {
  std::vector<std::string> rows(200, std::string(3000, 'A'));
  open(rows);
  ASSERT_FALSE(w->HorizontalBar->isHidden());
  int key = vk::Right;
  EXPECT_TRUE(w->FormKeyDown(key, false, false, false));
  EXPECT_EQ(w->hpos(), w->HorizontalBar->singleStep());
  EXPECT_EQ(key, 0);
  key = vk::Right;
  w->FormKeyDown(key, false, false, true);
  EXPECT_EQ(w->hpos(), w->HorizontalBar->singleStep() + w->visibleColumns);
  key = vk::Next;
  w->FormKeyDown(key, false, false, false);
  EXPECT_EQ(w->vpos(), w->visibleRows);
  key = vk::Up;
  w->FormKeyDown(key, false, false, false);
  EXPECT_EQ(w->vpos(), w->visibleRows - 1);
  key = 'A';
  EXPECT_FALSE(w->FormKeyDown(key, false, false, false));
  EXPECT_EQ(text(0), std::string(3000, 'A'));
}

TEST_F(KeyEditWindow, TheCursorKeepsInViewWhileTyping) {
  std::vector<std::string> rows(200, std::string(3000, 'A'));
  open(rows);
  editMode();
  const int last = w->visibleColumns - 1;
  w->PlaceCursor(0, last);
  int key = 'C';
  w->FormKeyDown(key, false, false, false);
  EXPECT_EQ(w->hpos(), 1);  // typing at the right edge scrolls one column
  // A cursor key that takes the cursor off screen scrolls after it.
  w->PlaceCursor(w->visibleRows - 1, 5);
  key = vk::Down;
  w->FormKeyDown(key, false, false, false);
  EXPECT_EQ(w->vpos(), 1);
  EXPECT_TRUE(w->cursor->isVisible());
  // Scrolled away the caret hides but stays placed; back in view it shows again.
  w->VerticalBar->setValue(100);
  EXPECT_FALSE(w->cursor->isVisible());
  EXPECT_TRUE(w->doc.cursorPlaced);
  w->VerticalBar->setValue(1);
  EXPECT_TRUE(w->cursor->isVisible());
}

TEST_F(KeyEditWindow, CopyCutPasteAndDeleteThroughTheClipboard) {
  open({"AAAACCCCCAAA", "GGGGTTTTTGGG", "ACGT"});
  select(0, 5, 9);
  select(1, 5, 9);
  trigger("EditCopy");
  EXPECT_EQ(services.clipboard, "CCCCC\nTTTTT");
  EXPECT_EQ(text(0), "AAAACCCCCAAA");  // Copy keeps the selection and the text
  // Outside Edit mode Cut copies and leaves the residues in place.
  trigger("EditCut");
  EXPECT_EQ(text(0), "AAAACCCCCAAA");
  editMode();
  trigger("EditCut");
  EXPECT_EQ(text(0), "AAAAAAA");
  EXPECT_EQ(text(1), "GGGGGGG");
  EXPECT_EQ(services.clipboard, "CCCCC\nTTTTT");
  // A two-row block goes in at the cursor as one run, the cursor staying in front.
  w->PlaceCursor(2, 2);
  services.clipboard = "CCCCC\r\nTTTTT\r\n";
  trigger("EditPaste");
  EXPECT_EQ(text(2), "ACCCCCCTTTTTGT");
  EXPECT_EQ(w->doc.cursorColumn, 2);
  EXPECT_EQ(w->doc.alignLength, 14);
  trigger("EditUndo");
  EXPECT_EQ(text(2), "ACGT");
  trigger("Delete1");
  EXPECT_EQ(text(2), "ACT");

  // Paste over a selection in the cursor's row: the snapshot holds the removed columns.
  w->PlaceCursor(2, 0);
  select(2, 1, 2);
  select(0, 1, 1);
  services.clipboard = "GG";
  trigger("EditPaste");
  EXPECT_EQ(text(2), "GGT");
  EXPECT_EQ(text(0), "AAAAAAA");
  EXPECT_FALSE(w->doc[0].data.hasSelection);
  trigger("EditUndo");
  EXPECT_EQ(text(2), "ACT");
  EXPECT_TRUE(w->doc[2].data.hasSelection);
  EXPECT_EQ(w->doc.cursorColumn, 0);
}

TEST_F(KeyEditWindow, InsertGapsChecksItsCountBeforeChangingAnything) {
  open({"ACGTACGTAC", "ACGTACGTAC"});
  struct Answer {
    bool inSequences;
    std::string at, count;
  };
  std::deque<Answer> answers;
  TAlignForm::keyEditHooks().askInsertGaps = [&](QWidget*, bool& inSeq, std::string& at, std::string& count) {
    Answer a = answers.front();
    answers.pop_front();
    inSeq = a.inSequences;
    at = a.at;
    count = a.count;
    return true;
  };
  select(0, 4, 6);
  for (const char* bad : {"0", "-2", "1000001"}) {
    answers.push_back({false, "", bad});
    w->Insertgaps1Click(nullptr);
  }
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>(3, kGapCountRange));
  EXPECT_EQ(text(0), "ACGTACGTAC");
  EXPECT_FALSE(w->doc.modified);
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());

  answers.push_back({false, "", "3"});
  w->Insertgaps1Click(nullptr);
  EXPECT_EQ(text(0), "ACG~~~TACGTAC");
  EXPECT_EQ(w->doc[0].data.selStart, 7);
  EXPECT_EQ(w->doc.alignLength, 13);
  EXPECT_TRUE(w->doc.modified);
  trigger("EditUndo");
  EXPECT_EQ(text(0), "ACGTACGTAC");
  EXPECT_EQ(w->doc[0].data.selStart, 4);
  TAlignForm::keyEditHooks().askInsertGaps = nullptr;
}

TEST_F(KeyEditWindow, BasePopUpMovesOnlyWhenPointedIntoTheSelection) {
  open({"xA-C~Gy", "AAAA"});
  select(0, 2, 6);
  w->popupSeq = 1;
  w->popupCol = 3;
  w->Movebasestoleft1Click(nullptr);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"You did not point to a selected region"});
  EXPECT_FALSE(w->doc.modified);
  w->popupSeq = 0;
  w->Movebasestoleft1Click(nullptr);
  EXPECT_EQ(text(0), "xACG~-y");
  w->MarkENTIREselectionwith1Click(nullptr);
  EXPECT_EQ(text(0), "x?????y");
  trigger("EditUndo");
  EXPECT_EQ(text(0), "xACG~-y");
  ASSERT_TRUE(w->basePopUp);
  // The five residue commands, then the feature commands "Annotate Selection" and "Update annotation".
  EXPECT_EQ(w->basePopUp->actions().size(), 7);
}

}  // namespace
