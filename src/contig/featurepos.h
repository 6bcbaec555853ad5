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
// When a start that was moved right off gaps ends its feature. Both windows keep a feature
// whose start reached the last column; the contig window's older rule dropped it as well.
enum class StartPastGaps {
  RemoveBeyondText,     // no residue at or after the start
  RemoveFromLastColumn, // the start moved onto the last column or beyond it
};

// Residue numbers from columns, for the alignment window and the contig window alike: a
// start on a gap moves right and an end on a gap moves left onto a residue; a feature with
// no residue at or after its start (see the rule), or none at or before its end, is
// removed. Start and end are taken as stored, so a feature over gaps only stays, reversed,
// on the residues either side of them. Consensus rows are the callers' concern.
void featureTrueFromColumns(std::string_view text, std::vector<docs::annotationStruct>& features,
                            StartPastGaps rule = StartPastGaps::RemoveBeyondText);
// Columns from residue numbers (numbers outside the row's residues are left as they are).
void featureColumnsFromTrue(std::string_view text, std::vector<docs::annotationStruct>& features);

}  // namespace contig
