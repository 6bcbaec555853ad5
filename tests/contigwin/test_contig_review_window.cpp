// The review commands driven through a real contig window offscreen: the Jump menu, the
// base pop-up's moves and marks, minimizing including '?', the Quality Scan menu, gap
// locks, searches and the "Std" button. After every command the rows keep their
// invariants and the consensus row matches its columns.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/model/seqclipboard.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/finddialog.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using testing_support::writeText;

namespace {

// The buffer is a member, so the pointer handed out stays good only as long as this object lives.
// ReviewWindow declares main ahead of w for that reason.
struct ReviewMain : testing_support::StubMainWindow {
  std::vector<seqclip::copyStruct> buffer;
  std::vector<seqclip::copyStruct>* sequenceBuffer() override { return &buffer; }
};

// Stands in for the motif dialog. The window under test stores itself through setTarget, and the
// test reads targetWindow back to start a search the way the dialog would. The pattern counts as
// changed until clearPatternChanged is called.
struct FakeMotif : plat::MotifSearch {
  std::string text;
  Mode kind = Nucleic;
  bool changed = true;
  QWidget* targetWindow = nullptr;
  std::string pattern() const override { return text; }
  Mode mode() const override { return kind; }
  bool patternChanged() const override { return changed; }
  void clearPatternChanged() override { changed = false; }
  QWidget* target() const override { return targetWindow; }
  void setTarget(QWidget* w) override { targetWindow = w; }
  bool isShown() const override { return true; }
  void showModeless() override {}
  bool patternBoxFocused() const override { return false; }
};

// Members are destroyed in reverse order, so w goes first, while the main window, the scripted
// dialogs and the temporary folders it works with still exist. Keep w last when adding members.
struct ReviewWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  testing_support::FakeServices services;
  ReviewMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
    // Settings cached by an earlier test in the same process must not carry over; the quality scan
    // test, for one, writes values that would change what its commands do.
    plat::IniFile::clearCache();
  }
  // The row rules are checked on the state the test leaves behind, and gtest gets here even after
  // a failed ASSERT. A test that wants them checked at a point in between has to call checkRows
  // itself.
  void TearDown() override {
    if (w) checkRows();
  }

  // The standard, one contig row per text (quality 30 on every column), the consensus.
  TcontigAlignForm& make(const std::string& standard, const std::vector<std::string>& rows) {
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(700, 400);
    w->show();
    w->doc.addSequence("standard", docs::SharedText(standard));
    w->doc.row(0).isStandard = true;
    // Contig k + 1 lands on row k + 1, because the standard holds row 0. With two texts the
    // contigs are rows 1 and 2 and the consensus is row 3; the row numbers in the tests rely on
    // this.
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string& text = rows[k];
      w->doc.addSequence("contig " + std::to_string(k + 1), docs::SharedText(text));
      contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
      std::string track;
      for (char c : text)
        if (!contig::isGapChar(c)) track += c;
      r.editTrack = docs::SharedText(track);
      r.assemblyConsensus = docs::SharedText(track);
      r.trackQualities = contig::qualityArray(track.size(), 30);
      // Sized by columns, gaps included, while the track and base arrays are sized by bases:
      // "A-C-GTACGT" has 10 columns but 8 bases. Mixing the two sizes up would break the check in
      // checkRows.
      r.columnQualities = contig::qualityArray(text.size(), 30);
      r.baseQualities = contig::qualityArray(track.size(), 30);
    }
    // Starts as a plain copy of the standard, not as a computed consensus. In checkRows each
    // column of it is later compared with what doc.consensusColumn returns.
    w->doc.addSequence("consensus", docs::SharedText(standard));
    w->doc.row(w->doc.rowCount() - 1).isConsensus = true;
    // The quality scan test expects this name in the head of its report.
    w->fileName = "x.caf";
    w->afterRowsRead("x.caf");
    w->RepaintSequences();
    QApplication::processEvents();
    return *w;
  }
  std::string text(int row) const { return w->doc.row(row).seqData.sequence.str(); }
  // Takes document columns counted from 1 and turns them into places counted from 0 at the left
  // edge of the view. With hpos 10, columns 12 to 15 become 1 to 4; with hpos 0, columns 1 to 5
  // become 0 to 4.
  void select(int row, int a, int b) {
    const int hp = w->hpos();
    w->SetResidueSelection(row, a - hp - 1, b - hp - 1, hp, true);
  }
  // A failed ASSERT leaves only this helper, not the calling test, so the checks after the call
  // still run. The enabled check makes a command that is switched off show up as a failure here.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    QApplication::processEvents();
  }
  // The menu is never opened; its action is triggered directly. The row and column that a right
  // click would have recorded must therefore be filled in first. The column counts from 1 in the
  // document, so column 8 of "ACGTACGTAC" is the second 'T'.
  void popUp(const char* name, int row, int column) {
    w->gesture.popRow = row;
    w->gesture.popColumn = column;
    auto* menu = w->findChild<QMenu*>("basePopUp");
    ASSERT_TRUE(menu);
    QAction* a = menu->findChild<QAction*>(name);
    ASSERT_TRUE(a) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    QApplication::processEvents();
  }
  void checkRows() {
    for (int i = 0; i < w->doc.rowCount(); ++i) {
      const contig::seqStruct& r = w->doc.row(i);
      if (!r.isContigRow()) continue;
      const auto s = r.seqData.sequence.view();
      // The array has one entry more than the row has columns: entry 0 is spare, so that column c
      // is found at index c.
      EXPECT_EQ(r.columnQualities.size(), s.size() + 1) << "row " << i;
      // Gaps in the text and pads in the track may differ in number, but the bases must agree. A
      // command that drops or adds a base in one and not in the other fails here.
      int textBases = 0, trackBases = 0;
      for (char c : s) textBases += contig::isGapChar(c) ? 0 : 1;
      for (char c : r.editTrack.view()) trackBases += contig::isTrackPad(c) ? 0 : 1;
      EXPECT_EQ(textBases, trackBases) << "row " << i;
    }
    const int ci = w->doc.findConsensus();
    if (ci < 0) return;
    const std::string cons = text(ci);
    // consensusColumn counts from 1 while the string counts from 0, hence the c - 1.
    for (int c = 1; c <= int(cons.size()); ++c) EXPECT_EQ(cons[size_t(c) - 1], w->doc.consensusColumn(c)) << c;
  }
};

TEST_F(ReviewWindow, JumpSelectsTheHitAndBringsItIntoView) {
  std::string standard;
  for (int i = 0; i < 50; ++i) standard += "ACGT";
  std::string row = standard;
  // Index 149 gives 149 % 4 = 1, a 'C' in the repeated ACGT, so the 'G' is the one mismatch among
  // 200 columns.
  row[149] = 'G';  // column 150 differs from the standard
  make(standard, {row});
  w->cursor.row = 1;
  w->cursor.col = 3;
  trigger("Jumptonextlowwarningdifferencefromstandard1");  // all levels 0: threshold 101
  EXPECT_TRUE(dialogs->messageTexts().empty());
  EXPECT_EQ(w->jumpRow, 1);
  EXPECT_EQ(w->jumpColumn, 150);
  const contig::seqData& d = w->doc.row(1).seqData;
  EXPECT_TRUE(d.hasSelection);
  EXPECT_EQ(d.selStart, 150);
  EXPECT_EQ(d.selEnd, 150);
  // Columns hpos + 1 to hpos + visibleCols are in view; the two checks together put column 150 in
  // that range, whatever the font makes of the width.
  EXPECT_GT(150, w->hpos());
  EXPECT_LT(150 - w->hpos(), w->layout.visibleCols + 1);
  EXPECT_EQ(w->cursor.col, 3);  // the edit cursor stays
  // Column 150 was the only mismatch, so a repeat finds nothing. The two "highlighted" commands
  // use the threshold 0, and no base of quality 30 lies below that.
  trigger("Jumptonextlowwarningdifferencefromstandard1");
  trigger("Jumptohighlighteddifferencefromstandard1");
  trigger("Nexthighlighteddifferencefromstandard1");
  EXPECT_EQ(dialogs->messageTexts(),
            (std::vector<std::string>{
                "No more occurrences of bases below the lowest threshhold (101)\nthat do not match the standard",
                "No more occurrences of bases below the highest threshhold (0)\nthat do not match the standard",
                "No more occurrences of bases below the highest threshhold (0)"}));
  EXPECT_EQ(w->jumpColumn, 150);  // a jump without a hit leaves the place
  trigger("Nextlowwarningbase1");  // any base below 101: the next column
  EXPECT_EQ(w->jumpColumn, 151);
}

TEST_F(ReviewWindow, MovesRecomputeTheConsensusOverEveryChangedRow) {
  make("ACGTACGTAC", {"A-C-GTACGT", "ACGTA-C-GT"});
  select(1, 1, 5);
  select(2, 5, 9);
  // The click falls in row 2's selection, yet both selected rows move, under one undo record. In
  // row 1 columns 1 to 5 go from "A-C-G" to "ACG--"; in row 2 columns 5 to 9 do the same. Columns
  // outside the selections stay put.
  popUp("Movebasestoleft1", 2, 6);
  EXPECT_EQ(text(1), "ACG--TACGT");
  EXPECT_EQ(text(2), "ACGTACG--T");
  EXPECT_EQ(w->doc.undoCount(), 1);
  // Outside every selection: refused.
  popUp("Movebasestoright1", 1, 8);
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"You did not point to a selected region"});
  w->EditUndoClick();
  EXPECT_EQ(text(1), "A-C-GTACGT");
  EXPECT_EQ(text(2), "ACGTA-C-GT");
}

TEST_F(ReviewWindow, MarksInsideAndOutsideTheSelection) {
  make("ACGTACGTAC", {"ACGTACGTAC", "AC-TACGTAC"});
  select(2, 1, 4);
  // Marks the bases and passes over the gap: "AC-T" becomes "NN-N".
  popUp("MarkselectedbasesasN1", 2, 2);
  EXPECT_EQ(text(2), "NN-NACGTAC");
  const int levels = w->doc.undoCount();
  // A click outside the selection asks first; No changes nothing.
  dialogs->answerMessage(plat::No);
  popUp("Markseectedbasesas1", 1, 8);
  EXPECT_EQ(text(1), "ACGTACGTAC");
  dialogs->answerMessage(plat::Yes);
  popUp("Markseectedbasesas1", 1, 8);
  EXPECT_EQ(text(1), "ACGTACG?AC");
  // Only the confirmed mark made an undo record; the one answered with No added none, although
  // both asked.
  EXPECT_EQ(w->doc.undoCount(), levels + 1);
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[0].caption, "Confirmation");
  popUp("MarkENTIREselectionwith1", 2, 3);
  EXPECT_EQ(text(2), "????ACGTAC");
}

TEST_F(ReviewWindow, MinimizeIncludingQuestionMarksEmptiesTheUndoStack) {
  make("AC-GT-A", {"A?-GT?A", "AC~G-~A"});
  select(1, 1, 3);
  // "A?-" already has its gap at the right, so the text stays the same, but the move still leaves
  // an undo record. Without one the final count of 0 would prove nothing.
  popUp("Movebasestoleft1", 1, 2);
  ASSERT_GT(w->doc.undoCount(), 0);
  dialogs->answerMessage(plat::No);
  trigger("MinimizeAlignmentincluding1");
  EXPECT_EQ(text(1), "A?-GT?A");
  dialogs->answerMessage(plat::Yes);
  trigger("MinimizeAlignmentincluding1");
  EXPECT_EQ(dialogs->messages.back().text,
            "This change may permanently remove contig data.\nIt also cannot be undone.\nIt will eliminate all of your "
            "current undos in memory.\nContinue with the minimization?");
  // Column 3 holds only gaps and column 6 only gaps and a '?', so both go. Column 2 stays despite
  // its '?', because the other rows have a 'C' there, and column 5 stays because two rows have a
  // 'T'.
  EXPECT_EQ(text(0), "ACGTA");
  EXPECT_EQ(text(1), "A?GTA");
  EXPECT_EQ(text(2), "ACG-A");
  EXPECT_EQ(w->doc.undoCount(), 0);
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());
}

TEST_F(ReviewWindow, QualityScanWritesItsReportOrSaysWhyNot) {
  make(std::string(20, 'A'), {std::string(20, 'A')});
  // Index c is column c, as entry 0 is spare; ten neighbouring columns drop from 30 to 5.
  for (int c = 3; c <= 12; ++c) w->doc.row(1).columnQualities.edit()[size_t(c)] = 5;
  const std::string out = folders.program("scan.txt");
  dialogs->answerSave(out);
  trigger("ScanforLowQualityallsequences1");
  std::ifstream f(out, std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // rfind with start 0 can match only at the beginning, so this tests how the report starts.
  EXPECT_EQ(report.rfind(main.versionText() + "\nLow quality scanning output\nAlignment file: x.caf\n", 0), 0u);
  EXPECT_NE(report.find("\ncontig 1\t2\t"), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 10), "\n\nEND_DATA");
  // A file that cannot be made is reported.
  dialogs->answerSave(folders.program("missing/scan.txt"));
  trigger("ScanSelectedSequencesforLowQuality1");
  ASSERT_FALSE(dialogs->messageTexts().empty());
  EXPECT_EQ(dialogs->messageTexts().back().rfind("The report could not be written to ", 0), 0u);
  // A window of 0 bases is refused before the save dialog.
  plat::IniFile("Velmora.ini").writeInteger("phrap contig editor", "Low Quality Scan Window", 0);
  trigger("ScanforLowQualityallsequences1");
  EXPECT_NE(dialogs->messageTexts().back().find("\"Low Quality Scan Window\""), std::string::npos);
  plat::IniFile ini("Velmora.ini");
  ini.writeBool("phrap contig editor", "low quality scanning", false);
  ini.writeBool("phrap contig editor", "low quality scanning for non-matches to consensus", false);
  // The window setting is still 0 at this point, yet the message expected is the one about the
  // options. The ini object is also still open, so its writes must reach the command without
  // waiting for its destruction.
  trigger("ScanforLowQualityallsequences1");
  EXPECT_EQ(dialogs->messageTexts().back(),
            "You have both options for low-quality scanning turned off.\nGo to Options->Preferences->phrap\nand choose "
            "one or both types of low-quality scanning.");
}

TEST_F(ReviewWindow, GapLocksManipulationsAndColumnRemovals) {
  make("ACGTACG", {"A~C.G-T", "AC~GT"});
  w->SelectSequence(1);
  // Only the selected row changes, and its three gap characters '~', '.' and '-' all become '-'.
  // The buttons used below act on row 2 as well.
  trigger("LockGaps1");
  EXPECT_EQ(text(1), "A-C-G-T");
  EXPECT_EQ(w->doc.undoCount(), 1);
  ASSERT_TRUE(w->control("Unlocked"));
  static_cast<QToolButton*>(w->control("Unlocked"))->click();
  EXPECT_EQ(text(2), "AC-GT");
  EXPECT_TRUE(w->control("Locked")->isVisibleTo(w.get()));
  EXPECT_FALSE(w->control("Unlocked")->isVisibleTo(w.get()));
  static_cast<QToolButton*>(w->control("Locked"))->click();
  EXPECT_EQ(text(1), "A~C~G~T");
  EXPECT_EQ(w->doc.undoCount(), 1);  // the buttons make no record
  // Columns 2, 4 and 6 are gaps in row 1 and column 3 is one in row 2. Row 2 ends at column 5, and
  // column 7 goes as well, so only columns 1 and 5 remain: "AG" and "AT".
  trigger("Stipcolumnscontaininggaps1");
  EXPECT_EQ(text(1), "AG");
  EXPECT_EQ(text(2), "AT");
  EXPECT_EQ(w->doc.undoCount(), 2);
  w->EditUndoClick();
  EXPECT_EQ(text(1), "A~C~G~T");
  EXPECT_EQ(text(2), "AC~GT");
  trigger("ReverseComplement1");
  EXPECT_EQ(text(1), "A~C~G~T");
  // "A~C~G~T" is its own reverse complement, so the text can't show that the command ran; the flag
  // does.
  EXPECT_TRUE(w->doc.row(1).complemented);
}

TEST_F(ReviewWindow, SearchesSelectWhatTheyFind) {
  make("ACGTACGTAC", {"ACGTTTACGT", "TTGA-CCA"});
  // Titles.
  w->FindinTitle1Click();
  w->finding.nameFind->setFindText("contig 2");
  emit w->finding.nameFind->find();
  EXPECT_FALSE(w->doc.row(1).titleSelected);
  EXPECT_TRUE(w->doc.row(2).titleSelected);
  // Residues: only the selected row is searched.
  trigger("Find1");
  // The lower-case pattern has to match "TT". Row 1 contains "TTT" but isn't selected, so the hit
  // must be at column 1 of row 2.
  w->finding.searchDialog->setFindText("tt");
  emit w->finding.searchDialog->find();
  EXPECT_TRUE(w->doc.row(2).seqData.hasSelection);
  EXPECT_EQ(w->doc.row(2).seqData.selStart, 1);
  trigger("FindNext1");
  EXPECT_EQ(dialogs->messageTexts().size(), 1u);
  // The motif dialog's Find Next passes over the gap.
  FakeMotif motif;
  motif.text = "ACC";
  // The registered pointer refers to a local object, so it is set back to null before the test
  // ends.
  plat::setMotifSearch(&motif);
  trigger("Searchforuserdefinedmotif1");
  // The window registered itself as a plain QWidget; the cast reaches the search interface that
  // the same object also implements.
  auto* target = dynamic_cast<plat::MotifSearchTarget*>(motif.targetWindow);
  ASSERT_TRUE(target);
  target->SearchMotif();
  plat::setMotifSearch(nullptr);
  // In "TTGA-CCA" the pattern ACC takes columns 4, 6 and 7; the selection runs over the gap at 5.
  EXPECT_EQ(w->doc.row(2).seqData.selStart, 4);
  EXPECT_EQ(w->doc.row(2).seqData.selEnd, 7);
}

TEST_F(ReviewWindow, StdButtonTurnsStandardNumberingAndBack) {
  make("A-CGT", {"AACGT"});
  QToolButton* b = w->button("stdNumButton");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text(), "Std");
  // Compared with the value found at the start, so the test doesn't depend on which numbering is
  // the default.
  const bool was = w->view.standardNumbering;
  b->click();
  EXPECT_NE(w->view.standardNumbering, was);
  b->click();
  EXPECT_EQ(w->view.standardNumbering, was);
}

// A build switches the review commands off with the rest of the window and back on after.
TEST_F(ReviewWindow, BuildSwitchesTheReviewCommandsOffAndBackOn) {
  make("A-CGT", {"AACGT"});
  auto* menu = w->findChild<QMenu*>("basePopUp");
  ASSERT_TRUE(menu);
  const char* const items[] = {"QualityScan1", "ScanforLowQualityallsequences1", "Alignment1", "MinimizeAlignment1",
                               "MinimizeAlignmentincluding1", "Stipcolumnscontaininggaps1", "LockGaps1",
                               "Nexthighlighteddifferencefromstandard1", "Nextlowwarningbase1",
                               "Jumptohighlighteddifferencefromstandard1"};
  const char* const popItems[] = {"Movebasestoleft1", "Movebasestoright1", "MarkselectedbasesasN1",
                                  "MarkENTIREselectionwith1", "Markseectedbasesas1"};
  const char* const buttons[] = {"stdNumButton", "Unlocked"};
  auto popItem = [&](const char* name) { return menu->findChild<QAction*>(name); };
  auto button = [&](const char* name) { return w->findChild<QToolButton*>(name); };
  // Locked comes first, so the second pass proves that the same items come back on, not merely
  // that they were on from the beginning.
  for (bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    w->lockForBuild(locked);
    for (const char* name : items) {
      ASSERT_TRUE(w->item(name)) << name;
      EXPECT_EQ(w->item(name)->isEnabled(), !locked) << name;
    }
    for (const char* name : popItems) {
      ASSERT_TRUE(popItem(name)) << name;
      EXPECT_EQ(popItem(name)->isEnabled(), !locked) << name;
    }
    for (const char* name : buttons) {
      ASSERT_TRUE(button(name)) << name;
      EXPECT_EQ(button(name)->isEnabled(), !locked) << name;
    }
  }
}

}  // namespace
