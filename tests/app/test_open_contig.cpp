// Contig documents opened by content: multiple-contig files and phrap .ace files of both
// layouts get a contig window; a text that only begins like an .ace does not; the
// preferences reach open contig windows.
#include "app/TPrefsForm.h"
#include "app/TfilterDialog.h"
#include "contig/contigfile.h"
#include "contigwin/TcontigAlignForm.h"
#include "mainframe_fixture.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using testing_support::writeText;

namespace {

// Each test writes its own input under the test's folder, opens it through the frame and then
// inspects the windows the frame lists. The helpers keep no state, so a list taken before an open
// has to be fetched again after it.
struct OpenContigTest : MainFrameTest {
  void SetUp() override { start(); }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = folders.root() + "/files/" + name;
    writeText(p, bytes);
    return p;
  }
  // Keeps only the contig windows among the frame's children, in the order childWindows gives
  // them. The tests index the result by order of opening, so they check its size first.
  std::vector<TcontigAlignForm*> contigWindows() const {
    std::vector<TcontigAlignForm*> out;
    for (QWidget* w : frame->childWindows())
      if (auto* c = dynamic_cast<TcontigAlignForm*>(w)) out.push_back(c);
    return out;
  }
  // The consensus is a row of the document like the contigs and comes last, so a file with two
  // contigs gives three titles.
  std::vector<std::string> titles(const TcontigAlignForm* w) const {
    std::vector<std::string> out;
    for (int i = 0; i < w->doc.rowCount(); ++i) out.push_back(w->doc.row(i).title);
    return out;
  }
};

// Two contigs of one read each. Contig1 is AC*GT, five columns with one pad, so its BQ block holds
// four values, one for each real base. Without the pad it reads ACGT and lines up with the four
// bases TTGA of Contig2, which the consensus test below relies on.
const char* const kAce =
    "AS 2 2\n\nCO Contig1 5 1 1 U\nAC*GT\n\nBQ\n20 30\n40 50\n\nAF r1 U 1\nBS 1 5 r1\n\nRD r1 5 0 0\nAC*GT\n\n"
    "QA 1 5 1 5\n\nCO Contig2 4 1 1 U\nTTGA\n\nBQ\n9 9 9 9\n\nAF r2 U 1\nBS 1 4 r2\n\nRD r2 4 0 0\nTTGA\n\n"
    "QA 1 4 1 4\n\n";

// The old layout (as the parser tests write it).
const char* const kOldAce =
    "DNA Contig1\n"
    "ACG*TACGTA\n"
    "CGT\n"
    "\n"
    "BaseQuality : Contig1\n"
    "20 20 20 30 30 30\n"
    "30 30 30 40 40 40\n"
    "\n"
    "Assembled_from* r1.s1 1 10\n"
    "Assembled_from r1.s1 1 10\n"
    "Assembled_from* K26-r2_x.comp 4 13\n"
    "Assembled_from K26-r2_x.comp -3 13\n"
    "\n"
    "Base_segment* 1 10 r1.s1 1 10\n"
    "Base_segment 1 10 r1.s1 1 10\n"
    "\n"
    "DNA r1.s1\n"
    "ACG*TACGTA\n"
    "\n"
    "Sequence r1.s1\n"
    "Clipping* 2 9\n"
    "Clipping 2 9\n"
    "Description CHROMAT_FILE: r1.s1 PHD_FILE: r1.s1.phd.1 TIME: Thu Sep 12 15:42:38 1996 \n"
    "\n"
    "DNA K26-r2_x.comp\n"
    "TACGTACG\n"
    "\n"
    "Sequence K26-r2_x.comp\n"
    "Clipping 1 8 -2 7\n"
    "\n"
    "DNA Contig2\n"
    "AC\n"
    "\n"
    "BaseQuality : Contig2\n"
    "9 9\n"
    "\n"
    "Assembled_from r3 1 2\n"
    "Base_segment 1 2 r3 1 2\n"
    "\n"
    "DNA r3\n"
    "AC\n"
    "Sequence r3\n"
    "Clipping 1 2 1 2\n";

TEST_F(OpenContigTest, AceFilesOfBothLayoutsOpenAsUntitledContigWindows) {
  frame->show();
  const std::string a = file("run.ace", kAce);
  const std::string old = file("old.ace", kOldAce);
  frame->OpenFileByContent(a, false, 0);
  frame->OpenFileByContent(old, false, 0);
  EXPECT_TRUE(dialogs->messages.empty()) << (dialogs->messages.empty() ? "" : dialogs->messageTexts().front());
  auto ws = contigWindows();
  // An assertion and not an expectation, because the lines below index ws[0] and ws[1].
  ASSERT_EQ(ws.size(), 2u);
  // Each contig is titled by its name in the file.
  EXPECT_EQ(titles(ws[0]), (std::vector<std::string>{"Contig1", "Contig2", "consensus"}));
  EXPECT_EQ(ws[0]->fileName, "Untitled");
  EXPECT_EQ(ws[0]->windowTitle().toStdString(), "Untitled (from run.ace)");
  // The label counts two although the document has three rows, since the consensus is no contig.
  EXPECT_EQ(ws[0]->numSeqsLabel->text().toStdString(), "2 total contigs");
  EXPECT_EQ(titles(ws[1]), (std::vector<std::string>{"Contig1", "Contig2", "consensus"}));
  // The old layout splits Contig1 over two lines, ACG*TACGTA and CGT. Joined and without the pad
  // they give these twelve bases, as many as the file's quality values.
  EXPECT_EQ(ws[1]->doc.row(0).sequence(), "ACGTACGTACGT");
  // The .ace is no recent file: the document has no name yet.
  EXPECT_EQ(frame->recentFiles[0], "");
}

TEST_F(OpenContigTest, MultipleContigFileOpensWithItsNameAndEntersTheRecentFiles) {
  frame->show();
  frame->OpenFileByContent(file("run.ace", kAce), false, 0);
  ASSERT_EQ(contigWindows().size(), 1u);
  const std::string caf = folders.root() + "/files/run.caf";
  // The file is made by the program's own writer from the window just opened, so this test covers
  // writing and reading back together. The first window has to exist before this line.
  writeText(caf, contig::writeContigFileBytes(contigWindows()[0]->doc));
  frame->OpenFileByContent(caf, false, 0);
  auto ws = contigWindows();
  ASSERT_EQ(ws.size(), 2u);
  TcontigAlignForm* w = ws[1];
  EXPECT_EQ(w->fileName, caf);
  EXPECT_EQ(w->windowTitle().toStdString(), "run.caf");
  EXPECT_EQ(titles(w), (std::vector<std::string>{"Contig1", "Contig2", "consensus"}));
  // The row still names the .ace its contig came from, not the .caf just read, so the source path
  // survives the round trip.
  EXPECT_EQ(w->doc.row(1).sourceFile, folders.root() + "/files/run.ace");
  // The list is checked in the contig window's own menu as well as in the frame, since both have
  // to show the new entry.
  EXPECT_EQ(w->menus.recentFiles[0], caf);
  EXPECT_EQ(frame->recentFiles[0], caf);
  ASSERT_NE(w->summaryLabel(0, 0), nullptr);
  EXPECT_EQ(w->summaryLabel(0, 0)->text().toStdString(), "4");
}

TEST_F(OpenContigTest, ADamagedContigFileSaysSoAndLeavesNoWindow) {
  // Only the heading line is there and no contig follows. The name and the heading point to a
  // contig file, yet there is nothing to build a document from.
  const std::string p = file("c.caf", "**multiple phrap file**\r\n");
  frame->OpenFileByContent(p, false, 0);
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Error: Unable to open file"});
  EXPECT_TRUE(contigWindows().empty());
}

TEST_F(OpenContigTest, ATextBeginningWithAsIsNoAssembly) {
  // Neither is a known layout: the readseq offer comes, and is declined.
  for (int k = 0; k < 2; ++k)
    forms->expect("TfilterDialog", [](QDialog& d) {
      // The cast is unchecked and relies on the form name given to expect.
      auto& f = static_cast<TfilterDialog&>(d);
      f.Button2Click();
      return f.result();
    });
  // Here AS is followed by words, where the header in kAce has two numbers.
  frame->OpenFileByContent(file("notes.txt", "AS we said before, this file is a letter = text.\n"), false, 0);
  EXPECT_TRUE(contigWindows().empty());
  // This one comes closer: numbers do follow AS, but three of them, and no CO record comes after.
  // A check of the first letters and digits alone would take it for an assembly.
  frame->OpenFileByContent(file("word.txt", "AS 1 2 3\nACGT\n"), false, 0);
  EXPECT_TRUE(contigWindows().empty());
}

TEST_F(OpenContigTest, PreferencesReachOpenContigWindows) {
  frame->show();
  frame->OpenFileByContent(file("run.ace", kAce), false, 0);
  ASSERT_EQ(contigWindows().size(), 1u);
  TcontigAlignForm* w = contigWindows()[0];
  // The two contigs agree only in their third column: at the window's 60 % no base wins elsewhere.
  ASSERT_EQ(w->doc.row(2).sequence(), "  G ");
  // The settings are written after the window is open, so the new values can reach it only through
  // the Apply below, not through its construction.
  writeText(folders.settings("Velmora.ini"), "[phrap contig editor]\nnon-consensus phrap character=N\n"
                                               "threshhold for contig consensus=10\nthreshhold 2=30\n");
  // The file was changed behind the settings cache. The cache must be emptied before the form is
  // built, or the form could show and apply the earlier values.
  plat::IniFile::clearCache();
  {
    TPrefsForm f(frame.get());
    ASSERT_TRUE(f.ApplyClick());
  }
  EXPECT_EQ(w->doc.nonConsensusChar, 'N');
  // The rows are ACGT and TTGA. Columns one, two and four differ and now show N where they showed
  // a blank, while the shared G in column three stays.
  EXPECT_EQ(w->doc.row(2).sequence(), "NNGN");
  // The key counts thresholds from one and the array from zero, so "threshhold 2" lands in element
  // 1.
  EXPECT_EQ(w->paint.qualityLevels.thresholds[1], 30);
}

}  // namespace
