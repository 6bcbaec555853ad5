/*
 * Checks the path of rows into the graphic view: contigGraphicRows gathers the selected rows of a
 * contig, refuseRows limits their number, and copyRows makes the view's own padded copy. The
 * source document is only read, so the view can pad its text freely.
 */
#include "contig/contigdocument.h"
#include "graphicview/viewrows.h"

#include <gtest/gtest.h>

using namespace graphicview;

namespace {

TEST(GraphicViewRows, ContigRowsWithSelectedTitlesInRowOrder) {
  contig::ContigDocument d;
  ASSERT_TRUE(d.addSequence("contig1", docs::SharedText("ACGT-ACGT"), "DNA", 1));
  ASSERT_TRUE(d.addSequence("other", docs::SharedText("AC"), "DNA", 1));
  std::string typed = "AC";
  // Typed bases are kept in a form of their own, which the gathered row must turn back into plain
  // letters.
  typed += contig::storedForm('G');  // a base the user typed
  ASSERT_TRUE(d.addSequence("mask", docs::SharedText(typed), "mask", 3));
  d.row(0).titleSelected = d.row(2).titleSelected = true;
  const docs::GraphicRows g = contigGraphicRows(d);
  ASSERT_EQ(g.rows.size(), 2u);
  EXPECT_EQ(g.rows[0].title, "contig1");
  // Row 1 is not selected, so document row 2 moves up to index 1.
  EXPECT_EQ(g.rows[1].title, "mask");
  EXPECT_EQ(g.rows[1].residueClass, 3);  // no class is left out
  EXPECT_EQ(g.rows[1].residues.view(), "ACG");  // typed bases read as the user sees them
  EXPECT_EQ(g.referenceRow, 0);
  EXPECT_FALSE(g.protein);
  // The gap counts as a position: ACGT-ACGT is 9 long.
  EXPECT_EQ(g.longest, 9);
}

TEST(GraphicViewRows, CopiedRowsArePaddedWithBlanks) {
  docs::GraphicRows g;
  for (const char* t : {"MKV", "", "MKVLLA"}) {
    docs::GraphicRow r;
    r.residues = docs::SharedText(std::string(t));
    r.title = t;
    r.residueClass = 0;
    g.longest = std::max(g.longest, int(r.residues.size()));
    g.rows.push_back(r);
  }
  g.referenceRow = 2;
  const ViewRows v = copyRows(g);
  ASSERT_EQ(v.rowCount(), 3);
  EXPECT_EQ(v.rowResidues[0], "MKV   ");
  // An empty row still gets the full width, so columns exist in each row.
  EXPECT_EQ(v.rowResidues[1], "      ");
  EXPECT_EQ(v.rowResidues[2], "MKVLLA");
  EXPECT_EQ(v.longestRow, 6);
  EXPECT_EQ(v.referenceRow, 2);
  EXPECT_TRUE(v.isProtein);
  EXPECT_EQ(g.rows[0].residues.view(), "MKV");  // the source's text is untouched
}

TEST(GraphicViewRows, MoreRowsThanTheViewHoldsAreRefused) {
  docs::GraphicRows g;
  // Empty rows are enough, since only their number matters; the limit itself is still accepted.
  g.rows.resize(kMaxViewRows);
  EXPECT_EQ(refuseRows(g), std::nullopt);
  g.rows.resize(kMaxViewRows + 1);
  EXPECT_EQ(refuseRows(g), "The graphic view holds at most 2000 sequences; 2001 are selected.");
}

}  // namespace
