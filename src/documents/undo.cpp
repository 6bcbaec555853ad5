// The one-level undo snapshot of an alignment document.
//
// The document's records are plain structs that every command writes directly, so no
// write can be intercepted. Instead the snapshot keeps read-only copies that several
// snapshots share: taking one compares each record with the copy it matched last time
// and copies only the records that differ. Comparing reads a record's fields (residue
// texts by identity: a shared text is copied on its first write); copying writes them.
//
// Fresh memory costs more than anything else here (a page fault per page touched), so a
// snapshot's copies, with their texts and features, go into one block rather than an
// allocation per text, and a big block is committed in huge pages at once. Many records
// are compared and copied by a few threads, each over its own range.
#include "documents/aligndocument.h"

#include "platform/cores.h"
#include "platform/dialogs.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace docs {

namespace {

const char* const kTooBig = "The document is too big to allocate memory for undo function.\nUndo will be disbaled";

#if defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(seqStruct) == 592 && sizeof(seqData) == 120 && sizeof(annotationStruct) == 96,
              "a new record field must be frozen, compared and restored by the undo snapshot too");
#endif

// Blocks of this size or more are mapped and committed at once in huge pages.
constexpr size_t kMapFrom = size_t(128) << 10;
constexpr size_t kHugePage = size_t(2) << 20;

// Commits fresh memory before it is written (older kernels: the first writes commit it).
// Clearing pages is most of the cost, so a big stretch is committed by several threads.
void populate(char* at, size_t bytes) {
  constexpr size_t kPiece = size_t(8) << 20;
  const size_t threads = std::min<size_t>({std::max(1u, plat::usableCores()), 4,
                                           (bytes + kPiece - 1) / kPiece});
  if (threads <= 1) {
    madvise(at, bytes, MADV_POPULATE_WRITE);
    return;
  }
  const size_t piece = (bytes / threads + kHugePage - 1) / kHugePage * kHugePage;
  plat::runParts((bytes + piece - 1) / piece, [=](size_t k) {
    madvise(at + k * piece, std::min(piece, bytes - k * piece), MADV_POPULATE_WRITE);
  });
}

// A feature as a frozen record holds it; its two texts follow the record's own.
struct FrozenAnnotation {
  int32_t trueStart, trueEnd, alignStart, alignEnd, shape, color, keyIndex;
  uint32_t descriptionSize, nameSize;
};

std::array<std::string_view, FrozenRecord::kTexts> textsOf(const seqStruct& s) {
  return {s.title,    s.typeText, s.data.savedResidues.view(), s.locus,     s.definition, s.accession, s.pidNid,
          s.dbSource, s.keywords, s.source,                    s.reference, s.features,   s.comment,
          s.importedFeatureKeys};
}
// The same texts to write to; the kept nucleotides (entry 2) are a shared text, set apart.
constexpr int kSavedText = 2;
std::array<std::string*, FrozenRecord::kTexts> stringsOf(seqStruct& s) {
  return {&s.title,    &s.typeText, nullptr,   &s.locus,     &s.definition, &s.accession, &s.pidNid,
          &s.dbSource, &s.keywords, &s.source, &s.reference, &s.features,   &s.comment,
          &s.importedFeatureKeys};
}

constexpr size_t roundUp(size_t n) {
  constexpr size_t a = alignof(FrozenRecord);
  return (n + a - 1) / a * a;
}

// Bytes the frozen copy of s takes in its block.
size_t bytesFor(const seqStruct& s) {
  size_t n = sizeof(FrozenRecord) + s.annotations.size() * sizeof(FrozenAnnotation);
  for (std::string_view t : textsOf(s)) n += t.size();
  for (const auto& a : s.annotations) n += a.description.size() + a.name.size();
  return roundUp(n);
}

const FrozenAnnotation* annotationsOf(const FrozenRecord& r) {
  return reinterpret_cast<const FrozenAnnotation*>(reinterpret_cast<const char*>(&r) + sizeof(FrozenRecord));
}
const char* charsOf(const FrozenRecord& r) {
  return reinterpret_cast<const char*>(annotationsOf(r) + r.annotationCount);
}

// Records are separate allocations whose addresses the hardware cannot guess: loops over
// many of them ask for the one a few places ahead early.
constexpr size_t kAhead = 4;
void prefetch(const void* at, size_t bytes) {
  const char* p = static_cast<const char*>(at);
  for (size_t l = 0; l < bytes; l += 64) __builtin_prefetch(p + l);
}

// One block of frozen records; each record names its block, so the snapshots that still
// hold one of its records keep it.
struct Chunk {
  explicit Chunk(size_t bytes) : size(bytes ? bytes : 1) {
    if (size >= kMapFrom) {
      // Whole huge pages on huge-page boundaries: a partial one at either end would be
      // committed page by page.
      const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
      void* p = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (p != MAP_FAILED) {
        char* raw = static_cast<char*>(p);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) & ~(kHugePage - 1));
        if (aligned > raw) munmap(raw, size_t(aligned - raw));
        if (aligned + mapped < raw + mapped + kHugePage)
          munmap(aligned + mapped, size_t(raw + mapped + kHugePage - (aligned + mapped)));
        madvise(aligned, mapped, MADV_HUGEPAGE);  // refused quietly where not offered
        populate(aligned, mapped);
        base = aligned;
        size = mapped;
        isMapped = true;
      }
    }
    if (!base) {
      base = static_cast<char*>(std::malloc(size));
      if (!base) throw std::bad_alloc();
    }
  }
  ~Chunk() {
    for (size_t at = recordsFrom; at < recordsEnd;) {
      auto* r = reinterpret_cast<FrozenRecord*>(base + at);
      at += r->footprint();
      r->~FrozenRecord();
    }
    if (isMapped) munmap(base, size);
    else std::free(base);
  }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  char* base = nullptr;
  size_t size = 0;
  bool isMapped = false;
  size_t recordsFrom = 0;  // the records stand in [recordsFrom, recordsEnd)
  size_t recordsEnd = 0;
  mutable uint64_t mark = 0;  // the last snapshot found holding one of its records
};

// Copies s to `at`, where bytesFor(s) bytes are free, all but its residue text (which the
// caller shares: one thread at a time, as many records share one text's count).
FrozenRecord* freezeAt(char* at, const seqStruct& s, const void* home) {
  auto* r = new (at) FrozenRecord;
  r->data.hasSelection = s.data.hasSelection;
  r->data.inColor = s.data.inColor;
  r->data.selStart = s.data.selStart;
  r->data.selEnd = s.data.selEnd;
  r->data.selViewStart = s.data.selViewStart;
  r->data.selViewEnd = s.data.selViewEnd;
  r->data.residueClass = s.data.residueClass;
  r->data.hitViewStart = s.data.hitViewStart;
  r->data.hitViewEnd = s.data.hitViewEnd;
  r->data.selScroll = s.data.selScroll;
  r->consensusRow = s.consensusRow;
  r->selected = s.selected;
  r->changed = s.changed;
  r->gapsLocked = s.gapsLocked;
  r->lengthAtLoad = s.lengthAtLoad;
  r->groupIndex = s.groupIndex;
  r->id = s.id;
  r->annotationCount = uint32_t(s.annotations.size());
  r->home = home;
  auto* a = reinterpret_cast<FrozenAnnotation*>(at + sizeof(FrozenRecord));
  char* out = reinterpret_cast<char*>(a + s.annotations.size());
  const auto texts = textsOf(s);
  for (int k = 0; k < FrozenRecord::kTexts; ++k) {
    const std::string_view t = texts[size_t(k)];
    r->textSize[size_t(k)] = uint32_t(t.size());
    if (!t.empty()) std::memcpy(out, t.data(), t.size());  // an empty shared text has no bytes at all
    out += t.size();
  }
  for (const auto& from : s.annotations) {
    *a++ = {from.trueStart, from.trueEnd, from.alignStart, from.alignEnd, from.shape, from.color, from.keyIndex,
            uint32_t(from.description.size()), uint32_t(from.name.size())};
    std::memcpy(out, from.description.data(), from.description.size());
    out += from.description.size();
    std::memcpy(out, from.name.data(), from.name.size());
    out += from.name.size();
  }
  return r;
}

// Bytes of copies per thread below which comparing and copying stay on one thread: starting
// a thread costs more than a few megabytes of copying.
constexpr size_t kBytesPerThread = size_t(6) << 20;

// How many threads to use for these records, from the size of a sample of their copies.
size_t partsFor(const std::vector<std::unique_ptr<seqStruct>>& records) {
  const size_t n = records.size();
  if (n < 1024) return 1;
  size_t sample = 0;
  constexpr size_t kSample = 32;
  for (size_t k = 0; k < kSample; ++k) sample += bytesFor(*records[k * (n / kSample)]);
  const size_t estimate = sample / kSample * n;
  return std::clamp<size_t>(estimate / kBytesPerThread, 1, std::clamp(plat::usableCores(), 1u, 4u));
}

// Runs fn(part, from, to) over [0, n) cut into `parts` ranges of `step`, side by side. fn
// must not throw.
template <class Fn>
void inParts(size_t n, size_t parts, size_t step, Fn fn) {
  const size_t ranges = step ? std::clamp<size_t>((n + step - 1) / step, 1, std::max<size_t>(parts, 1)) : 1;
  plat::runParts(ranges, [&](size_t k) { fn(k, k * step, std::min(n, k * step + step)); });
}

// What a list of frozen records keeps alive: every block one of its records lives in.
struct Store {
  std::vector<std::shared_ptr<Chunk>> chunks;
};

std::atomic<uint64_t> snapshotNumber{0};

// The list of a snapshot that is gone, for the next one to write its list into: memory
// already committed.
thread_local std::shared_ptr<Chunk> spareList;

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

std::string_view FrozenRecord::text(int k) const {
  const char* at = charsOf(*this);
  for (int j = 0; j < k; ++j) at += textSize[size_t(j)];
  return {at, textSize[size_t(k)]};
}

size_t FrozenRecord::footprint() const {
  size_t n = sizeof(FrozenRecord) + annotationCount * sizeof(FrozenAnnotation);
  for (uint32_t t : textSize) n += t;
  const FrozenAnnotation* a = annotationsOf(*this);
  for (uint32_t i = 0; i < annotationCount; ++i) n += a[i].descriptionSize + a[i].nameSize;
  return roundUp(n);
}

bool FrozenRecord::matches(const seqStruct& s) const {
  // Fields that cost nothing to read first, texts last.
  if (data.hasSelection != s.data.hasSelection || data.inColor != s.data.inColor ||
      data.selStart != s.data.selStart || data.selEnd != s.data.selEnd ||
      data.selViewStart != s.data.selViewStart || data.selViewEnd != s.data.selViewEnd ||
      data.residueClass != s.data.residueClass || data.hitViewStart != s.data.hitViewStart ||
      data.hitViewEnd != s.data.hitViewEnd || data.selScroll != s.data.selScroll ||
      consensusRow != s.consensusRow || selected != s.selected || changed != s.changed ||
      gapsLocked != s.gapsLocked || lengthAtLoad != s.lengthAtLoad || groupIndex != s.groupIndex ||
      id != s.id || annotationCount != s.annotations.size())
    return false;
  const auto texts = textsOf(s);
  for (int k = 0; k < kTexts; ++k)
    if (textSize[size_t(k)] != texts[size_t(k)].size()) return false;
  if (!data.residues.sharesWith(s.data.residues) && !(data.residues == s.data.residues)) return false;
  const char* at = charsOf(*this);
  for (int k = 0; k < kTexts; ++k) {
    const std::string_view t = texts[size_t(k)];
    if (!t.empty() && std::memcmp(at, t.data(), t.size()) != 0) return false;
    at += t.size();
  }
  const FrozenAnnotation* a = annotationsOf(*this);
  for (const auto& b : s.annotations) {
    if (a->trueStart != b.trueStart || a->trueEnd != b.trueEnd || a->alignStart != b.alignStart ||
        a->alignEnd != b.alignEnd || a->shape != b.shape || a->color != b.color || a->keyIndex != b.keyIndex ||
        a->descriptionSize != b.description.size() || a->nameSize != b.name.size())
      return false;
    if (std::memcmp(at, b.description.data(), b.description.size()) != 0) return false;
    at += b.description.size();
    if (std::memcmp(at, b.name.data(), b.name.size()) != 0) return false;
    at += b.name.size();
    ++a;
  }
  return true;
}

void FrozenRecord::restoreInto(seqStruct& s) const {
  s.data.hasSelection = data.hasSelection;
  s.data.inColor = data.inColor;
  s.data.selStart = data.selStart;
  s.data.selEnd = data.selEnd;
  s.data.selViewStart = data.selViewStart;
  s.data.selViewEnd = data.selViewEnd;
  s.data.residueClass = data.residueClass;
  s.data.residues = data.residues;
  s.data.hitViewStart = data.hitViewStart;
  s.data.hitViewEnd = data.hitViewEnd;
  s.data.selScroll = data.selScroll;
  s.consensusRow = consensusRow;
  s.selected = selected;
  s.changed = changed;
  s.gapsLocked = gapsLocked;
  s.lengthAtLoad = lengthAtLoad;
  s.groupIndex = groupIndex;
  s.id = id;
  const char* at = charsOf(*this);
  const auto texts = stringsOf(s);
  for (int k = 0; k < kTexts; ++k) {
    if (k == kSavedText) s.data.savedResidues = std::string_view(at, textSize[size_t(k)]);
    else texts[size_t(k)]->assign(at, textSize[size_t(k)]);
    at += textSize[size_t(k)];
  }
  s.annotations.resize(annotationCount);
  const FrozenAnnotation* a = annotationsOf(*this);
  for (auto& b : s.annotations) {
    b.trueStart = a->trueStart;
    b.trueEnd = a->trueEnd;
    b.alignStart = a->alignStart;
    b.alignEnd = a->alignEnd;
    b.shape = a->shape;
    b.color = a->color;
    b.keyIndex = a->keyIndex;
    b.description.assign(at, a->descriptionSize);
    at += a->descriptionSize;
    b.name.assign(at, a->nameSize);
    at += a->nameSize;
    ++a;
  }
}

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
  const FrozenRecords& prev = undo.seqs;
  const size_t n = size_t(seqCount());
  const size_t kept = std::max(prev.size(), n);

  // Built aside, so running out of memory leaves the previous snapshot whole. The first
  // snapshot copies every record: its list goes into the same block as the copies, once
  // their size is known, so the whole snapshot is one allocation.
  const bool first = prev.empty();
  const size_t listBytes = roundUp(kept * (sizeof(const FrozenRecord*) + sizeof(const seqStruct*)));
  std::shared_ptr<Chunk> head;
  const FrozenRecord** items = nullptr;
  const seqStruct** sources = nullptr;
  auto placeList = [&] {
    items = reinterpret_cast<const FrozenRecord**>(head->base);
    sources = reinterpret_cast<const seqStruct**>(head->base + kept * sizeof(const FrozenRecord*));
  };
  if (!first) {
    if (spareList && spareList->size >= listBytes) head = std::move(spareList);
    else head = std::make_shared<Chunk>(listBytes);
    placeList();
    for (size_t i = n; i < prev.size(); ++i) {
      items[i] = prev[i];
      sources[i] = prev.sources_[i];
    }
  }

  // Each record against the copy of the record that stood at its index (many threads for
  // many records); records that moved are looked up afterwards.
  const size_t parts = partsFor(seqs);
  const size_t step = (n + parts - 1) / std::max<size_t>(parts, 1);
  std::vector<size_t> bytes(parts, 0);
  std::vector<char> anyMoved(parts, 0);
  // Marks a record whose copy stood elsewhere (nothing is written in the threads but their own
  // entries: no allocation that could throw there).
  static const FrozenRecord movedMark;
  inParts(n, parts, step, [&](size_t part, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const seqStruct* rec = seqs[i].get();
      if (i + kAhead < to) {
        prefetch(seqs[i + kAhead].get(), sizeof(seqStruct));
        if (i + kAhead < prev.size()) prefetch(prev[i + kAhead], sizeof(FrozenRecord));
      }
      if (first) {
        bytes[part] += bytesFor(*rec);
        continue;
      }
      sources[i] = rec;
      items[i] = nullptr;
      if (i < prev.size() && prev.sources_[i] == rec) {
        if (prev[i]->matches(*rec)) items[i] = prev[i];
      } else {
        items[i] = &movedMark;
        anyMoved[part] = 1;
        continue;
      }
      if (!items[i]) bytes[part] += bytesFor(*rec);
    }
  });
  if (std::find(anyMoved.begin(), anyMoved.end(), 1) != anyMoved.end()) {
    std::unordered_map<const seqStruct*, size_t> at;
    for (size_t j = 0; j < prev.size(); ++j)
      if (prev.sources_[j]) at.emplace(prev.sources_[j], j);
    for (size_t i = 0; i < n; ++i) {
      if (items[i] != &movedMark) continue;
      auto it = at.find(seqs[i].get());
      if (it != at.end() && prev[it->second]->matches(*seqs[i])) {
        items[i] = prev[it->second];
      } else {
        items[i] = nullptr;
        bytes[i / step] += bytesFor(*seqs[i]);
      }
    }
  }

  // The changed records go into one new block, each part of them copied by its own thread.
  size_t total = 0;
  std::vector<size_t> offset(parts, 0);
  for (size_t part = 0; part < parts; ++part) {
    offset[part] = total;
    total += bytes[part];
  }
  if (first) {
    head = std::make_shared<Chunk>(listBytes + total);
    placeList();
  }
  auto store = std::make_shared<Store>();
  store->chunks.push_back(head);
  if (total) {
    std::shared_ptr<Chunk> body = head;
    size_t from = listBytes;
    if (!first) {
      body = std::make_shared<Chunk>(total);
      from = 0;
      store->chunks.push_back(body);
    }
    inParts(n, parts, step, [&](size_t part, size_t begin, size_t end) {
      char* at = body->base + from + offset[part];
      for (size_t i = begin; i < end; ++i)
        if (first || !items[i]) {
          if (first && i + kAhead < end) prefetch(seqs[i + kAhead].get(), sizeof(seqStruct));
          if (first) sources[i] = seqs[i].get();
          items[i] = freezeAt(at, *seqs[i], body.get());
          at += bytesFor(*seqs[i]);
        }
    });
    body->recordsFrom = from;
    body->recordsEnd = from + total;
    // Residue texts on this thread: many records may share one text's count.
    const char* const begin = body->base + from;
    for (size_t i = 0; i < n; ++i) {
      const char* p = reinterpret_cast<const char*>(items[i]);
      if (p >= begin && p < begin + total) const_cast<FrozenRecord*>(items[i])->data.residues = seqs[i]->data.residues;
    }
  }

  // Keep the earlier blocks that still hold a record of this snapshot.
  if (!prev.empty()) {
    const uint64_t number = ++snapshotNumber;
    for (size_t i = 0; i < kept; ++i) static_cast<const Chunk*>(items[i]->home)->mark = number;
    for (const auto& c : static_cast<const Store*>(prev.store_.get())->chunks)
      if (c->mark == number) store->chunks.push_back(c);
  }

  std::vector<groupStruct> groupCopies;
  copyGroups(groups, groupCopies, nullptr, 0);
  int structureIndex = -1;
  if (structureMask)
    for (size_t i = 0; i < n; ++i)
      if (seqs[i].get() == structureMask) structureIndex = int(i);

  const std::shared_ptr<const void> old = std::move(undo.seqs.store_);
  undo.seqs.store_ = std::move(store);
  undo.seqs.items_ = items;
  undo.seqs.sources_ = sources;
  undo.seqs.size_ = kept;
  undo.groups = std::move(groupCopies);
  undo.alignLength = alignLength;
  undo.count = int32_t(n);
  undo.cursorPlaced = cursorPlaced;
  undo.cursorColumn = cursorColumn;
  undo.cursorSeq = cursorSeq;
  undo.seqMaskIndex = seqMaskIndex;
  undo.numberingMaskIndex = numberingMaskIndex;
  undo.structureMaskIndex = structureIndex;
  undo.available = true;

  // The old list is free once nothing holds it: the next snapshot writes its list there.
  if (old.use_count() == 1) {
    const auto& oldHead = static_cast<const Store*>(old.get())->chunks.front();
    if (oldHead.use_count() == 1 && oldHead->recordsFrom == oldHead->recordsEnd) spareList = oldHead;
  }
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
    if (size_t(i) + kAhead < size_t(n)) {
      prefetch(seqs[size_t(i) + kAhead].get(), sizeof(seqStruct));
      prefetch(undo.seqs[size_t(i) + kAhead], sizeof(FrozenRecord));
    }
    seqStruct& rec = *seqs[size_t(i)];
    const FrozenRecord& was = *undo.seqs[size_t(i)];
    if (!was.matches(rec)) was.restoreInto(rec);
    // Equal now: the next snapshot shares this copy again.
    undo.seqs.sources_[size_t(i)] = &rec;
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
