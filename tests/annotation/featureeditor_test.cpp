// The feature editors as real widgets offscreen over a stand-in owner: every button of the
// list mode, the apply and update modes' OK, and their messages (scripted message boxes
// and colour dialog).
#include "annotation/TseqFeaturesForm.h"
#include "harness/scripted.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using annotation::Feature;

// One sequence of the owner. The text may hold gaps, so a column and a residue number can differ.
// The two flags decide in featureRowTakesSelection whether an OK in apply mode reaches the row.
struct Row {
  std::string title, text;
  annotation::FeatureList features;
  bool selection = false;
  bool consensus = false;
};

// Hands the form direct references into its rows, so an edit in the dialog shows at once in rows,
// and it records each callback for the tests to count. A test that adds rows does so before it
// makes the form, because growing the vector moves the rows that views and references point into.
struct StandInOwner : FeatureOwner {
  std::vector<Row> rows;
  std::vector<int> changed;
  int repaints = 0;
  bool contig = false;
  int featureRowCount() const override { return int(rows.size()); }
  std::string featureRowTitle(int r) const override { return rows[size_t(r)].title; }
  std::string_view featureRowText(int r) const override { return rows[size_t(r)].text; }
  annotation::FeatureList& featureRowFeatures(int r) override { return rows[size_t(r)].features; }
  // A consensus row refuses the selection in contig mode alone; with contig false its selected
  // flag is enough.
  bool featureRowTakesSelection(int r) const override {
    return rows[size_t(r)].selection && !(contig && rows[size_t(r)].consensus);
  }
  // Grey, unlike the white that the Add new tests expect, so a feature that took its colour from
  // here would fail them.
  int32_t featureDefaultColor() const override { return 0xC0C0C0; }
  void featuresChanged(int r) override { changed.push_back(r); }
  void featuresRepaint() override { ++repaints; }
};

// Columns come first, then residue numbers, both counted from 1 with the end included. In
// "AC--GTACGT" the third residue stands in column 5 because of the two gaps, so columns 5 to 8 are
// residues 3 to 6. The helper does not check that the two pairs agree.
Feature feat(const char* name, int as, int ae, int ts, int te, int color = 0xFF, int shape = 0, int key = 0) {
  Feature f;
  f.name = name;
  f.alignStart = as;
  f.alignEnd = ae;
  f.trueStart = ts;
  f.trueEnd = te;
  f.color = color;
  f.shape = shape;
  f.keyIndex = key;
  return f;
}

// The forms are locals of the tests and keep a bare pointer to owner, a member of the fixture, so
// they are gone before the owner is.
struct FeatureEditor : ::testing::Test {
  testing_support::ScriptedDialogs dialogs;
  StandInOwner owner;

  // The table tests call this again for each case to get fresh rows. It resets nothing else:
  // changed, repaints, contig and the recorded messages carry over, so a loop that depends on them
  // clears or sets them itself.
  void SetUp() override {
    owner.rows = {{"one", "AC--GTACGT", {feat("a", 1, 2, 1, 2), feat("b", 5, 8, 3, 6, 0xFF00), feat("c", 9, 10, 7, 8)}},
                  {"two", "ACGTACGTAC", {}}};
  }
  // Opens the editor on one row with its list filled. Owner and row index are set first, as the
  // position maps and the list are built for that row. The template parameter lets the contig
  // dialog go through the same steps.
  template <class Form = TseqFeaturesForm>
  std::unique_ptr<Form> listMode(int row = 0) {
    auto f = std::make_unique<Form>(nullptr);
    f->ownerWindow = &owner;
    f->sequenceIndex = row;
    f->BuildPositionMaps();
    f->FillFeatureList();
    return f;
  }
  // The old selection is cleared first, so the result is exactly the rows given. An index past the
  // end would make item() return null, so rows must exist in the list.
  static void select(FeatureEditorForm& f, std::vector<int> rows) {
    f.featuresListBox->clearSelection();
    for (int r : rows) f.featuresListBox->item(r)->setSelected(true);
  }
  // With one-letter names a single string shows both which features are left and their order:
  // "bac" means that the first two changed places.
  static std::string names(const annotation::FeatureList& l) {
    std::string s;
    for (const auto& x : l) s += x.name;
    return s;
  }
  // As the user types.
  static void type(QLineEdit* box, const char* text) { box->setText(text); }
  static std::vector<std::string> lines(const FeatureEditorForm& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.featuresListBox->count(); ++i) out.push_back(f.featuresListBox->item(i)->text().toStdString());
    return out;
  }
};

TEST_F(FeatureEditor, ListShowsOneLinePerFeatureAndTheSelectionFillsTheBoxes) {
  auto f = listMode();
  EXPECT_EQ(f->windowTitle(), "Edit Sequence Features");
  // The number is the position in the list counted from 1, not anything stored in the feature.
  EXPECT_EQ(lines(*f), (std::vector<std::string>{"1      a", "2      b", "3      c"}));
  EXPECT_EQ(f->shapeBox->currentText(), "Rectangle");
  // One entry per feature key, numbered 0 to 67, so the index in the box is the key number itself.
  EXPECT_EQ(f->typeBox->count(), 68);
  // The sequence dialog opens with no type chosen, while the contig dialog opens on entry 0.
  EXPECT_EQ(f->typeBox->currentIndex(), -1);
  EXPECT_TRUE(f->swatchShown());
  EXPECT_EQ(f->swatchColor(), 0xFFFFFF);  // white until a colour or a feature is chosen
  select(*f, {1});
  EXPECT_EQ(f->startBox->text(), "5");
  EXPECT_EQ(f->endBox->text(), "8");
  EXPECT_EQ(f->realStartBox->text(), "3");
  EXPECT_EQ(f->realEndBox->text(), "6");
  EXPECT_EQ(f->nameBox->text(), "b");
  EXPECT_EQ(f->swatchColor(), 0xFF00);
  // Two features of different colours: the swatch hides and the button says so.
  select(*f, {1, 2});
  EXPECT_FALSE(f->swatchShown());
  EXPECT_EQ(f->colorBtn->text(), "XXXXX");
  // With several features selected the boxes are blank rather than showing one feature's values;
  // Modify then takes a blank box as "leave this as it is".
  EXPECT_EQ(f->startBox->text(), "");
  EXPECT_EQ(f->nameBox->text(), "");
}

// Reads a pixel of the drawn form instead of asking swatchColor(), so it also catches a swatch
// that holds the right value but paints it with red and blue swapped.
TEST_F(FeatureEditor, TheSwatchShowsTheStoredColourOnScreen) {
  auto f = listMode();
  f->show();
  auto shown = [&] {
    const QImage shot = f->grab().toImage();
    // The centre of the swatch is mapped to the form's own coordinates, because the picture is of
    // the whole form.
    return QColor(shot.pixel(f->colorSwatch->mapTo(f.get(), f->colorSwatch->rect().center())));
  };
  EXPECT_EQ(shown(), QColor(Qt::white));  // nothing chosen yet
  // Red is the lowest byte: 0xFF00 of feature 1 is green, and 0xFF, the default of feat(), is red
  // for features 0 and 2.
  struct Case {
    int feature;
    QColor want;  // stored as 0x00BBGGRR
  } cases[] = {{1, Qt::green}, {0, Qt::red}, {2, Qt::red}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    select(*f, {c.feature});
    EXPECT_EQ(shown(), c.want);
  }
  // A colour picked for a new feature shows at once.
  dialogs.answerColor(0xFF0000u);
  // The answer has to be queued before the click, which opens the dialog and takes it. In the
  // stored byte order 0xFF0000 is blue; read as RRGGBB it would come out red.
  f->colorBtn->click();
  EXPECT_EQ(shown(), QColor(Qt::blue));
}

// Each case starts from "abc". With a and b selected, up cannot move a, so b passes it: the list
// becomes "bac" and row 0, now b, is the one left selected. At either end of the list a move does
// nothing, and a delete answered with no keeps the selection too.
TEST_F(FeatureEditor, ButtonsChangeTheOwnersFeaturesAtOnce) {
  // The fields are the label, the rows selected beforehand, the action, the names joined in order
  // afterwards, the message texts and the rows selected at the end.
  struct Case {
    const char* name;
    std::vector<int> select;
    std::function<void(FeatureEditorForm&, testing_support::ScriptedDialogs&)> act;
    const char* wantNames;
    std::vector<std::string> messages;
    std::vector<int> wantSelected;
  } cases[] = {
      {"up with the first two selected", {0, 1}, [](auto& f, auto&) { f.upBtn->click(); }, "bac", {}, {0}},
      {"up moves the last", {2}, [](auto& f, auto&) { f.upBtn->click(); }, "acb", {}, {1}},
      {"down with the last selected", {2}, [](auto& f, auto&) { f.downBtn->click(); }, "abc", {}, {2}},
      {"down moves the first", {0}, [](auto& f, auto&) { f.downBtn->click(); }, "bac", {}, {1}},
      {"up without a selection", {}, [](auto& f, auto&) { f.upBtn->click(); }, "abc", {}, {}},
      {"delete one, answered yes",
       {1},
       [](auto& f, auto& d) {
         d.answerMessage(plat::Yes);
         f.Button2->click();
       },
       "ac",
       {"Are you sure you want to delete this feature?"},
       {}},
      {"delete three, answered no",
       {0, 1, 2},
       [](auto& f, auto& d) {
         d.answerMessage(plat::No);
         f.Button2->click();
       },
       "abc",
       {"Are you sure you want to delete these 3 features?"},
       {0, 1, 2}},
      {"delete without a selection", {}, [](auto& f, auto&) { f.Button2->click(); }, "abc", {}, {}},
      {"add new without a start",
       {},
       [](auto& f, auto&) {
         // Both start boxes are emptied, since either of them would do as a start; the end is
         // given so that the start is the one thing missing.
         f.startBox->clear();
         f.realStartBox->clear();
         f.endBox->setText("3");
         f.Button3->click();
       },
       "abc",
       {"Feature must have a start position"},
       {}},
      {"add new without an end",
       {},
       [](auto& f, auto&) {
         f.startBox->setText("3");
         f.Button3->click();
       },
       "abc",
       {"Feature must have an end position"},
       {}},
      {"add new appends and selects it",
       {},
       [](auto& f, auto&) {
         // Residue numbers alone are enough for a new feature; the column boxes stay empty.
         f.realStartBox->setText("2");
         f.realEndBox->setText("4");
         f.nameBox->setText("d");
         f.Button3->click();
       },
       "abcd",
       {},
       {3}},
  };
  for (const Case& c : cases) {
    SetUp();
    // SetUp() restores the rows but not this record, and a change noted by the case before would
    // spoil the last check of this one.
    owner.changed.clear();
    auto f = listMode();
    select(*f, c.select);
    c.act(*f, dialogs);
    EXPECT_EQ(names(owner.rows[0].features), c.wantNames) << c.name;
    EXPECT_EQ(dialogs.messageTexts(), c.messages) << c.name;
    // The dialogs object lives through all cases, so its messages must be dropped before the next
    // case compares its own.
    dialogs.messages.clear();
    std::vector<int> sel;
    for (int i = 0; i < f->featuresListBox->count(); ++i)
      if (f->featuresListBox->item(i)->isSelected()) sel.push_back(i);
    EXPECT_EQ(sel, c.wantSelected) << c.name;
    // Only a change marks the owner: a refused or empty action leaves it alone.
    EXPECT_EQ(owner.changed.empty(), std::string(c.wantNames) == "abc") << c.name;
  }
}

TEST_F(FeatureEditor, DeleteAsksWithTheFeaturesCaptionAndIcon) {
  auto f = listMode();
  // Two rows that are not neighbours: removing the first shifts the index of the other, and a
  // delete that ignored this would take the wrong feature or miss one.
  select(*f, {0, 2});
  dialogs.answerMessage(plat::Yes);
  f->Button2->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Delete Features?");
  EXPECT_EQ(dialogs.messages[0].icon, plat::Icon::Question);
  EXPECT_EQ(dialogs.messages[0].buttons, plat::Yes | plat::No);
  EXPECT_EQ(names(owner.rows[0].features), "b");
  // The lines are numbered afresh, so b moves from 2 to 1.
  EXPECT_EQ(lines(*f), std::vector<std::string>{"1      b"});
}

// After a delete every box is as the dialog opens: Add new makes a feature of what the user
// types, not of the deleted feature's name, qualifiers, key, shape or colour. Both dialogs.
TEST_F(FeatureEditor, DeleteEmptiesTheBoxesForTheNextAddNew) {
  for (const bool contig : {false, true}) {
    SCOPED_TRACE(contig ? "contig" : "sequence");
    SetUp();
    owner.contig = contig;
    // Set before the form is made, so the boxes are filled with these values. The reference points
    // into the feature list and must not be used after the delete, which moves or removes
    // elements.
    Feature& b = owner.rows[0].features[1];
    b.description = "/gene=\"FTCD\"\r\n/number=1";
    b.keyIndex = 18;  // Gene
    b.shape = 3;
    b.color = 0xFF00;
    // Held by the base type, because the two dialogs are different classes that share their boxes
    // and buttons there.
    std::unique_ptr<FeatureEditorForm> f;
    if (contig) f = listMode<TcontigFeaturesForm>();
    else f = listMode();
    select(*f, {1});
    ASSERT_EQ(f->nameBox->text(), "b");
    ASSERT_EQ(f->typeBox->currentIndex(), 18);
    dialogs.answerMessage(plat::Yes);
    f->Button2->click();
    for (const QLineEdit* box : {f->startBox, f->endBox, f->realStartBox, f->realEndBox, f->nameBox})
      EXPECT_EQ(box->text().toStdString(), "") << box->objectName().toStdString();
    EXPECT_EQ(f->descriptionBox->toPlainText().toStdString(), "");
    // Back to what each dialog opens with: "undefined" for contigs, no choice for sequences.
    EXPECT_EQ(f->typeBox->currentIndex(), contig ? 0 : -1);
    EXPECT_EQ(f->shapeBox->currentText(), "Rectangle");
    EXPECT_TRUE(f->swatchShown());
    EXPECT_EQ(f->swatchColor(), 0xFFFFFF);
    type(f->realStartBox, "2");
    type(f->realEndBox, "4");
    f->Button3->click();
    // Three to begin with, one deleted, one added; the new one is last.
    ASSERT_EQ(owner.rows[0].features.size(), 3u);
    const Feature& added = owner.rows[0].features.back();
    EXPECT_EQ(added.description, "");
    EXPECT_EQ(added.name, "");
    EXPECT_EQ(added.trueStart, 2);
    EXPECT_EQ(added.trueEnd, 4);
    EXPECT_EQ(added.keyIndex, 0);  // "undefined", not the deleted feature's Gene
    EXPECT_EQ(added.shape, 0);
    // White is both what the empty swatch shows and what gets stored when no colour is picked.
    EXPECT_EQ(added.color, 0xFFFFFF);
    // The list of messages was not cleared after the delete, so a count of 1 also proves that Add
    // new raised none.
    EXPECT_EQ(dialogs.messageTexts().size(), 1u) << "only the delete question";
    dialogs.messages.clear();
  }
}

// The row "AC--GTACGT" has 10 columns and 8 residues. Residue 99 is pulled back to 8, in column
// 10, and column 0 up to 1, so the first case ends with its start after its end, and the positions
// are not swapped. In the second, gap column 3 stays as the column but counts as residue 3, and
// column 7 is residue 5. In the third, residue -4 becomes 1 and overrides the typed column 4.
TEST_F(FeatureEditor, AddNewClampsPositionsAndTakesTheDefaultOrChosenColour) {
  struct Case {
    const char* realStart;
    const char* realEnd;
    const char* start;
    const char* end;
    std::optional<unsigned> colour;
    std::array<int, 4> want;  // trueStart, trueEnd, alignStart, alignEnd
    int32_t wantColour;
    int notices;
  } cases[] = {
      {"99", "", "", "0", std::nullopt, {8, 1, 10, 1}, 0xFFFFFF, 0},   // the last residue; the first column
      {"", "", "3", "7", 0x123456u, {3, 5, 3, 7}, 0x123456, 0},         // a gap column: the next residue
      {"-4", "2", "4", "", std::nullopt, {1, 2, 1, 2}, 0xFFFFFF, 1},    // both given for the start: a notice
  };
  for (const Case& c : cases) {
    SetUp();
    auto f = listMode();
    // Cases without a colour never open the dialog, so they show the default.
    if (c.colour) {
      dialogs.answerColor(c.colour);
      f->colorBtn->click();
    }
    type(f->realStartBox, c.realStart);
    type(f->realEndBox, c.realEnd);
    type(f->startBox, c.start);
    type(f->endBox, c.end);
    f->Button3->click();
    const Feature& n = owner.rows[0].features.back();
    EXPECT_EQ((std::array<int, 4>{n.trueStart, n.trueEnd, n.alignStart, n.alignEnd}), c.want) << c.realStart << c.start;
    EXPECT_EQ(n.color, c.wantColour);
    EXPECT_EQ(n.keyIndex, 0);
    // The new feature is selected after it is added, so the type box goes from no choice to the
    // stored key 0.
    EXPECT_EQ(f->typeBox->currentText(), "undefined");
    EXPECT_EQ(int(dialogs.messages.size()), c.notices);
    if (c.notices) {
      EXPECT_EQ(dialogs.messages[0].text,
                "There are entries for both the true start position and the alignment start position.\n"
                "The true start position will be used.");
    }
    dialogs.messages.clear();
  }
}

// Modify works through the selected features in order and writes its results back to the boxes.
// For b, typed column 3 gives residue 3, which then fills the residue box; for c that number is
// already there and places it in column 5.
TEST_F(FeatureEditor, ModifyWithTwoSelectedGivesBothTheFirstsNumbers) {
  auto f = listMode();
  select(*f, {1, 2});
  f->startBox->setText("3");  // a gap column of "AC--GTACGT": residue 3 at column 5
  f->typeBox->setCurrentIndex(10);
  f->Button1->click();
  const auto& l = owner.rows[0].features;
  // The second feature finds both boxes filled by the first, not typed: no notice.
  EXPECT_TRUE(dialogs.messages.empty());
  // The first keeps the typed column; the second finds residue 3 in the box, which wins.
  EXPECT_EQ(l[1].alignStart, 3);
  EXPECT_EQ(l[2].alignStart, 5);
  EXPECT_EQ(l[1].trueStart, 3);
  EXPECT_EQ(l[2].trueStart, 3);
  EXPECT_EQ(l[1].alignEnd, 8);   // the end boxes were empty: ends stay
  EXPECT_EQ(l[2].alignEnd, 10);
  EXPECT_EQ(l[1].keyIndex, 10);
  EXPECT_EQ(l[2].keyIndex, 10);
  // Different colours, none chosen: the colours stay; empty names stay with two selected.
  EXPECT_EQ(l[1].color, 0xFF00);
  EXPECT_EQ(l[2].color, 0xFF);
  EXPECT_EQ(names(l), "abc");
  // The selection survives the button, so a second change can follow without selecting again.
  EXPECT_TRUE(f->featuresListBox->item(1)->isSelected() && f->featuresListBox->item(2)->isSelected());
}

// A join's pieces name their head: a head renamed here keeps them, so a GenBank save writes
// the join whole.
TEST_F(FeatureEditor, RenamingAJoinsHeadKeepsItsPieces) {
  owner.rows[0].features[2].description = "join #1 to b";
  auto f = listMode();
  // The head alone is selected; its piece c must be rewritten although the user did not touch it.
  select(*f, {1});
  f->nameBox->setText("renamed");
  f->Button1->click();
  EXPECT_EQ(owner.rows[0].features[1].name, "renamed");
  EXPECT_EQ(owner.rows[0].features[2].description, "join #1 to renamed");
}

// The boxes a selection filled are no entries of the user's: Modify after changing the name
// is silent and keeps the positions; a typed column wins over the filled residue number; two
// typed numbers give the notice, once for the start.
TEST_F(FeatureEditor, ModifyWarnsOnlyWhenTheUserTypedBothNumbers) {
  struct Case {
    const char* what;
    std::function<void(FeatureEditorForm&)> act;
    std::array<int, 4> want;  // trueStart, trueEnd, alignStart, alignEnd
    size_t notices;
  } cases[] = {
      {"only the name changed", [](auto& f) { f.nameBox->setText("renamed"); }, {3, 6, 5, 8}, 0},
      {"a typed column", [](auto& f) { type(f.startBox, "9"); }, {7, 6, 9, 8}, 0},
      {"a typed residue number", [](auto& f) { type(f.realEndBox, "8"); }, {3, 8, 5, 10}, 0},
      {"both typed", [](auto& f) {
         type(f.startBox, "9");
         type(f.realStartBox, "2");
       }, {2, 6, 2, 8}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    auto f = listMode();
    select(*f, {1});  // b: columns 5..8, residues 3..6
    // The selection has filled all the position boxes by now. The action sets its text afterwards,
    // and the form has to tell this later text from what it filled in itself.
    c.act(*f);
    f->Button1->click();
    const Feature& b = owner.rows[0].features[1];
    EXPECT_EQ((std::array<int, 4>{b.trueStart, b.trueEnd, b.alignStart, b.alignEnd}), c.want) << c.what;
    EXPECT_EQ(dialogs.messages.size(), c.notices) << c.what;
    dialogs.messages.clear();
  }
}

TEST_F(FeatureEditor, ABoxWithoutANumberStopsTheButtonWithTheConversionError) {
  auto f = listMode();
  f->realStartBox->setText("x1");
  // A valid end leaves the bad start as the sole reason to stop.
  f->realEndBox->setText("2");
  f->Button3->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"'x1' is not a valid integer value"});
  EXPECT_EQ(owner.rows[0].features.size(), 3u);
}

TEST_F(FeatureEditor, ARowWithoutResiduesIsRefusedByName) {
  // A row of gaps has no residue that a column could be matched to. It is added before the form is
  // made, which then opens on index 2.
  owner.rows.push_back({"gaps", "-----", {}});
  auto f = listMode(2);
  // Both positions are given, so the messages about a missing start or end cannot come first.
  f->startBox->setText("1");
  f->endBox->setText("3");
  f->Button3->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"The sequence \"gaps\" has no residues to annotate."});
  EXPECT_TRUE(owner.rows[2].features.empty());
}

// In apply mode the same columns go to each selected row and are turned into residue numbers by
// that row's own text: column 6 is residue 4 in the first row, which has gaps, and residue 6 in
// the second.
TEST_F(FeatureEditor, ApplyModeOkAddsTheFeatureToEveryRowWithASelection) {
  owner.rows[1].selection = true;
  owner.rows[0].selection = true;
  owner.rows.push_back({"three", "ACGTACGTAC", {}, false});
  auto f = std::make_unique<TseqFeaturesForm>(nullptr);
  f->ownerWindow = &owner;
  f->sequenceIndex = 0;
  f->BuildPositionMaps();
  // True asks for the apply layout and false for the update layout; Label12 shows in the first and
  // is hidden in the second. The list is hidden and the form gets narrower by 215.
  f->oneFeatureLayout(true);
  EXPECT_TRUE(f->featuresListBox->isHidden());
  EXPECT_FALSE(f->okBtn->isHidden());
  EXPECT_FALSE(f->Label12->isHidden());
  EXPECT_EQ(f->width(), 671 - 215);
  f->startBox->setText("3");
  f->endBox->setText("6");
  f->nameBox->setText("n");
  f->applyToSelection = true;
  f->okBtn->click();
  EXPECT_EQ(f->result(), plat::mrOk);
  ASSERT_EQ(owner.rows[0].features.size(), 4u);
  EXPECT_EQ(owner.rows[0].features[3].trueStart, 3);  // "AC--GT..." column 3 is a gap: the next residue
  ASSERT_EQ(owner.rows[1].features.size(), 1u);
  EXPECT_EQ(owner.rows[1].features[0].trueStart, 3);
  EXPECT_EQ(owner.rows[1].features[0].trueEnd, 6);
  // The third row has no selection and must stay empty.
  EXPECT_TRUE(owner.rows[2].features.empty());
  // One repaint for the whole action, though two rows changed.
  EXPECT_EQ(owner.repaints, 1);
}

TEST_F(FeatureEditor, UpdateModeOkChangesOnlyItsOwnFeature) {
  // The other row has a selection and fewer features than the index: it stays as it is.
  owner.rows[0].selection = true;
  owner.rows[1].selection = true;
  owner.rows[1].features = {feat("other", 1, 1, 1, 1)};
  auto f = std::make_unique<TseqFeaturesForm>(nullptr);
  f->ownerWindow = &owner;
  f->sequenceIndex = 0;
  // Picks c, the third feature; the second row has just one, so using this index there would run
  // past its list.
  f->featureIndex = 2;
  f->BuildPositionMaps();
  f->oneFeatureLayout(false);
  EXPECT_TRUE(f->Label12->isHidden());
  f->startBox->setText("5");
  f->endBox->setText("99");
  f->nameBox->setText("moved");
  f->okBtn->click();
  EXPECT_EQ(names(owner.rows[0].features), "abmoved");
  // Column 99 is pulled back to the last column, 10, which holds residue 8.
  EXPECT_EQ(owner.rows[0].features[2].alignEnd, 10);
  EXPECT_EQ(owner.rows[0].features[2].trueEnd, 8);
  EXPECT_EQ(names(owner.rows[1].features), "other");
  // Row 0 is reported once, and the other row not at all.
  EXPECT_EQ(owner.changed, std::vector<int>{0});
}

TEST_F(FeatureEditor, ApplyModeRefusesARowShorterThanTheColumns) {
  owner.rows[0].selection = true;
  // Three columns, while the feature is to cover 4 to 8.
  owner.rows.push_back({"short", "ACG", {}, true});
  auto f = std::make_unique<TseqFeaturesForm>(nullptr);
  f->ownerWindow = &owner;
  f->sequenceIndex = 0;
  f->applyToSelection = true;
  f->BuildPositionMaps();
  f->oneFeatureLayout(true);
  f->startBox->setText("4");
  f->endBox->setText("8");
  f->okBtn->click();
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"The sequence \"short\" is shorter than the feature's alignment columns."});
  // The first row could take the feature and comes before the short one, yet it stays at 3. The
  // rows therefore have to be checked before the first of them is changed; otherwise a refusal
  // would leave half the work done.
  EXPECT_EQ(owner.rows[0].features.size(), 3u);
  EXPECT_TRUE(owner.changed.empty());
  // A refusal leaves the dialog without an OK result, so the caller cannot mistake it for success.
  EXPECT_NE(f->result(), plat::mrOk);
}

TEST_F(FeatureEditor, ContigEditorDiffersInCaptionTypeAndConsensus) {
  owner.contig = true;
  owner.rows[0].selection = true;
  owner.rows[1].selection = true;
  owner.rows[1].consensus = true;
  auto f = std::make_unique<TcontigFeaturesForm>(nullptr);
  EXPECT_EQ(f->windowTitle(), "Edit Contig Features");
  EXPECT_EQ(f->height(), 332);
  EXPECT_EQ(f->typeBox->currentText(), "undefined");
  EXPECT_EQ(f->upBtn->y(), 76);
  f->ownerWindow = &owner;
  f->sequenceIndex = 0;
  f->applyToSelection = true;
  f->BuildPositionMaps();
  // Read before the layout call, which moves the box; the check below compares the two places, 185
  // further left in all.
  const int shapeX = f->shapeBox->x();
  f->oneFeatureLayout(true);
  EXPECT_EQ(f->shapeBox->x(), shapeX - 225 + 40);
  f->startBox->setText("1");
  f->endBox->setText("2");
  f->okBtn->click();
  EXPECT_EQ(owner.rows[0].features.size(), 4u);
  EXPECT_TRUE(owner.rows[1].features.empty());  // the consensus row takes none
}

}  // namespace
