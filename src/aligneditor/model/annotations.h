#pragma once
// Keeping a sequence's features on their residues when gap columns come and go.
#include "documents/aligndocument.h"

namespace aledit {

enum ShiftKind { ShiftInsert = 1, ShiftDelete = 2 };

// kind 1: `count` gaps were inserted before column `column`; kind 2: `count` characters
// were deleted from `column` on. Features that lose every column are removed. Consensus
// rows keep their features as they are.
void shiftAnnotations(docs::seqStruct& rec, int kind, int count, int column);
// Residue numbers of the features from their columns; an end on a gap moves inward to
// the nearest residue, and a feature without residues is removed.
void truePosFromAlignPos(docs::seqStruct& rec);

}  // namespace aledit
