// The formatted plain-text layout.
#include "doc_testing.h"

#include "platform/stringlist.h"

using namespace docs;
using doctest::DocTest;
using Strings = std::vector<std::string>;

namespace {

class FormattedTextTest : public DocTest {
 protected:
  // Saves with r residues to a row and titles cut to t characters, checks the line ends and
  // returns the lines, so that tests can look at them by index.
  Strings writeLines(int r, int t) {
    const auto file = path("out.txt");
    EXPECT_TRUE(writeFormattedText(doc, file, r, t));
    const std::string bytes = slurp(file);
    // Every line ends with LF, never CR LF.
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    return plat::splitLines(bytes);
  }
  static std::string sp(int n) { return std::string(size_t(n), ' '); }
};

TEST_F(FormattedTextTest, HeadingRulerNumbersAndRows) {
  add("a title longer than ten", std::string(120, 'A'));
  add("short", std::string(61, 'C'));  // filled with '.' in the file
  doc[1].consensusRow = true;          // written like any other row, no question
  const auto lines = writeLines(60, 10);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "     Alignment: " + path("out.txt"));
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "");

  // Ten title characters and three spaces make up the indent; each full group of ten columns is
  // followed by a space.
  std::string marks = sp(13);
  for (int g = 0; g < 6; ++g) marks += "....|....| ";
  EXPECT_EQ(lines[5], marks);
  // One- and two-digit numbers start right on the '|' of their column, as 5 and 15 do here; 105
  // and 115 in the next block start one place earlier.
  EXPECT_EQ(lines[6], sp(13) + sp(4) + "5" + sp(10) + "15" + sp(9) + "25" + sp(9) + "35" + sp(9) + "45" + sp(9) +
                          "55" + sp(21));
  std::string rowA = "a title lo   ", rowB = "short        ";
  for (int g = 0; g < 6; ++g) {
    rowA += std::string(10, 'A') + " ";
    rowB += std::string(10, 'C') + " ";
  }
  EXPECT_EQ(lines[7], rowA);
  EXPECT_EQ(lines[8], rowB);
  EXPECT_EQ(lines[9], "");

  EXPECT_EQ(lines[10], marks);
  EXPECT_EQ(lines[11], sp(13) + sp(4) + "65" + sp(9) + "75" + sp(9) + "85" + sp(9) + "95" + sp(8) + "105" + sp(8) +
                           "115" + sp(19));
  // Columns 61 to 120 of the 61-residue row: its last C, then 59 filler dots.
  std::string rowB2 = "short        C" + std::string(9, '.') + " ";
  for (int g = 1; g < 6; ++g) rowB2 += std::string(10, '.') + " ";
  EXPECT_EQ(lines[13], rowB2);

  // Length 120 with 60 per row: a third block without columns.
  EXPECT_EQ(lines[15], sp(13));
  EXPECT_EQ(lines[16], sp(13));
  EXPECT_EQ(lines[17], "a title lo   ");
  EXPECT_EQ(lines[18], "short        ");
  EXPECT_EQ(lines[19], "");
  // In these tests the block count is length / width + 1, here 120 / 60 + 1 = 3, so an exact
  // multiple ends with a block of indents and titles. Five heading lines and three blocks of five
  // make 20.
  EXPECT_EQ(lines.size(), 20u);

  // The document keeps its own texts and state.
  EXPECT_EQ(doc[1].data.residues, std::string(61, 'C'));
  EXPECT_EQ(doc.formatCode, FormatNone);
  EXPECT_EQ(doc.fileName, "");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FormattedTextTest, ThreeDigitNumberStartsBeforeItsMark) {
  add("s", std::string(125, 'G'));
  // With one row a block has four lines (marks, numbers, row, empty line), so three blocks after
  // the five heading lines make 17.
  const auto lines = writeLines(60, 10);
  // Third block: columns 121 to 125.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[13], sp(13) + "....|");
  // The '|' of column 125 stands at offset 4 after the indent, so the three digits start at offset
  // 3.
  EXPECT_EQ(lines[14], sp(13) + sp(3) + "125 ");
  EXPECT_EQ(lines[15], "s            GGGGG");
}

TEST_F(FormattedTextTest, TitleWidthAndRowWidthFollowTheValues) {
  add("abcdefgh", std::string(25, 'T'));
  const auto lines = writeLines(20, 5);
  // The indent is 5 + 3 = 8. At 20 per row, 25 residues need two blocks, and the unfinished group
  // of five in the second has no space after it.
  EXPECT_EQ(lines[5], sp(8) + "....|....| ....|....| ");
  EXPECT_EQ(lines[7], "abcde   " + std::string(10, 'T') + " " + std::string(10, 'T') + " ");
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[9], sp(8) + "....|");
  EXPECT_EQ(lines[11], "abcde   TTTTT");
}

TEST_F(FormattedTextTest, EmptyDocumentGetsHeadingAndOneEmptyLinePerBlock) {
  const auto file = path("e.txt");
  ASSERT_TRUE(writeFormattedText(doc, file, 60, 10));
  // 0 / 60 + 1 gives one block, and without rows its marks and numbers are left out too: five
  // heading lines, then one empty line.
  EXPECT_EQ(slurp(file), "\n\n     Alignment: " + file + "\n\n\n\n");
}

TEST_F(FormattedTextTest, FailedWriteIsReported) {
  add("s", "AC");
  EXPECT_FALSE(writeFormattedText(doc, path("no/such/folder.txt"), 60, 10));
  EXPECT_EQ(dialogs.messageTexts(), Strings{"Unable to Save File in specified location\n\n" + path("no/such/folder.txt") +
                                            "\nThe folder " + path("no/such") + " does not exist."});
}

}  // namespace
