// The Protein submenu's profile commands and the helical wheel from a real alignment window
// offscreen: menu items, the dialog each opens with its caption, the selection checks and
// messages of the moment matrix and the wheel, the split-pane rule, and what reaches the
// main frame (the table opened by content, the wheel's caption and region).
#include "analysis/TcForm.h"
#include "analysis/ThelicalWheelForm.h"
#include "analysis/ThydroForm.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <fstream>
#include <sstream>

namespace {

// Fixture for commands that open a modal dialog and then a chart, a wheel or a table. A test first
// registers a handler with forms.expect, which plays the user once the command opens the dialog.
// Charts and wheels are collected in windows, while table files show up in main.opened. QPointer
// turns null when a window is destroyed, so TearDown can walk the list without touching a dead
// one.
struct ProfileCommands : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  MainStandIn main;
  TAlignForm* w = nullptr;
  std::vector<QPointer<QWidget>> windows;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = folders.programDir();
    w->tempDir = folders.root();
    w->resize(900, 500);
    w->show();
    // The callback captures the fixture, which outlives w, so windows lists the opened charts in
    // order and its last entry is the newest.
    w->chartOpened = [this](QWidget* c) { windows.push_back(c); };
  }
  void TearDown() override {
    for (auto& c : windows)
      if (c) c->close();
    // A test may end with the window still split, so the second pane is taken away before the
    // first is deleted.
    if (w->hasSplitPartner) w->RemoveSplitPane();
    w->doc.modified = false;
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void add(const std::string& title, const std::string& text, int cls = docs::ClassProtein,
           const char* type = "Protein") {
    w->doc.addSequence(title, docs::SharedText(text), type, cls);
    w->UpdateAlignmentLength();
  }
  void select(std::initializer_list<int> rows) {
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
  // Sets a selected region straight in the document, apart from the selection of whole rows. Both
  // ends are 1-based and inclusive: 2 to 4 of GDRI is DRI.
  void region(int row, int first, int last) {
    w->doc[row].data.hasSelection = true;
    w->doc[row].data.selStart = first;
    w->doc[row].data.selEnd = last;
  }
  void trigger(TAlignForm& pane, const char* name) {
    // The name is looked up in the given pane, so the same command can be sent from either half of
    // a split window. A failed ASSERT leaves only this helper, and the calling test runs on.
    QAction* a = pane.item(name);
    ASSERT_TRUE(a) << name;
    a->trigger();
  }
  ThelicalWheelForm* lastWheel() {
    // Gives null both when nothing was opened and when the newest window is of another type or
    // already destroyed, so callers must check the result.
    return windows.empty() ? nullptr : qobject_cast<ThelicalWheelForm*>(windows.back().data());
  }
};

// One row per profile command: the item's name, its menu text, the scale number the dialog must
// receive and the dialog's caption. Menu texts are kept raw: a single & marks the shortcut letter
// and && stands for a literal ampersand, while window captions use a plain &.
const struct Command {
  const char* name;
  const char* caption;
  int type;
  const char* dialogCaption;
} kProfiles[] = {
    {"hgh1", "&Kyte && Doolittle Mean Hydrophobicity Profile", 1, "Kyte-Doolittle Hydrophobicity plot"},
    {"HoppsWoodsHydrophilicityProfile1", "&Hopp && Woods Scale Mean Hydrophilicity", 2,
     "Hopp & Woods Mean Hydrophobilicity"},
    {"ParkerHPLCScaleHydrophobicityProfile1", "&Parker HPLC Scale Mean Hydrophilicity Profile", 3,
     "Parker Scale Mean Hydrophilicity"},
    {"EisenbergScaleHydrophobicityProfile1", "&Eisenberg Scale Mean Hydrophobicity Profile", 4,
     "Eisenberg Scale Mean Hydrophobicity"},
    {"CornetteScaleHydrophobicityProfile1", "&Cornette Scale Mean Hydrophobicity Profile", 5,
     "Cornette Scale Mean Hydrophobicity"},
    {"BoykoScaleHydrophilicityProfile1", "&Boyko Scale Mean Hydrophilicity Profile", 6,
     "Boyko Scale Mean Hydrophilicity"},
    {"EisenbergConsensusScaleHydrophobicity1", "&Eisenberg Hydrophobic Moment Profile", 7,
     "Eisenberg Hydrophobic Moment"},
    {"EisenbergScaleMeanHydrophobicMomentProfile1", "&Mean Eisenberg Hydrophobic Moment Profile", 8,
     "Eisenberg Mean Hydrophobic Moment"},
    {"HydrophobicMomentmatrixwithEisenbergconsensuscale1", "Hydrophobic Moment matrix with Eisenberg consensus scale",
     9, "Hydrophobic Moment matrix"},
};

TEST_F(ProfileCommands, MenuItemsInTheProteinSubmenu) {
  QMenu* protein = w->menu("Protein1");
  ASSERT_TRUE(protein);
  for (const Command& c : kProfiles) {
    SCOPED_TRACE(c.name);
    QAction* a = w->item(c.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QString(c.caption));
    EXPECT_TRUE(protein->actions().contains(a));
  }
  QAction* wheel = w->item("HelicalWheelDiagram1");
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->text(), "Helical Wheel Diagram");
  EXPECT_TRUE(protein->actions().contains(wheel));
}

TEST_F(ProfileCommands, EachProfileOpensItsDialogWithItsCaption) {
  add("p", "ACDEFGHIKLMNPQRSTVWY");
  select({0});
  for (const Command& c : kProfiles) {
    SCOPED_TRACE(c.name);
    // The handler is registered before the trigger because the dialog runs inside it. Capturing
    // the loop's row by reference works for the same reason: the handler is done before the loop
    // moves on.
    forms.expect("ThydroForm", [&](QDialog& d) {
      auto& f = static_cast<ThydroForm&>(d);
      EXPECT_EQ(f.windowTitle(), c.dialogCaption);
      EXPECT_EQ(f.scaleType, c.type);
      EXPECT_EQ(f.parentWidget(), w);
      f.Button2->click();
      // The handler's return value stands for the result of the modal run, so it passes on what
      // the button click has set.
      return f.result();
    });
    trigger(*w, c.name);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProfileCommands, KyteDoolittleProfileFromTheWindow) {
  add("one", "IIIIIIIIIIIIIIIIIIII");
  add("two", "KKKKKKKKKKKKKKKKKKKK");
  add("dna", "ACGTACGTACGTACGTACGT", docs::ClassNucleotide, "DNA");
  // The DNA row is selected too but must be left out, which is why only two series are expected.
  select({0, 1, 2});
  forms.expect("ThydroForm", [](QDialog& d) {
    auto& f = static_cast<ThydroForm&>(d);
    f.winBox->setText("13");
    f.Button1->click();
    return f.result();
  });
  trigger(*w, "hgh1");
  ASSERT_EQ(windows.size(), 1u);
  auto* chart = qobject_cast<TcForm*>(windows[0].data());
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->lineSeries.size(), 2u);
  // Window 13 on 20 residues: positions 7 to 14.
  EXPECT_EQ(chart->lineSeries[0]->xs, (std::vector<double>{7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_DOUBLE_EQ(chart->lineSeries[0]->ys[0], 4.5);
  EXPECT_DOUBLE_EQ(chart->lineSeries[1]->ys[0], -3.9);
}

// The mask row never counts: alone it gives the same message as an empty selection, and beside one
// protein it does not make the selection multiple. The case with only row 0 must stay last,
// because the checks after the loop read the table it leaves behind.
TEST_F(ProfileCommands, MomentMatrixChecks) {
  add("a", "IKLLKA");
  add("b", "IKLLKA");
  add("mask", "((..))", docs::ClassSequenceMask, "Sequence Mask");
  struct Case {
    std::vector<int> selected;
    std::vector<std::string> messages;
    bool dialog;
  } cases[] = {{{}, {"No sequence selected"}, false},
               {{2}, {"No sequence selected"}, false},
               {{0, 1}, {"This analysis may be run on a single sequence only"}, false},
               {{1, 2}, {}, true},
               {{0}, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected.size());
    w->UnselectAll1Click(w);
    for (int i : c.selected) w->SelectSequence(i, w);
    dialogs.messages.clear();
    // A handler is registered only where the selection is accepted, since a refused command ends
    // with its message before the dialog.
    if (c.dialog)
      forms.expect("ThydroForm", [](QDialog& d) {
        auto& f = static_cast<ThydroForm&>(d);
        f.winBox->setText("1");
        f.Button1->click();
        return f.result();
      });
    // Opened files add up over the cases, so growth is measured: one more when the dialog ran,
    // none after a refusal.
    const size_t before = main.opened.size();
    trigger(*w, "HydrophobicMomentmatrixwithEisenbergconsensuscale1");
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    EXPECT_EQ(main.opened.size(), before + (c.dialog ? 1 : 0));
  }
  // The table opened by content holds the one selected sequence.
  ASSERT_FALSE(main.opened.empty());
  std::ifstream in(main.opened.back());
  std::string first, title;
  std::getline(in, first);
  std::getline(in, title);
  // The 1 at the end is the window size typed into the dialog.
  EXPECT_EQ(first, "HYDROPHOBIC MOMENT contour plot WINDOW = 1");
  EXPECT_EQ(title, "a");
  // rfind with start 0 can match only at the beginning, so this checks that the file's path starts
  // with the temporary folder.
  EXPECT_EQ(main.opened.back().rfind(folders.root() + "/", 0), 0u);
}

// A command given in the second pane must open its dialog with the first pane's window as parent.
// The handlers return 0, the rejected result, so the test covers only who owns the dialog and no
// profile is needed.
TEST_F(ProfileCommands, SecondPaneHandsProfilesToTheFirst) {
  add("a", "IKLLKAIKLLKAIKLL");
  select({0});
  w->SplitWindow1Click();
  ASSERT_TRUE(w->hasSplitPartner);
  TAlignForm& pane = *w->splitPartnerPane;
  forms.expect("ThydroForm", [&](QDialog& d) {
    EXPECT_EQ(d.parentWidget(), w);
    EXPECT_EQ(d.windowTitle(), "Hydrophobic Moment matrix");
    return 0;
  });
  trigger(pane, "HydrophobicMomentmatrixwithEisenbergconsensuscale1");
  forms.expect("ThydroForm", [&](QDialog& d) {
    EXPECT_EQ(d.parentWidget(), w);
    return 0;
  });
  trigger(pane, "hgh1");
}

// The wheel takes one source, either a selected row or a region within a row. Row 0 selected
// together with a region in row 1 therefore counts as two. Masks are ignored and gaps are not
// residues, so the row of five gaps is refused, and so is region 1 to 2 of row 0, which covers
// only its leading gaps.
TEST_F(ProfileCommands, HelicalWheelSelectionRules) {
  add("a", "--LKKLLKLLKKLL");
  add("b", "GDRIGDRIGDRIGDRI");
  add("mask", "xxxxxxxxxxxxxxxx", docs::ClassSequenceMask, "Sequence Mask");
  add("gaps", "-----");
  struct Case {
    std::vector<int> selected;
    std::vector<std::array<int, 3>> regions;  // row, first, last
    std::string message;
    std::string caption;
  } cases[] = {
      {{}, {}, "No sequence or sequence region is selected", ""},
      {{2}, {}, "No sequence or sequence region is selected", ""},
      {{0, 1}, {}, "More than one sequence is selected or has a selected region", ""},
      {{0}, {{1, 2, 4}}, "More than one sequence is selected or has a selected region", ""},
      {{3}, {}, "The sequence holds no residues", ""},
      {{}, {{0, 1, 2}}, "The selected region holds no residues", ""},
      {{0, 2}, {}, "", "Helical Wheel Diagram: a"},
      {{}, {{1, 2, 4}}, "", "Helical Wheel Diagram: b: 2 to 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + c.caption);
    w->UnselectAll1Click(w);
    // The regions were set directly in the document, so they are cleared there as well; one left
    // over would count as a second source in the next case.
    for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].data.hasSelection = false;
    for (int i : c.selected) w->SelectSequence(i, w);
    for (const auto& r : c.regions) region(r[0], r[1], r[2]);
    dialogs.messages.clear();
    const size_t before = windows.size();
    trigger(*w, "HelicalWheelDiagram1");
    if (!c.message.empty()) {
      EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(windows.size(), before);
      continue;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(windows.size(), before + 1);
    ThelicalWheelForm* wheel = lastWheel();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->windowTitle().toStdString(), c.caption);
    if (c.regions.empty()) {
      // Row 0 has 14 columns; without its two leading gaps 12 residues remain.
      EXPECT_EQ(wheel->residueText, "LKKLLKLLKKLL");
      EXPECT_EQ(wheel->residueCount(), 12);
    } else {
      // regionStart is 1-based and substr counts from 0. For region 2 to 4 of row b this takes
      // three characters from index 1, which gives DRI.
      EXPECT_EQ(wheel->residueText.substr(size_t(wheel->regionStart - 1), size_t(wheel->residueCount())), "DRI");
    }
  }
}

}  // namespace
