// Titles edited in place, renamed from header texts and found; residue and motif searches
// selecting what they find, in a window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TitleLabel.h"
#include "documents/genbank.h"
#include "documents/textformats.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/finddialog.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// The motif dialog as the window sees it.
struct FakeMotifDialog : plat::MotifSearch {
  // Tests set these fields directly where a user would type in the dialog; the window reads them
  // back through the overrides below.
  std::string text;
  Mode chosen = Exact;
  // Raised by a test along with a new pattern or mode. The window lowers it through
  // clearPatternChanged once a search has taken the pattern up.
  bool changed = false;
  // A QPointer turns null when its widget is destroyed, so target() gives null and not a dangling
  // pointer after the window is gone.
  QPointer<QWidget> targetWindow;
  bool shown = false;
  std::string pattern() const override { return text; }
  Mode mode() const override { return chosen; }
  bool patternChanged() const override { return changed; }
  void clearPatternChanged() override { changed = false; }
  QWidget* target() const override { return targetWindow.data(); }
  void setTarget(QWidget* w) override { targetWindow = w; }
  bool isShown() const override { return shown; }
  // Records the request and opens nothing, so a test can check shown without a real dialog on
  // screen.
  void showModeless() override { shown = true; }
  bool patternBoxFocused() const override { return false; }
};

// Holds one window at a time. A test calls open() with its rows before it touches w, which is null
// until then.
struct TitlesWindow : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<TAlignForm> w;
  FakeMotifDialog motif;

  void SetUp() override { plat::setMotifSearch(&motif); }
  // The window must go before the motif dialog is unregistered. It also cannot be left to the
  // fixture's destructor: members die in reverse order, so motif would be destroyed while w still
  // lived.
  void TearDown() override {
    if (w) w->doc.modified = false;
    w.reset();
    plat::setMotifSearch(nullptr);
  }
  // May be called several times in a test. The new window is built before the assignment destroys
  // the one held so far, and the cached ini contents are dropped first so the window does not
  // start from settings cached earlier.
  void open(const std::vector<std::pair<std::string, std::string>>& rows) {
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 600);
    w->show();
    for (const auto& [title, residues] : rows)
      w->doc.addSequence(title, docs::SharedText(residues), "DNA", docs::ClassNucleotide);
    // The rows went straight into the document, past the window's own commands, so the length and
    // the display are brought up to date by hand.
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  // Sends the press straight to the title box, so keyboard focus does not matter. sendEvent
  // returns after the handler has run, and its effects can be checked on the next line.
  void key(int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w->nameEdit, &e);
  }
  // Gives the zero-based indexes of the selected records in ascending order, so a plain vector
  // comparison is enough.
  std::vector<int> selected() const {
    std::vector<int> out;
    for (int i = 0; i < w->doc.seqCount(); ++i)
      if (w->doc[i].selected) out.push_back(i);
    return out;
  }
  // The record index i counts from 0, but the two columns count from 1 and include both ends: "aa"
  // found first in "CAAA" is (true, 2, 3).
  std::tuple<bool, int, int> range(int i) const {
    const auto& d = w->doc[i].data;
    return {d.hasSelection, d.selStart, d.selEnd};
  }
};

// The command is tried first with nothing selected, which must give a message and leave the box
// closed, then with row 1 selected.
TEST_F(TitlesWindow, EditTitleStoresOnEnterAndIsUndone) {
  open({{"alpha", "ACGT"}, {"beta", "ACGT"}, {"gamma", "ACGT"}});
  w->item("Changetitle1")->trigger();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"No sequence selected"});
  EXPECT_FALSE(w->nameEditOpen);

  w->doc[1].selected = true;
  w->item("Changetitle1")->trigger();
  ASSERT_TRUE(w->nameEditOpen);
  EXPECT_EQ(w->nameEdit->text(), "beta");
  EXPECT_EQ(w->nameEdit->selectedText(), "beta");  // the whole title, as shown
  // The list is not scrolled, so the box for row 1 lies one row height down.
  EXPECT_EQ(w->nameEdit->y(), w->rowHeight);
  // Typing over the shown selection replaces all of it.
  for (QChar c : QStringLiteral("beta-2")) {
    // The event carries the letter as text with key code 0. The first letter replaces the selected
    // "beta" and the rest follow it; had part of the title been unselected, it would remain in the
    // text checked below.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w->nameEdit, &e);
  }
  EXPECT_EQ(w->nameEdit->text(), "beta-2");
  key(Qt::Key_Return);
  EXPECT_FALSE(w->nameEditOpen);
  EXPECT_EQ(w->doc[1].title, "beta-2");
  EXPECT_TRUE(w->doc.modified);
  w->EditUndoClick();
  EXPECT_EQ(w->doc[1].title, "beta");
}

// Compares the ways out of the box. Esc drops the text, Enter stores it, and nameEditExit differs
// from Enter when the box is empty. The document counts as modified after the last step alone,
// when the title really changes.
TEST_F(TitlesWindow, EscEmptyTextsAndUnchangedTitles) {
  open({{"alpha", "ACGT"}, {"beta", "ACGT"}});
  w->StartTitleEdit(0);
  w->nameEdit->setText("other");
  key(Qt::Key_Escape);
  EXPECT_EQ(w->doc[0].title, "alpha");
  EXPECT_FALSE(w->doc.modified);

  w->StartTitleEdit(0);
  key(Qt::Key_Return);  // the same text: nothing to save
  EXPECT_FALSE(w->doc.modified);

  w->StartTitleEdit(0);
  w->nameEdit->clear();
  w->nameEditExit();  // leaving an emptied box keeps the title
  EXPECT_EQ(w->doc[0].title, "alpha");
  EXPECT_FALSE(w->nameEdit->isVisible());

  w->StartTitleEdit(0);
  w->nameEdit->clear();
  key(Qt::Key_Return);  // Enter stores even an empty title
  EXPECT_EQ(w->doc[0].title, "");
  EXPECT_TRUE(w->doc.modified);
}

// Down and Up store the text as Enter does, then reopen the box on the neighbouring row. From the
// last row down or the first row up there is no neighbour, so the text is stored and the box
// closes.
TEST_F(TitlesWindow, ArrowKeysStoreAndMoveTheBox) {
  open({{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}});
  w->StartTitleEdit(1);
  w->nameEdit->setText("B");
  key(Qt::Key_Down);
  EXPECT_EQ(w->doc[1].title, "B");
  ASSERT_TRUE(w->nameEditOpen);
  // nameEditTag is the zero-based row being edited; the selection moves along with it.
  EXPECT_EQ(w->nameEditTag, 2);
  EXPECT_EQ(w->nameEdit->text(), "c");
  EXPECT_EQ(selected(), std::vector<int>{2});
  w->nameEdit->setText("C");
  key(Qt::Key_Down);  // the last: stored, and the box closes
  EXPECT_EQ(w->doc[2].title, "C");
  EXPECT_FALSE(w->nameEditOpen);

  // Row 1 is left with its text untouched, so this Up just moves the box to row 0. The second Up
  // stores "A" and closes it.
  w->StartTitleEdit(1);
  key(Qt::Key_Up);
  EXPECT_EQ(w->nameEditTag, 0);
  w->nameEdit->setText("A");
  key(Qt::Key_Up);
  EXPECT_EQ(w->doc[0].title, "A");
  EXPECT_FALSE(w->nameEditOpen);
}

TEST_F(TitlesWindow, ClickSoonAfterTheOpeningClickCountsAsDoubleClick) {
  open({{"a", "ACGT"}, {"b", "ACGT"}});
  // A clock that moves when the test says so, which makes the time between clicks exact.
  struct Clock : plat::Services {
    int64_t now = 100000;
    int64_t millisecondsSinceEpoch() override { return now; }
  } clock;
  plat::setServices(&clock);
  w->StartTitleEdit(0, false);
  // tag holds the time of the click that opened the box, in milliseconds. A release 1000 ms later
  // is an ordinary click in the text; 300 ms later, below, it is the second half of a double click
  // and closes the box.
  w->tag = clock.now - 1000;
  w->nameEditMouseUp();
  EXPECT_TRUE(w->nameEditOpen) << "a click in the text";
  w->tag = clock.now - 300;
  w->nameEdit->setText("x");
  w->nameEditMouseUp();
  EXPECT_FALSE(w->nameEditOpen);
  EXPECT_EQ(w->doc[0].title, "a") << "the double click stores nothing";
  w->StartTitleEdit(1, false);
  // Taken as a time, -2 would mean 100002 ms have passed, far more than the 1000 ms that left the
  // box open. The box closes because the value is a marker and not a time.
  w->tag = -2;
  w->nameEditMouseUp();
  EXPECT_FALSE(w->nameEditOpen);
  // The clock is local to the test, so it has to be unregistered before it goes out of scope.
  plat::setServices(nullptr);
}

TEST_F(TitlesWindow, ScrollingStoresTheOpenEdit) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Enough rows to overfill a window 600 pixels high; with a few rows the scroll bar would have no
  // range and setValue(5) would change nothing.
  for (int i = 0; i < 200; ++i) rows.push_back({"t" + std::to_string(i), "ACGT"});
  open(rows);
  w->StartTitleEdit(0);
  w->nameEdit->setText("first");
  w->VerticalBar->setValue(5);
  EXPECT_FALSE(w->nameEditOpen);
  EXPECT_EQ(w->doc[0].title, "first");
}

TEST_F(TitlesWindow, RenameFromEachHeaderField) {
  const std::string gb =
      "LOCUS       HSGST1     24 bp    DNA\r\n"
      "DEFINITION  Human glutathione S-transferase.\r\n"
      "ACCESSION   X12345\r\n"
      "PID         g31234\r\n"
      "ORIGIN\r\n"
      "        1 acgtacgtac gtacgtacgt acgt\r\n"
      "//\r\n";
  struct Case {
    const char* item;
    const char* title;
  };
  // The title becomes the whole text after the keyword, inner spaces included: LOCUS gives "HSGST1
  // 24 bp    DNA" and not just its first word.
  for (const Case& c : {Case{"withLOCUS1", "HSGST1     24 bp    DNA"},
                        Case{"withDEFINITION1", "Human glutathione S-transferase."},
                        Case{"withACCESSION1", "X12345"}, Case{"withPIDNID1", "g31234"}}) {
    // Opens an empty window, so the GenBank record read next is row 0 and the plain one is row 1.
    open({});
    ASSERT_TRUE(docs::readGenBank(w->doc, gb));
    w->doc.addSequence("plain", docs::SharedText(std::string("ACGT")), "DNA", docs::ClassNucleotide);
    // Filling the document may itself mark it modified. Clearing the mark lets the next check show
    // that the command without a selection changes nothing.
    w->doc.modified = false;
    const std::string before = w->doc[0].title;
    w->item(c.item)->trigger();
    EXPECT_FALSE(w->doc.modified) << c.item << ": nothing selected";
    // Row 1 has no header to take a title from, so it keeps "plain" although it is selected too.
    w->doc[0].selected = w->doc[1].selected = true;
    w->item(c.item)->trigger();
    EXPECT_EQ(w->doc[0].title, c.title);
    EXPECT_EQ(w->doc[1].title, "plain");
    EXPECT_TRUE(w->doc.modified);
    w->EditUndoClick();
    EXPECT_EQ(w->doc[0].title, before) << c.item;
  }
}

TEST_F(TitlesWindow, RulerStartBox) {
  open({{"a", "ACGTACGTACGTACGT"}});
  // Each setText acts like typing. A lone minus sign is the start of a negative number, so it
  // leaves the ruler at 1 and gives no message; the single message expected at the end comes from
  // "5x".
  w->rulerStartBox->setText("-");
  EXPECT_EQ(w->rulerStart, 1);
  w->rulerStartBox->setText("-5");
  EXPECT_EQ(w->rulerStart, -5);
  w->rulerStartBox->setText("5");
  // Text that is no integer is reported and the last good value, 5, stays in force.
  w->rulerStartBox->setText("5x");
  EXPECT_EQ(w->rulerStart, 5);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"5x is not a valid integer"});
}

TEST_F(TitlesWindow, ChangeTitlesByClickingFlipsAndIsSaved) {
  open({{"a", "ACGT"}});
  w->autoUpdate = true;
  const bool was = w->changeTitlesByClick;
  w->item("ChangeTitlesbyclickingselectedtitles1")->trigger();
  EXPECT_EQ(w->changeTitlesByClick, !was);
  EXPECT_EQ(w->item("ChangeTitlesbyclickingselectedtitles1")->isChecked(), !was);
  // The default passed here is the old value, so a setting that was not written would read back as
  // was and fail the check.
  EXPECT_EQ(plat::IniFile("Velmora.ini").readBool("View Default", "Change titles with mouse click", was), !was);
}

// ---- Searching ------------------------------------------------------------------------------

TEST_F(TitlesWindow, FindInTitlesSelectsEveryMatchAndCloses) {
  // Case is ignored and a match may lie inside a title, so rows 0 and 1 are found. The space in
  // "ab c" breaks the match. Row 3 is selected beforehand to show that the search replaces the
  // selection.
  open({{"xABCx", "A"}, {"abc", "A"}, {"ab c", "A"}, {"Abd", "A"}});
  w->doc[3].selected = true;
  w->item("FindinTitle1")->trigger();
  ASSERT_TRUE(w->nameFind->isVisible());
  // This search selects its matches in one go, so a direction would have no meaning.
  EXPECT_FALSE(w->nameFind->findChild<QWidget*>("direction")->isVisible());
  w->nameFind->setFindText("abc");
  w->nameFind->findChild<QPushButton*>("findNext")->click();
  EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(w->nameFind->isVisible());
  w->item("FindinTitle1")->trigger();
  w->nameFind->setFindText("zzz");
  w->nameFind->findChild<QPushButton*>("findNext")->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"No occurrences found in titles"});
}

TEST_F(TitlesWindow, FindInNextTitleWholeWordUpward) {
  open({{"ab one", "A"}, {"abc", "A"}, {"ab two", "A"}, {"y", "A"}, {"x ab", "A"}});
  // The search starts from the selected row. Going up from row 3 it finds row 2, skips "abc" in
  // row 1, finds row 0, then wraps round to row 4.
  w->doc[3].selected = true;
  w->item("FindinNextTitle1")->trigger();
  EXPECT_TRUE(w->nameFind->findChild<QWidget*>("direction")->isVisible());
  w->nameFind->setFindText("AB");
  w->nameFind->setWholeWord(true);
  w->nameFind->setDown(false);
  auto next = [&] { w->nameFind->findChild<QPushButton*>("findNext")->click(); };
  next();
  EXPECT_EQ(selected(), std::vector<int>{2});
  next();
  EXPECT_EQ(selected(), std::vector<int>{0}) << "abc is not the whole word";
  next();
  EXPECT_EQ(selected(), std::vector<int>{4}) << "wraps round to the last";
  EXPECT_TRUE(w->nameFind->isVisible());
  // Turning round at row 4, the last, the search wraps the other way and lands on row 0.
  w->nameFind->setDown(true);
  next();
  EXPECT_EQ(selected(), std::vector<int>{0});
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TitlesWindow, ResidueFindGoesOnOneColumnAfterEachMatch) {
  // In "CAAA" the matches overlap: columns 2-3, then 3-4, because the search resumes one column
  // after the start of the last match. "GG" has none, and "TTAA" gives 3-4.
  open({{"a", "CAAA"}, {"b", "GG"}, {"c", "TTAA"}});
  w->item("Find1")->trigger();
  ASSERT_TRUE(w->searchDialog->isVisible());
  w->searchDialog->setFindText("aa");
  w->searchDialog->findChild<QPushButton*>("findNext")->click();
  EXPECT_FALSE(w->searchDialog->isVisible());
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2})) << "nothing selected: all are searched";
  EXPECT_EQ(range(0), std::make_tuple(true, 2, 3));
  w->item("FindNext1")->trigger();
  EXPECT_EQ(range(0), std::make_tuple(true, 3, 4));
  w->item("FindNext1")->trigger();
  // Moving on to another record clears the marked columns in the one left behind.
  EXPECT_FALSE(w->doc[0].data.hasSelection);
  EXPECT_EQ(range(2), std::make_tuple(true, 3, 4)) << "the last columns";
  w->item("FindNext1")->trigger();
  EXPECT_EQ(dialogs.messageTexts().size(), 1u);
  // Running out of matches gives one message and sets findRestart, which makes the next Find Next
  // begin again at the dialog.
  EXPECT_TRUE(w->findRestart);
  w->item("FindNext1")->trigger();  // starts over: the dialog again
  EXPECT_TRUE(w->searchDialog->isVisible());
}

TEST_F(TitlesWindow, ResidueFindScrollsTheMatchIntoView) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({"t", std::string(3000, 'C')});
  // Replaces four letters with four, so the row keeps its 3000 columns. Offset 2500 from zero is
  // column 2501 in the selection checked below.
  rows[80].second.replace(2500, 4, "GATC");
  open(rows);
  w->Find1Click();
  w->searchDialog->setFindText("GATC");
  w->searchDialog->findChild<QPushButton*>("findNext")->click();
  EXPECT_EQ(range(80), std::make_tuple(true, 2501, 2504));
  EXPECT_EQ(w->hpos(), 2500);
  // The view is set one row above the match, 80 - 1 = 79, unless the scroll bar ends before that.
  EXPECT_EQ(w->vpos(), std::min(79, w->VerticalBar->maximum()));
}

TEST_F(TitlesWindow, MotifSearchThroughTheDialog) {
  open({{"a", "AAT"}, {"b", "cA-G-Tg"}, {"c", "ACT"}});
  w->item("Searchforuserdefinedmotif1")->trigger();
  // The menu command makes this window the dialog's target, the one its searches are meant for.
  EXPECT_EQ(motif.target(), w.get());
  EXPECT_TRUE(motif.shown);
  motif.text = "A[CG]T";
  motif.chosen = plat::MotifSearch::Nucleic;
  motif.changed = true;
  w->doc[1].selected = w->doc[2].selected = true;
  w->SearchMotif();
  // Nucleic mode passes over gaps. In "cA-G-Tg" the pattern A[CG]T takes A at 2, G at 4 and T at
  // 6, so the marked range is 2 to 6 with the gaps inside it.
  EXPECT_EQ(range(1), std::make_tuple(true, 2, 6));
  EXPECT_FALSE(motif.changed);
  w->SearchMotif();
  EXPECT_FALSE(w->doc[1].data.hasSelection);
  EXPECT_EQ(range(2), std::make_tuple(true, 1, 3));
  w->SearchMotif();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"No more matches found in selected sequences"});
  w->SearchMotif();  // from the top again
  EXPECT_EQ(range(1), std::make_tuple(true, 2, 6));
  // With the changed flag up the search starts again from the top. "A-G-T" no longer matches
  // because its gaps count, so row 1 is passed and "ACT" in row 2 is found.
  motif.chosen = plat::MotifSearch::ExactWithGaps;
  motif.changed = true;
  w->SearchMotif();
  EXPECT_EQ(range(2), std::make_tuple(true, 1, 3)) << "gaps are letters now";
}

TEST_F(TitlesWindow, ClickOnASelectedTitleOpensTheBoxAndAPressStoresIt) {
  open({{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}});
  const int rh = w->rowHeight;
  w->SelectSequence(1, w.get());
  // Press and release both fall two pixels inside row 1, which is already selected; that is what
  // opens the box.
  w->NamesMouseDown(5, rh + 2, false);
  w->NamesMouseUp(5, rh + 2, false, false);
  ASSERT_TRUE(w->nameEditOpen);
  EXPECT_EQ(w->nameEditTag, 1);
  EXPECT_EQ(w->nameEdit->y(), rh);
  w->nameEdit->setText("bee");
  // The press alone stores the open edit, without a release and without hitting another title.
  w->NamesMouseDown(5, 10 * rh, false);  // below the last title
  EXPECT_FALSE(w->nameEditOpen);
  EXPECT_EQ(w->doc[1].title, "bee");
  EXPECT_TRUE(w->doc.modified);
}

// Clicks and drags on the names list that move no sequence leave nothing to save and keep
// the undo of the edit before them; a drag that moves one is an edit.
TEST_F(TitlesWindow, TitleGesturesThatMoveNothingLeaveTheDocumentUnmodified) {
  struct Clock : plat::Services {
    int64_t now = 100000;
    int64_t millisecondsSinceEpoch() override { return now; }
  } clock;
  plat::setServices(&clock);
  struct Case {
    const char* what;
    // Zero-based rows of the second press and its release. A release row of -2 puts the pointer
    // above the list.
    int pressRow, releaseRow;
    int64_t pause;  // between the selecting click and the press
    bool boxOpens, moves;
  };
  const Case cases[] = {
      {"second click a while later, then Esc", 1, 1, 1500, true, false},
      {"quick second click", 1, 1, 300, false, false},
      {"first row dragged above the list", 0, -2, 1500, false, false},
      {"dragged one row down", 1, 2, 1500, false, true},
  };
  // Selects a title with one click, waits, then presses again and releases at the row given. If
  // the box opened, Esc closes it, so the gesture itself changes no title.
  auto gesture = [&](const Case& c) {
    const int rh = w->rowHeight;
    auto mouse = [&](QEvent::Type type, int row) {
      const QPointF at(5, row * rh + 2);
      // A press event reports the left button as held; on release it is no longer among the
      // buttons down, as Qt delivers real events.
      QMouseEvent e(type, at, w->Names->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->Names, &e);
    };
    // Five seconds pass first, so the selecting click is not taken as a quick follow-up to an
    // earlier gesture.
    clock.now += 5000;
    mouse(QEvent::MouseButtonPress, c.pressRow);  // selects the title
    mouse(QEvent::MouseButtonRelease, c.pressRow);
    ASSERT_EQ(selected(), std::vector<int>{c.pressRow});
    clock.now += c.pause;
    mouse(QEvent::MouseButtonPress, c.pressRow);
    mouse(QEvent::MouseButtonRelease, c.releaseRow);
    EXPECT_EQ(w->nameEditOpen, c.boxOpens);
    if (w->nameEditOpen) {
      EXPECT_EQ(w->nameEditTag, c.pressRow);
      key(Qt::Key_Escape);
      EXPECT_FALSE(w->nameEditOpen);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark is dropped from the previous window before open() replaces it.
    if (w) w->doc.modified = false;
    open({{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}});
    gesture(c);
    EXPECT_EQ(w->doc.modified, c.moves);
    EXPECT_EQ(w->hasUnsavedWork(), c.moves);
    if (c.moves) {
      // Dragging row 1 to row 2 turns a, b, c into a, c, b.
      EXPECT_EQ(w->doc[2].title, "b");
      continue;
    }
    EXPECT_TRUE(w->closeQuery());  // no question
    EXPECT_TRUE(dialogs.messages.empty());

    // After a title edit, the gesture leaves that edit the one Undo takes back.
    open({{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}});
    // Row 2 is edited while the gestures act on rows 0 and 1. If a gesture recorded an undo step
    // of its own, Undo would take that back and row 2 would still read "cee".
    w->StartTitleEdit(2);
    w->nameEdit->setText("cee");
    key(Qt::Key_Return);
    gesture(c);
    w->EditUndoClick();
    EXPECT_EQ(w->doc[2].title, "c");
    w->doc.modified = false;
  }
  plat::setServices(nullptr);
}

TEST_F(TitlesWindow, TitleReleaseRestartsTheResidueSearch) {
  open({{"a", "GATC"}, {"b", "GATC"}});
  w->Find1Click();
  w->searchDialog->setFindText("AT");
  w->searchDialog->findChild<QPushButton*>("findNext")->click();
  EXPECT_EQ(range(0), std::make_tuple(true, 2, 3));
  w->item("FindNext1")->trigger();
  EXPECT_EQ(range(1), std::make_tuple(true, 2, 3));
  // Both matches are used up here, so without the flag another Find Next would end in a message.
  // With it the dialog opens and no message appears.
  w->searchFromTop = true;  // as a release in the names panel leaves it
  w->item("FindNext1")->trigger();
  EXPECT_TRUE(w->searchDialog->isVisible()) << "the search starts over";
  EXPECT_TRUE(dialogs.messages.empty());
}

// Titles show as UTF-8 when their bytes are valid UTF-8, else as code page 1252, in the
// names panel and in the title box; a typed title saves and reopens unchanged.
TEST_F(TitlesWindow, TitlesShowTheirLettersAndTypedTitlesSaveAndReopenUnchanged) {
  // The first title is valid UTF-8, with two letters of two bytes each: 10 letters in 12 bytes. In
  // the second a lone E9 byte is not valid UTF-8, so it is read by the code page.
  const std::string utf8 = "s\xC3\xA9quence_\xCE\xB1", cp = "caf\xE9";
  const QString utf8Shown = QString::fromUtf8("s\u00E9quence_\u03B1"), cpShown = QString::fromUtf8("caf\u00E9");
  open({{utf8, "ACGT"}, {cp, "ACGT"}});

  // Painted in the names panel: the ink ends within the letters' width, not the bytes'.
  const QImage names = w->Names->grab().toImage();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const TitleLabel* t = w->titleRows[size_t(k)];
    // A pixel that differs from the label's fill colour counts as ink. right ends as the offset of
    // the rightmost ink from the label's left edge, or -1 if nothing was painted.
    const QRgb fill = plat::toQColor(t->color).rgb();
    int right = -1;
    for (int y = t->top; y < t->top + t->height && y < names.height(); ++y)
      for (int x = t->left; x < t->left + t->width && x < names.width(); ++x)
        if (names.pixel(x, y) != fill) right = std::max(right, x - t->left);
    const QString shown = k ? cpShown : utf8Shown;
    const QFontMetrics fm(t->font);
    // Ink beyond the width of the title without its last letter shows that this letter was drawn;
    // the upper bound rules out extra characters after it.
    EXPECT_GT(right, fm.horizontalAdvance(shown.chopped(1)));
    EXPECT_LT(right, fm.horizontalAdvance(shown));
  }

  w->StartTitleEdit(0);
  EXPECT_EQ(w->nameEdit->text(), utf8Shown);
  key(Qt::Key_Escape);
  EXPECT_EQ(w->doc[0].title, utf8);
  w->StartTitleEdit(1);
  EXPECT_EQ(w->nameEdit->text(), cpShown);
  // Opening the box selects the whole title. Moving the cursor to the end without extending the
  // selection makes the typed letters append and not replace it.
  w->nameEdit->end(false);
  // Code page 1252 has é but no α. Once α is typed the stored title must be UTF-8 as a whole, with
  // the old E9 byte converted too, or the text would not decode to what was typed.
  for (const QString& typed : {QStringLiteral(" "), QString::fromUtf8("\u00E9"), QString::fromUtf8("\u03B1")}) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(w->nameEdit, &e);
  }
  key(Qt::Key_Return);
  const QString typedTitle = QString::fromUtf8("caf\u00E9 \u00E9\u03B1");
  EXPECT_EQ(plat::fromDocText(w->doc[1].title), typedTitle);

  const std::string file = folders.root() + "/titles.fas";
  ASSERT_TRUE(docs::writeFasta(w->doc, file));
  const std::string bytes = testing_support::readText(file);
  // A second window reads the saved bytes, so the check covers both writing and reading, and row 0
  // must match byte for byte.
  TAlignForm again(nullptr, -1, nullptr);
  again.OpenByFormat(std::string_view(bytes), "Fasta", 4);
  ASSERT_EQ(again.doc.seqCount(), 2);
  EXPECT_EQ(again.doc[0].title, utf8);
  EXPECT_EQ(plat::fromDocText(again.doc[1].title), typedTitle);
  again.StartTitleEdit(1);
  EXPECT_EQ(again.nameEdit->text(), typedTitle);
  again.doc.modified = false;
}

}  // namespace
