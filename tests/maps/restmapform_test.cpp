// The restriction map window and the enzymes-by-company browser, as real widgets offscreen
// with the scripted dialogs and modal forms.
#include "aligneditor/TProgMeter.h"
#include "aligneditor/alignmainwindow.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "maps/TenzForm.h"
#include "maps/TrestMapForm.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::fixture;
using testing_support::readText;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::writeText;

struct Report {
  std::string caption, text;
  bool maximised;
};

struct FakeMain : testing_support::StubMainWindow {
  std::vector<Report> reports;
  std::string refuse;  // a text window that cannot take the report, and why
  void showPlainReport(const std::string& caption, const std::string& text, bool maximised) override {
    if (!refuse.empty()) throw plat::Error(refuse);
    reports.push_back({caption, text, maximised});
  }
};

struct RestMapFormTest : ::testing::Test {
  testing_support::TempFolders folders;
  ScriptedDialogs dialogs;
  FakeMain main;
  QPointer<TrestMapForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.settings("enzyme.tab"), readText(fixture("maps/enzyme.tab")));
  }
  void TearDown() override { delete w.data(); }
  TrestMapForm& open() {
    w = TrestMapForm::open(nullptr, &main);
    EXPECT_TRUE(w);
    return *w;
  }
};

TEST_F(RestMapFormTest, OpensWithTheDocumentedDefaults) {
  TrestMapForm& f = open();
  EXPECT_EQ(f.windowTitle(), "Create Restriction Map");
  EXPECT_EQ(f.size(), QSize(780, 526));
  EXPECT_EQ(f.manBox->currentText(), "All Enzymes");
  QStringList items;
  for (int i = 0; i < f.manBox->count(); ++i) items << f.manBox->itemText(i);
  EXPECT_EQ(items, QStringList({"All Enzymes", "First Supplier", "Kappa Enzymes", "Northern Labs", "Roe and Partners"}));
  const std::vector<std::pair<QCheckBox*, bool>> boxes = {
      {f.mapCheck, true},       {f.alphCheck, true},      {f.numCheck, false},   {f.uniqueCheck, false},
      {f.fewCheck, true},       {f.freqCheck, false},     {f.noCutCheck, true},  {f.fourBaseCheck, false},
      {f.fiveBaseCheck, false}, {f.degenCheck, true},     {f.largeCheck, true},  {f.isoCheck, false},
      {f.fr1, false},           {f.fr2, false},           {f.fr3, false},        {f.frn1, false},
      {f.frn2, false},          {f.frn3, false},          {f.circular, false}};
  for (auto [box, on] : boxes) EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
  EXPECT_FALSE(f.listAll);
  for (const char* name : {"GenerateRestrictionMap1", "Cancel1", "Close1", "Cut1", "Copy1", "Paste1", "Tile1", "About1"})
    EXPECT_TRUE(f.item(name)) << name;
}

// A table that gives no enzymes, missing or cut off before its header line, gets the one
// message naming the folders searched, and no empty window.
TEST_F(RestMapFormTest, ATableWithoutEnzymesIsSaidAndNoWindowOpens) {
  plat::removeFile(folders.program("tables/enzyme.tab"));
  const std::string table = folders.settings("enzyme.tab");
  const std::string tail = "\nSearched:\n  " + folders.settingsDir() + "\n  " + folders.programDir() +
                           "/tables\nscripts/enzyme-table makes one from a REBASE withrefm file; place it in the first "
                           "folder.";
  struct Case {
    const char* text;  // nullptr: no table
    std::string message;
  } cases[] = {
      {nullptr, "No restriction enzyme table (enzyme.tab) was found." + tail},
      {"REBASE codes\nEcoRI      1 G'AATTC      4 !   >FKNR\n",
       "The restriction enzyme table " + table + " is damaged: it ends before its \"..\" header line." + tail},
  };
  for (const Case& c : cases) {
    plat::removeFile(table);
    if (c.text) writeText(table, c.text);
    EXPECT_EQ(TrestMapForm::open(nullptr, &main), nullptr);
    EXPECT_EQ(dialogs.messageTexts().back(), c.message);
  }
  EXPECT_EQ(dialogs.messageTexts().size(), 2u);
}

TEST_F(RestMapFormTest, CaptionDoubleClickRollsTheWindowUpAndDown) {
  TrestMapForm& f = open();
  f.show();
  EXPECT_EQ(f.height(), 526);
  f.rollUpOrDown();
  EXPECT_EQ(f.height(), 32);
  f.rollUpOrDown();
  EXPECT_EQ(f.height(), 526);
  f.resize(f.width(), 300);
  f.rollUpOrDown();
  EXPECT_EQ(f.height(), 32);
  f.rollUpOrDown();
  EXPECT_EQ(f.height(), 300);
}

TEST_F(RestMapFormTest, TakesTheRowAsDna) {
  TrestMapForm& f = open();
  f.setSource("rna1", "ACGU-UA", "/data/rna.gb");
  EXPECT_EQ(f.seqBox->toPlainText(), "ACGTTA");
  EXPECT_EQ(f.titleBox->text(), "rna1 Restriction Map");
  EXPECT_EQ(f.seqName, "rna1");
  EXPECT_EQ(f.sourceName, "/data/rna.gb");
}

TEST_F(RestMapFormTest, NoSequenceIsReportedAndNothingShown) {
  TrestMapForm& f = open();
  f.genMapButton->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"No Sequence!"});
  EXPECT_TRUE(main.reports.empty());
}

TEST_F(RestMapFormTest, GenerateMapShowsTheReportMaximised) {
  TrestMapForm& f = open();
  f.setSource("seq1", "TTTGAATTCTTT", "doc.gb");
  f.genMapButton->click();
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "Restriction Map: seq1 from doc.gb");
  EXPECT_TRUE(main.reports[0].maximised);
  EXPECT_NE(main.reports[0].text.find("seq1 Restriction Map\n"), std::string::npos);
  EXPECT_NE(main.reports[0].text.find("EcoRI     G'AATTC                       1          5\n"), std::string::npos);
  // The table is the operation's only: released afterwards.
  EXPECT_EQ(f.enzymeCount(), 0);

  f.viewtableButton->click();
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_EQ(main.reports[1].caption, "Selected Restriction Enzyme Table");
  EXPECT_FALSE(main.reports[1].maximised);
}

TEST_F(RestMapFormTest, AReportTheTextWindowRefusesIsReportedWithTheReason) {
  TrestMapForm& f = open();
  f.setSource("seq1", "TTTGAATTCTTT", "doc.gb");
  main.refuse = "Out of memory";
  f.genMapButton->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"The restriction map could not be shown:\nOut of memory"});
}

// Frames with the codon table missing: the prompt comes first, and declining it still gives
// a report whose frames read X.
TEST_F(RestMapFormTest, FramesWithoutACodonTableReadX) {
  TrestMapForm& f = open();
  std::remove(folders.program("tables/codon.tab").c_str());
  f.setSource("s", "ATGAAATAG", "d");
  f.fr1->setChecked(true);
  dialogs.answerMessage(plat::No);
  f.genMapButton->click();
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_NE(main.reports[0].text.find("Translations:  1\n"), std::string::npos);
  EXPECT_NE(main.reports[0].text.find("\n         X  X  X  \n1       ATGAAATAG   9\n"), std::string::npos);
}

std::string longSequence(size_t n) {
  std::string s;
  uint32_t x = 7;
  const char* acgt = "ACGT";
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += acgt[(x >> 16) & 3];
  }
  return s;
}

TEST_F(RestMapFormTest, CancelInTheProgressWindowShowsNothing) {
  TrestMapForm& f = open();
  f.setSource("long", longSequence(2000000), "d");
  bool sawMeter = false, disabled = false;
  QTimer::singleShot(0, [&] {
    if (auto* meter = f.findChild<TProgMeter*>()) {
      sawMeter = meter->isVisible();
      disabled = !f.genMapButton->isEnabled();
      meter->Button1->click();
    }
  });
  f.genMapButton->click();
  EXPECT_TRUE(sawMeter);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(f.cancelled);
  EXPECT_TRUE(main.reports.empty());
  EXPECT_TRUE(f.genMapButton->isEnabled());
  EXPECT_EQ(f.enzymeCount(), 0);
}

TEST_F(RestMapFormTest, ClosingDuringARunCancelsItAndTheWindowGoesAfter) {
  TrestMapForm& f = open();
  f.setSource("long", longSequence(2000000), "d");
  bool stayed = false;
  QTimer::singleShot(0, [&] {
    f.close();
    stayed = f.isVisible();
  });
  f.genMapButton->click();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(main.reports.empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(RestMapFormTest, GoesWithTheDocumentWindowThatOpenedIt) {
  auto* owner = new QWidget;
  w = TrestMapForm::open(owner, &main);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->parentWidget(), nullptr);  // a window of its own, not a control of the owner
  delete owner;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(RestMapFormTest, NoEnzymeTableGivesTheTableMessage) {
  std::remove(folders.settings("enzyme.tab").c_str());
  std::remove(folders.program("tables/enzyme.tab").c_str());
  EXPECT_EQ(TrestMapForm::open(nullptr, &main), nullptr);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_NE(dialogs.messageTexts()[0].find("enzyme.tab"), std::string::npos);
}

// ---- The browser

QStringList listItems(const QListWidget* l) {
  QStringList s;
  for (int i = 0; i < l->count(); ++i) s << l->item(i)->text();
  return s;
}

TEST_F(RestMapFormTest, BrowserByCompany) {
  TrestMapForm& f = open();
  f.degenCheck->setChecked(false);
  ScriptedForms forms;
  forms.expect("TenzForm", [](QDialog& d) {
    auto& b = static_cast<TenzForm&>(d);
    // All Enzymes: every enzyme of the table (filters lifted), companies of the first.
    EXPECT_EQ(b.allManBox->currentText(), "All Enzymes");
    EXPECT_EQ(b.enzBox->count(), 17);  // every line but the isoschizomer line
    EXPECT_TRUE(listItems(b.enzBox).contains("DdeI"));
    EXPECT_EQ(b.cutBox->text(), "GACGT'C");
    EXPECT_EQ(b.isoBox->toPlainText(), "ZraI");
    EXPECT_EQ(b.manLabel->text(), "Companies that carry AatII:");
    EXPECT_EQ(listItems(b.manBox), QStringList({"First Supplier", "Kappa Enzymes", "Northern Labs", "Roe and Partners"}));
    // Kappa Enzymes: only its enzymes, the heading says "Other", and Kappa is not listed.
    b.allManBox->setCurrentIndex(2);
    b.allManBoxChange();
    EXPECT_EQ(listItems(b.enzBox),
              QStringList({"AatII", "EcoRI", "BamHI", "HindIII", "AluI", "NotI", "DdeI", "HincII", "FokI", "SmaI"}));
    EXPECT_EQ(b.manLabel->text(), "Other companies that carry AatII:");
    EXPECT_FALSE(listItems(b.manBox).contains("Kappa Enzymes"));
    b.enzBox->setCurrentRow(3);  // HindIII: K, N, R
    EXPECT_EQ(b.manLabel->text(), "Other companies that carry HindIII:");
    EXPECT_EQ(listItems(b.manBox), QStringList({"Northern Labs", "Roe and Partners"}));
    // A double click on a company makes it current.
    b.manBox->setCurrentRow(1);
    b.manBoxDblClick();
    EXPECT_EQ(b.allManBox->currentText(), "Roe and Partners");
    EXPECT_EQ(listItems(b.enzBox), QStringList({"AatII", "EcoRI", "HindIII", "AluI", "NotI", "DdeI", "HincII", "SmaI"}));
    b.Button1->click();
    return int(QDialog::Accepted);
  });
  f.Button1->click();
  // The company chosen stays selected in the window; the degenerate filter applies again.
  EXPECT_EQ(f.manBox->currentText(), "Roe and Partners");
  EXPECT_FALSE(f.listAll);
  f.manBox->setCurrentIndex(0);
  ASSERT_TRUE(f.LoadEnzymeTable());
  for (const auto& e : f.enzymes) EXPECT_NE(e.name, "DdeI");
  f.ReleaseEnzymeTable();
}

TEST_F(RestMapFormTest, BrowserOfACompanyWithoutEnzymesShowsNothing) {
  writeText(folders.settings("enzyme.tab"),
            "REBASE codes\n  Q   Quiet Company\n  F   First\n..\nEcoRI 1 G'AATTC 4 ! >F\nXyzI 1 G'AATTC 4 ! BstX\n");
  TrestMapForm& f = open();
  f.manBox->setCurrentIndex(1);
  ScriptedForms forms;
  forms.expect("TenzForm", [](QDialog& d) {
    auto& b = static_cast<TenzForm&>(d);
    EXPECT_EQ(b.enzBox->count(), 0);
    EXPECT_TRUE(b.cutBox->text().isEmpty());
    EXPECT_EQ(b.manBox->count(), 0);
    b.manBoxDblClick();  // no line selected: nothing changes
    EXPECT_EQ(b.allManBox->currentText(), "Quiet Company");
    // All Enzymes: XyzI has no supplier letters and an empty company list.
    b.allManBox->setCurrentIndex(0);
    b.allManBoxChange();
    b.enzBox->setCurrentRow(1);
    EXPECT_EQ(b.cutBox->text(), "G'AATTC");
    EXPECT_EQ(b.manBox->count(), 0);
    return int(QDialog::Accepted);
  });
  f.SpeedButton2->click();
}

}  // namespace
