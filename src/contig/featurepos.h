#pragma once
// Feature positions: every feature is held by residue numbers (true start and end) and
// by alignment columns. These keep the two in step over one row's text.
#include "documents/aligndocument.h"

#include <string_view>
#include <vector>

namespace contig {

enum ShiftKind { ShiftInsert = 1, ShiftDelete = 2 };

// Columns after n columns were inserted (the first new one is b) or the columns b..b+n-1
// deleted. Reversed features keep their orientation; features wholly inside a deleted
// block are removed. Residue numbers are left alone; n <= 0 changes nothing. Also the
// alignment window's gap and residue edits move their features with this.
void shiftFeatureColumns(std::vector<docs::annotationStruct>& features, int kind, int n, int b);
// Residue numbers from columns: a start or end on a gap moves onto the nearest residue
// inside the feature; features without a residue at or after the start, or before the
// end, are removed.
void featureTrueFromColumns(std::string_view text, std::vector<docs::annotationStruct>& features);
// Columns from residue numbers (numbers outside the row's residues are left as they are).
void featureColumnsFromTrue(std::string_view text, std::vector<docs::annotationStruct>& features);

}  // namespace contig
