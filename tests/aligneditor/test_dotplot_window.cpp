// The alignment window's "Dot Plot (pairwise comparison)": its selection and size
// messages, the options dialog, the table written and read into a grey plotter, and the
// similarity matrix used without touching the user's settings.
#include "matrixplot/TaskPlotForm.h"
#include "matrixplot/TdPlotForm.h"
#include "savewindow_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace {

struct DotPlotWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  MainStandIn main;
  TAlignForm* w = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
    w = new TAlignForm(nullptr, 0, &main);
  }
  void TearDown() override {
    // Collected first: a plotter takes its own top-level children with it.
    std::vector<QPointer<TdPlotForm>> plots;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TdPlotForm*>(t)) plots.emplace_back(p);
    // A QPointer turns null when its object dies, so a plotter already deleted along with an
    // earlier one becomes a delete of null, which does nothing.
    for (auto& p : plots) delete p.data();
    w->doc.modified = false;
    delete w;
    // No event loop runs here, so deletions queued with deleteLater are carried out by hand, while
    // main and the folders still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void add(const std::string& title, const std::string& text, int cls, bool selected = true) {
    w->doc.addSequence(title, text, cls == docs::ClassProtein ? "Protein" : "DNA", cls).selected = selected;
    w->doc.updateAlignmentLength();
  }
  static TdPlotForm* plotter() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TdPlotForm*>(t)) return p;
    return nullptr;
  }
};

TEST_F(DotPlotWindow, SelectionAndSizeMessages) {
  struct Case {
    std::vector<std::pair<std::string, int>> seqs;  // text, class (all selected)
    int window;  // 0: the dialog is not reached
    const char* message;
  };
  // One residue over the limit and exactly at it: a single sequence that is too long is enough for
  // the message.
  const std::string big(2001, 'A'), fits(2000, 'C');
  const Case cases[] = {
      {{{"ACGT", docs::ClassNucleotide}}, 0, "Less than two sequences are selected"},
      {{{"ACGT", docs::ClassNucleotide}, {"ACGT", docs::ClassNucleotide}, {"AC", docs::ClassNucleotide}},
       0,
       "More than two sequences are selected"},
      {{{"ACGT", docs::ClassNucleotide}, {"MKV", docs::ClassProtein}},
       0,
       "Sequences are not of the same type (nucleic acid vs protein)"},
      {{{"AC-G-T", docs::ClassNucleotide}, {"ACGTACGT", docs::ClassNucleotide}},
       5,
       "The scan window cannot be longer than either of the sequences"},
      {{{big, docs::ClassNucleotide}, {fits, docs::ClassNucleotide}},
       10,
       "The selected sequences are too long\nThis dot plotter plots every point and can only handle up to 2000 x "
       "2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Rows of the case before would still be selected and would change the count the command sees.
    w->doc.seqs.clear();
    for (const auto& [text, cls] : c.seqs) add("s", text, cls);
    testing_support::ScriptedForms forms;
    if (c.window)
      forms.expect("TdotPlotForm", [&c](QDialog& d) {
        // Index 0 stands for a window of 1, so a window of 5 is index 4. "AC-G-T" has six columns
        // but only four residues, and it is the residues that the window of 5 exceeds.
        static_cast<TdotPlotForm&>(d).windowSizeBox->setCurrentIndex(c.window - 1);
        return int(plat::mrOk);
      });
    w->DotPlot1Click();
    ASSERT_FALSE(dialogs->messageTexts().empty());
    // Messages pile up over the loop, so the last one is this case's.
    EXPECT_EQ(dialogs->messageTexts().back(), c.message);
    EXPECT_EQ(plotter(), nullptr);
  }
}

TEST_F(DotPlotWindow, FullMatrixOfTwoNucleotideSequencesOpensGrey) {
  add("first", "AC-GTA", docs::ClassNucleotide);
  // Placed between the two selected rows, so the pair must be chosen by selection and not by
  // position.
  add("unselected", "TTTT", docs::ClassNucleotide, false);
  add("second", "ACGGT", docs::ClassNucleotide);
  testing_support::ScriptedForms forms;
  forms.expect("TdotPlotForm", [](QDialog& d) {
    auto& f = static_cast<TdotPlotForm&>(d);
    EXPECT_TRUE(f.simCheck->isHidden());
    EXPECT_FALSE(f.noMismatch->isChecked());
    EXPECT_EQ(f.seq1Label->text(), "first will be on the X-axis");
    EXPECT_EQ(f.seq2Label->text(), "second will be on the Y-axis");
    // A window of 1 makes each cell the comparison of a single pair of residues.
    f.windowSizeBox->setCurrentIndex(0);
    f.noMismatch->setChecked(true);
    return int(plat::mrOk);
  });
  forms.expect("TaskPlotForm", [](QDialog& d) {
    static_cast<TaskPlotForm&>(d).okButtonClick();
    return d.result();
  });
  w->DotPlot1Click();
  EXPECT_TRUE(dialogs->messageTexts().empty());
  QPointer<TdPlotForm> p = plotter();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->windowTitle(), "Dot plot pairwise sequence comparison");
  EXPECT_FALSE(p->colourMode);
  ASSERT_TRUE(p->tableLoaded);
  const std::string s1 = "ACGTA", s2 = "ACGGT";
  ASSERT_EQ(p->table.plottedColumns(), 5);
  ASSERT_EQ(p->table.plottedRows(), 5);
  // The gap of "AC-GTA" is left out, which gives 5 x 5 cells. at() takes the row first: row 3 is
  // the second G of "ACGGT", so its only 1 is in column 2, the G of "ACGTA".
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(p->table.at(y, x), s1[size_t(x)] == s2[size_t(y)] ? 1 : 0) << x << y;
  // The table sits in a private folder of the temp folder, not under a fixed name there.
  EXPECT_FALSE(plat::fileExists(main.temp + "/~dot.tmp"));
}

TEST_F(DotPlotWindow, SimilarResiduesCountWithoutChangingTheSettings) {
  // Stored before the plot and different from the matrix picked in the dialog, so the read at the
  // end shows whether the choice leaked into the settings.
  plat::IniFile("Velmora.ini").writeString("View Default", "Similarity Matrix", "PAM250");
  add("p1", "IIAW", docs::ClassProtein);
  add("p2", "VVWA", docs::ClassProtein);
  const std::string out = folders.root() + "/dot.txt";
  testing_support::ScriptedForms forms;
  forms.expect("TdotPlotForm", [&](QDialog& d) {
    auto& f = static_cast<TdotPlotForm&>(d);
    EXPECT_FALSE(f.simCheck->isHidden());
    EXPECT_TRUE(f.noMismatch->isChecked());
    f.windowSizeBox->setCurrentIndex(0);
    f.simCheck->setChecked(true);
    f.matBox->setCurrentText("BLOSUM62");
    f.outputFile = out;
    return int(plat::mrOk);
  });
  forms.expect("TaskPlotForm", [](QDialog& d) {
    static_cast<TaskPlotForm&>(d).okButtonClick();
    return d.result();
  });
  w->DotPlot1Click();
  TdPlotForm* p = plotter();
  ASSERT_TRUE(p && p->tableLoaded);
  // I against V scores above 0 in BLOSUM62: a match; A against W does not.
  EXPECT_EQ(p->table.at(0, 0), 1);
  EXPECT_EQ(p->table.at(1, 1), 1);
  EXPECT_EQ(p->table.at(2, 2), 0);  // (row, column): W against A
  EXPECT_EQ(p->table.at(3, 3), 0);
  EXPECT_EQ(p->table.at(2, 3), 1);  // W against W
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("View Default", "Similarity Matrix", ""), "PAM250");
  const std::string text = testing_support::readText(out);
  // rfind from position 0 can match only at the very start, so this tests the first line of the
  // file.
  EXPECT_EQ(text.rfind("Two-sequence dot matrix plot\n", 0), 0u);
  // Row 1 is V against I, I, A and W. V against A scores 0 in BLOSUM62, which is not above 0 and
  // so counts as no match.
  EXPECT_NE(text.find("\n\t1\t2\t3\t4\n1\t1\t1\t0\t0\n"), std::string::npos);
}

}  // namespace
