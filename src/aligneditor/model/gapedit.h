#pragma once
// Gap editing on the document: single gap clicks, slides of selected residues and the
// steps of a grab-and-drag. Each function takes plain rows, columns and counts and says
// which rows it changed; the window takes the undo snapshot before and repaints after.
//
// Columns are 1-based. A row may be shorter than the alignment, and a selection may reach
// past a row's end: every column used here is clamped to the row's text.
#include "documents/aligndocument.h"

#include <string_view>
#include <vector>

namespace aledit {

// What an edit changed.
struct Changed {
  std::vector<int> rows;  // rows whose text changed, in the order they were changed
  int firstColumn = 0;    // leftmost column touched, 0 when nothing changed
  void add(int row, int column);
  bool empty() const { return rows.empty(); }
  bool has(int row) const;
};

// The gap a move creates in a row: '.' in the structure mask, '~' elsewhere.
char createdGap(int residueClass);

// Column anchors (anchored columns; 0 for none).
int anchorAtOrAfter(const docs::AlignDocument& doc, int column);  // smallest >= column
int anchorAfter(const docs::AlignDocument& doc, int column);      // smallest > column
int anchorBefore(const docs::AlignDocument& doc, int column);     // largest < column
bool anchorWithin(const docs::AlignDocument& doc, int first, int last);

// ---- Gap clicks -------------------------------------------------------------------------
// '~' before `column` of `row` (the column must be within its text), features shifted.
Changed insertGap(docs::AlignDocument& doc, int row, int column);
// '~' before `column` in every other row, appended to rows that end before it.
Changed insertGapInOthers(docs::AlignDocument& doc, int row, int column);
// Removes the gap at `column` of `row`; a residue there stays (nothing changes).
Changed deleteGap(docs::AlignDocument& doc, int row, int column);
// Removes the gap at `column` from every other row that has one there.
Changed deleteGapInOthers(docs::AlignDocument& doc, int row, int column);

// ---- Slides -----------------------------------------------------------------------------
// Why a slide of every row with a residue selection is refused.
struct SlideRefusal {
  enum Kind { None, SpansAnchor, TooFewGaps, LockedBlockAnchor };
  Kind kind = None;
  int row = -1;     // the row that refused
  int anchor = 0;   // the anchored column in the way
  int gaps = 0;     // TooFewGaps: the unlocked gaps found before the anchor
  int edge = 0;     // TooFewGaps: the selection's last (right) or first (left) column
};
// The anchor checks of a slide by `distance` columns (right when positive). Every row is
// checked before any moves, so a refused slide changes nothing.
SlideRefusal checkSlide(const docs::AlignDocument& doc, int distance, bool lockedBlock);

// Moves the selected residues of every row with a residue selection by `distance`, without
// anchor checks (see checkSlide). Free: through the unlocked gaps beside the selection, the
// rest of the row stays; locked block: the rest of the row moves too. Locked rows stay;
// to the right also the rows of a locked group with a locked member. leftLimit: the
// column before the pointer's (left moves take fewer gaps from a row ending before it).
// The moved rows' selections follow.
Changed slideSelection(docs::AlignDocument& doc, int distance, bool lockedBlock, int leftLimit);

// One row's moves, as a slide makes them (the selection is not moved). Right: whether the
// text changed; left: the columns taken, which the selection moves by.
bool slideRowRight(docs::seqStruct& rec, int first, int last, int d, bool lockedBlock, int maxRuns);
int slideRowLeft(docs::seqStruct& rec, int first, int last, int allowance, bool lockedBlock);

// The decisions of a move, shared with the contig window, which applies them to its own
// rows. A run of free gaps ('~', '.') at `start` (1-based) of `length` columns.
struct GapRun {
  int start = 0, length = 0;
};
// The runs a move to the right takes: up to `want` free gaps from column max(from, first)
// on, below column `limit`, at most maxRuns runs.
std::vector<GapRun> freeRunsRight(std::string_view text, int first, int from, int limit, int want, int maxRuns);
// The free gaps a move to the left takes walking left from column first - 1, at most
// `allowance` of them, in descending columns.
std::vector<int> freeGapsLeft(std::string_view text, int first, int allowance);
// A left move's allowance of e columns for a row of `len` characters that ends before
// the pointer's column leftLimit.
int allowanceFor(int e, int len, int leftLimit);

// ---- Grab-and-drag ----------------------------------------------------------------------
struct DragResult {
  Changed changed;
  int moved = 0;      // columns the grabbed row's selection moved (negative: left)
  bool beep = false;  // a shortfall or a refusal
};
// One step of a grab-and-drag of `row` (its selection is the grabbed block) by `distance`
// columns. Members of its group move with it when the group's lock flag is set.
// leftLimit: as for slideSelection.
DragResult dragStep(docs::AlignDocument& doc, int row, int distance, bool lockedBlock, bool ignoreAnchors,
                    int leftLimit);

// The most gap runs that one row gives up in one slide and in one drag step.
constexpr int kSlideRuns = 6000;
constexpr int kDragRuns = 20000;

}  // namespace aledit
