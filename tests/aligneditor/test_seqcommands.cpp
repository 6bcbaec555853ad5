// Whole-sequence commands on documents: a table per command family, each row an alignment
// with its selection, the command, and the texts expected; undo brings every text back.
#include "aligneditor/model/seqcommands.h"
#include "harness/scripted.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the seqcmd commands on small documents built from literal rows. fill turns Row literals
// into sequences, a Case joins such rows with one command and the texts expected, and a single
// loop saves undo, runs the command, compares and restores. Lambdas fix the boolean argument of
// some commands so that they fit the table's one-argument signature. The other tests look at what
// a table of texts can't show, such as type names, selection ends, feature positions and mask
// indices.
struct Row {
  std::string text;
  std::string type = "DNA";
  int cls = docs::ClassNucleotide;
  bool selected = false;
  int selStart = 0, selEnd = 0;  // residue selection when selStart > 0
  bool locked = false;
};

// Rows are titled s0, s1 and so on. A residue selection is set only when selStart is above 0, so a
// literal can pass 0, 0 to reach the locked field without selecting anything.
void fill(docs::AlignDocument& d, const std::vector<Row>& rows) {
  for (size_t k = 0; k < rows.size(); ++k) {
    const Row& r = rows[k];
    auto& s = d.addSequence("s" + std::to_string(k), r.text, r.type, r.cls);
    s.selected = r.selected;
    s.gapsLocked = r.locked;
    if (r.selStart > 0) {
      s.data.hasSelection = true;
      s.data.selStart = r.selStart;
      s.data.selEnd = r.selEnd;
    }
  }
  d.updateAlignmentLength();
  d.modified = false;
}

std::vector<std::string> texts(const docs::AlignDocument& d) {
  std::vector<std::string> out;
  for (const auto& s : d.seqs) out.push_back(s->data.residues.str());
  return out;
}

struct Case {
  const char* name;
  std::vector<Row> rows;
  std::function<seqcmd::Changed(docs::AlignDocument&)> command;
  std::vector<std::string> expected;
};

// Each pair differs only in the flag: true means upper case, the reversed complement, RNA, or
// locked '-' gaps.
const auto upper = [](docs::AlignDocument& d) { return seqcmd::changeCase(d, true); };
const auto lower = [](docs::AlignDocument& d) { return seqcmd::changeCase(d, false); };
const auto comp = [](docs::AlignDocument& d) { return seqcmd::complementSequences(d, false); };
const auto revComp = [](docs::AlignDocument& d) { return seqcmd::complementSequences(d, true); };
const auto toRna = [](docs::AlignDocument& d) { return seqcmd::convertNucleicAcid(d, true); };
const auto toDna = [](docs::AlignDocument& d) { return seqcmd::convertNucleicAcid(d, false); };
const auto lock = [](docs::AlignDocument& d) { return seqcmd::lockGaps(d, true); };
const auto unlock = [](docs::AlignDocument& d) { return seqcmd::lockGaps(d, false); };

TEST(SequenceCommands, TableOfTextsAndUndo) {
  // Selections count from 1 and include both ends: 3 to 5 of acgtacg is gta, giving acGTAcg.
  // Stripping also counts places past a row's end as gaps: AC-GT with ACT loses column 3 for its
  // gap and columns 4 and 5 because ACT stops at 3. The literal with an accented letter before an
  // a is split in two, since the hex escape would otherwise take that a as another digit.
  const std::vector<Case> cases = {
      {"upper whole, locale letters too", {{"acgt\xe9", "DNA", 1, true}}, upper, {"ACGT\xc9"}},
      {"upper inside a selection only", {{"acgtacg", "DNA", 1, false, 3, 5}}, upper, {"acGTAcg"}},
      {"upper in a selection leaves accented letters", {{"a\xe9" "a", "DNA", 1, false, 1, 3}}, upper, {"A\xe9" "A"}},
      {"upper skips a locked sequence", {{"acgt", "DNA", 1, true, 0, 0, true}}, upper, {"acgt"}},
      {"lower whole", {{"ACGT-~", "DNA", 1, true}}, lower, {"acgt-~"}},
      {"reverse with gaps", {{"AC-GT~", "DNA", 1, true}, {"AAA", "DNA", 1}}, seqcmd::reverseSequences,
       {"~TG-CA", "AAA"}},
      {"reverse ignores a residue selection", {{"ACG", "DNA", 1, false, 1, 3}}, seqcmd::reverseSequences, {"ACG"}},
      {"remove numbers whole", {{"1 acg 10 t", "DNA", 1, true}}, seqcmd::removeNumbers, {" acg  t"}},
      {"remove numbers in a selection", {{"12AC34", "DNA", 1, false, 2, 5}}, seqcmd::removeNumbers, {"1AC4"}},
      {"reverse complement DNA", {{"ACGTRYN-~", "DNA", 1, true}}, revComp, {"~-NRYACGT"}},
      {"reverse complement RNA", {{"ACGU", "RNA", 1, true}}, revComp, {"ACGU"}},
      {"complement lower case after an RNA record",
       {{"acgu", "RNA", 1, true}, {"acgt", "DNA", 1, true}}, comp, {"ugca", "tgca"}},
      {"complement keeps the other ambiguity codes", {{"KMSWBDHVNkmswbdhvn", "DNA", 1, true}}, comp,
       {"KMSWBDHVNkmswbdhvn"}},
      {"complement: an untyped record takes the row before it",
       {{"A", "RNA", 1, true}, {"A", "Nucleic", 1, true}}, comp, {"U", "U"}},
      {"complement skips proteins and masks",
       {{"ACGT", "Protein", 0, true}, {"**-*", "Sequence Mask", 3, true}}, comp, {"ACGT", "**-*"}},
      {"DNA to RNA", {{"ATtG", "DNA", 1, true}, {"MTT", "Protein", 0, true}}, toRna, {"AUuG", "MTT"}},
      {"RNA to DNA", {{"AUuG", "RNA", 1, true}}, toDna, {"ATtG"}},
      {"degap keeps locked gaps", {{"A-C~G.T", "DNA", 1, true}}, seqcmd::degap, {"A-CGT"}},
      {"degap inside a selection", {{"A~C~G~T", "DNA", 1, false, 2, 4}}, seqcmd::degap, {"ACG~T"}},
      {"degap skips a comment row", {{"A~C", "Comments", 2, true}}, seqcmd::degap, {"A~C"}},
      {"lock gaps", {{"A~C.G-T", "DNA", 1, true}}, lock, {"A-C-G-T"}},
      {"unlock gaps", {{"A-C-G-T", "DNA", 1, true}}, unlock, {"A~C~G~T"}},
      {"lock gaps in columns 3 to 4 only", {{"~~~~~~", "DNA", 1, false, 3, 4}}, lock, {"~~--~~"}},
      {"minimize alignment", {{"A-C", "DNA", 1}, {"G~T", "DNA", 1}}, seqcmd::minimizeAlignment, {"AC", "GT"}},
      {"minimize keeps a column with one residue", {{"A-C", "DNA", 1}, {"GAT", "DNA", 1}},
       seqcmd::minimizeAlignment, {"A-C", "GAT"}},
      {"minimize leaves masks and short rows", {{"A--C", "DNA", 1}, {"G~", "DNA", 1}, {"*-**", "Mask", 3}},
       seqcmd::minimizeAlignment, {"AC", "G", "*-**"}},
      {"strip columns with gaps", {{"AC-GT", "DNA", 1}, {"ACT", "DNA", 1}}, seqcmd::stripGapColumns, {"AC", "AC"}},
      {"strip counts mask rows too", {{"ACGT", "DNA", 1}, {"*-**", "Mask", 3}}, seqcmd::stripGapColumns,
       {"AGT", "***"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    docs::AlignDocument d;
    fill(d, c.rows);
    const auto before = texts(d);
    ASSERT_TRUE(d.saveUndo());
    d.modified = false;
    const seqcmd::Changed ch = c.command(d);
    EXPECT_EQ(texts(d), c.expected);
    // Any changed text marks the document, undo or not.
    if (texts(d) != before) {
      // This works in one direction only: cases whose text stays the same, such as the locked row,
      // make no claim about the flag or the returned Changed.
      EXPECT_TRUE(d.modified);
      EXPECT_TRUE(ch.any());
    }
    d.modified = true;
    ASSERT_TRUE(d.restoreUndo());
    EXPECT_EQ(texts(d), before);
  }
}

TEST(SequenceCommands, StripLeavesRowsOfOneLength) {
  docs::AlignDocument d;
  // Column 2 has a gap in the third row, column 3 one in the second, and columns 7 onward lie past
  // the second row's end. Columns 1, 4, 5 and 6 remain and read ATAC in all three rows.
  fill(d, {{"ACGTACGT"}, {"AC~TAC"}, {"A.GTACGTAA"}});
  seqcmd::stripGapColumns(d);
  EXPECT_EQ(texts(d), (std::vector<std::string>{"ATAC", "ATAC", "ATAC"}));
}

TEST(SequenceCommands, TypeTextFollowsConversion) {
  docs::AlignDocument d;
  fill(d, {{"ATG", "DNA", 1, true}, {"ATG", "Nucleic", 1, true}});
  seqcmd::convertNucleicAcid(d, true);
  EXPECT_EQ(d[0].typeText, "RNA");
  // A type that names neither DNA nor RNA keeps its text, though its residues are converted all
  // the same.
  EXPECT_EQ(d[1].typeText, "Nucleic");
  EXPECT_EQ(d[1].data.residues, "AUG");
  seqcmd::convertNucleicAcid(d, false);
  EXPECT_EQ(d[0].typeText, "DNA");
}

TEST(SequenceCommands, SelectionEndFollowsRemovedCharacters) {
  docs::AlignDocument d;
  // Degap drops three gaps from columns 2 to 6, so the end moves from 6 to 3. removeNumbers drops
  // three digits from the second row, moving its end from 5 to 2. An unchanged end would point
  // past the shortened text.
  fill(d, {{"A~C~G~T", "DNA", 1, false, 2, 6}, {"1A2C3", "DNA", 1, false, 1, 5}});
  seqcmd::degap(d);
  EXPECT_EQ(d[0].data.selEnd, 3);
  seqcmd::removeNumbers(d);
  EXPECT_EQ(d[1].data.residues, "AC");
  EXPECT_EQ(d[1].data.selEnd, 2);
}

docs::annotationStruct feature(int s, int e) {
  docs::annotationStruct a;
  a.alignStart = s;
  a.alignEnd = e;
  return a;
}

TEST(SequenceCommands, FeaturesFollowRemovedColumns) {
  docs::AlignDocument d;
  fill(d, {{"A~~CG~T", "DNA", 1, true}});
  // The feature on 4 to 7 loses two gaps before it and one inside, giving 2 to 4. The one on 2 to
  // 3 has no residue left and is dropped. feature() sets no trueStart or trueEnd, so the values
  // checked below come from the command.
  d[0].annotations = {feature(4, 7), feature(2, 3)};  // CG~T, and one on gaps only
  seqcmd::degap(d);
  EXPECT_EQ(d[0].data.residues, "ACGT");
  ASSERT_EQ(d[0].annotationCount(), 1);
  EXPECT_EQ(d[0].annotations[0].alignStart, 2);
  EXPECT_EQ(d[0].annotations[0].alignEnd, 4);
  EXPECT_EQ(d[0].annotations[0].trueStart, 2);
  EXPECT_EQ(d[0].annotations[0].trueEnd, 4);

  docs::AlignDocument m;
  fill(m, {{"A--CG", "DNA", 1}, {"G-~TT", "DNA", 1}});
  m[1].annotations = {feature(4, 5)};
  seqcmd::minimizeAlignment(m);
  EXPECT_EQ(m[1].annotations[0].alignStart, 2);
  EXPECT_EQ(m[1].annotations[0].alignEnd, 3);
}

// Mended: a column that no residue row reaches (a long mask) ends the scan.
TEST(SequenceCommands, MinimizeStopsAtTheLongestResidueRow) {
  docs::AlignDocument d;
  fill(d, {{"A-", "DNA", 1}, {std::string(1000, '-'), "Mask", 3}});
  // Column 2 goes because the only residue row has a gap there. The mask has no say in this and
  // isn't shortened either.
  const auto ch = seqcmd::minimizeAlignment(d);
  EXPECT_TRUE(ch.columnsRemoved);
  EXPECT_EQ(d[0].data.residues, "A");
  EXPECT_EQ(d[1].data.residues.size(), 1000u);
}

TEST(SequenceCommands, WholeAlignmentGapButtonsTakeEveryRow) {
  docs::AlignDocument d;
  // Neither row is selected, the first is locked and the second is a comment, yet both are
  // converted. The dot becomes '-' and then '~', so going there and back doesn't restore it.
  fill(d, {{"A~C", "DNA", 1, false, 0, 0, true}, {".~", "Comments", 2}});
  seqcmd::convertAllGaps(d, true);
  EXPECT_EQ(texts(d), (std::vector<std::string>{"A-C", "--"}));
  seqcmd::convertAllGaps(d, false);
  EXPECT_EQ(texts(d), (std::vector<std::string>{"A~C", "~~"}));
}

// ---- Masks ----------------------------------------------------------------------------

TEST(SequenceMasks, PickCreateToggleMinimize) {
  docs::AlignDocument d;
  fill(d, {{"ACGTAC", "DNA", 1, true}, {"ACGT", "DNA", 1, true}});
  EXPECT_EQ(seqcmd::pickSelectedTitle(d).count, 2);
  d[1].selected = false;
  EXPECT_EQ(seqcmd::pickSelectedTitle(d).index, 0);

  seqcmd::createMask(d);
  ASSERT_EQ(d.seqCount(), 3);
  // The mask goes in at the top, so the two sequences move to rows 1 and 2. It is as long as the
  // longest row, six columns, and serves as both masks.
  EXPECT_EQ(d[0].title, "Mask");
  EXPECT_EQ(d[0].data.residues, "******");
  EXPECT_EQ(d[0].data.residueClass, docs::ClassSequenceMask);
  EXPECT_EQ(d[0].typeText, "Sequence Mask");
  EXPECT_EQ(d.seqMaskIndex, 0);
  EXPECT_EQ(d.numberingMaskIndex, 0);

  d[0].data.hasSelection = true;
  d[0].data.selStart = 3;
  d[0].data.selEnd = 3;
  EXPECT_EQ(seqcmd::toggleMask(d), seqcmd::ToggleResult::Done);
  d[0].data.selStart = 5;
  d[0].data.selEnd = 5;
  seqcmd::toggleMask(d);
  EXPECT_EQ(d[0].data.residues, "**-*-*");
  // Each column flips on its own: in **-*-* columns 4 to 6 are *-*, which become -*-.
  d[0].data.selStart = 4;
  d[0].data.selEnd = 6;
  seqcmd::toggleMask(d);
  EXPECT_EQ(d[0].data.residues, "**--*-");
}

TEST(SequenceMasks, EmptyDocumentMaskHasFiftyColumns) {
  docs::AlignDocument d;
  seqcmd::createMask(d);
  EXPECT_EQ(d[0].data.residues, std::string(50, '*'));
}

TEST(SequenceMasks, ToggleWithoutMaskOrSelection) {
  docs::AlignDocument d;
  fill(d, {{"ACGT"}});
  EXPECT_EQ(seqcmd::toggleMask(d), seqcmd::ToggleResult::NoMask);
  // An ordinary DNA row gets past the mask check once the index points at it. With neither mask
  // nor selection, the call above reported the missing mask first.
  d.seqMaskIndex = 0;
  EXPECT_EQ(seqcmd::toggleMask(d), seqcmd::ToggleResult::NoSelection);
}

// Mended: rows are cut to the columns the mask keeps, not to the mask's own length.
TEST(SequenceMasks, MinimizeToMaskKeepsTheIncludedColumns) {
  docs::AlignDocument d;
  // The mask keeps columns 1, 2, 4 and 6, so ABCDEFGHIJ becomes ABDF; G to J lie past the mask's
  // end and go too. Of those columns xyz has only 1 and 2, hence xy. The mask row itself isn't
  // cut.
  fill(d, {{"**-*-*", "Sequence Mask", 3}, {"ABCDEFGHIJ"}, {"abcdefgh"}, {"xyz"}});
  d.seqMaskIndex = 0;
  seqcmd::minimizeToMask(d);
  EXPECT_EQ(texts(d), (std::vector<std::string>{"**-*-*", "ABDF", "abdf", "xy"}));
}

TEST(SequenceMasks, MinimizeToMaskWithoutMaskChangesNothing) {
  docs::AlignDocument d;
  fill(d, {{"A-C"}});
  EXPECT_FALSE(seqcmd::minimizeToMask(d).any());
  EXPECT_EQ(d[0].data.residues, "A-C");
  EXPECT_FALSE(d.modified);
}

}  // namespace
