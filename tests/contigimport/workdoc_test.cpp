// The hidden work document: its store, commands, translation and reading.
#include "contigimport/workdocument.h"
#include "contigimport/TgbAnnotateForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>

using testing_support::ScriptedDialogs;
using testing_support::ScriptedForms;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

struct FakeMain : WorkMainWindow {
  std::string folder;
  std::vector<SequenceClipEntry> clip;
  int opened = 0;
  std::string programFolder() const override { return folder; }
  std::vector<SequenceClipEntry>& sequenceClipboard() override { return clip; }
  void openFiles() override { ++opened; }
};

// A codon line with its count in columns 17-20 and its fraction in 40-43.
std::string codonLine(const char* amino, const char* codon, int count, const char* fraction) {
  // Three letters, five blanks, three letters and five blanks fill columns 1 to 16, so the count
  // starts in column 17.
  std::string l = std::string(amino) + "     " + codon + "     ";
  std::string c = std::to_string(count);
  // Right-aligns the count, so 20 becomes two blanks and "20". The count must have at most four
  // digits, because the width is an unsigned subtraction that would wrap round for a longer one.
  l += std::string(4 - c.size(), ' ') + c;
  // The line is 20 characters long here, so 19 blanks bring it to 39 and the fraction starts in
  // column 40.
  l += std::string(39 - l.size(), ' ') + fraction;
  return l + "\n";
}

// Lys AAG and AAA both count 20, so the one listed first (AAG) is preferred.
std::string codonTable() {
  // Only a few codons are listed, which is enough for the letters the translation tests use. Ala
  // has a clear winner, GCC with 20 against GCA with 10, while Lys has a tie.
  return "Codon usage table\nAmAcid  Codon     Number    /1000     Fraction   ..\n\n" +
         codonLine("Met", "ATG", 20, "1.00") + codonLine("Ala", "GCC", 20, "0.40") + codonLine("Ala", "GCA", 10, "0.20") +
         codonLine("Lys", "AAG", 20, "0.50") + codonLine("Lys", "AAA", 20, "0.50") + codonLine("End", "TAA", 20, "1.00") +
         codonLine("Thr", "ACG", 20, "1.00");
}

class WorkDocTest : public ::testing::Test {
 protected:
  // The members are complete before this body runs, so the folders exist when the path is taken.
  // The table has to be on disk before a test makes its first form.
  WorkDocTest() {
    main.folder = folders.programDir();
    writeText(folders.program("tables/codon.tab"), codonTable());
  }
  // The form keeps working with the fixture's main window, which outlives it because tests hold
  // their forms in local variables.
  std::unique_ptr<TAlignForm2> make() { return std::make_unique<TAlignForm2>(&main); }
  void add(TAlignForm2& w, const std::string& title, const std::string& text, const std::string& type = "DNA") {
    // The last argument is 0 for protein and 1 for both DNA and RNA. A failed assertion here
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(w.AddSequence(title, text, type, type == "Protein" ? 0 : 1), TAlignForm2::AddStatus::Added);
  }
  static std::vector<std::string> texts(TAlignForm2& w) {
    std::vector<std::string> v;
    for (int i = 0; i < w.rowCount(); ++i) v.push_back(w.row(i).data.residues.str());
    return v;
  }
  static std::vector<std::string> titles(TAlignForm2& w) {
    std::vector<std::string> v;
    for (int i = 0; i < w.rowCount(); ++i) v.push_back(w.row(i).title);
    return v;
  }
  TempFolders folders;
  ScriptedDialogs dialogs;
  testing_support::FakeServices services;
  FakeMain main;
};

TEST_F(WorkDocTest, StoreLimitIsAStatusAndSelectionsAndDeletion) {
  auto w = make();
  // Fills all places but one with empty rows, so the next call takes the last place and the one
  // after it meets the limit.
  for (int i = 0; i < TAlignForm2::kMaxRows - 1; ++i) w->AddSequence("r", "", "DNA", 1);
  EXPECT_EQ(w->AddSequence("last", "ACGT", "DNA", 1), TAlignForm2::AddStatus::Added);
  EXPECT_EQ(w->rowCount(), 20000);
  EXPECT_EQ(w->AddSequence("over", "A", "DNA", 1), TAlignForm2::AddStatus::Full);
  EXPECT_EQ(w->rowCount(), 20000);
  // Reaching the limit is reported by the return value alone, and showing a message is left to the
  // caller.
  EXPECT_TRUE(dialogs.messages.empty());

  auto d = make();
  add(*d, "0", "AAAA");
  add(*d, "1", "CCCCCCCC");
  add(*d, "2", "");
  // The alignment is as long as its longest row, here the eight C. It has to be worked out again
  // after a deletion: once row 1 is gone, the longest is AAAA with 4.
  EXPECT_EQ(d->alignmentLength(), 8);
  EXPECT_EQ(d->row(2).lengthAtLoad, 0);
  add(*d, "3", "GG");
  add(*d, "4", "TTT");
  d->DeleteSequences1Click();  // nothing selected
  EXPECT_EQ(d->rowCount(), 5);
  // Rows 1 and 3 are not neighbours, so the deletion must cope with the indexes that move when the
  // first of them goes.
  d->SelectSequence(1);
  d->SelectSequence(3);
  d->DeleteSequences1Click();
  EXPECT_EQ(titles(*d), (std::vector<std::string>{"0", "2", "4"}));
  EXPECT_EQ(d->alignmentLength(), 4);

  // Columns 4 to 9 count from 0 and become 5 to 10 in the view, counted from 1. The offset of 100
  // is added only to the sequence positions, giving 105 to 110.
  d->SetResidueSelection(0, 4, 9, 100);
  EXPECT_EQ(std::vector<int>({d->row(0).data.selStart, d->row(0).data.selEnd, d->row(0).data.selViewStart,
                              d->row(0).data.selViewEnd}),
            std::vector<int>({105, 110, 5, 10}));
  d->ClearResidueSelection();
  EXPECT_FALSE(d->row(0).data.hasSelection);
  // Positions count from 1, so 0 can stand for no selection.
  EXPECT_EQ(d->row(0).data.selStart, 0);

  d->SelectAll1Click();
  d->DeleteSequences1Click();
  EXPECT_EQ(d->rowCount(), 0);
  EXPECT_EQ(d->alignmentLength(), 0);
}

TEST_F(WorkDocTest, CloseDuringALoadOnlyStopsTheLoad) {
  auto w = make();
  add(*w, "a", "ACGT");
  // Setting the flag by hand puts the form in the state of a running load. The first close then
  // only clears the flag and keeps the row, and the second one really closes and empties the
  // store.
  w->doc.loading = true;
  EXPECT_FALSE(w->FormClose());
  EXPECT_FALSE(w->doc.loading);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Loading terminated by user"});
  EXPECT_EQ(w->rowCount(), 1);
  EXPECT_TRUE(w->FormClose());
  EXPECT_TRUE(w->closed);
  EXPECT_EQ(w->rowCount(), 0);
}

TEST_F(WorkDocTest, SimilarityMatrixComesOnlyFromTheTablesFolder) {
  // The number line carries no residue letter in front, so its first value belongs to row 0,
  // column 0.
  writeText(folders.program("tables/Blosum62"),
            "# comment\n   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V  B  Z  X  *\n4 -1 0\n");
  auto w = make();
  EXPECT_EQ(w->residueIndex['A'], 0);
  EXPECT_EQ(w->residueIndex['x'], 22);
  // The star is at place 23 of the header, counted from 0, yet its index is 26, so an index cannot
  // be taken from the header order alone.
  EXPECT_EQ(w->residueIndex['*'], 26);
  EXPECT_EQ(w->similarityMatrix[0][0], 4);
  EXPECT_EQ(w->similarityMatrix[0][1], -1);
  EXPECT_EQ(w->similarityMatrix[0][2], 0);  // no blank behind it: not stored

  // Both nines have a blank behind them and would be stored if this file were read, so a 0 in the
  // matrix shows that it was not.
  writeText(folders.root() + "/outside", "A R\n9 9 \n");
  // The setting must be written before the next form is made, because the matrix is loaded during
  // construction.
  plat::IniFile("Velmora.ini").writeString("View Default", "Similarity Matrix", "../../outside");
  auto outside = make();
  EXPECT_EQ(outside->similarityMatrix[0][0], 0);
}

TEST_F(WorkDocTest, StrandCommands) {
  auto w = make();
  add(*w, "dna", "ACGTRYN-acgt");
  add(*w, "rna", "ACGUacgu", "RNA");
  add(*w, "prot", "MKV-L", "Protein");
  w->SelectAll1Click();
  // Case is kept, R and Y change places, and N and the gap stay as they are. The RNA row pairs A
  // with U, and the protein row is left alone although it is selected.
  w->ReverseComplement1Click();
  EXPECT_EQ(texts(*w), (std::vector<std::string>{"acgt-NRYACGT", "acguACGU", "MKV-L"}));
  w->Complement1Click();
  EXPECT_EQ(texts(*w), (std::vector<std::string>{"tgca-NYRTGCA", "ugcaUGCA", "MKV-L"}));
  // Reversing, unlike complementing, also applies to protein. It brings the DNA row back to its
  // first text as well, which the DNA to RNA step below starts from.
  w->Reverse1Click();
  EXPECT_EQ(w->row(2).data.residues.str(), "L-VKM");
  w->UnselectAll1Click();
  w->SelectSequence(0);
  // The command changes the type text along with the letters, so later commands treat the row as
  // RNA.
  w->DNARNA1Click();
  EXPECT_EQ(w->row(0).data.residues.str(), "ACGURYN-acgu");
  EXPECT_EQ(w->row(0).typeText, "RNA");
  w->RNADNA1Click();
  EXPECT_EQ(w->row(0).data.residues.str(), "ACGTRYN-acgt");
  EXPECT_EQ(w->row(0).typeText, "DNA");
}

TEST_F(WorkDocTest, DegapCaseAndColumns) {
  auto w = make();
  add(*w, "a", "AC--GT-A");
  add(*w, "b", "a-c.g~t");
  // Row 0 has only a column selection and row 1 is selected as a whole, so one call covers both
  // ways of choosing what to degap.
  w->SetResidueSelection(0, 2, 7, 0);  // columns 3 to 8
  w->SelectSequence(1);
  w->Degap1Click();
  EXPECT_EQ(texts(*w), (std::vector<std::string>{"ACGTA", "acgt"}));
  // The selection ended in column 8 and three gaps were removed inside it, which moves its end to
  // 5.
  EXPECT_EQ(w->row(0).data.selEnd, 5);
  w->UPPERCASE1Click();
  EXPECT_EQ(w->row(1).data.residues.str(), "ACGT");

  auto m = make();
  add(*m, "a", "A-C-G");
  add(*m, "b", "A--TG-");
  add(*m, "c", "A-");
  // A column goes only if no row has a residue in it. Those are column 2 and column 6, where row b
  // has a gap and the other rows have already ended.
  m->MinimizeAlignment1Click();
  EXPECT_EQ(texts(*m), (std::vector<std::string>{"AC-G", "A-TG", "A"}));
  // Here one gap is enough to remove a column, and a row that has ended counts as a gap. The G
  // column is lost because row c is only one letter long.
  m->Stipcolumnscontaininggaps1Click();
  EXPECT_EQ(texts(*m), (std::vector<std::string>{"A", "A", "A"}));
}

TEST_F(WorkDocTest, ConsensusOfThreeRows) {
  auto w = make();
  add(*w, "1", "ACGT");
  add(*w, "2", "ACGA");
  add(*w, "3", "ACTA");
  // Each column takes its most frequent letter: G, G, T gives G in column 3, and T, A, A gives A
  // in column 4. The result is added behind the existing rows.
  w->CreateConsensusSequence1Click();
  ASSERT_EQ(w->rowCount(), 4);
  EXPECT_EQ(w->row(3).title, "Consensus");
  EXPECT_EQ(w->row(3).data.residues.str(), "ACGA");
  EXPECT_TRUE(w->row(3).consensusRow);
  EXPECT_TRUE(w->row(3).changed);
}

TEST_F(WorkDocTest, Searches) {
  auto w = make();
  add(*w, "first clone", "AAGT");
  add(*w, "second", "GTGT");
  w->SelectSequence(0);
  w->Find1Click();
  // Passes on what the search dialog would deliver. The lower case pattern matches "GT" in AAGT,
  // and the hit is marked as positions 3 to 4, counted from 1.
  w->searchDialogFind({"gt"});
  EXPECT_TRUE(w->row(0).data.hasSelection);
  EXPECT_EQ(w->row(0).data.selStart, 3);
  EXPECT_EQ(w->row(0).data.selEnd, 4);

  w->FindinTitle1Click();
  w->nameFindFind({"CLONE", false, true});
  EXPECT_TRUE(w->row(0).selected);
  EXPECT_FALSE(w->row(1).selected);
  // A title search without a hit ends in a message.
  w->nameFindFind({"nothing"});
  EXPECT_EQ(dialogs.messageTexts().back(), "No occurrences found in titles");
}

TEST_F(WorkDocTest, CopyAndPasteThroughTheSequenceClipboard) {
  auto src = make();
  add(*src, "x", "AAA");
  add(*src, "y", "CCC");
  add(*src, "z", "GGG");
  src->SelectAll1Click();
  src->CopySequences1Click();
  // The text clipboard gets FASTA without a line break at the end, while the rows also go to the
  // main window's own clipboard.
  EXPECT_EQ(services.clipboard, ">x\nAAA\n>y\nCCC\n>z\nGGG");
  ASSERT_EQ(main.clip.size(), 3u);

  auto dst = make();
  for (const char* t : {"0", "1", "2", "3", "4"}) add(*dst, t, "T");
  dst->SelectSequence(1);
  // The rows go in behind the selected row and keep their order.
  dst->PasteSequences1Click();
  EXPECT_EQ(titles(*dst), (std::vector<std::string>{"0", "1", "x", "y", "z", "2", "3", "4"}));
}

TEST_F(WorkDocTest, TranslationTable) {
  // Nucleotides are read three at a time: a group of three gaps gives one gap, an N in a codon
  // gives X, and a rest of two letters gives nothing. In the other direction each gap sign is
  // written three times, K becomes AAG, and lower case letters become NNN.
  struct Case {
    const char* text;
    const char* type;
    const char* result;
  } cases[] = {
      {"ATGGCC-TAA", "DNA", "MAX"}, {"---ATG", "DNA", "-M"},           {"ATGNNN", "DNA", "MX"},
      {"AT", "DNA", ""},            {"M-~K", "Protein", "ATG---~~~AAG"}, {"mk", "Protein", "NNNNNN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto w = make();
    add(*w, "r", c.text, c.type);
    w->SelectAll1Click();
    // The same command translates both ways, and the row's type decides which.
    w->Simple1Click();
    EXPECT_EQ(w->row(0).data.residues.str(), c.result);
    EXPECT_EQ(w->row(0).typeText, std::string(c.type) == "DNA" ? "Protein" : "DNA");
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WorkDocTest, ToggleTranslationComesBackWithGapEdits) {
  auto w = make();
  add(*w, "r", "ATG---GCCAAG");
  // No row is selected here, so the view toggle does not depend on a selection as Simple1Click
  // does.
  w->ViewTranslation1Click();
  EXPECT_EQ(w->row(0).data.residues.str(), "M-AK");
  EXPECT_FALSE(w->undoEnabled);
  // Going back, each letter becomes its codon and each gap becomes three, so the gap added between
  // A and K appears as "---" between GCC and AAG.
  w->row(0).data.residues = std::string("M-A-K");  // a gap put in the protein view
  w->ViewTranslation2Click();
  EXPECT_EQ(w->row(0).data.residues.str(), "ATG---GCC---AAG");
  EXPECT_EQ(w->row(0).typeText, "DNA");

  auto none = make();
  add(*none, "r", "ATG");
  none->Simple1Click();
  EXPECT_EQ(dialogs.messageTexts().back(), "No sequence selected");
}

TEST_F(WorkDocTest, ReportModesWriteNoFile) {
  auto w = make();
  add(*w, "r", "ATGGCC");
  w->SelectAll1Click();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // command runs.
  std::ofstream("~out.tmp") << "a user's file";
  w->Frame21Click();
  EXPECT_EQ(testing_support::readText("~out.tmp"), "a user's file");
  EXPECT_EQ(w->row(0).data.residues.str(), "ATGGCC");
  // The file lies in the working directory, so it is removed here to keep it from later tests.
  std::remove("~out.tmp");
}

TEST_F(WorkDocTest, ReadsByContentAndTemplates) {
  writeText(folders.root() + "/s.fasta", ">one\nACGT\n>two\nGGCC\n");
  writeText(folders.root() + "/raw.txt", "ACGTACGT\n");
  writeText(folders.root() + "/blank.txt", "ACGT ACGT\n");
  auto w = make();
  // Each read adds its rows behind those already there. The file with a blank inside its sequence
  // adds none, so three files give three rows.
  w->ReadFileByContent(folders.root() + "/s.fasta");
  w->ReadFileByContent(folders.root() + "/raw.txt");
  w->ReadFileByContent(folders.root() + "/blank.txt");
  EXPECT_EQ(texts(*w), (std::vector<std::string>{"ACGT", "GGCC", "ACGTACGT"}));
  w->ReadFileByContent(folders.root() + "/missing");
  EXPECT_EQ(dialogs.messageTexts().back(), "File not found");

  const std::string d18(18, ' ');
  writeText(folders.root() + "/t.stp",
            "Velmora standard template\nBEGIN SEQUENCE\nACGTACGT\nACGT\nEND SEQUENCE\nBEGIN FEATURES\n"
            "exon\n     START: 2\n     END: 5\n     COLOR: 255\n     SHAPE: Arrow\n"
            "     DESCRIPTION: first line\n" + d18 + "second line\n" + d18 + "third line\n     NAME: e1\n"
            "undefined\n     START: 7\n"
            "CDS\n     START: 3\n     END: 9\n"
            "no_such_key\n     START: 4\nEND FEATURES\n");
  auto t = make();
  // The two sequence lines are joined into one row, which gets the fixed title "standard".
  t->ReadFileByContent(folders.root() + "/t.stp");
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->row(0).title, "standard");
  EXPECT_EQ(t->row(0).data.residues.str(), "ACGTACGTACGT");
  // "Undefined" (what an export writes for a key it does not know) and an unknown key both
  // read as features of code 0: a feature kept by one import survives the next.
  ASSERT_EQ(t->row(0).annotations.size(), 4u);
  const auto& e = t->row(0).annotations[0];
  EXPECT_EQ(std::vector<int>({e.trueStart, e.trueEnd, e.color, e.shape, e.keyIndex, e.alignStart}),
            std::vector<int>({2, 5, 255, 3, 1, 1}));
  EXPECT_EQ(e.description, "first line\nsecond line\nthird line");
  EXPECT_EQ(e.name, "e1");
  EXPECT_EQ(t->row(0).annotations[1].trueStart, 7);
  EXPECT_EQ(t->row(0).annotations[1].keyIndex, 0);
  EXPECT_EQ(t->row(0).annotations[2].trueStart, 3);
  EXPECT_EQ(t->row(0).annotations[2].keyIndex, 11);
  EXPECT_EQ(t->row(0).annotations[3].trueStart, 4);
  EXPECT_EQ(t->row(0).annotations[3].keyIndex, 0);

  writeText(folders.root() + "/bad.stp", "Velmora standard template\n");
  auto b = make();
  // The reader's error ends as a message with the bare file name, and no row is left behind.
  b->ReadFileByContent(folders.root() + "/bad.stp");
  EXPECT_EQ(b->rowCount(), 0);
  EXPECT_EQ(dialogs.messageTexts().back(), "The template bad.stp has no \"BEGIN SEQUENCE\" line");
}

TEST_F(WorkDocTest, GenBankFeatureLocations) {
  const std::string q21(21, ' ');
  // Complement is expressed by swapping the ends, so 12..90 becomes 90..12. A join gives one
  // feature for each segment in the order written, also inside a complement; the first carries the
  // qualifiers and the others refer to it. The signs < and > are dropped, and a single position is
  // both start and end.
  struct Case {
    const char* location;
    std::vector<std::string> got;  // name start..end [description]
  } cases[] = {
      {"complement(12..90)", {"CDS 1 90..12 [/gene=\"a\"\r\n/note=\"b\"]"}},
      {"join(1..10,20..30,40..50)",
       {"CDS 1 1..10 [/gene=\"a\"\r\n/note=\"b\"]", "CDS 2 20..30 [join #1 to CDS 1]", "CDS 3 40..50 [join #2 to CDS 1]"}},
      {"complement(join(10..20,30..40))", {"CDS 1 20..10 [/gene=\"a\"\r\n/note=\"b\"]", "CDS 2 40..30 [join #1 to CDS 1]"}},
      {"join(1..10,complement(20..30))", {"CDS 1 1..10 [/gene=\"a\"\r\n/note=\"b\"]", "CDS 2 30..20 [join #1 to CDS 1]"}},
      {"join(complement(1..10),complement(20..30))",
       {"CDS 1 10..1 [/gene=\"a\"\r\n/note=\"b\"]", "CDS 2 30..20 [join #1 to CDS 1]"}},
      {"<1..>567", {"CDS 1 1..567 [/gene=\"a\"\r\n/note=\"b\"]"}},
      {"345", {"CDS 1 345..345 [/gene=\"a\"\r\n/note=\"b\"]"}},
      {"12^13", {"CDS 1 12..13 [/gene=\"a\"\r\n/note=\"b\"]"}},
  };
  gbfeat::Options opt;
  // The gene entry at the end of each text is not on this list and must give no feature.
  opt.includeKeys = {"CDS"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    const std::string text = "     CDS             " + std::string(c.location) + "\r\n" + q21 + "/gene=\"a\"\r\n" +
                             q21 + "/note=\"b\"\r\n     gene            1..5\r\n";
    std::vector<std::string> got;
    for (const auto& f : gbfeat::parseFeatures(text, opt, &TAlignForm2::FeatureTypeCode)) {
      got.push_back(f.name + " " + std::to_string(f.trueStart) + ".." + std::to_string(f.trueEnd) + " [" +
                    f.description + "]");
      EXPECT_EQ(f.keyIndex, 11);
      EXPECT_EQ(f.color, 0xC0C0C0);
    }
    EXPECT_EQ(got, c.got);
  }
  EXPECT_EQ(gbfeat::paletteColour(1), 0xFFFF00);
  EXPECT_EQ(gbfeat::paletteColour(17), 0xC0C0C0);
  // A number as high as 70 still gives a colour, the same grey as 17.
  EXPECT_EQ(gbfeat::paletteColour(70), 0xC0C0C0);
}

// An entry with or without a DEFINITION line.
TEST_F(WorkDocTest, GenBankReadOffersTheFeatureDialog) {
  const std::string q21(21, ' ');
  const std::string entry = "FEATURES             Location/Qualifiers\n     CDS             complement(2..10)\n" + q21 +
                            "/note=\"x\"\nORIGIN\n        1 acgtacgtac gt\n//\n";
  writeText(folders.root() + "/bare.gb", "LOCUS       A    12 bp    DNA\n" + entry);
  writeText(folders.root() + "/a.gb", "LOCUS       A    12 bp    DNA\nDEFINITION  a.\n" + entry);
  ScriptedForms forms;
  for (const char* name : {"/bare.gb", "/a.gb"}) {
    // The handler runs inside ReadFileByContent, when the dialog opens, so it has to be registered
    // before the read. Keys start on the excluded side, and CDS must be moved across to be
    // imported.
    forms.expect("TgbAnnotateForm", [](QDialog& d) {
      auto& f = static_cast<TgbAnnotateForm&>(d);
      const auto hits = f.excludeItemsBox->findItems("CDS", Qt::MatchExactly);
      hits.front()->setSelected(true);
      f.rightShiftBtn->click();
      f.okBtn->click();
      return f.result();
    });
    auto w = make();
    w->ReadFileByContent(folders.root() + name);
    ASSERT_EQ(w->rowCount(), 1) << name;
    ASSERT_EQ(w->row(0).annotations.size(), 1u) << name;
    EXPECT_EQ(w->row(0).annotations[0].name, "CDS 1");
    // The location is complement(2..10), so the feature starts at 10 and ends at 2, in the
    // alignment positions too.
    EXPECT_EQ(w->row(0).annotations[0].trueStart, 10);
    EXPECT_EQ(w->row(0).annotations[0].alignEnd, 2);
  }

  forms.expect("TgbAnnotateForm", [](QDialog& d) {
    static_cast<TgbAnnotateForm&>(d).cancelBtn->click();
    return d.result();
  });
  auto c = make();
  c->ReadFileByContent(folders.root() + "/a.gb");
  // Cancelling the dialog gives up only the features, and the row itself is still added.
  EXPECT_TRUE(c->row(0).annotations.empty());
}

// The real dialog's controls.
TEST_F(WorkDocTest, AnnotateDialogMovesKeysAndKeepsItsColour) {
  TgbAnnotateForm f;
  EXPECT_EQ(f.windowTitle(), "Annotate from GenBank Features Field");
  EXPECT_EQ(f.excludeItemsBox->count(), 68);
  EXPECT_EQ(f.shapeBox->currentText(), "Rectangle");
  // Places in this list are not key codes. Items 10 and 11 are CDS and C_region, as the options
  // show at the end, while CDS has code 11.
  f.excludeItemsBox->item(10)->setSelected(true);
  f.excludeItemsBox->item(11)->setSelected(true);
  f.rightShiftBtn->click();
  EXPECT_EQ(f.includeItemsBox->count(), 2);
  EXPECT_EQ(f.excludeItemsBox->count(), 66);
  f.addNewBox->setText("my_key");
  f.addNewBtn->click();
  // The two moved keys left 66 entries, 0 to 65, so the new key is added at the end.
  EXPECT_EQ(f.excludeItemsBox->item(66)->text(), "my_key");
  // The swatch shows its colour on screen (stored 0x00BBGGRR), not the button's grey.
  f.show();
  const auto shown = [&] {
    // Reads the pixel at the middle of the swatch from a picture of the dialog, so the check
    // covers what is painted and not just the stored value.
    return QColor(f.grab().toImage().pixel(f.defColorSwatch->mapTo(&f, f.defColorSwatch->rect().center())));
  };
  EXPECT_EQ(shown(), QColor(0xC0, 0xC0, 0xC0));
  // The answer must be waiting before the click that asks for a colour. Red is the lowest byte, so
  // 0x0000FF is pure red.
  dialogs.answerColor(0x0000FF);
  f.defColorBtn->click();
  EXPECT_EQ(f.swatchColour(), 0x0000FF);
  EXPECT_EQ(shown(), QColor(Qt::red));
  f.useDefColorCheck->setChecked(true);
  const gbfeat::Options o = f.options();
  EXPECT_EQ(o.includeKeys, (std::vector<std::string>{"CDS", "C_region"}));
  EXPECT_TRUE(o.useDefaultColour);
  EXPECT_EQ(o.defaultColour, 0x0000FF);
}

}  // namespace
