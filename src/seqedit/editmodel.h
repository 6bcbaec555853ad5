#pragma once
// The single-sequence editor's text model: caret and selection, typing, the clipboard
// operations with their paste filter, the one-level undo, and the residue pane's
// geometry. Plain C++; the window turns events into these calls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace seqedit {

// Above this many characters the true length and position are not counted.
constexpr size_t kCountLimit = 200000;

// Residue class of a type text: "Protein"/"Unknown" 0, "DNA"/"RNA" 1, "Comments" 2,
// "Sequence Mask" 3, "RNA Structure Mask" 4, anything else ("Nucleic Acid" too) 5.
int32_t residueClassOf(std::string_view typeText);

struct TypeChoice {
  std::string typeText;
  int32_t residueClass = 1;
};
// A new sequence typed "Unknown": protein when a character lies outside the nucleotide
// set, else RNA when it holds U, else DNA (an empty text too).
TypeChoice decideUnknownType(std::string_view residues);

// Colour kind of the pane: 1 nucleotides, 2 comments (never coloured), 0 amino acids.
int colourKind(std::string_view typeText);

bool isGapChar(char c);  // '-', '~', '.'
// Characters other than gaps, CR and LF among the first n of text.
int64_t trueCount(std::string_view text, size_t n);

// The four displays under the name.
struct Displays {
  std::string length, trueLength, position, truePosition;
};

// Keeps only codes 33..126: blanks, line breaks, tabs, DEL and 8-bit characters go.
std::string pasteFilter(std::string_view clip);

// The residue pane's metrics and geometry. Residue row r has the lines 3r (numbers),
// 3r+1 (ticks) and 3r+2 (residues); residue j of a row sits in cell j + j/10.
struct PaneGeometry {
  int cellWidth = 8;
  int lineHeight = 15;
  int visibleLines = 1;
  int residuesPerLine = 10;
  int width = 0, height = 0;  // of the picture

  // From the picture size, the width of the 26 capitals and the height of a line.
  static PaneGeometry fromMetrics(int width, int height, int alphabetWidth, int lineHeight);
  int scrollMaximum(size_t length) const;
  int lineTop(int line, int scroll) const { return 1 + (line - scroll) * lineHeight; }
  int cellLeft(int cell) const { return 1 + cell * cellWidth; }
  static int cellOfResidue(int j) { return j + j / 10; }
  // Top-left of the residue cell of 0-based text position p.
  int residueX(int64_t p) const;
  int residueY(int64_t p, int scroll) const;
  // The position under the pointer, capped at length. press: counts only on a residues
  // line (returns -1 elsewhere); otherwise a row owns its residues line and the two below.
  int64_t hitTest(int x, int y, int scroll, size_t length, bool press) const;
};

// One editor's residue text with its caret, selection and undo.
class EditText {
 public:
  std::string text;
  std::string undoText;
  int64_t selStart = 0, selEnd = 0, selLength = 0;
  bool overwrite = false;
  bool locked = false;    // "Lock sequence": no change of the residues at all
  bool busy = false;      // read-back runs: no change either
  bool undoEnabled = false;
  bool undoIsRedo = false;  // the Undo item reads "Redo"

  int64_t length() const { return int64_t(text.size()); }
  bool hasSelection() const { return selLength > 0; }
  bool editable() const { return !locked && !busy; }

  // A typed character (8 backspace, 127 delete). True when the text changed.
  bool typeChar(unsigned char c);
  enum class Move { Left, Right, Up, Down };
  // False when the caret cannot move that way.
  bool move(Move m, int residuesPerLine);
  std::string selectedText() const;
  bool deleteSelection();  // Cut after its copy
  bool paste(std::string_view clip);
  bool undo();  // swaps the text and the undo text
  void selectAll();
  void clearSelection();  // caret to 0, nothing selected
  void setCaret(int64_t p);
  void select(int64_t from, int64_t to);

  Displays displays() const;
  // 1-based first and last position of a read-back.
  void readBackRange(int64_t& first, int64_t& last) const;

 private:
  void saveUndo();
  void clampSelection();
};

// The sound of one residue: gap.wav for gaps; the letter's file (A.wav ... Z.wav) when
// present; unknown.wav for everything else, so no typed character reaches a path.
std::string soundFileFor(const std::string& folder, char c,
                         const std::function<bool(const std::string&)>& exists);

}  // namespace seqedit
