#pragma once
// Residue and title selections of an alignment document as plain operations.
#include "documents/aligndocument.h"

#include <functional>
#include <vector>

namespace aledit {

// Selects view offsets first..last (0-based from scroll position `scroll`) of one record.
void setResidueSelection(docs::seqStruct& rec, int firstOffset, int lastOffset, int scroll);
// The residue number at `column` (1-based): the column less the gaps up to it.
int columnToTruePos(std::string_view text, int column);
// The column of residue number `residue` (gaps not counted), stopping at the text's end:
// then the last column scanned.
int truePosToColumn(std::string_view text, int residue);

// A band of rows and 1-based columns.
struct Band {
  int firstSeq = 0, lastSeq = -1;
  int firstCol = 0, lastCol = 0;
};
// Shift's bounding box: the band grows to take in every sequence with a residue selection
// and the columns of those in the grown row range.
Band growBandToSelections(const docs::AlignDocument& doc, Band band);
// The same over any window's rows: selectionOf(i) gives row i's residue selection.
struct RowSelection {
  bool has = false;
  int start = 0, end = 0;
};
Band growBandToSelections(Band band, int count, const std::function<RowSelection(int)>& selectionOf);

// Sequences with their title selected, in order.
std::vector<int> selectedSequences(const docs::AlignDocument& doc);

// Select Positions on one record: 1-based from..to, truePositions counts residues only.
// Returns false when the record gets no range (an empty text).
bool positionsToColumns(std::string_view text, int from, int to, bool truePositions, int& first, int& last);

}  // namespace aledit
