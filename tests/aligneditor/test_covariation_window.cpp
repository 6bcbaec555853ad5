// The alignment window's Covariation, Potential Pairings and Positional Nucleotide
// Numerical Summary: settings, save dialogs, files, progress window and Cancel, and the
// text windows they open.
#include "aligneditor/TProgMeter.h"
#include "platform/text.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cctype>
#include <cstdlib>

namespace {

struct ReportMain : MainStandIn {
  struct Report {
    std::string caption, path, text;
  };
  std::vector<Report> reports;
  void showReportFile(const std::string& caption, const std::string& path) override {
    // The summary's file goes when the call returns: keep what it said.
    reports.push_back({caption, path, testing_support::readText(path)});
  }
};

struct CovariationWindow : ::testing::Test {
  testing_support::TempFolders folders;
  std::unique_ptr<testing_support::ScriptedDialogs> dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  ReportMain main;
  TAlignForm* w = nullptr;
  std::string dir;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    dir = folders.root() + "/files";
    plat::createFolders(main.temp);
    plat::createFolders(dir);
    w = new TAlignForm(nullptr, 0, &main);
    w->doc.fileName = dir + "/pair.fas";
  }
  void TearDown() override {
    w->doc.modified = false;
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void set(const char* section, const char* key, const std::string& value) {
    plat::IniFile("Velmora.ini").writeString(section, key, value);
  }
  std::string file(const std::string& name) const { return testing_support::readText(dir + "/" + name); }
  // Every file of the temp folder and the current folder: nothing temporary may stay.
  static std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const QString& e : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      out.push_back(e.toStdString());
    return out;
  }
};

TEST_F(CovariationWindow, CovariationWritesTheListAndTableAndOpensTheList) {
  w->doc.addSequence("one", "ACGU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("two", "ugca", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("prot", "MKVL", "Protein", docs::ClassProtein);
  w->doc.updateAlignmentLength();
  set("Covariation", "Table", "1");
  dialogs->answerSave(dir + "/cov.txt");
  dialogs->answerSave(dir + "/cov.csv", 2);
  // A current folder of this test's own: tests running beside it write to the shared one.
  const std::string cwd = folders.root() + "/cwd";
  plat::createFolders(cwd);
  const QString cwdWas = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(cwd));
  w->Covariation1Click();
  QDir::setCurrent(cwdWas);

  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Save Covariation List As ...");
  EXPECT_EQ(dialogs->fileRequests[0].filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs->fileRequests[1].title, "Save Covariation Matrix As ...");
  EXPECT_EQ(dialogs->fileRequests[1].filter,
            "Text File (*.txt) (tab delimited)|*.txt|Comma Delimited Table (*.csv)|*.csv|All Files (*.*)|*.*");
  EXPECT_TRUE(dialogs->messages.empty());
  const std::string list = file("cov.txt");
  EXPECT_EQ(list.rfind("Covariation analysis, Velmora version 2.0.9 (4/5/2001)\r\nInput file: " + dir + "/pair.fas\r\n", 0),
            0u);
  EXPECT_NE(list.find("1\tAU\r\n4\tUA    All potential Watson Crick or G-U pairs\r\n"), std::string::npos);
  EXPECT_NE(file("cov.csv").find("\r\n,1,2,3,4\r\n1,0,5,5,5\r\n"), std::string::npos);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "Covariation " + dir + "/pair.fas");
  EXPECT_EQ(main.reports[0].path, dir + "/cov.txt");
  // Outputs not asked for are not written anywhere.
  EXPECT_TRUE(entries(main.temp).empty());
  EXPECT_TRUE(entries(cwd).empty());
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"cov.csv", "cov.txt"}));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(w->mutualInfo.running);
}

TEST_F(CovariationWindow, PotentialPairingsWithMasksAndMacLineEnds) {
  w->doc.addSequence("one", "GGGAAACCC", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("two", "GGGAAACCU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("Mask", "**-******", "Sequence Mask", 3);
  w->doc.addSequence("Numbers", "AAAA-AAAA", "Sequence Mask", 3);
  w->doc.seqMaskIndex = 2;
  w->doc.numberingMaskIndex = 3;
  w->doc.updateAlignmentLength();
  set("Potential Pairings", "Mac File Format", "1");
  set("Potential Pairings", "PC File Format", "0");
  set("Potential Pairings", "Table", "1");
  set("Potential Pairings", "Show Nucleotides", "0");
  set("Potential Pairings", "Mask Numbering", "1");
  set("Potential Pairings", "Alignment Numbering", "0");
  set("Potential Pairings", "Allowed Mismatches", "0");
  dialogs->answerSave(dir + "/pp.txt");
  dialogs->answerSave(dir + "/pp table.txt", 1);
  w->PotentialPairings1Click();

  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[0].title, "Save Potential Pairings List As ...");
  EXPECT_EQ(dialogs->fileRequests[1].title, "Save Potential Pairings Matrix As ...");
  const std::string list = file("pp.txt");
  EXPECT_EQ(list.find('\n'), std::string::npos);
  EXPECT_NE(list.find("\rAllowed Mispairings = 0\r2 total sequences, 9 nucleotides per sequence.\r"), std::string::npos);
  EXPECT_NE(list.find("\rPositions reflect the numbering mask: Numbers\rMask Sequence: Mask.\r"), std::string::npos);
  // Column 3 is out of the sequence mask; the numbering mask leaves out column 5, so
  // columns 4 and 5 both read 4 and columns 7 to 9 read 6 to 8.
  EXPECT_NE(list.find("\rPosition: 1\r----------\r6\t0 mis-matches\r7\t0 mis-matches\r8\t0 mis-matches\r\r"),
            std::string::npos);
  const std::string table = file("pp table.txt");
  EXPECT_NE(table.find("\rFrequency Matrix of allowed pairings\r"), std::string::npos);
  EXPECT_NE(table.find("\r\r\r\t1\t2\t4\t4\t5\t6\t7\t8\r1\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\t1.0000\t1.0000"),
            std::string::npos);
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "Potential Pairings: " + dir + "/pair.fas");
  EXPECT_TRUE(entries(main.temp).empty());
}

TEST_F(CovariationWindow, RefusalsAndEarlyEnds) {
  struct Case {
    const char* name;
    int sequences;       // nucleic-acid sequences
    bool table, commaLocale, cancelList;
    std::vector<std::string> messages;
    size_t requests;
  };
  const std::string comma = "Oops! Your machine is set to use a comma for a decimal separator.\nThis will mess up a comma "
                            "delimited file.\nBetter save as a tab-delimted file or change your Windows Regional "
                            "Settings to use a period for a decimal separator.\nSorry about that.";
  const Case cases[] = {
      {"one sequence", 1, false, false, false, {"Less than two nucleic acid sequences are selected!"}, 0},
      {"comma locale", 2, true, true, false, {comma}, 2},
      {"list cancelled", 2, true, false, true, {}, 1},
  };
  for (const Case& c : cases) {
    for (bool pairings : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pairings ? " (pairings)" : " (covariation)"));
      TearDown();
      dialogs.reset();  // the old double hands the dialogs back before the new one takes them
      dialogs = std::make_unique<testing_support::ScriptedDialogs>();
      main.reports.clear();
      SetUp();
      for (int k = 0; k < c.sequences; ++k) w->doc.addSequence("s" + std::to_string(k), "ACGU", "RNA", docs::ClassNucleotide);
      w->doc.updateAlignmentLength();
      w->decimalSeparator = c.commaLocale ? ',' : '.';
      const char* section = pairings ? "Potential Pairings" : "Covariation";
      set(section, "Table", c.table ? "1" : "0");
      if (c.cancelList) {
        dialogs->answerSave("");  // cancelled
      } else if (c.requests > 0) {
        dialogs->answerSave(dir + "/list.txt");
        dialogs->answerSave(dir + "/table.csv", 2);
      }
      if (pairings)
        w->PotentialPairings1Click();
      else
        w->Covariation1Click();
      EXPECT_EQ(dialogs->messageTexts(), c.messages);
      EXPECT_EQ(dialogs->fileRequests.size(), c.requests);
      EXPECT_TRUE(entries(dir).empty());
      EXPECT_TRUE(main.reports.empty());
    }
  }
}

// Cancel, pressed while the work runs on: the window is as it was, the message says the files
// are incomplete, and the list holds the columns done before Cancel and the last one.
TEST_F(CovariationWindow, CancelLeavesTheWindowAsItWasAndSaysTheFilesAreIncomplete) {
  // Every column pairs with a quarter of the others: a long list to write.
  const int L = 3000;
  std::string a, b;
  for (int k = 0; k < L; ++k) a += "ACGU"[k % 4], b += "UGCA"[k % 4];
  w->doc.addSequence("one", a, "RNA", docs::ClassNucleotide);
  w->doc.addSequence("two", b, "RNA", docs::ClassNucleotide);
  w->doc.updateAlignmentLength();
  for (bool pairings : {false, true}) {
    SCOPED_TRACE(pairings ? "pairings" : "covariation");
    dialogs->messages.clear();
    main.reports.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last run's progress window
    dialogs->answerSave(dir + "/list.txt");
    bool sawDisabled = false, closeRefused = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* prog = w->findChild<TProgMeter*>();
      if (!prog || !prog->isVisible() || !prog->progLabel->text().startsWith("Position ")) return;
      timer.stop();
      sawDisabled = !w->isEnabled() && prog->isEnabled() && prog->Button1->isEnabled();
      closeRefused = !w->closeQuery();
      prog->Button1->click();
    });
    timer.start(0);
    if (pairings)
      w->PotentialPairings1Click();
    else
      w->Covariation1Click();
    timer.stop();
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->mutualInfo.running);
    EXPECT_EQ(dialogs->messageTexts(),
              std::vector<std::string>{"The calculation was cancelled, so the results are incomplete: the files hold "
                                       "what was calculated before."});
    // The columns listed: those done before Cancel, from the first on, and the last.
    const std::string list = file("list.txt");
    const std::string mark = pairings ? "Position: " : "Position ";
    std::vector<int> listed;
    for (size_t at = list.find("\r\n" + mark); at != std::string::npos; at = list.find("\r\n" + mark, at + 1))
      if (std::isdigit(static_cast<unsigned char>(list[at + 2 + mark.size()])))
        listed.push_back(std::atoi(list.c_str() + at + 2 + mark.size()));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), L);
    listed.pop_back();
    EXPECT_LT(listed.size(), size_t(L - 2)) << "the work ended before Cancel";
    for (size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(listed[k], int(k) + 1);
    if (!pairings) {
      EXPECT_NE(list.find("\r\n" + std::to_string(L) + "\tUA\r\n2\tCG    "), std::string::npos);
    }
    ASSERT_EQ(main.reports.size(), 1u);
    EXPECT_EQ(w->doc.seqCount(), 2);
    EXPECT_EQ(w->doc[0].data.residues.view(), a);
  }
}

TEST_F(CovariationWindow, NucleotideSummaryWithMasks) {
  w->doc.addSequence("one", "GGGGa", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("two", "CCCCU", "RNA", docs::ClassNucleotide);
  w->doc.addSequence("three", "AA*N-", "DNA", docs::ClassNucleotide);
  w->doc.addSequence("Mask", "AC--G", "Sequence Mask", 3);
  w->doc.addSequence("Numbers", "A-AAA", "Sequence Mask", 3);
  w->doc.seqMaskIndex = 3;
  w->doc.numberingMaskIndex = 4;
  w->doc.updateAlignmentLength();
  for (int k = 0; k < 3; ++k) w->doc[k].selected = true;
  QAction* item = w->item("PositionalNucleotideNumericalSummary1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Positional Nucleotide Numerical Summary");
  item->trigger();
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "Nucleotide numerical information summary " + dir + "/pair.fas");
  // Columns 1, 2 and 5; the numbering mask's residue numbers 1, 1 and 4 (ColumnToTruePos).
  EXPECT_EQ(main.reports[0].text,
            "Summary of numbers of nucleotides at each position\nAlignment: " + dir +
                "/pair.fas\nMask Sequence: Mask\nPositions reflect sequence: Numbers\n\nPosition\tA\tG\tC\tU\tGAP\n\n"
                "     " + std::to_string(w->ColumnToTruePos(4, 1)) + "\t1\t1\t1\t0\t0\n     1\t1\t1\t1\t0\t0\n     " +
                std::to_string(w->ColumnToTruePos(4, 5)) + "\t1\t0\t0\t1\t1\n");
  EXPECT_EQ(w->ColumnToTruePos(4, 5), 4);
  EXPECT_FALSE(plat::fileExists(main.reports[0].path));  // the temporary file is gone
  EXPECT_TRUE(entries(main.temp).empty());

  // Only a mask selected: every record is counted, the masks too.
  for (int k = 0; k < 5; ++k) w->doc[k].selected = k == 3;
  w->PositionalNucleotideNumericalSummary1Click();
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_NE(main.reports[1].text.find("\n     1\t3\t1\t1\t0\t0\n"), std::string::npos) << main.reports[1].text;
  for (const auto& s : w->doc.seqs) EXPECT_TRUE(s->selected);
}

}  // namespace
