#pragma once
// The true sequence positions table: for every alignment column, each chosen row's
// character and the residue number of that column.
#include "documents/aligndocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace annotation {

// Position numbers of a row over columns 1..length (entry c-1): a residue column its own
// residue number, a gap column the number of the next residue, a column beyond the text -1.
std::vector<int> columnPositions(std::string_view text, int length);

// The table of the selected records (document order) over the alignment length: a title
// line (each title cut to 15 characters above its residue column), the heading line
// "Align Pos" / "Res" / "True Pos", then one line per column. Lines end in LF.
std::string truePositionsTable(const docs::AlignDocument& doc, char separator);

}  // namespace annotation
