// GenBank reading and writing.
#include "doc_testing.h"
#include "harness/vectorpaths.h"
#include "harness/folders_fixture.h"

#include "documents/featurekeys.h"
#include "documents/gbfeatures.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "platform/errors.h"
#include "platform/stringlist.h"

#include <random>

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

// Opens the file in binary mode so that its CR LF line ends reach the reader unchanged on every
// platform; the header checks compare them literally. A file that cannot be opened gives an empty
// string and no error here, so the caller's own assertions have to notice it.
std::string fixture(const std::string& name) {
  std::ifstream f(std::string(VELMORA_FIXTURES) + "/documents/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}


// Adds only a shorthand for the writer on top of the shared document, recording host and scripted
// dialogs. Cases that need an untouched document make a local AlignDocument, since reading adds to
// the records already present.
class GenBankTest : public DocTest {
 protected:
  // With false the table stored in the record is the base, and the features are merged into it.
  // With true the table is built from the annotations alone and the stored text is left out. The
  // text is returned as a string, so no file is needed to check the layout.
  std::string written(bool fromAnnotations = false) { return genBankText(doc, fromAnnotations); }
};

// The three lists run in parallel, one item for each record expected. Empty lists mean that the
// text holds no record, which is still a successful read: readGenBank has to return true for those
// cases as well.
struct ReadCase {
  const char* name;
  std::string text;
  Strings titles, residues, types;
};

// Runs the whole table once per vector path and, within that, once per line end, so the same
// titles, residues and types must come out of every combination.
TEST_F(GenBankTest, ReadsTheTableOfCasesWithEveryLineEnd) {
  testing_support::onEachVectorPath([&] {
    // The two strings straddle the limit for guessing the type. Here the protein letter e is
    // residue 899, the last one that counts, and the ten u's follow from residue 900. Without the
    // limit this would be RNA, as in the "eau" case, because U after the last protein letter wins.
    const std::string protein899 = std::string(898, 'a') + "e" + std::string(10, 'u');
    // The counterpart: 899 a's come first, so the e is residue 900 and no longer counts. The
    // record stays DNA, although the e is still kept among the residues.
    const std::string late = std::string(899, 'a') + "e";
    const std::vector<ReadCase> cases = {
        {"numbered blocks", "ORIGIN\n        1 acgta cgtac\n       11 gg\n//\n", {""}, {"acgtacgtacgg"}, {"DNA/1"}},
        {"digit after the first blank is a residue", "ORIGIN\n1 a1c 2\n//\n", {""}, {"a1c2"}, {"DNA/1"}},
        {"gaps and stars kept", "ORIGIN\n1 ac-g.t~*\n//\n", {""}, {"ac-g.t~*"}, {"DNA/1"}},
        {"no ORIGIN, no record", "LOCUS x\nDEFINITION  y\n//\n", {}, {}, {}},
        {"protein letter", "ORIGIN\n1 mkvlq\n//\n", {""}, {"mkvlq"}, {"Protein/0"}},
        {"U after the last protein letter", "ORIGIN\n1 eau\n//\n", {""}, {"eau"}, {"RNA/1"}},
        {"protein letter after U", "ORIGIN\n1 uae\n//\n", {""}, {"uae"}, {"Protein/0"}},
        {"only the first 899 residues decide", "ORIGIN\n" + late + "\n//\n", {""}, {late}, {"DNA/1"}},
        {"899th decides, later U ignored", "ORIGIN\n" + protein899 + "\n//\n", {""}, {protein899}, {"Protein/0"}},
        {"title from DEFINITION up to two blanks", "DEFINITION  Homo sapiens gene  rest\nORIGIN\n1 a\n//\n",
         {"Homo sapiens gene"}, {"a"}, {"DNA/1"}},
        {"TITLE replaces, ends at three blanks",
         "DEFINITION  def title\nTITLE       my  own title   junk\nORIGIN\n1 a\n//\n", {"my  own title"}, {"a"},
         {"DNA/1"}},
        {"TITLE before DEFINITION kept", "TITLE       first\nDEFINITION  second\nORIGIN\n1 a\n//\n", {"first"},
         {"a"}, {"DNA/1"}},
        {"two entries, texts emptied between", "DEFINITION  one\nORIGIN\n1 aa\n//\nORIGIN\n1 me\n//\n", {"one", ""},
         {"aa", "me"}, {"DNA/1", "Protein/0"}},
        {"entry without ORIGIN joins the next", "DEFINITION  one\n//\nDEFINITION  two\nORIGIN\n1 a\n//\n", {"one"},
         {"a"}, {"DNA/1"}},
        {"keyword letters mid-line are not keywords", "LOCUS x\nVERSION     ORIGIN COM ACC\nORIGIN\n1 ac\n//\n",
         {""}, {"ac"}, {"DNA/1"}},
        {"ORIGIN without end line", "ORIGIN\n1 acg", {""}, {"acg"}, {"DNA/1"}},
        // An indented line goes on the text above it; the open says the file holds no sequence.
        {"ORIGIN indented by one blank", "LOCUS       x\nDEFINITION  y.\n ORIGIN\n        1 acgt\n//\n", {}, {}, {}},
    };
    for (const auto& c : cases) {
      for (const auto& eol : kLineEnds) {
        SCOPED_TRACE(std::string(c.name) + " " + eolName(eol));
        // A new document for every case and line end, because the reader appends: records of an
        // earlier round would otherwise show up in the lists compared below.
        AlignDocument d;
        EXPECT_TRUE(readGenBank(d, withLineEnds(c.text, eol)));
        EXPECT_EQ(titlesOf(d), c.titles);
        EXPECT_EQ(residuesOf(d), c.residues);
        EXPECT_EQ(typesOf(d), c.types);
        // The flag is up only during the read and has to be down afterwards, also when the text
        // gave no record.
        EXPECT_FALSE(d.loading);
      }
    }
  });
}

// Pins what ends up in which field of a full entry. The collected blocks keep their keyword, their
// columns and a final line end, while locus has no line end and accession lacks its keyword. The
// writer relies on these differences when it puts the keywords back.
TEST_F(GenBankTest, KeepsTheHeaderTextsOfAStandardEntry) {
  ASSERT_TRUE(readGenBank(doc, fixture("two_entries.gb")));
  ASSERT_EQ(doc.seqCount(), 2);
  const seqStruct& d = doc[0];
  // The title takes only the first line of the definition; the continuation line is found in the
  // definition field alone.
  EXPECT_EQ(d.title, "Synthetic test construct vlm1, partial sequence");
  EXPECT_EQ(d.locus, "LOCUS       VLM0001                  120 bp    DNA     linear   SYN 01-JAN-2024");
  EXPECT_EQ(d.definition,
            "DEFINITION  Synthetic test construct vlm1, partial sequence\r\n            spanning two lines.\r\n");
  EXPECT_EQ(d.accession, "VLM0001VLM0009\r\nVERSION     VLM0001.1");  // the VERSION line goes with it
  EXPECT_EQ(d.keywords, "KEYWORDS    test; synthetic.\r\n");
  EXPECT_EQ(d.source,
            "SOURCE      synthetic construct\r\n  ORGANISM  synthetic construct\r\n"
            "            other sequences; artificial sequences.\r\n");
  // Both reference blocks, and the COMPLEMENT in a title is no keyword.
  EXPECT_EQ(d.reference,
            "REFERENCE   1  (bases 1 to 120)\r\n  AUTHORS   Doe,J. and Roe,R.\r\n  TITLE     A first study\r\n"
            "  JOURNAL   Unpublished\r\nREFERENCE   2  (bases 1 to 60)\r\n  AUTHORS   Poe,E.\r\n"
            "  TITLE     Accurate COMPLEMENT of things\r\n  JOURNAL   Submitted (01-JAN-2024) Nowhere\r\n");
  EXPECT_EQ(d.comment, "COMMENT     Made by hand for the reader's tests.\r\n");
  // The header line is 40 characters, its CR LF makes 42, and three more blanks reach into the
  // first key line. The check therefore also shows that no blank line or second header was put in
  // between.
  EXPECT_EQ(d.features.substr(0, 45), "FEATURES             Location/Qualifiers\r\n   ");
  EXPECT_NE(d.features.find("     CDS             join(10..30,40..90)\r\n"), std::string::npos);
  // The last 20 characters are the 18 of the qualifier plus CR LF, so the table must end there and
  // hold nothing of the lines after it.
  EXPECT_EQ(d.features.substr(d.features.size() - 20), "/translation=\"MKV\"\r\n");
  EXPECT_EQ(d.data.residues.size(), 120u);
  EXPECT_EQ(d.typeText, "DNA");
  EXPECT_TRUE(d.pidNid.empty());
  EXPECT_FALSE(d.changed);

  const seqStruct& p = doc[1];
  EXPECT_EQ(p.title, "hypothetical protein vlmP [synthetic construct].");
  EXPECT_EQ(p.typeText, "Protein");
  EXPECT_EQ(p.data.residueClass, ClassProtein);
  EXPECT_EQ(p.data.residues.size(), 64u);
  EXPECT_EQ(p.dbSource, "DBSOURCE    accession VLM0001.1\r\n");
  // The first line is 33 characters long, so the 34th is its CR: the cut falls inside the line end
  // on purpose and shows that the text was stored with CR LF.
  EXPECT_EQ(p.reference.substr(0, 34), "REFERENCE   1  (residues 1 to 64)\r");
}

TEST_F(GenBankTest, CollectedTextsGetCrLfWhateverTheFileUsed) {
  const std::string text = "DEFINITION  a\n            b\nKEYWORDS    k\nCOMMENT     c\nORIGIN\n1 a\n//\n";
  // Texts from a file with plain LF keep LF; for the other line ends in the list the collected
  // texts hold CR LF. Code that compares stored texts must therefore allow for both, for example
  // by splitting them into lines first.
  for (const auto& eol : kLineEnds) {
    SCOPED_TRACE(eolName(eol));
    AlignDocument d;
    readGenBank(d, withLineEnds(text, eol));
    ASSERT_EQ(d.seqCount(), 1);
    const std::string lf = eol == "\n" ? "\n" : "\r\n";
    EXPECT_EQ(d[0].definition, "DEFINITION  a" + lf + "            b" + lf);
    EXPECT_EQ(d[0].keywords, "KEYWORDS    k" + lf);  // also at the very end
    EXPECT_EQ(d[0].comment, "COMMENT     c" + lf);
  }
}

// A mask line names the record it stands in, but that record exists only once its ORIGIN has been
// read. The index must be set then and not when the line is met, or an entry without residues
// would leave an index pointing past the last record.
TEST_F(GenBankTest, MaskLinesSetTheMasksOnlyForRecordsThatExist) {
  struct Case {
    const char* name;
    std::string text;
    // Zero-based record numbers, with -1 for no mask. In "TITLE mask keeps a set mask", SQM makes
    // record 0 the sequence mask; the later title leaves that alone and fills only the free
    // numbering mask with 1. In "SQM replaces a set mask", the second SQM moves the index from 0
    // to 1.
    int seqMask, numberingMask;
  };
  const std::vector<Case> cases = {
      {"TITLE mask sets both", "ORIGIN\n1 a\n//\nTITLE       Mask\nORIGIN\n1 *\n//\n", 1, 1},
      {"SQM only", "ORIGIN\n1 a\n//\nSQM\nORIGIN\n1 *\n//\n", 1, -1},
      {"NBM only", "NBM\nORIGIN\n1 a\n//\n", -1, 0},
      {"SQM replaces a set mask", "SQM\nORIGIN\n1 a\n//\nSQM\nORIGIN\n1 a\n//\n", 1, -1},
      {"TITLE mask keeps a set mask", "SQM\nORIGIN\n1 a\n//\nTITLE       MASK\nORIGIN\n1 a\n//\n", 0, 1},
      {"mask line of an entry without residues", "ORIGIN\n1 a\n//\nSQM\nNBM\n", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlignDocument d;
    readGenBank(d, c.text);
    EXPECT_EQ(d.seqMaskIndex, c.seqMask);
    EXPECT_EQ(d.numberingMaskIndex, c.numberingMask);
  }
}

TEST_F(GenBankTest, ShowsProgressAndStopsWhenTheWindowIsClosed) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "ORIGIN\n1 ac\n//\n";
  // Set beforehand so that the check after the read proves that reading clears the flag, and not
  // merely that nothing set it.
  doc.modified = true;
  EXPECT_TRUE(readGenBank(doc, text));
  EXPECT_EQ(doc.seqCount(), 250);
  // Messages are handled once per record, which is what lets a user close the window during a long
  // read. The counter text is shown more rarely: every 100 records and once at the end with the
  // total.
  EXPECT_EQ(host.messagesRun, 250);
  EXPECT_EQ(host.counts, (Strings{"100 sequences loaded ...", "200 sequences loaded ...", "250 total sequences"}));
  EXPECT_EQ(host.repaints, 2);  // the first screen at 200, then the end
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(host.closes, 0);

  // The second half has its own document and host, so the counters start at zero and the close
  // count belongs to this read alone.
  AlignDocument d;
  doctest::RecordingHost h;
  d.setHost(&h);
  // The callback runs from inside the read. Once the third record is in, it lowers loading, which
  // the reader checks after handling messages. The read then stops with 3 of the 250 records,
  // closes the window once and returns false, which tells the caller that the user ended it.
  h.onProcessMessages = [&] {
    if (d.seqCount() == 3) d.loading = false;  // the window's close handler
  };
  EXPECT_FALSE(readGenBank(d, text));
  EXPECT_EQ(d.seqCount(), 3);
  EXPECT_EQ(h.closes, 1);
  EXPECT_FALSE(d.loading);
}

// The document is filled to one below the limit, so the first entry takes the last place and the
// second one finds none. The reader reports this in a dialog and leaves by an exception; the
// records that fitted stay in the document.
TEST_F(GenBankTest, TheLimitKeepsWhatWasReadAndEndsTheRead) {
  for (int i = 0; i < kMaxSequences - 1; ++i) doc.addSequence("r", "a", "DNA", ClassNucleotide);
  EXPECT_THROW(readGenBank(doc, "ORIGIN\n1 a\n//\nORIGIN\n1 c\n//\nORIGIN\n1 g\n//\n"), plat::SilentAbort);
  EXPECT_EQ(doc.seqCount(), kMaxSequences);
  EXPECT_EQ(dialogs.messageTexts(), Strings{"You've reached the maximum number of sequences supported: 20000"});
  // The exception must not leave the document marked as loading, and the final count is still
  // shown, so the clean-up has to run on this way out as well as on the normal one.
  EXPECT_FALSE(doc.loading);
  EXPECT_EQ(host.counts.back(), "20000 total sequences");
}

// ---------------------------------------------------------------- writing

TEST_F(GenBankTest, WritesARecordWithoutHeadersInTheFixedLayout) {
  // Neither record has stored header texts, so every line is made from the title, the residues and
  // the class. Nucleotides are counted in bp and proteins in aa.
  add("one", "ACGTACGTACGT");
  add("prot", "MKV", ClassProtein, "Protein");
  // Each mask index points at a different record, so SQM has to appear only in the first and NBM
  // only in the second. Both stand between TITLE and ORIGIN, where the reader meets them before
  // the record is made.
  doc.seqMaskIndex = 0;
  doc.numberingMaskIndex = 1;
  EXPECT_EQ(written(),
            "LOCUS       one       12 bp\n"
            "DEFINITION  one     12 bp\n"
            "TITLE       one\n"
            "SQM\n"
            "ORIGIN\n"
            "\n"
            "        1 ACGTA CGTAC GT\n"
            "//\n"
            "LOCUS       prot       3 aa\n"
            "DEFINITION  prot     3 aa\n"
            "TITLE       prot\n"
            "NBM\n"
            "ORIGIN\n"
            "\n"
            "        1 MKV\n"
            "//\n");
}

// Looks at lengths around the two groupings: lines of 50 residues and blocks of 5. Each line
// starts with the number of its first residue, right-aligned in nine columns, so 51 residues give
// a second line numbered 51 and 1000 give a last line numbered 951.
TEST_F(GenBankTest, ResidueLinesHoldFiftyInBlocksOfFive) {
  struct Case {
    size_t length;
    std::string lastLine;
  };
  const std::vector<Case> cases = {
      {50, "        1 aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa"},
      {51, "       51 a"},
      {55, "       51 aaaaa "},  // a last line ending on a block keeps its blank
      {1000, "      951 aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa"},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    AlignDocument d;
    d.addSequence("x", std::string(c.length, 'a'), "DNA", ClassNucleotide);
    const std::string out = genBankText(d, false);
    // The last residue line lies between the line end before the closing // and the line end
    // before that. For length 0 the two are neighbours, since only the blank line below ORIGIN is
    // there, and the piece cut out is empty.
    const size_t end = out.rfind("\n//\n");
    ASSERT_NE(end, std::string::npos);
    const size_t start = out.rfind("\n", end - 1) + 1;
    EXPECT_EQ(out.substr(start, end - start), c.lastLine);
    // Six lines do not depend on the length: LOCUS, DEFINITION, TITLE, ORIGIN, the blank line and
    // the closing //. The rest is the length divided by 50, rounded up: 51 residues give (51 + 49)
    // / 50 = 2 lines, so 8 in all, while 0 gives 49 / 50 = 0.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6 + long((c.length + 49) / 50));
  }
}

// A mask row has a class of its own, neither nucleotide nor protein. Its length is given in aa and
// not in bp, but its identifier goes on a NID line, the same keyword a nucleotide record gets.
TEST_F(GenBankTest, MaskRowsAreWrittenAsAminoAcidsWithNid) {
  doc.addSequence("Mask", "****", "Sequence Mask", ClassSequenceMask, HeaderTexts{.pidNid = "g1"});
  const std::string out = written();
  EXPECT_NE(out.find("LOCUS       Mask       4 aa\n"), std::string::npos);
  EXPECT_NE(out.find("NID         g1\n"), std::string::npos);
}

// Gives the writer headers with irregular columns and line ends and compares the whole output, so
// the order of the blocks is pinned too: TITLE comes from the record's title and stands between
// DEFINITION and ACCESSION.
TEST_F(GenBankTest, StoredHeadersComeBackReindented) {
  HeaderTexts h;
  h.locus = "LOCUS       X 4 bp";
  h.definition = "DEFINITION  first\n   second";  // no line end at the end
  // The accession is stored without its keyword and the writer supplies it. The same holds for the
  // comment below, which here is bare text.
  h.accession = "AB1";
  h.pidNid = "g7";
  h.keywords = "KEYWORDS    k.\r\n";
  h.source = "SOURCE      s\r\n  ORGANISM  o\r\n      tax.\r\n";
  // Sub-keywords the writer knows are moved to their own column whatever they came with: TITLE
  // goes from five blanks to two, PUBMED from two to three. Each REFERENCE line starts a new block
  // at the line's start.
  h.reference = "REFERENCE   1\r\n  AUTHORS   A.\r\n     TITLE T\r\n  PUBMED   9\r\nREFERENCE   2\r\n  JOURNAL J\r\n";
  h.comment = "note only";
  // The key line moves from two blanks to the standard five. The qualifier below it moves from six
  // blanks to five, well short of the 21 of a regular qualifier, so that it reads back the way it
  // was read the first time.
  h.features = "FEATURES             Location/Qualifiers\r\n  gene 1..4\r\n      /gene=\"g\"\r\n"
               "                     /note=\"a\r\n                     protein x\"\r\n";
  doc.addSequence("t", "acgt", "DNA", ClassNucleotide, h);
  EXPECT_EQ(written(),
            "LOCUS       X 4 bp\n"
            "DEFINITION  first\n"
            "            second\n"
            "TITLE       t\n"
            "ACCESSION   AB1\n"
            "NID         g7\n"
            "KEYWORDS    k.\n"
            "SOURCE      s\n"
            "  ORGANISM  o\n"  // sub-keywords stay in their column
            "            tax.\n"
            "REFERENCE   1\n"
            "  AUTHORS   A.\n"
            "  TITLE T\n"
            "   PUBMED   9\n"
            "REFERENCE   2\n"
            "  JOURNAL J\n"
            "COMMENT     note only\n"
            "FEATURES             Location/Qualifiers\n"
            "     gene 1..4\n"
            "     /gene=\"g\"\n"  // too little indented for a qualifier of the gene: it stays so
            "                     /note=\"a\n"
            "                     protein x\"\n"  // a key word inside a qualifier stays a qualifier
            "ORIGIN\n"
            "\n"
            "        1 acgt\n"
            "//\n");
}

TEST_F(GenBankTest, MissingKeywordsAreSupplied) {
  // Each of the three texts lacks its leading keyword line. The writer must put in LOCUS, a
  // REFERENCE numbered 1 and the table's header, or the reader would not recognise the blocks when
  // the file is opened again.
  doc.addSequence("t", "a", "DNA", ClassNucleotide,
                  HeaderTexts{.locus = "t 1 bp", .reference = "  AUTHORS   A.", .features = "gene 1..1\n/gene=\"g\""});
  const std::string out = written();
  EXPECT_NE(out.find("LOCUS       t 1 bp\n"), std::string::npos);
  EXPECT_NE(out.find("REFERENCE   1\n  AUTHORS   A.\n"), std::string::npos);
  // Lines at the line's start get one blank, so the table does not end there when read.
  EXPECT_NE(out.find("FEATURES             Location/Qualifiers\n gene 1..1\n /gene=\"g\"\n"), std::string::npos)
      << out;
}

TEST_F(GenBankTest, FeatureTableFromTheFeatures) {
  add("t", "acgtacgtac");
  // The three features cover the ways a description is written. Plain text becomes a /note with
  // its inner quotes doubled, text that already begins with a slash goes out as qualifiers line by
  // line, and a line break inside a note continues in the qualifier column.
  auto& a = doc[0].annotations;
  a.push_back({.description = "coding \"part\"", .name = "c", .trueStart = 3, .trueEnd = 9, .keyIndex = 10});
  a.push_back({.description = "/gene=\"x\"\r\n/note=\"y\"", .trueStart = 1, .trueEnd = 2, .keyIndex = 58});
  // Key number 99 lies past the end of the key list. The writer must check the number before
  // looking up the name, and falls back to Undefined.
  a.push_back({.description = "a\nb", .trueStart = 4, .trueEnd = 4, .keyIndex = 99});
  doc[0].features = "FEATURES  stored text is not used";
  const std::string out = written(true);
  const size_t f = out.find("FEATURES");
  ASSERT_NE(f, std::string::npos);
  EXPECT_EQ(out.substr(f, out.find("ORIGIN") - f),
            "FEATURES             Location/Qualifiers\n"
            "     CDS             3..9\n"
            "                     /label=\"c\"\n"
            "                     /note=\"coding \"\"part\"\"\"\n"
            "     stem_loop       1..2\n"
            "                     /gene=\"x\"\n"
            "                     /note=\"y\"\n"
            "     Undefined       4..4\n"
            "                     /note=\"a\n"
            "                     b\"\n");
  // With no features left the whole table is dropped, header included, even though the record
  // still holds its stored text.
  doc[0].annotations.clear();
  EXPECT_EQ(written(true).find("FEATURES"), std::string::npos);
}

// The save keeps the features: a record without a stored table gets one made from them (a
// reversed feature as complement, a named one with its name as /label, the pieces of a join
// as one join), one with a table gets its entries as read and the features it does not hold
// after them; features the table gives ("<1..>9", "12^13", "5") are not repeated.
TEST_F(GenBankTest, SaveWritesTheFeaturesTheStoredTableLacks) {
  add("t", "acgtacgtacgtac");
  add("u", "acgtacgtacgtac");
  auto& a = doc[0].annotations;
  a.push_back({.description = "n", .trueStart = 3, .trueEnd = 9, .keyIndex = 10});
  // The start lies after the end, which is how a feature on the opposite strand is held: 8 to 2 is
  // written as complement(2..8).
  a.push_back({.description = "r", .name = "my exon", .trueStart = 8, .trueEnd = 2, .keyIndex = 17});
  // A name made of the key and a number, such as "CDS 7", is the kind the import gives by itself,
  // so it is not written as a /label, unlike "my exon" above.
  a.push_back({.description = "/gene=\"j\"", .name = "CDS 7", .trueStart = 1, .trueEnd = 2, .keyIndex = 10});
  // The description ties this piece to the feature named "CDS 7". The two share one entry,
  // join(1..2,11..12), and the linking text itself must not turn up in the file as a note.
  a.push_back({.description = "join #1 to CDS 7", .name = "CDS 8", .trueStart = 11, .trueEnd = 12, .keyIndex = 10});
  // The note holds "10..11", which looks like a location. It belongs to a qualifier, so it must
  // neither become a feature nor be changed on the way out.
  doc[1].features = "FEATURES             Location/Qualifiers\n     CDS             <1..>9\n"
                    "     misc_feature    join(12^13,5)\n                     /note=\"10..11\"\n";
  const std::vector<std::string> keys{"CDS", "misc_feature"};
  ASSERT_TRUE(gbfeat::importIntoRecord(doc[1], {.includeKeys = keys}));
  auto& b = doc[1].annotations;
  // One feature comes from the CDS and two from the two pieces of the join. The single base 5 and
  // the site 12^13 both have to be recognised later as already in the table.
  ASSERT_EQ(b.size(), 3u);
  b.push_back({.description = "mine", .trueStart = 1, .trueEnd = 3, .keyIndex = 17});
  // With neither name nor description the new entry is a key line alone, without an empty /label
  // or /note below it.
  b.push_back({.trueStart = 9, .trueEnd = 9, .keyIndex = 17});
  const std::string out = written();
  const size_t f = out.find("FEATURES");
  ASSERT_NE(f, std::string::npos);
  EXPECT_EQ(out.substr(f, out.find("ORIGIN") - f),
            "FEATURES             Location/Qualifiers\n"
            "     CDS             3..9\n"
            "                     /note=\"n\"\n"
            "     exon            complement(2..8)\n"
            "                     /label=\"my exon\"\n"
            "                     /note=\"r\"\n"
            "     CDS             join(1..2,11..12)\n"
            "                     /gene=\"j\"\n");
  // The search starts one character further on to skip the first record's table and find that of
  // the second.
  const size_t g = out.find("FEATURES", f + 1);
  ASSERT_NE(g, std::string::npos);
  EXPECT_EQ(out.substr(g, out.find("ORIGIN", g) - g),
            "FEATURES             Location/Qualifiers\n"
            "     CDS             <1..>9\n"
            "     misc_feature    join(12^13,5)\n"
            "                     /note=\"10..11\"\n"
            "     exon            1..3\n"
            "                     /note=\"mine\"\n"
            "     exon            9..9\n");
}

// The saved table is the features as edited: of the entries the import turned into
// features, the untouched ones come back as read, a changed one once in its place, deleted
// ones not at all; entries of keys not imported stay as read. Without the record of the
// import (a project file keeps none) the keys whose features are still as imported count.
TEST_F(GenBankTest, SaveWritesTheTableAsEdited) {
  // Holds what plain start and end numbers cannot express: a partial end, a one-of start and a
  // join broken over two lines. Such spellings survive only if the entry is copied from the stored
  // text. The source and intron entries are not imported and so act as fixed neighbours on both
  // sides.
  const std::string table =
      "FEATURES             Location/Qualifiers\n"
      "     source          1..40\n"
      "                     /organism=\"x\"\n"
      "     exon            <1..10\n"
      "                     /number=1\n"
      "     exon            one-of(12,14)..20\n"
      "                     /number=2\n"
      "     CDS             complement(join(3..10,\n"
      "                     12..20))\n"
      "                     /gene=\"g\"\n"
      "     intron          11..11\n";
  const std::string source = "     source          1..40\n                     /organism=\"x\"\n";
  const std::string intron = "     intron          11..11\n";
  struct Case {
    const char* what;
    // Works on the features right after the import, in the order exon 1, exon 2, CDS 1 and its
    // piece CDS 2. The edits go by position, so a change in the order of import breaks them.
    std::function<void(seqStruct&)> edit;
    bool forgetImport;
    std::string expected;  // the table after the header line
  } cases[] = {
      {"untouched", [](seqStruct&) {}, false,
       source + "     exon            <1..10\n                     /number=1\n"
                "     exon            one-of(12,14)..20\n                     /number=2\n"
                "     CDS             complement(join(3..10,\n                     12..20))\n"
                "                     /gene=\"g\"\n" + intron},
      {"one deleted, one changed",
       [](seqStruct& s) {
         s.annotations.erase(s.annotations.begin());  // exon 1
         // The erase above moved exon 2 to the front. Its end goes from 20 to 25, so the entry is
         // written anew as 12..25: the one-of start is lost and its first choice, 12, remains,
         // while the qualifier is kept.
         s.annotations[0].trueEnd = 25;               // exon 2
       },
       false,
       source + "     exon            12..25\n                     /number=2\n"
                "     CDS             complement(join(3..10,\n                     12..20))\n"
                "                     /gene=\"g\"\n" + intron},
      {"a piece of the join changed, a feature added",
       [](seqStruct& s) {
         // The complement makes the piece run backwards, so its trueStart is the higher number.
         // Changing one piece rewrites the location of the whole join, now on one line, but the
         // entry stays in its place and keeps its /gene.
         s.annotations[3].trueStart = 22;  // CDS 2: 20..12 -> 22..12
         // A feature that no entry of the table stands for is added after the last one, here below
         // the intron.
         s.annotations.push_back({.description = "", .name = "site A", .trueStart = 30, .trueEnd = 32, .keyIndex = 55});
       },
       false,
       source + "     exon            <1..10\n                     /number=1\n"
                "     exon            one-of(12,14)..20\n                     /number=2\n"
                "     CDS             complement(join(3..10,12..22))\n"
                "                     /gene=\"g\"\n" + intron +
                "     Site            30..32\n                     /label=\"site A\"\n"},
      {"every feature deleted", [](seqStruct& s) { s.annotations.clear(); }, false, source + intron},
      {"no record of the import, one changed",
       [](seqStruct& s) { s.annotations.erase(s.annotations.begin() + 1); },
       true,
       source + "     exon            <1..10\n                     /number=1\n"
                "     CDS             complement(join(3..10,\n                     12..20))\n"
                "                     /gene=\"g\"\n" + intron},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document is shared by all the cases, so the previous record has to go before the next
    // one is added and addressed as record 0.
    doc.seqs.clear();
    add("t", std::string(40, 'a'));
    doc[0].features = table;
    ASSERT_TRUE(gbfeat::importIntoRecord(doc[0], {.includeKeys = {"exon", "CDS"}}));
    ASSERT_EQ(doc[0].annotations.size(), 4u);  // exon 1, exon 2, CDS 1 and its piece CDS 2
    EXPECT_EQ(doc[0].annotations[3].description, "join #1 to CDS 1");
    c.edit(doc[0]);
    // Done after the edit, so the writer can only work from the features that remain. In that case
    // exon 1 is still as imported, which is enough to treat exon as an imported key and to drop
    // the entry of the deleted exon 2.
    if (c.forgetImport) doc[0].importedFeatureKeys.clear();
    const std::string out = written();
    const size_t f = out.find("FEATURES             Location/Qualifiers\n");
    ASSERT_NE(f, std::string::npos);
    // Skips the header line, so the expected texts list only the entries.
    const size_t body = f + std::string("FEATURES             Location/Qualifiers\n").size();
    EXPECT_EQ(out.substr(body, out.find("ORIGIN") - body), c.expected);
    // Saving twice writes the same: the stored table stays the one read.
    EXPECT_EQ(written(), out);
  }
}

// Tables whose lines stand off the standard columns: annotated and saved unedited, straight
// away or after a project save and reopen, they read back to the same features.
class OffColumnTables : public GenBankTest {
 protected:
  // Wraps the given lines into a complete entry of 60 residues. The lines must bring their own
  // line ends, because ORIGIN follows directly.
  static std::string entry(const std::string& featureLines) {
    return "LOCUS       X1 60 bp\nDEFINITION  t\nFEATURES             Location/Qualifiers\n" + featureLines +
           "ORIGIN\n        1 acgtacgtac gtacgtacgt acgtacgtac gtacgtacgt acgtacgtac gtacgtacgt\n//\n";
  }
  // Every feature, as the import with these keys makes it of the record's table.
  static Strings features(const seqStruct& s, const Strings& keys) {
    // Parses the table text stored in the record and not its annotations, so it can be used before
    // an import and on a document just read back. Each feature becomes one string with name, ends,
    // key number and description, which makes a difference in any of them readable in the failure
    // message.
    Strings out;
    for (const auto& f : gbfeat::parseFeatures(s.features, gbfeat::recordOptions(s, keys), &featureKeyIndex))
      out.push_back(f.name + " " + std::to_string(f.trueStart) + ".." + std::to_string(f.trueEnd) + " key " +
                    std::to_string(f.keyIndex) + " [" + f.description + "]");
    return out;
  }
  // The features read, annotated, saved and read again; both saves give the same file.
  void expectSameFeatures(const std::string& text, const Strings& keys, bool throughProject = true) {
    // The assertions here only leave this helper and not the test that called it; a caller that
    // loops has to ask for failures itself.
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, text));
    ASSERT_EQ(d.seqCount(), 1);
    // Taken before the import and the save, so what is compared later is the reader's view of the
    // text as given. Nothing states which features an odd table ought to have, only that saving
    // does not change them.
    const Strings before = features(d[0], keys);
    // Some tables give the import nothing to work with for these keys. The list of imported keys
    // is then emptied, so the save treats the record as one that was not annotated.
    if (!gbfeat::importIntoRecord(d[0], {.includeKeys = keys})) d[0].importedFeatureKeys.clear();
    const std::string saved = genBankText(d, false);
    AlignDocument back;
    ASSERT_TRUE(readGenBank(back, saved));
    ASSERT_EQ(back.seqCount(), 1);
    EXPECT_EQ(features(back[0], keys), before) << saved;
    if (!throughProject) return;
    // The features and the list of imported keys must both pass through the project file, or the
    // second save would write some entries differently from the first.
    ASSERT_TRUE(writeProject(d, path("t.tvl")));
    AlignDocument reopened;
    ASSERT_EQ(readProject(reopened, path("t.tvl")), ProjectRead::Read);
    EXPECT_EQ(genBankText(reopened, false), saved);
  }
};

TEST_F(OffColumnTables, ReadBackToTheSameFeatures) {
  const Strings keys = {"exon", "CDS", "gene", "ncRNA"};
  // The lines stand in columns where it is easy to take a key for a qualifier or the reverse. In
  // the second case the exon line has twelve blanks below a qualifier and counts as part of it; a
  // writer that moved it to column 5 would create a feature that was not there.
  const struct {
    const char* what;
    std::string lines;
  } cases[] = {
      {"a label too little indented for a qualifier",
       "     exon            1..10\n        /label=ex1\n                     /number=1\n"},
      {"a key line swallowed by the qualifiers above it",
       "     CDS             1..30\n                     /gene=\"a\"\n            exon     5..9\n"
       "     gene            2..8\n"},
      {"a join's second line off the column",
       "     CDS             join(1..5,\n               10..20)\n                     /gene=\"x\"\n"},
      {"qualifiers at column 21 and 12", "   exon   3..4\n                    /number=1\n           /note=\"n\"\n"},
      {"a qualifier block ended by ten blanks, then one",
       "     ncRNA           1..9\n          /x=1\n                     /y=2\n /z=3\n     exon 4..6\n"},
      {"lines with one blank are passed over after a location",
       "     exon 1..3\n exon 4..6\n  gene 7..9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameFeatures(entry(c.lines), keys);
  }
}

// The same with the lines of a real-looking table moved to random columns.
TEST_F(OffColumnTables, FuzzedIndentationReadsBackToTheSameFeatures) {
  // One string per line and not per entry, so that every line gets an indentation of its own: key
  // lines, the second half of the join and the second line of the note alike.
  const Strings lines = {
      "exon            1..10", "/gene=\"vlmA\"", "/number=1", "CDS             join(3..8,", "12..20)",
      "/gene=\"vlmA\"", "/label=first cds", "gene            complement(2..40)", "/note=\"a note over",
      "two lines\"", "ncRNA           30..35", "/ncRNA_class=\"other\"", "exon            41..50",
  };
  // Numbers of blanks, chosen on and beside the columns that matter: 5 for keys, 21 for qualifiers
  // and the range around 10 between them. Zero puts a line at the start, where the reader takes
  // the table to end.
  const size_t indents[] = {0, 1, 2, 5, 8, 9, 10, 11, 12, 15, 20, 21, 25};
  // The seed is fixed and the values are taken with a plain remainder. The standard defines the
  // sequence of this generator exactly, so every run and platform sees the same 300 tables and a
  // failure can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string table;
    for (const std::string& line : lines)
      table += std::string(indents[random() % std::size(indents)], ' ') + line + "\n";
    // Puts the generated table into the failure message; it can be copied from there into the list
    // of fixed cases above.
    SCOPED_TRACE(table);
    // Only every twentieth round also goes through a project file, 15 of the 300, because that
    // part writes and reads a file on disk.
    expectSameFeatures(entry(table), {"exon", "CDS", "gene", "ncRNA"}, round % 20 == 0);
    // Read again with a single key, so the exon, gene and ncRNA entries are ones the import did
    // not touch. They have to keep their meaning too, next to entries that are matched with
    // features.
    expectSameFeatures(entry(table), {"CDS"}, false);
    // Stops at the first bad table, since later rounds would only bury its message.
    if (HasFailure()) break;
  }
}

// A record read from an older project file has no record of its import: the keys of its
// table under which the import makes a feature it still has by name count, spelt as the
// table writes them or as the key list does, key number 0 too.
TEST_F(GenBankTest, WithoutTheRecordOfTheImportTheKeysComeFromTheTable) {
  const std::string text = fixture("feature_edits.gb");
  // Cuts the table out of the fixture, from its header up to the ORIGIN line. The expected texts
  // are derived from this piece, so they follow the fixture if it is edited.
  const size_t from = text.find("FEATURES"), to = text.find("ORIGIN");
  const std::string table = text.substr(from, to - from);
  // Makes the expected table by changing one passage. If the passage is not found, it records a
  // failure and returns the table as it was, because replacing at npos would throw and end the
  // whole test.
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string t = table;
    const size_t at = t.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? t : t.replace(at, what.size(), with);
  };
  // Looks a feature up by the name the import gave it. The name has to exist, since the result is
  // dereferenced without a check against the end.
  auto find = [](std::vector<annotationStruct>& a, const std::string& name) -> annotationStruct& {
    return *std::find_if(a.begin(), a.end(), [&](const auto& f) { return f.name == name; });
  };
  const std::string exon1 = "     exon            1..40\n                     /gene=\"vlmA\"\n                     /number=1\n";
  const struct {
    const char* what;
    Strings keys;
    std::function<void(std::vector<annotationStruct>&)> edit;
    std::string expected;
  } cases[] = {
      {"typed keys, nothing changed", {"gene", "ncRNA"}, [](auto&) {}, table},
      {"a typed key's feature moved", {"gene", "ncRNA"}, [&](auto& a) { find(a, "gene 1").trueStart = 3; },
       replaced("     gene            1..110\n", "     gene            3..110\n")},
      {"list keys, the 5'UTR shortened and an exon deleted", {"5'UTR", "exon"},
       [&](auto& a) {
         find(a, "5'UTR 1").trueEnd = 15;
         // Goes by position: the import follows the order of the table, in which the 5'UTR comes
         // first and exon 1 second.
         a.erase(a.begin() + 1);  // exon 1
       },
       [&] {
         // Both edits are applied to a copy of the table, in a function called on the spot. The
         // deleted exon disappears with its qualifiers, while the shortened 5'UTR changes only in
         // its location.
         std::string t = replaced("     5'UTR           1..20\n", "     5'UTR           1..15\n");
         return t.erase(t.find(exon1), exon1.size());
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, text));
    ASSERT_TRUE(gbfeat::importIntoRecord(d[0], {.includeKeys = c.keys}));
    c.edit(d[0].annotations);
    // Comes after the edit, as in a project without the list. The save then has to work out the
    // keys from names such as "gene 1", which still match what the import would make of the table.
    d[0].importedFeatureKeys.clear();
    const std::string out = genBankText(d, false);
    const size_t f = out.find("FEATURES");
    EXPECT_EQ(out.substr(f, out.find("ORIGIN") - f), c.expected);
  }
}

TEST_F(GenBankTest, ConsensusRowsAskAndAreLeftOut) {
  add("a", "ac");
  add("Consensus", "a?");
  doc[1].consensusRow = true;
  doc.modified = true;
  // The answer has to be laid down before the call that asks for it. No ends the save before a
  // file is created, and the document stays marked as modified.
  dialogs.answerMessage(plat::No);
  EXPECT_FALSE(writeGenBank(doc, path("x.gb")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.gb"))));
  EXPECT_TRUE(doc.modified);

  dialogs.answerMessage(plat::Yes);
  ASSERT_TRUE(writeGenBank(doc, path("x.gb")));
  const std::string out = slurp(path("x.gb"));
  EXPECT_EQ(out.find("Consensus"), std::string::npos);
  // A completed save binds the document to the file: format and name are taken over and the
  // modified flag is cleared, even though the consensus row was left out of what was written.
  EXPECT_EQ(doc.formatCode, FormatGenBank);
  EXPECT_EQ(doc.fileName, path("x.gb"));
  EXPECT_FALSE(doc.modified);
}

// An export writes a file beside the document and does not save it. Name, format and modified flag
// stay as they were, or the next plain save would go to the exported file and the user would not
// be warned about unsaved changes.
TEST_F(GenBankTest, FeatureExportLeavesTheDocumentAlone) {
  add("a", "ac");
  doc.modified = true;
  doc.fileName = "orig";
  ASSERT_TRUE(writeGenBankFeatures(doc, path("f.gb")));
  EXPECT_EQ(doc.fileName, "orig");
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.formatCode, FormatNone);
}

TEST_F(GenBankTest, AFailedSaveIsReportedAndChangesNothing) {
  add("a", "ac");
  doc.modified = true;
  // The folder does not exist, so the file cannot be created. The dialog gives both the full path
  // and the reason, and the document must still count as unsaved and without a file name.
  EXPECT_FALSE(writeGenBank(doc, path("missing/dir/x.gb")));
  EXPECT_EQ(dialogs.messageTexts(), Strings{"Unable to Save File in specified location\n\n" + path("missing/dir/x.gb") +
                                            "\nThe folder " + path("missing/dir") + " does not exist."});
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.formatCode, FormatNone);
  EXPECT_TRUE(doc.fileName.empty());
}

TEST_F(GenBankTest, ReadingOurOwnOutputGivesTheSameRecords) {
  ASSERT_TRUE(readGenBank(doc, fixture("two_entries.gb")));
  // Makes the writer put mask lines into the second record, so the round trip also covers how the
  // index is found again from the text.
  doc.seqMaskIndex = 1;
  const std::string first = written();
  AlignDocument again;
  readGenBank(again, first);
  ASSERT_EQ(again.seqCount(), doc.seqCount());
  for (int i = 0; i < doc.seqCount(); ++i) {
    EXPECT_EQ(again[i].title, doc[i].title);
    EXPECT_EQ(again[i].data.residues, doc[i].data.residues);
    // The type is worked out from the residues again at the second read and must agree with the
    // first.
    EXPECT_EQ(again[i].typeText, doc[i].typeText);
    EXPECT_EQ(again[i].accession, doc[i].accession);
    // Every block survives; the fixture's CR LF comes back as the LF we write.
    EXPECT_EQ(plat::splitLines(again[i].reference), plat::splitLines(doc[i].reference));
    EXPECT_EQ(plat::splitLines(again[i].definition), plat::splitLines(doc[i].definition));
  }
  EXPECT_EQ(again.seqMaskIndex, 1);
  // The first save may normalise columns and line ends. From then on the text has to be stable, so
  // repeated saving cannot make a file drift.
  EXPECT_EQ(genBankText(again, false), first);  // a second round changes nothing
}

TEST_F(GenBankTest, FeatureKeyLookup) {
  // Lookup ignores case. Zero is the entry Undefined and also the answer for a name that is not in
  // the list, so a caller cannot tell the two apart from the number alone.
  EXPECT_EQ(featureKeyIndex("CDS"), 10);
  EXPECT_EQ(featureKeyIndex("cds"), 10);
  EXPECT_EQ(featureKeyIndex("gene"), 18);
  EXPECT_EQ(featureKeyIndex("STEM_LOOP"), 58);
  EXPECT_EQ(featureKeyIndex("variation"), 67);
  EXPECT_EQ(featureKeyIndex("undefined"), 0);
  EXPECT_EQ(featureKeyIndex("/gene"), 0);
  EXPECT_EQ(featureKeyIndex(""), 0);
  EXPECT_EQ(kFeatureKeyNames[0], "Undefined");
  // The names in the list may carry padding, here one blank at the end, yet "STEM_LOOP" without it
  // is found above. Compare through featureKeyIndex and not with the raw entry.
  EXPECT_EQ(kFeatureKeyNames[58], "stem_loop ");
}

// Keyword lines end a collected text however the entry indents its keywords.
TEST_F(GenBankTest, AnIndentedDefinitionEndsAtTheNextKeyword) {
  // Two and three blanks are the columns where sub-keywords such as AUTHORS and PUBMED stand. A
  // DEFINITION found there must still open its block, and ACCESSION at the line's start must close
  // it, or the definition would swallow the lines up to the sequence.
  for (const std::string indent : {"  ", "   "}) {
    AlignDocument d;
    const std::string text = "LOCUS       a 8 bp\n" + indent + "DEFINITION  the title\n" + indent +
                             "            more words\nACCESSION   A1\nFEATURES             Location/Qualifiers\n"
                             "     gene            1..4\nORIGIN\n        1 acgtacgt\n//\n";
    readGenBank(d, text);
    ASSERT_EQ(d.seqCount(), 1) << indent.size();
    EXPECT_EQ(d[0].title, "the title");
    EXPECT_EQ(d[0].accession, "A1");
    EXPECT_EQ(d[0].definition.find("ACCESSION"), std::string::npos) << d[0].definition;
    EXPECT_NE(d[0].features.find("gene"), std::string::npos);
    EXPECT_EQ(d[0].data.residues, "acgtacgt");
  }
}

// A record titled "Mask" is a mask or not the same way whichever line gave its title, so
// a save and reopen leaves the masks where they were.
TEST_F(GenBankTest, AMaskTitleMeansTheSameFromDefinitionAndTitleLines) {
  // The first round has only the DEFINITION line to take the title from; the second also has a
  // TITLE line with the same word. Both must mark record 1 as both masks.
  for (const std::string titleLine : {"", "TITLE       Mask\n"}) {
    AlignDocument d;
    readGenBank(d, "LOCUS       a 4 bp\nDEFINITION  first\nORIGIN\n        1 acgt\n//\n"
                   "LOCUS       m 4 bp\nDEFINITION  Mask\n" + titleLine + "ORIGIN\n        1 ..((\n//\n");
    ASSERT_EQ(d.seqCount(), 2);
    EXPECT_EQ(d.seqMaskIndex, 1) << titleLine;
    EXPECT_EQ(d.numberingMaskIndex, 1) << titleLine;
    // The save writes a TITLE line in either round, so a rule that looked at TITLE lines alone
    // would leave the masks unset on the first read and set them on the second.
    const std::string again = genBankText(d, false);
    AlignDocument back;
    readGenBank(back, again);
    EXPECT_EQ(back.seqMaskIndex, d.seqMaskIndex);
    EXPECT_EQ(back.numberingMaskIndex, d.numberingMaskIndex);
  }
  // A record whose title is not "Mask" never becomes one after a round trip either.
  AlignDocument plain;
  // The title merely begins with "Mask". The comparison has to cover the whole title, or this
  // record would turn into a mask after a save.
  plain.addSequence("Masked", "acgt", "DNA", ClassNucleotide, HeaderTexts{.definition = "DEFINITION  Masked"});
  AlignDocument back;
  readGenBank(back, genBankText(plain, false));
  EXPECT_EQ(back.seqMaskIndex, -1);
}

// Keys outside the table and sub-keywords outside the writer's list keep their columns.
TEST_F(GenBankTest, EveryFeatureKeyAndSubKeywordIsWrittenInItsColumn) {
  HeaderTexts h;
  h.reference = "REFERENCE   1\r\n  CONSRTM   C.\r\n  AUTHORS   A.\r\n";
  h.features = "FEATURES             Location/Qualifiers\r\n     regulatory      1..4\r\n"
               "                     /note=\"x\"\r\n     ncRNA           2..3\r\n";
  doc.addSequence("t", "acgt", "DNA", ClassNucleotide, h);
  const std::string out = written();
  // The text searched for starts with a line end, so the blanks before the keyword are checked
  // exactly. Without it a line indented further would match as well.
  EXPECT_NE(out.find("\n  CONSRTM   C.\n  AUTHORS   A.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n     regulatory      1..4\n                     /note=\"x\"\n     ncRNA           2..3\n"),
            std::string::npos)
      << out;
}

// Header lines of keywords the writer makes no line for (SEGMENT, DBLINK, PRIMARY...) are
// kept as read, below the line they followed, or below the accession number for the single
// lines; saved, reopened and saved again, or through a project file, they stay the same.
// What follows the FEATURES table describes the residues as read and is not kept.
TEST_F(GenBankTest, HeaderLinesTheWriterDoesNotMakeAreKept) {
  const std::string residues = "ORIGIN\n        1 acgtacgt\n//\n";
  // The first case has a kept line below almost every kind of block, the second has indented
  // keywords and no accession to hang its PROJECT line on. There the keywords move to the line's
  // start, and CONTIG is dropped just as BASE COUNT is in the first.
  const struct {
    const char* what;
    std::string text, expected;  // the expected header, up to ORIGIN
  } cases[] = {
      {"a segmented entry",
       "LOCUS       HSTMPO1      8 bp    DNA             PRI       01-JUL-1995\n"
       "DEFINITION  Human thymopoietin (TMPO) gene, exon 1.\n"
       "ACCESSION   U18266\n"
       "VERSION     U18266.1  GI:885676\n"
       "DBLINK      BioProject: PRJNA1\n"
       "            BioSample: SAMN1\n"
       "KEYWORDS    .\n"
       "SEGMENT     1 of 6\n"
       "SOURCE      human.\n"
       "  ORGANISM  Homo sapiens\n"
       "            Eukaryota.\n"
       "REFERENCE   1  (bases 1 to 8)\n"
       "  AUTHORS   Harris,C.A.\n"
       "  TITLE     Direct Submission\n"
       "COMMENT     c.\n"
       "PRIMARY     TPA_SPAN   PRIMARY_IDENTIFIER PRIMARY_SPAN  COMP\n"
       "            1-8        U18266.1           1-8\n"
       "FEATURES             Location/Qualifiers\n"
       "     source          1..8\n"
       "BASE COUNT        2 a      2 c      2 g      2 t\n" + residues,
       "LOCUS       HSTMPO1      8 bp    DNA             PRI       01-JUL-1995\n"
       "DEFINITION  Human thymopoietin (TMPO) gene, exon 1.\n"
       "TITLE       Human thymopoietin (TMPO) gene, exon 1.\n"
       "ACCESSION   U18266\n"
       "VERSION     U18266.1  GI:885676\n"
       "DBLINK      BioProject: PRJNA1\n"
       "            BioSample: SAMN1\n"
       "KEYWORDS    .\n"
       "SEGMENT     1 of 6\n"
       "SOURCE      human.\n"
       "  ORGANISM  Homo sapiens\n"
       "            Eukaryota.\n"
       "REFERENCE   1  (bases 1 to 8)\n"
       "  AUTHORS   Harris,C.A.\n"
       "  TITLE     Direct Submission\n"
       "COMMENT     c.\n"
       "PRIMARY     TPA_SPAN   PRIMARY_IDENTIFIER PRIMARY_SPAN  COMP\n"
       "            1-8        U18266.1           1-8\n"
       "FEATURES             Location/Qualifiers\n"
       "     source          1..8\n"},
      {"no accession, keywords indented",
       "GBPRI1.SEQ          Genetic Sequence Data Bank\n"  // before the entry: not kept
       "  LOCUS       X1 8 bp\n"
       "  DEFINITION  t.\n"
       "PROJECT     GenomeProject:1\n"
       "  KEYWORDS    k.\n"
       "  SEGMENT     2 of 2\n"
       "CONTIG      join(U1:1..8)\n" + residues,
       "LOCUS       X1 8 bp\n"
       "DEFINITION  t.\n"
       "TITLE       t.\n"
       "PROJECT     GenomeProject:1\n"
       "KEYWORDS    k.\n"
       "SEGMENT     2 of 2\n"},
  };
  for (const auto& c : cases) {
    for (const auto& eol : kLineEnds) {
      SCOPED_TRACE(std::string(c.what) + " " + eolName(eol));
      AlignDocument d;
      ASSERT_TRUE(readGenBank(d, withLineEnds(c.text, eol)));
      ASSERT_EQ(d.seqCount(), 1);
      EXPECT_EQ(d[0].data.residues, "acgtacgt");
      const std::string saved = genBankText(d, false);
      // One expected text serves every line end, as the writer uses LF throughout. The residues
      // are regrouped in fives below a blank line, so the input's single block comes back as
      // "acgta cgt".
      EXPECT_EQ(saved, c.expected + "ORIGIN\n\n        1 acgta cgt\n//\n");
      AlignDocument back;
      ASSERT_TRUE(readGenBank(back, saved));
      EXPECT_EQ(genBankText(back, false), saved);
      // The kept lines are part of the record, so they must pass through the project file too and
      // land in the same places when saved from there.
      ASSERT_TRUE(writeProject(d, path("kept.tvl")));
      AlignDocument reopened;
      ASSERT_EQ(readProject(reopened, path("kept.tvl")), ProjectRead::Read);
      EXPECT_EQ(genBankText(reopened, false), saved);
    }
  }
}

// A line of the table that begins with the word "features" (a note running over lines) is
// no header line: it keeps its column on every save, and the note its words.
TEST_F(GenBankTest, OnlyTheTablesFirstLineIsItsHeader) {
  for (const char* word : {"features", "FEATURES", "Features"}) {
    // Tried without and with an import, because the table is then either written from the stored
    // text alone or matched entry by entry with the features.
    for (const bool imported : {false, true}) {
      SCOPED_TRACE(std::string(word) + (imported ? " imported" : " not imported"));
      const std::string entry = std::string("     misc_feature    2..6\n"
                                            "                     /note=\"a region with several\n"
                                            "                     ") + word + " of interest\"\n";
      const std::string text = "LOCUS       X1 8 bp\nDEFINITION  t.\nFEATURES             Location/Qualifiers\n" +
                               entry + "ORIGIN\n        1 acgtacgt\n//\n";
      AlignDocument d;
      ASSERT_TRUE(readGenBank(d, text));
      if (imported) {
        ASSERT_TRUE(gbfeat::importIntoRecord(d[0], {.includeKeys = {"misc_feature"}}));
      }
      const std::string first = genBankText(d, false);
      // Header, entry and ORIGIN are looked for as one string, so a second header line, a shifted
      // column or a line put in between makes the check fail.
      EXPECT_NE(first.find("FEATURES             Location/Qualifiers\n" + entry + "ORIGIN"), std::string::npos)
          << first;
      AlignDocument back;
      ASSERT_TRUE(readGenBank(back, first));
      EXPECT_EQ(genBankText(back, false), first);
      ASSERT_TRUE(gbfeat::importIntoRecord(back[0], {.includeKeys = {"misc_feature"}}));
      ASSERT_EQ(back[0].annotations.size(), 1u);
      // The description joins the lines of the note with CR LF, although the file read here has LF
      // only. The word at the start of the second line is still part of it.
      EXPECT_EQ(back[0].annotations[0].description,
                std::string("/note=\"a region with several\r\n") + word + " of interest\"");
    }
  }
}

// A record read from a project file older than the record of the import, whose two entries
// the import made features of with the key list's spelling "Gene" of the table's "gene", the
// first named by its /label: the keys follow the names the import gave, so both entries are
// written as read, their partial ends kept, directly and after another project round trip.
TEST_F(GenBankTest, TheKeysOfAnOlderProjectFollowTheImportsNames) {
  const std::string table = "FEATURES             Location/Qualifiers\n"
                            "     gene            <1..>8\n"
                            "                     /label=g6\n"
                            "     gene            <1..>8\n";
  const std::string text = "LOCUS       X1 8 bp\nDEFINITION  t.\n" + table + "ORIGIN\n        1 acgtacgt\n//\n";
  for (const char* spelling : {"Gene", "gene", "GENE"}) {
    SCOPED_TRACE(spelling);
    AlignDocument d;
    ASSERT_TRUE(readGenBank(d, text));
    ASSERT_TRUE(gbfeat::importIntoRecord(d[0], {.includeKeys = {spelling}}));
    ASSERT_EQ(d[0].annotations.size(), 2u);
    EXPECT_EQ(d[0].annotations[0].name, "g6");
    // The number counts the features of the key, including the first one that took its name from
    // /label, so this one is 2 and not 1. The key in the name is spelt as the caller gave it, not
    // as the table has it, which is why the save has to compare without regard to case.
    EXPECT_EQ(d[0].annotations[1].name, std::string(spelling) + " 2");
    d[0].importedFeatureKeys.clear();  // as a project file without the section gives it
    ASSERT_TRUE(writeProject(d, path("old.tvl")));
    AlignDocument reopened;
    ASSERT_EQ(readProject(reopened, path("old.tvl")), ProjectRead::Read);
    // Makes sure the project file did not bring the list back; otherwise the lines below would
    // pass without the keys being worked out from the names.
    ASSERT_TRUE(reopened[0].importedFeatureKeys.empty());
    const std::string saved = genBankText(reopened, false);
    const size_t f = saved.find("FEATURES");
    // The table must come back to the letter. If the keys were not recognised, the features could
    // be added a second time or written from their plain ends as 1..8, losing the < and > marks.
    EXPECT_EQ(saved.substr(f, saved.find("ORIGIN") - f), table);
  }
}

// The LOCUS name is one word and never empty.
TEST_F(GenBankTest, TheLocusNameIsOneNonEmptyWord) {
  // An empty title gets the name Seq and the record's place counted from one. Leaving the name out
  // would shift the length into its column.
  add("", "acgt");
  add("two words", "acgt");
  const std::string out = written();
  EXPECT_NE(out.find("LOCUS       Seq1       4 bp\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LOCUS       two_words       4 bp\n"), std::string::npos) << out;
  AlignDocument back;
  readGenBank(back, out);
  // The substitutes stay in the LOCUS line. The titles travel in the TITLE line, so the empty one
  // is still empty and the blank has not become an underscore.
  EXPECT_EQ(titlesOf(back), (Strings{"", "two words"}));
}

// Names padded to ten columns by PHYLIP keep their padding out of the LOCUS name.
TEST_F(GenBankTest, TheLocusNameDropsEndBlanks) {
  ASSERT_TRUE(readPhylip4(doc, slurp(testing_support::fixture("documents/padded_names.phy"))));
  // A title of nothing but blanks is empty once they are dropped. It is the fourth record after
  // the three from the file, hence Seq4 below.
  add("  ", "acgt");
  const std::string out = written();
  // Inner blanks become underscores while blanks at the end are dropped, so "Turkey" is not
  // followed by a row of underscores. Each text begins with a line end to match a whole line, and
  // one is put before the output so that the first record can match too.
  for (const char* line : {"\nLOCUS       Turkey       20 bp\n", "\nLOCUS       Salmo_gair       20 bp\n",
                           "\nLOCUS       H._Sapiens       20 bp\n", "\nLOCUS       Seq4       4 bp\n"})
    EXPECT_NE(("\n" + out).find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("TITLE       Turkey    \n"), std::string::npos) << out;  // the title itself is kept
}

}  // namespace
