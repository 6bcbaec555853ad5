/*
 * Puts a gap into, or takes one out of, the same column of the document's rows, moving their
 * features along and returning the indexes of the rows it touched.
 */
#include "aligneditor/model/gapcolumns.h"

#include "aligneditor/model/annotations.h"

namespace aledit {

std::vector<int> insertGapColumn(docs::AlignDocument& doc, int p) {
  std::vector<int> changed;
  if (p < 1) return changed;
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& rec = doc[i];
    // A text that ends before the column has nothing to push right.
    if (int(rec.data.residues.size()) < p - 1) continue;
    // A text of exactly p - 1 characters passes the test above and gets the gap appended at its
    // end.
    rec.data.residues.edit().insert(size_t(p - 1), 1, '~');
    shiftAnnotations(rec, ShiftInsert, 1, p);
    rec.changed = true;
    changed.push_back(i);
  }
  return changed;
}

std::vector<int> deleteGapColumn(docs::AlignDocument& doc, int e) {
  std::vector<int> changed;
  if (e < 1) return changed;
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& rec = doc[i];
    std::string_view t = rec.data.residues.view();
    if (int(t.size()) < e) continue;
    const char c = t[size_t(e - 1)];
    if (c != '~' && c != '-' && c != '.') continue;
    rec.data.residues.edit().erase(size_t(e - 1), 1);
    shiftAnnotations(rec, ShiftDelete, 1, e);
    // Has to follow the erase, because it counts residues in the edited text.
    truePosFromAlignPos(rec);
    rec.changed = true;
    changed.push_back(i);
  }
  return changed;
}

}  // namespace aledit
