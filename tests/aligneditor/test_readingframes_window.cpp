// Reading frames in a real alignment window offscreen: the six-frame commands through their
// menu items and the scripted dialog, and Find next ORF's selection and position label.
#include "analysis/TsixFrameForm.h"
#include "savewindow_fixture.h"

#include "platform/inifile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

using plat::control;

// Takes the frame's place, so that a text report lands in a vector instead of a window. A test
// adds rows to a real alignment form, scripts the answers for the dialog a command will open,
// triggers the menu item, and then compares the collected reports, messages or selection with
// exact values. The script has to be in place before the trigger, because the dialog is opened and
// answered while the trigger runs.
struct ReportingMain : MainStandIn {
  std::vector<std::pair<std::string, std::string>> reports;
  void showTextReport(const std::string& caption, const std::string& text) override { reports.emplace_back(caption, text); }
};

struct ReadingFrames : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  ReportingMain main;
  // Made in SetUp and deleted in TearDown, so the form is gone before main, whose address it was
  // given, is destroyed with the fixture.
  TAlignForm* w = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = folders.programDir();
    w->resize(900, 500);
    w->show();
    // Only the name matters: the report caption is built from it.
    w->doc.fileName = "/data/seqs.fas";
  }
  void TearDown() override {
    w->doc.modified = false;
    delete w;
    // deleteLater only posts an event, and no event loop runs between tests, so the posted
    // deletions are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The type text stays "DNA" whatever class is passed, so a row added with class 2 differs from
  // the others by its class alone. The row goes straight into the document, so the window must
  // then measure and repaint it.
  void add(const std::string& title, const std::string& text, int cls = docs::ClassNucleotide) {
    w->doc.addSequence(title, docs::SharedText(text), "DNA", cls);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  // Clears the old selection first, so exactly the given rows are selected afterwards; an empty
  // list leaves none.
  void select(std::initializer_list<int> rows) {
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
  void trigger(const char* name) {
    QAction* a = w->item(name);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(a) << name;
    a->trigger();
  }
  // The dialog as the user fills it; "Button1" translates, "Button2" cancels.
  void answerDialog(const char* min, const char* max, const char* start, const char* button = "Button1") {
    // The script runs later, inside the trigger, so the arguments are captured by value. What is
    // copied are the pointers, which is enough for string literals. The click sets the dialog's
    // result, so it has to come before result() is read.
    forms.expect("TsixFrameForm", [=](QDialog& f) {
      control<QLineEdit>(&f, "minORFBox")->setText(min);
      control<QLineEdit>(&f, "maxORFBox")->setText(max);
      control<QComboBox>(&f, "startCodonBox")->setCurrentText(start);
      control<QPushButton>(&f, button)->click();
      return f.result();
    });
  }
  std::string posLabel() const { return qobject_cast<QLabel*>(w->control("posLabel"))->text().toStdString(); }
};

TEST_F(ReadingFrames, MenuItems) {
  struct Item {
    const char* name;
    const char* caption;
    const char* parent;
  } items[] = {{"Sixframetranslation1", "Sorted Six-Frame Translation", "NucleicAcid1"},
               {"UnsortedSixFrameTranslation1", "Unsorted Six-Frame Translation", "NucleicAcid1"},
               {"FindnextORF1", "Find next &ORF", "NucleicAcid1"},
               {"FindNextORF2", "Find Next ORF", "Search1"}};
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    QAction* a = w->item(i.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QString(i.caption));
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(w->menu(i.parent)->actions().contains(a));
  }
}

// Rows 0 to 2 are selected and two appear in the report: the class 2 row is left out although its
// text equals the first row's. The fourth row is not selected.
TEST_F(ReadingFrames, SortedListsEverySelectedSequenceInOneReport) {
  add("one", "ATGAAATAG");
  add("mask", "ATGAAATAG", 2);
  // Positions count residues without gaps: AT-GCCCTAA is read as ATG CCC TAA, which gives MP at 1
  // to 6, the stop left out.
  add("two", "AT-GCCCTAA");
  add("three", "CCCCCC");
  select({0, 1, 2});
  answerDialog("2", "", "ATG");
  trigger("Sixframetranslation1");
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Six-frame translation from /data/seqs.fas");
  EXPECT_EQ(main.reports[0].second,
            ">one: 1 to 6: Frame 1       2 aa\nMK\n\n\n"
            ">two: 1 to 6: Frame 1       2 aa\nMP\n\n\n");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(w->doc.modified);
}

// With start "Any" an ORF needs no ATG. ATGAAATAG gives GAA ATA in frame 3 (EI) and, on the
// reverse complement CTATTTCAT, CTA TTT CAT in frame -1 (LFH). Frame 2 is missing because TGA is a
// stop and the AAT after it is one residue, below the minimum of 2.
TEST_F(ReadingFrames, UnsortedTakesOneSequence) {
  add("one", "ATGAAATAG");
  add("two", "CCCCCC");
  select({0});
  answerDialog("2", "", "Any");
  trigger("UnsortedSixFrameTranslation1");
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].second,
            ">ORF 3 to 8: Frame 3       2 aa\nEI\n>ORF 8 to 3: Frame -2       2 aa\nYF\n"
            ">ORF 7 to 2: Frame -3       2 aa\nIS\n>ORF 1 to 6: Frame 1       2 aa\nMK\n"
            ">ORF 9 to 1: Frame -1       3 aa\nLFH\n");

  struct Case {
    std::vector<int> selected;
    const char* item;
    const char* message;
  } refusals[] = {{{0, 1}, "UnsortedSixFrameTranslation1", "More than one sequence selected"},
                  {{}, "UnsortedSixFrameTranslation1", "No sequence selected"},
                  {{}, "Sixframetranslation1", "No sequence selected"}};
  // No dialog is scripted for these cases; each refusal is expected as a message alone. The
  // messages are cleared each time because they pile up.
  for (const Case& c : refusals) {
    select({});
    for (int i : c.selected) w->SelectSequence(i, w);
    dialogs.messages.clear();
    trigger(c.item);
    EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{c.message}) << c.item;
  }
  // Cancel ends the command with nothing opened.
  select({0});
  answerDialog("2", "", "Any", "Button2");
  trigger("Sixframetranslation1");
  // The one report is from the first run, so the cancelled command added none.
  EXPECT_EQ(main.reports.size(), 1u);
}

TEST_F(ReadingFrames, FindNextOrfSelectsAndWalks) {
  add("none", "CCCCCCCCC");
  // Two ORFs of 50 and 51 codons, the second in another frame.
  const std::string first = "ATG" + std::string(49 * 3, 'A') + "TAA" + "GGG";
  // The first ORF starts behind CC at 3 and has 50 codons, so it ends at 3 + 150 - 1 = 152. The
  // text up to there, with stop, GGG and C, fills 159 columns; the second starts at 160 and its 51
  // codons end at 312. The starts differ by 157, which is not a multiple of three, hence the other
  // frame.
  const std::string text = "CC" + first + "C" + "ATGC" + std::string(149, 'C') + "TAGGGG";
  add("orfs", text);
  select({0, 1});
  trigger("FindnextORF1");
  ASSERT_TRUE(w->doc[1].data.hasSelection);
  EXPECT_EQ(w->doc[1].data.selStart, 3);
  EXPECT_EQ(w->doc[1].data.selEnd, 152);
  EXPECT_EQ(posLabel(), "3 to 152");  // the ruler's numbers of the selected columns
  // The bar counts from 0, so 2 puts column 3 at the left edge.
  EXPECT_EQ(w->HorizontalBar->value(), 2);
  EXPECT_TRUE(dialogs.messages.empty());

  // The other menu item goes on from the selection the first one left, so both share one search
  // position.
  trigger("FindNextORF2");
  EXPECT_FALSE(w->doc[0].data.hasSelection);
  EXPECT_EQ(w->doc[1].data.selStart, 160);
  EXPECT_EQ(w->doc[1].data.selEnd, 312);  // the base before the stop
  EXPECT_EQ(posLabel(), "160 to 312");

  trigger("FindnextORF1");
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"No ORFs of at least 50 found beyond current selection\n"
                                     "in currently selected sequences\n"
                                     "Check ORF parameters under Preferences in the Options menu"});
  EXPECT_EQ(w->doc[1].data.selStart, 160);  // the selection stays

  // The minimum comes from the preferences' ORF page at every run; the ruler start numbers.
  plat::IniFile("Velmora.ini").writeInteger("ORF searching", "minimum ORF size", 2);
  w->rulerStart = 101;
  select({0});
  // Without this the search would go on from an old selection. Row 1 is left unselected too, since
  // its ORF at 3 would also meet the new minimum of 2.
  w->ClearResidueSelection(w);
  add("short", "ATGAAATAG");
  w->SelectSequence(2, w);
  dialogs.messages.clear();
  trigger("FindnextORF1");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(w->doc[2].data.selStart, 1);
  // Column 9 is the row's last base, so here the selection takes in the TAG.
  EXPECT_EQ(w->doc[2].data.selEnd, 9);
  // The label is the column plus rulerStart - 1: 1 becomes 101 and 9 becomes 109.
  EXPECT_EQ(posLabel(), "101 to 109");
}

}  // namespace
