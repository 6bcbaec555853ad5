#pragma once
// Features of a row kept in step with its gaps. A feature is held twice: by alignment
// columns and by residue numbers. Gap edits move the columns; after deletions the
// residue numbers are read back from the columns.
#include "contig/featurepos.h"
#include "documents/aligndocument.h"

#include <string_view>

namespace aledit {

// One implementation of the feature moves serves this window and the contig window.
using ShiftKind = contig::ShiftKind;
using contig::ShiftDelete;
using contig::ShiftInsert;

inline bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
// '~' and '.' may be taken by moves; '-' is a locked gap.
inline bool isUnlockedGap(char c) { return c == '~' || c == '.'; }

// The columns of every feature of `rec` after n gap characters were inserted before column
// c (ShiftInsert) or n characters deleted from column c on (ShiftDelete). A feature whose
// end falls below its start is removed. A consensus row keeps its features as they are.
void shiftAnnotations(docs::seqStruct& rec, int kind, int n, int c);

// Residue numbers from the columns, by the rule both windows share: a start on a gap moves
// right, an end on a gap left; a feature without a residue at or after its start, or at or
// before its end, is removed.
void truePosFromAlignPos(docs::seqStruct& rec);
// Columns from the residue numbers (numbers outside the row's residues leave the column).
void alignPosFromTruePos(docs::seqStruct& rec);

}  // namespace aledit
