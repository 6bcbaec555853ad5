#pragma once
// The document's RNA structure mask: creating one, choosing one, writing a bracket pair at
// the ends of a mask's residue selection, and picking the records of a CT export.
#include "documents/aligndocument.h"

#include <string>
#include <vector>

namespace rnamask {

// Adds "RNA Structure" ('.' over the alignment, 50 in an empty document) as the first
// record and makes it the structure mask. The sequence and numbering masks keep naming
// their records. The caller takes the undo snapshot first.
void createStructureMask(docs::AlignDocument& doc);

// "Set as RNA structure mask": the message to show, or empty when the one selected record
// (of residue class 4) became the mask.
std::string setStructureMask(docs::AlignDocument& doc);

// "Pair ends of selection" over every mask record with a residue selection. messages: what
// to tell the user, in order; rows: the records written to.
struct PairResult {
  std::vector<std::string> messages;
  std::vector<int> rows;
};
PairResult pairEnds(docs::AlignDocument& doc);

// The records of a CT export: the one selected mask and the one selected "RNA" record,
// or the message that refuses.
struct CtPick {
  std::string message;
  int mask = -1, rna = -1;
};
CtPick pickCtRecords(const docs::AlignDocument& doc);

}  // namespace rnamask
