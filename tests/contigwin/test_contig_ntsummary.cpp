// The contig window's Positional Nucleotide Numerical Summary: every column of the
// selected rows (all rows when none is), typed bases counted as the bases they are.
#include "contigwin/TcontigAlignForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/folders.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>

using testing_support::writeText;

namespace {

// Runs the nucleotide summary of a real contig window and compares the report text with counts
// worked out from three short rows. ReportMain takes the place of the main window: both folders
// point into the test's program folder, and showReportFile keeps the caption, path and content of
// each report. The content is read during that call because the report file is gone once the
// command returns.
struct ReportMain : testing_support::StubMainWindow {
  struct Report {
    std::string caption, path, text;
  };
  std::vector<Report> reports;
  std::string tempFolder() const override { return program; }
  std::string databaseFolder() const override { return program; }
  void showReportFile(const std::string& caption, const std::string& path) override {
    reports.push_back({caption, path, testing_support::readText(path)});
  }
};

// Column 3 holds 'G', '*' and '.', and its counts are one G and one GAP: '.' is counted as a gap
// and '*' is not. The N in column 4 adds to no count, and T and u share the U column.
TEST(ContigNtSummary, CountsEveryColumnOfTheSelectedRows) {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  ReportMain main;
  main.program = folders.programDir();
  writeText(folders.program("apps/accApp.ini"), "");
  auto w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
  std::string typed = "AC*N";
  typed[1] = contig::storedForm('G');  // a base the user typed over the C
  w->doc.addSequence("standard", docs::SharedText("ACGTA"));
  w->doc.row(0).isStandard = true;
  w->doc.addSequence("contig 1", docs::SharedText(typed));
  w->doc.addSequence("contig 2", docs::SharedText("u~.ga"));
  w->fileName = "/data/x.caf";
  w->doc.updateAlignmentLength();
  ASSERT_EQ(w->doc.rowCount(), 3);
  ASSERT_EQ(w->doc.longestRow, 5);

  QAction* item = w->item("PositionalNucleotideNumericalSummary1");
  ASSERT_NE(item, nullptr);
  // None selected: every row counts.
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = false;
  item->trigger();
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].caption, "Nucleotide numerical information summary /data/x.caf");
  EXPECT_EQ(main.reports[0].text,
            "Summary of numbers of nucleotides at each position\nAlignment: /data/x.caf\n\nPosition\tA\tG\tC\tU\tGAP\n\n"
            "     1\t2\t0\t0\t1\t0\n"
            "     2\t0\t1\t1\t0\t1\n"
            "     3\t0\t1\t0\t0\t1\n"
            "     4\t0\t1\t0\t1\t0\n"
            "     5\t2\t0\t0\t0\t0\n");
  EXPECT_FALSE(plat::fileExists(main.reports[0].path));
  // With no title selected, the command selects every row itself and leaves them selected.
  for (int i = 0; i < w->doc.rowCount(); ++i) EXPECT_TRUE(w->doc.row(i).titleSelected);

  // Only the second contig: columns past its end count nothing.
  for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = i == 1;
  // Contig 1 has four characters, so column 5 is zero throughout; columns 3 and 4 are zero because
  // '*' and 'N' are not counted.
  w->PositionalNucleotideNumericalSummary1Click();
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_NE(main.reports[1].text.find("     2\t0\t1\t0\t0\t0\n     3\t0\t0\t0\t0\t0\n     4\t0\t0\t0\t0\t0\n     5\t0\t0\t0\t0\t0\n"),
            std::string::npos)
      << main.reports[1].text;
  w->modified = false;
}

}  // namespace
