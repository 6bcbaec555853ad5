// Opening trace review windows from the contig window: a double click on a base opens one
// window per row (or brings it back), a title double click refuses a second one, and an
// edit in the review window shows in the contig window and undoes from there.
#include "contigwin/TcontigAlignForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"
#include "tracereview/TSeqLabel3.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct FakeMain : testing_support::StubMainWindow {
  int opens = 0;
  void openFiles() override { ++opens; }
};

struct TraceWindowsTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;
  int contigRow = -1;

  void SetUp() override {
    main.program = folders.programDir();
    testing_support::writeText(folders.program("apps/accApp.ini"), "");
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->show();
    if (!reviewtest::addReviewRow(w->doc, folders.root() + "/run1"))
      GTEST_SKIP() << "python-biopython-doc's ABI samples are not installed";
    w->fileName = "x.caf";
    w->afterRowsRead("x.caf");
    for (int i = 0; i < w->doc.rowCount(); ++i)
      if (w->doc.row(i).title == "Contig1") contigRow = i;
  }
  void doubleClickBase(int row, int column) {
    w->lastPress.x = (column - 1 - w->HorizontalBar->value()) * w->layout.cellWidth + 1;
    w->lastPress.y = (row - w->VerticalBar->value()) * w->layout.rowHeight + 1;
    w->SeqDblClick(w->lastPress.x, w->lastPress.y);
  }
  std::vector<tracereview::TtraceSummaryForm*> open() const {
    return w->traceWindows();
  }
};

TEST_F(TraceWindowsTest, DoubleClickOpensOneWindowPerRowAndMovesIt) {
  ASSERT_GE(contigRow, 0);
  doubleClickBase(contigRow, 60);
  auto wins = open();
  ASSERT_EQ(wins.size(), 1u);
  tracereview::TtraceSummaryForm* t = wins[0];
  EXPECT_EQ(t->windowTitle().toStdString(), "Sequence data for Contig1");
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->contigRow, &w->doc.row(contigRow));
  EXPECT_EQ(t->fullHorizBar->value(), 60 - t->syncPoint);
  EXPECT_EQ(t->contigStrip->markedPosition, 60);
  EXPECT_EQ(t->currentColumn, 60);
  // another base of the same row: the same window, moved there
  doubleClickBase(contigRow, 120);
  ASSERT_EQ(open().size(), 1u);
  EXPECT_EQ(t->fullHorizBar->value(), 120 - t->syncPoint);
  EXPECT_EQ(t->contigStrip->markedPosition, 120);
  // a title double click on the row whose window is open
  w->doc.row(contigRow).titleSelected = true;
  w->NamesDblClick(0, (contigRow - w->VerticalBar->value()) * w->layout.rowHeight + 1);
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Contig Contig1 is already open"}));
  EXPECT_EQ(open().size(), 1u);
  // closed by the user, it opens anew
  t->close();
  QApplication::processEvents();
  EXPECT_TRUE(open().empty());
  w->OpenTraceSummary(contigRow);
  EXPECT_EQ(open().size(), 1u);
}

TEST_F(TraceWindowsTest, StandardConsensusGapsAndOutside) {
  const int standard = w->doc.findStandard();
  const int consensus = w->doc.findConsensus();
  w->OpenTraceSummaryAt(standard, 3);
  w->OpenTraceSummary(consensus);
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"This is the \"standard\" sequence.\nIt contains no trace/contig data",
                                      "This is the \"consensus\" sequence.\nIt contains no trace/contig data"}));
  doubleClickBase(w->doc.rowCount() + 3, 5);  // below the last row
  const int past = int(w->doc.row(contigRow).sequence().size()) + 5;
  w->OpenTraceSummaryAt(contigRow, past);  // right of the row's text
  EXPECT_TRUE(open().empty());
}

// A letter typed at the strip's mark changes the contig row; Undo in the review window
// takes it back in the contig window, and the two Undo items follow the one stack.
TEST_F(TraceWindowsTest, EditInTheReviewWindowShowsInTheContigWindowAndUndoes) {
  doubleClickBase(contigRow, 30);
  tracereview::TtraceSummaryForm* t = open().at(0);
  const std::string before(w->doc.row(contigRow).sequence());
  EXPECT_FALSE(t->EditUndo->isEnabled());
  const char old = contig::plainChar(before[29]);
  const int key = old == 'T' ? Qt::Key_G : Qt::Key_T;
  QKeyEvent e(QEvent::KeyPress, key, Qt::ShiftModifier);
  QApplication::sendEvent(t, &e);
  EXPECT_EQ(w->doc.row(contigRow).sequence()[29], key == Qt::Key_T ? 'T' : 'G');
  EXPECT_TRUE(t->EditUndo->isEnabled());
  EXPECT_TRUE(w->item("EditUndo")->isEnabled());
  t->EditUndo->trigger();
  EXPECT_EQ(std::string(w->doc.row(contigRow).sequence()), before);
  EXPECT_FALSE(t->EditUndo->isEnabled());
}

// Closing the contig window takes its review windows along.
TEST_F(TraceWindowsTest, ClosingTheContigWindowClosesItsReviewWindows) {
  doubleClickBase(contigRow, 30);
  QPointer<tracereview::TtraceSummaryForm> t = open().at(0);
  t->nextBtnClick();
  ASSERT_FALSE(t->openReads.empty());
  w.reset();
  EXPECT_TRUE(t.isNull());
}

// A deleted row's review window goes with it: the row sits in an undo record that later
// edits (or a reset of the undo levels, as a merge or repair does) free, and the window
// must not paint it then.
void deleteRowWithItsReviewWindowOpen(TraceWindowsTest& f, bool resetUndo) {
  TcontigAlignForm* w = f.w.get();
  ASSERT_GE(f.contigRow, 0);
  f.doubleClickBase(f.contigRow, 30);
  QPointer<tracereview::TtraceSummaryForm> t = f.open().at(0);
  t->nextBtnClick();
  ASSERT_FALSE(t->openReads.empty());
  QPointer<tracereview::TtracePanelForm> panel = t->panels[size_t(t->openReads.front())].data();
  const std::string text(w->doc.row(f.contigRow).sequence());
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = i == f.contigRow;
  w->DeleteSequences1Click();
  EXPECT_TRUE(f.open().empty());
  if (resetUndo) {
    w->doc.resetUndo();
  } else {
    ASSERT_TRUE(w->doc.addSequence("other", docs::SharedText(text)));
    const int row = w->doc.rowCount() - 1;
    for (int k = 1; k <= 5; ++k) w->doc.PushUndo(w->doc.OverwriteBase(row, k, 'A', false, nullptr));
  }
  // whatever is still on screen repaints without the row
  if (t) t->contigStrip->grab();
  if (panel) panel->grab();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(t.isNull());
  EXPECT_TRUE(panel.isNull());
}

TEST_F(TraceWindowsTest, DeletedRowsReviewWindowGoesBeforeFiveEditsFreeTheRow) {
  deleteRowWithItsReviewWindowOpen(*this, false);
}

TEST_F(TraceWindowsTest, DeletedRowsReviewWindowGoesBeforeAnUndoResetFreesTheRow) {
  deleteRowWithItsReviewWindowOpen(*this, true);
}

}  // namespace

namespace {

TEST_F(TraceWindowsTest, SequenceMenuCommandsCountTheSelectedRows) {
  w->Viewdatatraces1Click();
  w->Opentracedataatselectedposition1Click();
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"There is no selected sequence.",
                                                               "There is no sequence with a selection in it."}));
  // the standard's selection does not count
  w->doc.row(w->doc.findStandard()).titleSelected = true;
  w->doc.row(contigRow).titleSelected = true;
  w->Viewdatatraces1Click();
  ASSERT_EQ(w->traceWindows().size(), 1u);
  w->traceWindows()[0]->close();
  QApplication::processEvents();
  contig::seqData& sel = w->doc.row(contigRow).seqData;
  sel.hasSelection = true;
  sel.selStart = 77;
  sel.selEnd = 80;
  w->Opentracedataatselectedposition1Click();
  ASSERT_EQ(w->traceWindows().size(), 1u);
  EXPECT_EQ(w->traceWindows()[0]->contigStrip->markedPosition, 77);
}

}  // namespace

namespace {

// Jumps move the window to the next flagged base and stop with a message after the last.
TEST_F(TraceWindowsTest, JumpsToLowQualityBases) {
  testing_support::writeText(folders.settings("Velmora.ini"),
                             "[phrap contig editor]\nthreshhold 1=20\nthreshhold 2=30\nthreshhold 3=40\n");
  plat::IniFile::clearCache();
  auto& q = w->doc.row(contigRow).columnQualities.edit();
  q[50] = char(15);
  q[90] = char(35);
  doubleClickBase(contigRow, 10);
  tracereview::TtraceSummaryForm* t = w->traceWindows().at(0);
  t->JumpToNextFlaggedBase(6);  // low warning: below 20
  EXPECT_EQ(t->currentColumn, 50);
  EXPECT_EQ(t->contigStrip->markedPosition, 50);
  t->JumpToNextFlaggedBase(5);  // highlighted: below 40
  EXPECT_EQ(t->currentColumn, 90);
  t->JumpToNextFlaggedBase(6);
  EXPECT_EQ(t->currentColumn, 90);
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{"No more occurrences of bases below the lowest threshhold (20)"}));
}

}  // namespace

namespace {

// The review strip shades its cells by the row's qualities in the contig window's colours.
TEST_F(TraceWindowsTest, StripShadesByTheContigWindowsQualityLevels) {
  ASSERT_GE(contigRow, 0);
  w->paint.qualityLevels.thresholds[0] = 30;
  w->paint.qualityLevels.colours[0] = 0x0000FFFF;  // yellow, 0x00BBGGRR
  w->paint.highQualityThreshold = 90;
  w->paint.highQualityBackColor = 0x00FF0000;  // blue
  contig::seqStruct& r = w->doc.row(contigRow);
  std::string q(r.trackQualities);  // 1-based
  q[5] = 20;
  q[6] = char(95);
  r.trackQualities = docs::SharedText(q);
  w->OpenTraceSummaryAt(contigRow, 1);
  tracereview::TtraceSummaryForm* t = open().at(0);
  tracereview::TSeqLabel3* s = t->contigStrip;
  s->ClearMark();
  t->fullHorizBar->setValue(1);
  const QImage img = s->grab().toImage();
  const int cw = s->cellWidth;
  auto cell = [&](int pos) { return img.pixelColor(pos * cw - cw / 2 + 1, img.height() - 1); };
  EXPECT_EQ(cell(5), QColor(255, 255, 0));
  EXPECT_EQ(cell(6), QColor(0, 0, 255));
  EXPECT_EQ(cell(4), QColor(255, 255, 255));  // quality 40: no level, below the limit
}

}  // namespace

namespace {

// The review window's File items run the contig window's items of the same name; an item
// whose command the contig window does not have stays disabled.
TEST_F(TraceWindowsTest, FileItemsRunTheContigWindowsCommands) {
  ASSERT_GE(contigRow, 0);
  w->OpenTraceSummaryAt(contigRow, 1);
  tracereview::TtraceSummaryForm* t = open().at(0);
  auto item = [&](const char* name) { return t->findChild<QAction*>(QString::fromLatin1(name)); };
  t->UpdateForwardedItems();
  ASSERT_TRUE(item("FileOpen"));
  EXPECT_TRUE(item("FileOpen")->isEnabled());
  EXPECT_TRUE(item("Save1")->isEnabled());
  EXPECT_TRUE(item("RawText1")->isEnabled());
  EXPECT_TRUE(item("ScanforLowQualityallsequences1")->isEnabled());
  EXPECT_TRUE(item("Runphredphrap1")->isEnabled());
  item("FileOpen")->trigger();
  EXPECT_EQ(main.opens, 1);
}

}  // namespace

namespace {

void press(QWidget* to, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, key, m);
  QApplication::sendEvent(to, &e);
}

// In a review window only base letters type, and never with Ctrl, Alt or Meta held (a
// shortcut this window lacks, as File > Open's Ctrl+O, is no letter); a base typed there
// is a user's change of the contig: counted in "Changes (user)", the row and the document
// marked changed.
TEST_F(TraceWindowsTest, ReviewWindowsTypeBaseLettersOnlyAndCountThemAsChanges) {
  ASSERT_GE(contigRow, 0);
  w->doc.modified = false;
  doubleClickBase(contigRow, 30);
  tracereview::TtraceSummaryForm* t = open().at(0);
  ASSERT_TRUE(t->contigStrip->marked);
  t->nextBtnClick();
  tracereview::TtracePanelForm* p = t->panels[size_t(t->openReads.at(0))];
  ASSERT_TRUE(p);
  ASSERT_FALSE(p->letterCells.empty());
  p->SelectContigLetter((p->letterCells[3].left + p->letterCells[3].right) / 2);
  ASSERT_GT(p->selectedPosition, 0);
  const std::string before(w->doc.row(contigRow).sequence());
  for (QWidget* to : {static_cast<QWidget*>(t), static_cast<QWidget*>(p)}) {
    t->currentPanel = to == p ? p : nullptr;
    for (auto m : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
      for (int key : {Qt::Key_O, Qt::Key_E, Qt::Key_A, Qt::Key_Delete}) press(to, key, m);
    // "x.ace" typed after the dead Ctrl+O: the letters that are no bases do nothing
    for (int key : {Qt::Key_X, Qt::Key_Period, Qt::Key_E, Qt::Key_E, Qt::Key_F, Qt::Key_I, Qt::Key_J, Qt::Key_L,
                    Qt::Key_O, Qt::Key_P, Qt::Key_Q, Qt::Key_Z})
      press(to, key, Qt::NoModifier);
  }
  EXPECT_EQ(std::string(w->doc.row(contigRow).sequence()), before);
  EXPECT_EQ(w->doc.undoCount(), 0);
  EXPECT_FALSE(w->doc.modified);

  // A base at the strip's mark.
  t->currentPanel = nullptr;
  const char old = contig::plainChar(before[29]);
  press(t, old == 'T' ? Qt::Key_G : Qt::Key_T);
  QApplication::processEvents();
  EXPECT_EQ(contig::plainChar(w->doc.row(contigRow).sequence()[29]), old == 'T' ? 'g' : 't');
  EXPECT_TRUE(w->doc.modified);
  EXPECT_TRUE(w->doc.row(contigRow).changed);
  ASSERT_TRUE(w->summaryLabel(contigRow, 4));
  EXPECT_EQ(w->summaryLabel(contigRow, 4)->text().toStdString(), "1");
  // and one at the panel's letter: two changes
  t->currentPanel = p;
  const int at = p->selectedPosition;
  const char old2 = contig::plainChar(w->doc.row(contigRow).editTrack[size_t(at) - 1]);
  press(p, old2 == 'A' ? Qt::Key_C : Qt::Key_A, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(w->doc.undoCount(), 2);
  EXPECT_EQ(w->summaryLabel(contigRow, 4)->text().toStdString(), "2");
}

// Every change, Undo included, brings the summary panel and the open review windows of
// the rows it touched up to date: after Edit > Cut of a row the others' figures follow the
// new consensus, Undo brings the row back with its summary line, and a review window shows
// the base an Undo in the contig window put back.
TEST_F(TraceWindowsTest, SummaryPanelAndReviewWindowsFollowEveryChangeAndUndo) {
  ASSERT_GE(contigRow, 0);
  testing_support::FakeServices services;
  // A second piece that differs from the first over its first 40 bases.
  auto copy = std::make_unique<contig::seqStruct>(w->doc.row(contigRow));
  copy->title = "Contig2";
  std::string text(copy->seqData.sequence.view());
  for (size_t i = 0; i < 40; ++i) text[i] = text[i] == 'A' ? 'C' : 'A';
  copy->seqData.sequence = docs::SharedText(text);
  ASSERT_TRUE(w->doc.addRow(std::move(copy)));
  w->doc.ComputeConsensus();
  w->afterRowsRead("x.caf");
  auto rowOf = [&](const char* title) {
    for (int i = 0; i < w->doc.rowCount(); ++i)
      if (w->doc.row(i).title == title) return i;
    return -1;
  };
  contigRow = rowOf("Contig1");
  const int second = rowOf("Contig2");
  ASSERT_GE(contigRow, 0);
  ASSERT_GT(second, contigRow);
  // What each label of a row should read now.
  auto figuresShown = [&](int row) {
    std::vector<std::string> shown;
    for (int f = 0; f < contig::kSummaryFigureCount; ++f)
      shown.push_back(w->summaryLabel(row, f) ? w->summaryLabel(row, f)->text().toStdString() : "(none)");
    return shown;
  };
  auto figuresNow = [&](int row) {
    w->doc.UpdateSummaryRows(row, row);
    const auto& l = w->doc.row(row).summaryLabels;
    return std::vector<std::string>(l.begin(), l.end());
  };
  const std::string identityBefore = figuresShown(contigRow)[3];

  // Edit > Cut of the second piece: the consensus is the first piece's now.
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = i == second;
  const int rows = w->doc.rowCount();
  w->item("EditCut")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(w->doc.rowCount(), rows - 1);
  ASSERT_EQ(rowOf("Contig1"), contigRow);
  EXPECT_NE(figuresShown(contigRow)[3], identityBefore);
  EXPECT_EQ(figuresShown(contigRow), figuresNow(contigRow));

  // Ctrl+Z: the piece is back, with its summary line, and the first piece's figures too.
  w->item("EditUndo")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(rowOf("Contig2"), second);
  EXPECT_EQ(figuresShown(second), figuresNow(second));
  EXPECT_NE(figuresShown(second)[0], "");
  EXPECT_EQ(figuresShown(contigRow)[3], identityBefore);
  EXPECT_EQ(figuresShown(contigRow), figuresNow(contigRow));
  EXPECT_TRUE(w->summaryLabel(second, 0)->isVisible());

  // A base deleted in a review window, put back by the contig window's Undo: the open
  // panel shows the row as it is again.
  doubleClickBase(contigRow, 30);
  tracereview::TtraceSummaryForm* t = open().at(0);
  t->nextBtnClick();
  tracereview::TtracePanelForm* p = t->panels[size_t(t->openReads.at(0))];
  ASSERT_TRUE(p);
  p->SelectContigLetter((p->letterCells[5].left + p->letterCells[5].right) / 2);
  const QImage shown = p->stripsImage.copy();
  const std::vector<int32_t> cells = [&] {
    std::vector<int32_t> v;
    for (const auto& c : p->letterCells) v.push_back(c.position);
    return v;
  }();
  t->currentPanel = p;
  press(p, Qt::Key_Delete);
  QApplication::processEvents();
  ASSERT_NE(p->stripsImage, shown);
  w->item("EditUndo")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(p->stripsImage, shown);
  EXPECT_EQ(figuresShown(contigRow), figuresNow(contigRow));
  std::vector<int32_t> now;
  for (const auto& c : p->letterCells) now.push_back(c.position);
  EXPECT_EQ(now, cells);
}

}  // namespace
