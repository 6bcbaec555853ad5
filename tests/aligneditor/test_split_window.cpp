// The split window: the split commands and splitters, one document held by both panes,
// every command given in the second pane reaching the document once with both panes
// showing the result, Undo, closing either pane, and saving after edits in both.
#include <QMdiArea>
#include <QMdiSubWindow>
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/model/residueedit.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <cctype>
#include <functional>

namespace {

using testing_support::readText;

// The window gets a fixed size and is really shown, since the tests below measure visible columns,
// splitter positions and visibility.
struct SplitWindowTest : SaveWindowTest {
  void SetUp() override {
    SaveWindowTest::SetUp();
    w->resize(1000, 600);
    w->show();
  }
  void TearDown() override {
    if (w->hasSplitPartner) w->RemoveSplitPane();
    // Qt carries out deferred deletions from an event loop, which these tests do not run, so they
    // are delivered by hand. This must come before the base class takes down the window and what
    // it depends on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SaveWindowTest::TearDown();
  }
  // Fills the document directly, so the length and the row controls have to be brought up to date
  // afterwards, the length first. Titles run from seq1, one more than the row index.
  void rows(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      w->doc.addSequence("seq" + std::to_string(i + 1), texts[i], "DNA", docs::ClassNucleotide);
    w->doc.fileName = "demo.fas";
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  // Valid only while the window is split, as the pointer is null otherwise. A reference taken from
  // here must not be used once the pane has been removed.
  TAlignForm& pane() { return *w->splitPartnerPane; }
  // The mode is chosen in the first pane's box even when the caret goes into the second, whose own
  // bars are hidden. The handler is called directly because Qt sends no change signal when the
  // index is already 1.
  void editModeAt(TAlignForm& p, int row, int col) {
    w->editMode->setCurrentIndex(1);
    w->editModeChange(w->editMode);
    p.PlaceCursor(row, col);
  }
  // Letters are passed as upper-case key codes; with the three flags false, 'G' arrives in the
  // text as 'g', which makes typed letters stand out in the expected strings.
  static void type(TAlignForm& p, int key) { p.KeyEdit(key, false, false, false, &p); }
  static std::string text(const TAlignForm& p, int row) { return p.doc[row].data.residues.str(); }
};

// Every row control of a pane shows the document's record at the pane's own scroll position.
::testing::AssertionResult showsDocument(TAlignForm& p) {
  const int vp = p.vpos(), hp = p.hpos();
  // Checks no further than the rows left below the scroll position: with 60 rows scrolled to 10,
  // at most 50 remain. The loop also stops at the number of row controls that exist.
  const int n = std::min(p.visibleRows, p.doc.seqCount() - vp);
  for (int k = 0; k < n && k < p.rowPairCount; ++k) {
    const auto& rec = p.doc[vp + k];
    const std::string res = rec.data.residues.str();
    // A row that ends left of the scroll position must show nothing. The test on the size is
    // needed because substr throws when the start lies beyond the end of the string.
    const std::string want = size_t(hp) < res.size() ? res.substr(size_t(hp), size_t(p.visibleColumns)) : "";
    const TSeqLabel* r = p.seqRows[size_t(k)];
    if (r->seqIndex != vp + k || r->text != want)
      return ::testing::AssertionFailure() << "row " << vp + k << " shows '" << r->text << "' for '" << want << "'";
    if (p.titleRows[size_t(k)]->text != rec.title)
      return ::testing::AssertionFailure() << "title " << vp + k << " shows '" << p.titleRows[size_t(k)]->text
                                           << "' for '" << rec.title << "'";
    // The control counts cells from the pane's first visible column, so a selection from column 3
    // starts at cell 3 unscrolled and at cell 1 when scrolled by two. Without a selection the
    // start is not compared.
    if (r->selected != rec.data.hasSelection || (rec.data.hasSelection && r->selFirstCell != rec.data.selStart - hp))
      return ::testing::AssertionFailure() << "row " << vp + k << " shows another selection";
  }
  return ::testing::AssertionSuccess();
}

// What a command may change in a document, for comparing two documents.
std::string state(const docs::AlignDocument& d) {
  // Gives a string so that a mismatch prints readably and the result outlives its document.
  // Markers and anchors enter by their number only, rows with their full text; scroll position and
  // edit mode are left out because they belong to a pane.
  std::string s = "len " + std::to_string(d.alignLength) + " mask " + std::to_string(d.seqMaskIndex) + " numbering " +
                  std::to_string(d.numberingMaskIndex) + " markers " + std::to_string(d.markers.size()) + " anchors " +
                  std::to_string(d.anchors.size()) + "\n";
  // Selection bounds are written only while a selection exists, so old bounds of a cleared one do
  // not count as a difference.
  for (const auto& r : d.seqs)
    s += r->title + " " + r->data.residues.str() + " class " + std::to_string(r->data.residueClass) +
         (r->gapsLocked ? " locked" : "") + (r->data.inColor ? " colour" : "") + (r->selected ? " sel" : "") +
         (r->data.hasSelection ? " cols " + std::to_string(r->data.selStart) + "-" + std::to_string(r->data.selEnd)
                               : "") +
         "\n";
  return s;
}

TEST_F(SplitWindowTest, SplitHorizontallyTwiceBuildsThenRemovesTheBottomPane) {
  rows({"ACGTACGT", "ACGTTCGT"});
  w->doc.saveUndo();  // a snapshot taken before the split is the second pane's too
  w->item("SplitWindow1")->trigger();
  ASSERT_TRUE(w->hasSplitPartner);
  TAlignForm& p = pane();
  EXPECT_TRUE(p.item("EditUndo")->isEnabled());
  EXPECT_TRUE(p.isSplitPartner);
  EXPECT_EQ(p.splitMain, w);
  EXPECT_TRUE(p.sharesDocumentWith(*w));
  EXPECT_EQ(w->windowTitle(), "Top pane for demo.fas");
  EXPECT_EQ(p.windowTitle(), "Bottom pane for demo.fas");
  EXPECT_TRUE(w->item("SplitWindow1")->isChecked());
  // The second pane shows no bars of its own.
  EXPECT_TRUE(p.SpeedBar->isHidden());
  EXPECT_TRUE(p.Panel3->isHidden());
  EXPECT_TRUE(showsDocument(p));
  // The same command from the bottom pane is handed to the top one: the split goes.
  QPointer<TAlignForm> gone = &p;
  p.item("SplitWindow1")->trigger();
  // Checked before the deletions are delivered: the first pane lets go of its partner at once,
  // while the object itself may live a little longer.
  EXPECT_FALSE(w->hasSplitPartner);
  EXPECT_EQ(w->windowTitle(), "demo.fas");
  EXPECT_FALSE(w->item("SplitWindow1")->isChecked());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The QPointer turns null when the pane is destroyed, so this proves deletion and not just
  // hiding. From here on p must not be used.
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(w->doc.seqCount(), 2);
}

// A split command given for the kind already showing removes the split, and for the other kind it
// replaces the pane without a stop in the unsplit state.
TEST_F(SplitWindowTest, EachSplitCommandSwitchesFromTheOtherKindInOneStep) {
  rows({"ACGTACGT"});
  w->SplitWindow1Click();
  ASSERT_TRUE(w->hasSplitPartner);
  EXPECT_FALSE(w->splitSideBySide);
  w->SplitWindowVertically1Click();
  ASSERT_TRUE(w->hasSplitPartner);
  EXPECT_TRUE(w->splitSideBySide);
  EXPECT_TRUE(pane().splitSideBySide);
  EXPECT_EQ(pane().parentWidget(), w->body);  // beside the rows, inside this window
  // Side by side, the names stand only in the first pane.
  EXPECT_EQ(pane().namesWidth, 0);
  EXPECT_TRUE(w->splitter->isVisible());
  EXPECT_TRUE(w->item("SplitWindowVertically1")->isChecked());
  EXPECT_FALSE(w->item("SplitWindow1")->isChecked());
  w->SplitWindow1Click();
  ASSERT_TRUE(w->hasSplitPartner);
  EXPECT_FALSE(w->splitSideBySide);
  EXPECT_TRUE(w->splitter->isHidden());
  w->SplitWindow1Click();
  EXPECT_FALSE(w->hasSplitPartner);
  // The split button splits side by side; pressing it again unsplits.
  w->button("splitButton")->click();
  EXPECT_TRUE(w->hasSplitPartner && w->splitSideBySide);
  w->SplitWindowVertically1Click();
  EXPECT_FALSE(w->hasSplitPartner);
  // The room held for the second pane is given back to the rows.
  EXPECT_EQ(w->placeHolder->width(), 0);
}

TEST_F(SplitWindowTest, SideBySidePanesShareTheRowsAreaAndScrollDownTogether) {
  // Sixty rows of 300 columns, enough to scroll in both directions.
  std::vector<std::string> many(60, std::string(300, 'A'));
  rows(many);
  // Must be read before the split, as the first pane gets narrower with it.
  const int wholeColumns = w->visibleColumns;
  w->SplitWindowVertically1Click();
  TAlignForm& p = pane();
  // Each pane counts only the columns it shows; the document's length stays its own.
  EXPECT_LT(w->visibleColumns, wholeColumns);
  EXPECT_GT(p.visibleColumns, 0);
  EXPECT_EQ(w->doc.alignLength, 300);
  // The first pane's scroll bar has to end at the splitter; a few pixels of tolerance are allowed.
  EXPECT_LE(w->HorizontalBar->x() + w->HorizontalBar->width(), w->splitter->x() + 6);
  w->VerticalBar->setValue(10);
  EXPECT_EQ(p.vpos(), 10);
  EXPECT_TRUE(showsDocument(p));
  // Across, each pane scrolls on its own.
  p.HorizontalBar->setValue(100);
  // Down, the bars move together; across, the first pane stays at 0 although the second stands at
  // 100.
  EXPECT_EQ(w->hpos(), 0);
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*w));
}

TEST_F(SplitWindowTest, DraggingTheSplitterNearlyToTheEdgeRemovesTheSplit) {
  rows({"ACGTACGT"});
  w->SplitWindowVertically1Click();
  const int cw = w->body->width();
  // Turns a wanted pane width into a pointer offset from the splitter. For a body 1000 wide and a
  // pane of 26, the pointer ends at 971, the splitter at 968 and the pane starts at 974, which
  // leaves 26.
  auto dragTo = [&](int paneWidth) {
    // The pane starts 6 pixels right of the splitter, which stands 3 left of the pointer.
    const int x = cw - paneWidth - 3 - w->splitter->x();
    w->splitterMouseDown(0);
    w->splitterMouseMove(x);
    // Mouse positions are relative to the splitter, which has already moved under the pointer, so
    // the release is at 3 and not at x.
    w->splitterMouseUp(3);  // the pointer, 3 right of the splitter it moved
  };
  // The two drags stand on either side of the limit: a pane of 26 pixels is kept, one of 25 is
  // removed.
  dragTo(26);
  ASSERT_TRUE(w->hasSplitPartner);
  EXPECT_EQ(pane().width(), 26);
  dragTo(25);
  EXPECT_FALSE(w->hasSplitPartner);
  EXPECT_TRUE(w->splitter->isHidden());
}

TEST_F(SplitWindowTest, DraggingTheNameSplitterStopsTwelvePixelsFromEitherEdge) {
  rows({"ACGTACGT"});
  QWidget* ns = w->control("nameSplit");
  const int cw = w->body->width();
  w->nameSplitMouseDown(0);
  w->nameSplitMouseMove(-5000);
  w->nameSplitMouseUp(-5000);
  // Both ends fit the same rule, a splitter held 12 pixels from the edge with a names width 2 more
  // than its position: 12 + 2 = 14 here, and cw - 12 + 2 = cw - 10 at the right.
  EXPECT_EQ(w->namesWidth, 14);
  w->nameSplitMouseDown(0);
  // There is no move before this release, so the release alone has to apply and limit the
  // position.
  w->nameSplitMouseUp(5000);
  EXPECT_EQ(w->namesWidth, cw - 10);
  (void)ns;
}

TEST_F(SplitWindowTest, TypingInEitherPaneEditsTheOneDocumentAndBothPanesShowIt) {
  rows({"ACGTACGT", "ACGTTCGT"});
  w->SplitWindow1Click();
  TAlignForm& p = pane();
  editModeAt(p, 1, 2);
  type(p, 'G');
  EXPECT_EQ(text(*w, 1), "ACgGTTCGT");  // once, not once per pane
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*w));
  EXPECT_TRUE(w->doc.modified);
  // The snapshot is the document's: Undo from either pane undoes the last change.
  ASSERT_TRUE(p.item("EditUndo")->isEnabled());
  ASSERT_TRUE(w->item("EditUndo")->isEnabled());
  w->PlaceCursor(0, 0);
  type(*w, 'T');
  EXPECT_EQ(text(p, 0), "tACGTACGT");
  // Undo given in the second pane takes back the letter typed in the first, as that was the last
  // change. The earlier g in row 1 must survive.
  p.item("EditUndo")->trigger();
  EXPECT_EQ(text(*w, 0), "ACGTACGT");
  EXPECT_EQ(text(*w, 1), "ACgGTTCGT");
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*w));
}

TEST_F(SplitWindowTest, TheCaretBlinksOnlyInAPaneThatShowsItsRow) {
  // Eighty rows, so that the second pane can scroll to row 40 and leave the caret's row out of
  // view.
  rows(std::vector<std::string>(80, "ACGTACGTACGT"));
  w->SplitWindow1Click();
  TAlignForm& p = pane();
  editModeAt(*w, 1, 3);
  p.VerticalBar->setValue(40);  // the second pane looks further down
  // The timer handler is called by hand. Several ticks are needed because a single one might just
  // fall in the off phase of the blink.
  for (int k = 0; k < 3; ++k) {
    p.Timer1Timer(nullptr);
    EXPECT_FALSE(p.cursor->isVisible()) << k;
  }
  // The first pane shows the row: its caret blinks on and off.
  const bool before = w->cursor->isVisible();
  w->Timer1Timer(nullptr);
  EXPECT_NE(w->cursor->isVisible(), before);
  p.VerticalBar->setValue(0);
  p.Timer1Timer(nullptr);
  // Of two ticks in a row one shows the caret, so by now it has been placed again. Both panes
  // stand at column 0 across, and the positions must agree.
  p.Timer1Timer(nullptr);
  EXPECT_EQ(p.cursor->geometry().x(), w->cursor->geometry().x());
}

TEST_F(SplitWindowTest, AKeyOnALockedSequenceIsRefusedInTheSecondPaneAsInTheFirst) {
  rows({"ACGTACGT", "ACGTTCGT"});
  w->doc[0].gapsLocked = true;
  w->SplitWindow1Click();
  TAlignForm& p = pane();
  // The lock is the record's: the second pane sees it without any copy.
  EXPECT_TRUE(p.doc[0].gapsLocked);
  // Tries a letter and the three editing keys in both panes, with the caret inside the text where
  // each of them would otherwise have something to do.
  for (TAlignForm* at : {w, &p}) {
    editModeAt(*at, 0, 3);
    for (int key : {int('A'), alignedit::vk::Space, alignedit::vk::Delete, alignedit::vk::Back}) {
      type(*at, key);
      EXPECT_EQ(text(*w, 0), "ACGTACGT") << key;
    }
    // A refused key must not mark the document as changed either.
    EXPECT_FALSE(w->doc.modified);
    EXPECT_TRUE(showsDocument(p));
    EXPECT_TRUE(showsDocument(*w));
  }
}

TEST_F(SplitWindowTest, UndoAfterAReplaceInTheSecondPaneRestoresTheRecord) {
  rows({"ACGTACGT", "ACGTTCGT", "GGGGCCCC"});
  w->SplitWindow1Click();
  TAlignForm& p = pane();
  p.ReplaceSequence(1, "replaced", docs::SharedText("TTTTTTTTTTTT"), "RNA", docs::ClassNucleotide);
  EXPECT_EQ(w->doc[1].title, "replaced");
  // The replacement has 12 letters and the other rows 8, so the alignment grows to 12, and Undo
  // has to bring it back to 8.
  EXPECT_EQ(w->doc.alignLength, 12);
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*w));
  // One Undo restores the whole record: title, text, type and alignment length.
  p.Undo(&p);
  EXPECT_EQ(w->doc[1].title, "seq2");
  EXPECT_EQ(text(*w, 1), "ACGTTCGT");
  EXPECT_EQ(w->doc[1].typeText, "DNA");
  EXPECT_EQ(w->doc.alignLength, 8);
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*w));
  // The same from the first pane.
  w->ReplaceSequence(2, "again", docs::SharedText("AC"), "DNA", docs::ClassNucleotide);
  // The replacement came from the first pane, and the restored text is read through the second.
  w->Undo(w);
  EXPECT_EQ(w->doc[2].title, "seq3");
  EXPECT_EQ(text(p, 2), "GGGGCCCC");
}

TEST_F(SplitWindowTest, PanesOneAboveTheOtherFollowEachOthersFrameWindows) {
  rows({"ACGTACGT", "ACGTTCGT"});
  w->SplitWindow1Click();
  QMdiArea area;
  area.resize(1000, 800);
  area.show();
  QMdiSubWindow* sub = area.addSubWindow(w);
  QMdiSubWindow* psub = area.addSubWindow(&pane());
  sub->show();
  psub->show();
  sub->setGeometry(0, 0, 600, 300);
  psub->setGeometry(0, 300, 600, 300);
  // Called once both frames stand where the test wants them, so that the setup itself is not
  // followed.
  w->watchSplitFrames();

  sub->move(40, 10);  // the second pane is carried along whole
  // The first frame moved by 40 and 10, and so does the second: from 0, 300 to 40, 310, with its
  // size unchanged.
  EXPECT_EQ(psub->geometry(), QRect(40, 310, 600, 300));
  sub->resize(500, 350);  // it starts lower and keeps its bottom edge
  // The first frame now ends at 10 + 350 = 360, where the second begins. Its bottom stays at 310 +
  // 300 = 610, so its height shrinks to 250.
  EXPECT_EQ(psub->geometry(), QRect(40, 360, 500, 250));
  psub->setGeometry(20, 400, 700, 210);  // the first takes its left and width and ends where it begins
  // The top stays at 10, and the height is the distance to the second frame, 400 - 10 = 390.
  EXPECT_EQ(sub->geometry(), QRect(20, 10, 700, 390));

  psub->showMaximized();  // a maximized pane shares the area with the other again
  // The frames are laid out again only after pending events have run.
  QCoreApplication::processEvents();
  EXPECT_FALSE(psub->isMaximized());
  // Below a top margin of 4 the panes share the height equally: a viewport 800 high gives 398
  // each, with the second starting at 402.
  const int h = (area.viewport()->height() - 4) / 2;
  EXPECT_EQ(sub->geometry(), QRect(4, 4, area.viewport()->width() - 8, h));
  EXPECT_EQ(psub->y(), 4 + h);
  EXPECT_EQ(psub->width(), sub->width());

  w->RemoveSplitPane();  // unsplit, the first pane moves alone
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  sub->move(0, 0);
  EXPECT_EQ(sub->pos(), QPoint(0, 0));
  // The area is local and deletes its frames, with the window inside, when the test ends. Without
  // taking the window out first it would be deleted twice.
  w->setParent(nullptr);  // the fixture deletes the window
}

TEST_F(SplitWindowTest, ClosingTheSecondPaneLeavesTheFirstWorking) {
  rows({"ACGTACGT", "ACGTTCGT"});
  w->SplitWindow1Click();
  QPointer<TAlignForm> p = &pane();
  editModeAt(*p, 0, 1);
  type(*p, 'T');
  p->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // If the pane is already gone the pointer is null, and deleting null does nothing.
  delete p.data();  // outside a frame nothing deletes a closed top-level window
  EXPECT_FALSE(w->hasSplitPartner);
  EXPECT_EQ(w->splitPartnerPane, nullptr);
  EXPECT_EQ(w->windowTitle(), "demo.fas");
  // The edit made there stays; the first pane edits, undoes and splits again.
  EXPECT_EQ(text(*w, 0), "AtCGTACGT");
  EXPECT_TRUE(w->doc.modified);
  w->PlaceCursor(1, 0);
  type(*w, 'G');
  EXPECT_EQ(text(*w, 1), "gACGTTCGT");
  w->Undo(w);
  // Only the letter typed last is taken back.
  EXPECT_EQ(text(*w, 1), "ACGTTCGT");
  EXPECT_TRUE(showsDocument(*w));
  // A new split succeeds only if closing the pane left no trace of the old one in the first.
  w->SplitWindowVertically1Click();
  EXPECT_TRUE(w->hasSplitPartner);
  EXPECT_TRUE(showsDocument(pane()));
}

TEST_F(SplitWindowTest, ClosingTheFirstPaneTakesTheSecondWithIt) {
  rows({"ACGTACGT"});
  w->SplitWindow1Click();
  QPointer<TAlignForm> p = &pane();
  // Marked as unchanged, so that closing has nothing to ask about.
  w->doc.modified = false;
  w->formClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(p.isNull());
  EXPECT_FALSE(w->hasSplitPartner);
  // The document the first pane holds is whole.
  EXPECT_EQ(text(*w, 0), "ACGTACGT");
}

// The first pane asks for the document by its file; Cancel keeps both panes and puts the
// second back from minimised.
TEST_F(SplitWindowTest, CancellingTheFirstPanesSaveQuestionRestoresTheSecondPane) {
  rows({"ACGTACGT"});
  w->SplitWindow1Click();
  pane().setWindowState(Qt::WindowMinimized);
  w->doc.modified = true;
  dialogs->answerMessage(plat::Cancel);
  EXPECT_FALSE(w->AskSaveChanges());
  // One document means one question, even with two panes. The check is an ASSERT because the next
  // line reads the first message.
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "Save Changes to file demo.fas?");
  EXPECT_EQ(pane().windowState(), Qt::WindowNoState);
  EXPECT_TRUE(w->hasSplitPartner);
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(SplitWindowTest, SavingAfterEditsInBothPanesWritesOneConsistentFile) {
  rows({"ACGTACGT", "ACGTTCGT", "GGGGCCCC"});
  const std::string out = path("both.fas");
  openedAs(docs::FormatFasta, out);
  w->SplitWindow1Click();
  TAlignForm& p = pane();
  editModeAt(*w, 0, 0);
  type(*w, 'T');
  editModeAt(p, 2, 8);
  // The caret stands at column 8, just past the last letter, so the a is appended.
  type(p, 'A');
  // Save given in the second pane is handed to the first.
  p.Save1Click(&p);
  EXPECT_FALSE(w->doc.modified);
  auto back = readBack(out);
  ASSERT_EQ(back->seqCount(), 3);
  // The file holds one letter from each pane, and the row nobody touched is unchanged.
  EXPECT_EQ(records(*back), (std::vector<std::pair<std::string, std::string>>{
                                {"seq1", "tACGTACGT"}, {"seq2", "ACGTTCGT"}, {"seq3", "GGGGCCCCa"}}));
  EXPECT_TRUE(showsDocument(p));
}

// Every command of the window given in the second pane: it changes the document exactly as
// in an unsplit window, and both panes show the result. A table of commands, split into a few
// tests that run side by side.
struct PaneCommand {
  // Also becomes part of the test's name, so names must stay different after the replacement of
  // characters at the end of the file.
  const char* name;
  // Takes the window as its argument, so that the same steps can run in an unsplit window and in a
  // second pane.
  std::function<void(TAlignForm&)> run;
};
std::function<void(TAlignForm&)> byItem(const char* n) {
  return [n](TAlignForm& f) {
    QAction* a = f.item(n);
    // ASSERT leaves only this lambda, which therefore has to return void; the test that called it
    // goes on.
    ASSERT_NE(a, nullptr) << n;
    a->trigger();
  };
}
// Places the caret itself, at row 1, column 2, and relies on the edit mode that buildPaneDocument
// switches on.
std::function<void(TAlignForm&)> byKey(int k) {
  return [k](TAlignForm& f) {
    f.PlaceCursor(1, 2);
    f.KeyEdit(k, false, false, false, &f);
  };
}
// Each entry starts from a newly built document, so entries do not depend on each other or on
// their order. Those that need more than the prepared selection set it up themselves.
const std::vector<PaneCommand> kPaneCommands = {
    {"lowercase1", byItem("lowercase1")},
    {"UPPERCASE1", byItem("UPPERCASE1")},
    {"Reverse1", byItem("Reverse1")},
    {"Complement1", byItem("Complement1")},
    {"ReverseComplement1", byItem("ReverseComplement1")},
    {"DNARNA1", byItem("DNARNA1")},
    {"RNADNA1", byItem("RNADNA1")},
    {"Removenumbers1", byItem("Removenumbers1")},
    {"Degap1", byItem("Degap1")},
    {"LockGaps1", byItem("LockGaps1")},
    {"UnlockGaps1", byItem("UnlockGaps1")},
    {"CreateNewMask1", byItem("CreateNewMask1")},
    {"ByTitle1", byItem("ByTitle1")},
    {"MinimizeAlignment1", byItem("MinimizeAlignment1")},
    {"Stipcolumnscontaininggaps1", byItem("Stipcolumnscontaininggaps1")},
    {"ToggleColor1", byItem("ToggleColor1")},
    {"Color1", byItem("Color1")},
    {"ruler selection", [](TAlignForm& f) {
       // Positions are given in multiples of cellWidth, so the drag covers the same columns
       // whatever the font.
       f.tickLabelMouseDown(1, false, 2 * f.cellWidth, 2);
       f.tickLabelMouseMove(false, 5 * f.cellWidth, 2);
       f.tickLabelMouseUp(1, false, 5 * f.cellWidth, 2);
     }},
    {"SelectAll1", byItem("SelectAll1")},
    {"UnselectAll1", byItem("UnselectAll1")},
    {"UnselectAllResidues1", byItem("UnselectAllResidues1")},
    {"Delete1", byItem("Delete1")},
    {"key G", byKey('G')},
    {"key Space", byKey(alignedit::vk::Space)},
    {"key Delete", byKey(alignedit::vk::Delete)},
    {"key Back", byKey(alignedit::vk::Back)},
    {"Movebasestoleft1", [](TAlignForm& f) {
       // No popup menu is opened here, so its target is set by hand: row 0, column 4, which lies
       // within the selected columns 3 to 6.
       f.popupSeq = 0;
       f.popupCol = 4;
       f.Movebasestoleft1Click(nullptr);
     }},
    {"MarkselectedbasesasN1", [](TAlignForm& f) {
       f.popupSeq = 0;
       f.popupCol = 4;
       f.MarkselectedbasesasN1Click(nullptr);
     }},
    {"gap column in the ruler", [](TAlignForm& f) {
       f.insertGapMode = true;
       f.tickLabelMouseDown(2, false, 3 * f.cellWidth, 2);
     }},
    {"ByLocus1", byItem("ByLocus1")},
    {"By1", byItem("By1")},
    {"ByFrequencyinselectedcolumns1", byItem("ByFrequencyinselectedcolumns1")},
    {"SetasMask1", [](TAlignForm& f) {
       // The document starts with rows 0 and 1 selected. The selection is cleared so that the
       // command acts on row 2 alone.
       f.UnselectAllSequences(&f);
       f.SelectSequence(2, &f);
       f.item("SetasMask1")->trigger();
     }},
    {"ToggleMask1", [](TAlignForm& f) {
       f.doc.seqMaskIndex = 0;
       f.item("ToggleMask1")->trigger();
     }},
    {"Minimizetomask1", [](TAlignForm& f) {
       f.doc.seqMaskIndex = 2;
       f.item("Minimizetomask1")->trigger();
     }},
    {"ClearMask1", [](TAlignForm& f) {
       f.doc.seqMaskIndex = 1;
       f.item("ClearMask1")->trigger();
     }},
    {"DeleteSequences1", byItem("DeleteSequences1")},
    {"CopySequences1 then PasteSequences1", [](TAlignForm& f) {
       // Copying first gives the paste known content, whatever an earlier test left behind.
       f.item("CopySequences1")->trigger();
       f.item("PasteSequences1")->trigger();
     }},
    {"CutSequences1", byItem("CutSequences1")},
    {"SelecttoEnd1", byItem("SelecttoEnd1")},
    {"Selecttobeginning1", byItem("Selecttobeginning1")},
    {"SelectResiduesofSelectedSequences1", byItem("SelectResiduesofSelectedSequences1")},
    {"EditCopy then EditPaste", [](TAlignForm& f) {
       f.item("EditCopy")->trigger();
       f.PlaceCursor(2, 1);
       f.item("EditPaste")->trigger();
     }},
    {"BlackWhite1", byItem("BlackWhite1")},
    {"Bold1", byItem("Bold1")},
    {"NormalView1", byItem("NormalView1")},
    {"Inversebackgroundcolored1", byItem("Inversebackgroundcolored1")},
    {"StrengthofAlignment1", byItem("StrengthofAlignment1")},
    {"StrengthofAlignmetInverse1", byItem("StrengthofAlignmetInverse1")},
    {"IdentitySimilarityshading1", byItem("IdentitySimilarityshading1")},
    {"SequencesandGraphicalFeatures1", byItem("SequencesandGraphicalFeatures1")},
    {"SlideResidues1", byItem("SlideResidues1")},
    {"GrabDrag1", byItem("GrabDrag1")},
    {"withLOCUS1", byItem("withLOCUS1")},
    {"gap click in a row", [](TAlignForm& f) {
       // Aims at the first row at half its height, four cells right of the names.
       f.insertGapMode = true;
       f.SeqRightClick(f.namesWidth + 4 * f.cellWidth, f.rowsTop() + f.rowHeight / 2, false);
     }},
    {"title dragged down a row", [](TAlignForm& f) {
       f.UnselectAllSequences(&f);
       f.SelectSequence(0, &f);
       f.NamesMouseDown(5, f.rowHeight / 2, false);
       // Exactly one row height further down, so the dragged title ends on the next row.
       f.NamesMouseMove(5, f.rowHeight / 2 + f.rowHeight);
       f.NamesMouseUp(5, f.rowHeight / 2 + f.rowHeight, false, false);
     }},
    {"marker flag and column anchor", [](TAlignForm& f) {
       f.addRemoveFlagsButtonClick(nullptr);
       f.SeqMouseUp(f.namesWidth + 3 * f.cellWidth, f.rowsTop() + 2, false, false);
       f.anchorButtonClick(nullptr);
       f.SeqMouseUp(f.namesWidth + 5 * f.cellWidth, f.rowsTop() + 2, false, false);
     }},
    {"undo after Reverse", [](TAlignForm& f) {
       f.item("Reverse1")->trigger();
       f.item("EditUndo")->trigger();
     }},
};

// Three rows, the first two selected, some columns of the first selected, in edit mode.
void buildPaneDocument(TAlignForm& f) {
  // The rows give the commands something to change: both gap characters, a lower-case letter, a
  // digit, and titles that are not in alphabetical order. All have 11 characters.
  f.doc.addSequence("zeta", "AC~GT~ACg1T", "DNA", docs::ClassNucleotide);
  f.doc.addSequence("alpha", "AC-GTTAC~GT", "DNA", docs::ClassNucleotide);
  f.doc.addSequence("mid", "~CAGTTACAGT", "DNA", docs::ClassNucleotide);
  f.doc.fileName = "demo.fas";
  for (int i = 0; i < 3; ++i) f.doc[i].selected = i != 2;
  auto& d = f.doc[0].data;
  d.hasSelection = true;
  d.selStart = 3;
  d.selEnd = 6;
  f.UpdateAlignmentLength();
  f.editMode->setCurrentIndex(1);
  f.editModeChange(f.editMode);
  f.RepaintSequences();
}

struct SplitCommandTest : ::testing::TestWithParam<PaneCommand> {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  MainStandIn main;
  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
  }
};

TEST_P(SplitCommandTest, FromTheSecondPaneReachesTheDocumentOnceAndBothPanesShowIt) {
  const PaneCommand& c = GetParam();
  // The document that the command makes in an unsplit window.
  auto ref = std::make_unique<TAlignForm>(nullptr, -1, &main);
  ref->resize(1000, 600);
  ref->show();
  buildPaneDocument(*ref);
  c.run(*ref);
  // Kept as a string, because the reference window and its document are gone before the
  // comparison.
  const std::string expected = state(ref->doc);
  ref->doc.modified = false;
  ref.reset();

  auto win = std::make_unique<TAlignForm>(nullptr, -1, &main);
  win->resize(1000, 600);
  win->show();
  buildPaneDocument(*win);
  win->SplitWindow1Click();
  ASSERT_TRUE(win->hasSplitPartner);
  TAlignForm& p = *win->splitPartnerPane;
  c.run(p);
  // A command that arrived twice would show here: two runs of Reverse give back the starting text,
  // and key G would insert two letters.
  EXPECT_EQ(state(win->doc), expected);
  EXPECT_TRUE(showsDocument(p));
  EXPECT_TRUE(showsDocument(*win));
  win->doc.modified = false;
  // The pane is removed and its deletion delivered while the window still exists; after that p is
  // no longer valid.
  win->RemoveSplitPane();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Commands, SplitCommandTest, ::testing::ValuesIn(kPaneCommands), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may hold only letters, digits and underscores, so "key G" becomes key_G. The cast
  // is needed because isalnum is undefined for negative values.
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

}  // namespace
