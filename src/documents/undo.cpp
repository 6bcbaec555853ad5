// The one-level undo snapshot of an alignment document.
#include "documents/aligndocument.h"

#include "platform/dialogs.h"

#include <new>

namespace docs {

namespace {

const char* const kTooBig = "The document is too big to allocate memory for undo function.\nUndo will be disbaled";

// Copies groups with member lists pointing into `records`, built from groupIndex in record order.
void copyGroups(const std::vector<groupStruct>& from, std::vector<groupStruct>& to,
                const std::vector<std::unique_ptr<seqStruct>>& records, int count) {
  to.clear();
  to.reserve(from.size());
  for (const auto& g : from) {
    groupStruct c;
    c.color = g.color;
    c.description = g.description;
    c.name = g.name;
    c.lockAlignment = g.lockAlignment;
    to.push_back(std::move(c));
  }
  for (int i = 0; i < count; ++i) {
    const int g = records[size_t(i)]->groupIndex;
    if (g >= 0 && g < int(to.size())) to[size_t(g)].members.push_back(records[size_t(i)].get());
  }
}

}  // namespace

bool AlignDocument::saveUndo() {
  // 64-bit: 20000 rows of ~107000 columns overflow a 32-bit product.
  if (int64_t(alignLength) * int64_t(seqCount()) > kUndoCellLimit && !undo.disabled) {
    undo.disabled = true;
    undo.available = false;
    plat::showMessage(kTooBig);
    host_->setUndoEnabled(false);
  }
  if (undo.disabled) return false;

  try {
    takeSnapshot();
  } catch (const std::bad_alloc&) {
    // Out of memory while copying: go on without undo rather than fail the edit.
    undo.disabled = true;
    undo.groups.clear();
    plat::showMessage(kTooBig);
    host_->setUndoEnabled(false);
    return false;
  }
  host_->setUndoEnabled(true);
  modified = true;
  return true;
}

void AlignDocument::takeSnapshot() {
  undo.available = false;
  const int n = seqCount();
  undo.alignLength = alignLength;
  undo.count = n;
  if (int(undo.seqs.size()) < n) undo.seqs.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    auto& copy = undo.seqs[size_t(i)];
    if (!copy) copy = std::make_unique<seqStruct>();
    *copy = *seqs[size_t(i)];  // residues shared until either side writes
  }
  copyGroups(groups, undo.groups, undo.seqs, n);
  undo.cursorPlaced = cursorPlaced;
  undo.cursorColumn = cursorColumn;
  undo.cursorSeq = cursorSeq;
  undo.seqMaskIndex = seqMaskIndex;
  undo.numberingMaskIndex = numberingMaskIndex;
  undo.structureMaskIndex = -1;
  for (int i = 0; i < n; ++i)
    if (seqs[size_t(i)].get() == structureMask) undo.structureMaskIndex = i;
  undo.available = true;
}

bool AlignDocument::restoreUndo() {
  // Without a snapshot (none taken yet, or already used) there is nothing to go back to.
  if (undo.disabled || !modified || !undo.available) return false;
  undo.available = false;
  host_->setUndoEnabled(false);

  const int n = undo.count;
  if (int(seqs.size()) > n) seqs.resize(size_t(n));
  while (int(seqs.size()) < n) seqs.push_back(std::make_unique<seqStruct>());
  for (int i = 0; i < n; ++i) *seqs[size_t(i)] = *undo.seqs[size_t(i)];
  alignLength = undo.alignLength;
  copyGroups(undo.groups, groups, seqs, n);

  // The masks name the records they named when the snapshot was taken.
  seqMaskIndex = undo.seqMaskIndex < n ? undo.seqMaskIndex : -1;
  numberingMaskIndex = undo.numberingMaskIndex < n ? undo.numberingMaskIndex : -1;
  structureMask = undo.structureMaskIndex >= 0 && undo.structureMaskIndex < n
                      ? seqs[size_t(undo.structureMaskIndex)].get() : nullptr;

  updateAlignmentLength();
  cursorPlaced = undo.cursorPlaced;
  cursorColumn = undo.cursorColumn;
  cursorSeq = undo.cursorSeq;
  host_->repaintSequences();
  return true;
}

}  // namespace docs
