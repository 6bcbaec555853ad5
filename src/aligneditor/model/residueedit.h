#pragma once
// Residue editing at the Edit-mode cursor and in the residue selections: keys, copy,
// paste, gap insertion and the pop-up's moves and marks. Plain functions on the
// document; the window takes the undo snapshot, calls them and repaints what they say.
#include "documents/aligndocument.h"

#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace alignedit {

// Key codes as the window hands them over (the US layout's virtual keys).
namespace vk {
constexpr int Back = 0x08, Shift = 0x10, Control = 0x11, Space = 0x20, Prior = 0x21, Next = 0x22, Left = 0x25,
              Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E, Numpad0 = 0x60, Numpad9 = 0x69, Oem1 = 0xBA,
              OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE, Oem2 = 0xBF, Oem3 = 0xC0,
              Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;
constexpr int DeleteChar = 127;  // Delete after translation
}  // namespace vk

// What an edit touched: a band of rows and of 1-based columns (lastCol INT_MAX: to the end).
struct Changed {
  int firstRow = -1, lastRow = -1;
  int firstCol = INT_MAX, lastCol = 0;
  bool lengthChanged = false;  // some row got longer or shorter
  void add(int row, int c1, int c2);
  void merge(const Changed& o);
  bool empty() const { return firstRow < 0; }
};

// A key after the US-layout translation: a character code when translated, else the key.
struct Key {
  int code = 0;
  bool translated = false;
};
Key translateKey(int vkCode, bool shift);

enum class KeyAction { Ignore, Refuse, Edit, Move };
struct KeyPlan {
  KeyAction action = KeyAction::Ignore;
  Key key;
  char enter = 0;  // the character to enter, 0 for none
  bool backspace = false, del = false, space = false;
};
// Decides what one Edit-mode key does at the document's cursor: ignored (no cursor,
// locked row, not an editing key), refused by the translation guard, an edit, or a
// cursor move. caps: Caps Lock is on.
KeyPlan planKey(const docs::AlignDocument& doc, int vkCode, bool shift, bool caps);
// The part of planKey that both windows share: what the key is, with no row rules but
// whether Space edits the cursor's row.
KeyPlan classifyKey(int vkCode, bool shift, bool caps, bool spaceOk);
extern const char* const kToggledRefusal;

// Carries out an edit planned by planKey at the document's cursor (the caller takes
// the snapshot first). Moves the cursor as typing does and marks the document modified.
Changed applyKeyEdit(docs::AlignDocument& doc, const KeyPlan& plan, bool overwrite);
// A cursor key: the new cursor (row, column); false when the key does not move it.
bool moveCursor(const docs::AlignDocument& doc, int key, int visibleRows, int& row, int& col);
// The same step for any window: `count` rows, rowLength(r) the length of row r's text.
bool stepCursor(int key, int count, const std::function<int(int)>& rowLength, int visibleRows, int& row, int& col);
// planKey and then applyKeyEdit or moveCursor, for tests and replays.
KeyAction keyEdit(docs::AlignDocument& doc, int vkCode, bool shift, bool caps, bool overwrite, int visibleRows = 20);

// Removes the selected columns of every unlocked residue selection (for the space key
// consensus and non-residue rows keep theirs) and clears those selections.
Changed removeSelections(docs::AlignDocument& doc, bool spaceKey);
// Removes the columns of one row's residue selection and clears it.
Changed removeSelectionOf(docs::AlignDocument& doc, int row);

// The residue selections in row order, joined with LF; empty when none.
std::string selectedResidues(const docs::AlignDocument& doc);
bool hasResidueSelection(const docs::AlignDocument& doc);
// Clipboard text to paste: codes 33..126, a space only into a consensus row.
// Filters in place: a big clipboard text needs no second buffer.
std::string filterPasteText(std::string text, bool allowSpace);
// Inserts text after column `col` (0..length) of `row`, moving the features.
Changed insertText(docs::AlignDocument& doc, int row, int col, std::string_view text);
// n gaps '~' before column p (1-based) of row.
Changed insertGaps(docs::AlignDocument& doc, int row, int p, int n);

constexpr int kMaxInsertedGaps = 1000000;
extern const char* const kGapCountRange;
// Insert multiple gaps: inSequences chooses "In selected sequence(s)"; at and count are
// the texts of the dialog's boxes. Messages go to `messages` in order; a bad number
// throws plat::Error. Returns what changed; stopped is set when a message ended it.
// The caller takes the snapshot first (validCount tells whether anything may change).
bool validGapCount(std::string_view count, std::vector<std::string>& messages);
Changed insertGapsCommand(docs::AlignDocument& doc, bool inSequences, std::string_view at, std::string_view count,
                          std::vector<std::string>& messages, bool& stopped);
// The decision of Insert multiple gaps, shared by the windows: what each row offers, and
// where its gaps go (n before column p, from 1). Rows are planned in order; a stop keeps
// the insertions planned before it.
struct GapRowState {
  int length = 0;
  bool selected = false, hasSelection = false, cursorHere = false;
  int selStart = 0, cursorColumn = 0;  // cursorColumn: clamped to the row
  std::string title;                   // for the message of a position outside the row
};
struct GapInsertion {
  int row = 0, p = 0, n = 0;
};
std::vector<GapInsertion> planGapInsertions(const std::vector<GapRowState>& rows, bool inSequences,
                                            std::string_view at, std::string_view count,
                                            std::vector<std::string>& messages, bool& stopped);

// The base pop-up's place lies inside the selection of its row.
bool pointsIntoSelection(const docs::AlignDocument& doc, int seq, int col);
// Packs the residues of every residue selection to its left or right end.
Changed moveSelectedBases(docs::AlignDocument& doc, bool left);
// The walk of one row's packing, shared with the contig window: the gap that the residues
// of columns first..last (from 1) move into, the first from that end with the far end
// excepted (0: none), and the residues packed against it in order; moved(to, from) follows
// each swap so that the caller can carry what belongs to a column (qualities). True when
// a residue moved.
int packingGap(std::string_view text, int first, int last, bool left);
bool packResidues(std::string& text, int gap, int first, int last, bool left,
                  const std::function<void(int to, int from)>& moved = {});
// Writes ch over every selected column (allColumns) or over the selected residues.
Changed markSelectedBases(docs::AlignDocument& doc, bool allColumns, char ch);

// The cursor column clamped to its row's length.
int clampedCursorColumn(const docs::AlignDocument& doc);

}  // namespace alignedit
