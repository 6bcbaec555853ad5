// NBRF/PIR reading and writing.
#include "doc_testing.h"
#include "harness/vectorpaths.h"
#include "harness/folders_fixture.h"

using namespace docs;
using doctest::DocTest;
using doctest::kLineEnds;
using doctest::withLineEnds;
using doctest::eolName;
using doctest::residuesOf;
using doctest::titlesOf;
using doctest::typesOf;
using Strings = std::vector<std::string>;

namespace {

// Reads small PIR texts into documents and saves documents as PIR, comparing titles, residues,
// types and the exact file text. A table drives the reading rules under each of the line ends,
// while the writer tests fill the fixture's document, answer or inspect its dialogs and look at
// the saved file. Two tests then read the saved text into a second document, which shows which
// parts of a title and its residues survive the trip.
class PirTest : public DocTest {};

// The three lists run in step, one entry per expected record; all are empty when nothing should be
// read. A types entry joins the type text and the residue class number, as in "DNA/1".
struct ReadCase {
  const char* name;
  std::string text;
  Strings titles, residues, types;
};

TEST_F(PirTest, ReadsTheTableOfCasesWithEveryLineEnd) {
  testing_support::onEachVectorPath([&] {
    // The line after a tag is a description and is skipped. A '*' ends a record only as its last
    // mark: "MK*LV E*" gives MK*LVE, and "MK*LV" without an end mark keeps its star. Titles stop
    // at the first blank, so "ABC1 more words" gives ABC1 and "  x" gives an empty title. Blanks
    // among residues are dropped but digits stay.
    const std::vector<ReadCase> cases = {
        {"protein over two lines", ">P1;ABC1\nsome description\nMKVLA EFGHI\nKLMNP*\n", {"ABC1"},
         {"MKVLAEFGHIKLMNP"}, {"Protein/0"}},
        {"a stop inside a record", ">P1;s\nd\nMK*LV E*\n>P1;t\nd\n*M*\n", {"s", "t"}, {"MK*LVE", "*M"},
         {"Protein/0", "DNA/1"}},
        {"no end mark", ">P1;s\nd\nMK*LV", {"s"}, {"MK*LV"}, {"Protein/0"}},
        {"second word on header", ">P1;ABC1 more words\ndesc\nMKVEF*\n", {"ABC1"}, {"MKVEF"}, {"Protein/0"}},
        {"nucleotides under P1 tag", ">P1;n1\nd\nACGT ACGT*\n", {"n1"}, {"ACGTACGT"}, {"DNA/1"}},
        {"lower-case tag ignored", ">p1;x\nd\nAC*\n>DL;y\nd\nGG*\n", {"y"}, {"GG"}, {"DNA/1"}},
        {"all tags", ">DL;a\nd\nA*\n>F1;b\nd\nC*\n>DC;c\nd\nG*\n>RL;d\nd\nT*\n>RC;e\nd\nA*\n>N1;f\nd\nC*\n>N3;g\nd\nG*\n",
         {"a", "b", "c", "d", "e", "f", "g"}, {"A", "C", "G", "T", "A", "C", "G"},
         Strings(7, "DNA/1")},
        {"no terminator", ">DL;a\nd\nACGT\n>DL;b\nd\nGG", {"a", "b"}, {"ACGT", "GG"}, {"DNA/1", "DNA/1"}},
        {"empty title", ">DL;  x\nd\nAC*", {""}, {"AC"}, {"DNA/1"}},
        {"tag without sequence", ">DL;a", {"a"}, {""}, {"DNA/1"}},
        {"digits kept", ">DL;a\nd\n1 ACGT 5*", {"a"}, {"1ACGT5"}, {"DNA/1"}},
        {"RNA mark", ">DL;a\nd\nACGU*\n>P1;b\nd\nMKVEF*", {"a", "b"}, {"ACGU", "MKVEF"}, {"RNA/1", "DNA/1"}},
        {"no tag", "nothing here\n", {}, {}, {}},
    };
    for (const auto& c : cases) {
      for (const auto& eol : kLineEnds) {
        SCOPED_TRACE(std::string(c.name) + " " + eolName(eol));
        AlignDocument d;
        readPir(d, withLineEnds(c.text, eol));
        EXPECT_EQ(titlesOf(d), c.titles);
        EXPECT_EQ(residuesOf(d), c.residues);
        EXPECT_EQ(typesOf(d), c.types);
      }
    }
  });
}

TEST_F(PirTest, ReadFinishesTheDocument) {
  doc.modified = true;
  // The document was marked as changed beforehand, so the read itself has to clear the mark.
  readPir(doc, ">DL;a\nd\nAC*\n");
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.counts, Strings{"1 total sequences"});
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(PirTest, WritesTagsLengthsAndTenGroups) {
  add("seqA", "ACGTACGTACGTACGTACGTACG");
  // Ten residues end a group but not a line, so a blank stands between them and the '*'.
  add("ten", "ACGTACGTAC");
  // Exactly 50 residues fill a line: no blank and no new line come before the '*'.
  add("fifty", std::string(50, 'C'));
  // Without residues the '*' follows directly on the description line.
  add("empty", "");
  // The protein class changes the tag to P1 and the unit to aa; the 55 residues wrap after 50.
  add("prot", std::string(55, 'M'), ClassProtein, "Protein");
  const auto file = path("out.pir");
  ASSERT_TRUE(writePir(doc, file));
  const std::string c10(10, 'C'), m10(10, 'M');
  EXPECT_EQ(slurp(file),
            ">DL;seqA\nseqA  23 bp\n ACGTACGTAC GTACGTACGT ACG*\n\n"
            ">DL;ten\nten  10 bp\n ACGTACGTAC *\n\n"
            ">DL;fifty\nfifty  50 bp\n " + c10 + " " + c10 + " " + c10 + " " + c10 + " " + c10 + "*\n\n"
            ">DL;empty\nempty  0 bp*\n\n"
            ">P1;prot\nprot  55 aa\n " + m10 + " " + m10 + " " + m10 + " " + m10 + " " + m10 + "\n MMMMM*\n\n");
  EXPECT_EQ(doc.formatCode, FormatPir);
  EXPECT_EQ(doc.fileName, file);
}

TEST_F(PirTest, ConsensusRowsAskAndAreLeftOut) {
  add("a", "AC");
  add("Consensus", "A?");
  // This flag, set by hand here, makes the row a consensus row for the writer.
  doc[1].consensusRow = true;
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(writePir(doc, path("n.pir")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("n.pir"))));
  dialogs.answerMessage(plat::Yes);
  ASSERT_TRUE(writePir(doc, path("y.pir")));
  // Only the ordinary row is in the file, and its length of 2 is unaffected by the row left out.
  EXPECT_EQ(slurp(path("y.pir")), ">DL;a\na  2 bp\n AC*\n\n");
}

// PHYLIP pads short names to ten columns: the padding is no part of the one-word name,
// only blanks inside a name become '_' (and only those are reported).
TEST_F(PirTest, PaddedNamesLoseTheirEndBlanksAndInnerBlanksBecomeUnderscores) {
  ASSERT_TRUE(readPhylip4(doc, slurp(testing_support::fixture("documents/padded_names.phy"))));
  // The titles still have their fill here, so the writer is what has to remove it.
  ASSERT_EQ(titles(), (Strings{"Turkey    ", "Salmo gair", "H. Sapiens"}));
  // A tab at the start is trimmed like a blank, and a title of blanks only becomes an empty name
  // after the tag.
  add(" \tlead", "AC");
  add("   ", "AC");
  ASSERT_TRUE(writePir(doc, path("p.pir")));
  const std::string out = slurp(path("p.pir"));
  for (const char* line : {">DL;Turkey\n", ">DL;Salmo_gair\n", ">DL;H._Sapiens\n", ">DL;lead\n", ">DL;\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  // Trimmed titles such as "Turkey" are not reported; the list names just the two in which a blank
  // was replaced, in row order.
  EXPECT_EQ(dialogs.messageTexts(),
            Strings{"NBRF/PIR names are one word: titles with blanks were saved as Salmo_gair, H._Sapiens."});
  AlignDocument back;
  readPir(back, out);
  // The record with the empty name is still read as a record, so five titles come back.
  EXPECT_EQ(titlesOf(back), (Strings{"Turkey", "Salmo_gair", "H._Sapiens", "lead", ""}));
}

TEST_F(PirTest, RoundTrip) {
  // 75 characters wrap after 50, and the two gaps stand at the very end, right before the '*',
  // where they must not be lost.
  add("n1", std::string(73, 'G') + "--");
  add("p1", "MKVEFLLQ-", ClassProtein, "Protein");
  ASSERT_TRUE(writePir(doc, path("rt.pir")));
  AlignDocument back;
  readPir(back, slurp(path("rt.pir")));
  ASSERT_EQ(back.seqCount(), 2);
  EXPECT_EQ(back[0].data.residues, doc[0].data.residues);
  EXPECT_EQ(back[1].data.residues, doc[1].data.residues);
  EXPECT_EQ(back[1].title, "p1");
  EXPECT_EQ(back[1].typeText, "Protein");
}

}  // namespace
