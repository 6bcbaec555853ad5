// The contig window: construction and its settings, the standard numbering of the ruler,
// the summary labels as the rows scroll, reading documents, the layout faults.
#include "contigwin/TcontigAlignForm.h"
#include "contigwin/contiglayout.h"

#include "aligneditor/TAlignForm.h"
#include "aligneditor/TruleLab.h"
#include "contig/contigfile.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using testing_support::writeText;

namespace {

// Builds real contig windows against a main window that records its calls, and checks what they
// show, read and save. A test writes settings text, builds the window from it and looks at its
// state, menu items and labels. Tests that need rows put them straight into the document and then
// call afterRowsRead, which brings the consensus row, layout and summary labels in step. Ruler
// numbers and joined titles are also tested as plain functions, without a window. Settings must be
// written before the window is built, or be taken in later through applyPreferences.
struct FakeMain : testing_support::StubMainWindow {
  int refreshed = 0;
  void refreshRecentFiles() override { ++refreshed; }
  std::vector<std::string> opened, urls;
  // Records the path instead of opening a document, so a test can see which file a menu entry
  // asked for.
  void openFileByContent(const std::string& f, bool, int) override { opened.push_back(f); }
  void openUrl(const std::string& u) override { urls.push_back(u); }
};

// Members are destroyed in reverse order, so the window goes first, while the main window it
// points to, the scripted dialogs and the temporary folders still exist. Keep w as the last
// member.
struct ContigWindowTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;

  // The program folder has to be set before a window is built, because the window takes its
  // programDir from the main window. The empty accApp.ini stands for a program without accessory
  // applications.
  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
  }
  // Replaces the whole settings file, so no key of an earlier call survives, and drops the IniFile
  // cache so that the next read takes the new text and not values already loaded.
  void ini(const std::string& text) {
    writeText(folders.settings("Velmora.ini"), text);
    plat::IniFile::clearCache();
  }
  // The new window is built before the assignment destroys the one w still holds. A test that must
  // not have two windows at once calls w.reset() first. The fixed size keeps the number of visible
  // rows and ruler cells independent of the default size.
  TcontigAlignForm& make() {
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    return *w;
  }
  // A shown window holding a standard and n contig rows of the given text.
  TcontigAlignForm& withRows(int n, const std::string& text = "ACGTACGTAC") {
    make();
    w->show();
    w->doc.addSequence("standard", docs::SharedText(text));
    // The standard is row 0. The consensus joins as row 1 in afterRowsRead, so "contig 0" ends up
    // as row 2 and "contig 1" as row 3.
    w->doc.row(0).isStandard = true;
    for (int i = 0; i < n; ++i) {
      w->doc.addSequence("contig " + std::to_string(i), docs::SharedText(text));
      // The row just added is the last one here, because the consensus is not in the document yet.
      // Track, consensus and both quality arrays get one entry per character, so their lengths
      // agree with the sequence.
      contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
      r.editTrack = docs::SharedText(text);
      r.assemblyConsensus = docs::SharedText(text);
      r.trackQualities = contig::qualityArray(text.size(), 30);
      r.columnQualities = contig::qualityArray(text.size(), 30);
    }
    w->fileName = "x.caf";
    w->afterRowsRead("x.caf");
    return *w;
  }
};

// No settings are written, so the checks cover the values the constructor falls back on. The
// window is never shown, which is why flags and texts are tested here and not visibility.
TEST_F(ContigWindowTest, DefaultsWithoutSettings) {
  TcontigAlignForm& f = make();
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(f.windowSlot, -1);
  EXPECT_EQ(f.programDir, folders.programDir());
  EXPECT_EQ(f.view.seqFont.family().toStdString(), "Courier New");
  EXPECT_EQ(f.view.seqFont.pointSize(), 11);
  EXPECT_DOUBLE_EQ(f.view.lineSpacing, 0.85);
  EXPECT_EQ(f.view.windowColor, 0xFFFFFFu);
  EXPECT_EQ(f.view.namesColor, 0xFFFFFFu);
  EXPECT_EQ(f.view.sequenceColor, 0u);
  EXPECT_EQ(f.view.titleColor, 0u);
  EXPECT_TRUE(f.view.showControlBar);
  EXPECT_EQ(f.editMode->currentText().toStdString(), "Select / Slide");
  EXPECT_EQ(f.fileName, "Untitled");
  EXPECT_EQ(f.windowTitle().toStdString(), "Contig Assembly Alignment");
  EXPECT_TRUE(f.modified);
  EXPECT_FALSE(f.life.constructing);
  EXPECT_TRUE(f.life.windowReady);
  EXPECT_EQ(f.featureKeyCount, 68);
  EXPECT_EQ(f.featureKeyNames[0], "Undefined");
  EXPECT_EQ(f.featureKeyNames[58], "stem_loop ");
  ASSERT_EQ(f.layout.rulerNumbers.size(), 55u);
  // String positions count from 0 and columns from 1: the text "10" starts at index 9, its first
  // digit over column 10, and "40" starts at index 39.
  EXPECT_EQ(f.layout.rulerNumbers.substr(9, 2), "10");
  EXPECT_EQ(f.layout.rulerNumbers.substr(39, 2), "40");
  EXPECT_EQ(f.layout.rulerTicks.size(), 765u);
  EXPECT_EQ(f.doc.undoCapacity(), 4);
  EXPECT_DOUBLE_EQ(f.doc.consensusThreshold, 0.60);
  EXPECT_EQ(f.doc.nonConsensusChar, ' ');
  EXPECT_EQ(f.paint.nucleotideCalcChars, "AGCTagct");
  // The shading box: item cut-off div 10.
  EXPECT_EQ(f.shadeBox->currentIndex(), 5);
  EXPECT_EQ(f.numSeqsLabel->text().toStdString(), "0 total contigs");
}

// The settings cases of the constructor, each a settings text and what the window shows.
TEST_F(ContigWindowTest, SettingsCases) {
  struct Case {
    // Goes to SCOPED_TRACE, so a failed check names the settings case it belongs to.
    const char* name;
    // Key lines without their section header; the loop puts "[phrap contig editor]" in front, so
    // keys of other sections cannot be tested in this table.
    const char* keys;
    std::function<void(TcontigAlignForm&)> check;
  };
  const Case cases[] = {
      {"no settings: monochrome rows, the colour button pressed", "",
       [](TcontigAlignForm& f) {
         EXPECT_FALSE(f.view.inColor);
         EXPECT_TRUE(f.itemChecked("BlackWhite1"));
         EXPECT_FALSE(f.itemChecked("Color1"));
         EXPECT_TRUE(f.buttonDown("inColorButton"));
         EXPECT_FALSE(f.buttonDown("monoButton"));
       }},
      {"Color without In Color: the pressed button is not released by clearing", "Color=1\nIn Color=0\nMonochrome=0\n",
       [](TcontigAlignForm& f) {
         // The Color key alone turns the rows to colour here, although In Color is 0.
         EXPECT_TRUE(f.view.inColor);
         EXPECT_TRUE(f.itemChecked("Color1"));
         EXPECT_FALSE(f.itemChecked("BlackWhite1"));
         EXPECT_TRUE(f.buttonDown("inColorButton"));
       }},
      {"Insert and Delete: both modes, only the later button down", "Insert=1\nDelete=1\n",
       [](TcontigAlignForm& f) {
         // The two modes do not exclude each other in the flags and menu ticks, but the tool
         // buttons do: pressing the second releases the first.
         EXPECT_TRUE(f.modes.insertGapMode);
         EXPECT_TRUE(f.modes.deleteGapMode);
         EXPECT_TRUE(f.itemChecked("Insertgapwithrightmouseclick1"));
         EXPECT_TRUE(f.itemChecked("Deletegapwithrightmouseclick1"));
         EXPECT_FALSE(f.buttonDown("insertButton"));
         EXPECT_TRUE(f.buttonDown("deleteButton"));
       }},
      {"Mode 2: grab and drag", "Mode=2\n",
       [](TcontigAlignForm& f) {
         EXPECT_TRUE(f.editModeMode->isHidden());
         EXPECT_TRUE(f.itemChecked("GrabDrag1"));
         EXPECT_TRUE(f.buttonDown("GandD"));
         EXPECT_TRUE(f.modes.grabDragMode);
       }},
      {"Size 30: the size box shows no item", "Size=30\n",
       [](TcontigAlignForm& f) {
         // A size missing from the box is still used for both fonts; the box then has no current
         // item, which Qt reports as index -1.
         EXPECT_EQ(f.view.seqFont.pointSize(), 30);
         EXPECT_EQ(f.fontSize->currentIndex(), -1);
         EXPECT_EQ(f.view.titleFont.pointSize(), 30);
       }},
      {"consensus keys", "threshhold for contig consensus=75\nnon-consensus phrap character=xyz\n",
       [](TcontigAlignForm& f) {
         // The key holds a percentage, so 75 becomes 0.75. Of the text "xyz" just the first
         // character is kept.
         EXPECT_DOUBLE_EQ(f.doc.consensusThreshold, 0.75);
         EXPECT_EQ(f.doc.nonConsensusChar, 'x');
       }},
      {"an empty non-consensus character is a blank", "non-consensus phrap character=\n",
       [](TcontigAlignForm& f) { EXPECT_EQ(f.doc.nonConsensusChar, ' '); }},
      {"Id/Sim CutOff 75 selects 70 %", "Id/Sim CutOff=75\n",
       [](TcontigAlignForm& f) { EXPECT_EQ(f.shadeBox->currentText().toStdString(), "shade threshold 70 %"); }},
      {"Id/Sim CutOff 0 selects 0 %", "Id/Sim CutOff=0\n",
       [](TcontigAlignForm& f) { EXPECT_EQ(f.shadeBox->currentIndex(), 0); }},
      {"no control bars", "Show Control Bars=0\n",
       [](TcontigAlignForm& f) {
         // With the bars hidden, the menu entry's text offers to show them, so it names the action
         // and not the present state.
         EXPECT_TRUE(f.SpeedBar->isHidden());
         EXPECT_TRUE(f.Panel3->isHidden());
         EXPECT_EQ(f.item("ControlBar1")->text().toStdString(), "Show Control Bar");
       }},
      {"quality level 3 and standard numbering", "threshhold 3=20\ncolor 3=255\nstandard numbering=1\n",
       [](TcontigAlignForm& f) {
         // Keys number the quality levels from 1 and the arrays count from 0, so "threshhold 3"
         // lands in element 2. Element 3 has no key and stays white.
         EXPECT_EQ(f.paint.qualityLevels.thresholds[2], 20);
         EXPECT_EQ(f.paint.qualityLevels.colours[2], 255u);
         EXPECT_EQ(f.paint.qualityLevels.colours[3], 0xFFFFFFu);
         EXPECT_TRUE(f.view.standardNumbering);
         EXPECT_TRUE(f.buttonDown("stdNumButton"));
       }},
      {"phrap coloring presses its button and releases normal view", "phrap coloring=1\n",
       [](TcontigAlignForm& f) {
         EXPECT_TRUE(f.paint.phrapColoring);
         EXPECT_TRUE(f.buttonDown("phrapButton"));
         EXPECT_FALSE(f.buttonDown("normalColorButton"));
       }},
      {"shift down off", "shift down=0\n",
       [](TcontigAlignForm& f) {
         // Shift up and shift down are a pair: turning one off presses the other and ticks the
         // menu entry for sliding freely.
         EXPECT_TRUE(f.buttonDown("shiftUpButton"));
         EXPECT_FALSE(f.buttonDown("shiftDownButton"));
         EXPECT_TRUE(f.itemChecked("Slideselectedresiduesfreely1"));
       }},
      {"undo levels", "number of undo levels=7\n", [](TcontigAlignForm& f) { EXPECT_EQ(f.doc.undoCapacity(), 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ini(std::string("[phrap contig editor]\n") + c.keys);
    c.check(make());
    // Closes this case's window before the next settings text is written, so two windows never
    // live side by side in the loop.
    w.reset();
  }
}

// A round trip: the first window writes its options when auto-update is switched on, and the
// second is built from the file it left behind.
TEST_F(ContigWindowTest, SavedOptionsBuildTheNextWindow) {
  ini("[phrap contig editor]\nColor=1\nIn Color=1\nstandard numbering=1\nSpacing=1.1\n");
  make();
  w->AutoUpdateOptions1Click();
  // Without this the reader below could be served from memory, and the test would not show that
  // the options reached the file.
  plat::IniFile::clearCache();
  plat::IniFile file("Velmora.ini");
  EXPECT_TRUE(file.readBool("phrap contig editor", "Auto-Update", false));
  EXPECT_TRUE(file.readBool("phrap contig editor", "standard numbering", false));
  EXPECT_TRUE(file.readBool("phrap contig editor", "Color", false));
  w.reset();
  TcontigAlignForm& next = make();
  EXPECT_TRUE(next.view.autoUpdateOptions);
  // With auto-update on there is nothing to save by hand, so the entry is hidden. An action's
  // visibility is a flag of its own and can be read although this window is not shown.
  EXPECT_FALSE(next.item("SaveOptionsasDefault1")->isVisible());
  EXPECT_DOUBLE_EQ(next.view.lineSpacing, 1.1);
}

// A stored spacing of 0 or less gave rows no height, then a division by it.
TEST_F(ContigWindowTest, SpacingBelowTheFloorStillGivesRows) {
  ini("[phrap contig editor]\nSpacing=0\n");
  withRows(3);
  EXPECT_GT(w->layout.rowHeight, 0);
  EXPECT_GT(w->layout.visibleRows, 0);
}

// Repeated letters are dropped without regard to case and the order of first appearance is kept:
// "ggaAt" leaves G, A, T, written once in upper and once in lower case.
TEST_F(ContigWindowTest, CalculationCharacters) {
  ini("[General]\nNucleotide characters included in calculations=ggaAt\n");
  EXPECT_EQ(make().paint.nucleotideCalcChars, "GATgat");
}

TEST(ContigLayout, StandardNumbering) {
  // Ten residues of the standard reach column 12: two gap columns stand among them.
  const std::string_view standard = "AC~~GTACGTAC";
  const std::string line = contigview::numberLine(0, 40, &standard);
  // The residue count skips the two gaps at indexes 2 and 3, so the tenth residue is the C at
  // index 11. The find below adds that no "10" stands earlier in the line.
  EXPECT_EQ(line.substr(11, 2), "10");
  EXPECT_EQ(line.find("10"), 11u);
  // Without a standard the columns are numbered.
  const std::string cols = contigview::numberLine(0, 40, nullptr);
  EXPECT_EQ(cols.find("10"), 9u);
  // A gap column gets no number, even where the count is a multiple of 10.
  const std::string_view gapAtTen = "ACGTACGTAC-";
  const std::string l2 = contigview::numberLine(0, 40, &gapAtTen);
  EXPECT_EQ(l2.find("10"), 9u);
  // The number "10" fills cells 9 and 10, and everything after it must be blank. That covers the
  // gap column, where the count is still 10, and the columns past the end of the standard, which
  // get no 20 or 30.
  EXPECT_EQ(l2.find_first_not_of(' ', 11), std::string::npos);
  // Scrolled: the count carries the bases before the first shown column.
  const std::string l3 = contigview::numberLine(2, 40, &standard);
  EXPECT_EQ(l3.find("10"), 9u);
  // 100 begins one cell left of its column, 10000 two, 1000000 also only two.
  EXPECT_EQ(contigview::numberLine(90, 40, nullptr).find("100"), 8u);
  EXPECT_EQ(contigview::numberLine(9990, 40, nullptr).find("10000"), 7u);
  EXPECT_EQ(contigview::numberLine(999990, 40, nullptr).find("1000000"), 7u);
}

// The code decides the suffix: 1 adds nothing, 2 marks a joined row, and from 3 on the new joins
// are numbered by the code less 2, so 4 gives "new join 2".
TEST(ContigLayout, JoinTitles) {
  EXPECT_EQ(contigview::shownTitle("c", 1), "c");
  EXPECT_EQ(contigview::shownTitle("c", 2), "c (joined)");
  EXPECT_EQ(contigview::shownTitle("c", 3), "c (new join 1)");
  EXPECT_EQ(contigview::shownTitle("c", 4), "c (new join 2)");
}

TEST_F(ContigWindowTest, RulerFollowsStandardNumbering) {
  withRows(2, "AC~~GTACGTACGTACGTAC");
  EXPECT_EQ(w->Label2->text.find("10"), 9u);
  // The flag is plain state; RepaintSequences rebuilds the ruler text from it. The tenth residue
  // stands behind two gaps, so its number moves from index 9 to 11.
  w->view.standardNumbering = true;
  w->RepaintSequences();
  EXPECT_EQ(w->Label2->text.find("10"), 11u);
}

TEST_F(ContigWindowTest, RowsNarrowerThanTheViewKeepTheScrollAtZero) {
  withRows(3, "ACGT");
  EXPECT_TRUE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->HorizontalBar->value(), 0);
  EXPECT_TRUE(w->VerticalBar->isHidden());
  EXPECT_EQ(w->rowPairCount, 5);  // standard, consensus, three contigs
  // Rows count from 0, so the last of five shown rows is row 4.
  EXPECT_EQ(w->layout.lastShownRow, 4);
}

TEST_F(ContigWindowTest, SummaryLabelsFollowTheRowsWhenScrolled) {
  withRows(60);
  ASSERT_FALSE(w->VerticalBar->isHidden());
  // Row 0 is the standard and row 1 the consensus: the first contig row is row 2.
  EXPECT_EQ(w->summaryLabel(0, 0), nullptr);
  QLabel* first = w->summaryLabel(2, 0);
  QLabel* second = w->summaryLabel(3, 0);
  ASSERT_TRUE(first && second);
  // The first summary column holds the number of bases, ten for the default text.
  EXPECT_EQ(first->text().toStdString(), "10");
  EXPECT_TRUE(first->isVisible());
  // Taken before scrolling, because the same labels are moved and not made anew.
  const int y2 = first->y(), y3 = second->y();
  EXPECT_EQ(y3 - y2, w->layout.rowHeight);
  w->VerticalBar->setValue(3);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  // Row 3 stood at y2 + rowHeight and moves up three rows, which leaves y2 - 2 * rowHeight.
  EXPECT_EQ(second->y(), y2 - 2 * w->layout.rowHeight);  // row 2 stood two rows down, row 3 now at the top
  // The last row on screen has its labels; the row after it not.
  const int last = 3 + w->layout.visibleRows - 1;
  // Makes sure a row exists below the visible ones; without it the label asked for two lines down
  // could be null.
  ASSERT_LT(last + 1, w->doc.rowCount());
  EXPECT_TRUE(w->summaryLabel(last, 0)->isVisible());
  EXPECT_FALSE(w->summaryLabel(last + 1, 0)->isVisible());
  EXPECT_EQ(w->numSeqsLabel->text().toStdString(), "60 total contigs");
}

TEST_F(ContigWindowTest, ReadsAMultipleContigFile) {
  withRows(2);
  const std::string path = folders.root() + "/two.caf";
  // The file is made from a live document, so writer and reader are tested against each other. The
  // first window is then closed and a fresh one does the reading.
  writeText(path, contig::writeContigFileBytes(w->doc));
  w.reset();
  make();
  w->show();
  ASSERT_TRUE(w->ReadMultiplePhrapFile(path));
  EXPECT_EQ(w->fileName, path);
  EXPECT_EQ(w->windowTitle().toStdString(), "two.caf");
  // Standard, consensus and two contigs: the consensus stored in the file is not added a second
  // time.
  EXPECT_EQ(w->doc.rowCount(), 4);
  EXPECT_EQ(w->menus.recentFiles[0], path);
  EXPECT_NE(w->menus.recentFileItems[0], nullptr);
  EXPECT_EQ(main.refreshed, 1);
  EXPECT_EQ(w->numSeqsLabel->text().toStdString(), "2 total contigs");
}

TEST_F(ContigWindowTest, ReadsAnAceFileAsAnUntitledDocument) {
  const std::string path = folders.root() + "/run.ace";
  // The BQ block lists qualities for bases and none for the pad "*": four values belong to the
  // five columns of AC*GT.
  writeText(path,
            "AS 1 1\n\nCO Contig1 5 1 1 U\nAC*GT\n\nBQ\n20 30\n40 50\n\nAF r1 U 1\nBS 1 5 r1\n\nRD r1 5 0 0\nAC*GT\n\n"
            "QA 1 5 1 5\n\n");
  make();
  w->show();
  ASSERT_TRUE(w->ReadAceFile(path));
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(w->fileName, "Untitled");
  EXPECT_EQ(w->windowTitle().toStdString(), "Untitled (from run.ace)");
  ASSERT_EQ(w->doc.rowCount(), 2);  // the contig and the consensus
  EXPECT_TRUE(w->doc.row(1).isConsensus);
  const contig::seqStruct& r = w->doc.row(0);
  // After a leading 0xff come 20, 30, 40 and 50 in hexadecimal, with no entry for the pad. The
  // track qualities in the next line do have one, 0xff in the pad's place, and are one byte
  // longer. The lengths are given because the bytes are not text.
  EXPECT_EQ(r.columnQualities.view(), std::string("\xff\x14\x1e\x28\x32", 5));
  EXPECT_EQ(r.trackQualities.view(), std::string("\xff\x14\x1e\xff\x28\x32", 6));
  ASSERT_NE(w->summaryLabel(0, 0), nullptr);
  // Four bases without the pad, and in the next label their mean quality: (20 + 30 + 40 + 50) / 4
  // = 35.0.
  EXPECT_EQ(w->summaryLabel(0, 0)->text().toStdString(), "4");
  EXPECT_EQ(w->summaryLabel(0, 1)->text().toStdString(), "35.0");
}

TEST_F(ContigWindowTest, PreferencesRecomputeTheConsensusWithTheWindowsThreshold) {
  withRows(2);
  // Two contig rows that disagree in their first column: at 60 % nothing wins there.
  w->doc.row(3).seqData.sequence = docs::SharedText("GCGTACGTAC");
  w->doc.UpdateConsensusRange(1, w->doc.longestRow);
  // The threshold of 10 is a trap: were it taken over, one of the two bases would win the first
  // column and no N would appear there.
  ini("[phrap contig editor]\nnon-consensus phrap character=N\nthreshhold for contig consensus=10\n");
  w->applyPreferences();
  const int c = w->doc.findConsensus();
  ASSERT_GE(c, 0);
  EXPECT_EQ(w->doc.nonConsensusChar, 'N');
  EXPECT_DOUBLE_EQ(w->doc.consensusThreshold, 0.60);  // the window's own
  EXPECT_EQ(w->doc.row(c).sequence().view().substr(0, 2), "NC");
}

TEST_F(ContigWindowTest, RecentFilesMoveOnlyForANewFile) {
  ini("[General Defaults]\nRecent File 0=a\nRecent File 1=b\nRecent File 2=c\nRecent File 3=d\n");
  make();
  // Differs from the stored "b" in case alone and counts as the same file, so neither the order
  // nor the main window's menu changes.
  w->fileName = "B";
  w->AddToRecentFiles();
  EXPECT_EQ(w->menus.recentFiles[1], "b");
  EXPECT_EQ(main.refreshed, 0);
  w->fileName = "e";
  w->AddToRecentFiles();
  // The new name goes to the front and the others move down by one: a, b, c follow and d falls out
  // of the four places.
  EXPECT_EQ(w->menus.recentFiles[0], "e");
  EXPECT_EQ(w->menus.recentFiles[3], "c");
  EXPECT_EQ(main.refreshed, 1);
  plat::IniFile::clearCache();
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("General Defaults", "Recent File 3", ""), "c");
}

// The entries made from files: recent files at 29 + k of the File menu, bookmarks above
// the web menu's last separator, accessory applications present and disabled; the
// forwarded command serves them.
TEST_F(ContigWindowTest, MenuEntriesFromFilesAndTheForwardedCommand) {
  // Files 1 and 3 are left out on purpose: file 2 must still stand at position 29 + 2, so an empty
  // entry keeps its place.
  ini("[General Defaults]\nRecent File 0=/d/a.caf\nRecent File 2=/d/c.caf\n");
  // The address keeps everything after its first "=", giving "a=b". The name x has no address line
  // after it, and neither x nor the y behind it becomes an entry.
  writeText(folders.program("apps/bookmark.txt"), "name=Tools\naddress=a=b\nname=x\nname=y\naddress=z\n");
  // The entries come out sorted, Alpha before zeta, and beta is left out by its own key.
  writeText(folders.program("apps/accApp.ini"), "[zeta]\n[Alpha]\n[beta]\nDon't create menu item=1\n");
  make();
  const auto fileItems = w->menu("FileMenu")->actions();
  ASSERT_GT(fileItems.size(), 31);
  EXPECT_EQ(fileItems[29]->text().toStdString(), "/d/a.caf");
  EXPECT_EQ(fileItems[31]->text().toStdString(), "/d/c.caf");
  EXPECT_EQ(fileItems.back()->text().toStdString(), "Exit");
  ASSERT_EQ(w->menus.bookmarkCount, 1);
  EXPECT_EQ(w->menus.bookmarkItems[0]->text().toStdString(), "Tools");
  ASSERT_EQ(w->menus.accessoryCount, 2);
  EXPECT_EQ(w->menus.accessoryItems[0]->text().toStdString(), "Alpha");
  EXPECT_TRUE(w->menus.accessoryItems[0]->isEnabled());
  EXPECT_TRUE(w->commandMessage(plat::commandId(w->menus.recentFileItems[2])));
  EXPECT_TRUE(w->commandMessage(plat::commandId(w->menus.bookmarkItems[0])));
  // The window answers false for a command that is not one of its entries made from files.
  EXPECT_FALSE(w->commandMessage(plat::commandId(w->item("FileExitItem"))));
  EXPECT_EQ(main.opened, std::vector<std::string>{"/d/c.caf"});
  EXPECT_EQ(main.urls, std::vector<std::string>{"a=b"});
}

// The World Wide Web, Help, Accessory and Window menus are the alignment window's, item for
// item and name for name; only the Sequence menu's form pages word BLAST otherwise.
TEST_F(ContigWindowTest, SharedMenusMatchTheAlignmentWindow) {
  make();
  TAlignForm a(nullptr, -1, &main);
  // Turns each action into one string of text, object name and disabled mark, so a difference in
  // order, wording or state shows up in a single vector comparison.
  auto entries = [](QMenu* m) {
    std::vector<std::string> out;
    for (QAction* x : m->actions())
      out.push_back((x->isSeparator() ? "-" : x->text().toStdString()) + " " + x->objectName().toStdString() +
                    (x->isEnabled() ? "" : " (off)"));
    return out;
  };
  for (const char* menu : {"Internet1", "Help1", "Accessory1", "BLAST1", "Window1"}) {
    SCOPED_TRACE(menu);
    ASSERT_TRUE(w->menu(menu) && a.menu(menu));
    EXPECT_EQ(entries(w->menu(menu)), entries(a.menu(menu)));
  }
  const std::vector<std::string> rest = {"PHI-Blast search PHIBlastsearch1a", "Prosite profile scan Prositeprofilescan1a",
                                         "Prosite pattern scan Prositepatternscan1a",
                                         "nnPredict protein secondary structure prediction  "
                                         "nnPredictproteinsecondarystructureprediction1a"};
  std::vector<std::string> contigForms = {"Blast search NCBIBLASTontheWeb1a", "PSI-Blast search NCBIPSIBLAST1a"};
  std::vector<std::string> alignForms = {"BLAST search NCBIBLASTontheWeb1a", "PSI-BLAST search NCBIPSIBLAST1a"};
  contigForms.insert(contigForms.end(), rest.begin(), rest.end());
  alignForms.insert(alignForms.end(), rest.begin(), rest.end());
  EXPECT_EQ(entries(w->menu("WorldWideWeb1")), contigForms);
  EXPECT_EQ(entries(a.menu("WorldWideWeb1")), alignForms);
}

// A ruler drag past an edge scrolls on a timer while the pointer stays there; the left
// scroll moves the drag anchors with it.
TEST_F(ContigWindowTest, AutoScrollFollowsThePointer) {
  withRows(2, std::string(2000, 'A'));
  int x = 0;
  // Replaces the real pointer position by the local x, which the test moves by plain assignment.
  w->pointerX = [&] { return x; };
  x = w->width();
  // The call scrolls one column at once and starts the timer; the three ticks after it bring the
  // bar from 1 to 4.
  w->AutoScrollRight();
  EXPECT_EQ(w->HorizontalBar->value(), 1);
  ASSERT_TRUE(w->autoScrollTimer->isActive());
  // The timer's signal is sent by hand, so the test neither waits nor depends on the timer's
  // interval.
  for (int k = 0; k < 3; ++k) QMetaObject::invokeMethod(w->autoScrollTimer, "timeout");
  EXPECT_EQ(w->HorizontalBar->value(), 4);
  x = w->layout.namesWidth + 50;  // back over the rows: the scroll stops
  QMetaObject::invokeMethod(w->autoScrollTimer, "timeout");
  EXPECT_FALSE(w->autoScrollTimer->isActive());
  EXPECT_EQ(w->HorizontalBar->value(), 4);
  x = 0;
  w->dragAnchorFirst = w->dragAnchorLast = 10;
  // One step from the call and one from the tick take the bar from 4 to 2. The anchors grow by one
  // per step, from 10 to 12.
  w->AutoScrollLeft();
  QMetaObject::invokeMethod(w->autoScrollTimer, "timeout");
  EXPECT_EQ(w->HorizontalBar->value(), 2);
  EXPECT_EQ(w->dragAnchorFirst, 12);
  // The ruler follows the scroll: column 10's number stands 2 cells further left.
  EXPECT_EQ(w->Label2->text.find("10"), 7u);
}

TEST_F(ContigWindowTest, NamesSplitterStopsAtTheLeft) {
  withRows(2);
  // Dragging to 0 asks for no names column at all; the width stops at 10 pixels plus the splitter
  // itself.
  w->nameSplitDrag(0, true);
  EXPECT_EQ(w->layout.namesWidth, 10 + w->nameSplit->width());
}

}  // namespace
