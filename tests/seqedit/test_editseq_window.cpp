// The single-sequence editor as a real widget, offscreen: opening, Apply onto the
// alignment window, the close question, keys and mouse in the pane, the header area,
// the colour setting, roll-up, the read-back with a recording sound double, and the
// pane's pixels.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "harness/folders_fixture.h"
#include "harness/stubmain.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/sound.h"
#include "seqedit/TEditSeq.h"
#include "seqedit/opensequenceeditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Stands in for the program's main window. Both folders point to the test's temporary one, and the
// calls that the tests look at are recorded or passed on.
struct Frame : testing_support::StubMainWindow {
  QWidget frame;
  std::string temp;
  bool expandedDefault = false;
  std::vector<std::string> fieldWindows;
  QWidget* frameWidget() override { return &frame; }
  std::string tempFolder() const override { return temp; }
  std::string databaseFolder() const override { return temp; }
  bool editorExpandedDefault() const override { return expandedDefault; }
  void setEditorExpandedDefault(bool e) override { expandedDefault = e; }
  // Passed to the real opener, so the menus and double clicks of the alignment window create real
  // editors.
  void openSequenceEditor(TAlignForm& owner, int record, bool atCursor) override {
    seqedit::openSequenceEditor(owner, record, atCursor);
  }
  void editFieldInTextWindow(QWidget*, const std::string& caption, QWidget*) override {
    fieldWindows.push_back(caption);
  }
};

// Takes the place of the sound player for as long as it lives. As a local of a test it is gone
// before TearDown runs.
struct RecordingSound : plat::SoundPlayer {
  std::vector<std::string> played;
  std::function<void()> onPlay;
  int stops = 0;
  RecordingSound() { plat::setSoundPlayer(this); }
  void stop() override { ++stops; }
  ~RecordingSound() override { plat::setSoundPlayer(nullptr); }
  // The path is recorded before the hook runs, so a hook that tests played.size() == 1 acts during
  // the first sound. It runs inside the read-back's own call, which lets a test press Escape,
  // close the editor or delete its owner at that point.
  void playSync(const std::string& p) override {
    played.push_back(p);
    if (onPlay) onPlay();
  }
};

// Gives each test an alignment window with three equal records, on temporary folders and with
// scripted dialogs.
class EditSeqWindow : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  testing_support::FakeServices services;
  testing_support::ScriptedDialogs dialogs;
  Frame main;
  // Owned by the fixture and deleted in TearDown, so a test that deletes it has to put a new one
  // in its place.
  TAlignForm* w = nullptr;

  void SetUp() override {
    // Settings cached by an earlier test must go, or that test's values would be read instead of
    // the ones in the new folder.
    plat::IniFile::clearCache();
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->resize(800, 500);
    w->show();
    for (const char* t : {"one", "two", "three"})
      w->doc.addSequence(t, std::string("AC-GTACGTA"), "DNA", 1);
    w->doc.updateAlignmentLength();
    // Adding the records is only preparation; cleared so that a test can see its own Apply set the
    // flag.
    w->doc.modified = false;
  }
  // Editors are closed before their owner is deleted. The answer No is queued just for those with
  // unsaved work, as the others ask nothing.
  void TearDown() override {
    for (TEditSeq* e : editors()) {
      if (e->hasUnsavedWork()) dialogs.answerMessage(plat::No);  // edits a test left: dropped
      e->close();
    }
    flush();
    w->doc.modified = false;
    delete w;
    flush();
  }
  // processEvents() by itself leaves deferred deletes waiting when no event loop is running, so
  // they are sent explicitly. Without this a closed editor would still exist when a test checks
  // that it is gone.
  static void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Hidden editors are left out: one that has been closed may still be listed by Qt until its
  // deferred delete is delivered.
  std::vector<TEditSeq*> editors() const {
    std::vector<TEditSeq*> out;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<TEditSeq*>(t); e && !e->isHidden()) out.push_back(e);
    return out;
  }
  // record counts from zero and -1 composes a new sequence. The window is activated because the
  // pane's caret and keys depend on being active.
  TEditSeq* open(int record) {
    TEditSeq* e = seqedit::openSequenceEditor(*w, record, false);
    e->activateWindow();
    return e;
  }
  // Sent straight to Edit2, the widget that takes the pane's keys, so it arrives whatever has the
  // focus and is handled before the call returns.
  static void key(TEditSeq* e, int k, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(e->Edit2, &press);
  }
  // The key code is 0, so only the event's text tells which character was typed.
  static void type(TEditSeq* e, const char* s) {
    for (const char* p = s; *p; ++p) key(e, 0, QString(QChar(*p)));
  }
  // Pane coordinates of the middle of residue p.
  static QPoint at(TEditSeq* e, int64_t p) {
    // Follows the editor's current geometry and scroll position, so it has to be taken after the
    // paint or scroll that changes them. Tests that want the cell's left edge subtract half a cell
    // again.
    return {e->geo.residueX(p) + e->geo.cellWidth / 2, e->geo.residueY(p, e->scrollPos) + e->geo.lineHeight / 2};
  }
};

TEST_F(EditSeqWindow, OpenersFillTheEditor) {
  w->doc[1].definition = "a definition";
  w->doc[1].features = "FEATURES\r\n  source 1..10\r\n";
  w->doc[1].gapsLocked = true;
  TEditSeq* e = open(1);
  EXPECT_EQ(e->windowTitle().toStdString(), "Edit two: " + w->doc.fileName);
  // Records count from zero inside and from one on screen, so record 1 is the second.
  EXPECT_EQ(e->seqLabel->text().toStdString(), "Sequence: 2 out of 3");
  EXPECT_EQ(e->edit.text, "AC-GTACGTA");
  EXPECT_EQ(e->seqName->text().toStdString(), "two");
  EXPECT_EQ(e->ComboBox1->currentText().toStdString(), "DNA");
  EXPECT_EQ(e->defBox->toPlainText().toStdString(), "a definition");
  EXPECT_TRUE(e->lockSeqCheck->isChecked());
  EXPECT_EQ(e->lengthWin->text().toStdString(), "10");
  // AC-GTACGTA has ten characters, one of them a gap.
  EXPECT_EQ(e->trueLengthWin->text().toStdString(), "9");
  EXPECT_TRUE(e->paneActive);
  EXPECT_EQ(e->edit.selStart, 0);

  // A new sequence counts itself: the fourth of four, while the alignment still holds three.
  TEditSeq* n = seqedit::openSequenceEditor(*w, -1, false);
  EXPECT_EQ(n->windowTitle().toStdString(), "New Sequence: " + w->doc.fileName);
  EXPECT_EQ(n->seqLabel->text().toStdString(), "Sequence: 4 out of 4");
  EXPECT_TRUE(n->isNewSequence);
  EXPECT_TRUE(n->edit.text.empty());
}

TEST_F(EditSeqWindow, TitleDoubleClickAndMenusOpenIt) {
  w->doc[2].selected = true;
  // One pixel below the top of the third row of titles, which is record 2.
  w->NamesDblClick(1, 2 * w->rowHeight + 1);
  ASSERT_EQ(editors().size(), 1u);
  EXPECT_EQ(editors()[0]->seqName->text().toStdString(), "three");
  ASSERT_NE(w->item("NewSequence1"), nullptr);
  w->item("NewSequence1")->trigger();
  EXPECT_EQ(editors().size(), 2u);
  // Without a selection the command has no record to open and must say so instead of opening an
  // editor.
  w->doc[2].selected = false;
  w->item("EditSequence1")->trigger();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There is no sequence selected."});
  w->doc[0].consensusRow = true;
  w->doc[0].selected = true;
  w->item("EditSequence1")->trigger();
  EXPECT_EQ(dialogs.messageTexts().back(),
            "This is a 'consensus' sequence\nand cannot be edited this way.\nYou may make edits on the screen, however.");
  // Neither refusal opened a window: there are still the editor of "three" and the new sequence.
  EXPECT_EQ(editors().size(), 2u);
}

// Opens an editor, lets the alignment change behind it, applies, and compares the stored record.
// The type "Unknown" is decided from the residues only for a new record; an existing one keeps it
// with class 0.
TEST_F(EditSeqWindow, ApplyTable) {
  struct Case {
    const char* name;
    int record;  // -1 new
    const char* type;
    const char* residues;
    // Runs between opening and Apply; empty when the alignment stays as it was.
    std::function<void(TAlignForm*)> meanwhile;
    int count;          // records after Apply
    int changedIndex;   // record that holds the edit, -1 none
    const char* storedType;
    int storedClass;
    bool refused;
  };
  const Case cases[] = {
      {"new unknown RNA", -1, "Unknown", "acgu-~", {}, 4, 3, "RNA", 1, false},
      {"new unknown protein", -1, "Unknown", "QACGU", {}, 4, 3, "Protein", 0, false},
      {"new unknown empty", -1, "Unknown", "", {}, 4, 3, "DNA", 1, false},
      {"new nucleic acid", -1, "Nucleic Acid", "ACGT", {}, 4, 3, "Nucleic Acid", 5, false},
      {"new typed type", -1, "Odd rows", "ACGT", {}, 4, 3, "Odd rows", 5, false},
      {"existing unknown", 1, "Unknown", "ACGT", {}, 3, 1, "Unknown", 0, false},
      {"existing after a move", 1, "DNA", "TTTT",
       [](TAlignForm* f) { std::swap(f->doc.seqs[0], f->doc.seqs[1]); }, 3, 0, "DNA", 1, false},
      {"existing deleted meanwhile", 1, "DNA", "TTTT", [](TAlignForm* f) { f->doc.seqs.erase(f->doc.seqs.begin() + 1); },
       2, -1, "", 0, true},
      // A new record made where the deleted one lay in memory is still another record.
      {"existing deleted, another in its place", 1, "DNA", "TTTT",
       [](TAlignForm* f) {
         *f->doc.seqs[1] = docs::seqStruct{};
         // The object stays at the same address and index, so neither of them is enough to
         // recognise the record the editor was opened on.
         f->doc.seqs[1]->title = "four";
       },
       3, -1, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh window. The framework's own SetUp and TearDown surround the whole
    // test, so the pair is called here by hand, in this order, and leaves one window for the final
    // TearDown.
    TearDown();
    SetUp();
    TEditSeq* e = open(c.record);
    e->ComboBox1->setCurrentText(c.type);
    e->seqName->setText("edited");
    e->edit.text = c.residues;
    e->lockSeqCheck->setChecked(true);
    if (c.meanwhile) c.meanwhile(w);
    // The dialogs are not renewed between cases, so messages are compared with the count before
    // Apply.
    const auto before = dialogs.messages.size();
    e->applyButton->click();
    EXPECT_EQ(w->doc.seqCount(), c.count);
    if (c.refused) {
      EXPECT_EQ(dialogs.messages.size(), before + 1);
      // A refused Apply keeps the edit marked as unapplied, so it is not lost when the editor is
      // closed.
      EXPECT_TRUE(e->changed);
      for (const auto& s : w->doc.seqs) EXPECT_NE(s->title, "edited");
    } else {
      EXPECT_EQ(dialogs.messages.size(), before);
      // The edit has to follow the record, not the index: after the swap the record opened at 1 is
      // found at 0.
      const auto& rec = w->doc[c.changedIndex];
      EXPECT_EQ(rec.title, "edited");
      EXPECT_EQ(rec.data.residues.str(), c.residues);
      EXPECT_EQ(rec.typeText, c.storedType);
      EXPECT_EQ(rec.data.residueClass, c.storedClass);
      EXPECT_TRUE(rec.gapsLocked);
      EXPECT_TRUE(w->doc.modified);
      EXPECT_FALSE(e->changed);
      EXPECT_FALSE(e->isNewSequence);
    }
  }
}

TEST_F(EditSeqWindow, ApplyExistingTakesTheUndoSnapshotAndKeepsUntouchedHeaders) {
  // A plain text box returns line ends as a bare \n. Writing its content back for a field nobody
  // touched would change these \r\n ends.
  w->doc[0].features = "FEATURES\r\n  source 1..10\r\n";
  TEditSeq* e = open(0);
  e->edit.text = "GGGG";
  e->applyButton->click();
  EXPECT_EQ(w->doc[0].data.residues.str(), "GGGG");
  EXPECT_EQ(w->doc[0].features, "FEATURES\r\n  source 1..10\r\n");
  // This succeeds only if Apply stored a snapshot before it replaced the record.
  ASSERT_TRUE(w->doc.restoreUndo());
  EXPECT_EQ(w->doc[0].data.residues.str(), "AC-GTACGTA");
}

// The alignment's Undo: an editor that holds what it last applied shows its record as
// Undo left it; one holding changes not yet applied keeps them; a record that Undo took
// away is composed as a new sequence again.
TEST_F(EditSeqWindow, TheAlignmentsUndoRefreshesTheEditor) {
  TEditSeq* e = open(1);
  e->edit.text = "GGGG";
  e->seqName->setText("renamed");
  e->applyButton->click();
  ASSERT_EQ(w->doc[1].title, "renamed");
  // The call is made on the alignment window; the open editor has to notice by itself that its
  // record changed.
  w->EditUndoClick(w);
  EXPECT_EQ(w->doc[1].title, "two");
  EXPECT_EQ(e->edit.text, "AC-GTACGTA");
  EXPECT_EQ(e->seqName->text().toStdString(), "two");
  // The displays are refreshed with the text: 10 again instead of the 4 of GGGG.
  EXPECT_EQ(e->lengthWin->text().toStdString(), "10");

  // Two editors on one alignment: Undo must refresh the one that has applied its text and leave
  // the other alone.
  TEditSeq* typing = open(0);
  e->edit.text = "CCCC";
  e->applyButton->click();
  // Written without a key event, so the editor cannot rely on having seen typing to know that it
  // holds something unapplied.
  typing->edit.text = "unapplied";
  w->EditUndoClick(w);
  EXPECT_EQ(typing->edit.text, "unapplied");
  EXPECT_EQ(e->edit.text, "AC-GTACGTA");

  TEditSeq* added = open(-1);
  e->edit.text = "TTTT";
  e->applyButton->click();  // the snapshot Undo goes back to, before the new record
  added->edit.text = "ACGT";
  added->applyButton->click();
  ASSERT_EQ(w->doc.seqCount(), 4);
  // One Undo goes back past both Applies, so the added record disappears together with the TTTT.
  w->EditUndoClick(w);
  ASSERT_EQ(w->doc.seqCount(), 3);
  EXPECT_TRUE(added->isNewSequence);
  EXPECT_EQ(added->seqLabel->text().toStdString(), "Sequence: 4 out of 4");
  // As a new sequence again the editor appends a record instead of looking for the one that Undo
  // removed.
  added->applyButton->click();
  EXPECT_EQ(w->doc.seqCount(), 4);
  EXPECT_EQ(w->doc[3].data.residues.str(), "ACGT");
}

// The first Apply turns the new sequence into an existing record, so the second replaces record 3
// and the count stays at 4.
TEST_F(EditSeqWindow, TwoAppliesOfANewSequenceAppendOnceThenReplace) {
  TEditSeq* e = open(-1);
  e->edit.text = "ACGT";
  e->applyButton->click();
  e->edit.text = "ACGTT";
  e->applyButton->click();
  ASSERT_EQ(w->doc.seqCount(), 4);
  EXPECT_EQ(w->doc[3].data.residues.str(), "ACGTT");
}

TEST_F(EditSeqWindow, CloseQuestion) {
  // Untouched: nothing to apply, nothing asked.
  TEditSeq* e = open(0);
  e->close();
  // The editor is deleted later, not inside close(), so pending deletes must be delivered before
  // it is looked for.
  flush();
  EXPECT_TRUE(editors().empty());
  EXPECT_TRUE(dialogs.messages.empty());

  e = open(0);
  type(e, "g");
  // Answers are queued ahead, because the question is asked and answered inside close().
  dialogs.answerMessage(plat::No);
  e->close();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Update Sequence Before Closing?");
  EXPECT_EQ(dialogs.messages[0].caption, "Update First?");
  flush();
  EXPECT_TRUE(editors().empty());

  // Yes applies, then closes.
  e = open(0);
  e->edit.text = "TT";
  dialogs.answerMessage(plat::Yes);
  e->close();
  // Checked without a flush: the answer Yes applies the text before close() returns.
  EXPECT_EQ(w->doc[0].data.residues.str(), "TT");

  // After Apply, a close without a repaint asks nothing; the header state is remembered.
  e = open(1);
  e->expandButtonClick();
  e->applyButton->click();
  e->close();
  // Still the two questions from above, so this close added none.
  EXPECT_EQ(dialogs.messages.size(), 2u);
  // The state is kept in two places, the alignment window and the main window's default.
  EXPECT_TRUE(w->editorExpanded);
  EXPECT_TRUE(main.expandedDefault);
}

// Cancel gives up what the editor holds: no question, nothing applied, also during a
// read-back. Every other close asks while an edit is not applied, also one made after an
// Apply, in any field and in a text of any length.
TEST_F(EditSeqWindow, CancelDiscardsAndEveryUnappliedEditIsAsked) {
  RecordingSound sound;
  plat::createFolders(folders.program("sounds"));
  // The files only have to exist for the sound choice; the recording player does not open them.
  for (const char* f : {"A.wav", "C.wav", "G.wav", "T.wav", "gap.wav"})
    testing_support::writeText(folders.program("sounds/") + f, "RIFF");
  // Like key(), but for any widget, so that header fields receive real typing and not a setText().
  auto keyTo = [](QWidget* to, const char* s) {
    for (const char* p = s; *p; ++p) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*p)));
      QApplication::sendEvent(to, &press);
    }
  };
  auto applied = [](TEditSeq* e) { e->applyButton->click(); };
  // Each edit leaves something unapplied, in a different field or after an Apply, and then the
  // editor is left by Cancel or by the title bar.
  struct Case {
    const char* what;
    std::function<void(TEditSeq*)> edit;
    bool cancel;  // else the title bar's close
  };
  const Case cases[] = {
      {"typed, Cancel", [](TEditSeq* e) { type(e, "g"); }, true},
      {"applied, typed again, Cancel",
       [&](TEditSeq* e) {
         type(e, "g");
         applied(e);
         type(e, "t");
       },
       true},
      {"typed, Cancel during a read-back",
       [](TEditSeq* e) {
         type(e, "g");
         e->edit.setCaret(0);
         // Only started here; the loop below clicks Cancel while it is under way.
         e->item("ReadSequenceBack1")->trigger();
       },
       true},
      {"typed, close", [](TEditSeq* e) { type(e, "g"); }, false},
      {"applied, a header field typed, close",
       [&](TEditSeq* e) {
         e->expandButton->click();
         applied(e);
         keyTo(e->defBox, "x");
       },
       false},
      {"applied, the name typed, close",
       [&](TEditSeq* e) {
         applied(e);
         keyTo(e->seqName, "x");
       },
       false},
      {"applied, the lock ticked, close",
       [&](TEditSeq* e) {
         applied(e);
         // This tick is refused with No at the close, so the record stays unlocked and the next
         // case can type.
         e->lockSeqCheck->click();
       },
       false},
      {"a long text applied, typed again, close",
       [&](TEditSeq* e) {
         // Past the limit the counts are no longer shown as numbers, so a change of one letter
         // must be noticed in the text itself.
         e->edit.text.assign(seqedit::kCountLimit + 10, 'A');
         e->PaintEditPane();
         applied(e);
         e->edit.setCaret(0);
         type(e, "g");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Becomes null when the editor is deleted, which is how the end of each case is checked.
    QPointer<TEditSeq> e = open(0);
    c.edit(e);
    EXPECT_TRUE(e->hasUnsavedWork());
    // Taken after the edit, because some cases apply part of it; from here on nothing more may
    // reach the record. The same record serves all cases, so what one applied is the next one's
    // starting text.
    const std::string record = w->doc[0].data.residues.str(), title = w->doc[0].title;
    const bool locked = w->doc[0].gapsLocked;
    if (c.cancel) {
      e->cancelButton->click();
    } else {
      // Queued for the title bar's close only, since Cancel must not ask.
      dialogs.answerMessage(plat::No);
      e->close();
    }
    flush();
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(dialogs.messageTexts(),
              c.cancel ? std::vector<std::string>{} : std::vector<std::string>{"Update Sequence Before Closing?"});
    // Nothing more reached the alignment.
    EXPECT_EQ(w->doc[0].data.residues.str(), record);
    EXPECT_EQ(w->doc[0].title, title);
    EXPECT_EQ(w->doc[0].gapsLocked, locked);
    // Reached only when the check above failed: the editor is cleared away so that it does not
    // disturb the next case.
    if (e) {
      e->changed = false;
      e->close();
      flush();
    }
    // The check compares the whole list, so each case has to start with an empty one.
    dialogs.messages.clear();
  }
}

TEST_F(EditSeqWindow, KeysAndClipboardThroughTheWindow) {
  TEditSeq* e = open(0);
  e->edit.text = "ACGTT";
  e->PaintEditPane();
  const QPoint p = at(e, 3);
  // Pressed at the left edge of residue 3, which puts the caret between it and the residue before.
  e->editWinImageMouseDown(p.x() - e->geo.cellWidth / 2, p.y(), false);
  e->editWinImageMouseUp(p.x() - e->geo.cellWidth / 2, p.y());
  EXPECT_EQ(e->edit.selStart, 3);
  type(e, "a");
  EXPECT_EQ(e->edit.text, "ACGaTT");
  // The caret stands after four residues, and the display names the one that follows, counted from
  // one.
  EXPECT_EQ(e->resPos->text().toStdString(), "5");
  key(e, Qt::Key_Left);
  // Left moves the caret from 4 to 3, so Backspace takes the G and not the typed a.
  key(e, Qt::Key_Backspace, "\b");
  EXPECT_EQ(e->edit.text, "ACaTT");
  key(e, Qt::Key_Delete);
  EXPECT_EQ(e->edit.text, "ACTT");
  EXPECT_EQ(e->item("Undo1")->text().toStdString(), "Undo");
  // One step only: the a removed by Delete comes back, the G removed before it does not.
  e->item("Undo1")->trigger();
  EXPECT_EQ(e->edit.text, "ACaTT");
  EXPECT_EQ(e->item("Undo1")->text().toStdString(), "Redo");

  // Select 1..3 by dragging, cut, paste filtered text.
  const QPoint a = at(e, 1), b = at(e, 3);
  e->editWinImageMouseDown(a.x() - e->geo.cellWidth / 2, a.y(), false);
  e->editWinImageMouseMove(b.x() - e->geo.cellWidth / 2, b.y());
  e->editWinImageMouseUp(b.x() - e->geo.cellWidth / 2, b.y());
  EXPECT_EQ(e->edit.selStart, 1);
  EXPECT_EQ(e->edit.selEnd, 3);
  EXPECT_EQ(e->resPos->text().toStdString(), "2 to 3");
  // The selection 1..3 of ACaTT is "Ca", which leaves ATT with the caret at 1.
  e->item("Cut1")->trigger();
  EXPECT_EQ(services.clipboard, "Ca");
  EXPECT_EQ(e->edit.text, "ATT");
  services.clipboard = "AC GT\nTT";
  e->item("Paste1")->trigger();
  // Six letters survive the filter and go in after the first A, so the caret moves from 1 to 7.
  EXPECT_EQ(e->edit.text, "AACGTTTTT");
  EXPECT_EQ(e->edit.selStart, 7);

  // The lock blocks typing, cutting and pasting alike.
  e->lockSeqCheck->setChecked(true);
  // Focus and the active flag are set again, so that it is the lock that stops the edits and not
  // an inactive pane.
  e->Edit2->setFocus();
  e->paneActive = true;
  type(e, "g");
  e->item("SelectAll1")->trigger();
  e->item("Cut1")->trigger();
  e->item("Paste1")->trigger();
  EXPECT_EQ(e->edit.text, "AACGTTTTT");

  // Double click: from the start up to the pressed residue.
  e->lockSeqCheck->setChecked(false);
  const QPoint d = at(e, 7);
  e->editWinImageMouseDown(d.x() - e->geo.cellWidth / 2, d.y(), false);
  e->editWinImageMouseUp(d.x() - e->geo.cellWidth / 2, d.y());
  // The handler gets no position, so it depends on the press just before it. The calls follow Qt's
  // order for a double click: press, release, double click, release. The last release must not
  // collapse the new selection.
  e->editWinImageDblClick();
  e->editWinImageMouseUp(d.x(), d.y());
  EXPECT_EQ(e->edit.selStart, 0);
  EXPECT_EQ(e->edit.selEnd, 7);
}

// A click through the picture itself puts the caret before the residue under the pointer.
TEST_F(EditSeqWindow, AClickPutsTheCaretAtTheClickedResidue) {
  TEditSeq* e = open(0);
  e->edit.text.assign(60, 'A');
  e->PaintEditPane();
  QApplication::processEvents();
  // 9 and 10 lie on either side of the blank cell between two blocks, where a miscounted blank
  // would shift the result by one.
  for (int p : {0, 3, 9, 10, 25, 47}) {
    SCOPED_TRACE(p);
    const QPoint c = at(e, p);
    const QPointF g = e->editWinImage->mapToGlobal(QPointF(c));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(c), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The events go to the picture widget, so the way from Qt's event to the handler is tested
    // too, not only the handlers the other tests call directly.
    QApplication::sendEvent(e->editWinImage, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c), g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(e->editWinImage, &release);
    QApplication::processEvents();
    EXPECT_EQ(e->edit.selStart, p);
    EXPECT_EQ(e->edit.selLength, 0);
    EXPECT_EQ(e->resPos->text().toStdString(), std::to_string(p + 1));
  }
}

TEST_F(EditSeqWindow, ShiftPressGrowsTheSelection) {
  TEditSeq* e = open(0);
  e->edit.text.assign(40, 'A');
  e->PaintEditPane();
  struct C {
    int press;
    int64_t start, end;
  };
  // A press outside 5..10 moves the nearer end: 20 gives 5..20 and 2 gives 2..10. A press inside
  // it or on its end leaves it unchanged, so it does not shrink.
  for (const C& c : {C{20, 5, 20}, C{2, 2, 10}, C{7, 5, 10}, C{10, 5, 10}}) {
    SCOPED_TRACE(c.press);
    // Set again for each case, as the press before may have grown it.
    e->edit.select(5, 10);
    const QPoint p = at(e, c.press);
    e->editWinImageMouseDown(p.x() - e->geo.cellWidth / 2, p.y(), true);
    e->editWinImageMouseUp(p.x() - e->geo.cellWidth / 2, p.y());
    EXPECT_EQ(e->edit.selStart, c.start);
    EXPECT_EQ(e->edit.selEnd, c.end);
  }
}

TEST_F(EditSeqWindow, DragBelowThePaneScrollsAndExtends) {
  TEditSeq* e = open(0);
  // Far more text than the pane can show, so there is room to scroll.
  e->edit.text.assign(5000, 'C');
  e->PaintEditPane();
  const QPoint a = at(e, 2);
  e->editWinImageMouseDown(a.x(), a.y(), false);
  const int below = e->editWinImage->height() + 50;
  // The pointer stays at the same spot below the pane; repeated moves alone must keep the text
  // scrolling.
  for (int i = 0; i < 5; ++i) e->editWinImageMouseMove(a.x(), below);
  QApplication::processEvents();
  const int scrolled = e->scrollPos;
  EXPECT_GT(scrolled, 0);
  // Each row takes three lines, so scrolled / 3 full rows lie above the pane and the selection
  // must reach beyond them.
  EXPECT_GT(e->edit.selEnd, e->geo.residuesPerLine * (scrolled / 3));
  e->editWinImageMouseUp(a.x(), below);
  // The pressed residue stays the fixed end although the text has moved under the pointer.
  EXPECT_EQ(e->edit.selStart, 2);
  EXPECT_GT(e->edit.selLength, e->geo.residuesPerLine);
}

TEST_F(EditSeqWindow, HeaderAreaSettingsAndRollUp) {
  TEditSeq* e = open(0);
  EXPECT_EQ(e->Panel1->height(), 319);
  EXPECT_EQ(e->height(), 319);
  const int paneCollapsed = e->editWinPanel->height();
  EXPECT_FALSE(e->featBox->isVisible());
  e->expandButtonClick();
  EXPECT_TRUE(e->featBox->isVisible());
  // The header fields take their room from the pane, which gets it back when they are folded away.
  EXPECT_LT(e->editWinPanel->height(), paneCollapsed);
  EXPECT_EQ(e->height(), e->featBox->y() + e->featBox->height() + 3);
  EXPECT_TRUE(e->expandButton->isHidden());
  e->retractButtonClick();
  EXPECT_EQ(e->editWinPanel->height(), paneCollapsed);
  EXPECT_EQ(e->height(), 319);

  e->inColorCheck->click();
  // Read through a new IniFile object, so the click itself must have stored the setting, without
  // waiting for a close.
  EXPECT_TRUE(plat::IniFile("Tervala.ini").readBool("Sequence Edit Box", "in color", false));
  TEditSeq* f = open(1);
  EXPECT_TRUE(f->inColorCheck->isChecked());

  const int h = e->height();
  e->RollUp();
  // Rolled up, a strip of 32 remains; the second call has to bring back the height from before the
  // first.
  EXPECT_EQ(e->height(), 32);
  e->RollUp();
  EXPECT_EQ(e->height(), h);

  // The caption uses the name as it stands in the editor; the record is still called "one".
  e->seqName->setText("named");
  e->SpeedButtonClick(5);
  EXPECT_EQ(main.fieldWindows, std::vector<std::string>{"named FEATURES field"});
}

TEST_F(EditSeqWindow, ReadBack) {
  RecordingSound sound;
  plat::createFolders(folders.program("sounds"));
  for (const char* f : {"A.wav", "C.wav", "G.wav", "unknown.wav", "gap.wav"})
    testing_support::writeText(folders.program("sounds/") + f, "RIFF");
  // T then has no file of its own and must fall back to unknown.wav.
  std::remove(folders.program("sounds/T.wav").c_str());  // a set made at setup has one
  TEditSeq* e = open(0);  // AC-GTACGTA
  const std::string dir = folders.program("sounds/");
  auto runToEnd = [&] {
    // Limited to 100 rounds, so a read-back that does not end fails the checks instead of hanging
    // the test.
    for (int i = 0; i < 100 && e->readingBack; ++i) QApplication::processEvents();
  };
  // The range 2..5 of AC-GTACGTA is "-GT", hence a gap, a G and the fallback for T.
  e->edit.select(2, 5);
  e->item("ReadSequenceBack1")->trigger();
  // Edits wait while it runs.
  type(e, "x");
  runToEnd();
  EXPECT_EQ(sound.played, (std::vector<std::string>{dir + "gap.wav", dir + "G.wav", dir + "unknown.wav"}));
  EXPECT_EQ(e->edit.text, "AC-GTACGTA");
  // The selection follows the reading, so it is left on the last residue read, index 4.
  EXPECT_EQ(e->edit.selStart, 4);
  EXPECT_EQ(e->edit.selEnd, 5);

  // Escape stops it after the current sound.
  sound.played.clear();
  e->edit.setCaret(0);
  sound.onPlay = [&] {
    // Pressed during the second sound: that one is already recorded, and a third must not follow.
    if (sound.played.size() == 2) key(e, Qt::Key_Escape);
  };
  e->item("ReadSequenceBack1")->trigger();
  runToEnd();
  EXPECT_EQ(sound.played.size(), 2u);

  // A close during the read-back stops it and closes without the question.
  sound.played.clear();
  sound.onPlay = [&] {
    // Closes the editor from inside its own read-back, which must get out without playing the next
    // residue.
    if (sound.played.size() == 1) e->close();
  };
  QPointer<TEditSeq> guard(e);
  e->item("ReadSequenceBack1")->trigger();
  runToEnd();
  flush();
  EXPECT_EQ(sound.played.size(), 1u);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(dialogs.messages.empty());

  // Closing the owner window mid-way frees the editor under it.
  sound.played.clear();
  e = open(0);
  guard = e;
  sound.onPlay = [&] {
    if (sound.played.size() == 1) {
      w->doc.modified = false;
      // Deletes the owner, and the editor with it, while the read-back is still on the call stack.
      // The pointer is cleared so that nothing uses the old window.
      delete w;
      w = nullptr;
    }
  };
  e->item("ReadSequenceBack1")->trigger();
  // A fixed number of rounds instead of runToEnd(), which would read a member of the deleted
  // editor.
  for (int i = 0; i < 20; ++i) flush();
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(sound.played.size(), 1u);
  // TearDown works on w and deletes it, so it needs a window again.
  w = new TAlignForm(nullptr, 0, &main);
}

// Edits are never dropped silently: not after an Escape (which only stops a read-back), and
// not by a close during a read-back, which stops the sound first and then asks.
TEST_F(EditSeqWindow, EscapeOrAReadBackNeverDropsAnEdit) {
  RecordingSound sound;
  plat::createFolders(folders.program("sounds"));
  for (const char* f : {"A.wav", "C.wav", "G.wav", "T.wav", "gap.wav"})
    testing_support::writeText(folders.program("sounds/") + f, "RIFF");
  QPointer<TEditSeq> e = open(0);
  type(e, "g");
  const std::string edited = e->edit.text;
  // Makes sure the typed letter arrived, or the checks below would prove nothing.
  ASSERT_NE(edited, "AC-GTACGTA");

  // Escape, then Close: the question comes, and Cancel keeps the edit.
  key(e, Qt::Key_Escape);
  dialogs.answerMessage(plat::Cancel);
  e->close();
  flush();
  ASSERT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Update Sequence Before Closing?"});
  // Must hold before going on, as the rest of the test uses the editor that Cancel kept open.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->edit.text, edited);

  // A close during the read-back: the sound stops, then the question.
  e->edit.setCaret(0);
  size_t playedAtClose = 0;
  sound.onPlay = [&] {
    if (sound.played.size() == 1) {
      playedAtClose = sound.played.size();
      // Queued inside the hook, just before the close that asks.
      dialogs.answerMessage(plat::Cancel);
      e->close();
    }
  };
  e->item("ReadSequenceBack1")->trigger();
  for (int i = 0; i < 50; ++i) flush();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Update Sequence Before Closing?");
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->readingBack);
  // Reading does not go on after the question is cancelled: the first sound stays the only one.
  EXPECT_EQ(sound.played.size(), playedAtClose);
  EXPECT_GE(sound.stops, 1);  // the sound playing at the close ends before the question
  EXPECT_EQ(e->edit.text, edited);
  EXPECT_EQ(w->doc[0].data.residues.str(), "AC-GTACGTA");

  // Yes applies the edit and closes.
  sound.onPlay = nullptr;
  dialogs.answerMessage(plat::Yes);
  e->close();
  flush();
  EXPECT_TRUE(e.isNull());
  EXPECT_EQ(w->doc[0].data.residues.str(), edited);
}

TEST_F(EditSeqWindow, PanePixels) {
  TEditSeq* e = open(0);
  // A wide letter, so that a plain cell surely has dark pixels. 25 letters end in the middle of
  // the third block.
  e->edit.text.assign(25, 'W');
  e->edit.select(0, 2);
  // An inactive pane shows no caret, which would otherwise add dark pixels to the counts.
  e->paneActive = false;
  e->PaintEditPane();
  // References, so the repaint further down is seen through the same names.
  const QImage& img = e->picture;
  const auto& g = e->geo;
  // Counts the pixels darker than mid-grey in a rectangle. This judges how full a cell is and does
  // not depend on the exact shape of the glyph.
  auto dark = [&](int x0, int y0, int w0, int h0) {
    int n = 0;
    for (int y = y0; y < y0 + h0; ++y)
      for (int x = x0; x < x0 + w0; ++x)
        if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
  };
  const int y = g.residueY(0, 0);
  const int cell = g.cellWidth * g.lineHeight;
  // Selected cells are inverted (mostly dark), unselected ones hold a dark glyph on white.
  EXPECT_GT(dark(g.residueX(0), y, g.cellWidth, g.lineHeight), cell / 2);
  EXPECT_GT(dark(g.residueX(1), y, g.cellWidth, g.lineHeight), cell / 2);
  const int plain = dark(g.residueX(2), y, g.cellWidth, g.lineHeight);
  EXPECT_GT(plain, 0);
  EXPECT_LT(plain, cell / 2);
  // The blank cell after each block of ten stays white on the residues line.
  EXPECT_EQ(dark(g.cellLeft(10), y, g.cellWidth, g.lineHeight), 0);
  // Cell 11 holds residue 10, the first of the second block, because the blank takes a cell of its
  // own.
  EXPECT_GT(dark(g.cellLeft(11), y, g.cellWidth, g.lineHeight), 0);
  // Past the end of the text nothing is drawn on the residues line.
  EXPECT_EQ(dark(g.residueX(26), y, g.cellWidth, g.lineHeight), 0);

  // The caret: one column inverted at the caret's cell edge.
  e->edit.setCaret(12);
  e->paneActive = true;
  e->PaintEditPane();
  // The position worked out by hand: residue 12 is the third of the second block, so 2 + 11 = 13
  // cells lie before it, after a margin of one pixel. It holds for the first row only.
  const int cx = 1 + (12 % 10 + (12 / 10) * 11) * g.cellWidth;
  EXPECT_EQ(cx, g.residueX(12));
  const QRgb before = img.pixel(cx, y + g.lineHeight / 2 - 0);
  // One tick of the blink timer must switch the caret column, whichever state the paint left it
  // in, so the same pixel has to differ.
  e->Timer1Timer();
  EXPECT_NE(e->picture.pixel(cx, y + g.lineHeight / 2), before);
}

}  // namespace
