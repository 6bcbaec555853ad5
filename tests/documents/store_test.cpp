// The sequence store: adding, replacing, counting, the record limit, shared texts.
#include "doc_testing.h"

#include "platform/errors.h"

using namespace docs;
using doctest::DocTest;

namespace {

// Adds nothing of its own: doc, dialogs, host and add() come from DocTest. GoogleTest builds a new
// fixture object for each test, and the checks on exact counts below rely on that fresh start.
class StoreTest : public DocTest {};

TEST_F(StoreTest, AddingStopsAtTheLimitWithItsMessage) {
  // The 20000 records are given the same shared text, so the loop does not build a new string for
  // each.
  const SharedText row(std::string(10, 'A'));
  for (int i = 0; i < kMaxSequences; ++i) doc.addSequence("s", row, "DNA", ClassNucleotide);
  EXPECT_EQ(doc.seqCount(), 20000);
  EXPECT_TRUE(dialogs.messages.empty());
  // Record 20001 is refused by an exception, not a return value. The checks after it require the
  // count to stay at 20000 and exactly one message to have been shown.
  EXPECT_THROW(doc.addSequence("one more", row, "DNA", ClassNucleotide), plat::SilentAbort);
  EXPECT_EQ(doc.seqCount(), 20000);
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"You've reached the maximum number of sequences supported: 20000"});
  ASSERT_FALSE(host.counts.empty());
  EXPECT_EQ(host.counts.back(), "20000 total sequences");
}

TEST_F(StoreTest, CountLabelLeavesOutMaskRows) {
  add("a", "ACGT");
  add("b", "ACGT");
  // Mask rows are told apart by their class. The store holds four records here, but the label must
  // say 2.
  doc.addSequence("Mask", std::string(4, '*'), "Sequence Mask", ClassSequenceMask);
  doc.addSequence("RNA Structure", "....", "RNA Structure Mask", ClassStructureMask);
  doc.showSequenceCount();
  EXPECT_EQ(host.counts.back(), "2 total sequences");
}

TEST_F(StoreTest, AlignmentLengthOnlyGrows) {
  add("a", "ACGTACGT");
  EXPECT_EQ(doc.alignLength, 8);
  add("b", "ACG");
  EXPECT_EQ(doc.alignLength, 8);
  // The record keeps its own length of 3, although the alignment stays 8 wide.
  EXPECT_EQ(doc[1].lengthAtLoad, 3);
  add("c", "ACGTACGTAC");
  EXPECT_EQ(doc.alignLength, 10);
}

TEST_F(StoreTest, MarkModifiedDecidesLayoutFlagAndCount) {
  // The last argument switches the side effects: with false the record is stored, but the document
  // stays unmodified and no layout or count label is asked for.
  doc.addSequence("quiet", "AC", "DNA", ClassNucleotide, {}, false);
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc[0].changed);
  EXPECT_EQ(host.layouts, 0);
  EXPECT_TRUE(host.counts.empty());

  doc.addSequence("loud", "AC", "DNA", ClassNucleotide, {}, true);
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc[1].changed);
  EXPECT_EQ(host.layouts, 1);
  EXPECT_EQ(host.counts, std::vector<std::string>{"2 total sequences"});
  // Reaches 2 where layouts stays at 1, so this figure takes in the quiet record too.
  EXPECT_EQ(host.added, 2);
}

TEST_F(StoreTest, NewRecordStartsClean) {
  // Must be set before the add, because a new record takes its colour flag from the document.
  doc.sequencesInColor = true;
  HeaderTexts h{"locus", "def", "acc", "pid", "db", "kw", "src", "ref", "the comment", "the features"};
  auto& s = doc.addSequence("t", "AC-GT", "Protein", ClassProtein, h);
  EXPECT_EQ(s.comment, "the comment");
  EXPECT_EQ(s.features, "the features");
  EXPECT_EQ(s.locus, "locus");
  EXPECT_EQ(s.reference, "ref");
  EXPECT_TRUE(s.data.inColor);
  EXPECT_EQ(s.typeText, "Protein");
  EXPECT_EQ(s.data.residueClass, ClassProtein);
  // -1 stands for no group, since 0 is already the index of the first group.
  EXPECT_EQ(s.groupIndex, -1);
  EXPECT_FALSE(s.consensusRow || s.selected || s.gapsLocked || s.data.hasSelection);
  EXPECT_TRUE(s.annotations.empty());
}

TEST_F(StoreTest, ReplaceKeepsFeaturesGroupAndLock) {
  add("a", "ACGT");
  doc.groups.push_back({});
  doc[0].groupIndex = 0;
  doc[0].gapsLocked = true;
  doc[0].annotations.push_back({"d", "n", 1, 2, 1, 2, 0, 0, 5});
  // The group index was set by hand, so the member list has to be rebuilt before the replacement.
  // It holds plain pointers to records, and the check further down compares addresses to see that
  // the list still points at the record in place 0.
  doc.rebuildGroupMembers();
  HeaderTexts h;
  h.comment = "c";
  doc.replaceSequence(0, "b", "TTTTTTTT", "RNA", ClassNucleotide, h);
  const auto& s = doc[0];
  EXPECT_EQ(s.title, "b");
  EXPECT_EQ(s.data.residues, "TTTTTTTT");
  EXPECT_EQ(s.comment, "c");
  EXPECT_EQ(doc.alignLength, 8);
  EXPECT_TRUE(s.selected && s.changed && s.gapsLocked && doc.modified);
  EXPECT_EQ(s.groupIndex, 0);
  EXPECT_EQ(s.annotations.size(), 1u);
  EXPECT_EQ(doc.groups[0].members, std::vector<seqStruct*>{doc.seqs[0].get()});
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(StoreTest, CopiedRecordsAreIndependent) {
  add("a", "ACGT");
  seqStruct copy = doc[0];
  // Copying a record shares its text, and edit() gives the edited side its own. Both directions
  // are tried: first the copy changes a letter, then the original grows by two gaps.
  EXPECT_TRUE(copy.data.residues.sharesWith(doc[0].data.residues));
  copy.data.residues.edit()[0] = 'T';
  EXPECT_EQ(doc[0].data.residues, "ACGT");
  EXPECT_EQ(copy.data.residues, "TCGT");
  doc[0].data.residues.edit() += "--";
  EXPECT_EQ(copy.data.residues, "TCGT");
  EXPECT_EQ(doc[0].data.residues, "ACGT--");
}

TEST(StripGapChars, RemovesTheThreeGapCharacters) {
  EXPECT_EQ(stripGapChars("-A.C~G--T."), "ACGT");
  EXPECT_EQ(stripGapChars(""), "");
  // Blanks and '*' are not gap characters and stay.
  EXPECT_EQ(stripGapChars("a b*"), "a b*");
}

}  // namespace

namespace {

// Readers put many records' residues in one block; a copy must keep its bytes alive and
// an edit must stay in its own record.
TEST(SharedBlocks, SlicesOutliveTheirDocumentAndEditAlone) {
  for (size_t len : {size_t(4), size_t(3) << 20}) {  // small blocks and mapped ones
    SCOPED_TRACE(len);
    const std::string a(len, 'A'), b(len, 'G');
    seqStruct copy;
    {
      // The inner scope destroys the document before the last check, so the copied slice has to
      // keep the bytes alive by itself.
      AlignDocument d;
      readFasta(d, ">a\n" + a + "\n>b\n" + b + "\n");
      ASSERT_EQ(d.seqCount(), 2);
      // Taken before the neighbour is edited, so that edit must reach neither d[1] nor this copy.
      copy = d[1];
      d[0].data.residues.edit()[0] = 'T';
      EXPECT_EQ(d[1].data.residues, b);
      EXPECT_EQ(d[0].data.residues.view().substr(0, 2), "TA");
    }
    EXPECT_EQ(copy.data.residues, b);
  }
}

}  // namespace
