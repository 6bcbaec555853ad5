#pragma once
// The rows of a graphic view: copied from the window it was opened from, padded with blanks
// to the longest row so that every column has a character in every row.
#include "documents/recordcopy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace contig {
class ContigDocument;
}

namespace graphicview {

constexpr int kMaxViewRows = 2000;

struct ViewRows {
  std::vector<std::string> rowResidues;  // each longestRow characters once padded
  std::vector<std::string> rowTitles;
  std::vector<int32_t> rowTypes;         // 0 protein, 1 nucleotide, 2 and above not counted
  int longestRow = 0;
  bool isProtein = true;
  int referenceRow = -1;
  int rowCount() const { return int(rowResidues.size()); }
};

// The rows of a contig window whose titles are selected, in row order: the row name as
// title, the aligned text as residues (typed bases as the user sees them), the type code
// as residue class. No class is left out and the reference row stays 0.
docs::GraphicRows contigGraphicRows(const contig::ContigDocument& d);

// The message an opener shows instead of a view when more rows were gathered than the
// view holds; nothing when they fit.
std::optional<std::string> refuseRows(const docs::GraphicRows& gathered);

// Copies gathered rows into the view's own texts (the view keeps no link to the source's
// rows) and pads them with blanks to the longest row.
ViewRows copyRows(const docs::GraphicRows& gathered);
void padRows(ViewRows& rows);

}  // namespace graphicview
