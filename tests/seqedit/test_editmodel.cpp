// The editor's text model without a window: keys, clipboard filter, undo, geometry,
// the type table, the displays and the read-back's range and sound files.
#include "seqedit/editmodel.h"

#include <gtest/gtest.h>

#include <set>

using seqedit::EditText;

namespace {

// One step of a key script: a typed character, a move, a clipboard command, a selection.
struct Step {
  enum Kind { Type, Left, Right, Up, Down, Cut, Paste, Undo, Select, SelectAll } kind;
  // Which payload counts depends on kind: ch for Type, a and b for Select, clip for Paste. The
  // other kinds keep the defaults, so they can be written as a bare {Step::Cut}.
  unsigned char ch = 0;
  int64_t a = 0, b = 0;
  std::string clip;
};

Step type(unsigned char c) { return {Step::Type, c}; }
Step sel(int64_t a, int64_t b) { return {Step::Select, 0, a, b}; }
Step mv(Step::Kind k) { return {k}; }
Step paste(std::string t) { return {Step::Paste, 0, 0, 0, std::move(t)}; }

// One table row: start to locked set up the editor, steps are played on it, and text to
// undoCaption are the state it must end in.
struct Script {
  const char* name;
  std::string start;
  int64_t caret;
  bool overwrite, locked;
  std::vector<Step> steps;
  std::string text;
  int64_t selStart, selEnd;
  std::string undoCaption;  // "" disabled, "Undo", "Redo"
};

// Plays one step. The results of the edits are dropped, so a refused step shows only as text,
// caret and undo state that did not move. rpl, the residues per line, matters to the moves alone.
void run(EditText& e, const Step& s, int rpl) {
  using M = EditText::Move;
  switch (s.kind) {
    case Step::Type: e.typeChar(s.ch); break;
    case Step::Left: e.move(M::Left, rpl); break;
    case Step::Right: e.move(M::Right, rpl); break;
    case Step::Up: e.move(M::Up, rpl); break;
    case Step::Down: e.move(M::Down, rpl); break;
    case Step::Cut: e.deleteSelection(); break;
    case Step::Paste: e.paste(s.clip); break;
    case Step::Undo: e.undo(); break;
    case Step::Select: e.select(s.a, s.b); break;
    case Step::SelectAll: e.selectAll(); break;
  }
}

}  // namespace

TEST(EditModel, KeyScripts) {
  // 120 residues in spite of the name: at 50 per line they fill rows of 50, 50 and 20.
  const std::string fifty(120, 'A');
  // Carets count the residues before them. In "paste filters" the blank, the line break, the tab
  // and the bytes 0x7f and 0xe9 drop out, six letters remain, and a caret at 1 ends at 1 + 6 = 7.
  const Script scripts[] = {
      {"insert", "ACGTT", 3, false, false, {type('a')}, "ACGaTT", 4, 4, "Undo"},
      {"overwrite", "ACGTT", 3, true, false, {type('a')}, "ACGaT", 4, 4, "Undo"},
      {"overwrite at end appends", "ACGTT", 5, true, false, {type('a')}, "ACGTTa", 6, 6, "Undo"},
      {"space and controls ignored", "ACGT", 2, false, false, {type(' '), type(9), type(13), type(0xE9)}, "ACGT", 2, 2,
       ""},
      {"backspace at 0", "ACGT", 0, false, false, {type(8)}, "ACGT", 0, 0, ""},
      {"delete at end", "ACGT", 4, false, false, {type(127)}, "ACGT", 4, 4, ""},
      {"backspace at end", "ACGT", 4, false, false, {type(8)}, "ACG", 3, 3, "Undo"},
      {"delete at start", "ACGT", 0, false, false, {type(127)}, "CGT", 0, 0, "Undo"},
      {"typing replaces a selection", "ACGTT", 0, false, false, {sel(1, 3), type('x')}, "AxTT", 2, 2, "Undo"},
      {"backspace deletes a selection", "ACGTT", 0, false, false, {sel(1, 3), type(8)}, "ATT", 1, 1, "Undo"},
      {"lock blocks typing", "ACGT", 1, false, true, {type('x'), type(8)}, "ACGT", 1, 1, ""},
      {"lock blocks cut and paste", "ACGT", 0, false, true, {sel(0, 2), {Step::Cut}, paste("TT")}, "ACGT", 0, 2, ""},
      {"paste filters", "GG", 1, false, false, {paste("AC GT\r\nTT\t\x7f\xe9")}, "GACGTTTG", 7, 7, "Undo"},
      {"paste replaces selection", "ACGT", 0, false, false, {sel(1, 3), paste("nn")}, "AnnT", 3, 3, "Undo"},
      {"cut", "ACGT", 0, false, false, {sel(1, 3), {Step::Cut}}, "AT", 1, 1, "Undo"},
      {"undo then redo", "ACGT", 4, false, false, {type('a'), {Step::Undo}}, "ACGT", 4, 4, "Redo"},
      {"undo twice is the last change", "ACGT", 4, false, false, {type('a'), {Step::Undo}, {Step::Undo}}, "ACGTa", 4,
       4, "Undo"},  // the first undo pulled the caret back to the shorter text's end
      {"undo pulls the caret back", "ACGT", 4, false, false, {paste("AAAA"), {Step::Undo}}, "ACGT", 4, 4, "Redo"},
      {"left right", "ACGT", 2, false, false, {{Step::Left}, {Step::Left}, {Step::Left}, {Step::Right}}, "ACGT", 1, 1,
       ""},
      {"right stops at end", "ACGT", 4, false, false, {mv(Step::Right)}, "ACGT", 4, 4, ""},
      {"up at rpl does nothing", fifty, 50, false, false, {mv(Step::Up)}, fifty, 50, 50, ""},
      {"up at rpl+1", fifty, 51, false, false, {mv(Step::Up)}, fifty, 1, 1, ""},
      {"down to the end", fifty, 70, false, false, {mv(Step::Down)}, fifty, 120, 120, ""},
      {"down past the end does nothing", fifty, 71, false, false, {mv(Step::Down)}, fifty, 71, 71, ""},
      {"a move collapses the selection", "ACGTACGT", 0, false, false, {sel(2, 6), {Step::Right}}, "ACGTACGT", 3, 3,
       ""},
      {"select all", "ACGT", 2, false, false, {mv(Step::SelectAll)}, "ACGT", 0, 4, ""},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    EditText e;
    // Written to the field, not typed, so the text is there in the locked cases too and no undo
    // step exists before the script starts.
    e.text = s.start;
    e.setCaret(s.caret);
    e.overwrite = s.overwrite;
    e.locked = s.locked;
    // With 50 per line, Up from 51 lands on 1, while Up from 50 stays. Down from 70 lands on 120,
    // the end of the text; from 71 it would need 121, so the caret stays.
    for (const Step& st : s.steps) run(e, st, 50);
    EXPECT_EQ(e.text, s.text);
    EXPECT_EQ(e.selStart, s.selStart);
    EXPECT_EQ(e.selEnd, s.selEnd);
    // selLength is stored beside the two ends, so it has to be kept in step with them.
    EXPECT_EQ(e.selLength, s.selEnd - s.selStart);
    // undoIsRedo counts only while undo is enabled; an editor without a change to undo gives the
    // empty caption.
    const std::string caption = !e.undoEnabled ? "" : e.undoIsRedo ? "Redo" : "Undo";
    EXPECT_EQ(caption, s.undoCaption);
  }
}

TEST(EditModel, ReadBackBlocksEdits) {
  EditText e;
  e.text = "ACGT";
  e.setCaret(2);
  // busy is the state during a read-back; unlike locked it is set here without any sound being
  // played.
  e.busy = true;
  EXPECT_FALSE(e.typeChar('x'));
  EXPECT_FALSE(e.paste("GG"));
  // Something must be selected first, or the refusal below could come from an empty selection
  // instead of from busy.
  e.select(0, 2);
  EXPECT_FALSE(e.deleteSelection());
  EXPECT_EQ(e.text, "ACGT");
}

TEST(EditModel, TypeTable) {
  struct C {
    const char* type;
    int cls;
  };
  // A type outside the fixed names gets class 5, as "my own" shows, and "Nucleic Acid" shares that
  // class.
  for (const C& c : {C{"Protein", 0}, C{"Unknown", 0}, C{"DNA", 1}, C{"RNA", 1}, C{"Comments", 2},
                     C{"Sequence Mask", 3}, C{"RNA Structure Mask", 4}, C{"Nucleic Acid", 5}, C{"my own", 5}})
    EXPECT_EQ(seqedit::residueClassOf(c.type), c.cls) << c.type;
  struct U {
    const char* residues;
    const char* type;
    int cls;
  };
  // A U among nucleic letters gives RNA, but one letter such as Q makes it Protein even with a U
  // present. Gaps and the signs in the last row do not count against a nucleic acid, and an empty
  // text falls back to DNA.
  for (const U& u : {U{"acgu-~", "RNA", 1}, U{"ACGT", "DNA", 1}, U{"ACGTQ", "Protein", 0}, U{"QACGU", "Protein", 0},
                     U{"", "DNA", 1}, U{"N*?()[]{}", "DNA", 1}}) {
    const seqedit::TypeChoice t = seqedit::decideUnknownType(u.residues);
    EXPECT_EQ(t.typeText, u.type) << u.residues;
    EXPECT_EQ(t.residueClass, u.cls) << u.residues;
  }
  // The colour kind is not the residue class: "Nucleic Acid" has class 5 but is coloured as kind
  // 1, and "Protein" is 0 in both.
  EXPECT_EQ(seqedit::colourKind("Nucleic Acid"), 1);
  EXPECT_EQ(seqedit::colourKind("Comments"), 2);
  EXPECT_EQ(seqedit::colourKind("Protein"), 0);
}

TEST(EditModel, Displays) {
  EditText e;
  // Eight characters of which '-', '~' and '.' are gaps, so the true length counts only A, C, G
  // and T.
  e.text = "--AC~GT.";
  e.setCaret(0);
  auto d = e.displays();
  EXPECT_EQ(d.length, "8");
  EXPECT_EQ(d.trueLength, "4");
  EXPECT_EQ(d.position, "1");
  EXPECT_EQ(d.truePosition, "1");  // a gap at the start still reads 1
  // The half-open range 2..6 covers "AC~G": characters 3 to 6 counted from one, and the residues 1
  // to 3 once the gap is left out.
  e.select(2, 6);
  d = e.displays();
  EXPECT_EQ(d.position, "3 to 6");
  EXPECT_EQ(d.truePosition, "1 to 3");

  e.text.assign(200000, 'A');
  e.setCaret(0);
  EXPECT_EQ(e.displays().trueLength, "200000");
  // 200000 is the last length that is still counted; one residue more turns both true displays
  // into words.
  e.text.push_back('A');
  EXPECT_EQ(e.displays().trueLength, "too long");
  EXPECT_EQ(e.displays().truePosition, "too long");
}

TEST(EditModel, GeometryFromMetrics) {
  // 600 px at 9 px a cell: 66 cells hold 60 residues with their 6 blanks; 50 when the
  // blanks would not fit.
  auto g = seqedit::PaneGeometry::fromMetrics(600, 200, 26 * 9, 15);
  EXPECT_EQ(g.cellWidth, 9);
  EXPECT_EQ(g.residuesPerLine, 60);
  // 200 / 15 gives 13 whole lines; the part of a line left at the bottom is not counted.
  EXPECT_EQ(g.visibleLines, 13);
  // 560 / 9 gives 62 cells, too few for 60 residues and their blanks. A height of 10 holds no full
  // line, yet one is reported.
  g = seqedit::PaneGeometry::fromMetrics(560, 10, 26 * 9, 15);
  EXPECT_EQ(g.residuesPerLine, 50);
  EXPECT_EQ(g.visibleLines, 1);
  // Three cells fit, but a line is not made shorter than one block of ten.
  EXPECT_EQ(seqedit::PaneGeometry::fromMetrics(30, 30, 26 * 9, 15).residuesPerLine, 10);
  // Both values fit three lines a row and length / 50 + 1 rows: 0 gives one row, and 50 gives two,
  // as the caret after the 50th residue needs a row of its own.
  EXPECT_EQ(g.scrollMaximum(0), 3);
  EXPECT_EQ(g.scrollMaximum(50), 6);
}

TEST(EditModel, GeometryRoundTrips) {
  for (int scroll : {0, 1, 5}) {
    const auto g = seqedit::PaneGeometry::fromMetrics(593, 400, 26 * 8, 14);
    // Four full rows and a short one, so the loop crosses line ends as well as block ends.
    const size_t length = size_t(g.residuesPerLine) * 4 + 7;
    for (int64_t p = 0; p < int64_t(length); ++p) {
      const int x = g.residueX(p) + g.cellWidth / 2, y = g.residueY(p, scroll) + g.lineHeight / 2;
      EXPECT_EQ(g.hitTest(x, y, scroll, length, true), p) << p;
      EXPECT_EQ(g.hitTest(x, y, scroll, length, false), p) << p;
      // The two lines below a residues line belong to its row for moves.
      EXPECT_EQ(g.hitTest(x, y + g.lineHeight, scroll, length, false), p) << p;
      // With the last argument true only the residues line itself is a hit, so the same point
      // gives -1.
      EXPECT_EQ(g.hitTest(x, y + g.lineHeight, scroll, length, true), -1) << p;
    }
    // The blank cell after a block gives the position after its tenth residue.
    const int blank = g.cellLeft(10) + 1;
    EXPECT_EQ(g.hitTest(blank, g.residueY(0, scroll) + 1, scroll, length, true), 10);
  }
}

TEST(EditModel, ReadBackRangeAndSounds) {
  EditText e;
  e.text = "ACGTA";
  int64_t a, b;
  e.select(2, 5);
  // The selection is half-open from zero, the read-back range inclusive from one: 2..5 becomes 3
  // to 5.
  e.readBackRange(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  // With no selection, reading runs from the caret to the end, but from here just one residue
  // would be left, so the whole text is read.
  e.setCaret(4);  // before the last residue
  e.readBackRange(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 5);
  e.setCaret(1);
  e.readBackRange(a, b);
  EXPECT_EQ(a, 2);

  const std::set<std::string> present{"/s/A.wav", "/s/C.wav"};
  // The file check is passed in, so the choice of names is tested without files on disk.
  auto exists = [&](const std::string& p) { return present.count(p) > 0; };
  struct C {
    char c;
    const char* file;
  };
  // Lower case finds the upper-case file. G has no file and falls back to unknown.wav. That name
  // and gap.wav are returned although exists() denies them.
  for (const C& c : {C{'a', "/s/A.wav"}, C{'C', "/s/C.wav"}, C{'G', "/s/unknown.wav"}, C{'-', "/s/gap.wav"},
                     C{'.', "/s/gap.wav"}, C{'~', "/s/gap.wav"}, C{'/', "/s/unknown.wav"}, C{'\\', "/s/unknown.wav"},
                     C{':', "/s/unknown.wav"}, C{'*', "/s/unknown.wav"}})
    EXPECT_EQ(seqedit::soundFileFor("/s", c.c, exists), c.file) << c.c;
}
