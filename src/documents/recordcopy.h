#pragma once
// Operations across alignment documents that restore an alignment read back from an outside
// aligner: ordering its records by their numeric titles, copying record headers and groups
// over from the window the records came from; and the rows that the graphic view receives.
#include "documents/aligndocument.h"

#include <optional>
#include <string>
#include <vector>

namespace docs {

// Orders the records by their titles read as whole numbers; consensus rows keep their places
// and are never compared. Every title to be compared is checked first: when one is not a whole
// number nothing moves and that title is returned. The mask indexes follow their records.
std::optional<std::string> sortByNumericTitle(AlignDocument& d);

// Copies the title, the kept nucleotides, the nine header texts, the features (their columns
// found again from their residue numbers in the target's gaps) and the group index of one
// record onto another. False, and nothing copied, when an index is not below its count.
bool copyRecordHeader(const AlignDocument& from, int fromIndex, AlignDocument& to, int toIndex);

// Gives the target the source's groups (colour, description, name, lock) with member lists
// rebuilt from the target's own records.
void copyGroups(const AlignDocument& from, AlignDocument& to);

// The rows handed to the graphic view: every selected record that carries residues; the
// rich-text export takes class 2 records too and does not look for the reference.
struct GraphicRow {
  SharedText residues;  // shared with the record, not copied
  std::string title;
  int32_t residueClass = ClassNucleotide;
};
struct GraphicRows {
  std::vector<GraphicRow> rows;
  int referenceRow = -1;  // the reference record's row, -1 when it was not handed over
  bool protein = true;    // no nucleotide row among them
  int longest = 0;        // the longest residue text
};
enum class GraphicRowsFor { View, RichText };
GraphicRows graphicViewRows(const AlignDocument& d, int referenceSeq, GraphicRowsFor use = GraphicRowsFor::View);

}  // namespace docs
