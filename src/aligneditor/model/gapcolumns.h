#pragma once
// Gap columns put into or taken out of every sequence at once (the ruler's right click).
#include "documents/aligndocument.h"

#include <vector>

namespace aledit {

// Inserts '~' before 1-based position p of every sequence whose text reaches p - 1 and
// shifts its features. Returns the sequences changed.
std::vector<int> insertGapColumn(docs::AlignDocument& doc, int p);
// Removes the gap character at 1-based column e from every sequence that has one there,
// shifting and renumbering its features. Returns the sequences changed.
std::vector<int> deleteGapColumn(docs::AlignDocument& doc, int e);

}  // namespace aledit
