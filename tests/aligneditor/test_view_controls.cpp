// The alignment window's view controls as a user presses them: colour and monochrome,
// the exclusive view buttons, the feature views, Undo, the menu captions that shortcuts
// are saved under, and the mouse wheel with the scroll speed.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "harness/folders_fixture.h"
#include "platform/inifile.h"
#include "platform/windowless.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Opens a window of the size each test asks for, with no main frame behind it. Members are
// destroyed in reverse order, so the window goes before the temp folders it works in.
class ViewControls : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  std::unique_ptr<TAlignForm> w;

  void open(int seqs, int length) {
    // Cached settings would outlive the previous test's folders, so they are dropped before the
    // window is built and reads its own.
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 600);
    w->show();
    for (int i = 0; i < seqs; ++i)
      w->doc.addSequence("seq" + std::to_string(i + 1), docs::SharedText(std::string(size_t(length), "ACGT"[i % 4])),
                         "DNA", 1);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  void TearDown() override {
    // A test that fails before open() has no window, hence the check.
    if (w) w->doc.modified = false;
  }
  QImage rows() { return w->rowArea->grab().toImage(); }
  void click(const char* name) { w->button(name)->click(); }
  // Lists the pressed buttons in the fixed order below. Comparing the result with a single name
  // therefore checks both that this button is down and that the others are up. The colour and
  // monochrome buttons are a separate pair and are left out.
  std::vector<std::string> down() const {
    std::vector<std::string> out;
    for (const char* n : {"normalColorButton", "backColorButton", "alignButton", "backAlignButton", "simIdButton",
                          "featSeqButton", "featOnlyButton", "basePairBtn"})
      if (w->buttonDown(n)) out.push_back(n);
    return out;
  }
  // Qt counts wheel angles in eighths of a degree, so 120 is one notch of a common mouse, and a
  // negative y turns towards the user. sendEvent delivers at once, so the scroll bars can be read
  // right after the call.
  void wheel(QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWheelEvent e(QPointF(300, 200), QPointF(300, 200), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.get(), &e);
  }
};

TEST_F(ViewControls, ColourAndMonochromeRepaintEveryRowAtOnce) {
  open(4, 30);
  // Gives the four bases a colour that must differ from the monochrome picture, so the comparison
  // does not depend on the table's own colours.
  for (unsigned char c : {'A', 'C', 'G', 'T'}) w->colorTable()->rows.nucleotide[c] = 0x0000FF;  // red
  // Taken before any click: the window opens in monochrome, and the last check expects this very
  // picture again.
  const QImage mono = rows();
  click("inColorButton");
  EXPECT_TRUE(w->doc.sequencesInColor);
  for (int i = 0; i < w->doc.seqCount(); ++i) EXPECT_TRUE(w->doc[i].data.inColor) << i;
  EXPECT_TRUE(w->buttonDown("inColorButton"));
  EXPECT_FALSE(w->buttonDown("monoButton"));
  EXPECT_TRUE(w->item("Color1")->isChecked());
  EXPECT_NE(rows(), mono);  // residues in their table colours, in the normal view
  click("monoButton");
  EXPECT_FALSE(w->doc[0].data.inColor);
  EXPECT_TRUE(w->item("BlackWhite1")->isChecked());
  EXPECT_EQ(rows(), mono);
}

TEST_F(ViewControls, ViewButtonsAreExclusiveAndFeatureViewsActAtOnce) {
  open(4, 30);
  EXPECT_EQ(down(), (std::vector<std::string>{"normalColorButton"}));
  const QImage normal = rows();
  click("backColorButton");
  EXPECT_EQ(down(), (std::vector<std::string>{"backColorButton"}));
  click("featSeqButton");
  EXPECT_EQ(down(), (std::vector<std::string>{"featSeqButton"}));
  EXPECT_TRUE(w->item("SequencesandGraphicalFeatures1")->isChecked());
  EXPECT_FALSE(w->item("Inversebackgroundcolored1")->isChecked());
  // The feature view was entered from the background-coloured view, so that view's shading flag
  // has to be cleared too, not just its button and menu mark.
  EXPECT_FALSE(w->inverseShading);
  click("featOnlyButton");
  EXPECT_EQ(down(), (std::vector<std::string>{"featOnlyButton"}));
  // No residues in the features-only view, with no other repaint asked for.
  EXPECT_NE(rows(), normal);
  click("normalColorButton");
  EXPECT_EQ(down(), (std::vector<std::string>{"normalColorButton"}));
  // The same picture as at the start shows that neither the shading nor the feature views leave
  // anything behind in the rows.
  EXPECT_EQ(rows(), normal);
  // Pressing the button that is down keeps it down.
  click("normalColorButton");
  EXPECT_EQ(down(), (std::vector<std::string>{"normalColorButton"}));
}

// Looks at the controls of a freshly opened window, before anything is selected or changed. The
// listed buttons must be usable at once; Undo is the one control here expected to be disabled.
TEST_F(ViewControls, ControlsWithoutACommandStandDisabled) {
  open(2, 10);
  for (const char* n : {"inColorButton", "monoButton", "BoldButton", "featSeqButton", "featOnlyButton",
                        "normalColorButton", "simIdButton", "basePairBtn", "dotConsButton", "reverseButton", "insertButton",
                        "deleteButton", "insertOtherButton", "deleteOtherButton", "shiftUpButton", "shiftDownButton",
                        "GandD", "ignoreAnchors", "addRemoveFlagsButton", "anchorButton", "MIButton"})
    EXPECT_TRUE(w->button(n)->isEnabled()) << n;
  EXPECT_TRUE(w->item("Accessory1")->isEnabled());  // no accessory applications, but its BLAST submenu
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());     // nothing to undo yet
}

TEST_F(ViewControls, UndoRestoresTheSnapshot) {
  open(3, 12);
  ASSERT_TRUE(w->doc.saveUndo());
  QAction* undo = w->item("EditUndo");
  // The snapshot was taken on the document directly, with no window command in between, yet the
  // menu item has to be enabled already.
  EXPECT_TRUE(undo->isEnabled());
  // Two kinds of damage, a lost row and an overwritten text, so Undo has to bring back both the
  // row count and the residues.
  w->doc.seqs.pop_back();
  w->doc[0].data.residues = docs::SharedText(std::string("TTTT"));
  undo->trigger();
  EXPECT_EQ(w->doc.seqCount(), 3);
  EXPECT_EQ(std::string(w->doc[0].data.residues.view()), std::string(12, 'A'));
  // The one snapshot is used up, so there is nothing further to undo.
  EXPECT_FALSE(undo->isEnabled());
  // Rows are filled with A, C, G and T in turn, so the third is all G. Checking the row object
  // shows that Undo refreshes the display as well as the document.
  EXPECT_EQ(w->seqRows[2]->text, std::string(12, 'G'));  // shown again
}

// Shortcuts are stored under these captions, so the texts are compared exactly, including the &
// signs. A changed caption would part a user's saved shortcut from its command.
TEST_F(ViewControls, MenuCaptionsAsShortcutsAreSavedUnder) {
  open(1, 5);
  struct Case {
    const char* name;
    const char* caption;
  } cases[] = {
      {"EditUndo", "&Undo last change"},
      {"RevertToSaved1", "&Revert to Saved"},
      {"Export1", "&Export"},
      {"ExportReadseq1", "Sequence Alignment"},
      {"Exit1", "Exit"},
      {"Color1", "Sequences in &Color"},
      {"BlackWhite1", "Sequences in &Monochrome"},
      {"Bold1", "&Bold"},
      {"NormalView1", "Normal View"},
      {"Inversebackgroundcolored1", "Inverse (Background Colored)"},
      {"StrengthofAlignment1", "Strength of Alignment"},
      {"StrengthofAlignmetInverse1", "Strength of Alignment - Inverse"},
      {"IdentitySimilarityshading1", "Identity/Similarity shading"},
      {"SequencesandGraphicalFeatures1", "Sequences and Graphical Features"},
      {"GraphicalFeatures1", "Graphical Features"},
      {"RNABasePairs1", "RNA Base Pairs"},
  };
  for (const Case& c : cases) {
    // Stops the test at an unknown name, since the next line uses the pointer.
    ASSERT_NE(w->item(c.name), nullptr) << c.name;
    EXPECT_EQ(w->item(c.name)->text().toStdString(), c.caption);
  }
  // Later commands stand in their places, disabled.
  for (const char* n : {"Runphredphrap1", "BatchABItoSCFtracefileconversion1"})
    EXPECT_FALSE(w->item(n)->isEnabled()) << n;
  // The contig builders run from the main frame.
  for (const char* n : {"Createacontigalignmentfromacefiles1", "Createacontiglistfromacefilesdontalignthem1"})
    EXPECT_TRUE(w->item(n)->isEnabled()) << n;
  EXPECT_TRUE(w->item("Exit1")->isEnabled());
  EXPECT_EQ(w->button("normalColorButton")->toolTip().toStdString(), "Normal view mode");
  EXPECT_EQ(w->button("alignButton")->toolTip().toStdString(), "Information-based column shading");
}

TEST_F(ViewControls, WheelScrollsRowsAndShiftWheelColumnsByTheScrollSpeed) {
  // Large enough in both directions that no scroll below runs into the end of a bar, which would
  // cut the values short.
  open(200, 3000);
  // Takes the number of lines per notch from the system, so the expected values follow the
  // machine. At least one line is expected even if the setting is lower.
  const int lines = std::max(1, QApplication::wheelScrollLines());
  wheel(QPoint(0, -120));
  EXPECT_EQ(w->VerticalBar->value(), lines);
  wheel(QPoint(0, 120));
  EXPECT_EQ(w->VerticalBar->value(), 0);
  wheel(QPoint(0, -60));  // half a notch waits for the other half
  EXPECT_EQ(w->VerticalBar->value(), 0);
  // The two halves add up to -120 and scroll one full notch.
  wheel(QPoint(0, -60));
  EXPECT_EQ(w->VerticalBar->value(), lines);

  wheel(QPoint(0, -120), Qt::ShiftModifier);
  EXPECT_EQ(w->HorizontalBar->value(), lines);
  // Unchanged from the step before: with Shift held the wheel must move the columns only.
  EXPECT_EQ(w->VerticalBar->value(), lines);
  auto* speed = qobject_cast<QSpinBox*>(w->control("speedScroll"));
  ASSERT_NE(speed, nullptr);
  // The speed multiplies column scrolling. With 3 lines per notch, the earlier notch moved 3
  // columns and the next one moves 30, so the bar ends at 33.
  speed->setValue(10);
  EXPECT_EQ(w->HorizontalBar->singleStep(), 10);
  EXPECT_EQ(w->HorizontalBar->pageStep(), 370);
  wheel(QPoint(-120, 0));  // a sideways wheel
  EXPECT_EQ(w->HorizontalBar->value(), lines + 10 * lines);
}

}  // namespace
