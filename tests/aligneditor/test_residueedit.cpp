// Residue editing on the document: keys at the cursor, selections, copy and paste text,
// gap insertion, the pop-up's moves and marks, and undo after each of them.
#include "aligneditor/model/annotations.h"
#include "aligneditor/model/residueedit.h"
#include "platform/errors.h"

#include <gtest/gtest.h>
#include <functional>
#include <sstream>

using namespace alignedit;
using namespace aledit;

namespace {

// Grows alignLength to the longest row added so far, which addSequence's callers here would
// otherwise have to do by hand. Class 0 gets the type text "Protein"; other classes, masks
// included, get "DNA".
void add(docs::AlignDocument& doc, const std::string& title, const std::string& text, int cls = 1) {
  doc.addSequence(title, docs::SharedText(text), cls == 0 ? "Protein" : "DNA", cls);
  doc.alignLength = std::max(doc.alignLength, int(text.size()));
}

// Writes the selection straight into the row. Columns count from 1 and both ends belong to the
// selection, so 3 to 5 is three columns. Nothing is clipped to the text, which lets tests select
// past a row's end.
void select(docs::AlignDocument& doc, int row, int first, int last) {
  doc[row].data.hasSelection = true;
  doc[row].data.selStart = first;
  doc[row].data.selEnd = last;
}

// The column is the number of residues left of the cursor: 0 stands in front of the first residue
// and 4 behind the last of ACGT. An insert at column 2 therefore lands in column 3 of the 1-based
// selection and feature counting.
void cursorAt(docs::AlignDocument& doc, int row, int col) {
  doc.cursorPlaced = true;
  doc.cursorSeq = row;
  doc.cursorColumn = col;
}

// Sets only the aligned ends; the true positions keep their defaults until truePosFromAlignPos
// works them out.
docs::annotationStruct feature(int start, int end) {
  docs::annotationStruct a;
  a.name = "f";
  a.alignStart = start;
  a.alignEnd = end;
  return a;
}

// Everything a record holds that an edit or undo can touch, as one text.
std::string store(const docs::AlignDocument& doc) {
  // Two stores are compared as plain strings, so a field added to the records is covered by the
  // undo test only once it is written here too. The document's modified flag is not part of the
  // text.
  std::ostringstream o;
  o << doc.seqCount() << ' ' << doc.alignLength << ' ' << doc.cursorPlaced << doc.cursorSeq << ','
    << doc.cursorColumn << '\n';
  for (int i = 0; i < doc.seqCount(); ++i) {
    const auto& s = doc[i];
    o << s.title << '|' << s.data.residues.view() << '|' << s.data.savedResidues << '|' << s.data.hasSelection
      << s.data.selStart << ',' << s.data.selEnd << '|' << s.changed << s.selected << s.gapsLocked
      << s.consensusRow << '|' << s.groupIndex << '|';
    for (const auto& a : s.annotations)
      o << a.name << a.alignStart << '-' << a.alignEnd << '/' << a.trueStart << '-' << a.trueEnd << ';';
    o << '\n';
  }
  // The member count shows whether the group lists were rebuilt along with the rows' group
  // indexes.
  for (const auto& g : doc.groups) o << g.name << g.memberCount() << '\n';
  return o.str();
}

}  // namespace

TEST(ResidueKeys, KeyTableAtTheCursor) {
  // Each case starts from ACGT with the cursor at col. A letter comes out in lower case unless
  // shift or caps lock is on, and both together still give a capital. Overwrite replaces the
  // residue right of the cursor and appends when there is none. The shift 5 case matters because
  // '%' has the same code, 0x25, as the Windows key code for Left, so a translated character must
  // not be taken for a key again.
  struct Case {
    const char* what;
    int key;
    bool shift, caps, overwrite;
    int col;
    const char* text;
    int colAfter;
  } cases[] = {
      {"letter", 'A', false, false, false, 2, "ACaGT", 3},
      {"caps lock", 'A', false, true, false, 2, "ACAGT", 3},
      {"shift and caps", 'A', true, true, false, 2, "ACAGT", 3},
      {"shift letter", 'A', true, false, false, 2, "ACAGT", 3},
      {"shift 1", '1', true, false, false, 2, "AC!GT", 3},
      {"digit", '7', false, false, false, 2, "AC7GT", 3},
      {"shift backquote", vk::Oem3, true, false, false, 2, "AC~GT", 3},
      {"backquote", vk::Oem3, false, false, false, 2, "AC`GT", 3},
      {"minus", vk::OemMinus, false, false, false, 2, "AC-GT", 3},
      {"period", vk::OemPeriod, false, false, false, 2, "AC.GT", 3},
      {"shift quote", vk::Oem7, true, false, false, 2, "AC\"GT", 3},
      {"keypad 5", vk::Numpad0 + 5, false, false, false, 2, "AC5GT", 3},
      {"delete", vk::Delete, false, false, false, 2, "ACT", 2},
      {"delete at end", vk::Delete, false, false, false, 4, "ACGT", 4},
      {"shift delete is no edit", vk::Delete, true, false, false, 2, "ACGT", 2},
      {"backspace", vk::Back, false, false, false, 2, "AGT", 1},
      {"backspace at start", vk::Back, false, false, false, 0, "ACGT", 0},
      {"space in a sequence", vk::Space, false, false, false, 2, "ACGT", 2},
      {"insert at start", 'G', false, false, false, 0, "gACGT", 1},
      {"insert at end", 'G', false, false, false, 4, "ACGTg", 5},
      {"overwrite middle", 'A', false, false, true, 2, "ACaT", 3},
      {"overwrite start", 'T', false, false, true, 0, "tCGT", 1},
      {"overwrite at end appends", 'A', false, false, true, 4, "ACGTa", 5},
      {"left", vk::Left, false, false, false, 2, "ACGT", 1},
      {"left at start", vk::Left, false, false, false, 0, "ACGT", 0},
      {"right", vk::Right, false, false, false, 2, "ACGT", 3},
      {"right at end", vk::Right, false, false, false, 4, "ACGT", 4},
      {"shift 5 is a character, not left", '5', true, false, false, 2, "AC%GT", 3},
      {"function key", 0x70, false, false, false, 2, "ACGT", 2},
  };
  for (const Case& c : cases) {
    // A new document for each case keeps one key's edit and cursor move out of the next.
    docs::AlignDocument doc;
    add(doc, "s", "ACGT");
    cursorAt(doc, 0, c.col);
    // The returned action is not looked at here; the next test checks it.
    keyEdit(doc, c.key, c.shift, c.caps, c.overwrite);
    EXPECT_EQ(doc[0].data.residues.view(), c.text) << c.what;
    EXPECT_EQ(doc.cursorColumn, c.colAfter) << c.what;
  }
}

// Tells the three results of a key apart by their traces: an edit sets both the document's and the
// row's flag, while an ignored key changes neither text, cursor nor flags.
TEST(ResidueKeys, EditsMarkModifiedAndNothingHappensWithoutACursorOrOnALockedRow) {
  docs::AlignDocument doc;
  add(doc, "s", "ACGT");
  cursorAt(doc, 0, 0);
  EXPECT_EQ(keyEdit(doc, vk::Back, false, false, false), KeyAction::Edit);
  EXPECT_TRUE(doc.modified);  // backspace at column 0 removes nothing but counts as an edit
  EXPECT_TRUE(doc[0].changed);

  docs::AlignDocument locked;
  add(locked, "s", "ACGT");
  locked[0].gapsLocked = true;
  cursorAt(locked, 0, 1);
  EXPECT_EQ(keyEdit(locked, 'A', false, false, false), KeyAction::Ignore);
  // A locked row ignores cursor keys as well as typing, so the cursor stays at 1.
  EXPECT_EQ(keyEdit(locked, vk::Right, false, false, false), KeyAction::Ignore);
  EXPECT_EQ(locked.cursorColumn, 1);
  // The lock is taken off here, so the missing cursor is the only reason left for ignoring the
  // key.
  locked.cursorPlaced = false;
  locked[0].gapsLocked = false;
  EXPECT_EQ(keyEdit(locked, 'A', false, false, false), KeyAction::Ignore);
  locked.cursorPlaced = true;
  // The document has one row, so index 5 has to be caught before the row is looked up.
  locked.cursorSeq = 5;  // its row was deleted
  EXPECT_EQ(keyEdit(locked, 'A', false, false, false), KeyAction::Ignore);
  EXPECT_EQ(locked[0].data.residues.view(), "ACGT");
  EXPECT_FALSE(locked.modified);
}

TEST(ResidueKeys, VerticalMovesClampToTheRowAndPageKeysStopAtTheEnds) {
  docs::AlignDocument doc;
  add(doc, "long", "ACGTACGTAC");
  add(doc, "short", "ACG");
  // Makes ten rows in all, indexes 0 to 9, so that page keys have room to move and an end to stop
  // at.
  for (int i = 0; i < 8; ++i) add(doc, "r" + std::to_string(i), "ACGTACGTAC");
  cursorAt(doc, 0, 8);
  keyEdit(doc, vk::Down, false, false, false);
  EXPECT_EQ(doc.cursorSeq, 1);
  // The cursor stood at 8 and the short row has three residues, so it is put behind the last one,
  // where the next letter is appended.
  EXPECT_EQ(doc.cursorColumn, 3);  // never past the shorter row's end
  keyEdit(doc, 'T', false, false, false);
  EXPECT_EQ(doc[1].data.residues.view(), "ACGt");
  keyEdit(doc, vk::Up, false, false, false);
  keyEdit(doc, vk::Up, false, false, false);  // first row: nothing
  EXPECT_EQ(doc.cursorSeq, 0);
  cursorAt(doc, 8, 2);
  // The last argument is the number of visible rows. A page of 19 from row 8 would pass the end,
  // so the cursor stops at row 9.
  keyEdit(doc, vk::Next, false, false, false, 20);  // second-last: to the last
  EXPECT_EQ(doc.cursorSeq, 9);
  keyEdit(doc, vk::Next, false, false, false, 20);
  EXPECT_EQ(doc.cursorSeq, 9);
  // Four visible rows make a page of 3, so row 9 goes to 6.
  keyEdit(doc, vk::Prior, false, false, false, 4);  // a page is visible rows - 1
  EXPECT_EQ(doc.cursorSeq, 6);
}

// A typed letter works in two steps: the selected columns go from all rows that are not locked,
// then the letter is put in at the cursor's row alone. So rows a and c only get shorter, and the
// locked row keeps both its text and its selection.
TEST(ResidueKeys, TypingRemovesEveryUnlockedSelectionFirst) {
  docs::AlignDocument doc;
  add(doc, "a", "AAAAAAAAAA");
  add(doc, "b", "CCCCCCCCCC");
  add(doc, "c", "GGGGGGGGGG");
  add(doc, "locked", "TTTTTTTTTT");
  doc[3].gapsLocked = true;
  for (int r = 0; r < 4; ++r) select(doc, r, 3, 5);
  // Row b shrinks from ten residues to seven, so a cursor at 8 would point behind its end; it has
  // to be pulled back before the insert.
  cursorAt(doc, 1, 8);
  keyEdit(doc, 'T', false, false, false);
  EXPECT_EQ(doc[0].data.residues.view(), "AAAAAAA");
  EXPECT_EQ(doc[1].data.residues.view(), "CCCCCCCt");  // the cursor stood past the shortened end
  EXPECT_EQ(doc[2].data.residues.view(), "GGGGGGG");
  EXPECT_EQ(doc[3].data.residues.view(), "TTTTTTTTTT");
  EXPECT_FALSE(doc[0].data.hasSelection);
  EXPECT_TRUE(doc[3].data.hasSelection);

  // Backspace and Delete then remove only the selections.
  for (int key : {int(vk::Back), int(vk::Delete)}) {
    docs::AlignDocument d2;
    add(d2, "a", "AACCGGTT");
    add(d2, "b", "AACCGGTT");
    select(d2, 0, 1, 2);
    // The cursor is in the other row. With a selection present the key is used up by removing it,
    // so row b loses nothing and the cursor stays at 4.
    cursorAt(d2, 1, 4);
    keyEdit(d2, key, false, false, false);
    EXPECT_EQ(d2[0].data.residues.view(), "CCGGTT");
    EXPECT_EQ(d2[1].data.residues.view(), "AACCGGTT");
    EXPECT_EQ(d2.cursorColumn, 4);
  }
}

// A space is taken at column 1 of the consensus row and of the class 3 row, and ignored in the
// plain sequence.
TEST(ResidueKeys, SpaceOnlyInConsensusAndMaskRows) {
  docs::AlignDocument doc;
  add(doc, "seq", "ACGT");
  add(doc, "cons", "ACGT");
  add(doc, "mask", "xx..", 3);
  // The flag makes the difference here: this row has the same class and text as the first one.
  doc[1].consensusRow = true;
  for (int row : {0, 1, 2}) {
    cursorAt(doc, row, 1);
    keyEdit(doc, vk::Space, false, false, false);
  }
  EXPECT_EQ(doc[0].data.residues.view(), "ACGT");
  EXPECT_EQ(doc[1].data.residues.view(), "A CGT");
  EXPECT_EQ(doc[2].data.residues.view(), "x x..");
}

// One row with saved residues is enough to restrict the whole document: the cursor is in the DNA
// row, yet the letter is refused because the row below is a translation. Gaps may still be typed
// and removed.
TEST(ResidueKeys, ToggledTranslationsOnlyTakeGaps) {
  docs::AlignDocument doc;
  add(doc, "dna", "ACGTAC");
  add(doc, "prot", "MK", 0);
  doc[1].data.savedResidues = "ATGAAA";
  cursorAt(doc, 0, 2);
  EXPECT_EQ(keyEdit(doc, 'A', false, false, false), KeyAction::Refuse);
  // A refused key leaves the document unmodified, unlike the backspace at column 0, which counts
  // as an edit.
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(keyEdit(doc, vk::OemMinus, false, false, false), KeyAction::Edit);
  EXPECT_EQ(doc[0].data.residues.view(), "AC-GTAC");
  // Backspace over a residue is refused, over a gap allowed.
  EXPECT_EQ(keyEdit(doc, vk::Back, false, false, false), KeyAction::Edit);
  EXPECT_EQ(doc[0].data.residues.view(), "ACGTAC");
  EXPECT_EQ(keyEdit(doc, vk::Back, false, false, false), KeyAction::Refuse);
  EXPECT_EQ(keyEdit(doc, vk::Delete, false, false, false), KeyAction::Refuse);
  // A selection in the translated row must hold only gaps.
  select(doc, 1, 1, 2);
  // Typing removes selections first, so even a gap key would delete M and K here.
  EXPECT_EQ(keyEdit(doc, vk::OemMinus, false, false, false), KeyAction::Refuse);
}

// An overwrite keeps the number of columns, so no feature moves. An insert moves the ends at or
// behind the new column: one inside a feature makes it longer, one in front shifts it whole.
TEST(ResidueKeys, InsertMovesFeaturesOverwriteDoesNot) {
  docs::AlignDocument doc;
  add(doc, "s", "ACGTACGT");
  doc[0].annotations = {feature(3, 5), feature(1, 2)};
  cursorAt(doc, 0, 2);  // typing goes to column 3
  keyEdit(doc, 'A', false, false, true);
  EXPECT_EQ(doc[0].annotations[0].alignStart, 3);
  // The overwrite moved the cursor from 2 to 3, so this letter becomes column 4, behind the
  // feature at 1..2 and inside the one at 3..5.
  keyEdit(doc, 'A', false, false, false);  // column 4: the feature at 3..5 grows at its end
  EXPECT_EQ(doc[0].annotations[0].alignStart, 3);
  EXPECT_EQ(doc[0].annotations[0].alignEnd, 6);
  EXPECT_EQ(doc[0].annotations[1].alignEnd, 2);
  cursorAt(doc, 0, 0);
  // The new column 1 is in front of both features, so both starts go up by one.
  keyEdit(doc, 'A', false, false, false);
  EXPECT_EQ(doc[0].annotations[0].alignStart, 4);
  EXPECT_EQ(doc[0].annotations[1].alignStart, 2);
}

// Checks the shifts of aligned positions first, then the conversion to positions without gaps and
// back.
TEST(Features, DeleteThenInsertKeepsFeaturesOnTheirResiduesAndEmptiedOnesGo) {
  docs::AlignDocument doc;
  add(doc, "s", "AC~~GTAC");
  doc[0].annotations = {feature(5, 8), feature(3, 4), feature(8, 1)};
  auto& s = doc[0];
  // The range counts from 0 with both ends included: 2 to 3 are columns 3 and 4, the two gaps.
  // 5..8 becomes 3..6, and 8..1 becomes 6..1.
  shiftAnnotations(s, ShiftDelete, 2, 3);
  ASSERT_EQ(s.annotations.size(), 2u);  // the gap-only feature went with its columns
  EXPECT_EQ(s.annotations[0].alignStart, 3);
  EXPECT_EQ(s.annotations[0].alignEnd, 6);
  EXPECT_EQ(s.annotations[1].alignStart, 6);  // reversed stays reversed
  EXPECT_EQ(s.annotations[1].alignEnd, 1);
  // The same range put back gives the first feature its old ends. The removed feature does not
  // return, so a caller that needs it must restore it some other way.
  shiftAnnotations(s, ShiftInsert, 2, 3);
  EXPECT_EQ(s.annotations[0].alignStart, 5);
  EXPECT_EQ(s.annotations[0].alignEnd, 8);

  // Sets text and features afresh, so the conversion does not depend on the shifts above.
  s.data.residues = std::string("AC~~GTAC");
  s.annotations = {feature(2, 5), feature(3, 4)};
  truePosFromAlignPos(s);
  ASSERT_EQ(s.annotations.size(), 2u);
  // Without gaps column 2 is residue 2 (C) and column 5 is residue 3 (G), so 2..5 becomes 2..3.
  EXPECT_EQ(s.annotations[0].trueStart, 2);
  EXPECT_EQ(s.annotations[0].trueEnd, 3);
  // Over gaps only: kept, reversed, on the residues either side of the gaps.
  EXPECT_EQ(s.annotations[1].alignStart, 5);
  EXPECT_EQ(s.annotations[1].alignEnd, 2);
  EXPECT_EQ(s.annotations[1].trueStart, 3);
  EXPECT_EQ(s.annotations[1].trueEnd, 2);
  // The gaps are placed differently but the residues are the same. True positions 2 and 3 now lie
  // in columns 3 and 6, which is how a feature follows its residues through a realignment.
  s.data.residues = std::string("A~C~~GTAC");
  alignPosFromTruePos(s);
  EXPECT_EQ(s.annotations[0].alignStart, 3);
  EXPECT_EQ(s.annotations[0].alignEnd, 6);
}

// The pieces come out in row order, joined by single line breaks with none after the last; a row
// without a selection adds no empty line.
TEST(ResidueCommands, CopyJoinsSelectionsWithLineBreaks) {
  docs::AlignDocument doc;
  add(doc, "a", "AAAACCCCCAAA");
  add(doc, "b", "TTTT");
  add(doc, "c", "GGGGTTTTTGGG");
  EXPECT_FALSE(hasResidueSelection(doc));
  select(doc, 0, 5, 9);
  select(doc, 2, 5, 9);
  EXPECT_EQ(selectedResidues(doc), "CCCCC\nTTTTT");
  // Columns 3 to 9 of a four-residue row yield its last two residues, without padding.
  select(doc, 1, 3, 9);  // past its end: the part that is there
  EXPECT_EQ(selectedResidues(doc), "CCCCC\nTT\nTTTTT");
}

// Line ends, tabs, 0x7f and bytes above ASCII are dropped in both modes; the flag only decides
// about spaces.
TEST(ResidueCommands, PasteTextKeepsPrintableCharactersAndSpacesOnlyForConsensus) {
  EXPECT_EQ(filterPasteText("AC GT\r\n\tx\x7f\xe9", false), "ACGTx");
  EXPECT_EQ(filterPasteText("AC GT\r\n", true), "AC GT");
  // A two-row block goes in as one run at the cursor, the cursor staying in front.
  docs::AlignDocument doc;
  add(doc, "s", "AAAA");
  doc[0].annotations = {feature(3, 4)};
  // The eight pasted letters go in behind column 2, so the feature that started at 3 starts at 3 +
  // 8 = 11.
  insertText(doc, 0, 2, filterPasteText("ACGT\r\nTTTT\r\n", false));
  EXPECT_EQ(doc[0].data.residues.view(), "AAACGTTTTTAA");
  EXPECT_EQ(doc[0].annotations[0].alignStart, 11);
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc[0].changed);
}

// The flag picks the target. With true, the gaps go in front of the typed position in every
// selected row; with false, the position is not used and the gaps go to the residue selections and
// the cursor. Messages are collected for the caller to show, and stopped tells whether the command
// was given up as a whole.
TEST(ResidueCommands, InsertGapsChoicesAndMessages) {
  docs::AlignDocument doc;
  add(doc, "one", "ACGTACGTAC");
  add(doc, "two", "ACGTACGTAC");
  add(doc, "three", "ACGTACGTAC");
  doc[0].selected = doc[2].selected = true;
  std::vector<std::string> msgs;
  bool stopped = false;
  insertGapsCommand(doc, true, "1", "2", msgs, stopped);
  EXPECT_EQ(doc[0].data.residues.view(), "~~ACGTACGTAC");
  EXPECT_EQ(doc[1].data.residues.view(), "ACGTACGTAC");
  EXPECT_EQ(doc[2].data.residues.view(), "~~ACGTACGTAC");
  EXPECT_TRUE(msgs.empty());

  // Past the end of the first selected row: its message, and the next row still gets them.
  docs::AlignDocument d2;
  add(d2, "short", "ACGTACGTAC");
  add(d2, "long", "ACGTACGTACGT");
  d2[0].selected = d2[1].selected = true;
  // Position 10 is refused for the row of ten residues and accepted for the row of twelve, where
  // the gap goes in front of the old column 10.
  insertGapsCommand(d2, true, "10", "1", msgs, stopped);
  EXPECT_EQ(msgs, std::vector<std::string>{"position is outside range for short"});
  EXPECT_EQ(d2[1].data.residues.view(), "ACGTACGTA~CGT");
  // A message about a single row does not stop the command, while the missing position below does.
  EXPECT_FALSE(stopped);

  msgs.clear();
  insertGapsCommand(d2, true, "", "1", msgs, stopped);
  EXPECT_EQ(msgs, std::vector<std::string>{"You need to specify where to insert the gaps"});
  EXPECT_TRUE(stopped);

  // At the selected residues: the gaps take the selection's place, which moves right.
  docs::AlignDocument d3;
  add(d3, "s", "ACGTACGTAC");
  add(d3, "t", "ACGTACGTAC");
  select(d3, 0, 4, 6);
  // The cursor is in a row without a selection, so one run shows both targets: row s gets its gaps
  // in front of column 4, row t at the cursor.
  cursorAt(d3, 1, 2);
  msgs.clear();
  insertGapsCommand(d3, false, "", "3", msgs, stopped);
  EXPECT_EQ(d3[0].data.residues.view(), "ACG~~~TACGTAC");
  // Three gaps move the selection from 4..6 to 7..9, still on the same residues, and the cursor
  // goes from 2 to 5.
  EXPECT_EQ(d3[0].data.selStart, 7);
  EXPECT_EQ(d3[0].data.selEnd, 9);
  EXPECT_EQ(d3[1].data.residues.view(), "AC~~~GTACGTAC");
  EXPECT_EQ(d3.cursorColumn, 5);
  // A blank counts as no number at all. The list was empty before this call, since the run above
  // gave no message.
  insertGapsCommand(d3, false, "", " ", msgs, stopped);
  EXPECT_EQ(msgs, std::vector<std::string>{"You need to specify the number of gaps to insert"});
}

// Accepts 1 to 1000000 and adds one message for a number outside that range. An empty text passes
// here, although the insert command itself asks for a number.
TEST(ResidueCommands, GapCountLimits) {
  struct Case {
    const char* count;
    bool ok;
  } cases[] = {{"1", true}, {"1000000", true}, {"", true}, {"0", false}, {"-3", false}, {"1000001", false}};
  for (const Case& c : cases) {
    std::vector<std::string> msgs;
    EXPECT_EQ(validGapCount(c.count, msgs), c.ok) << c.count;
    EXPECT_EQ(msgs.size(), c.ok ? 0u : 1u) << c.count;
    if (!c.ok) {
      EXPECT_EQ(msgs[0], kGapCountRange);
    }
  }
  std::vector<std::string> msgs;
  // Text that is not a number throws instead of adding a message, so a caller has to be ready for
  // both.
  EXPECT_THROW(validGapCount("12x", msgs), plat::Error);
}

// Moving packs the residues against one side of the selection in their old order, and the gap
// characters fill the other side in reverse order: A-C~G becomes ACG~- to the left and ~-ACG to
// the right.
TEST(ResidueCommands, MoveAndMarkSelectedBases) {
  struct Case {
    const char* text;
    bool left;
    const char* after;
  } moves[] = {{"A-C~G", true, "ACG~-"}, {"A-C~G", false, "~-ACG"}, {"ACGT", true, "ACGT"}, {"--AC", true, "AC--"}};
  for (const Case& c : moves) {
    docs::AlignDocument doc;
    // The xx and yy around the text must come through unchanged, which shows that the move stays
    // within the selection.
    add(doc, "s", std::string("xx") + c.text + "yy");
    // The text starts behind xx at column 3, so a text of five characters is selected from 3 to 7.
    select(doc, 0, 3, 2 + int(std::string(c.text).size()));
    EXPECT_TRUE(pointsIntoSelection(doc, 0, 3));
    EXPECT_FALSE(pointsIntoSelection(doc, 0, 2));
    moveSelectedBases(doc, c.left);
    EXPECT_EQ(doc[0].data.residues.view(), std::string("xx") + c.after + "yy") << c.text;
  }
  struct Mark {
    bool all;
    char ch;
    const char* after;
  } marks[] = {{false, 'N', "N-N"}, {true, '?', "???"}, {false, '?', "?-?"}};
  for (const Mark& m : marks) {
    docs::AlignDocument doc;
    add(doc, "s", "A-c");
    // The end lies past the three-residue row; the marks stop at its last column and do not
    // lengthen it. With all off, gap characters stay as they are.
    select(doc, 0, 1, 9);
    markSelectedBases(doc, m.all, m.ch);
    EXPECT_EQ(doc[0].data.residues.view(), m.after);
  }
}

// Each command runs on a freshly built document: store, save, run, restore, compare. The document
// holds a bit of all that store writes out, namely features, groups, a consensus row, selected
// rows, residue selections and a cursor, so a part that undo forgets shows up as a difference.
TEST(ResidueCommands, UndoAfterEachCommandRestoresTheWholeStore) {
  auto fresh = [](docs::AlignDocument& doc) {
    add(doc, "a", "AC-GT~ACGT");
    add(doc, "b", "ACGTACGT");
    add(doc, "cons", "ACGTACGTAC");
    doc[2].consensusRow = true;
    doc[0].annotations = {feature(2, 6)};
    doc[1].annotations = {feature(5, 8)};
    doc[0].groupIndex = 0;
    doc[2].groupIndex = 0;
    docs::groupStruct g;
    g.name = "g";
    doc.groups.push_back(g);
    // The group indexes above were written straight into the rows, so the member lists have to be
    // rebuilt from them before the first store.
    doc.rebuildGroupMembers();
    doc[1].selected = true;
    select(doc, 0, 2, 5);
    select(doc, 1, 3, 4);
    cursorAt(doc, 1, 6);
  };
  std::vector<std::string> msgs;
  bool stopped = false;
  const std::vector<std::pair<const char*, std::function<void(docs::AlignDocument&)>>> commands = {
      {"type", [](docs::AlignDocument& d) { keyEdit(d, 'A', false, false, false); }},
      {"overwrite", [](docs::AlignDocument& d) { keyEdit(d, 'A', false, false, true); }},
      {"backspace", [](docs::AlignDocument& d) { keyEdit(d, vk::Back, false, false, false); }},
      {"delete", [](docs::AlignDocument& d) { keyEdit(d, vk::Delete, false, false, false); }},
      {"paste", [](docs::AlignDocument& d) {
         // Pasting takes two calls: insertText only inserts, so the selection at the cursor's row
         // is removed beforehand.
         removeSelectionOf(d, d.cursorSeq);
         insertText(d, 1, 3, "GGG");
       }},
      {"gaps here", [&](docs::AlignDocument& d) { insertGapsCommand(d, false, "", "4", msgs, stopped); }},
      {"gaps in rows", [&](docs::AlignDocument& d) { insertGapsCommand(d, true, "2", "4", msgs, stopped); }},
      {"move", [](docs::AlignDocument& d) { moveSelectedBases(d, true); }},
      {"mark", [](docs::AlignDocument& d) { markSelectedBases(d, true, '?'); }},
  };
  for (const auto& [name, run] : commands) {
    docs::AlignDocument doc;
    fresh(doc);
    const std::string before = store(doc);
    // The save comes before the command, because undo goes back to the state at this moment.
    ASSERT_TRUE(doc.saveUndo());
    run(doc);
    // Shows that the command did change something; otherwise the comparison after the undo would
    // pass without proving anything.
    EXPECT_NE(store(doc), before) << name;
    ASSERT_TRUE(doc.restoreUndo()) << name;
    EXPECT_EQ(store(doc), before) << name;
    EXPECT_FALSE(doc.restoreUndo()) << name;  // one level only
  }
}
