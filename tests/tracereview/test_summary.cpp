// The trace review window over a two-read row: Next, Prev, Auto, synchronised panels, the
// strip, key edits reaching the contig document and undo, panel pixels, the file questions.
#include "tracereview/TSeqLabel3.h"
#include "tracereview/TtracePanelForm.h"
#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/review_testing.h"
#include "tracereview/summary_fixture.h"
#include "tracereview/readpaths.h"
#include "tracereview/reviewhost.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMenuBar>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

using namespace tracereview;

namespace {

using namespace reviewtest;

TEST_F(SummaryTest, NextPrevAndTheirButtons) {
  open();
  EXPECT_TRUE(w->nextBtn->isEnabled());
  w->nextBtnClick();
  EXPECT_EQ(w->openReads, (std::vector<int>{0}));
  ASSERT_TRUE(panel(0));
  EXPECT_EQ(panel(0)->phred.count(), int32_t(row().readSeqs[0].size()));
  EXPECT_FALSE(panel(0)->abiBases.empty());
  w->nextBtnClick();
  EXPECT_EQ(w->openReads, (std::vector<int>{1}));
  EXPECT_FALSE(panel(0));  // its panel was closed
  EXPECT_FALSE(w->nextBtn->isEnabled());
  EXPECT_TRUE(w->prevBtn->isEnabled());
  // the complemented read shows its phd calls turned, as it lies in the contig
  EXPECT_EQ(panel(1)->phred.bases, row().readSeqs[1]);
  w->prevBtnClick();
  EXPECT_EQ(w->openReads, (std::vector<int>{0}));
  EXPECT_FALSE(w->prevBtn->isEnabled());
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(SummaryTest, MapClickTogglesReadsAndAutoOpensByPosition) {
  open();
  const auto& r1 = w->readRects[1];
  w->seqImageMouseUp((r1.left + r1.right) / 2, r1.top + 1);
  EXPECT_EQ(w->openReads, (std::vector<int>{1}));
  w->seqImageMouseUp((r1.left + r1.right) / 2, r1.top + 1);
  EXPECT_TRUE(w->openReads.empty());
  // read 1 starts at 41: at position 10 only read 0 covers the synchronisation range
  w->AutoOpenTraces(10);
  EXPECT_EQ(w->openReads, (std::vector<int>{0}));
  w->AutoOpenTraces(100);
  EXPECT_EQ(w->openReads, (std::vector<int>{0, 1}));
}

TEST_F(SummaryTest, SyncButtonsAndSettings) {
  open("[phrap contig editor]\nauto open and close traces=1\nauto-synchronize trace scrolling=0\n");
  EXPECT_FALSE(w->autoOpen);  // Auto needs Sync
  EXPECT_FALSE(w->syncScrolling);
  w->autoBtn->setChecked(true);
  w->autoBtnClick();
  EXPECT_TRUE(w->syncScrolling);
  EXPECT_TRUE(w->syncBtn->isChecked());
  w->syncBtn->setChecked(false);
  w->syncBtnClick();
  EXPECT_FALSE(w->autoOpen);
  EXPECT_FALSE(w->autoBtn->isChecked());
}

// Scrolling one panel puts the same contig position at the same x in the other.
TEST_F(SummaryTest, ScrollingOnePanelSynchronisesTheOther) {
  open("[phrap contig editor]\nauto-synchronize trace scrolling=1\n");
  w->ShowTracePanels({1, 1});
  ASSERT_EQ(w->openReads.size(), 2u);
  TtracePanelForm* a = panel(0);
  TtracePanelForm* b = panel(1);
  w->setCurrentPanel(a);
  a->horizScroll->setValue(a->horizScroll->value() + 1500);
  const SyncPoint s = a->FindSyncPoint(w->syncPoint);
  const PanelAxis ax = b->axis();
  const std::vector<int32_t> pos = basePositions(ax.padded, ax.paddedStart, ax.baseCount());
  int32_t last = 0;
  for (int32_t l = 1; l <= ax.baseCount(); ++l)
    if (pos[size_t(l - 1)] <= s.position) last = l;
  ASSERT_GT(last, 0);
  EXPECT_EQ(int(ax.screenX(last)), s.x);
  // the strip and the contig bar followed: the bar shows the position left of the sync point
  EXPECT_EQ(w->fullHorizBar->value(), s.position - (s.x - a->leftMargin) / w->contigStrip->cellWidth);
}

TEST_F(SummaryTest, StripCellsAndClicks) {
  EXPECT_EQ(visibleCellsFor(400, 11), 36);
  EXPECT_EQ(visibleCellsFor(400, 0), 0);
  EXPECT_EQ(stripPositionAt(5 * 11 + 3, 11, 20, 1000), 24);
  EXPECT_EQ(stripPositionAt(100000, 11, 20, 1000), 1000);  // past the row's end: its last position
  EXPECT_EQ(stripPositionAt(0, 11, -30, 1000), 1);
  open();
  w->fullHorizBar->setValue(20);
  w->StripMouseUp(3 * 11, 5);
  EXPECT_TRUE(w->contigStrip->marked);
  EXPECT_EQ(w->contigStrip->markedPosition, 22);
  EXPECT_EQ(w->currentColumn, 22);  // no gaps in this row: column = track position
}

// A letter at the strip's mark goes to the contig document as a trace edit with undo.
TEST_F(SummaryTest, KeyEditAtTheMarkReachesTheRowAndUndoes) {
  open();
  const std::string before(row().sequence());
  w->contigStrip->MarkPosition(5, true);
  const char old = contig::plainChar(row().sequence()[4]);
  const int key = old == 'A' ? Qt::Key_C : Qt::Key_A;
  pressKey(w, key);
  EXPECT_EQ(host.doc.undoCount(), 1);
  EXPECT_EQ(contig::plainChar(row().sequence()[4]), key == Qt::Key_A ? 'a' : 'c');
  w->EditUndoClick();
  EXPECT_EQ(host.undos, 1);
  EXPECT_EQ(std::string(row().sequence()), before);
  // arrows change nothing
  pressKey(w, Qt::Key_Left);
  EXPECT_EQ(host.doc.undoCount(), 0);
}

// Panel pixels: a green quality bar under a phred base, contig letters recorded under peaks.
TEST_F(SummaryTest, PanelDrawsQualitiesAndContigLetters) {
  open();
  w->nextBtnClick();
  TtracePanelForm* p = panel(0);
  ASSERT_TRUE(p);
  ASSERT_FALSE(p->letterCells.empty());
  EXPECT_EQ(p->firstVisible, 1);
  const PanelAxis ax = p->axis();
  const int x = int(ax.screenX(3));
  EXPECT_EQ(p->letterCells[2].position, 3);
  EXPECT_LE(p->letterCells[2].left, x);
  EXPECT_GE(p->letterCells[2].right, x);
  const QRgb bar = p->stripsImage.pixel(x, p->qualityTop() + p->qualityHeight() - 2);
  EXPECT_EQ(bar, qRgb(0, 128, 0));
  // a click on the letter selects its position; a key there edits the row
  p->SelectContigLetter(x);
  EXPECT_EQ(p->selectedPosition, 3);
  EXPECT_EQ(w->currentPanel, p);
  EXPECT_TRUE(p->EditAtSelection(Qt::Key_Delete, false));
  EXPECT_EQ(host.doc.undoCount(), 1);
}

TEST_F(SummaryTest, BadPhdNumberIsReportedAndLeavesThePanelAsItWas) {
  open();
  w->nextBtnClick();
  TtracePanelForm* p = panel(0);
  const int32_t n = p->phred.count();
  testing_support::writeText(data + "/bad.phd", "BEGIN_SEQUENCE x\nBEGIN_DNA\na 9 6\nc 1x 16\nEND_DNA\n");
  EXPECT_EQ(p->ReadPhdFile(data + "/bad.phd"), -2);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "Error reading " + data + "/bad.phd, line 4:\n'1x' is not a valid integer value");
  EXPECT_EQ(p->phred.count(), n);
  EXPECT_EQ(p->phred.bases.size(), size_t(n));
}

// A missing trace: Cancel leaves that read closed and the reads already shown as they were;
// the next click opens reads again.
TEST_F(SummaryTest, CancelAtTheLocateQuestionSkipsOnlyThatRead) {
  row().chromatFiles[1] = data + "/gone/3100.ab1";
  open();
  w->nextBtnClick();
  ASSERT_EQ(w->openReads, (std::vector<int>{0}));
  QPointer<TtracePanelForm> first = panel(0);
  const auto& r1 = w->readRects[1];
  dialogs->answerMessage(plat::Cancel);
  w->seqImageMouseUp((r1.left + r1.right) / 2, r1.top + 1);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].caption, "ABI File not found");
  EXPECT_EQ(dialogs->messages[0].text, "Velmora is unable to find an ABI trace file.\nFile 3100.ab1 was not found on the "
                                       "expected path.\n(" + data + "/gone/)\nWould you like to browse to locate the file?");
  EXPECT_EQ(w->openReads, (std::vector<int>{0}));
  EXPECT_EQ(panel(0), first.data());
  EXPECT_TRUE(first && first->isVisible());
  EXPECT_FALSE(panel(1));
  // clicks on reads work as before
  const auto& r0 = w->readRects[0];
  w->seqImageMouseUp((r0.left + r0.right) / 2, r0.top + 1);
  EXPECT_TRUE(w->openReads.empty());
  dialogs->answerMessage(plat::No);  // the trace stays missing; the read opens without it
  w->seqImageMouseUp((r1.left + r1.right) / 2, r1.top + 1);
  EXPECT_EQ(w->openReads, (std::vector<int>{1}));
}

// The menu bar reads File first; a display button clicked with no read open says so.
TEST_F(SummaryTest, MenuBarStartsWithFileAndDisplayButtonsNeedAnOpenRead) {
  open();
  QStringList menus;
  for (QAction* a : w->findChild<QMenuBar*>()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Quality Scan", "&Jump"}));
  w->showABIBtn->click();
  EXPECT_FALSE(w->showAbiCalls);  // the setting still changes, for the reads opened later
  w->abiNumCheck->click();
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>(2, "No read is open.\nClick a read in the map above to show its trace."));
  w->nextBtnClick();
  w->showABIBtn->click();
  EXPECT_TRUE(panel(0)->showABI);
  EXPECT_EQ(dialogs->messages.size(), 2u);
}

// A missing phd file is asked about under its own caption.
TEST_F(SummaryTest, MissingPhdFileQuestionIsCaptionedForThePhdFile) {
  row().phdFiles[0] = data + "/gone/3730.ab1.phd.1";
  open();
  dialogs->answerMessage(plat::No);
  w->nextBtnClick();
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].caption, "PHD File not found");
  EXPECT_EQ(dialogs->messages[0].text.substr(0, 45), "Velmora is unable to find a phred .PHD file.\n");
  EXPECT_EQ(w->openReads, (std::vector<int>{0}));
}

// Data moved: locating one read's trace rewrites the common part of every stored path.
TEST_F(SummaryTest, LocatingAMovedFileRewritesTheOtherPaths) {
  const std::string moved = folders.root() + "/moved/run1";
  QDir().mkpath(QString::fromStdString(folders.root() + "/moved"));
  QDir().rename(QString::fromStdString(data), QString::fromStdString(moved));
  row().chromatFiles[0] = data + "/Traces//3730.ab1";  // a doubled separator is cleaned first
  open();
  testing_support::ScriptedDialogs& d = *dialogs;
  d.answerMessage(plat::No);                        // the phd question for read 0
  d.answerMessage(plat::Yes);                       // browse for the trace
  d.answerOpen({moved + "/Traces/3730.ab1"});
  d.answerMessage(plat::Yes);                       // update all paths
  w->ShowTracePanels({1, 0});
  EXPECT_EQ(row().chromatFiles[0], moved + "/Traces/3730.ab1");
  EXPECT_EQ(row().chromatFiles[1], moved + "/Traces/3100.ab1");
  EXPECT_EQ(row().phdFiles[1], moved + "/phd_Dir/3100.ab1.phd.1");
  EXPECT_EQ(row().phdFiles[0], moved + "/phd_Dir/3730.ab1.phd.1");
  EXPECT_TRUE(host.doc.modified);
  ASSERT_TRUE(panel(0));
  EXPECT_FALSE(panel(0)->abiBases.empty());  // the located file was read
}

}  // namespace

namespace {

// A located phd file is read, and its result is what the reader returns.
TEST_F(SummaryTest, LocatedPhdFileGivesItsOwnResult) {
  open();
  w->nextBtnClick();
  TtracePanelForm* p = panel(0);
  const std::string real = row().phdFiles[0];
  const int32_t n = p->phred.count();
  p->phred = {};
  dialogs->answerMessage(plat::Yes);
  dialogs->answerOpen({real});
  dialogs->answerMessage(plat::No);  // no path update
  EXPECT_EQ(p->ReadPhdFile(data + "/elsewhere/3730.ab1.phd.1"), -5);  // stored only: read next time
  EXPECT_EQ(row().phdFiles[0], real);
  dialogs->answerMessage(plat::Yes);
  dialogs->answerOpen({real});
  dialogs->answerMessage(plat::Yes);  // update: the file is read now
  EXPECT_EQ(p->ReadPhdFile(data + "/elsewhere/3730.ab1.phd.1"), n);
  EXPECT_EQ(p->phred.count(), n);
  EXPECT_EQ(dialogs->messages[0].text.substr(0, 46), "Velmora is unable to find a phred .PHD file.\nF");
}

}  // namespace

namespace {

// phrap's own layout: run/edit_dir/x.ace beside run/chromat_dir and run/phd_dir. Moves the
// test row's files there and names the .ace the row came from.
void toPhrapLayout(const std::string& data, contig::seqStruct& row) {
  QDir d(QString::fromStdString(data));
  ASSERT_TRUE(d.rename("Traces", "chromat_dir"));
  ASSERT_TRUE(d.rename("phd_Dir", "phd_dir"));
  ASSERT_TRUE(d.mkdir("edit_dir"));
  row.sourceFile = data + "/edit_dir/x.ace";
}

// Reads whose stored paths name the configured folders under edit_dir are found in phrap's
// folders beside it, without a question; opening them changes nothing in the row.
TEST_F(SummaryTest, ReadsAreFoundInPhrapsLayoutBesideTheAceFile) {
  toPhrapLayout(data, row());
  for (size_t k = 0; k < 2; ++k) {
    row().chromatFiles[k] = data + "/edit_dir/Traces/" + std::string(k ? "3100.ab1" : "3730.ab1");
    row().phdFiles[k] = data + "/edit_dir/phd_Dir/" + std::string(k ? "3100.ab1" : "3730.ab1") + ".phd.1";
  }
  const std::string trace0 = row().chromatFiles[0];
  host.doc.modified = false;
  open();
  w->ShowTracePanels({1, 1});
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{});
  ASSERT_EQ(w->openReads, (std::vector<int>{0, 1}));
  for (int k : {0, 1}) {
    EXPECT_FALSE(panel(k)->abiBases.empty()) << k;
    EXPECT_EQ(panel(k)->phred.count(), int32_t(row().readSeqs[size_t(k)].size())) << k;
  }
  EXPECT_EQ(panel(0)->fileName, data + "/chromat_dir/3730.ab1");
  EXPECT_EQ(row().chromatFiles[0], trace0);
  EXPECT_FALSE(host.doc.modified);
}

// A project moved from another machine: after the one file the user locates, the other
// reads' files are predicted from the folder it was found in (and its phrap sibling)
// before any "Locate File?" question; no prediction points at a Traces folder that is not
// there.
TEST_F(SummaryTest, OneLocatedFilePredictsTheOtherReadsFromItsFolder) {
  toPhrapLayout(data, row());
  row().sourceFile = "C:\\run\\edit_dir\\x.ace";
  for (size_t k = 0; k < 2; ++k) {
    const std::string name = k ? "3100.ab1" : "3730.ab1";
    row().chromatFiles[k] = "C:\\run\\edit_dir\\Traces\\" + name;
    row().phdFiles[k] = "C:\\run\\edit_dir\\phd_Dir\\" + name + ".phd.1";
  }
  open();
  testing_support::ScriptedDialogs& d = *dialogs;
  d.answerMessage(plat::Yes);  // read 0's phd file: browse
  d.answerOpen({data + "/phd_dir/3730.ab1.phd.1"});
  d.answerMessage(plat::Yes);  // update all paths
  w->ShowTracePanels({1, 1});
  EXPECT_EQ(d.messages.size(), 2u);
  EXPECT_EQ(d.messages.back().caption, "Update all paths?");
  EXPECT_EQ(row().phdFiles[0], data + "/phd_dir/3730.ab1.phd.1");
  EXPECT_EQ(row().chromatFiles[0], data + "/chromat_dir/3730.ab1");
  EXPECT_EQ(row().chromatFiles[1], data + "/chromat_dir/3100.ab1");
  EXPECT_EQ(tracereview::lookUpNoCase(row().phdFiles[1]), data + "/phd_dir/3100.ab1.phd.1");
  ASSERT_EQ(w->openReads, (std::vector<int>{0, 1}));
  for (int k : {0, 1}) {
    EXPECT_FALSE(panel(k)->abiBases.empty()) << k;
    EXPECT_GT(panel(k)->phred.count(), 0) << k;
  }
}

// Stored folders that share no part with the located one: the other reads' files are
// looked for in the located folder, and asked about only when not there.
TEST_F(SummaryTest, FilesOfUnrelatedFoldersAreLookedForInTheLocatedFolder) {
  const std::string all = folders.root() + "/all";
  QDir().mkpath(QString::fromStdString(all));
  for (const char* f : {"/Traces/3730.ab1", "/Traces/3100.ab1", "/phd_Dir/3730.ab1.phd.1", "/phd_Dir/3100.ab1.phd.1"})
    ASSERT_TRUE(QFile::rename(QString::fromStdString(data + f),
                              QString::fromStdString(all + "/" + tracereview::fileNamePart(f))));
  row().chromatFiles[0] = "/old/a/3730.ab1";
  row().chromatFiles[1] = "/old/b/3100.ab1";
  row().phdFiles[0] = "/old/c/3730.ab1.phd.1";
  row().phdFiles[1] = "/old/d/3100.ab1.phd.1";
  open();
  testing_support::ScriptedDialogs& d = *dialogs;
  d.answerMessage(plat::Yes);  // read 0's phd file: browse
  d.answerOpen({all + "/3730.ab1.phd.1"});
  d.answerMessage(plat::Yes);  // update all paths
  d.answerMessage(plat::Yes);  // read 0's trace, of another folder: browse
  d.answerOpen({all + "/3730.ab1"});
  d.answerMessage(plat::Yes);  // update all paths
  w->ShowTracePanels({1, 1});
  EXPECT_EQ(d.messages.size(), 4u);
  EXPECT_EQ(row().phdFiles[1], all + "/3100.ab1.phd.1");
  EXPECT_EQ(row().chromatFiles[1], all + "/3100.ab1");
  ASSERT_EQ(w->openReads, (std::vector<int>{0, 1}));
  EXPECT_FALSE(panel(1)->abiBases.empty());
}

}  // namespace
