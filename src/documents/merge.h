#pragma once
// Joining a second alignment read into the document after its own records: merging by a
// reference sequence present in both, and appending by position. The records from index
// n on are the ones just read; the functions ask and report through the dialogs.
#include "documents/aligndocument.h"

#include <string_view>
#include <vector>

namespace docs {

// Removes the records whose flag is set (the others' selection is cleared, as the delete
// command leaves them); groups, the two mask indexes and the structure mask follow.
// Marks the document modified when anything went. No undo snapshot: the caller's command took it.
void deleteRecords(AlignDocument& doc, const std::vector<bool>& remove);
// Removes the records from index first to the end.
void deleteRecordsFrom(AlignDocument& doc, int first);

// Equal after upper-casing and dropping the gap characters.
bool sameReference(std::string_view a, std::string_view b);

// The gap columns (from 1, ascending, in the merged coordinates) to insert into each side
// so that the two references line up: walking both texts column by column, a gap in one
// against a residue in the other puts a gap column into the other side.
struct ReferenceWalk {
  std::vector<int32_t> intoCurrent;
  std::vector<int32_t> intoImported;
};
ReferenceWalk walkReferences(std::string_view current, std::string_view imported);

// Inserts the gap columns one after another as single insertions would: '-' before the
// column's character, or appended when the text is shorter; features move with the
// inserted columns (not on a consensus row).
void insertGapColumns(seqStruct& s, const std::vector<int32_t>& columns);
// Its two halves, for other row types (contig rows and their quality arrays): the text with
// `fill` at each column, and the features' columns moved; `reached` counts the columns that
// fell within the text (the others were appended).
std::string withGapColumns(std::string_view text, const std::vector<int32_t>& columns, char fill, size_t* reached);
void shiftFeaturesForGapColumns(std::vector<annotationStruct>& features, const std::vector<int32_t>& columns,
                                size_t reached);

// The merge proper. r1: the current reference (below n), r2: the imported one (n or
// above). Asks whether to go on when the references differ; a cancelled merge (or No)
// removes the imported records. Identical references with the same title leave one.
// Returns false when the merge was cancelled.
bool mergeByReference(AlignDocument& doc, int r1, int r2, int n, bool cancelled);

// Appending: the records from n on are joined behind records 0..n-1 (padded to length L
// first) and then removed. Reports a count mismatch, asks on differing titles.
enum class AppendOutcome { NothingAdded, CountMismatch, Declined, Appended };
AppendOutcome appendByPosition(AlignDocument& doc, int n, int32_t L);

}  // namespace docs
