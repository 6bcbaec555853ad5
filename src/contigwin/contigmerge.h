#pragma once
// Sequences from sequence files and the clipboard as contig rows, and the merge of such
// rows onto the window's own by a reference sequence. The files are read by the alignment
// readers into a scratch alignment document, and the merge uses the same column map as the
// alignment window's (documents/merge.h), applied to the texts, column qualities and
// features of contig rows. Plain code: messages go through the platform's dialogs.
#include "contig/contigdocument.h"

#include <memory>
#include <string>
#include <vector>

namespace docs {
class AlignDocument;
}

namespace contigmerge {

using contig::ContigDocument;

// A contig row made from a plain aligned text, without reads: its edit track and unpadded
// consensus are its bases, every quality 255, so the edit primitives, the figures and the
// file writer treat it as any contig row.
std::unique_ptr<contig::seqStruct> rowFromText(const std::string& title, const std::string& text);

// Appends the records of `src` as rows (a mask or empty record too: it is a row of text).
// Stops at the row limit (the document says so). Returns the rows added.
int appendRecords(ContigDocument& doc, const docs::AlignDocument& src);

// Reads a sequence or alignment file of any format the alignment window reads, and appends
// its records. The readers report their own errors. Returns the rows added.
int importFile(ContigDocument& doc, const std::string& path);

// Gap columns (from 1, ascending, merged coordinates) into one contig row: the text takes
// '-', the column qualities 255, the features move; a column past the end of the text is
// appended. The qualities keep one element per column.
void insertGapColumns(contig::seqStruct& row, const std::vector<int32_t>& columns);

// The merge step: oldRef is below firstNew, newRef at or after it. Unless cancelled, asks
// whether to go on when the references differ once gaps are dropped and case ignored (No
// cancels). Cancelled: the rows from firstNew on are removed. Otherwise both sides take the
// gap columns that line the references up, an identical reference of the same title goes,
// every row is padded to the alignment length and the consensus and figures are made again.
// Returns false when the merge was cancelled.
bool mergeOnReference(ContigDocument& doc, int oldRef, int newRef, bool cancelled, int firstNew);

// Removes the rows from index `first` to the end (no undo record).
void removeRowsFrom(ContigDocument& doc, int first);

}  // namespace contigmerge
