#pragma once
// Keeping a sequence's features on their residues while columns come and go.
#include "documents/aligndocument.h"

namespace alignedit {

enum ShiftKind { ShiftInsert = 1, ShiftDelete = 2 };

inline bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// n columns inserted before column c (ShiftInsert) or deleted from column c on
// (ShiftDelete); 1-based columns. A consensus row's features never move; a feature
// left with no columns is dropped.
void shiftAnnotations(docs::seqStruct& s, int kind, int n, int c);
// Residue numbers from the aligned columns; an end on a gap moves inward to the next
// residue, and a feature with no residue left is dropped.
void truePosFromAlignPos(docs::seqStruct& s);
// Aligned columns from the residue numbers.
void alignPosFromTruePos(docs::seqStruct& s);

}  // namespace alignedit
