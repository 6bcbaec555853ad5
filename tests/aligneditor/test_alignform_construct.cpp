// Alignment window construction: defaults without a settings file, saved view settings,
// ruler texts and metrics, dynamic menus, and reading by format label.
#include "aligneditor/TAlignForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <memory>
#include <type_traits>

using testing_support::writeText;

namespace {

// released starts at -1, so a test can tell that no slot was released from the release of slot 0.
struct FakeMain : testing_support::StubMainWindow {
  int released = -1, refreshed = 0;
  std::vector<std::string> opened;
  void releaseSlot(int slot) override { released = slot; }
  void refreshRecentFiles() override { ++refreshed; }
  void openFileByContent(const std::string& f, bool, int) override { opened.push_back(f); }
};

struct AlignFormTest : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  FakeMain main;
  std::unique_ptr<TAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    // The accessory list exists but is empty; tests that need accessories overwrite it before they
    // build a window.
    writeText(folders.program("apps/accApp.ini"), "");
  }
  // Takes effect for windows built afterwards. Without clearing the cache, a later window could
  // still see the settings read before the file was rewritten.
  void ini(const std::string& text) {
    writeText(folders.settings("Velmora.ini"), text);
    plat::IniFile::clearCache();
  }
  TAlignForm& make(int slot = 3) {
    // The new window is built before the old one is deleted, so two exist for a moment. A
    // reference from an earlier make() is dangling after this line.
    w = std::make_unique<TAlignForm>(nullptr, slot, &main);
    return *w;
  }
  // Separators become "-", so a comparison also checks where the groups of a menu divide.
  static std::vector<std::string> captions(QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
  }
};

// No settings are written before make(), so the values below are the window's built-in ones.
TEST_F(AlignFormTest, DefaultsWithoutSettings) {
  TAlignForm& f = make();
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(f.slotIndex, 3);
  EXPECT_EQ(f.programDir, folders.programDir());
  EXPECT_EQ(f.tempDir, folders.programDir() + "/Temp");
  EXPECT_EQ(f.seqFont.family().toStdString(), "Courier New");
  EXPECT_EQ(f.seqFont.pointSize(), 11);
  EXPECT_EQ(f.titleFont, f.seqFont);
  EXPECT_DOUBLE_EQ(f.spacing, 0.85);
  EXPECT_EQ(f.windowColor, 0xFFFFFFu);
  EXPECT_EQ(f.namesColor, 0xFFFFFFu);
  EXPECT_EQ(f.sequenceColor, 0u);
  // Monochrome residues while the "In Color" button is down.
  EXPECT_FALSE(f.doc.sequencesInColor);
  EXPECT_TRUE(f.buttonDown("inColorButton"));
  EXPECT_FALSE(f.buttonDown("monoButton"));  // one of the pair, never both
  EXPECT_TRUE(f.item("BlackWhite1")->isChecked());
  EXPECT_EQ(f.editModeIndex, 0);
  EXPECT_TRUE(f.item("SlideResidues1")->isChecked());
  EXPECT_TRUE(f.showControlBars);
  EXPECT_TRUE(f.showPositionHint);
  EXPECT_TRUE(f.changeTitlesByClick);
  EXPECT_TRUE(f.lockedBlockMove);
  EXPECT_TRUE(f.buttonDown("shiftDownButton"));
  EXPECT_TRUE(f.buttonDown("normalColorButton"));
  EXPECT_EQ(f.idSimCutoff, 50);
  // Entry 5 goes with the cutoff of 50 above, as entry 0 goes with a saved cutoff of 0 in
  // SavedViewSettingsApply.
  EXPECT_EQ(f.shadeBox->currentIndex(), 5);
  f.show();
  EXPECT_TRUE(f.shadeBox->isHidden());  // until the identity/similarity view is chosen
  EXPECT_EQ(f.dotCharBox->currentIndex(), 1);
  EXPECT_EQ(f.dotCharBox->currentText().toStdString(), ".");
  // Entry 6 goes with the 11 points above; SavedViewSettingsApply expects entry 3 for 8 points,
  // which fits one entry a point.
  EXPECT_EQ(f.fontSize->currentIndex(), 6);
  EXPECT_EQ(f.similarityMatrixName, "Blosum62");
  EXPECT_EQ(f.doc.formatCode, 0);
  EXPECT_FALSE(f.doc.modified);
  EXPECT_EQ(f.doc.seqMaskIndex, -1);
  EXPECT_EQ(f.defaultFeatureColor, 0xC0C0C0);
  EXPECT_TRUE(f.warnIgnoredResidues);
  EXPECT_FALSE(f.initializing);
  EXPECT_FALSE(f.inverseShading || f.strengthShading || f.strengthInverseShading);
  // The translation toggle controls are hidden when the setting is off.
  EXPECT_TRUE(f.toggleLabel->isHidden());
  EXPECT_FALSE(f.item("TranslationToggleControl1")->isChecked());
  // Calculation settings.
  EXPECT_EQ(f.nucleotideIncluded, "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-.abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(f.basePairColors, (std::array<plat::WinColor, 5>{0x8000, 0xFFFF, 0xFF, 0, 0}));
  EXPECT_TRUE(f.countNonIncluded);
  // Feature keys with their two odd names.
  EXPECT_EQ(f.featureKeyCount, 68);
  EXPECT_EQ(f.featureKeyNames[0], "Undefined");
  EXPECT_EQ(f.featureKeyNames[7], "-");
  // The blank at the end belongs to the name and must be kept.
  EXPECT_EQ(f.featureKeyNames[58], "stem_loop ");
  EXPECT_EQ(f.featureKeyNames[67], "variation");
}

// The single-sequence editor's openers are on the Sequence menu, so the menu reads as
// designed and the shortcut editor lists them.
TEST_F(AlignFormTest, EditorOpenersStandOnTheSequenceMenu) {
  TAlignForm& f = make();
  f.show();
  QMenu* seq = nullptr;
  // The menu is found by its object name, so a change of caption does not break the search.
  for (QAction* a : f.MainMenu->actions())
    if (a->menu() && a->menu()->objectName() == "Sequence1") seq = a->menu();
  ASSERT_NE(seq, nullptr);
  for (const char* name : {"NewSequence1", "EditSequence1", "Openatcursorposition1"}) {
    SCOPED_TRACE(name);
    QAction* a = f.item(name);
    ASSERT_NE(a, nullptr);
    // Asks for the very action that item() returns, so another entry with the same caption would
    // not satisfy it.
    EXPECT_TRUE(seq->actions().contains(a));
    EXPECT_TRUE(a->isEnabled());
  }
  EXPECT_EQ(f.item("NewSequence1")->text().toStdString(), "&New Sequence");
  EXPECT_EQ(f.item("EditSequence1")->text().toStdString(), "&Edit Sequence");
  EXPECT_EQ(f.item("Openatcursorposition1")->text().toStdString(), "Open at cursor position");
}

TEST_F(AlignFormTest, MetricsAndRulerTexts) {
  ini("[View Default]\r\nSpacing=1.5\r\nSize=14\r\n");
  TAlignForm& f = make();
  QFontMetrics fm(f.seqFont);
  // The mean advance of four letters in whole pixels: an advance of 39 gives a cell of 9.
  EXPECT_EQ(f.cellWidth, fm.horizontalAdvance("AWMQ") / 4);
  // The product is truncated, not rounded: a font height of 17 at 1.5 gives 25.
  EXPECT_EQ(f.rowHeight, int(fm.height() * 1.5));
  EXPECT_EQ(f.namesWidth, f.Panel1->width() + 1);
  EXPECT_EQ(f.rulerStart, 1);
  ASSERT_EQ(f.rulerTicks.size(), 765u);
  EXPECT_EQ(f.rulerTicks.substr(0, 10), "''''|''''|");
  std::string numbers(55, ' ');
  // A number's first digit stands at its own column, so 10 starts at index 9 because the string
  // counts from 0.
  for (int n : {10, 20, 30, 40}) numbers.replace(size_t(n - 1), 2, std::to_string(n));
  EXPECT_EQ(f.rulerNumbers, numbers);
  f.rulerStart = 995;
  // Setting rulerStart alone leaves the old texts in place; they have to be rebuilt. Column 1000
  // is then 1000 - 995 = 5 places from the left, and 1040 is 45.
  f.BuildRulerTexts();
  EXPECT_EQ(f.rulerNumbers.size(), 55u);
  // Numbers stand under their columns counted from the ruler's start.
  EXPECT_EQ(f.rulerNumbers.find("1000"), 5u);
  EXPECT_EQ(f.rulerNumbers.find("1040"), 45u);
}

TEST_F(AlignFormTest, SavedViewSettingsApply) {
  // Wherever this test and DefaultsWithoutSettings check the same member, the expected values
  // differ, so a key that is not read shows up as a failure.
  ini("[View Default]\r\nColor=1\r\nBold=1\r\nFont=Arial\r\nSize=8\r\nBackground Color=255\r\n"
      "Title Color=65280\r\nShow Control Bars=0\r\nReverse Buttons=1\r\nBack Color=1\r\n"
      "Translation Toggle Control=1\r\nId/Sim CutOff=0\r\nConservation plot=1\r\nAuto-Update=1\r\n"
      "shift down=0\r\n[Default Mode]\r\nMode=2\r\nOverwrite Mode=1\r\n"
      "[Translation Toggling]\r\nIgnore gaps in codons=1\r\n");
  TAlignForm& f = make();
  EXPECT_TRUE(f.doc.sequencesInColor);
  EXPECT_TRUE(f.item("Color1")->isChecked());
  EXPECT_TRUE(f.seqFont.bold());
  EXPECT_TRUE(f.titleFont.bold());
  EXPECT_EQ(f.seqFont.family().toStdString(), "Arial");
  EXPECT_EQ(f.fontSize->currentIndex(), 3);
  EXPECT_EQ(f.windowColor, 255u);
  EXPECT_EQ(f.titleColor, 65280u);
  EXPECT_FALSE(f.showControlBars);
  EXPECT_TRUE(f.SpeedBar->isHidden());
  EXPECT_TRUE(f.Panel3->isHidden());
  // The caption names what a click would do, so it says "Show" while the bar is hidden.
  EXPECT_EQ(f.item("ControlBar1")->text().toStdString(), "Show Control Bar");
  EXPECT_TRUE(f.reverseButtons);
  EXPECT_TRUE(f.buttonDown("backColorButton"));
  EXPECT_FALSE(f.toggleLabel->isHidden());
  EXPECT_TRUE(f.ignoreCheck->isChecked());
  EXPECT_FALSE(f.forceCheck->isChecked());
  EXPECT_EQ(f.shadeBox->currentIndex(), 0);
  EXPECT_FALSE(f.dotCharBox->isHidden());
  EXPECT_TRUE(f.autoUpdate);
  EXPECT_FALSE(f.item("SaveOptionsasDefault1")->isVisible());
  EXPECT_FALSE(f.lockedBlockMove);
  EXPECT_TRUE(f.buttonDown("shiftUpButton"));
  // The one saved mode number has to reach three places: the index, the grabDrag flag and the
  // pressed button.
  EXPECT_EQ(f.editModeIndex, 2);
  EXPECT_TRUE(f.grabDrag);
  EXPECT_TRUE(f.buttonDown("GandD"));
  EXPECT_TRUE(f.overwriteMode);
  EXPECT_EQ(f.editModeMode->currentIndex(), 1);
}

// Colour and monochrome are one choice whatever the saved buttons say, and a click on
// one releases the other.
TEST_F(AlignFormTest, ColourAndMonochromeButtonsAreOneChoice) {
  // The button values are both down, contrary to one another, or both up. In each case the
  // expected result follows the Color key alone.
  struct Case {
    const char* settings;
    bool colourDown;
  } cases[] = {{"Color=0\r\nIn Color=1\r\nMonochrome=1\r\n", false},
               {"Color=1\r\nIn Color=1\r\nMonochrome=0\r\n", true},
               {"Color=0\r\nIn Color=0\r\nMonochrome=0\r\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ini(std::string("[View Default]\r\n") + c.settings);
    TAlignForm& f = make();
    EXPECT_EQ(f.buttonDown("inColorButton"), c.colourDown);
    EXPECT_NE(f.buttonDown("monoButton"), f.buttonDown("inColorButton"));
    // Clicks the button that is up, so the choice has to change and the other button has to come
    // up by itself.
    f.button(c.colourDown ? "monoButton" : "inColorButton")->click();
    EXPECT_EQ(f.buttonDown("inColorButton"), !c.colourDown);
    EXPECT_NE(f.buttonDown("monoButton"), f.buttonDown("inColorButton"));
    EXPECT_EQ(f.doc.sequencesInColor, !c.colourDown);
  }
}

// A larger title font widens the names as much, so as many title characters show.
TEST_F(AlignFormTest, NamesWidthFollowsTheTitleFont) {
  TAlignForm& small = make();
  // Kept as a number, because the second make() destroys the window that small refers to.
  const int designed = small.namesWidth;
  const int designedCell = QFontMetrics(small.titleFont).horizontalAdvance("AWMQ") / 4;
  ini("[View Default]\r\nSize=22\r\n");
  TAlignForm& big = make();
  const int bigCell = QFontMetrics(big.titleFont).horizontalAdvance("AWMQ") / 4;
  // If the larger size gave no wider cell, the proportion below would prove nothing, so the test
  // stops here.
  ASSERT_GT(bigCell, designedCell);
  // The names grow in proportion: 100 pixels at a cell of 9 become 200 at a cell of 18, with one
  // pixel allowed for rounding.
  EXPECT_NEAR(big.namesWidth, double(designed) * bigCell / designedCell, 1.0);
  // Whole division counts the full characters that fit, which must not become fewer.
  EXPECT_GE(big.namesWidth / bigCell, designed / designedCell);
}

TEST_F(AlignFormTest, BookmarksUpTo600) {
  struct Row { int pairs; bool message; };
  // The message is expected from exactly 600 pairs on; the row with 601 shows that the count stops
  // at 600.
  for (Row r : {Row{3, false}, Row{600, true}, Row{601, true}}) {
    std::string text;
    for (int i = 0; i < r.pairs; ++i) text += "name=site " + std::to_string(i) + "\r\naddress=http://x/" + std::to_string(i) + "\r\n";
    writeText(folders.program("apps/bookmark.txt"), text);
    TAlignForm& f = make();
    EXPECT_EQ(f.bookmarkCount, std::min(r.pairs, 600)) << r.pairs;
    // Addresses are numbered from 0, so 601 pairs must end with number 599. The last element also
    // shows that the list is no longer than the count.
    EXPECT_EQ(f.bookmarkAddresses.back(), "http://x/" + std::to_string(std::min(r.pairs, 600) - 1));
    auto items = captions(f.menu("Internet1"));
    // The last bookmark stands third from the end, before the menu's closing entries.
    EXPECT_EQ(items[items.size() - 3], "site " + std::to_string(std::min(r.pairs, 600) - 1));
    EXPECT_EQ(items.back(), "Specify External Browser");
    EXPECT_EQ(dialogs->messageTexts().size(), r.message ? 1u : 0u) << r.pairs;
    if (r.message) {
      EXPECT_EQ(dialogs->messageTexts()[0], "Too many bookmarks\nOnly the first 600 ar active");
    }
    // The dialogs outlive each window, so the next row would otherwise count this row's message
    // too.
    dialogs->messages.clear();
  }
}

TEST_F(AlignFormTest, BookmarkNameWithoutAddressIsDropped) {
  // "lost" takes the next line in place of an address, which uses up "also lost", and both go.
  // Reading resumes at "kept", which has its address.
  writeText(folders.program("apps/bookmark.txt"),
            "name=lost\r\nname=also lost\r\nname=kept\r\naddress=http://kept\r\n");
  TAlignForm& f = make();
  // The line after a name is not tested as a name line.
  ASSERT_EQ(f.bookmarkCount, 1);
  EXPECT_EQ(f.bookmarkItems[0]->text().toStdString(), "kept");
  EXPECT_EQ(f.bookmarkAddresses[0], "http://kept");
}

TEST_F(AlignFormTest, AccessoryApplicationsSortedAndLimited) {
  writeText(folders.program("apps/accApp.ini"), "[Zeta]\r\n[alpha]\r\n[Hidden]\r\nDon't create menu item=1\r\n[Beta]\r\n");
  TAlignForm& f = make();
  // The sections are sorted with capitals before small letters, so "alpha" follows "Zeta".
  // "Hidden" is left out because of its key.
  EXPECT_EQ(captions(f.menu("Accessory1")), (std::vector<std::string>{"Add / Modify / Remove an Accessory Application",
                                                                       "-", "BLAST", "-", "ClustalW &Multiple alignment", "-", "Beta", "Zeta", "alpha"}));
  // Counts Beta, Zeta and alpha only, not the fixed BLAST and ClustalW entries.
  EXPECT_EQ(f.accessoryCount, 3);

  // Both lists are cut to 100 entries, but the message is expected only with 102 sections.
  for (int sections : {101, 102}) {
    std::string text;
    for (int i = 0; i < sections; ++i) text += "[app" + std::to_string(1000 + i) + "]\r\n";
    writeText(folders.program("apps/accApp.ini"), text);
    // The file keeps its name while its content changes, so the cached copy has to go before the
    // next window reads it.
    plat::IniFile::clearCache();
    TAlignForm& g = make();
    EXPECT_EQ(g.accessoryCount, 100) << sections;
    EXPECT_EQ(dialogs->messageTexts().size(), sections == 102 ? 1u : 0u) << sections;
    dialogs->messages.clear();
  }
}

TEST_F(AlignFormTest, MenuShortcutsFromSettings) {
  // Sections and keys are the menu captions with their ampersands. A key with no value leaves the
  // item without a shortcut.
  ini("[&File]\r\n&Open...=Ctrl+K\r\n&New Alignment=\r\n[&Edit]\r\n&Undo last change=Ctrl+Z\r\n");
  TAlignForm& f = make();
  EXPECT_EQ(plat::shortcutToText(f.item("FileOpen")), "Ctrl+K");
  EXPECT_EQ(plat::shortcutToText(f.item("FileNew")), "");
  EXPECT_EQ(plat::shortcutToText(f.item("EditUndo")), "Ctrl+Z");
}

TEST_F(AlignFormTest, RecentFilesStandAtFilePosition28) {
  ini("[General Defaults]\r\nRecent File 0=/a.fas\r\nRecent File 2=/c.fas\r\n");
  TAlignForm& f = make();
  auto acts = f.menu("FileMenu")->actions();
  // Stops the test before the fixed indices below could run past the end of the menu.
  ASSERT_GT(acts.size(), 30);
  EXPECT_EQ(acts[28]->text().toStdString(), "/a.fas");
  // Each goes in at 28 plus its number, so an empty place leaves the separator between.
  EXPECT_TRUE(acts[29]->isSeparator());
  EXPECT_EQ(acts[30]->text().toStdString(), "/c.fas");
  // The missing number 1 keeps its place as a null entry, so the item's index still equals its
  // number in the settings.
  EXPECT_EQ(f.recentFileItems[1], nullptr);
  EXPECT_EQ(plat::groupIndex(f.recentFileItems[0]), 9);
  f.commandMessage(plat::commandId(f.recentFileItems[2]));
  EXPECT_EQ(main.opened, (std::vector<std::string>{"/c.fas"}));
}

TEST_F(AlignFormTest, OpenByFormatLabelsMasksAndRecentFiles) {
  const std::string fasta = ">one\nACGT\n>Structure Mask\n((..))\n>mask\n1111\n";
  {
    TAlignForm& f = make();
    f.doc.fileName = "/x/a.fas";
    // An unknown label reads no sequences, yet the format code passed in is still stored.
    f.OpenByFormat(fasta.c_str(), "fasta", 4);  // labels match with their case only
    EXPECT_EQ(f.doc.seqCount(), 0);
    EXPECT_EQ(f.doc.formatCode, 4);
  }
  TAlignForm& f = make();
  f.doc.fileName = "/x/a.fas";
  f.OpenByFormat(fasta.c_str(), "Fasta", 4);
  // Both masks count as sequences. The record titled "mask" at index 2 serves as sequence and
  // numbering mask, while "Structure Mask" at index 1 is held by pointer.
  ASSERT_EQ(f.doc.seqCount(), 3);
  EXPECT_EQ(f.doc.seqMaskIndex, 2);
  EXPECT_EQ(f.doc.numberingMaskIndex, 2);
  EXPECT_EQ(f.maskLabel->text().toStdString(), "mask");
  EXPECT_EQ(f.doc.structureMask, &f.doc[1]);
  EXPECT_EQ(f.recentFiles[0], "/x/a.fas");
  EXPECT_EQ(main.refreshed, 1);

  // Recent files: one of the first three stays where it is; the fourth moves to the top.
  ini("[General Defaults]\r\nRecent File 0=/1\r\nRecent File 1=/2\r\nRecent File 2=/3\r\nRecent File 3=/4\r\n");
  struct Row { const char* name; std::array<std::string, 4> after; };
  // "/3" is third and keeps its place, "/4" is fourth and goes to the top, and "/new" pushes "/4"
  // off the list.
  for (Row r : {Row{"/3", {"/1", "/2", "/3", "/4"}}, Row{"/4", {"/4", "/1", "/2", "/3"}},
                Row{"/new", {"/new", "/1", "/2", "/3"}}}) {
    TAlignForm& g = make();
    g.doc.fileName = r.name;
    g.UpdateRecentFiles(&g);
    EXPECT_EQ(g.recentFiles, r.after) << r.name;
    plat::IniFile in("Velmora.ini");
    EXPECT_EQ(in.readString("General Defaults", "Recent File 0", ""), r.after[0]) << r.name;
    // The update also writes the new order to the settings, so the starting list is put back for
    // the next row.
    ini("[General Defaults]\r\nRecent File 0=/1\r\nRecent File 1=/2\r\nRecent File 2=/3\r\nRecent File 3=/4\r\n");
  }
}

TEST_F(AlignFormTest, ImportedCodeStaysOutOfTheRecentFiles) {
  TAlignForm& f = make();
  f.doc.fileName = "Untitled";
  // The sequence is read as usual; only the list of recent files and its refresh are left out.
  f.OpenByFormat(">one\nACGT\n", "Fasta", 0);
  EXPECT_EQ(f.doc.seqCount(), 1);
  EXPECT_EQ(f.recentFiles[0], "");
  EXPECT_EQ(main.refreshed, 0);
}

TEST_F(AlignFormTest, ClosingReleasesTheSlotUnlessLoading) {
  TAlignForm& f = make(7);
  f.doc.loading = true;
  // The first close only stops the loading: it is refused, the flag is cleared and the slot stays
  // taken. The second close goes through and releases slot 7.
  EXPECT_FALSE(f.close());
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"Loading terminated by user"}));
  EXPECT_FALSE(f.doc.loading);
  EXPECT_EQ(main.released, -1);
  // The fixture's unique_ptr owns the window; if closing deleted it as well, it would be destroyed
  // twice.
  f.setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(main.released, 7);
}

}  // namespace

namespace {

TEST_F(AlignFormTest, AccessoryWithNoTitleSelectedWorksOnEverySequence) {
  writeText(folders.program("apps/accApp.ini"), "[Tool]\r\n");
  TAlignForm& f = make();
  for (const char* t : {"a", "b", "c"}) f.doc.addSequence(t, docs::SharedText(std::string("ACGT")), "DNA", 1);
  // With only residues selected, the command must still treat the document as having no selection
  // and select all three titles.
  f.doc[1].data.hasSelection = true;  // residues do not count as a selection
  ASSERT_EQ(f.accessoryCount, 1);
  EXPECT_TRUE(f.commandMessage(plat::commandId(f.accessoryItems[0])));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.doc[i].selected) << i;
  // With a title selected, the selection stays as it is.
  f.UnselectAll1Click(&f);
  f.SelectSequence(2, &f);
  f.commandMessage(plat::commandId(f.accessoryItems[0]));
  EXPECT_FALSE(f.doc[0].selected);
  EXPECT_TRUE(f.doc[2].selected);
}

// Only the window makes its parts, and no part is copied out of it.
template <class... Parts>
void expectFenced(const std::vector<std::string>& names) {
  // Both arrays follow the order of Parts and are indexed by the position in names, so the two
  // lists must have the same order and length. The run-time checks let a failure name the class
  // concerned.
  const bool made[] = {std::is_default_constructible_v<Parts>...};
  const bool copied[] = {(std::is_copy_constructible_v<Parts> || std::is_copy_assignable_v<Parts>)...};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(made[i]) << names[i] << " can be made outside the window";
    EXPECT_FALSE(copied[i]) << names[i] << " can be copied";
  }
}

TEST_F(AlignFormTest, PartsAreTheWindowsOwnAndReachItOnlyWhileItIsWhole) {
  using namespace alignform;
  // A new part has to be added to the types and to the names, at the same place in each.
  expectFenced<SequenceCommands, WebCommands, OptionCommands, SplitCommands, MouseCommands, GapEditCommands,
               KeyCommands, TitleCommands, FindCommands, SaveCommands, ImportCommands, WindowCommands,
               LaunchCommands, TranslationCommands, MutualInfoCommands, ChartCommands, ReadingFrameCommands,
               MapCommands, CompareCommands, FeatureCommands, RnaToolCommands>(
      {"SequenceCommands", "WebCommands", "OptionCommands", "SplitCommands", "MouseCommands", "GapEditCommands",
       "KeyCommands", "TitleCommands", "FindCommands", "SaveCommands", "ImportCommands", "WindowCommands",
       "LaunchCommands", "TranslationCommands", "MutualInfoCommands", "ChartCommands", "ReadingFrameCommands",
       "MapCommands", "CompareCommands", "FeatureCommands", "RnaToolCommands"});

  // Whole once built; no longer whole when its controls are deleted, after the parts are
  // gone: a handler that fires then finds formOf refusing.
  TAlignForm& f = make();
  EXPECT_TRUE(f.constructed());
  // Converted to the base while the window is whole. When the handler runs, the TAlignForm part is
  // already destroyed, and the test relies on this base still being alive.
  const ConstructedFlag* flag = &f;
  // Starts as true, so the test also fails if the handler never runs.
  bool wholeWhileControlsGo = true;
  // A child object is deleted by its parent's destructor, so its destroyed signal marks the moment
  // when the window's controls go.
  auto* control = new QObject(&f);
  QObject::connect(control, &QObject::destroyed, [flag, &wholeWhileControlsGo] {
    wholeWhileControlsGo = flag->constructed();
  });
  // Destroys the window at once, so the handler has run before the next line and the captured
  // local is still in scope.
  w.reset();
  EXPECT_FALSE(wholeWhileControlsGo);
}

}  // namespace
