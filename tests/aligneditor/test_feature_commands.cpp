// The feature commands of the alignment window as a user runs them: the Features menu,
// "Update annotation", the groups dialog (each editor played through the scripted modal
// driver as a real widget offscreen), and the features-only zoom with its pixels.
#include "annotation/TseqFeaturesForm.h"
#include "annotation/TseqGroupForm.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include "platform/windowless.h"

namespace {

// Runs feature commands as menu actions on a five-row document and checks what they leave in it. A
// test sets rows, selections and annotations directly in w->doc, queues a callback for the form
// the command will open, and triggers the action by name. The callback plays the user: it reads
// the form, fills in boxes, clicks buttons and returns the form's result. It must be queued before
// the trigger, because the form runs inside it. Messages collect in the fixture's dialogs object
// and are cleared where a later check expects an exact list. The zoom test works on the slider and
// on grabbed pixels instead.
docs::annotationStruct feat(const char* name, int as, int ae, int ts, int te, int color = 0xFF0000) {
  docs::annotationStruct f;
  f.name = name;
  f.alignStart = as;
  f.alignEnd = ae;
  f.trueStart = ts;
  f.trueEnd = te;
  f.color = color;
  return f;
}

// The window keeps a pointer to main and so must go first; TearDown resets it before the other
// members are destroyed.
struct FeatureCommands : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  MainStandIn main;
  std::unique_ptr<TAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
    w = std::make_unique<TAlignForm>(nullptr, 0, &main);
    // All rows are ten columns long. The gaps are in columns 3 and 4 of s2, 5 and 6 of s3, and 1
    // and 2 of s5, and the residue numbers expected below follow from them.
    for (const auto& [t, s] : std::vector<std::pair<std::string, std::string>>{
             {"s1", "ACGTACGTAC"}, {"s2", "AC--ACGTAC"}, {"s3", "ACGT--GTAC"}, {"s4", "ACGTACGTAC"}, {"s5", "--GTACGTAC"}})
      w->doc.addSequence(t, s, "DNA", docs::ClassNucleotide);
    w->doc.updateAlignmentLength();
    // Cleared after the rows are added, so that a modified document later on is the command's
    // doing.
    w->doc.modified = false;
  }
  void TearDown() override {
    w->doc.modified = false;
    w.reset();
    // Carries out deletions queued with deleteLater, as no event loop runs between tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A disabled action ignores trigger(), so without the check a command that never ran would show
  // up only as a puzzling failure later. The assertions leave this helper but not the test that
  // called it.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  // Marks columns from..to of one row, both included and counted from 1. This is separate from the
  // row's own selected flag, which other commands go by.
  void selectResidues(int seq, int from, int to) {
    auto& d = w->doc[seq].data;
    d.hasSelection = true;
    d.selStart = from;
    d.selEnd = to;
  }
  static std::string text(QLineEdit* e) { return e->text().toStdString(); }
};

TEST_F(FeatureCommands, EditFeaturesOpensTheEditorOnTheOneSelectedSequence) {
  struct Case {
    std::vector<int> selected;
    const char* message;
  } cases[] = {{{}, "There are no sequences selected."}, {{1, 3}, "There is more than one sequence selected."}};
  for (const Case& c : cases) {
    for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = false;
    for (int i : c.selected) w->doc[i].selected = true;
    trigger("EditFeatures1");
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message});
    dialogs.messages.clear();
  }
  // Both refusals came before the editor was opened.
  EXPECT_TRUE(forms.shown.empty());
  // One selected: its list; a feature added there is the document's, and the document is modified.
  for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].selected = i == 2;
  w->doc[2].annotations = {feat("first", 1, 4, 1, 4)};
  forms.expect("TseqFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TseqFeaturesForm&>(d);
    EXPECT_EQ(f.windowTitle(), "Edit Sequence Features");
    EXPECT_EQ(f.featuresListBox->count(), 1);
    EXPECT_EQ(f.featuresListBox->item(0)->text(), "1      first");
    // Typed as columns 5 and 8 of "ACGT--GTAC". Column 7 holds residue 5 and column 8 residue 6,
    // which gives the numbers 5..6 checked below.
    f.startBox->setText("5");  // a gap column of s3: the next residue, 5
    f.endBox->setText("8");
    f.nameBox->setText("second");
    f.Button3->click();
    EXPECT_EQ(f.featuresListBox->count(), 2);
    f.closeBtn->click();
    return f.result();
  });
  trigger("EditFeatures1");
  ASSERT_EQ(w->doc[2].annotations.size(), 2u);
  EXPECT_EQ(w->doc[2].annotations[1].name, "second");
  EXPECT_EQ(w->doc[2].annotations[1].trueStart, 5);
  EXPECT_EQ(w->doc[2].annotations[1].trueEnd, 6);
  EXPECT_EQ(w->doc[2].annotations[1].color, 0xFFFFFF);  // no colour chosen: the swatch's white
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(FeatureCommands, AnnotateSelectionShowsTheFirstSelectedSequencesPositionsAndAnnotatesAll) {
  trigger("AnnotateSelection1");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There are no current selections."});
  dialogs.messages.clear();
  // Two rows share the column range 3..8; the form must open on the first of them, index 2.
  selectResidues(2, 3, 8);
  selectResidues(4, 3, 8);
  forms.expect("TseqFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TseqFeaturesForm&>(d);
    EXPECT_EQ(f.sequenceIndex, 2);
    EXPECT_EQ(text(f.startBox), "3");
    EXPECT_EQ(text(f.endBox), "8");
    EXPECT_EQ(text(f.realStartBox), "3");
    EXPECT_EQ(text(f.realEndBox), "6");  // s3 "ACGT--GTAC": column 8 is its 6th residue
    EXPECT_TRUE(f.featuresListBox->isHidden());
    EXPECT_FALSE(f.Label12->isHidden());
    // This form proposes grey, and the grey ends up in both new features, where the editor above
    // stored white when no colour was chosen.
    EXPECT_EQ(f.swatchColor(), 0xC0C0C0);
    f.nameBox->setText("site");
    f.okBtn->click();
    return f.result();
  });
  trigger("AnnotateSelection1");
  for (int i : {2, 4}) {
    ASSERT_EQ(w->doc[i].annotations.size(), 1u) << i;
    EXPECT_EQ(w->doc[i].annotations[0].name, "site");
    EXPECT_EQ(w->doc[i].annotations[0].alignStart, 3);
    EXPECT_EQ(w->doc[i].annotations[0].color, 0xC0C0C0);
  }
  // Two gap columns come before the residues of s5, so columns 3..8 are residues 1..6. The numbers
  // are worked out per row and not copied from s3, where the same columns are 3..6.
  EXPECT_EQ(w->doc[4].annotations[0].trueStart, 1);  // s5 "--GTACGTAC"
  EXPECT_EQ(w->doc[4].annotations[0].trueEnd, 6);
  EXPECT_TRUE(w->doc[0].annotations.empty());
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(FeatureCommands, UpdateAnnotationProposesTheSelectionOrTheFeatureAndChangesOnlyItsOwn) {
  // "rev" runs from 8 down to 4 and has index 1. Column 5 therefore hits it alone, and column 9
  // hits neither feature.
  w->doc[0].annotations = {feat("a", 1, 2, 1, 2), feat("rev", 8, 4, 8, 4)};
  w->doc[1].annotations = {feat("b", 1, 2, 1, 2)};
  // The mouse read-out shows the item while the pointer rests over one feature.
  w->item("Updateannotationpositions1")->setVisible(true);
  // The command takes its row and column from these two, so the test sets them in place of a
  // pointer position.
  w->popupSeq = 0;
  w->popupCol = 9;
  trigger("Updateannotationpositions1");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There does not seem to be a feature here"});
  struct Case {
    bool select;
    int from, to;
    const char* start;
    const char* end;
  } cases[] = {
      {false, 0, 0, "8", "4"},  // a reversed feature is found like any other; its own positions
      {true, 7, 10, "7", "10"},  // a selection overlapping it: the selection
      {true, 9, 10, "8", "4"},  // a selection elsewhere: its own positions
  };
  // The feature covers columns 4..8. A selection of 7..10 shares 7 and 8 with it and is proposed;
  // 9..10 starts one column past it and is ignored.
  for (const Case& c : cases) {
    w->doc[0].data.hasSelection = false;
    if (c.select) selectResidues(0, c.from, c.to);
    // A selection in another row must not turn the update into an annotation of all selections,
    // hence applyToSelection stays false.
    selectResidues(1, 1, 5);  // another sequence with a selection
    w->popupCol = 5;
    forms.expect("TseqFeaturesForm", [&](QDialog& d) {
      auto& f = static_cast<TseqFeaturesForm&>(d);
      EXPECT_EQ(f.featureIndex, 1);
      EXPECT_FALSE(f.applyToSelection);
      EXPECT_EQ(text(f.startBox), c.start);
      EXPECT_EQ(text(f.endBox), c.end);
      EXPECT_EQ(f.nameBox->text(), "rev");
      EXPECT_TRUE(f.Label12->isHidden());
      // Cancelling leaves the feature at 8..4, so the next case starts from the same state.
      f.cancelBtn->click();
      return f.result();
    });
    trigger("Updateannotationpositions1");
  }
  // OK overwrites this sequence's feature only: the other selected one keeps its single feature.
  w->doc[0].data.hasSelection = false;
  forms.expect("TseqFeaturesForm", [](QDialog& d) {
    auto& f = static_cast<TseqFeaturesForm&>(d);
    // With the residue boxes empty, only the column boxes give the new position.
    f.realStartBox->clear();
    f.realEndBox->clear();
    f.startBox->setText("3");
    f.endBox->setText("9");
    f.okBtn->click();
    return f.result();
  });
  trigger("Updateannotationpositions1");
  EXPECT_EQ(w->doc[0].annotations[1].alignStart, 3);
  EXPECT_EQ(w->doc[0].annotations[1].alignEnd, 9);
  // Row 1 still carries its selection of columns 1..5 from the loop, so an update that went by
  // selections would have changed it.
  ASSERT_EQ(w->doc[1].annotations.size(), 1u);
  EXPECT_EQ(w->doc[1].annotations[0].name, "b");
  EXPECT_EQ(w->doc[1].annotations[0].alignEnd, 2);
  EXPECT_TRUE(w->doc.modified);
}

TEST_F(FeatureCommands, TemplateCommandCopiesTheFirstSequencesFeatures) {
  struct Case {
    std::vector<int> selected;
    bool templateFeatures;
    std::vector<std::string> messages;
    std::vector<size_t> counts;
  } cases[] = {
      {{}, true, {"There are no sequences selected."}, {1, 0, 0, 0, 0}},
      {{}, false, {"There are no sequences selected.", "The first sequence does not have any annotations."}, {0, 0, 0, 0, 0}},
      {{0}, true, {}, {1, 0, 0, 0, 0}},  // the first alone: nothing changes
      {{0, 1, 2}, true, {}, {1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Clears what the case before copied, otherwise the counts would add up. The template feature
    // is put back afterwards, where the case wants one.
    for (int i = 0; i < w->doc.seqCount(); ++i) {
      w->doc[i].selected = false;
      w->doc[i].annotations.clear();
    }
    for (int i : c.selected) w->doc[i].selected = true;
    if (c.templateFeatures) w->doc[0].annotations = {feat("t", 3, 6, 3, 6)};
    trigger("Annotateselectedsequencesusingthefirstsequenceasatemplate1");
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    dialogs.messages.clear();
    for (int i = 0; i < w->doc.seqCount(); ++i) EXPECT_EQ(w->doc[i].annotations.size(), c.counts[size_t(i)]) << i;
  }
  // s2 "AC--ACGTAC": the start on a gap moves onto the next residue; s3's end onto its last before the gap.
  EXPECT_EQ(w->doc[1].annotations[0].alignStart, 5);
  // Column 5 of s2 is its third residue, because the gaps in columns 3 and 4 are not counted.
  EXPECT_EQ(w->doc[1].annotations[0].trueStart, 3);
  EXPECT_EQ(w->doc[2].annotations[0].alignEnd, 4);
  EXPECT_EQ(w->doc[2].annotations[0].trueEnd, 4);
}

TEST_F(FeatureCommands, GroupsDialogAddsModifiesMovesAndDeletes) {
  // A group that exists beforehand gives the dialog a name to clash with.
  w->doc.groups.push_back({});
  w->doc.groups[0].name = "ABC";
  auto titles = [](QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
  };
  auto pick = [](QListWidget* l, std::vector<int> rows) {
    // As a click does: the current line first, then the selection.
    if (!rows.empty()) l->setCurrentRow(rows.front(), QItemSelectionModel::NoUpdate);
    // With no rows given, the current line stays where it was but nothing is selected, so the form
    // has to go by the selection to notice that no group is chosen.
    l->clearSelection();
    for (int r : rows) l->item(r)->setSelected(true);
  };
  forms.expect("TseqGroupForm", [&](QDialog& d) {
    auto& f = static_cast<TseqGroupForm&>(d);
    EXPECT_EQ(f.windowTitle(), "Sequence groups");
    EXPECT_EQ(titles(f.seqGroupsBox), std::vector<std::string>{"ABC"});
    // Differs from "ABC" only in case and is still refused as a duplicate.
    f.newGroupEdit->setText("abc");
    f.addBtn->click();
    f.newGroupEdit->setText("");
    f.addBtn->click();
    // The colour is queued before the click, as the button asks for it at once.
    dialogs.answerColor(0x0000FF);
    f.colorBtn->click();
    f.newGroupEdit->setText("second");
    f.groupDescBox->setPlainText("two\nlines");
    f.lockAlignCheck->setChecked(true);  // no click: no group is selected yet
    f.addBtn->click();
    EXPECT_EQ(titles(f.seqGroupsBox), (std::vector<std::string>{"ABC", "second"}));
    // Several selected: Modify refuses, and so does the lock box without a group.
    pick(f.seqGroupsBox, {0, 1});
    // With two groups selected this gives the third message; the lock box clicked with none
    // selected gives the fourth.
    f.modifyBtn->click();
    pick(f.seqGroupsBox, {});
    f.lockAlignCheck->click();
    // Members in and out.
    pick(f.seqGroupsBox, {0});
    EXPECT_EQ(titles(f.seqsNotInGroupBox), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
    // These are list positions, not sequence numbers: 1 and 3 are s2 and s4 only while all five
    // rows are listed in order.
    pick(f.seqsNotInGroupBox, {1, 3});
    f.leftShiftBtn->click();
    EXPECT_EQ(titles(f.seqsInGroupBox), (std::vector<std::string>{"s2", "s4"}));
    EXPECT_EQ(titles(f.seqsNotInGroupBox), (std::vector<std::string>{"s1", "s3", "s5"}));
    pick(f.seqsInGroupBox, {0});
    f.rightShiftBtn->click();
    EXPECT_EQ(titles(f.seqsNotInGroupBox), (std::vector<std::string>{"s1", "s3", "s5", "s2"}));  // at the end
    // The second group takes s1; then the first is deleted and s4 is free again.
    pick(f.seqGroupsBox, {1});
    EXPECT_TRUE(f.lockAlignCheck->isChecked());
    EXPECT_EQ(f.swatchColor(), 0x0000FF);
    // Position 0 is s1, because s2 went back to the end of the list.
    pick(f.seqsNotInGroupBox, {0});
    f.leftShiftBtn->click();
    pick(f.seqGroupsBox, {0});
    dialogs.answerMessage(plat::Yes);
    // Deleting asks first, so the Yes is queued before the click. Afterwards no members are
    // listed, although "second" still holds s1.
    f.deleteBtn->click();
    EXPECT_EQ(titles(f.seqGroupsBox), std::vector<std::string>{"second"});
    EXPECT_EQ(f.seqsInGroupBox->count(), 0);
    f.Button1->click();
    return f.result();
  });
  trigger("Sequencegroups1");
  // One message for each refused step, in the order of the clicks, with the delete question last.
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"That name is already in use.\nPlease specifiy a unique group name.",
                                      "There is no group name specified.",
                                      "There must be one single group name selected.",
                                      "There must be one single group name selected.",
                                      "Are you sure you want to delete ABC?"}));
  EXPECT_EQ(dialogs.messages.back().caption, "Delete Groups?");
  ASSERT_EQ(w->doc.groups.size(), 1u);
  // The description is stored with CR LF line ends, though the box was given a plain newline.
  EXPECT_EQ(w->doc.groups[0].description, "two\r\nlines");
  EXPECT_TRUE(w->doc.groups[0].lockAlignment);
  std::vector<int> index;
  for (int i = 0; i < w->doc.seqCount(); ++i) index.push_back(w->doc[i].groupIndex);
  // s1 joined the group at index 1 and now has 0, since deleting "ABC" moved the later group down.
  // s4 was in the deleted group and is back at -1, as is s2, which had been taken out.
  EXPECT_EQ(index, (std::vector<int>{0, -1, -1, -1, -1}));
  // Members are pointers to the document's own rows and must agree with each row's groupIndex.
  EXPECT_EQ(w->doc.groups[0].members, std::vector<docs::seqStruct*>{&w->doc[0]});
  EXPECT_TRUE(w->doc.modified);
}

// The zoom of the features-only view: label, ruler, reset, and the drawn shapes.
TEST_F(FeatureCommands, ZoomStepsByPowersOfTwoAndDrawsFeaturesAtTheirScaledColumns) {
  w->resize(900, 600);
  w->show();
  auto* track = qobject_cast<QSlider*>(w->control("crunchTrack"));
  auto* label = qobject_cast<QLabel*>(w->control("crunchLabel"));
  ASSERT_TRUE(track && label);
  EXPECT_TRUE(track->isHidden());
  // Position p shows 2 to the power 16 - p columns per cell: 16 is 1:1, 13 is 1:8 and 0 is
  // 1:65536.
  EXPECT_EQ(track->maximum(), 16);
  w->button("featOnlyButton")->click();
  EXPECT_FALSE(track->isHidden());
  EXPECT_FALSE(label->isHidden());
  w->rulerStartBox->setText("7");
  track->setValue(13);
  EXPECT_EQ(label->text(), "1:8");
  EXPECT_EQ(w->crunchFactor, 8);
  // Changing to 1:8 puts the ruler start back to 1, whereas the change to 1:1 below keeps the 7.
  EXPECT_EQ(w->rulerStartBox->text(), "1");
  w->rulerStartBox->setText("7");
  track->setValue(16);
  EXPECT_EQ(label->text(), "1:1");
  EXPECT_EQ(w->rulerStartBox->text(), "7");
  track->setValue(0);
  EXPECT_EQ(label->text(), "1:65536");
  // Features and residues resets the zoom; back in the features-only view it shows 1:1.
  w->button("featSeqButton")->click();
  EXPECT_TRUE(track->isHidden());
  EXPECT_EQ(w->crunchFactor, 1);
  w->button("featOnlyButton")->click();
  EXPECT_EQ(label->text(), "1:1");
  EXPECT_EQ(track->value(), 16);

  // One long row with one blue feature at columns 3z+1..7z: drawn from cell 3 to cell 7 at zoom z.
  w->doc.seqs.clear();
  // Long enough for the widest feature, which ends at column 7 * 256 = 1792.
  w->doc.addSequence("long", std::string(4096, 'A'), "DNA", docs::ClassNucleotide);
  w->doc.updateAlignmentLength();
  // Colours keep blue in the high byte, so 0xFF0000 is blue and not red.
  const QRgb blue = plat::toQColor(0xFF0000).rgb();
  for (int z : {1, 2, 256}) {
    // The residue numbers stay at 1..1 while the columns change, so the drawing has to go by the
    // columns.
    w->doc[0].annotations = {feat("f", 3 * z + 1, 7 * z, 1, 1)};
    // Walks down from 1:1 until the scale reaches z: 2 stops at position 15 and 256 at position 8.
    int pos = 16;
    while ((1 << (16 - pos)) < z) --pos;
    track->setValue(pos);
    EXPECT_EQ(w->crunchFactor, z);
    // For z = 1 the slider already stands at 16 and setValue signals no change, so the new feature
    // needs a repaint of its own.
    w->RepaintSequences();
    const QImage img = w->rowArea->grab().toImage();
    const int W = w->cellWidth, y = 1;
    // Cells count from 0 and are W pixels wide. At z = 2 the feature covers columns 7..14, which
    // are cells 3 to 6, so blue begins at pixel 3W and ends at 7W - 1. Checking the pixel on
    // either side of both edges catches a shift by one.
    EXPECT_NE(img.pixel(3 * W - 1, y), blue) << z;
    EXPECT_EQ(img.pixel(3 * W, y), blue) << z;
    EXPECT_EQ(img.pixel(7 * W - 1, y), blue) << z;
    EXPECT_NE(img.pixel(7 * W, y), blue) << z;
  }
}

}  // namespace
