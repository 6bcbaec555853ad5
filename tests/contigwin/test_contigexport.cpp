// What the contig window's exports write, on small documents: GenBank, FASTA and the
// project file byte for byte and read back (by the program's readers and by Biopython),
// and the NEXUS export's matrix and codon-position lines.
#include "contigwin/contigexport.h"
#include "contigwin/contignexus.h"

#include "documents/aligndocument.h"
#include "documents/featurekeys.h"
#include "documents/projectfile.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>

using testing_support::readText;
using testing_support::writeText;

namespace {

// Copies the names out as owned strings, the form genBankText takes. The array index is a
// feature's keyIndex: these tests rely on 10 being CDS and 17 being exon.
std::array<std::string, 68> keyNames() {
  std::array<std::string, 68> k;
  for (int i = 0; i < 68; ++i) k[size_t(i)] = std::string(docs::kFeatureKeyNames[size_t(i)]);
  return k;
}

// Column positions are simply set to the residue positions, which is true only of a row without
// gaps up to the feature's end. On a gapped row they are not real columns, so a test there has to
// rest on trueStart and trueEnd.
docs::annotationStruct feature(int key, int trueStart, int trueEnd, std::string name = {}, std::string desc = {}) {
  docs::annotationStruct a;
  a.keyIndex = key;
  a.trueStart = trueStart;
  a.trueEnd = trueEnd;
  a.alignStart = trueStart;
  a.alignEnd = trueEnd;
  a.name = std::move(name);
  a.description = std::move(desc);
  return a;
}

// Returns the row inside the document, not a copy, so flags and features set on it reach the
// export. The project file test still reads its first reference after two more rows were added, so
// existing rows must stay in place as the document grows.
contig::seqStruct& add(contig::ContigDocument& doc, const std::string& title, const std::string& text) {
  doc.addSequence(title, docs::SharedText(text));
  return doc.row(doc.rowCount() - 1);
}

// Runs Debian's python3 on a script; its standard output. Each call has its own script file: ctest runs
// these tests in parallel processes, and a shared script file let one test run another's check.
std::string python(const std::string& script) {
  std::string out;
  // A writable array, because mkstemp replaces the six X's in place with the name it made.
  char name[] = "/tmp/contigexport_checkXXXXXX";
  const int fd = ::mkstemp(name);
  // A failed set-up gives an empty string, which no caller expects, so the comparison fails
  // instead of passing unnoticed.
  if (fd < 0) return out;
  const bool written = ::write(fd, script.data(), script.size()) == ssize_t(script.size());
  ::close(fd);
  if (written) {
    // Standard error is folded into the result, so a Python traceback shows up in the failed
    // comparison. A mere warning would also break an exact match.
    if (FILE* p = ::popen(("/usr/bin/python3 " + std::string(name) + " 2>&1").c_str(), "r")) {
      char buf[512];
      while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      ::pclose(p);
    }
  }
  ::unlink(name);
  return out;
}

struct ContigExportTest : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  contig::ContigDocument doc;
  std::string path(const std::string& name) { return folders.root() + "/" + name; }
};

TEST_F(ContigExportTest, GenBankRecordsWithCommentsFeaturesAndPlainBases) {
  auto& s = add(doc, "std", "ACGTA");
  s.isStandard = true;
  // The first feature has no name and is exported as "unnamed". The second has a two-line
  // description, which becomes a second /note whose continuation line is indented to the qualifier
  // column.
  s.annotations = {feature(10, 1, 3), feature(17, 2, 4, "ex1", "first line\nsecond")};
  // A base the user typed is stored as 256 minus its character: the file has the letter.
  std::string typed = "AC";
  // 'T' is 84, so the stored byte is 172; the ORIGIN line of c1 must show ACT.
  typed += char(256 - 'T');
  add(doc, "c1", typed);
  auto& cons = add(doc, "cons", "A C");
  cons.isConsensus = true;
  // This feature must not reach the file: the expected consensus record goes from COMMENT straight
  // to ORIGIN.
  cons.annotations = {feature(10, 1, 2)};
  EXPECT_TRUE(contigexport::consensusHasBlanks(doc));
  const std::string expected =
      "LOCUS       std       5 bp\n"
      "DEFINITION  std     5 bp\n"
      "COMMENT     Sequence number 1\n"
      "            Standard Sequence\n"
      "FEATURES             Location/Qualifiers\n"
      "     CDS             1..3\n"
      "                     /note=\"unnamed\"\n"
      "     exon            2..4\n"
      "                     /note=\"ex1\"\n"
      "                     /note=\"first line\n"
      "                     second\"\n"
      "ORIGIN\n"
      "        1 ACGTA \n"
      "//\n"
      "LOCUS       c1       3 bp\n"
      "DEFINITION  c1     3 bp\n"
      "COMMENT     Sequence number 2\n"
      "ORIGIN\n"
      "        1 ACT\n"
      "//\n"
      "LOCUS       cons       3 bp\n"
      "DEFINITION  cons     3 bp\n"
      "COMMENT     Sequence number 3\n"
      "            Consensus Sequence\n"
      "ORIGIN\n"
      "        1 A?C\n"
      "//\n";
  EXPECT_EQ(contigexport::genBankText(doc, keyNames()), expected);
  // The window's consensus row keeps its blank.
  EXPECT_EQ(doc.row(2).sequence().view(), "A C");
}

TEST_F(ContigExportTest, FastaRowsOfFiftySkipConsensusAndReadBackInBiopython) {
  // A hundred bases fill exactly two lines of fifty, the boundary case for the line breaking.
  std::string hundred;
  for (int i = 0; i < 25; ++i) hundred += "ACGT";
  add(doc, "std", hundred).isStandard = true;
  std::string typed = "GG";
  typed += char(193);  // a typed '?'
  add(doc, "c1", typed);
  // Typed bases inside a whole line of fifty, not only in the last one.
  std::string wide = hundred.substr(0, 55);
  // Index 10 falls in the full first line and index 52 is the third base of the five-base
  // remainder, so both ways of writing a line must turn the byte back into '?'.
  wide[10] = wide[52] = char(193);
  add(doc, "c2", wide);
  add(doc, "cons", "NN").isConsensus = true;
  ASSERT_TRUE(contigexport::writeFasta(doc, path("out.fas")));
  std::string plainWide = hundred.substr(0, 55);
  plainWide[10] = plainWide[52] = '?';
  // A length that is an exact multiple of fifty leaves an empty line after the record: 100 bases
  // give two full lines and a blank one, while 3 and 55 give none.
  const std::string expected = ">std  100 bp\n" + hundred.substr(0, 50) + "\n" + hundred.substr(50) + "\n\n" +
                               ">c1  3 bp\nGG?\n" + ">c2  55 bp\n" + plainWide.substr(0, 50) + "\n" +
                               plainWide.substr(50) + "\n";
  EXPECT_EQ(readText(path("out.fas")), expected);
  EXPECT_EQ(python("from Bio import SeqIO\n"
                   "for r in SeqIO.parse('" + path("out.fas") + "', 'fasta'): print(r.id, len(r.seq))\n"),
            "std 100\nc1 3\nc2 55\n");
}

TEST_F(ContigExportTest, ProjectFileVersionTwoReadsBackThroughTheAlignmentReader) {
  auto& s = add(doc, "std", "ACGT-A");
  s.isStandard = true;
  s.annotations = {feature(10, 2, 4, "gene", "note"), feature(17, 1, 1)};
  s.annotations[0].color = 0x123456;
  s.annotations[0].shape = 2;
  std::string typed = "A";
  // 'C' is 67, so the byte is 189; it must read back as a plain C.
  typed += char(256 - 'C');
  add(doc, "c1", typed);
  add(doc, "cons", "AC").isConsensus = true;
  const std::string bytes = contigexport::projectFileBytes(doc);
  ASSERT_EQ(bytes.substr(0, 24), "**Tervala Project File02");
  writeText(path("p.tvl"), bytes);
  docs::AlignDocument back;
  ASSERT_EQ(docs::readProject(back, path("p.tvl")), docs::ProjectRead::Read);
  // Stops the test here if rows are lost, since the checks below index back[0] to back[2].
  ASSERT_EQ(back.seqCount(), 3);
  EXPECT_EQ(back[0].title, "std");
  EXPECT_EQ(back[0].data.residues.view(), "ACGT-A");
  EXPECT_EQ(back[1].data.residues.view(), "AC");
  EXPECT_TRUE(back[2].consensusRow);
  ASSERT_EQ(back[0].annotations.size(), 2u);
  EXPECT_EQ(back[0].annotations[0], s.annotations[0]);
  EXPECT_EQ(back[0].annotations[1], s.annotations[1]);
}

TEST_F(ContigExportTest, GenBankReadsBackInBiopython) {
  add(doc, "std", "ACGTACGTAC").isStandard = true;
  doc.row(0).annotations = {feature(10, 1, 9, "orf")};
  // The outer blanks are dropped and the inner ones become underscores in the LOCUS name, while
  // DEFINITION keeps even the outer blanks.
  add(doc, " c1 of run 7 ", "ACGTACGTACGGGGG");
  const std::string text = contigexport::genBankText(doc, keyNames());
  // The LOCUS name is one word; the title stays whole on DEFINITION.
  EXPECT_NE(text.find("LOCUS       c1_of_run_7       15 bp\nDEFINITION   c1 of run 7      15 bp\n"), std::string::npos);
  writeText(path("out.gb"), text);
  // Biopython counts starts from zero and leaves the end out, so 1..9 prints as 0, 9. Warnings are
  // silenced because python() would mix them into the compared text.
  EXPECT_EQ(python("import warnings\nwarnings.simplefilter('ignore')\nfrom Bio import SeqIO\n"
                   "for r in SeqIO.parse('" + path("out.gb") + "', 'genbank'):\n"
                   "  print(r.name, len(r.seq), [(f.type, int(f.location.start), int(f.location.end), "
                   "f.qualifiers.get('note')) for f in r.features])\n"),
            "std 10 [('CDS', 0, 9, ['orf'])]\nc1_of_run_7 15 []\n");
}

// ---- NEXUS -------------------------------------------------------------------------------------

struct NexusTest : ContigExportTest {
  contignexus::Settings settings;
  contignexus::Choice choice;
  // The header shows the version text and the full path; the line that opens the sequence data
  // shows only the file name, run.caf.
  contignexus::Context context{"Velmora version test", "/data/run.caf", "1/2/2026 10:00"};
  std::vector<std::string> lines() { return contignexus::nexusLines(doc, settings, choice, context); }
  // toColumns switches from residue numbers to alignment columns; section1 picks which reading
  // frame is the default for a row without features.
  std::vector<std::string> codons(const contig::seqStruct& r, bool toColumns = false, bool section1 = true) {
    return contignexus::codonPositionLines(r, choice, toColumns, section1);
  }
};

TEST_F(NexusTest, CodonPositionLines) {
  contig::seqStruct row;
  row.seqData.sequence = docs::SharedText(std::string(40, 'C'));
  // Expected ranges come out in ascending order though the features are given as 20..28 before
  // 1..9. Codon position 1 of 1..9 takes residues 1, 4 and 7, written 1-7\3; positions 2 and 3 are
  // shifted by one and two. A "." stands for the last character when no coding feature sets an
  // end.
  struct Case {
    const char* what;
    std::vector<docs::annotationStruct> features;
    int key;
    std::vector<std::string> expected;
  } cases[] = {
      {"two CDS, absolute",
       {feature(10, 20, 28), feature(10, 1, 9)},
       10,
       {"   1: 1-7\\3 20-26\\3,", "   2: 2-8\\3 21-27\\3,", "   3: 3-9\\3 22-28\\3", ";"}},
      {"no features", {}, 10, {"   1: 1-.\\3,", "   2: 2-.\\3,", "   3: 3-.\\3", ";"}},
      // Intron features alone still end the block with position lines and ";".
      {"introns only", {feature(20, 3, 6)}, 10, {"   N: 3-6,", "   1: 1-.\\3,", "   2: 2-.\\3,", "   3: 3-.\\3", ";"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    row.annotations = c.features;
    choice.codingKey = c.key;
    EXPECT_EQ(codons(row), c.expected);
  }
  // Exon with its first ATG at residue 5: the listing starts there.
  row.seqData.sequence = docs::SharedText("CCCCatgCCCCCCCCCCCCCCCCCCCCCCCCCCCC");
  // The start codon is in lower case, so the search must ignore case. From residue 5 in steps of
  // three, the last first-position residue within 1..30 is 29.
  row.annotations = {feature(17, 1, 30)};
  choice.codingKey = contignexus::kExonKey;
  EXPECT_EQ(codons(row)[0], "   1: 5-29\\3,");
  // Section 2's defaults without features.
  row.annotations.clear();
  // Here the first base counts as codon position 2, so position 1 first occurs at 3.
  EXPECT_EQ(codons(row, false, false), (std::vector<std::string>{"   1: 3-.\\3,", "   2: 1-.\\3,", "   3: 2-.\\3", ";"}));
}

TEST_F(NexusTest, AlignmentPositionsFollowTheStandardsColumns) {
  contig::seqStruct row;
  row.seqData.sequence = docs::SharedText("--ACG-TACGTA");
  row.annotations = {feature(10, 1, 7)};
  // Residues 1, 4 and 7 stand in columns 3, 7 and 10.
  EXPECT_EQ(codons(row, true)[0], "   1: 3-10\\3,");
}

TEST_F(NexusTest, MatrixBlocksTerminalGapsAndBiopythonReadsIt) {
  // 130 columns make two blocks of sixty and a third of ten.
  std::string std130(130, 'A');
  add(doc, "standard", std130).isStandard = true;
  doc.row(0).annotations = {feature(10, 1, 9)};
  // This row is 126 columns long: gaps at 1-2, C up to 122, a gap at 123, G at 124 and gaps at
  // 125-126. The four columns it lacks up to 130 are filled with '?', just like its end gaps.
  add(doc, "c1", "--" + std::string(120, 'C') + "-G--");
  add(doc, "contig2", std::string(130, 'G'));
  add(doc, "c3", "TT-T");
  add(doc, "consensus", std::string(130, 'N')).isConsensus = true;
  const auto out = lines();
  // Guards the fixed indexes below, which reach 28.
  ASSERT_GT(out.size(), 30u);
  EXPECT_EQ(out[0], "#NEXUS");
  EXPECT_EQ(out[1], "[Velmora version test]");
  EXPECT_EQ(out[2], "[File: /data/run.caf]");
  // Of the five rows, the standard and the consensus are left out of the matrix, which leaves
  // three taxa.
  EXPECT_EQ(out[11], "DIMENSIONS  NTAX=3 NCHAR=130;");
  EXPECT_EQ(out[16], "[Begin sequence data for run.caf]");
  // Block 1: four groups of 15; leading gaps of c1 are '?'.
  EXPECT_EQ(out[18], "c1         ??CCCCCCCCCCCCC CCCCCCCCCCCCCCC CCCCCCCCCCCCCCC CCCCCCCCCCCCCCC");
  EXPECT_EQ(out[20], "c3         TT-T??????????? ??????????????? ??????????????? ???????????????");
  EXPECT_EQ(out[21], "");
  // The third block holds ten columns; c1's inner gap stays '-', its trailing ones are '?'.
  EXPECT_EQ(out[26], "c1         CC-G??????");
  EXPECT_EQ(out[28], "c3         ??????????");
  std::string text;
  for (const auto& l : out) text += l + "\n";
  writeText(path("out.nex"), text);
  EXPECT_EQ(python("from Bio.Nexus import Nexus\n"
                   "n = Nexus.Nexus('" + path("out.nex") + "')\n"
                   "print(n.ntax, n.nchar, sorted(n.matrix.keys()))\n"),
            "3 130 ['c1', 'c3', 'contig2']\n");
}

}  // namespace
