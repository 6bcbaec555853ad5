// Deciding a file's kind from its bytes: each test at its boundaries, and the order in
// which the tests run.
#include "documents/filekind.h"
#include "documents/formatcommon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using docs::FileKind;

namespace {

// The content is a std::string and not a C string, because some rows carry zero bytes that must
// count towards the length.
struct Case {
  const char* what;
  std::string content;
  FileKind expected;
};

// Overwrites one byte and so leaves the length and the later positions as they were. The position
// must lie inside the text.
std::string withZero(std::string s, std::size_t at) {
  s[at] = '\0';
  return s;
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// Kinds are compared by name, so that a failed check prints words and not bare enum numbers.
std::string name(FileKind k) { return docs::kindName(k); }

// Uses EXPECT, so one failing row does not hide the rows after it; the row's description goes into
// the message.
void runTable(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(name(docs::detectFileKind(c.content)), name(c.expected)) << c.what;
}

}  // namespace

// Magics are tried at full length and one byte short. The project magic needs 24 bytes and the row
// with 23 fails; the matrix title passes with 18 and fails with 17. Letter case matters for the
// contig magic but not for the project, plasmid and matrix ones.
TEST(DetectFileKind, HeaderMagicsAndTheirLengths) {
  // The trace rows give std::string an explicit length, since a literal without one would end at
  // its first zero byte. "ABIF" needs a zero as fifth byte; otherwise the text falls through to
  // the later tests and comes out raw.
  runTable({
      {"contig magic", "**multiple phrap file**\r\n", FileKind::Contig},
      {"contig magic exactly 23 bytes", "**multiple phrap file**", FileKind::Contig},
      {"contig magic in capitals is not a contig file", "**MULTIPLE PHRAP FILE**\r\n", FileKind::Unknown},
      {"project magic, mixed case", "**Tervala project file02", FileKind::Project},
      {"project magic needs 24 bytes", "**TERVALA PROJECT FILE0", FileKind::Unknown},
      {"matrix table", "MUTUAL INFORMATION\t1\t2", FileKind::MatrixTable},
      {"matrix table, exactly 18 bytes, lower case", "hydrophobic moment", FileKind::MatrixTable},
      {"matrix table one byte short", "HYDROPHOBIC MOMEN", FileKind::Unknown},
      {"ABI trace", std::string("ABIF\0\x65rest", 10), FileKind::AbiTrace},
      {"ABI whose fifth byte is not 0 goes on to the text tests", "ABIF\x01rest", FileKind::Raw},
      {"ABI file of 4 bytes", "ABIF", FileKind::Raw},
      {"SCF trace", std::string(".scf\0\0\0\0", 8), FileKind::ScfTrace},
      {"plasmid magic, lower case", "**tervala plasmid file**", FileKind::Plasmid},
      {"plasmid magic one byte short", "**TERVALA PLASMID FILE*", FileKind::Unknown},
  });
}

// Both words must be present, each within its own range of positions: CLUSTAL may start at 9 at
// the latest, ALIGNMENT from 6 to 50.
TEST(DetectFileKind, ClustalWordsAtTheirPositions) {
  const std::string line = "CLUSTAL W (1.83) multiple sequence alignment\r\n\r\nseq1 ACGT\r\n";
  // The two words may share letters: in " CLUSTALIGNMENT" the first starts at 1 and the second at
  // 6, which is enough. Without the blank the second starts at 5 and the text is raw. At the far
  // end, 7 letters and 43 blanks put ALIGNMENT at 50, and one more blank puts it at 51, which is
  // refused.
  runTable({
      {"standard first line", line, FileKind::Clustal},
      {"lower case words", "clustal x alignment\n", FileKind::Clustal},
      {"CLUSTAL at position 9", spaces(9) + line, FileKind::Clustal},
      {"CLUSTAL at position 10", spaces(10) + line, FileKind::Unknown},
      {"ALIGNMENT at position 6", " CLUSTALIGNMENT", FileKind::Clustal},
      {"ALIGNMENT at position 5", "CLUSTALIGNMENT", FileKind::Raw},
      {"ALIGNMENT starting at 50", "CLUSTAL" + spaces(43) + "ALIGNMENT\n", FileKind::Clustal},
      {"ALIGNMENT starting at 51 (outside the 60 bytes' window)", "CLUSTAL" + spaces(44) + "ALIGNMENT\n",
       FileKind::Unknown},
      {"zero byte before ALIGNMENT cuts the header", withZero("CLUSTAL W x multiple sequence alignment\n", 11),
       FileKind::Unknown},
  });
}

// Several rows would satisfy more than one test, and the expected kind shows which runs first:
// GenBank wins over a PIR code in its comment, and PIR wins over Fasta although both have a '>'.
TEST(DetectFileKind, TextTestsInTheirOrder) {
  // When DEFINITION is missing, the GenBank test is stricter: LOCUS must stand at a line start and
  // be a whole word. So ">s LOCUS x" remains Fasta and "LOCUSX" is taken for raw residues. Line
  // ends may be LF, CR LF or CR alone.
  runTable({
      {"GenBank", "LOCUS       x\nDEFINITION  y\nORIGIN\n        1 acgt\n//\n", FileKind::GenBank},
      {"GenBank with a PIR code in a comment", "LOCUS x\nCOMMENT >P1;\nDEFINITION y\nORIGIN\n", FileKind::GenBank},
      {"GenBank words after a zero byte are not seen",
       withZero("LOCUS x\nDEFINITION y\n_ORIGIN\n", 22), FileKind::Unknown},
      {"GenBank words in lower case", "locus x\ndefinition y\norigin\n", FileKind::Unknown},
      {"GenBank without DEFINITION, by its LOCUS and ORIGIN lines",
       "LOCUS       x 4 bp\nFEATURES             Location/Qualifiers\nORIGIN\n        1 acgt\n//\n", FileKind::GenBank},
      {"GenBank without DEFINITION, CR only", "LOCUS x\rORIGIN\r1 acgt\r//\r", FileKind::GenBank},
      {"without DEFINITION, LOCUS must begin a line", ">s LOCUS x\nORIGIN\nACGT\n", FileKind::Fasta},
      {"without DEFINITION, LOCUS must be a word", "LOCUSX\nORIGIN\n", FileKind::Raw},
      {"PIR", ">P1;seq1\ntitle\nACGT*\n", FileKind::Pir},
      {"PIR with a later code", "text\n>N3;x\nrna\nACGU*\n", FileKind::Pir},
      {"Fasta", ">seq1 one\nACGT\nACGT\n>seq2\nTTTT\n", FileKind::Fasta},
      {"Fasta with CR only", ">seq1\rACGT\r>seq2\rTT\r", FileKind::Fasta},
      {"Phylip 3.2", " 2 8\r\nseq1      ACGT\r\n ACGT\r\nseq2      TTTT\r\n", FileKind::Phylip3},
      {"Phylip 4", " 2 4\r\nseq1      ACGT\r\nseq2      TTTT\r\n", FileKind::Phylip4},
      {"GCG", "x.seq  Length: 8  Type: N\n\n  1 ACGTACGT\n", FileKind::Gcg},
      {"raw", "ACGTACGTACGT\nACGT\n", FileKind::Raw},
      {"empty file is raw", "", FileKind::Raw},
      {"CR-only raw text", "ACGT\rACGT\r", FileKind::Raw},
      {"tree", "((a:1,b:2):3,c:4);\n", FileKind::Tree},
      {"words of text", "some words of text\n", FileKind::Unknown},
  });
}

// Three windows of 1000 bytes apply: from the start of the text to the first '>', from that '>' to
// the sequence line, and from the sequence line over the bytes that are checked.
TEST(DetectFileKind, FastaWindows) {
  const std::string seq = "\nACGT\n";
  // With 997 letters after '>', the line end is at 998 and the sequence starts at 999, the last
  // offset accepted; one letter more moves it to 1000. In the zero byte row, position 7 is the
  // '?', so the tab behind it is not reached.
  runTable({
      {"first '>' at byte 999", std::string(999, 'x') + ">a" + seq, FileKind::Fasta},
      // Without a '>' in the first 1000 bytes the text is raw (no forbidden byte).
      {"first '>' at byte 1000", std::string(1000, 'x') + ">a" + seq, FileKind::Unknown},
      {"sequence line starts 999 after '>'", ">" + std::string(997, 'a') + "\nA\n", FileKind::Fasta},
      {"sequence line starts 1000 after '>'", ">" + std::string(998, 'a') + "\nA\n", FileKind::Unknown},
      {"tab in the sequence line", ">a\nAC\tGT\n", FileKind::Unknown},
      {"empty sequence: second line begins with '>'", ">a\n>b\nACGT\n", FileKind::Unknown},
      {"'>' inside a sequence line", ">a\nAC>GT\n", FileKind::Unknown},
      {"high byte in the sequence", ">a\nAC\xe9GT\n", FileKind::Unknown},
      // The scan covers 1000 bytes from the sequence line; a bad byte after them is not seen.
      {"bad byte at scan byte 1000", ">a\n" + std::string(1000, 'A') + "\t\n", FileKind::Fasta},
      {"bad byte at scan byte 999", ">a\n" + std::string(999, 'A') + "\t\n", FileKind::Unknown},
      {"zero byte ends the scan", withZero(">a\nACGT?\t\n", 7), FileKind::Fasta},
      {"header only", ">a only a title", FileKind::Unknown},
  });
}

// The first line must hold two counts, with at most one letter after them, and end by position 49.
// The layout is then told from the first byte of the third line: a blank means Phylip3, a name
// means Phylip4.
TEST(DetectFileKind, PhylipBoundaries) {
  // " 2 " and 46 digits fill positions 0 to 48, so the line break falls on 49 and is accepted; 47
  // digits push it to 50. A control byte at the start of the third line fits neither layout, so
  // the tab row is unknown.
  runTable({
      {"line break at position 49", " 2 " + std::string(46, '1') + "\r\ns1 A\r\n x\r\n", FileKind::Phylip3},
      {"line break at position 50", " 2 " + std::string(47, '1') + "\r\ns1 A\r\n x\r\n", FileKind::Unknown},
      // The third line's first byte decides, whatever the line ends.
      {"LF only: blanks on line 3", " 2 8\ns1 ACGT\n  ACGT\n", FileKind::Phylip3},
      {"LF only: one blank on line 3", " 2 8\ns1 ACGT\n ACGT\n", FileKind::Phylip3},
      {"LF only: a name on line 3", " 2 4\ns1 ACGT\ns2 ACGT\n", FileKind::Phylip4},
      {"one letter in the first line", " 2 8 I\r\ns1 ACGT\r\nx\r\n", FileKind::Phylip4},
      {"two letters in the first line", " 2 8 IS\r\ns1 ACGT\r\nx\r\n", FileKind::Unknown},
      {"one count only", " 28\r\ns1 ACGT\r\nx\r\n", FileKind::Unknown},
      {"a word before the counts", "x 2 8\r\ns1 ACGT\r\nx\r\n", FileKind::Unknown},
      // Headers as other programs and the format's own documentation write them.
      {"one-digit count without a leading blank", "2 8\r\ns1 ACGT\r\nx\r\n", FileKind::Phylip4},
      {"counts right-aligned in columns", "    5    42\ns1 ACGT\ns2 ACGT\n", FileKind::Phylip4},
      {"tab between the counts", "5\t42\ns1 ACGT\n ACGT\n", FileKind::Phylip3},
      {"third line begins with a control byte", " 2 8\r\ns1 ACGT\r\n\tx\r\n", FileKind::Unknown},
      // One record: the option letter of the sequential writer tells the layouts apart.
      {"one record, nothing after it", " 1 8\r\ns1 ACGT\r\n", FileKind::Phylip4},
      {"one record, no line end", " 1 8\r\ns1 ACGT", FileKind::Phylip4},
      {"one interleaved record, blank line after it", " 1 4\r\ns1        ACGT\r\n\r\n", FileKind::Phylip4},
      {"one sequential record", " 1 4 I\r\ns1        ACGT\r\n", FileKind::Phylip3},
      {"header only", " 0 0\r\n", FileKind::Phylip4},
  });
}

// Two layouts are accepted. In the short one the length word lies in the first 100 bytes, the
// third line begins with 1 and a fourth line, if there is one, with 5. In the other, a dividing
// line with a length, a check value and ".." may come later, followed by the numbered sequence.
TEST(DetectFileKind, GcgLines) {
  runTable({
      {"one sequence line ending the text", "Length: 4\n\n 1 ACGT", FileKind::Gcg},
      {"fourth line begins with 5 after blanks", "LENGTH: 60\r\n\r\n   1 ACGT\r\n   51 ACGT\r\n", FileKind::Gcg},
      {"third line not beginning with 1", "LENGTH: 4\n\n 2 ACGT\n", FileKind::Unknown},
      {"fourth line not beginning with 5", "LENGTH: 4\n\n 1 ACGT\n 6 A\n", FileKind::Unknown},
      {"LENGTH: beyond the first 100 bytes", std::string(100, 'x') + "LENGTH:\n\n1 A\n", FileKind::Unknown},
      {"LF CR pairs count as one break", "Length: 4\n\r\n\r1 ACGT\n\r5", FileKind::Gcg},
      // GCG's own layout: header lines, the dividing line ending in "..", a blank line.
      {"name line, dividing line, blank line", "ABC1  a description\n  ABC1  Length: 25  Check: 1234  ..\n\n"
                                               "       1  ACGTACGTAC GTACGTACGT ACGTA\n", FileKind::Gcg},
      {"description, blank line, dividing line",
       "Human beta globin, partial cds, with a long description that runs past the first hundred bytes\r\n\r\n"
       "  hbb.seq  Length: 60  March 3, 2001 12:00  Type: N  Check: 4321  .. \r\n\r\n"
       "       1  ACGTACGTAC GTACGTACGT ACGTACGTAC GTACGTACGT ACGTACGTAC\r\n"
       "      51  ACGTACGTAC\r\n", FileKind::Gcg},
      {"dividing line ending the text", "x\n\n  a  Length: 0  Check: 0  ..", FileKind::Unknown},
      {"multiple sequence layout after the dividing line",
       "PileUp\n\n   MSF: 10  Type: N  Length: 10  Check: 1  ..\n\n Name: a  Len: 10  Check: 1  Weight: 1\n",
       FileKind::Unknown},
      {"dividing line without check", "x\n\n  a  Length: 4  ..\n\n  1 ACGT\n", FileKind::Unknown},
  });
}

// The raw test reads bytes 0 to 4999, and there a zero byte counts against the text, whereas in
// the Fasta scan it just ends the reading.
TEST(DetectFileKind, RawAndTreeLimits) {
  // The tree test follows the depth of the brackets up to the first ';'. "(a,b));(" drops to -1
  // before it and is refused, while "(a,b);))" has already stopped at 0. The depth need not return
  // to 0: "(a,(b,c)" ends at 1 and is still a tree.
  runTable({
      {"forbidden byte at 4999", std::string(4999, 'A') + "=", FileKind::Unknown},
      {"forbidden byte at 5000 is not looked at", std::string(5000, 'A') + " words", FileKind::Raw},
      {"zero byte in the first 5000", withZero("ACGTACGT", 3), FileKind::Unknown},
      {"tree after blank lines", "\r\n  \n(a,(b,c));", FileKind::Tree},
      {"tree without ';'", "(a,(b,c)", FileKind::Tree},
      {"tree whose depth drops below 0", "(a,b));(", FileKind::Unknown},
      {"closing after ';' is not looked at", "(a,b);))", FileKind::Tree},
  });
}

// The first line must be AS with exactly two whole numbers, or DNA with a contig name. Tabs and
// trailing blanks do no harm, but a leading blank, a sign, a third number or a letter stuck to a
// number does.
TEST(DetectFileKind, AssemblyFilesByTheirFirstLine) {
  runTable({
      {"AS and two numbers", "AS 3 12\n\nCO Contig1 5 1 1 U\nACGTA\n", FileKind::Ace},
      {"CR LF and tabs", "AS\t1\t2 \r\nCO Contig1 5 1 1 U\r\n", FileKind::Ace},
      {"the old layout", "DNA Contig1\nACG*TACGTA\n", FileKind::Ace},
      // Before the sequence tests: an .ace whose consensus lines would read as raw residues.
      {"before raw", "AS 1 1\nACGT\n", FileKind::Ace},
      {"a GenBank file stays GenBank", "LOCUS x\nDEFINITION y\nORIGIN\n", FileKind::GenBank},
  });
  // First lines that are no assembly record, whatever the rest of the file is taken for.
  for (const char* text : {"AS 1\nACGT\n", "AS 1 2 3\nACGT\n", "AS the first line\n", "AS -1 2\n", "ASK 1 2\n",
                           "AS 1 2x\n", " AS 1 2\n", "DNA Contag1\n", "AS\n"})
    EXPECT_FALSE(docs::isAceText(text)) << text;
}

// Pins the label and the code for each kind listed: nine formats have codes 1 to 9, while a tree
// gives the text "0" and the code 0. Changing a number or reordering the enum must not shift these
// pairs.
TEST(DetectFileKind, LabelsAndCodes) {
  struct Row { FileKind k; const char* label; int code; };
  for (Row r : {Row{FileKind::GenBank, "GenBank", 1}, Row{FileKind::Phylip4, "Phylip4", 2},
                Row{FileKind::Phylip3, "Phylip3", 3}, Row{FileKind::Fasta, "Fasta", 4}, Row{FileKind::Pir, "PIR", 5},
                Row{FileKind::Project, "Tervala", 6}, Row{FileKind::Clustal, "Clustal", 7},
                Row{FileKind::Gcg, "GCG", 8}, Row{FileKind::Raw, "raw", 9}, Row{FileKind::Tree, "0", 0}}) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(docs::formatLabel(r.k), r.label);
    EXPECT_EQ(docs::formatCodeOf(r.k), r.code) << r.label;
  }
}

namespace {

// A small Fasta text with `word` written over it at `at`.
std::string fastaWith(std::string_view word, size_t at) {
  std::string s;
  // The first ten records take 75 bytes and later ones 76, because of the two-digit number. The
  // loop therefore stops after 12 records with 902 bytes, close to the 900 from which the test
  // works out its cuts.
  for (int r = 0; s.size() < 900; ++r) s += ">s" + std::to_string(r) + "\n" + std::string(70, "ACGT"[r % 4]) + "\n";
  // Replaces as many bytes as the word has, so the size stays the same and the cuts do not move.
  s.replace(at, word.size(), word);
  return s;
}

}  // namespace

// The whole-text scans of a big file run in parts side by side: a word or mark that straddles
// a cut between parts, and a zero byte in an earlier part than a mark, decide as in one part.
TEST(DetectFileKind, WholeTextScansInParts) {
  // The length has to be given: a view made from the bare literal would be empty, and the
  // replacements below would delete a byte instead of writing a zero.
  const std::string_view nul("\0", 1);
  for (size_t parts : {2, 3, 4, 7}) {
    for (size_t k = 1; k < parts; ++k) {
      // For three parts the first cut is 300. A five-letter word is then placed from 295 to 301:
      // ending right before the cut, straddling it in four ways, starting on it and starting one
      // past it. The range also absorbs a cut that is off by one because the text has 902 bytes.
      const size_t cut = 900 / parts * k;  // where the scans cut a text of about this size
      for (size_t at = cut - 5; at <= cut + 1; ++at) {
        struct Variant {
          std::string text;
          FileKind inOnePart;
        };
        std::string genbank = fastaWith("LOCUS", at);
        // The other two words go to 100 or 700, whichever keeps them clear of LOCUS, and take
        // exactly 17 bytes. When LOCUS lies beyond 600 they come before it, so the order of the
        // words must not matter.
        genbank.replace(600 < at ? 100 : 700, 17, "DEFINITION ORIGIN");
        std::string cutOff = fastaWith("LOCUS", at);
        cutOff.replace(600 < at ? 100 : 700, 17, "DEFINITION ORIGIN");
        // The zero stands two bytes ahead of LOCUS, so LOCUS is hidden even when the other two
        // words come earlier in the text.
        cutOff.replace(at - 2, 1, nul);  // the words after a zero byte are not read
        // In the N3 row the zero directly follows the finished mark, which still counts. In the DL
        // row it overwrites the second letter and spoils the mark, and XX is no PIR code, so both
        // remain Fasta.
        const std::vector<Variant> variants = {
            {genbank, FileKind::GenBank},
            {fastaWith(">P1;", at), FileKind::Pir},
            {fastaWith(">N3;", at).replace(at + 4, 1, nul), FileKind::Pir},
            {fastaWith(">DL;", at).replace(at + 2, 1, nul), FileKind::Fasta},
            {fastaWith(">XX;", at), FileKind::Fasta},
        };
        // The settings are shared, and the previous round left its own values in them; the
        // reference results need the defaults back.
        docs::fmt::partSettings() = docs::fmt::PartSettings{};
        // A wrong reference makes the comparison pointless, so this check ends the test. The
        // settings are at their defaults here, so leaving early changes nothing for other tests.
        for (const Variant& v : variants) ASSERT_EQ(name(docs::detectTextKind(v.text)), name(v.inOnePart)) << at;
        // The expected kind is not written down, because it depends on where the zero falls. It
        // must not be GenBank, and the run in parts must give the same answer.
        const FileKind cutOffInOne = docs::detectTextKind(cutOff);
        EXPECT_NE(cutOffInOne, FileKind::GenBank);
        // From here until the settings are restored the checks are EXPECT, so a mismatch does not
        // skip the reset.
        docs::fmt::partSettings().from = 1;
        docs::fmt::partSettings().parts = parts;
        for (const Variant& v : variants)
          EXPECT_EQ(name(docs::detectTextKind(v.text)), name(v.inOnePart)) << parts << " parts, mark at " << at;
        EXPECT_EQ(name(docs::detectTextKind(cutOff)), name(cutOffInOne)) << parts << " parts, zero at " << at - 2;
      }
    }
  }
  // The settings outlive this test; without the reset, later tests in the same program would still
  // run with the last part count.
  docs::fmt::partSettings() = docs::fmt::PartSettings{};
}
