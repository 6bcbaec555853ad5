// Composition, the entropy plot and the conserved-regions search from a real alignment
// window offscreen: their menu items, selection checks and messages, the chart windows
// they open (bars in proportion to the counts, the entropy area) and their reports.
#include "analysis/TcForm.h"
#include "analysis/TconservedForm.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// Stands in for the main program: reports and FASTA texts are stored in call order instead of
// being opened, so a test can count them and compare them word for word.
struct ChartMain : MainStandIn {
  std::vector<std::pair<std::string, std::string>> reports;
  std::vector<std::string> fastas;
  void showTextReport(const std::string& caption, const std::string& text) override { reports.emplace_back(caption, text); }
  // The label, code and title are checked on each call, so a test that makes the window hand over
  // an alignment gets these checks without asking for them. Returning true tells the caller that
  // the text was opened.
  bool openAlignmentText(const std::string& data, const std::string& label, int code, const std::string& title) override {
    EXPECT_EQ(label, "Fasta");
    EXPECT_EQ(code, 4);
    EXPECT_EQ(title, "Untitled");
    fastas.push_back(data);
    return true;
  }
};

struct ChartCommands : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  ChartMain main;
  TAlignForm* w = nullptr;
  // A chart window may be destroyed before the test ends. QPointer then turns null, which lets
  // TearDown skip it; the entry itself stays, so size() counts the windows ever opened.
  std::vector<QPointer<TcForm>> charts;

  // The folders go into main before the form is built on it. The chartOpened hook is the only way
  // the tests get hold of the chart windows.
  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = folders.programDir();
    w->resize(900, 500);
    w->show();
    w->doc.fileName = "/data/seqs.fas";
    w->chartOpened = [this](QWidget* c) { charts.push_back(qobject_cast<TcForm*>(c)); };
  }
  // The form holds a pointer to main, so it is deleted here, while the fixture's members still
  // exist. The last call runs deletions queued with deleteLater, which would otherwise wait for an
  // event loop that the test does not run.
  void TearDown() override {
    for (auto& c : charts)
      if (c) c->close();
    w->doc.modified = false;
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Sequences go straight into the document, past the window's own commands, so the window has to
  // be told to work out its alignment length again after each one.
  void add(const std::string& title, const std::string& text, const char* type = "DNA",
           int cls = docs::ClassNucleotide) {
    w->doc.addSequence(title, docs::SharedText(text), type, cls);
    w->UpdateAlignmentLength();
  }
  // Clears the old selection first, so the listed rows are the whole selection afterwards.
  void select(std::initializer_list<int> rows) {
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
  // A failed ASSERT leaves only this helper, not the calling test, so the caller's next lines
  // still run.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    a->trigger();
  }
};

TEST_F(ChartCommands, MenuItems) {
  struct Item {
    const char* name;
    const char* caption;
    const char* parent;
  } items[] = {{"AminoAcidComposition1", "&Amino Acid Composition", "Protein1"},
               {"NucleotideComposition1", "N&ucleotide Composition", "NucleicAcid1"},
               {"EntropyHxplot1", "&Entropy (H(x)) plot", "Alignment1"},
               {"FindConservedRegions1", "Find Conserved Regions", "Alignment1"}};
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    QAction* a = w->item(i.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QString(i.caption));
    EXPECT_TRUE(a->isEnabled());
    ASSERT_TRUE(w->menu(i.parent));
    EXPECT_TRUE(w->menu(i.parent)->actions().contains(a));
  }
}

TEST_F(ChartCommands, NucleotideCompositionChartsAndReport) {
  // Ten columns but eight bases: the two gaps count neither in the length of 8 nor in the
  // percentages. G+C is 3 of 8, or 37.50%.
  add("one", "AAAACCGT--");
  add("two", "acgu", "RNA");
  // The mask row is selected along with the others below, yet three selected rows give only two
  // charts.
  add("mask", "xxxx", "", docs::ClassSequenceMask);
  trigger("NucleotideComposition1");
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"No Sequence is selected"}));
  select({0, 1, 2});
  trigger("NucleotideComposition1");
  ASSERT_EQ(charts.size(), 2u);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Nucleotide Composition: /data/seqs.fas");
  EXPECT_NE(main.reports[0].second.find("DNA molecule: one\nLength = 8 base pairs\n"), std::string::npos);
  EXPECT_NE(main.reports[0].second.find("RNA molecule: two\n"), std::string::npos);

  TcForm* c = charts[0];
  EXPECT_EQ(c->windowTitle(), "Nucleotide Composition: one");
  EXPECT_EQ(c->chart().title1, "Nucleotide Composition");
  EXPECT_EQ(c->chart().title2, "one");
  EXPECT_EQ(c->xPosLabel->text(), "DNA molecule: one");
  EXPECT_EQ(c->gcLab->text(), "G+C content: 37.50%");
  // isVisible() is true only when the window around the label is shown too, so this also proves
  // that the chart was really opened.
  EXPECT_TRUE(c->gcLab->isVisible());
  EXPECT_FALSE(c->colorCheck->isVisible());
  // The tallest bar is A with 4 of 8, or 50 percent, and the axis ends 15 percent above it, at
  // 57.5.
  EXPECT_DOUBLE_EQ(c->chart().leftRange().maximum, 1.15 * 50);
  // Bars in proportion to the counts A 4, C 2, G 1, T 1, on the rendered image.
  const QImage img = c->Chart1->toImage();
  const QRect b = c->Chart1->rect();
  // Screen y grows downwards, so the baseline has the larger y and a bar's height is the baseline
  // minus its top.
  const int zero = c->chart().toScreen(b, 0, 0).y();
  std::vector<int> heights;
  for (int i = 0; i < 4; ++i) {
    const QRect bar = c->chart().barRect(b, 0, i);
    int top = zero;  // walk up the bar's middle while the pixels are not the back wall
    while (top > 0 && (img.pixel(bar.center().x(), top - 1) & 0xFFFFFF) != 0xFFFFFF) --top;
    heights.push_back(zero - top);
  }
  // Expected ratios to A's bar are 2/4 for C and 1/4 for G and T. The tolerance allows for heights
  // rounded to whole pixels.
  EXPECT_NEAR(double(heights[1]) / heights[0], 0.5, 0.03);
  EXPECT_NEAR(double(heights[2]) / heights[0], 0.25, 0.03);
  EXPECT_NEAR(double(heights[3]) / heights[0], 0.25, 0.03);
  EXPECT_EQ(charts[1]->auLab->text(), "A+U content: 50.00%");
}

TEST_F(ChartCommands, SixSequencesGiveTheReportOnly) {
  // The closing star is not counted, so MKV* is reported with a length of 3.
  for (int i = 0; i < 6; ++i) add("p" + std::to_string(i), "MKV*", "Protein", docs::ClassProtein);
  w->SelectAll1Click(w);
  trigger("AminoAcidComposition1");
  EXPECT_TRUE(charts.empty());
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_NE(main.reports[0].second.find("Protein: p5\nLength = 3 amino acids\n"), std::string::npos);
}

TEST_F(ChartCommands, EntropyPlotOfTheSelection) {
  // Only column 4, counted from 0, differs. Rows a and b have C and G there, one each, which gives
  // ln 2, about 0.693. Row c adds a T and stays unselected: counting it would give ln 3, about
  // 1.099.
  add("a", "AAAACAAAA");
  add("b", "AAAAGAAAA");
  add("c", "AAAATAAAA");
  select({0, 1});
  // A user's own entropy.dat in the current folder stays as it was.
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(folders.root()));
  testing_support::writeText(folders.root() + "/entropy.dat", "mine");
  trigger("EntropyHxplot1");
  // The current folder belongs to the whole process, so it is put back before any check that could
  // leave the test early.
  QDir::setCurrent(cwd);
  EXPECT_EQ(testing_support::readText(folders.root() + "/entropy.dat"), "mine");
  ASSERT_EQ(charts.size(), 1u);
  TcForm* c = charts[0];
  EXPECT_EQ(c->windowTitle(), "Entropy plot: /data/seqs.fas");
  ASSERT_TRUE(c->areaSeries);
  EXPECT_NEAR(c->areaSeries->ys[4], std::log(2.0), 1e-15);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Positional Entropy /data/seqs.fas");

  // One selected sequence is refused and the chart window closes.
  select({2});
  trigger("EntropyHxplot1");
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Less than 2 sequences selected!"}));
  EXPECT_EQ(charts.size(), 1u);
}

TEST_F(ChartCommands, ConservedRegions) {
  const std::string a(30, 'A');
  add("a", a);
  add("b", a);
  select({1});
  trigger("FindConservedRegions1");
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"Less than two sequences are selected"}));
  w->UnselectAll1Click(w);
  // The answer has to be registered before the command is triggered, because the dialog opens and
  // closes inside that call. Ticking the FASTA box is what leads to the second output, collected
  // in main.fastas.
  forms.expect("TconservedForm", [](QDialog& d) {
    auto& f = static_cast<TconservedForm&>(d);
    f.fastaReportCheck->setChecked(true);
    f.Button1->click();
    return f.result();
  });
  trigger("FindConservedRegions1");
  EXPECT_TRUE(w->doc[0].selected && w->doc[1].selected);  // none selected runs on all
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Conserved Region Search: /data/seqs.fas");
  EXPECT_NE(main.reports[0].second.find("Region 1: Position 1 to 30"), std::string::npos);
  ASSERT_EQ(main.fastas.size(), 1u);
  // The region covers all 30 columns, and each title carries the range cut from its row.
  EXPECT_EQ(main.fastas[0], ">a: 1 to 30\n" + a + "\n>b: 1 to 30\n" + a + "\n");
}

}  // namespace
