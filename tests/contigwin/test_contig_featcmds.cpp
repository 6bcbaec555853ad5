// The contig window's feature commands as a user runs them: the feature buttons, Edit
// Features, Annotate Selection, Update annotation and the copy from the standard, with the
// editor played as a real widget through the scripted modal driver.
#include "annotation/TseqFeaturesForm.h"
#include "contigwin/TcontigAlignForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"
#include "platform/windowless.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives a real TcontigAlignForm through its feature commands and checks the annotations that end
// up on the document's rows. The fixture builds a four-row alignment, and the tests trigger menu
// actions, click buttons or send mouse events to the row area. Where a command opens the features
// editor, the test first registers a handler with forms.expect, because the editor runs before the
// command returns. Messages collect in dialogs in the order shown, so a whole-list comparison
// needs the earlier ones cleared or counted in.
struct Main : testing_support::StubMainWindow {
};

// Columns and residue numbers are stored as given, with no check that the two pairs agree; a start
// above its end makes a reversed feature.
docs::annotationStruct feat(const char* name, int as, int ae, int ts, int te) {
  docs::annotationStruct f;
  f.name = name;
  f.alignStart = as;
  f.alignEnd = ae;
  f.trueStart = ts;
  f.trueEnd = te;
  return f;
}

struct ContigFeatures : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  Main main;
  std::unique_ptr<TcontigAlignForm> w;

  // The ini file is written and the cache cleared before the window is built, so settings cached
  // by an earlier test do not carry over. Clearing modified last lets a test take a true value as
  // the effect of its own command.
  void SetUp() override {
    main.program = folders.programDir();
    testing_support::writeText(folders.program("apps/accApp.ini"), "");
    plat::IniFile::clearCache();
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    // Rows: consensus, standard, two contig rows.
    for (const auto& [t, s] : std::vector<std::pair<std::string, std::string>>{
             {"consensus", "ACGTACGTAC"}, {"standard", "ACGTACGTAC"}, {"c1", "AC--ACGTAC"}, {"c2", "ACGTAC----"}})
      w->doc.addSequence(t, docs::SharedText(s));
    w->doc.row(0).isConsensus = true;
    w->doc.row(1).isStandard = true;
    w->doc.modified = false;
  }
  void TearDown() override {
    w->doc.modified = false;
    w.reset();
  }
  // ASSERT_NE leaves only this helper when the action is missing; the calling test records the
  // failure and runs on.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
};

// The buttons exclude each other, yet a click on the one that is down lifts it, unlike an
// exclusive QButtonGroup, which keeps one button checked.
TEST_F(ContigFeatures, FeatureButtonsAreOneGroupThatMayBeAllUp) {
  QToolButton* seq = w->button("featSeqButton");
  QToolButton* only = w->button("featOnlyButton");
  ASSERT_TRUE(seq->isEnabled() && only->isEnabled());
  seq->click();
  EXPECT_TRUE(w->buttonDown("featSeqButton"));
  EXPECT_TRUE(w->paint.featSeq);
  only->click();
  EXPECT_FALSE(w->buttonDown("featSeqButton"));
  EXPECT_TRUE(w->buttonDown("featOnlyButton"));
  EXPECT_TRUE(w->paint.featOnly && !w->paint.featSeq);
  only->click();  // a button that was down is lifted: no features shown
  EXPECT_FALSE(w->buttonDown("featOnlyButton"));
  EXPECT_FALSE(w->paint.featOnly);
  EXPECT_FALSE(w->paint.idSimShading);
}

TEST_F(ContigFeatures, EditFeaturesNeedsExactlyOneTitleSelected) {
  trigger("EditFeatures1");
  w->doc.row(2).titleSelected = w->doc.row(3).titleSelected = true;
  trigger("EditFeatures1");
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"There are no sequences selected.", "There is more than one sequence selected."}));
  dialogs.messages.clear();
  w->doc.row(3).titleSelected = false;
  // Residues 2 to 5 are typed and Button3 adds them as a feature before closeBtn ends the dialog,
  // so the change reaches the row without okBtn.
  forms.expect("TcontigFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TcontigFeaturesForm&>(d);
    EXPECT_EQ(f.windowTitle(), "Edit Contig Features");
    f.realStartBox->setText("2");
    f.realEndBox->setText("5");
    f.Button3->click();
    f.closeBtn->click();
    return f.result();
  });
  trigger("EditFeatures1");
  ASSERT_EQ(w->doc.row(2).annotations.size(), 1u);
  const auto& a = w->doc.row(2).annotations[0];
  EXPECT_EQ(a.alignStart, 2);
  EXPECT_EQ(a.alignEnd, 7);  // "AC--ACGTAC": residue 5 at column 7
  EXPECT_EQ(a.color, 0xFFFFFF);  // the swatch is white until a colour is chosen
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(ContigFeatures, AnnotateSelectionSkipsTheConsensusRow) {
  trigger("AnnotateSelection1");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There are no current selections."});
  // Columns 3 to 6 are selected in the consensus and both contig rows. In "AC--ACGTAC" columns 3
  // and 4 are gaps, so the selection holds residues 3 and 4; in "ACGTAC----" it holds residues 3
  // to 6. The same columns therefore give each row its own residue numbers.
  for (int r : {0, 2, 3}) {
    auto& d = w->doc.row(r).seqData;
    d.hasSelection = true;
    d.selStart = 3;
    d.selEnd = 6;
  }
  forms.expect("TcontigFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TcontigFeaturesForm&>(d);
    // Row 0 is selected too, yet the editor opens for row 2, the first selected row that is not
    // the consensus.
    EXPECT_EQ(f.sequenceIndex, 2);
    EXPECT_EQ(f.realStartBox->text(), "3");
    EXPECT_EQ(f.realEndBox->text(), "4");
    EXPECT_EQ(f.typeBox->currentText(), "undefined");
    f.okBtn->click();
    return f.result();
  });
  trigger("AnnotateSelection1");
  EXPECT_TRUE(w->doc.row(0).annotations.empty());
  EXPECT_EQ(w->doc.row(2).annotations.size(), 1u);
  EXPECT_EQ(w->doc.row(3).annotations.size(), 1u);
  EXPECT_EQ(w->doc.row(3).annotations[0].trueEnd, 6);
}

TEST_F(ContigFeatures, UpdateAnnotationOverwritesTheFeatureUnderThePopupPoint) {
  // Feature "b" is stored reversed and covers columns 5 to 9, so column 4 falls between the two
  // features and column 6 lies inside "b".
  w->doc.row(2).annotations = {feat("a", 1, 2, 1, 2), feat("b", 9, 5, 7, 3)};
  w->gesture.popRow = 2;
  w->gesture.popColumn = 4;
  w->Updateannotationpositions1Click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There does not seem to be a feature here"});
  w->gesture.popColumn = 6;
  forms.expect("TcontigFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TcontigFeaturesForm&>(d);
    EXPECT_EQ(f.featureIndex, 1);
    EXPECT_EQ(f.startBox->text(), "9");
    f.nameBox->setText("renamed");
    f.okBtn->click();
    return f.result();
  });
  w->Updateannotationpositions1Click();
  EXPECT_EQ(w->doc.row(2).annotations[1].name, "renamed");
  EXPECT_EQ(w->doc.row(2).annotations.size(), 2u);
}

// The base pop-up as a user meets it: the pointer rests on a cell, a right click opens the menu there.
TEST_F(ContigFeatures, BasePopUpOffersUpdateAnnotationOverExactlyOneFeature) {
  // The two features overlap in columns 3 and 4, where the item must stay hidden because more than
  // one feature lies under the pointer.
  w->doc.row(2).annotations = {feat("a", 1, 4, 1, 2), feat("b", 9, 3, 7, 3)};
  w->RepaintSequences();
  QApplication::processEvents();
  auto* menu = w->findChild<QMenu*>("basePopUp");
  ASSERT_TRUE(menu);
  QAction* update = menu->findChild<QAction*>("Updateannotationpositions1");
  QAction* annotate = menu->findChild<QAction*>("AnnotateSelection1");
  ASSERT_TRUE(update && annotate);
  EXPECT_TRUE(annotate->isEnabled());
  EXPECT_FALSE(update->isVisible());  // hidden until the pointer rests over a feature
  const int cw = w->layout.cellWidth, rh = w->layout.rowHeight;
  // Gives the centre of a cell in rowArea coordinates, with rows counted from 0 and columns from
  // 1. Without scrolling, row 2, column 7 lies at x = 6 * cw + cw / 2 and y = 2 * rh + rh / 2.
  auto at = [&](int row, int column) {
    return QPoint((column - 1 - w->hpos()) * cw + cw / 2, (row - w->vpos()) * rh + rh / 2);
  };
  // Qt reports the button that caused an event apart from the buttons still held: a move has no
  // causing button, a press lists its button as held, and a release no longer does.
  auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b) {
    QMouseEvent e(type, QPointF(p), w->rowArea->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : b,
                  type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::NoButton, {});
    QApplication::sendEvent(w->rowArea, &e);
  };
  struct Case {
    int row, column;
    bool shown;
  } cases[] = {
      {2, 2, true},    // only "a"
      {2, 4, false},   // "a" and the reversed "b"
      {2, 7, true},    // only "b", stored reversed
      {2, 10, false},  // none
      {3, 2, false},   // a row without features
  };
  for (const Case& c : cases) {
    send(QEvent::MouseMove, at(c.row, c.column), Qt::NoButton);
    EXPECT_EQ(update->isVisible(), c.shown) << c.row << "," << c.column;
    EXPECT_EQ(update->isEnabled(), c.shown) << c.row << "," << c.column;
  }
  // Right click on "b" and choose the item: the editor opens on that feature.
  send(QEvent::MouseMove, at(2, 7), Qt::NoButton);
  send(QEvent::MouseButtonPress, at(2, 7), Qt::RightButton);
  send(QEvent::MouseButtonRelease, at(2, 7), Qt::RightButton);
  EXPECT_TRUE(menu->isVisible());
  // The menu opened without blocking, so it is put away by hand; the trigger below still acts on
  // the clicked cell.
  menu->hide();
  forms.expect("TcontigFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TcontigFeaturesForm&>(d);
    EXPECT_EQ(f.sequenceIndex, 2);
    EXPECT_EQ(f.featureIndex, 1);
    f.descriptionBox->setPlainText("moved");
    f.okBtn->click();
    return f.result();
  });
  update->trigger();
  EXPECT_EQ(w->doc.row(2).annotations[1].description, "moved");
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(ContigFeatures, StandardTemplateLeavesConsensusAndStandardAlone) {
  struct Case {
    bool standard;
    std::vector<std::string> messages;
    std::vector<size_t> counts;
  } cases[] = {
      {false, {"There is no standard."}, {0, 1, 0, 0}},
      {true, {}, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 4; ++r) {
      w->doc.row(r).titleSelected = true;
      w->doc.row(r).annotations.clear();
    }
    // The template feature starts in column 3, a gap in c1 whose next base is residue 3 in column
    // 5. It ends in column 8, a gap in c2 whose last base before it is residue 6 in column 6.
    w->doc.row(1).annotations = {feat("s", 3, 8, 3, 8)};
    w->doc.row(1).isStandard = c.standard;
    trigger("Annotateallsequencesusingthestandardastemplate1");
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    dialogs.messages.clear();
    for (int r = 0; r < 4; ++r) EXPECT_EQ(w->doc.row(r).annotations.size(), c.counts[size_t(r)]) << r;
  }
  // c1 "AC--ACGTAC": the start on a gap moves right; c2 "ACGTAC----": the end moves left.
  EXPECT_EQ(w->doc.row(2).annotations[0].alignStart, 5);
  EXPECT_EQ(w->doc.row(2).annotations[0].trueStart, 3);
  EXPECT_EQ(w->doc.row(3).annotations[0].alignEnd, 6);
  EXPECT_EQ(w->doc.row(3).annotations[0].trueEnd, 6);
  EXPECT_TRUE(w->doc.modified);
}

}  // namespace
