#pragma once
// The mouse gestures' edits of a contig document: gap clicks, slides of the residue
// selections and grab-and-drag steps. The decisions (which free gaps a move takes) are the
// alignment window's (aledit); the edits go through the contig model's gap columns, so
// column qualities and features follow and the edit track and reads stay. Every function
// records the rows it changes, before changing them, in the record it returns.
#include "aligneditor/model/residueedit.h"
#include "contig/contigdocument.h"

#include <vector>

namespace contigedit {

using contig::ContigDocument;
using contig::UndoRecord;

// '~' before `column` of `row`, or (others) before `column` of every other row, appended
// to rows that end before it; the consensus row gets it but is not recorded (the
// consensus is computed again).
UndoRecord insertGap(ContigDocument& doc, int row, int column, bool others, std::vector<int>& changed);
// Removes the gap ('-', '~', '.') at `column` of `row`, or of every other row that has
// one there (the consensus row recorded too). A base stays.
UndoRecord deleteGap(ContigDocument& doc, int row, int column, bool others, std::vector<int>& changed);

// One row's move of its selection by d columns to the right: a free move takes up to d
// free gaps after the selection (keepLast: never the row's last character, as a drag
// step), then d '~' go before the selection. The selection follows.
void moveRowRight(ContigDocument& doc, int row, int d, bool free, bool keepLast);
// The same to the left: up to `allowance` free gaps before the selection go, and a free
// move puts as many '~' after it. Returns the columns moved; the selection follows.
int moveRowLeft(ContigDocument& doc, int row, int allowance, bool free);

// The slide of every row with a residue selection by `distance` columns; leftLimit: the
// column left of the release point (rows ending before it move less to the left).
UndoRecord slideSelection(ContigDocument& doc, int distance, bool free, int leftLimit, std::vector<int>& changed);

// Insert multiple gaps: n '~' before column p of each planned row, every changed row in
// the one record returned (an older record would otherwise restore an old layout).
UndoRecord insertGapRuns(ContigDocument& doc, const std::vector<alignedit::GapInsertion>& plan, std::vector<int>& changed);

}  // namespace contigedit
