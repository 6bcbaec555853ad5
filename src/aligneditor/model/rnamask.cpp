/*
 * Edits and looks up the RNA structure mask rows of an alignment: one routine puts a dotted mask
 * in front, one makes a selected row the mask, one writes '<' and '>' at the ends of selections,
 * and one chooses the rows for a CT export. The structure mask is held as a record pointer,
 * whereas the sequence and numbering masks are held as row positions, so only those two need
 * correcting when rows shift. Refusals go back as message text for the caller to show.
 */
#include "aligneditor/model/rnamask.h"

#include <algorithm>

namespace rnamask {

using docs::AlignDocument;

void createStructureMask(AlignDocument& doc) {
  const int n = doc.seqCount() == 0 ? 50 : doc.alignLength;
  docs::seqStruct& mask = doc.addSequence("RNA Structure", std::string(size_t(std::max(n, 0)), '.'),
                                          "RNA Structure Mask", docs::ClassStructureMask, {}, true);
  // The rotation brings the appended record to the front and keeps the others in order. It moves
  // the owning pointers, not the records, so the reference taken above still names the new mask.
  std::rotate(doc.seqs.begin(), doc.seqs.end() - 1, doc.seqs.end());
  // Every other record moved down one place; the masks held by position move with them.
  if (doc.seqMaskIndex >= 0) ++doc.seqMaskIndex;
  if (doc.numberingMaskIndex >= 0) ++doc.numberingMaskIndex;
  doc.structureMask = &mask;
  doc.rebuildGroupMembers();
}

std::string setStructureMask(AlignDocument& doc) {
  int count = 0, index = -1;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) ++count, index = i;
  // index holds the last selected row, so it may be used only once the count is known to be
  // exactly one.
  if (count == 0) return "No sequences selected.";
  if (count > 1) return "More than one sequence is selected.";
  if (doc[index].data.residueClass != docs::ClassStructureMask)
    return "The selected sequence is not specified as a \"RNA structure mask\".\nPlease open it in the sequence "
           "editor (double-click the title) adn change its type first.";
  doc.structureMask = &doc[index];
  return {};
}

PairResult pairEnds(AlignDocument& doc) {
  PairResult r;
  bool found = false;
  for (int i = 0; i < doc.seqCount(); ++i) {
    docs::seqStruct& s = doc[i];
    if (s.data.residueClass != docs::ClassStructureMask || !s.data.hasSelection) continue;
    found = true;
    // The selection may run in either direction; the smaller column gets the opening bracket.
    const int first = std::min(s.data.selStart, s.data.selEnd), last = std::max(s.data.selStart, s.data.selEnd);
    // A single column cannot pair with itself, and a start below 1 would index before the text.
    // Such a row is skipped without a message, as found is already set.
    if (first == last || first < 1) continue;
    std::string t = s.data.residues.str();
    // A short row is padded so that both ends exist: columns 3..12 on a row of 10 pad it to 12,
    // then '<' goes to index 2 and '>' to index 11.
    if (int(t.size()) < last) t.resize(size_t(last), '.');
    const char a = t[size_t(first) - 1], b = t[size_t(last) - 1];
    if (a == '<' || a == '>') {
      r.messages.push_back("Oops!  The first position is already paired to something!");
    } else if (b == '<' || b == '>') {
      r.messages.push_back("Oops!  The second position is already paired to something!");
    } else {
      t[size_t(first) - 1] = '<';
      t[size_t(last) - 1] = '>';
    }
    // The padding stays even when the pair is refused.
    if (t != s.data.residues.view()) {
      s.data.residues = std::move(t);
      s.changed = true;
      doc.modified = true;
      r.rows.push_back(i);
    }
  }
  if (!found)
    r.messages.push_back(
        "There is no RNA structure mask with a selection in it.\nPlease either create an RNA structure mask\n"
        "(Sequence->Mask->Create New RNA Structure Definition Mask)\nor select the postitions you want paired "
        "within an existing RNA structure mask.");
  return r;
}

CtPick pickCtRecords(const AlignDocument& doc) {
  CtPick p;
  int masks = 0, rnas = 0;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    if (!s.selected) continue;
    // Each index is that of the last match and stays set even when the pick is refused, so callers
    // must look at the message first.
    if (s.data.residueClass == docs::ClassStructureMask) ++masks, p.mask = i;
    if (s.data.residueClass == docs::ClassNucleotide && s.typeText == "RNA") ++rnas, p.rna = i;
  }
  if (masks == 0)
    p.message = "No structure mask selected.\nPlease select a structure mask to guide the export.";
  else if (masks > 1)
    p.message = "More than one structure mask selected.\nPlease select only one structure mask to guide the export.";
  else if (rnas == 0)
    p.message = "No RNA sequence selected.\nPlease select an RNA sequence to export.";
  else if (rnas > 1)
    p.message = "More than one RNA sequence selected.\nPlease select only one RNA sequence to export.";
  return p;
}

}  // namespace rnamask
