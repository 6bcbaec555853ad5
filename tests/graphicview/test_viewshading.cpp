/*
 * Checks how the graphic view marks cells, lists ignored letters, colours its marks and reads
 * score matrices. Most shading tests build a few short rows and a matrix from literal text, run
 * ComputeShading and compare the marks as digits: 1 plain, 2 identical, 3 similar. The matrix
 * tests read texts into an object that already holds scores, because what a text leaves unset must
 * survive. A last test holds ComputeShading against a reference loop on 300 random alignments.
 */
#include "graphicview/viewrows.h"
#include "graphicview/viewsettings.h"
#include "graphicview/viewshading.h"
#include "harness/folders_fixture.h"
#include "../../support/literalshading.h"

#include <gtest/gtest.h>
#include <random>

using namespace graphicview;
using alignview::IncludedChars;
using alignview::SimMatrix;

namespace {

// Holds neither gaps nor B, J, O, U, X and Z, so those characters are not included where this set
// is used.
const char* kAmino = "ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy";
const char* kNucleotide = "ACGTUacgtu";

ViewRows rowsOf(std::vector<std::string> texts, bool protein, std::vector<int32_t> types = {}) {
  docs::GraphicRows g;
  g.protein = protein;
  for (size_t i = 0; i < texts.size(); ++i) {
    docs::GraphicRow r;
    r.residues = docs::SharedText(texts[i]);
    r.residueClass = i < types.size() ? types[i] : (protein ? 0 : 1);
    g.longest = std::max(g.longest, int(texts[i].size()));
    g.rows.push_back(std::move(r));
  }
  return copyRows(g);
}

// Rows given column-wise: one text per column, character k for row k.
ViewRows column(const std::string& col, bool protein = true) {
  std::vector<std::string> texts;
  for (char c : col) texts.emplace_back(1, c);
  return rowsOf(texts, protein);
}

// The last number of a line is stored only if a blank follows it, so the texts passed here end
// their rows with one. Scores the text does not set stay as a new SimMatrix has them.
SimMatrix matrixOf(const std::string& text) {
  SimMatrix m;
  alignview::parseSimMatrix(text, m, alignview::kGraphicViewMatrixReading);
  return m;
}

// Gives one digit per cell with '|' between rows: one column with marks 2, 2 and 1 reads "2|2|1".
// Marks are read from index 1, as index 0 of a row belongs to no character.
std::string marksOf(const ViewRows& v, const SimMatrix& m, int threshold, bool countNonIncluded = true,
                    const char* amino = kAmino, std::string* ignored = nullptr) {
  Shading s;
  ComputeShading(v, m, IncludedChars::from(amino, kNucleotide), {countNonIncluded, threshold}, s);
  if (ignored) *ignored = s.ignored;
  std::string out;
  for (int r = 0; r < s.rows; ++r) {
    if (r) out += '|';
    for (int i = 1; i < s.stride; ++i) out += char('0' + s.mark(r, i));
  }
  return out;
}

const std::string kTwoLetters = "  A  C\nA 4 1 \nC 1 4 \n";

// In AAAACCCCKK, A and C have 40 % each, short of 50 for identity, but they score 1 against each
// other, so 8 of 10 rows are similar and those eight get mark 3. The threshold is inclusive: with
// the symmetric matrix AACCCKLMNP has 5 similar rows of 10, exactly 50 %, and they are marked.
TEST(GraphicViewShading, ColumnCases) {
  struct Case {
    const char* what;
    std::string column;
    bool protein;
    int threshold;
    bool countNonIncluded;
    // Lines below the header are rows 0, 1 and so on. Twenty-four empty lines after A and C take
    // rows 2 to 25, so the X line is row 26, which serves letters the header lacks, such as J.
    std::string matrix;
    std::string marks;  // one mark per row, top to bottom
  } cases[] = {
      {"nine L and a gap: 90 % reach 50", "LLLLLLLLL-", true, 50, true, kTwoLetters, "2222222221"},
      {"the gap counts, so 90 % miss 91", "LLLLLLLLL-", true, 91, true, kTwoLetters, "1111111111"},
      {"without counting the gap L is 100 %", "LLLLLLLLL-", true, 100, false, kTwoLetters, "2222222221"},
      {"threshold 100 with one other letter", "LLLLLLLLLA", true, 100, false, kTwoLetters, "1111111111"},
      {"upper and lower case share an index", "LLLLLlllll", true, 100, false, kTwoLetters, "2222222222"},
      {"similar letters over the threshold", "AAAACCCCKK", true, 50, true, kTwoLetters, "3333333311"},
      // A scores above 0 against C but not C against A: half the column is similar to A,
      // yet only the two A rows agree.
      {"too few agreeing rows: no similarity", "AACCCKLMNP", true, 50, true, "  A  C\nA 4 1 \nC -1 4 \n",
       "1111111111"},
      {"with a symmetric matrix the C rows agree too", "AACCCKLMNP", true, 50, true, kTwoLetters,
       "3333311111"},
      {"nucleotides are never similar", "AAAAGGGGCC", false, 50, true, kTwoLetters, "1111111111"},
      {"nucleotide identity", "AAAAAAGGCC", false, 50, true, kTwoLetters, "2222221111"},
      {"a letter outside the header is never similar", "AAAACCCCJJ", true, 50, true, kTwoLetters, "3333333311"},
      {"but can be identical", "JJJJJJAAAA", true, 50, true, kTwoLetters, "2222221111"},
      {"a 27th matrix row makes it similar", "AAAACCCCJJ", true, 50, true,
       kTwoLetters + std::string(24, '\n') + "X 3 3 \n", "3333333333"},
      {"nothing counted marks nothing", "----------", true, 1, false, kTwoLetters, "1111111111"},
      {"included gaps are never marked", "----------", true, 50, true, kTwoLetters, "1111111111"},
  };
  for (const Case& c : cases) {
    // The wording of the description decides whether the gap is in the included set, so renaming
    // the "included gaps" case would change what it tests.
    const char* amino = std::string(c.what).find("included gaps") != std::string::npos
                            ? "ACDEFGHIKLMNPQRSTVWY-"
                            : "ACDEFGHIJKLMNPQRSTVWY";
    EXPECT_EQ(marksOf(column(c.column, c.protein), matrixOf(c.matrix), c.threshold, c.countNonIncluded, amino),
              [&] {
                std::string m;
                for (size_t k = 0; k < c.marks.size(); ++k) m += (k ? "|" : "") + c.marks.substr(k, 1);
                return m;
              }())
        << c.what;
  }
}

TEST(GraphicViewShading, RowsOfClassTwoAndAboveAreMarkedButNotCounted) {
  // Two mask rows of C do not count: A is 100 % of the counted rows; the mask rows' C are
  // similar to A in the matrix and are marked from their character like any row.
  ViewRows v = rowsOf({"A", "A", "C", "C"}, true, {0, 0, 3, 3});
  EXPECT_EQ(marksOf(v, matrixOf(kTwoLetters), 100), "2|2|3|3");
  // With all four rows counted A is only 50 %, short of 100 for identity, but A and C are similar,
  // 4 of 4, so each row gets mark 3.
  v = rowsOf({"A", "A", "C", "C"}, true, {0, 0, 0, 0});
  EXPECT_EQ(marksOf(v, matrixOf(kTwoLetters), 100), "3|3|3|3");
  // Mask rows count among the agreeing rows: A is 80 % similar, but of the counted rows only
  // the two A agree (C scores above 0 only against C); the two mask rows of A make it 80 %.
  const SimMatrix oneWay = matrixOf("  A  C\nA 4 1 \nC -1 4 \n");
  v = rowsOf({"A", "A", "C", "C", "K"}, true);
  EXPECT_EQ(marksOf(v, oneWay, 50), "1|1|1|1|1");
  // The divisor stays at the five rows of class 0, while the mask rows raise the agreeing ones
  // from 2 to 4. C is similar only to itself, 2 of 5, and stays at 1.
  v = rowsOf({"A", "A", "C", "C", "K", "A", "A"}, true, {0, 0, 0, 0, 0, 3, 3});
  EXPECT_EQ(marksOf(v, oneWay, 50), "3|3|1|1|1|3|3");
}

// In the first case column 1 gives X, B and Z, and column 2 only a second Z, which is not
// repeated; its '?' is not listed either. In the mask row case M and K both come from row 2.
TEST(GraphicViewShading, IgnoredCharactersAreListedColumnByColumnThenRowByRow) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool protein;
    std::vector<int32_t> types;
    std::string ignored;
  } cases[] = {
      {"column order, then row order; gaps never", {"X?-", "B.~", "ZZ-"}, true, {}, "XBZ"},
      {"lower case is never listed", {"xb", "AA"}, true, {}, ""},
      {"each once", {"BBB", "BBB"}, true, {}, "B"},
      {"a protein view lists the mask rows' letters, included or not", {"AK", "MK"}, true, {0, 3}, "MK"},
      {"a nucleotide view does not", {"AC", "NQ"}, false, {1, 3}, ""},
      {"nucleotide rows list their other letters", {"AN", "CR"}, false, {}, "NR"},
  };
  for (const Case& c : cases) {
    std::string ignored;
    marksOf(rowsOf(c.rows, c.protein, c.types), matrixOf(kTwoLetters), 50, true,
            "ACDEFGHIKLMNPQRSTVWYacdefghiklmnpqrstvwy", &ignored);
    EXPECT_EQ(ignored, c.ignored) << c.what;
  }
}

TEST(GraphicViewShading, MarkColoursComeFromTheSettings) {
  ViewSettings s;
  // Six different values, so that two swapped settings would show. The arrays are indexed by mark:
  // 1 takes the plain colours, 2 identity, 3 similarity.
  s.fontColor = 1, s.identityCharColor = 2, s.similarityCharColor = 3;
  s.backgroundColor = 4, s.identityShade = 5, s.similarityShade = 6;
  Shading out;
  setMarkColors(s, out);
  EXPECT_EQ(out.markTextColor, (std::array<WinColor, 4>{0, 1, 2, 3}));
  EXPECT_EQ(out.markShadeColor, (std::array<WinColor, 4>{0, 4, 5, 6}));
}

TEST(GraphicViewMatrix, TheViewsReadingOfAMatrixFile) {
  // Entries a file does not set keep what they held.
  SimMatrix m = matrixOf("  A  B  C\nA 1 1 1 \nB 1 1 1 \nC 1 1 1 \n");
  struct Case {
    const char* what;
    std::string text;
    char a, b;
    int expected;
  } cases[] = {
      {"a line without a trailing blank stores all but its last", "  A  B  C\nA 4 -1 -2", 'A', 'B', -1},
      {"and the last keeps its earlier value", "  A  B  C\nA 4 -1 -2", 'A', 'C', 1},
      {"a lone minus is no number", "  A  B  C\nA - 6 7 \n", 'A', 'A', 6},
      {"a lone minus takes no column", "  A  B  C\nA - 6 7 \n", 'A', 'B', 7},
      {"a '#' line after the header is a row", "  A  B  C\n# 5 5 5 \nA 9 9 9 \n", 'A', 'A', 5},
      {"so the next line is row 1", "  A  B  C\n# 5 5 5 \nA 9 9 9 \n", 'B', 'A', 9},
      {"leading '#' lines are skipped", "# c\n  A  B  C\nA 8 8 8 \n", 'A', 'C', 8},
  };
  for (const Case& c : cases) {
    // A copy of the all-ones matrix for each case: a 1 found afterwards is an entry the text did
    // not set, and no case sees another's scores.
    SimMatrix k = m;
    alignview::parseSimMatrix(c.text, k, alignview::kGraphicViewMatrixReading);
    EXPECT_EQ(k.at((unsigned char)c.a, (unsigned char)c.b), c.expected) << c.what;
  }
  // Rows and numbers past 27 are dropped.
  std::string many = "  A\n";
  // The value r * 100 + c names its own place, so 2626 can only come from row 26, number 26. A
  // later number clamped into that last slot would replace it.
  for (int r = 0; r < 40; ++r) {
    many += "X";
    for (int c = 0; c < 40; ++c) many += " " + std::to_string(r * 100 + c);
    many += " \n";
  }
  SimMatrix k;
  alignview::parseSimMatrix(many, k, alignview::kGraphicViewMatrixReading);
  EXPECT_EQ(k.score[26][26], 2626);
}

TEST(GraphicViewMatrix, SwitchingMatricesKeepsTheIndexesTheNewHeaderLacks) {
  testing_support::TempFolders tf;
  // The fixture copied the program data, so this replaces BLOSUM62 in the temporary copy and
  // leaves the source table alone.
  testing_support::writeText(tf.program("tables/BLOSUM62"), "  A  B  C\nA 1 2 3 \nB 4 5 6 \nC 7 8 9 \n");
  testing_support::writeText(tf.program("tables/MATCH"), "  C  A\nC 5 0 \nA 0 6 \n");
  SimMatrix m;
  ASSERT_TRUE(readSimilarityMatrix(tf.programDir(), "BLOSUM62", m));
  EXPECT_EQ(m.at('B', 'C'), 6);
  ASSERT_TRUE(readSimilarityMatrix(tf.programDir(), "MATCH", m));
  EXPECT_EQ(m.indexOf('C'), 0);
  EXPECT_EQ(m.indexOf('A'), 1);
  EXPECT_EQ(m.indexOf('B'), 1);  // kept from the first header
  EXPECT_EQ(m.at('A', 'A'), 6);
  // B still has index 1, which is now A's too, so this lookup also lands on score[1][1].
  EXPECT_EQ(m.at('B', 'A'), 6);
  EXPECT_EQ(m.score[2][2], 9);  // a score the second file does not set
  ASSERT_TRUE(readSimilarityMatrix(tf.programDir(), "BLOSUM62", m));
  EXPECT_EQ(m.at('B', 'C'), 6);
  EXPECT_EQ(m.at('A', 'A'), 1);
  // The empty item names no file: nothing changes.
  EXPECT_FALSE(readSimilarityMatrix(tf.programDir(), "", m));
  EXPECT_EQ(m.at('B', 'C'), 6);
}

// The column-histogram computation gives the marks and the list of the cell-by-cell loops.
TEST(GraphicViewShading, EqualsTheCellByCellLoopsOnRandomAlignments) {
  // The fixed seed draws the same alignments in each run, so a reported trial can be repeated. An
  // added or removed rng() call changes all that follow.
  std::mt19937 rng(68);
  const std::string pool = "ACDEFGHIKLMNPQRSTVWYBJXZO*?acgtun-~.. ";
  SimMatrix blosum;
  ASSERT_TRUE(alignview::loadSimMatrix(VELMORA_SOURCE_DATA "/tables", "BLOSUM62", blosum,
                                       alignview::kGraphicViewMatrixReading));
  std::array<int, 4> seen{};
  int listed = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int rows = 1 + int(rng() % 30), len = 1 + int(rng() % 150);
    const bool protein = rng() % 3 != 0;
    std::vector<std::string> texts;
    std::vector<int32_t> types;
    // Columns lean on a few characters so that identities and similarities happen.
    const std::string bias = pool.substr(rng() % (pool.size() - 4), 4);
    for (int r = 0; r < rows; ++r) {
      std::string t(size_t(len - int(rng() % 5 == 0 ? rng() % len : 0)), ' ');
      // Two of three characters come from the bias. Of the rest about one in 50 is byte 200,
      // negative where char is signed, which shows up a lookup by plain char.
      for (char& c : t) c = rng() % 3 ? bias[rng() % bias.size()] : (rng() % 50 ? pool[rng() % pool.size()] : char(200));
      texts.push_back(t);
      const int32_t kinds[] = {0, 1, 2, 3, 4};
      types.push_back(rng() % 6 == 0 ? kinds[rng() % 5] : (protein ? 0 : 1));
    }
    ViewRows v = rowsOf(texts, protein, types);
    v.isProtein = protein;
    std::string amino, nucleotide;
    for (char c : pool)
      if (rng() % 4) (rng() % 2 ? amino : nucleotide) += c;
    const IncludedChars inc = IncludedChars::from(amino + "LK", nucleotide + "ACGT");
    const bool count = rng() % 2;
    const int threshold = trial % 10 == 0 ? 0 : 1 + int(rng() % 100);
    SimMatrix m = blosum;
    // Trials 0, 8, 16 and so on also fill row 26, with a negative score among its three; trials 4,
    // 12 and so on leave that row as a new matrix has it.
    if (trial % 4 == 0)  // a small matrix that leaves most letters at 26
      m = matrixOf(kTwoLetters + std::string(trial % 8 == 0 ? 24 : 0, '\n') + (trial % 8 == 0 ? "X 2 -1 3 \n" : ""));
    Shading fast;
    ComputeShading(v, m, inc, {count, threshold}, fast);
    std::vector<uint8_t> marks;
    std::string ignored;
    literal::computeShading(v, m, inc, count, threshold, marks, ignored);
    // Whole arrays are compared, so the reference has to lay out its marks exactly as Shading
    // does.
    ASSERT_EQ(fast.cellMarks, marks) << "trial " << trial;
    ASSERT_EQ(fast.ignored, ignored) << "trial " << trial;
    for (uint8_t k : marks) ++seen[k];
    listed += !ignored.empty();
  }
  // The trials reach every kind of mark and the warning list.
  EXPECT_GT(seen[2], 1000);
  EXPECT_GT(seen[3], 1000);
  EXPECT_GT(listed, 100);
}

}  // namespace
