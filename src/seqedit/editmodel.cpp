/*
 * Holds the rules of a one-sequence residue editor: how a type text is classed, where residues sit
 * in a wrapped pane, and how typing, pasting and undo change the text. Positions count from 0 and
 * the selection end is exclusive; the displays and the read-back range turn them into 1-based
 * numbers. Typing, cutting and pasting save the text for undo before changing it and leave a bare
 * caret. The geometry maps positions to pixels and back, so both directions must change together.
 */
#include "seqedit/editmodel.h"

#include <algorithm>

namespace seqedit {

int32_t residueClassOf(std::string_view t) {
  if (t == "Protein" || t == "Unknown") return 0;
  if (t == "DNA" || t == "RNA") return 1;
  if (t == "Comments") return 2;
  if (t == "Sequence Mask") return 3;
  if (t == "RNA Structure Mask") return 4;
  return 5;
}

// Stops at the first character outside the set, so "AUE" is Protein although its U came earlier.
// The class numbers given here have to match what residueClassOf returns for the same texts.
TypeChoice decideUnknownType(std::string_view residues) {
  static constexpr std::string_view kNucleotides = "AaCcGgNnRrTtUuSsYyWwKkMm*-~._[]{}()?";
  bool rna = false;
  for (char c : residues) {
    if (kNucleotides.find(c) == std::string_view::npos) return {"Protein", 0};
    if (c == 'U' || c == 'u') rna = true;
  }
  return {rna ? "RNA" : "DNA", 1};
}

// A numbering separate from residueClassOf: "Nucleic Acid" is 1 here but 5 there, and "Sequence
// Mask" is 0 here but 3 there.
int colourKind(std::string_view t) {
  if (t == "DNA" || t == "RNA" || t == "Nucleic Acid") return 1;
  if (t == "Comments") return 2;
  return 0;
}

bool isGapChar(char c) { return c == '-' || c == '~' || c == '.'; }

int64_t trueCount(std::string_view text, size_t n) {
  // The cap lets callers ask for one character more than the text holds, as a caret at the end
  // does.
  n = std::min(n, text.size());
  int64_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!isGapChar(c) && c != '\r' && c != '\n') ++count;
  }
  return count;
}

std::string pasteFilter(std::string_view clip) {
  std::string out;
  out.reserve(clip.size());
  for (char c : clip) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 33 && u <= 126) out.push_back(c);
  }
  return out;
}

// ---- geometry ----------------------------------------------------------------------

namespace {
// Rounds towards minus infinity for a positive b. Plain division would turn -1 / 8 into 0 and
// place a pointer just above the pane on its first line; this gives -1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

PaneGeometry PaneGeometry::fromMetrics(int width, int height, int alphabetWidth, int lineHeight) {
  PaneGeometry g;
  g.width = width;
  g.height = height;
  g.cellWidth = std::max(1, alphabetWidth / 26);
  g.lineHeight = std::max(1, lineHeight);
  g.visibleLines = std::max(1, height / g.lineHeight);
  int rpl = (width / g.cellWidth) / 10 * 10;
  // Each ten residues take an eleventh, blank cell. With width 500 and cells of 8, 62 cells give
  // 60 residues, but 66 * 8 = 528 is too wide, so the row drops to 50.
  if ((rpl + rpl / 10) * g.cellWidth > width) rpl -= 10;
  // Keeps whole groups of ten, and at least one group in a narrow pane, so the divisions by
  // residuesPerLine never meet zero.
  g.residuesPerLine = std::max(10, rpl);
  return g;
}

int PaneGeometry::scrollMaximum(size_t length) const { return int(length / size_t(residuesPerLine)) * 3 + 3; }

int PaneGeometry::residueX(int64_t p) const { return cellLeft(cellOfResidue(int(p % residuesPerLine))); }

int PaneGeometry::residueY(int64_t p, int scroll) const {
  return lineTop(int(p / residuesPerLine) * 3 + 2, scroll);
}

// Undoes cellOfResidue with col - col / 11: cell 9 is residue 9, while the blank cell 10 and cell
// 11 both give residue 10.
int64_t PaneGeometry::hitTest(int x, int y, int scroll, size_t length, bool press) const {
  const int col = std::max(0, floorDiv(x - 1, cellWidth));
  const int line = floorDiv(y - 1, lineHeight) + scroll;
  int row;
  if (press) {
    if (line < 0 || line % 3 != 2) return -1;
    row = line / 3;
  } else {
    row = std::max(0, line - 2) / 3;
  }
  // Past the row's last cell the pointer stands at the row's end.
  const int64_t inRow = std::min<int64_t>(col - col / 11, residuesPerLine);
  return std::min<int64_t>(inRow + int64_t(row) * residuesPerLine, int64_t(length));
}

// ---- editing -------------------------------------------------------------------------

void EditText::saveUndo() {
  undoText = text;
  undoEnabled = true;
  undoIsRedo = false;
}

// The start is clamped first because it is the lower bound for the end. The length is derived
// last, so the three fields agree again.
void EditText::clampSelection() {
  const int64_t n = length();
  selStart = std::clamp<int64_t>(selStart, 0, n);
  selEnd = std::clamp<int64_t>(selEnd, selStart, n);
  selLength = selEnd - selStart;
}

bool EditText::typeChar(unsigned char c) {
  if (!editable()) return false;
  // As a signed value, codes 128..255 are negative, so this one test drops them along with blanks
  // and control codes. Delete (127) passes, and backspace needs the exception.
  if (static_cast<signed char>(c) <= 32 && c != 8) return false;
  clampSelection();
  const bool erase = c == 8 || c == 127;
  bool changed = false;
  if (hasSelection()) {
    saveUndo();
    text.erase(size_t(selStart), size_t(selLength));
    if (!erase) text.insert(size_t(selStart++), 1, char(c));
    changed = true;
  } else if (c == 8) {
    if (selStart > 0) {
      saveUndo();
      text.erase(size_t(--selStart), 1);
      changed = true;
    }
  } else if (c == 127) {
    if (selStart < length()) {
      saveUndo();
      text.erase(size_t(selStart), 1);
      changed = true;
    }
  } else {
    saveUndo();
    if (overwrite && selStart < length()) text[size_t(selStart)] = char(c);
    else text.insert(size_t(selStart), 1, char(c));
    ++selStart;
    changed = true;
  }
  selEnd = selStart;
  selLength = 0;
  return changed;
}

// A blocked move returns before the fields are touched, so an existing selection survives it. A
// successful one steps from selStart and drops the selection.
bool EditText::move(Move m, int rpl) {
  const int64_t n = length();
  switch (m) {
    case Move::Left:
      if (selStart <= 0) return false;
      --selStart;
      break;
    case Move::Right:
      if (selStart > n - 1) return false;
      ++selStart;
      break;
    case Move::Down:
      if (selStart > n - rpl) return false;
      selStart += rpl;
      break;
    case Move::Up:
      if (selStart <= rpl) return false;
      selStart -= rpl;
      break;
  }
  selEnd = selStart;
  selLength = 0;
  return true;
}

std::string EditText::selectedText() const {
  // substr throws when its start lies beyond the text, hence the check; it shortens an overlong
  // count by itself.
  if (!hasSelection() || selStart >= length()) return std::string();
  return text.substr(size_t(selStart), size_t(selLength));
}

bool EditText::deleteSelection() {
  if (!editable() || !hasSelection()) return false;
  clampSelection();
  saveUndo();
  text.erase(size_t(selStart), size_t(selLength));
  selLength = 0;
  selEnd = selStart;
  return true;
}

bool EditText::paste(std::string_view clip) {
  if (!editable() || clip.empty()) return false;
  saveUndo();
  // This saves the undo text again when there is a selection, but the text is still unchanged
  // then, so one undo takes back both the removal and the insertion.
  deleteSelection();
  clampSelection();
  const std::string add = pasteFilter(clip);
  text.insert(size_t(selStart), add);
  selStart += int64_t(add.size());
  selEnd = selStart;
  selLength = 0;
  return true;
}

bool EditText::undo() {
  if (!editable() || !undoEnabled) return false;
  // The swap keeps the replaced text, so a second call restores it; the flag flips to match.
  std::swap(text, undoText);
  undoIsRedo = !undoIsRedo;
  // A shorter text must not leave the caret past its end.
  clampSelection();
  return true;
}

void EditText::selectAll() {
  selStart = 0;
  selEnd = selLength = length();
}

void EditText::clearSelection() { selStart = selEnd = selLength = 0; }

void EditText::setCaret(int64_t p) {
  selStart = selEnd = std::clamp<int64_t>(p, 0, length());
  selLength = 0;
}

void EditText::select(int64_t from, int64_t to) {
  selStart = std::max<int64_t>(0, std::min(from, to));
  selEnd = std::min(std::max(from, to), length());
  selLength = std::max<int64_t>(0, selEnd - selStart);
}

Displays EditText::displays() const {
  Displays d;
  const size_t n = text.size();
  d.length = std::to_string(n);
  const bool tooLong = n > kCountLimit;
  d.trueLength = tooLong ? "too long" : std::to_string(trueCount(text, n));
  d.position = std::to_string(selStart + 1);
  // The exclusive 0-based end equals the 1-based last position: selStart 4 and selEnd 9 show "5 to
  // 9".
  if (selStart != selEnd) d.position += " to " + std::to_string(selEnd);
  if (tooLong) {
    d.truePosition = "too long";
  } else {
    // Counts up to and including the character at the caret: in "A-CG" with the caret at 2, "A-C"
    // gives 2. Where only gaps have been counted, or nothing, 1 is shown.
    int64_t first = trueCount(text, size_t(std::min<int64_t>(selStart + 1, int64_t(n))));
    if (first == 0) first = 1;
    d.truePosition = std::to_string(first);
    if (selStart != selEnd)
      d.truePosition += " to " + std::to_string(trueCount(text, size_t(std::clamp<int64_t>(selEnd, 0, int64_t(n)))));
  }
  return d;
}

void EditText::readBackRange(int64_t& first, int64_t& last) const {
  const int64_t n = length();
  if (selLength > 0) {
    // Without a selection, reading runs from the caret to the end. With 10 characters, selStart 8
    // gives 9 to 10, but selStart 9 gives 1 to 10; an empty text gives 1 to 0.
    first = selStart + 1;
    last = std::min(selEnd, n);
  } else if (selStart + 1 > 0 && selStart + 1 < n) {
    first = selStart + 1;
    last = n;
  } else {
    first = 1;
    last = n;
  }
}

std::string soundFileFor(const std::string& folder, char c, const std::function<bool(const std::string&)>& exists) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (isGapChar(c)) return base + "gap.wav";
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    // Clearing bit 0x20 makes an ASCII letter upper case, so 'g' and 'G' share G.wav. Only letter
    // files are checked with exists.
    const std::string letter = base + char(c & ~0x20) + ".wav";
    if (exists(letter)) return letter;
  }
  return base + "unknown.wav";
}

}  // namespace seqedit
