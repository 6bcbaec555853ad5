/*
 * Joins a second alignment, already read in behind the document's own n records, to those records:
 * by lining up a shared reference sequence, or by appending row to row. Merging walks the two
 * references once to get a list of gap columns for either side, rebuilds the rows with them, moves
 * their features and pads short rows at the end. Records are removed through deleteRecords, which
 * also keeps the indexes and pointers to them in step. The column lists must start at 1 or more
 * and ascend strictly, as the arithmetic in withGapColumns rests on it.
 */
#include "documents/merge.h"

#include "documents/textformats.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <algorithm>

namespace docs {

namespace {

inline bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// Features of one record after a gap column at column c (inserted) .
inline int32_t shifted(int32_t v, const std::vector<int32_t>& cols, size_t reached) {
  // Columns ascend and v only grows, so the first column past v ends the walk.
  for (size_t k = 0; k < reached && cols[k] <= v; ++k) ++v;
  // With columns 3 and 5, position 4 becomes 5 at the first, and so meets the second and ends at
  // 6.
  return v;
}

}  // namespace

void deleteRecords(AlignDocument& doc, const std::vector<bool>& remove) {
  const int count = doc.seqCount();
  // Old index to new, -1 for a removed record: removing the middle one of three gives 0, -1, 1.
  // Records beyond the end of a short flag list are kept.
  std::vector<int32_t> newIndex(size_t(count), -1);
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (!(size_t(i) < remove.size() && remove[size_t(i)])) newIndex[size_t(i)] = kept++;
  if (kept == count) {
    for (auto& s : doc.seqs) s->selected = false;
    return;
  }
  auto follow = [&](int32_t idx) { return idx >= 0 && idx < count ? newIndex[size_t(idx)] : -1; };
  doc.seqMaskIndex = follow(doc.seqMaskIndex);
  doc.numberingMaskIndex = follow(doc.numberingMaskIndex);
  std::vector<std::unique_ptr<seqStruct>> keep;
  keep.reserve(size_t(kept));
  for (int i = 0; i < count; ++i) {
    auto& rec = doc.seqs[size_t(i)];
    if (newIndex[size_t(i)] < 0) {
      // The record dies when doc.seqs is replaced below, so the pointer to it is dropped while it
      // can still be compared.
      if (doc.structureMask == rec.get()) doc.structureMask = nullptr;
      continue;
    }
    rec->selected = false;
    keep.push_back(std::move(rec));
  }
  doc.seqs = std::move(keep);
  doc.rebuildGroupMembers();
  if (doc.cursorSeq >= doc.seqCount()) doc.cursorPlaced = false;
  doc.modified = true;
  doc.updateAlignmentLength();
  doc.showSequenceCount();
  doc.host().repaintSequences();
}

void deleteRecordsFrom(AlignDocument& doc, int first) {
  // A negative first removes all records; one at or past the end flags none, and deleteRecords
  // then only clears the selection.
  std::vector<bool> remove(size_t(doc.seqCount()), false);
  for (int i = std::max(first, 0); i < doc.seqCount(); ++i) remove[size_t(i)] = true;
  deleteRecords(doc, remove);
}

bool sameReference(std::string_view a, std::string_view b) {
  const std::string x = plat::upper(stripGapChars(a)), y = plat::upper(stripGapChars(b));
  return x == y;
}

ReferenceWalk walkReferences(std::string_view r1, std::string_view r2) {
  // Only a gap against a residue counts; letters are not compared, so differing references can be
  // walked too. "A-C" against "AC" gives column 2 for the imported side, turning AC into A-C. The
  // walk ends with the shorter text, and mergeByReference evens out the tails.
  ReferenceWalk w;
  // a and b: the characters of the original texts now standing at column i. An inserted
  // gap column is consumed at the step that made it, so one step moves on one side only.
  size_t a = 0, b = 0;
  for (int32_t i = 1; a < r1.size() && b < r2.size(); ++i) {
    const bool g1 = isGap(r1[a]), g2 = isGap(r2[b]);
    if (g1 && !g2) {
      w.intoImported.push_back(i);
      ++a;
    } else if (g2 && !g1) {
      w.intoCurrent.push_back(i);
      ++b;
    } else {
      ++a;
      ++b;
    }
  }
  return w;
}

std::string withGapColumns(std::string_view old, const std::vector<int32_t>& cols, char fill, size_t* reachedOut) {
  const size_t len = old.size();
  // "ABC" with columns 2 and 4: "A" and a fill, then "B" and a fill, then the rest, giving "A-B-C"
  // with both columns reached.
  std::string out;
  out.reserve(len + cols.size());
  size_t taken = 0, reached = 0;
  for (size_t k = 0; k < cols.size(); ++k) {
    // Before insertion k the text holds len + k characters; column cols[k] exists when
    // that is at least cols[k], and then cols[k] - 1 - k original characters precede it.
    const size_t before = size_t(cols[k]) - 1 - k;
    // Once a column lies beyond the text, the later ones do too: they rise by at least one while
    // the text grows by one. So reached counts a leading run of cols, as shifted needs. "AB" with
    // column 5 just becomes "AB-".
    if (len + k >= size_t(cols[k])) {
      out.append(old.substr(taken, before - taken));
      taken = before;
      ++reached;
    } else {
      out.append(old.substr(taken));
      taken = len;
    }
    out += fill;
  }
  out.append(old.substr(taken));
  if (reachedOut) *reachedOut = reached;
  return out;
}

void shiftFeaturesForGapColumns(std::vector<annotationStruct>& features, const std::vector<int32_t>& cols,
                                size_t reached) {
  if (reached == 0) return;
  for (auto& a : features) {
    // A feature may run backwards, so its ends are shifted as low and high and then put back in
    // their old direction. Column 3 widens 5..2 to 6..2; a column at or before the low end moves
    // the whole feature.
    int32_t lo = std::min(a.alignStart, a.alignEnd), hi = std::max(a.alignStart, a.alignEnd);
    lo = shifted(lo, cols, reached);
    hi = shifted(hi, cols, reached);
    if (a.alignStart <= a.alignEnd) {
      a.alignStart = lo;
      a.alignEnd = hi;
    } else {
      a.alignStart = hi;
      a.alignEnd = lo;
    }
  }
}

void insertGapColumns(seqStruct& s, const std::vector<int32_t>& cols) {
  if (cols.empty()) return;
  size_t reached = 0;
  std::string out = withGapColumns(s.data.residues.view(), cols, '-', &reached);
  if (!s.consensusRow) shiftFeaturesForGapColumns(s.annotations, cols, reached);
  s.data.residues = SharedText(std::move(out));
}

bool mergeByReference(AlignDocument& doc, int r1, int r2, int n, bool cancelled) {
  const int count = doc.seqCount();
  // A reference index on the wrong side of n counts as a cancel: the imported records go without a
  // question.
  if (r1 < 0 || r1 >= n || r2 < n || r2 >= count) cancelled = true;
  bool identical = false;
  if (!cancelled) {
    identical = sameReference(doc[r1].data.residues.view(), doc[r2].data.residues.view());
    if (!identical &&
        plat::messageBox("Warning, the two selected sequences are not identical.\nWould you like to use them anyway?",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      cancelled = true;
  }
  if (cancelled) {
    deleteRecordsFrom(doc, n);
    return false;
  }
  // The column map is made once from the two references; each record is then rebuilt once.
  const ReferenceWalk w = walkReferences(doc[r1].data.residues.view(), doc[r2].data.residues.view());
  for (int i = 0; i < n; ++i) insertGapColumns(doc[i], w.intoCurrent);
  for (int i = n; i < count; ++i) insertGapColumns(doc[i], w.intoImported);
  // Residues were compared upper-cased, but the titles must match in case as well before the
  // imported reference is dropped.
  if (identical && doc[r1].title == doc[r2].title) {
    std::vector<bool> remove(size_t(count), false);
    remove[size_t(r2)] = true;
    deleteRecords(doc, remove);
  }
  doc.updateAlignmentLength();
  const auto L = size_t(doc.alignLength);
  for (auto& s : doc.seqs)
    if (s->data.residues.size() < L) s->data.residues.edit().append(L - s->data.residues.size(), '-');
  doc.modified = true;
  doc.host().repaintSequences();
  return true;
}

AppendOutcome appendByPosition(AlignDocument& doc, int n, int32_t L) {
  const int added = doc.seqCount() - n;
  if (added <= 0) {
    plat::showMessage("No alignment to add");
    return AppendOutcome::NothingAdded;
  }
  if (added != n) {
    plat::showMessage(
        "These files do not have the same number of sequences.\nThey cannot be linked together in this manner.");
    deleteRecordsFrom(doc, n);
    return AppendOutcome::CountMismatch;
  }
  for (int j = 0; j < n; ++j) {
    if (plat::upper(doc[j].title) == plat::upper(doc[n + j].title)) continue;
    if (plat::messageBox("The sequence titles don't exactly match (or are out of order).\nDo you want to continue "
                         "with the merge?.\n(if the sequences are out of order, they will not be appended "
                         "correctly.\nYou must order them manually first).",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes) {
      deleteRecordsFrom(doc, n);
      return AppendOutcome::Declined;
    }
    // One Yes covers the titles still to come, so the question appears once at most.
    break;
  }
  for (int j = 0; j < n; ++j) {
    std::string& t = doc[j].data.residues.edit();
    const std::string_view tail = doc[n + j].data.residues.view();
    t.reserve(std::max<size_t>(t.size(), size_t(std::max(L, 0))) + tail.size());
    // With L = 10 a row of 8 gets two gaps before its tail; a row longer than L is not cut, and a
    // negative L pads nothing.
    if (t.size() < size_t(std::max(L, 0))) t.append(size_t(L) - t.size(), '-');
    t.append(tail);
  }
  // n is at least 1 here, so records do go, and deleteRecords marks the document modified, updates
  // the length and repaints.
  deleteRecordsFrom(doc, n);
  return AppendOutcome::Appended;
}

}  // namespace docs
