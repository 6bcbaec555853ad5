#include "documents/aligndocument.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/heaptrim.h"

#include <algorithm>
#include <atomic>

namespace docs {

uint64_t newRecordId() {
  // Counting starts at 1, so 0 is never handed out; the atomic increment gives two threads
  // different numbers.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

uint64_t newTreeId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

DocumentHost& AlignDocument::nullHost() {
  static DocumentHost h;
  return h;
}

namespace {

// What adding and replacing a record both set: title, residues, type and header texts.
void fillRecord(seqStruct& s, std::string title, SharedText residues, std::string typeText, int32_t residueClass,
                HeaderTexts h, int32_t& alignLength) {
  s.title = std::move(title);
  s.data.residues = std::move(residues);
  const auto len = int32_t(s.data.residues.size());
  // The length only grows here: a 900-column alignment stays at 900 when its longest record is
  // replaced by one of 500, until updateAlignmentLength measures afresh.
  if (len > alignLength) alignLength = len;
  s.lengthAtLoad = len;
  s.typeText = std::move(typeText);
  s.data.residueClass = residueClass;
  s.locus = std::move(h.locus);
  s.definition = std::move(h.definition);
  s.accession = std::move(h.accession);
  s.pidNid = std::move(h.pidNid);
  s.dbSource = std::move(h.dbSource);
  s.keywords = std::move(h.keywords);
  s.source = std::move(h.source);
  s.reference = std::move(h.reference);
  s.comment = std::move(h.comment);
  s.features = std::move(h.features);
}

}  // namespace

AlignDocument::~AlignDocument() {
  // The records of a big file are tens of thousands of allocations: once they are freed, what
  // the allocator keeps of them goes back to the system.
  size_t held = 0;
  for (const auto& s : seqs) held += s->data.residues.size() + s->features.size();
  if (held < plat::kGiveBackFrom) return;
  // The snapshot shares residue texts with the records, so it has to go too, or those texts would
  // still be held when memory is given back.
  undo = UndoSnapshot();
  seqs.clear();
  plat::giveBackFreedMemory();
}

seqStruct& AlignDocument::addSequence(std::string title, SharedText residues, std::string typeText,
                                      int32_t residueClass, HeaderTexts h, bool markModified) {
  // Checked before anything is built, so hitting the limit leaves the records as they were.
  if (seqCount() >= kMaxSequences) {
    plat::showMessage("You've reached the maximum number of sequences supported: " + std::to_string(kMaxSequences));
    showSequenceCount();
    throw plat::SilentAbort();
  }
  auto rec = std::make_unique<seqStruct>();
  // The record lives in its own allocation, so this reference stays good after the pointer moves
  // into the list and when the list grows.
  seqStruct& s = *rec;
  s.data.inColor = sequencesInColor;
  fillRecord(s, std::move(title), std::move(residues), std::move(typeText), residueClass, std::move(h), alignLength);
  s.changed = markModified;
  seqs.push_back(std::move(rec));
  host_->sequenceAdded();
  if (markModified) {
    host_->updateLayout();
    modified = true;
    showSequenceCount();
  }
  return s;
}

void AlignDocument::replaceSequence(int index, std::string title, SharedText residues, std::string typeText,
                                    int32_t residueClass, HeaderTexts h) {
  // A bad index throws here, before any field is touched; a negative one turns into a huge number
  // and throws as well.
  seqStruct& s = *seqs.at(size_t(index));
  fillRecord(s, std::move(title), std::move(residues), std::move(typeText), residueClass, std::move(h), alignLength);
  s.selected = true;
  modified = true;
  s.changed = true;
  host_->repaintSequences();
}

int AlignDocument::countSequences() const {
  return int(std::count_if(seqs.begin(), seqs.end(), [](const auto& s) { return s->data.residueClass < 2; }));
}

std::string AlignDocument::sequenceCountText() const {
  return std::to_string(countSequences()) + " total sequences";
}

void AlignDocument::showSequenceCount() { host_->showSequenceCount(sequenceCountText()); }

void AlignDocument::updateAlignmentLength() {
  size_t longest = 0;
  for (const auto& s : seqs) longest = std::max(longest, s->data.residues.size());
  alignLength = int32_t(longest);
  host_->updateLayout();
}

void AlignDocument::rebuildGroupMembers() {
  for (auto& g : groups) g.members.clear();
  for (const auto& s : seqs) {
    const int g = s->groupIndex;
    // An index of -1, or one past the last group, leaves the record in no group.
    if (g >= 0 && g < int(groups.size())) groups[size_t(g)].members.push_back(s.get());
  }
}

bool AlignDocument::hasConsensusRow() const {
  return std::any_of(seqs.begin(), seqs.end(), [](const auto& s) { return s->consensusRow; });
}

}  // namespace docs
