/*
 * Carries the selected rows of a contig window into texts that a graphic view owns. copyRows cuts
 * the set at kMaxViewRows without a word, so refuseRows is the check that tells the user before
 * rows are lost. Padding comes last because it needs longestRow.
 */
#include "graphicview/viewrows.h"

#include "contig/contigdocument.h"

#include <algorithm>

namespace graphicview {

docs::GraphicRows contigGraphicRows(const contig::ContigDocument& d) {
  docs::GraphicRows out;
  out.referenceRow = 0;
  for (int i = 0; i < d.rowCount(); ++i) {
    const contig::seqStruct& s = d.row(i);
    if (!s.titleSelected) continue;
    docs::GraphicRow r;
    std::string text(s.seqData.sequence.view());
    for (char& c : text) c = contig::plainChar(c);
    r.residues = docs::SharedText(std::move(text));
    r.title = s.title;
    r.residueClass = s.seqType;
    // One nucleotide row makes the whole set nucleotide; rows of other classes leave the flag as
    // it is.
    if (r.residueClass == docs::ClassNucleotide) out.protein = false;
    out.longest = std::max(out.longest, int(r.residues.size()));
    out.rows.push_back(std::move(r));
  }
  return out;
}

std::optional<std::string> refuseRows(const docs::GraphicRows& gathered) {
  if (gathered.rows.size() <= size_t(kMaxViewRows)) return std::nullopt;
  return "The graphic view holds at most " + std::to_string(kMaxViewRows) + " sequences; " +
         std::to_string(gathered.rows.size()) + " are selected.";
}

ViewRows copyRows(const docs::GraphicRows& gathered) {
  ViewRows v;
  // The longest row was measured over everything gathered, so after a cut the padding can be wider
  // than any row kept.
  v.longestRow = gathered.longest;
  v.isProtein = gathered.protein;
  v.referenceRow = gathered.referenceRow;
  const size_t n = std::min(gathered.rows.size(), size_t(kMaxViewRows));
  v.rowResidues.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const docs::GraphicRow& r = gathered.rows[i];
    v.rowResidues.emplace_back(r.residues.view());
    v.rowTitles.push_back(r.title);
    v.rowTypes.push_back(r.residueClass);
  }
  padRows(v);
  return v;
}

void padRows(ViewRows& rows) {
  for (std::string& r : rows.rowResidues)
    if (int(r.size()) < rows.longestRow) r.resize(size_t(rows.longestRow), ' ');
}

}  // namespace graphicview
