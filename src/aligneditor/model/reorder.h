#pragma once
// Moving the title-selected sequences of a document by a number of rows.
#include "documents/aligndocument.h"

#include <vector>

namespace aledit {

// The new order after moving every selected record by `delta` rows: the selected ones keep
// their spacing and order, and the block stops at the first or last row (delta shrinks).
// order[newIndex] = old index. One stable pass over the records.
std::vector<int> orderForMove(const std::vector<bool>& selected, int& delta);

// Puts the records in `order`, carries the sequence and numbering masks with their
// records and rebuilds the groups' member lists.
void applyOrder(docs::AlignDocument& doc, const std::vector<int>& order);

// Both steps on one document; returns the order applied (the other pane repeats it).
std::vector<int> moveSelectedSequences(docs::AlignDocument& doc, int delta);

}  // namespace aledit
