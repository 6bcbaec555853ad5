// The one-level undo snapshot of an alignment document.
//
// The document's records are plain structs that every command writes directly, so no
// write can be intercepted. Instead the snapshot keeps immutable copies that several
// snapshots share: taking one compares each record with the copy it matched last time
// and copies only the records that differ. Comparing reads a record's fields (residue
// texts by identity: a shared text is copied on its first write); copying would also
// allocate and write them. New copies of many records go into one block of memory.
#include "documents/aligndocument.h"

#include "platform/dialogs.h"

#include <new>
#include <unordered_map>

namespace docs {

namespace {

const char* const kTooBig = "The document is too big to allocate memory for undo function.\nUndo will be disbaled";

// Below this many new copies each gets its own allocation.
constexpr size_t kBlockFrom = 64;
// Fresh memory is costly here page by page: a block of this size or more is rounded up to
// whole huge pages, so it is committed in a few faults.
constexpr size_t kHugeFrom = size_t(512) << 10;
constexpr size_t kHugePage = size_t(2) << 20;

size_t blockBytes(size_t records) {
  const size_t bytes = records * sizeof(seqStruct);
  return bytes < kHugeFrom ? bytes : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Frozen copies of many records in one block; each copy keeps the whole block alive.
struct FrozenBlock {
  explicit FrozenBlock(size_t n) : memory(blockBytes(n)), capacity(n) {}
  ~FrozenBlock() {
    for (size_t i = 0; i < used; ++i) at(i)->~seqStruct();
  }
  FrozenBlock(const FrozenBlock&) = delete;
  FrozenBlock& operator=(const FrozenBlock&) = delete;
  seqStruct* at(size_t i) { return reinterpret_cast<seqStruct*>(memory.base()) + i; }

  TextBlock memory;  // big blocks are mapped and committed at once
  size_t capacity = 0;
  size_t used = 0;
};

// Copies groups without their member lists, or with member lists pointing into
// `records`, built from groupIndex in record order.
void copyGroups(const std::vector<groupStruct>& from, std::vector<groupStruct>& to,
                const std::vector<std::unique_ptr<seqStruct>>* records, int count) {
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
  if (!records) return;
  for (int i = 0; i < count; ++i) {
    const int g = (*records)[size_t(i)]->groupIndex;
    if (g >= 0 && g < int(to.size())) to[size_t(g)].members.push_back((*records)[size_t(i)].get());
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
    undo.available = false;
    undo.seqs.clear();
    undo.sources.clear();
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
  const size_t kept = std::max(undo.seqs.size(), size_t(n));
  // Built aside, so running out of memory leaves the previous snapshot whole.
  std::vector<std::shared_ptr<const seqStruct>> next(kept);
  std::vector<const seqStruct*> sources(kept, nullptr);
  for (size_t i = size_t(n); i < undo.seqs.size(); ++i) {
    next[i] = undo.seqs[i];
    sources[i] = undo.sources[i];
  }

  // Where each record's previous copy stands: at its own index unless records moved.
  std::unordered_map<const seqStruct*, size_t> moved;
  bool movedBuilt = false;
  auto previousOf = [&](const seqStruct* rec, size_t i) -> const seqStruct* {
    if (i < undo.sources.size() && undo.sources[i] == rec) return undo.seqs[i].get();
    if (!movedBuilt) {
      movedBuilt = true;
      for (size_t j = 0; j < undo.sources.size(); ++j)
        if (undo.sources[j] && undo.seqs[j]) moved.emplace(undo.sources[j], j);
    }
    auto it = moved.find(rec);
    return it == moved.end() ? nullptr : undo.seqs[it->second].get();
  };

  std::vector<size_t> changed;
  for (int i = 0; i < n; ++i) {
    const seqStruct* rec = seqs[size_t(i)].get();
    sources[size_t(i)] = rec;
    const seqStruct* prev = previousOf(rec, size_t(i));
    if (prev && *prev == *rec) {
      // The same immutable copy, found by pointer: share its owner.
      const size_t j = (size_t(i) < undo.seqs.size() && undo.seqs[size_t(i)].get() == prev)
                           ? size_t(i) : moved.find(rec)->second;
      next[size_t(i)] = undo.seqs[j];
    } else {
      changed.push_back(size_t(i));
    }
  }

  if (changed.size() >= kBlockFrom) {
    auto block = std::make_shared<FrozenBlock>(changed.size());
    for (size_t i : changed) {
      seqStruct* copy = new (block->at(block->used)) seqStruct(*seqs[i]);  // residues shared until either side writes
      ++block->used;
      next[i] = std::shared_ptr<const seqStruct>(block, copy);
    }
  } else {
    for (size_t i : changed) next[i] = std::make_shared<const seqStruct>(*seqs[i]);
  }

  std::vector<groupStruct> groupCopies;
  copyGroups(groups, groupCopies, nullptr, 0);
  int structureIndex = -1;
  if (structureMask)
    for (int i = 0; i < n; ++i)
      if (seqs[size_t(i)].get() == structureMask) structureIndex = i;

  undo.seqs = std::move(next);
  undo.sources = std::move(sources);
  undo.groups = std::move(groupCopies);
  undo.alignLength = alignLength;
  undo.count = n;
  undo.cursorPlaced = cursorPlaced;
  undo.cursorColumn = cursorColumn;
  undo.cursorSeq = cursorSeq;
  undo.seqMaskIndex = seqMaskIndex;
  undo.numberingMaskIndex = numberingMaskIndex;
  undo.structureMaskIndex = structureIndex;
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
  for (int i = 0; i < n; ++i) {
    seqStruct& rec = *seqs[size_t(i)];
    const seqStruct& was = *undo.seqs[size_t(i)];
    if (!(rec == was)) rec = was;
    // Equal now: the next snapshot shares this copy again.
    undo.sources[size_t(i)] = &rec;
  }
  alignLength = undo.alignLength;
  copyGroups(undo.groups, groups, &seqs, n);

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
