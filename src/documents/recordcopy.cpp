#include "documents/recordcopy.h"

#include "documents/gbfeatures.h"
#include "platform/text.h"

#include <algorithm>
#include <utility>

namespace docs {

std::optional<std::string> sortByNumericTitle(AlignDocument& d) {
  const int n = d.seqCount();
  std::vector<int> value(size_t(n), 0);
  // A title that cannot be compared stops the call before anything moves: a half-ordered
  // window would send the header copies that follow to the wrong records.
  for (int i = 0; i < n; ++i) {
    if (d[i].consensusRow) continue;
    const std::optional<int> v = plat::parseInt(d[i].title);
    if (!v) return d[i].title;
    value[size_t(i)] = *v;
  }
  seqStruct* seqMask = d.seqMaskIndex >= 0 && d.seqMaskIndex < n ? d.seqs[size_t(d.seqMaskIndex)].get() : nullptr;
  seqStruct* numberingMask =
      d.numberingMaskIndex >= 0 && d.numberingMaskIndex < n ? d.seqs[size_t(d.numberingMaskIndex)].get() : nullptr;
  // The exchange order of the command as users know it: equal values are never exchanged.
  for (int i = 0; i < n; ++i) {
    if (d[i].consensusRow) continue;
    for (int j = i + 1; j < n; ++j) {
      if (d[j].consensusRow) continue;
      if (value[size_t(j)] < value[size_t(i)]) {
        std::swap(d.seqs[size_t(i)], d.seqs[size_t(j)]);
        std::swap(value[size_t(i)], value[size_t(j)]);
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    if (d.seqs[size_t(i)].get() == seqMask) d.seqMaskIndex = i;
    if (d.seqs[size_t(i)].get() == numberingMask) d.numberingMaskIndex = i;
  }
  d.rebuildGroupMembers();
  return std::nullopt;
}

bool copyRecordHeader(const AlignDocument& from, int fromIndex, AlignDocument& to, int toIndex) {
  if (fromIndex < 0 || fromIndex >= from.seqCount() || toIndex < 0 || toIndex >= to.seqCount()) return false;
  const seqStruct& s = from[fromIndex];
  seqStruct& t = to[toIndex];
  t.title = s.title;
  t.data.savedResidues = s.data.savedResidues;
  t.definition = s.definition;
  t.locus = s.locus;
  t.accession = s.accession;
  t.pidNid = s.pidNid;
  t.dbSource = s.dbSource;
  t.source = s.source;
  t.reference = s.reference;
  t.comment = s.comment;
  t.features = s.features;
  // The features drawn from that text (and by hand) go with it: same residues, so the same
  // residue numbers, placed again in the target's own gaps.
  t.annotations = s.annotations;
  t.importedFeatureKeys = s.importedFeatureKeys;
  gbfeat::placeInColumns(t.annotations, t.data.residues.view());
  // The group index travels too, so the group copy that follows finds its members.
  t.groupIndex = s.groupIndex;
  return true;
}

void copyGroups(const AlignDocument& from, AlignDocument& to) {
  to.groups.assign(from.groups.size(), groupStruct{});
  for (size_t g = 0; g < from.groups.size(); ++g) {
    to.groups[g].color = from.groups[g].color;
    to.groups[g].description = from.groups[g].description;
    to.groups[g].name = from.groups[g].name;
    to.groups[g].lockAlignment = from.groups[g].lockAlignment;
  }
  to.rebuildGroupMembers();
}

GraphicRows graphicViewRows(const AlignDocument& d, int referenceSeq, GraphicRowsFor use) {
  GraphicRows out;
  const bool richText = use == GraphicRowsFor::RichText;
  if (richText) out.referenceRow = 0;
  for (int i = 0; i < d.seqCount(); ++i) {
    const seqStruct& s = d[i];
    if (!s.selected || (!richText && s.data.residueClass == 2)) continue;
    if (!richText && i == referenceSeq) out.referenceRow = int(out.rows.size());
    if (s.data.residueClass == ClassNucleotide) out.protein = false;
    GraphicRow r;
    r.residues = s.data.residues;
    r.title = s.title;
    r.residueClass = s.data.residueClass;
    out.longest = std::max(out.longest, int(r.residues.size()));
    out.rows.push_back(std::move(r));
  }
  return out;
}

}  // namespace docs
