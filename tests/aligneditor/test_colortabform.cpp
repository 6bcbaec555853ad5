// The colour table editor against its own color.tab in a temporary program folder; the
// colour dialog and the character picker are scripted.
#include "aligneditor/TColorTabForm.h"
#include "aligneditor/TColorTable.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/stringlist.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using testing_support::readText;
using testing_support::writeText;

// Each test works on the color.tab of its own temporary program folder. The editor reads that file
// while it is constructed, so table() has to be called before the form is created; a later call
// would not reach its slots.
class ColorTabEditor : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;

  std::string path() const { return folders.program("tables/color.tab"); }
  void table(const std::string& text) { writeText(path(), text); }

  // Only the first count entries of items are slots in use, so the helpers stop there. Section 0
  // holds the amino acids and section 1 the nucleotides.
  static std::string chars(const TColorTabForm& f, int s) {
    std::string out;
    for (int d = 0; d < f.sections[size_t(s)].count; ++d) out += char(f.sections[size_t(s)].items[size_t(d)].character);
    return out;
  }
  // Takes the text shown on screen, which can differ from the stored character: a slot for b is
  // labelled B.
  static std::string labels(const TColorTabForm& f, int s) {
    std::string out;
    for (int d = 0; d < f.sections[size_t(s)].count; ++d)
      out += f.sections[size_t(s)].items[size_t(d)].label->text().toStdString();
    return out;
  }
  static std::vector<int32_t> colours(const TColorTabForm& f, int s) {
    std::vector<int32_t> out;
    for (int d = 0; d < f.sections[size_t(s)].count; ++d) out.push_back(f.sections[size_t(s)].items[size_t(d)].colour);
    return out;
  }
  // Sends the release straight to the form, whatever child lies at that point, so the form has to
  // find the slot from the coordinates alone.
  static void release(TColorTabForm& f, QPoint p) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(f.mapToGlobal(p)), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&f, &e);
  }
  // The picker: checks which characters it offers, then clicks c (0: Cancel).
  void pickerPicks(char c, const std::string& offered, const std::string& notOffered) {
    // The script runs later, when the picker opens, and by then the arguments of this call are
    // gone. Capturing by value copies both strings, where references would dangle.
    forms.expect("TPickChar", [=](QDialog& f) {
      auto& p = static_cast<TPickChar&>(f);
      for (char o : offered) EXPECT_TRUE(p.button(o)->isEnabled()) << o;
      for (char o : notOffered) {  // lower-case letters have no button at all
        TCButton* b = p.button(o);
        EXPECT_TRUE(!b || !b->isEnabled()) << o;
      }
      if (c) p.button(c)->click();
      else p.CancButton->click();
      return p.result();
    });
  }
};

TEST_F(ColorTabEditor, ReadsSlotsInOrderOfFirstAppearanceAndWritesThemBack) {
  // The third case, traced: A and B start with 1. Then b gets 2, which differs from B, so it takes
  // its own slot; A changes to 2 and * enters with 2. The last line sets * to 3 and gives a its
  // own slot, since 3 differs from A's 2. The result is A 2, B 1, b 2, * 3, a 3, still in order of
  // first appearance.
  struct Case {
    const char* name;
    std::string file;
    std::string aminoChars, aminoLabels;
    std::vector<int32_t> aminoColours;
    std::string nucChars;
    std::string written;
  } cases[] = {
      // The editor reads as the painter does: written back, the file paints the same.
      {"one colour line for six letters", "/amino acids/\r\n255\r\nACDEFG\r\n/////\r\n", "ACDEFG", "ACDEFG",
       {255, 255, 255, 255, 255, 255}, "",
       "/amino acids/\n255\nA\n255\nC\n255\nD\n255\nE\n255\nF\n255\nG\n/////\n"
       "/nucleotides/\n/////\n"},
      {"a letter and its lower case of one colour share a slot", "/amino acids/\n5\nAa\n6\nb\n6\nB\n/////\n", "AB",
       "AB", {5, 6}, "", "/amino acids/\n5\nAa\n6\nBb\n/////\n/nucleotides/\n/////\n"},
      {"repeats keep the last colour, the other case of another colour its own slot",
       "/amino acids/\n1\nAB\n2\nbA*\n3\n*a\n/////\n", "ABb*a", "ABB*A", {2, 1, 2, 3, 3}, "",
       "/amino acids/\n2\nA\n1\nB\n2\nb\n3\n*\n3\na\n/////\n/nucleotides/\n/////\n"},
      {"a lower-case letter is labelled in capitals, written as read", "/nucleotides/\n-5\nu\n/////\n", "", "", {},
       "u", "/amino acids/\n/////\n/nucleotides/\n-5\nu\n/////\n"},
      {"a header followed by more text opens no section", "/nucleotides/ DNA and RNA\n7\nT\n", "", "", {}, "",
       "/amino acids/\n/////\n/nucleotides/\n/////\n"},
      {"an empty characters line ends the section", "/amino acids/\n9\n\n4\nW\n/nucleotides/\n8\nG\n/////\n", "",
       "", {}, "G", "/amino acids/\n/////\n/nucleotides/\n8\nG\n/////\n"},
      {"the same character in both sections", "/amino acids/\n1\nA\n/////\n/nucleotides/\n2\nA\n/////\n", "A", "A",
       {1}, "A", "/amino acids/\n1\nA\n/////\n/nucleotides/\n2\nA\n/////\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table(c.file);
    TColorTabForm f(nullptr, folders.programDir());
    EXPECT_EQ(f.windowTitle(), "Color Table");
    EXPECT_EQ(chars(f, 0), c.aminoChars);
    EXPECT_EQ(labels(f, 0), c.aminoLabels);
    EXPECT_EQ(colours(f, 0), c.aminoColours);
    EXPECT_EQ(chars(f, 1), c.nucChars);
    // The text may differ from the input although the colours agree: each slot gets its own colour
    // line, line ends become LF and both sections are written even when empty.
    EXPECT_EQ(f.tableText(), c.written);
    // "Save Table" without an edit leaves every painted colour as it was.
    colortab::Rows before, after;
    // Both texts go through the parser and are compared character by character, which shows that
    // regrouping the letters changed no colour.
    colortab::parse(c.file, before);
    colortab::parse(f.tableText(), after);
    EXPECT_EQ(after.amino, before.amino);
    EXPECT_EQ(after.nucleotide, before.nucleotide);
  }
}

TEST_F(ColorTabEditor, TheShippedTableSavedUnchangedIsTheSameFile) {
  const std::string before = readText(path());
  // With an empty file the comparison at the end would hold without proving anything.
  ASSERT_FALSE(before.empty());
  TColorTabForm f(nullptr, folders.programDir());
  // showModal() returns only after the dialog has closed, so the click on Save has to be scripted
  // beforehand.
  forms.expect("TColorTabForm", [](QDialog& d) {
    static_cast<TColorTabForm&>(d).saveButton->click();
    return d.result();
  });
  EXPECT_EQ(f.showModal(), plat::mrOk);
  EXPECT_EQ(readText(path()), plat::joinLines(plat::splitLines(before)));  // the same lines, LF line ends
}

TEST_F(ColorTabEditor, SavesASmallChangeByteForByteAndTheTableReadsItBack) {
  table("/amino acids/\r\n255\r\nAC\r\n/////\r\n/nucleotides/\r\n32768\r\nACGT\r\n/////\r\n");
  TColorTabForm f(nullptr, folders.programDir());
  // A click on C's colour button of the amino-acid row; the user picks blue.
  dialogs.answerColor(0xFF0000u);
  const QPoint onC = TColorTabForm::buttonRect(0, 1).center();
  // release() skips the lookup of child widgets. This check covers that gap: a child at this point
  // would take a real click before the form saw it.
  EXPECT_EQ(f.childAt(onC), nullptr) << "the editor itself must receive clicks over its colour buttons";
  release(f, onC);
  // "+" on nucleotides adds U in black; "-" removes C.
  pickerPicks('U', "U!~", "ACGTa");
  // The picker for adding offers only characters without a slot, so A, C, G and T are disabled
  // here while U is free.
  f.AddNucButton->click();
  // The picker for removing works the other way round: it offers the characters that have a slot,
  // now including the U just added, and not W.
  pickerPicks('C', "ACGTU", "W");
  f.RemNucButton->click();
  EXPECT_EQ(chars(f, 1), "AGTU");
  f.saveButton->click();
  EXPECT_EQ(f.result(), plat::mrOk);

  // Blue is 0xFF0000, or 16711680, as blue is the high byte. The added U is written with its lower
  // case as Uu, while A, read without a lower-case partner, stays alone.
  const std::string expected =
      "/amino acids/\n255\nA\n16711680\nC\n/////\n"
      "/nucleotides/\n32768\nA\n32768\nG\n32768\nT\n0\nUu\n/////\n";
  const std::string written = readText(path());
  EXPECT_EQ(written, expected);

  colortab::Rows rows;
  ASSERT_EQ(colortab::parse(written, rows), colortab::LoadResult::Ok);
  // Characters that the written table does not list read back as 0. That holds for the lower-case
  // letters left out, for the removed nucleotide C and for G in the amino-acid row.
  struct Want {
    int row;
    char c;
    colortab::Colour colour;
  } wants[] = {{0, 'A', 255},   {0, 'a', 0}, {0, 'C', 0xFF0000}, {0, 'c', 0}, {1, 'A', 32768},
               {1, 'g', 0},     {1, 'C', 0}, {1, 'c', 0},        {1, 'U', 0}, {0, 'G', 0}};
  for (const auto& w : wants) {
    SCOPED_TRACE(std::string(1, w.c) + (w.row ? " nucleotide" : " amino"));
    EXPECT_EQ(w.row ? rows.nucleotide[size_t(w.c)] : rows.amino[size_t(w.c)], w.colour);
  }
}

TEST_F(ColorTabEditor, CancelWritesNothing) {
  const std::string file = "/amino acids/\n255\nA\n/////\n";  // LF only: any rewrite would show
  table(file);
  TColorTabForm f(nullptr, folders.programDir());
  dialogs.answerColor(0x00FF00u);
  release(f, TColorTabForm::buttonRect(0, 0).center());
  // The edit did reach the slot in memory, so the unchanged file below shows that Cancel dropped a
  // real change.
  EXPECT_EQ(colours(f, 0), std::vector<int32_t>{0x00FF00});
  forms.expect("TColorTabForm", [](QDialog& d) {
    static_cast<TColorTabForm&>(d).cancButton->click();
    return d.result();
  });
  EXPECT_EQ(f.showModal(), plat::mrCancel);
  EXPECT_EQ(readText(path()), file);
}

TEST_F(ColorTabEditor, MissingFileSaysSoAndSavesTwoEmptySections) {
  // The temporary folder starts with a table, so it has to be deleted before the editor is
  // constructed and looks for it.
  std::remove(path().c_str());
  TColorTabForm f(nullptr, folders.programDir());
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"color table file not found"});
  EXPECT_EQ(f.sections[0].count + f.sections[1].count, 0);
  // Saving works without a file to start from and creates one with both section headers.
  f.saveButton->click();
  EXPECT_EQ(readText(path()), "/amino acids/\n/////\n/nucleotides/\n/////\n");
}

TEST_F(ColorTabEditor, ABadColourLineStopsReadingWithAMessage) {
  // The line "red" stands where a colour number is due. Reading stops there: A, read before it,
  // keeps its slot, and C after it never gets one.
  table("/amino acids/\n3\nA\nred\nC\n/////\n");
  TColorTabForm f(nullptr, folders.programDir());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("\"red\""), std::string::npos);
  EXPECT_EQ(chars(f, 0), "A");
}

TEST_F(ColorTabEditor, ClicksHitAColourButtonByItsRectangleBordersIncluded) {
  // Slots 0..24 of the amino-acid section: a second row starts at slot 20.
  table("/amino acids/\n0\nABCDEFGHIJKLMNOPQRSTUVWXY\n/////\n/nucleotides/\n0\nAC\n/////\n");
  TColorTabForm f(nullptr, folders.programDir());
  // The cases below use slot 21 directly, so the test stops here if the table was not read in
  // full.
  ASSERT_EQ(f.sections[0].count, 25);
  const QRect a1 = TColorTabForm::buttonRect(0, 1);
  // The offsets probe both sides of the edges: 10 pixels to the right and 17 down still hit the
  // button, 12 to the right and 18 down miss it. The nucleotide section has only slots 0 and 1, so
  // the place of slot 2 must not react.
  struct Case {
    const char* name;
    QPoint at;
    int section, slot;  // -1: no slot, no colour dialog
  } cases[] = {
      {"centre", a1.center(), 0, 1},
      {"top-left corner", QPoint(a1.left(), a1.top()), 0, 1},
      {"right border", QPoint(a1.left() + 10, a1.top() + 5), 0, 1},
      {"bottom border", QPoint(a1.left() + 3, a1.top() + 17), 0, 1},
      {"between two buttons", QPoint(a1.left() + 12, a1.top() + 5), -1, -1},
      {"below the button", QPoint(a1.left() + 3, a1.top() + 18), -1, -1},
      {"on the character label", TColorTabForm::labelRect(0, 1).topLeft(), -1, -1},
      {"second row", TColorTabForm::buttonRect(0, 21).center(), 0, 21},
      {"nucleotide section", TColorTabForm::buttonRect(1, 1).center(), 1, 1},
      {"where a slot would be but is not", TColorTabForm::buttonRect(1, 2).center(), -1, -1},
  };
  // Each hit gets a new colour, 101 for the first, 102 for the next, so a click that changes the
  // wrong slot or repeats an older colour shows up.
  unsigned colour = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before0 = colours(f, 0), before1 = colours(f, 1);
    // An answer is queued only when a dialog is expected; a miss must open none.
    if (c.slot >= 0) dialogs.answerColor(++colour);
    release(f, c.at);
    auto after0 = before0, after1 = before1;
    // The expected state is the old one with a single slot replaced. Comparing both sections in
    // full also catches a change that spills into a neighbour or the other section.
    if (c.slot >= 0) (c.section ? after1 : after0)[size_t(c.slot)] = int32_t(colour);
    EXPECT_EQ(colours(f, 0), after0);
    EXPECT_EQ(colours(f, 1), after1);
  }
  // A cancelled colour dialog keeps the slot's colour.
  const auto kept = colours(f, 0);
  // An empty answer stands for the user cancelling the colour dialog.
  dialogs.answerColor(std::nullopt);
  release(f, TColorTabForm::buttonRect(0, 1).center());
  EXPECT_EQ(colours(f, 0), kept);
}

TEST_F(ColorTabEditor, EverySwatchShowsItsSlotsColourOnScreen) {
  // Colour values are 0x00BBGGRR: red, green, blue and the row's own text colour.
  table("/amino acids/\n255\nAC\n65280\nD\n/////\n/nucleotides/\n16711680\nG\n0\nT\n/////\n");
  TColorTabForm f(nullptr, folders.programDir());
  auto pixelOf = [&](int s, int d) {
    // The form is drawn again on each call, so a pixel read after a colour change shows the new
    // state.
    const QImage shot = f.grab().toImage();
    // The middle of the swatch, 2 pixels into its button and 1 down, 5 x 13 pixels.
    return QColor(shot.pixel(TColorTabForm::buttonRect(s, d).topLeft() + QPoint(2 + 2, 1 + 6)));
  };
  // The table's numbers in this byte order: 255 fills the low byte and is red, 65280 the middle
  // one and is green, 16711680 the high one and is blue. A and C share one colour line, so slots 0
  // and 1 are both red.
  struct Case {
    int section, slot;
    QColor want;
  } cases[] = {{0, 0, Qt::red}, {0, 1, Qt::red}, {0, 2, Qt::green}, {1, 0, Qt::blue}, {1, 1, Qt::black}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.slot));
    EXPECT_EQ(pixelOf(c.section, c.slot), c.want);
    EXPECT_EQ(TColorTabForm::swatchColour(f.sections[size_t(c.section)].items[size_t(c.slot)]), c.want);
  }
  // A colour picked for a slot shows at once.
  dialogs.answerColor(0x00FFFF);  // yellow
  release(f, TColorTabForm::buttonRect(1, 1).center());
  EXPECT_EQ(pixelOf(1, 1), QColor(Qt::yellow));
}

TEST_F(ColorTabEditor, RemovingMovesLaterSlotsBackAcrossRows) {
  table("/amino acids/\n0\nABCDEFGHIJKLMNOPQRSTUVWXY\n/////\n");
  TColorTabForm f(nullptr, folders.programDir());
  // C sits in slot 2. Taking it out moves each later slot back by one, so U goes from slot 20, the
  // start of the second row, to slot 19, the end of the first.
  pickerPicks('C', "ABY", "Zz{");
  f.RemAAButton->click();
  EXPECT_EQ(chars(f, 0), "ABDEFGHIJKLMNOPQRSTUVWXY");
  // Character and position are checked separately: the widgets of a slot must lie where
  // buttonRect() and labelRect() put that slot number, not where the character used to be.
  const auto& s = f.sections[0].items;
  EXPECT_EQ(s[19].character, 'U');  // was the first of the second row
  EXPECT_EQ(s[19].button->geometry(), TColorTabForm::buttonRect(0, 19));
  EXPECT_EQ(s[19].label->geometry(), TColorTabForm::labelRect(0, 19));
  EXPECT_EQ(s[2].button->geometry(), TColorTabForm::buttonRect(0, 2));
  // The form is never shown here, so isVisible() would be false for all its children. isHidden()
  // tells only whether this button itself was hidden.
  EXPECT_FALSE(s[23].button->isHidden());
  // The picker closed with Cancel changes nothing.
  pickerPicks(0, "", "");
  // With nothing to check in either list, the script goes straight to Cancel, once for removing
  // and once for adding, and the count stays at 24.
  f.RemAAButton->click();
  pickerPicks(0, "", "");
  f.addAAButton->click();
  EXPECT_EQ(f.sections[0].count, 24);
}

// characterOf() and buttonOf() have to be inverses although the character codes have a gap. The
// codes 33 to 96 fill buttons 0 to 63, the lower-case letters are skipped, and { with code 123
// follows at 123 - 33 - 26 = 64.
TEST(PickChar, ButtonsCoverThePrintableCharactersButLowerCase) {
  std::string all;
  for (int i = 0; i < TPickChar::kButtons; ++i) {
    all += TPickChar::characterOf(i);
    EXPECT_EQ(TPickChar::buttonOf(static_cast<unsigned char>(TPickChar::characterOf(i))), i);
  }
  EXPECT_EQ(all, "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`{|}~");
  // Values next to or inside the gaps have no button: the space just below the first character,
  // both ends of the lower-case range, 127 just above ~, and 0.
  for (int c : {int(' '), int('a'), int('z'), 127, 0}) EXPECT_EQ(TPickChar::buttonOf(c), -1) << c;
}

}  // namespace
