/*
 * Exercises the similarity matrix reader, the identity and similarity shading that uses its
 * scores, and the dialog that lists ignored characters. parseSimMatrix turns text into a
 * SimMatrix, which looks up a pair of characters through an index table, and loadSimMatrix does
 * the same for a named file in a tables folder. idSimCodes takes document rows, included
 * characters, the matrix and a request, and fills one flat list of codes, row after row. In the
 * expected lists 2 means identity reaches the cutoff, 3 that only similarity does, 1 a plain cell
 * and 0 a column past the row's end.
 */
#include "aligneditor/TresidueWarnForm.h"
#include "aligneditor/simshading.h"
#include "documents/aligndocument.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace alignview;

namespace {

// Reads a matrix from text and returns the score of two characters.
int score(const std::string& text, char a, char b) {
  SimMatrix m;
  parseSimMatrix(text, m);
  // The casts keep a character above 127 from arriving as a negative number where char is signed.
  return m.at((unsigned char)a, (unsigned char)b);
}

}  // namespace

// In these cases a number counts once a blank or tab follows it, so "7" before a line feed is lost
// and "7" before a blank is kept. Rows go by line position after the header, not by their first
// letter: a blank line uses up row 0, and "A 4 6 " then fills row 1, which is B's.
TEST(SimMatrixGrammar, Cases) {
  struct Case {
    const char* what;
    std::string text;
    char a, b;
    int expected;
  } cases[] = {
      {"last number kept after a blank", "  A  B  C\nA 4 -1 0 \n", 'A', 'B', -1},
      {"trailing blank keeps the last", "  A  B  C\nA 4 -1 7 \n", 'A', 'C', 7},
      {"line feed right after drops it", "  A  B  C\nA 4 -1 7\n", 'A', 'C', 0},
      {"but keeps the others", "  A  B  C\nA 4 -1 7\n", 'A', 'B', -1},
      {"end of file without feed drops it", "  A  B\nA 4 5", 'A', 'B', 0},
      {"comments before the header are skipped", "# x\n#A B\n  B  A\nB 3 2 \nA 2 9 \n", 'A', 'A', 9},
      {"header order gives the index", "  B  A\nB 3 2 \nA 2 9 \n", 'B', 'A', 2},
      {"lower case maps as upper", "  A  B\nA 4 6 \n", 'a', 'b', 6},
      {"blank line makes the first numeric line row 1", "  A  B\n\nA 4 6 \nB 6 8 \n", 'B', 'A', 4},
      {"tabs end numbers", "\tA\tB\nA\t4\t6\t\n", 'A', 'B', 6},
      {"letters inside a number do not end it", "  A  B\nA 1x2 6 \n", 'A', 'A', 12},
      {"letters not in the header score index 26", "  A  B\nA 4 6 \n", 'Q', 'A', 0},
      {"a lone minus keeps its column as 0", "  A  B  C\nA - 6 7 \n", 'A', 'B', 6},
      {"carriage returns do not end a number", "  A  B\r\nA 4 6\r\n", 'A', 'B', 0},
      {"empty header leaves every letter at 26", "\nA 4 6 \n", 'A', 'A', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.text, c.a, c.b), c.expected) << c.what;
}

TEST(SimMatrixGrammar, ExtraRowsAndColumnsAreIgnoredAndIndexIsBounded) {
  std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF\n";  // more than 27 header letters
  for (int r = 0; r < 40; ++r) {
    text += "X";
    // Each value names its own place, row times 100 plus column, so 2626 can only have come from
    // row 26, column 26.
    for (int c = 0; c < 40; ++c) text += " " + std::to_string(r * 100 + c);
    text += " \n";
  }
  SimMatrix m;
  parseSimMatrix(text, m);
  for (int c = 0; c < 127; ++c) EXPECT_LE(m.index[size_t(c)], 26);
  EXPECT_EQ(m.score[26][26], 2626);
  EXPECT_EQ(m.indexOf(200), 26);  // codes past 126 are "other"
}

TEST(SimMatrixGrammar, ALoadClearsTheEarlierMatrix) {
  SimMatrix m;
  parseSimMatrix("  A  B\nA 4 6 \nB 6 8 \n", m);
  // The second text has no row for B, so an 8 left over from the first would show up in B against
  // B.
  parseSimMatrix("  A  B\nA 1 \n", m);
  EXPECT_EQ(m.at('A', 'A'), 1);
  EXPECT_EQ(m.at('B', 'B'), 0);
}

TEST(SimMatrixFiles, NamesOutsideTheTablesFolderAreRefused) {
  for (const char* bad : {"", "..", "../Velmora.ini", "a/b", "a\\b", "x..y", "C:evil"})
    EXPECT_FALSE(matrixNameAllowed(bad)) << bad;
  for (const char* good : {"BLOSUM62", "Blosum62", "my.matrix"}) EXPECT_TRUE(matrixNameAllowed(good)) << good;
  SimMatrix m;
  // A score is planted first to show that a refused load still clears the matrix.
  m.score[0][0] = 5;
  // This path would lead back to a real table, so the refusal comes from the name and not from a
  // file that is not there.
  EXPECT_FALSE(loadSimMatrix(VELMORA_SOURCE_DATA "/tables", "../tables/BLOSUM62", m));
  EXPECT_EQ(m.score[0][0], 0);
  EXPECT_FALSE(loadSimMatrix(VELMORA_SOURCE_DATA "/tables", "NOSUCHMATRIX", m));
}

TEST(SimMatrixFiles, ShippedMatricesHoldPublishedScores) {
  struct Case {
    const char* file;
    char a, b;
    int expected;
  } cases[] = {
      {"BLOSUM62", 'W', 'W', 11}, {"BLOSUM62", 'C', 'C', 9},  {"BLOSUM62", 'A', 'R', -1},
      {"BLOSUM62", 'V', 'V', 4},  {"BLOSUM62", 'I', 'V', 3},  {"PAM250", 'C', 'C', 12},
      {"PAM250", 'W', 'W', 17},   {"PAM250", 'V', 'V', 4},    {"PAM120", 'W', 'W', 12},
      {"PAM120", 'C', 'C', 9},    {"PAM80", 'W', 'W', 13},    {"PAM40", 'W', 'W', 13},
      {"PAM40", 'A', 'R', -6},    {"DAYHOFF", 'C', 'C', 12},  {"DAYHOFF", 'W', 'W', 17},
      {"DAYHOFF", 'V', 'V', 4},   {"GONNET", 'C', 'C', 115},  {"GONNET", 'W', 'W', 142},
      {"GONNET", 'A', 'A', 24},   {"IDENTIFY", 'K', 'K', 1},  {"IDENTIFY", 'K', 'R', 0},
      {"MATCH", 'Z', 'Z', 1},     {"MATCH", 'A', 'Z', -1},
  };
  for (const Case& c : cases) {
    SimMatrix m;
    // Stops the test here, because the scores of a failed load would only add misleading
    // mismatches.
    ASSERT_TRUE(loadSimMatrix(VELMORA_SOURCE_DATA "/tables", c.file, m)) << c.file;
    EXPECT_EQ(m.at((unsigned char)c.a, (unsigned char)c.b), c.expected) << c.file << " " << c.a << c.b;
    // Symmetric where published so; a lost last column would break this.
    EXPECT_EQ(m.at((unsigned char)c.a, (unsigned char)c.b), m.at((unsigned char)c.b, (unsigned char)c.a)) << c.file;
  }
  for (const char* name : kMatrixNames)
    EXPECT_TRUE(std::filesystem::exists(std::string(VELMORA_SOURCE_DATA "/tables/") + name)) << name;
}

namespace {

// The class is passed as a plain number: these tests use 0 for protein rows, 1 for nucleotide rows
// and 3 for masks.
struct Doc {
  docs::AlignDocument doc;
  void add(const std::string& residues, int cls) { doc.addSequence("s", docs::SharedText(residues), "", cls); }
};

// A matrix where A and B resemble each other and C resembles only itself.
const char* const kSmallMatrix = "  A  B  C\nA 4 1 -1 \nB 1 4 -1 \nC -1 -1 4 \n";

// Works on columns 1 to 3 only, and the regrouping below relies on that width. Each call starts
// with new statistics, so no counts carry over from one cutoff to the next.
std::vector<std::vector<int>> codesOf(Doc& d, int cutoff, const IncludedChars& inc, std::string* ignored = nullptr,
                                     int top = 0, int rows = 100) {
  SimMatrix m;
  parseSimMatrix(kSmallMatrix, m);
  IdSimStats stats;
  IdSimRequest req;
  req.first = 1;
  req.columns = 3;
  req.topRow = top;
  req.rows = rows;
  req.cutoff = cutoff;
  std::vector<uint8_t> codes;
  std::string ign;
  idSimCodes(rowTexts(d.doc), stats, inc, m, req, codes, ign);
  if (ignored) *ignored = ign;
  std::vector<std::vector<int>> out;
  // The row count comes from the result, not the request: asking for 100 rows of a four-row
  // document gives four.
  size_t nrows = codes.size() / 3;
  for (size_t r = 0; r < nrows; ++r) out.push_back({codes[r * 3], codes[r * 3 + 1], codes[r * 3 + 2]});
  return out;
}

}  // namespace

TEST(IdSimShading, ProteinAtThreeCutoffs) {
  Doc d;
  for (auto r : {"AAC", "ABC", "BB-", "CBA"}) d.add(r, 0);
  const auto inc = IncludedChars::from("ABC-", "ACGT-");
  using V = std::vector<std::vector<int>>;
  // Hand-computed: column 1 counts A2 B1 C1, similar-to-A 3; column 2 A1 B3; column 3 C2 -1 A1.
  EXPECT_EQ(codesOf(d, 0, inc), (V{{2, 2, 2}, {2, 2, 2}, {2, 2, 1}, {2, 2, 2}}));
  // Column 1 at 50: A is 2 of 4 and passes as identity, B is 1 of 4 but 3 of 4 with the similar
  // A's, so it gets 3, and C has 25 percent either way and stays 1.
  EXPECT_EQ(codesOf(d, 50, inc), (V{{2, 3, 2}, {2, 2, 2}, {3, 2, 1}, {1, 2, 1}}));
  EXPECT_EQ(codesOf(d, 100, inc), (V{{1, 3, 1}, {1, 3, 1}, {1, 3, 1}, {1, 3, 1}}));
}

TEST(IdSimShading, NucleotideShadesIdentitiesOnly) {
  Doc d;
  for (auto r : {"AC", "AG", "A-", "TC"}) d.add(r, 1);
  d.add("BBB", 0);  // one nucleotide row turns the whole document to the nucleotide rule
  const auto inc = IncludedChars::from("ABC-", "ACGT-");
  using V = std::vector<std::vector<int>>;
  // The gap in the third row stays 1 even at cutoff 0. Column 3 lies past the end of these
  // two-letter rows, hence 0.
  EXPECT_EQ(codesOf(d, 0, inc, nullptr, 0, 4), (V{{2, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 2, 0}}));
  // Column 1: A3 T1 and the protein row's B (not in the nucleotide set): N 5 counting it.
  EXPECT_EQ(codesOf(d, 50, inc, nullptr, 0, 4), (V{{2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {1, 1, 0}}));
  EXPECT_EQ(codesOf(d, 100, inc, nullptr, 0, 4), (V{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}));
}

// Discovery runs column by column: B in column 1, E in column 2, Z in column 3, where going row by
// row would give EZB. The two lower-case e's are listed once, in upper case.
TEST(IdSimShading, IgnoredCharactersInOrderOfDiscoveryAndEmptyColumns) {
  Doc d;
  d.add("AeZ", 0);
  d.add("Be.", 0);
  d.add("~~~", 3);  // masks never count
  std::string ignored;
  auto codes = codesOf(d, 50, IncludedChars::from("AC", "ACGT"), &ignored);
  // Gap characters are the alignment's own: never listed, even when not included.
  EXPECT_EQ(ignored, "BEZ");
  // Column 2 has no counted character: with non-included ones counted N is 2 and nothing
  // passes; the mask row's cells stay plain.
  EXPECT_EQ(codes[0][1], 1);
  EXPECT_EQ(codes[0][0], 2);  // A is 1 of 2 (B counts as a position)
}

TEST(IdSimShading, ConservedCountUsesOnlyRowsOnScreen) {
  Doc d;
  for (auto r : {"A", "A", "B", "C", "C", "C"}) d.add(r, 0);
  const auto inc = IncludedChars::from("ABC", "ACGT");
  // B: identity 1/6, similar 3/6 = 50. Rows 2..3 on screen: B conserved, C (3/6) conserved: C 2/6 = 33.
  SimMatrix m;
  parseSimMatrix(kSmallMatrix, m);
  IdSimStats stats;
  IdSimRequest req;
  req.columns = 1;
  req.cutoff = 50;
  std::vector<uint8_t> codes;
  std::string ign;
  req.topRow = 2;
  req.rows = 2;
  idSimCodes(rowTexts(d.doc), stats, inc, m, req, codes, ign);
  // B falls to plain because too few conserved rows are on screen. C is 3 of 6, so identity alone
  // carries it in both windows.
  EXPECT_EQ(codes, (std::vector<uint8_t>{1, 2}));
  req.topRow = 0;
  req.rows = 6;  // A, B similar (3/6), C identical (3/6): all six conserved
  idSimCodes(rowTexts(d.doc), stats, inc, m, req, codes, ign);
  EXPECT_EQ(codes, (std::vector<uint8_t>{3, 3, 3, 2, 2, 2}));
}

TEST(IdSimShading, CachedCountsFollowEditsAndWideWindows) {
  Doc d;
  std::string wide(3000, 'A');
  d.add(wide, 0);
  d.add(wide, 0);
  SimMatrix m;
  parseSimMatrix(kSmallMatrix, m);
  IdSimStats stats;
  IdSimRequest req;
  req.columns = 1500;  // wider than any fixed table of visible columns
  req.rows = 2;
  req.cutoff = 100;
  std::vector<uint8_t> codes;
  std::string ign;
  const auto inc = IncludedChars::from("ABC", "ACGT");
  idSimCodes(rowTexts(d.doc), stats, inc, m, req, codes, ign);
  // Two rows of 1500 columns, so index 1499 is the last visible column of the first row.
  ASSERT_EQ(codes.size(), 3000u);
  EXPECT_EQ(codes[1499], 2);
  std::string edited = wide;
  edited[1499] = 'C';
  // Only the row's text is replaced and the same statistics are passed again, so the next call has
  // to notice the change by itself.
  d.doc[1].data.residues = docs::SharedText(edited);
  idSimCodes(rowTexts(d.doc), stats, inc, m, req, codes, ign);
  // The column now holds one A and one C: A is 1 of 2, below 100, and the pair scores -1, so
  // similarity does not help. The column before it is unchanged.
  EXPECT_EQ(codes[1499], 1);
  EXPECT_EQ(codes[1498], 2);
}

TEST(ResidueWarnForm, ListsCharactersAndTheCheckBoxSticks) {
  TresidueWarnForm f;
  f.setIgnored("BEZ");
  EXPECT_EQ(f.windowTitle(), "Possible missing residue character");
  EXPECT_EQ(f.Label3->text(), "B, E, Z");
  EXPECT_EQ(f.Label1->text(), "Warning: There are potential residue (and/or gap) characters currently being ignored");
  f.show();
  f.notifyCheck->click();
  // The dialog closes with result 1, and the state of the box can still be read afterwards.
  f.Button1->click();
  EXPECT_EQ(f.result(), 1);
  EXPECT_TRUE(f.notifyCheck->isChecked());
  EXPECT_FALSE(f.isVisible());
}
