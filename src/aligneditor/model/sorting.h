#pragma once
// Sorting the records of an alignment document: by a text key (title or a header text) or
// by how typical each record's residues are in a block of selected columns. Both use the
// same Shell sort, whose order of equal keys is part of what users see. The masks follow
// their records and the group member lists are rebuilt.
#include "documents/aligndocument.h"

#include <functional>
#include <string>
#include <vector>

namespace seqsort {

enum class TextKey { Title, Locus, Definition, Accession, PidNid, Reference, Comment };

// The Shell sort over positions 0..n-1: gaps 1, 4, 13, ... starting at the first above
// n / 9; an element moves back while movesAhead(element, element before it) holds.
// Returns the new order as indexes into the old.
std::vector<int> shellOrder(int n, const std::function<bool(int, int)>& movesAhead);

// A consensus row or a mask row is not one of the sequences being ordered: every sort
// leaves it at its index and orders the other records around it.
bool keepsPlaceInSort(const docs::seqStruct& s);

// The upper-cased key of record s.
std::string textKey(const docs::seqStruct& s, TextKey key);
void sortByText(docs::AlignDocument& doc, TextKey key);

enum class ColumnCheck { Ok, NoColumns, NonSymmetric };
// The block of columns that every residue selection must share.
ColumnCheck selectedColumns(const docs::AlignDocument& doc, int& first, int& last);
// Orders by descending score (the sum over columns first..last of how many records hold
// the record's residue there), comment rows last.
void sortByFrequency(docs::AlignDocument& doc, int first, int last, const std::string& nucleotideChars,
                     const std::string& aminoChars);

// Puts the records in the given order (indexes into the current one); masks follow.
void applyOrder(docs::AlignDocument& doc, const std::vector<int>& order);

}  // namespace seqsort
