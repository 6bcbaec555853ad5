#include "contig/contigdocument.h"

#include "contig/featurepos.h"
#include "platform/dialogs.h"
#include "platform/heaptrim.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace contig {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Bases (non-gap characters) in columns 1..c.
int basesUpTo(std::string_view text, int c) {
  c = std::clamp(c, 0, int(text.size()));
  int k = 0;
  for (int i = 0; i < c; ++i) k += isGapChar(text[size_t(i)]) ? 0 : 1;
  return k;
}

// Column of the k-th base, 0 when there is none.
int columnOfBase(std::string_view text, int k) {
  if (k < 1) return 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!isGapChar(text[i]) && --k == 0) return int(i) + 1;
  return 0;
}

// Track position of the k-th track base, 0 when there is none.
int trackPosOfBase(std::string_view track, int k) {
  if (k < 1) return 0;
  for (size_t i = 0; i < track.size(); ++i)
    if (!isTrackPad(track[i]) && --k == 0) return int(i) + 1;
  return 0;
}

int trackBasesUpTo(std::string_view track, int t) {
  t = std::clamp(t, 0, int(track.size()));
  int k = 0;
  for (int i = 0; i < t; ++i) k += isTrackPad(track[size_t(i)]) ? 0 : 1;
  return k;
}

// First track base at or after position `from`, 0 when there is none.
int nextTrackBase(std::string_view track, int from) {
  for (int i = std::max(from, 1); i <= int(track.size()); ++i)
    if (!isTrackPad(track[size_t(i) - 1])) return i;
  return 0;
}

// Reads whose arrays are all there (a record filled by hand may be short of some).
int readsIn(const seqStruct& r) {
  return int(std::min({size_t(std::max(r.readCount, 0)), r.paddedStart.size(), r.paddedEnd.size(), r.readSeqs.size()}));
}

bool isDeleteCode(int ch) { return ch == kTraceDeleteCode || (ch >= 0 && ch < 256 && isGapChar(char(ch))); }

// Quality arrays must be one longer than their texts; rows added without qualities get
// "no quality" everywhere before an edit touches them.
void fitQualities(SharedText& q, size_t textLength) {
  if (q.size() == textLength + 1) return;
  std::string& s = q.edit();
  s.resize(textLength + 1, char(kNoQuality));
}

}  // namespace

// ---------------------------------------------------------------- column counts

// Column counts: for each column the votes of A, G, C, T and gaps, and how many contig
// rows reach it. One small record per column keeps an update to one cache line; 16 bits
// hold any count of the 2000 rows.
struct ContigDocument::Counts {
  enum { A, G, C, T, Gap, Other, Reach, Slots = 8 };
  struct Column {
    int16_t n[Slots];
  };
  std::vector<Column> columns;
  std::array<uint8_t, 256> kind{};
  Counts() {
    for (int b = 0; b < 256; ++b) {
      switch (plainChar(char(b))) {
        case 'A': case 'a': kind[size_t(b)] = A; break;
        case 'G': case 'g': kind[size_t(b)] = G; break;
        case 'C': case 'c': kind[size_t(b)] = C; break;
        case 'T': case 't': kind[size_t(b)] = T; break;
        case '-': case '~': case '.': kind[size_t(b)] = Gap; break;
        default: kind[size_t(b)] = Other; break;
      }
    }
  }
  // One row's text changed from `old` to `now` over [from, oldEnd) and [from, newEnd).
  void replace(std::string_view old, std::string_view now, size_t from, size_t oldEnd, size_t newEnd) {
    const size_t both = std::min(oldEnd, newEnd);
    if (columns.size() < both) columns.resize(both, Column{});
    Column* col = columns.data();
    const auto* o = reinterpret_cast<const unsigned char*>(old.data());
    const auto* n = reinterpret_cast<const unsigned char*>(now.data());
    for (size_t i = from; i < both; ++i) {
      col[i].n[kind[o[i]]] = int16_t(col[i].n[kind[o[i]]] - 1);
      col[i].n[kind[n[i]]] = int16_t(col[i].n[kind[n[i]]] + 1);
    }
    if (oldEnd > both) apply(old, both, oldEnd, -1);
    if (newEnd > both) apply(now, both, newEnd, +1);
  }
  void apply(std::string_view text, size_t from, size_t to, int sign) {
    if (columns.size() < to) columns.resize(to, Column{});
    Column* col = columns.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = from; i < to; ++i) {
      col[i].n[kind[p[i]]] = int16_t(col[i].n[kind[p[i]]] + sign);
      col[i].n[Reach] = int16_t(col[i].n[Reach] + sign);
    }
  }
};

ContigDocument::ContigDocument(plat::Dialogs* dialogs, ContigHost* host)
    : dialogs_(dialogs), host_(host), counts_(std::make_unique<Counts>()) {}

ContigDocument::~ContigDocument() {
  // A big assembly's rows are hundreds of thousands of allocations: once they are freed, what
  // the allocator keeps of them goes back to the system.
  size_t held = 0;
  for (const auto& r : rows_) {
    held += r->seqData.sequence.size() + r->editTrack.size();
    for (const docs::KeptText& t : r->readSeqs) held += t.size();
  }
  if (held < plat::kGiveBackFrom) return;
  undoStack_.clear();
  rows_.clear();
  counts_.reset();
  plat::giveBackFreedMemory();
}

void ContigDocument::setUndoCapacity(int levels) { undoCapacity_ = std::clamp(levels, 1, 500); }

void ContigDocument::message(const std::string& text) {
  if (dialogs_) dialogs_->message(plat::MessageRequest{text, "", plat::Ok, plat::Icon::None});
}

void ContigDocument::uncount(seqStruct& r) {
  if (!r.counted) return;
  const auto v = r.countedText.view();
  counts_->apply(v, 0, v.size(), -1);
  r.counted = false;
  r.countedText = SharedText();
}

void ContigDocument::syncCounts() {
  for (auto& rp : rows_) {
    seqStruct& r = *rp;
    if (!r.isContigRow()) {
      uncount(r);
      continue;
    }
    const auto now = r.seqData.sequence.view();
    if (!r.counted) {
      counts_->apply(now, 0, now.size(), +1);
    } else if (!r.countedText.sharesWith(r.seqData.sequence)) {
      // Only the changed stretch is counted again.
      const auto old = r.countedText.view();
      size_t p = 0;
      const size_t common = std::min(old.size(), now.size());
      while (p < common && old[p] == now[p]) ++p;
      size_t oldEnd = old.size(), newEnd = now.size();
      if (old.size() == now.size()) {
        while (oldEnd > p && old[oldEnd - 1] == now[newEnd - 1]) --oldEnd, --newEnd;
      }
      counts_->replace(old, now, p, oldEnd, newEnd);
    }
    r.countedText = r.seqData.sequence;
    r.counted = true;
  }
}

// ---------------------------------------------------------------- row store

int ContigDocument::indexOf(const seqStruct* r) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == r) return int(i);
  return -1;
}

// The first row carrying the flag. The flags are plain fields anyone may set, so the last
// answer is only a hint: it stands when that row still has the flag and none before it does,
// which costs the rows up to it (the standard and consensus sit at the top) instead of all.
int ContigDocument::firstFlagged(bool seqStruct::*flag, int& hint) const {
  const int n = rowCount();
  if (hint >= 0 && hint < n && (*rows_[size_t(hint)]).*flag) {
    int i = 0;
    while (i < hint && !((*rows_[size_t(i)]).*flag)) ++i;
    return hint = i;
  }
  for (int i = 0; i < n; ++i)
    if ((*rows_[size_t(i)]).*flag) return hint = i;
  return hint = -1;
}

int ContigDocument::findStandard() const { return firstFlagged(&seqStruct::isStandard, standardHint_); }

int ContigDocument::findConsensus() const { return firstFlagged(&seqStruct::isConsensus, consensusHint_); }

bool ContigDocument::addSequence(const std::string& title, SharedText sequence, const std::string& typeName,
                                 int32_t typeCode, bool addAsNew) {
  auto r = std::make_unique<seqStruct>();
  r->title = title;
  r->seqData.sequence = std::move(sequence);
  r->typeName = typeName;
  r->seqType = typeCode;
  r->seqData.type = typeCode;
  return addRow(std::move(r), addAsNew);
}

bool ContigDocument::addRow(std::unique_ptr<seqStruct> r, bool addAsNew) {
  if (rowCount() >= kMaxContigRows) {
    message("You've reached the maximum number of contigs supported: " + std::to_string(kMaxContigRows));
    showSequenceCount();
    return false;
  }
  r->seqData.inColor = sequencesInColor;
  r->counted = false;
  r->countedText = SharedText();
  if (int(r->seqData.sequence.size()) > longestRow) longestRow = int(r->seqData.sequence.size());
  if (addAsNew) r->changed = true;
  rows_.push_back(std::move(r));
  if (addAsNew) {
    if (host_) host_->updateLayout();
    modified = true;
    showSequenceCount();
  }
  return true;
}

std::string ContigDocument::sequenceCountText() const {
  int n = 0;
  for (auto& r : rows_) n += r->isContigRow() ? 1 : 0;
  return std::to_string(n) + " total contigs";
}

void ContigDocument::showSequenceCount() {
  if (host_) host_->showSequenceCount(sequenceCountText());
}

void ContigDocument::updateAlignmentLength() {
  // One pass: the consensus rows seen are cut afterwards.
  int longest = 0;
  seqStruct* consensus[2] = {nullptr, nullptr};
  bool more = false;
  for (auto& r : rows_) {
    if (!r->isConsensus) {
      longest = std::max(longest, int(r->seqData.sequence.size()));
    } else if (!consensus[0]) {
      consensus[0] = r.get();
    } else if (!consensus[1]) {
      consensus[1] = r.get();
    } else {
      more = true;
    }
  }
  longestRow = longest;
  const auto cut = [longest](seqStruct& r) {
    if (r.isConsensus && int(r.seqData.sequence.size()) > longest) r.seqData.sequence.edit().resize(size_t(longest));
  };
  if (more) {
    for (auto& r : rows_) cut(*r);
  } else {
    for (seqStruct* r : consensus)
      if (r) cut(*r);
  }
  if (host_) host_->updateLayout();
}

UndoRecord ContigDocument::deleteRows(const std::vector<int>& descendingIndexes) {
  auto rec = std::make_unique<ContigUndoRecord>();
  rec->kind = ContigUndoRecord::DeletedRows;
  if (host_) {
    std::vector<const seqStruct*> leaving;
    for (int i : descendingIndexes)
      if (validRow(i)) leaving.push_back(rows_[size_t(i)].get());
    if (!leaving.empty()) host_->rowsLeaving(leaving);
  }
  for (int i : descendingIndexes) {
    if (!validRow(i)) continue;
    uncount(*rows_[size_t(i)]);
    rec->deletedRows.push_back(std::move(rows_[size_t(i)]));
    rows_.erase(rows_.begin() + i);
    rec->deletedIndexes.push_back(i);
    ++rec->entryCount;
  }
  return rec;
}

void ContigDocument::moveRow(int from, int to) {
  if (!validRow(from) || !validRow(to) || from == to) return;
  auto r = std::move(rows_[size_t(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(r));
}

// ---------------------------------------------------------------- undo

UndoRecord ContigDocument::AddRowToUndo(UndoRecord rec, int rowIndex, int kind, int shiftPosition, int shiftAmount,
                                        int movedFrom, int movedTo) {
  if (!rec) {
    rec = std::make_unique<ContigUndoRecord>();
    rec->kind = kind;
  } else if (rec->kind != kind) {
    return nullptr;
  }
  if (kind == ContigUndoRecord::RowMoves) {
    if (rec->entryCount >= kMaxContigRows) return rec;
    rec->movedFrom.push_back(movedFrom);
    rec->movedTo.push_back(movedTo);
    ++rec->entryCount;
    return rec;
  }
  if (kind != ContigUndoRecord::RowState || !validRow(rowIndex)) return rec;
  const seqStruct& r = row(rowIndex);
  rec->rowIndex.push_back(rowIndex);
  rec->savedSequence.push_back(r.seqData.sequence);
  const bool contigRow = r.isContigRow();
  rec->savedColumnQualities.push_back(contigRow ? r.columnQualities : SharedText());
  rec->savedEditTrack.push_back(contigRow ? r.editTrack : SharedText());
  rec->savedTrackQualities.push_back(contigRow ? r.trackQualities : SharedText());
  rec->shiftPosition.push_back(contigRow ? shiftPosition : -1);
  rec->shiftAmount.push_back(contigRow ? shiftAmount : -1);
  rec->removedReadBytes.emplace_back();
  rec->savedAnnotationCounts.push_back(r.annotationCount());
  rec->savedAnnotations.push_back(r.annotations);
  rec->savedKind.push_back(r.seqType);
  rec->savedTypeName.push_back(r.typeName);
  rec->savedNucleotides.push_back(r.seqData.savedNucleotides);
  rec->savedNucleotideQualities.push_back(r.seqData.savedColumnQualities);
  ++rec->entryCount;
  return rec;
}

UndoRecord ContigDocument::entry(UndoRecord rec, int row, int shiftPosition, int shiftAmount) {
  return AddRowToUndo(std::move(rec), row, ContigUndoRecord::RowState, shiftPosition, shiftAmount, -1, -1);
}

std::vector<std::pair<int32_t, char>>* ContigDocument::removedLog(ContigUndoRecord* rec, int row) {
  if (!rec || rec->rowIndex.empty() || rec->rowIndex.back() != row) return nullptr;
  return &rec->removedReadBytes.back();
}

void ContigDocument::notifyChanged(const std::vector<int>& rows, bool all) {
  if (host_) host_->rowsChanged(rows, all);
}

void ContigDocument::PushUndo(UndoRecord rec) {
  if (!rec) return;
  // Every edit a user makes ends here, whichever window made it.
  if (rec->kind == ContigUndoRecord::RowState)
    notifyChanged(rec->rowIndex, false);
  else
    notifyChanged({}, true);
  while (!undoStack_.empty() && int(undoStack_.size()) >= undoCapacity_) undoStack_.pop_front();
  undoStack_.push_back(std::move(rec));
  if (host_) host_->setUndoEnabled(true);
}

void ContigDocument::resetUndo() {
  undoStack_.clear();
  if (host_) host_->setUndoEnabled(false);
}

void ContigDocument::restoreReads(seqStruct& r, int b, int c, const std::vector<std::pair<int32_t, char>>& removed) {
  if (b < 0) return;
  const int n = readsIn(r);
  if (c < 0) {
    // A deleted position: the reads that covered it get their byte back, the reads
    // behind it move back.
    std::vector<char> logged(size_t(n), 0);
    for (auto& [j, byte] : removed) {
      if (j < 0 || j >= n) continue;
      logged[size_t(j)] = 1;
      std::string& text = r.readSeqs[size_t(j)].edit();
      const size_t at = size_t(std::clamp(b - r.paddedStart[size_t(j)], 0, int(text.size())));
      text.insert(at, 1, byte);
      r.paddedEnd[size_t(j)] -= c;
    }
    for (int j = 0; j < n; ++j) {
      if (logged[size_t(j)] || r.paddedStart[size_t(j)] < b) continue;
      r.paddedStart[size_t(j)] -= c;
      r.paddedEnd[size_t(j)] -= c;
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    int32_t& s = r.paddedStart[size_t(j)];
    int32_t& e = r.paddedEnd[size_t(j)];
    if (s > b) {
      s -= c;
      e -= c;
    } else if (e >= b && b > 0) {
      docs::KeptText& text = r.readSeqs[size_t(j)];
      const int at = b - s - 1;  // the (b - s)-th character
      if (at >= 0 && size_t(at) < text.size()) text.edit().erase(size_t(at), size_t(c));
      e -= c;
    }
  }
}

int ContigDocument::restoreTopRecord(std::vector<int>& restored) {
  if (undoStack_.empty()) return -1;
  UndoRecord rec = std::move(undoStack_.back());
  undoStack_.pop_back();
  if (rec->kind == ContigUndoRecord::RowState) {
    // Newest entry first: a row with several entries ends at its oldest state, and each
    // entry's reads are put back from the state that followed it.
    for (int i = rec->entryCount - 1; i >= 0; --i) {
      const int ri = rec->rowIndex[size_t(i)];
      if (!validRow(ri)) continue;
      seqStruct& r = row(ri);
      r.seqData.sequence = rec->savedSequence[size_t(i)];
      if (r.isContigRow()) {
        r.columnQualities = rec->savedColumnQualities[size_t(i)];
        r.editTrack = rec->savedEditTrack[size_t(i)];
        r.trackQualities = rec->savedTrackQualities[size_t(i)];
        restoreReads(r, rec->shiftPosition[size_t(i)], rec->shiftAmount[size_t(i)], rec->removedReadBytes[size_t(i)]);
      }
      r.annotations = rec->savedAnnotations[size_t(i)];
      if (size_t(i) < rec->savedKind.size()) {
        r.seqType = r.seqData.type = rec->savedKind[size_t(i)];
        r.typeName = rec->savedTypeName[size_t(i)];
        r.seqData.savedNucleotides = rec->savedNucleotides[size_t(i)];
        r.seqData.savedColumnQualities = rec->savedNucleotideQualities[size_t(i)];
      }
      restored.push_back(ri);
    }
  } else if (rec->kind == ContigUndoRecord::DeletedRows) {
    for (int i = rec->entryCount - 1; i >= 0; --i) {
      const int at = std::clamp(rec->deletedIndexes[size_t(i)], 0, rowCount());
      rows_.insert(rows_.begin() + at, std::move(rec->deletedRows[size_t(i)]));
    }
  } else if (rec->kind == ContigUndoRecord::RowMoves) {
    for (int i = rec->entryCount - 1; i >= 0; --i) moveRow(rec->movedTo[size_t(i)], rec->movedFrom[size_t(i)]);
  }
  return rec->kind;
}

void ContigDocument::Undo() {
  if (undoStack_.empty()) {
    if (host_) host_->setUndoEnabled(false);
    return;
  }
  std::vector<int> restored;
  const int kind = restoreTopRecord(restored);
  if (kind == ContigUndoRecord::RowState) {
    updateAlignmentLength();
    UpdateConsensusRange(1, longestRow);
    for (int ri : restored) UpdateSummaryRows(ri, ri);
  } else if (kind == ContigUndoRecord::DeletedRows) {
    updateAlignmentLength();
    UpdateConsensusRange(1, longestRow);
    UpdateSummaryRows(0, rowCount() - 1);
  }
  notifyChanged(restored, kind != ContigUndoRecord::RowState);
  if (host_) {
    host_->repaintSequences();
    host_->layoutSummaryPanel();
    if (undoStack_.empty()) host_->setUndoEnabled(false);
  }
}

// ---------------------------------------------------------------- base edits

bool ContigDocument::askStandardChange() {
  if (!dialogs_) return false;
  return dialogs_->message(plat::MessageRequest{
             "Warning:  this change will alter your STANDARD.\nAre you sure you want to do this?", "Confirmation",
             plat::Yes | plat::No, plat::Icon::Question}) == plat::Yes;
}

void ContigDocument::RefreshTraceWindowsOfRow(int row) {
  if (host_ && validRow(row)) host_->refreshTraceWindowsOfRow(rows_[size_t(row)].get());
}

void ContigDocument::insertTrackPos(seqStruct& r, int t, char ch, unsigned char quality) {
  r.editTrack.edit().insert(size_t(t) - 1, 1, ch);
  r.trackQualities.edit().insert(size_t(t), 1, char(quality));
  const int n = readsIn(r);
  for (int j = 0; j < n; ++j) {
    int32_t& s = r.paddedStart[size_t(j)];
    int32_t& e = r.paddedEnd[size_t(j)];
    if (t < s) {
      ++s;
      ++e;
    } else if (t <= e) {
      std::string& text = r.readSeqs[size_t(j)].edit();
      text.insert(std::min(size_t(t - s), text.size()), 1, '*');
      ++e;
    }
  }
}

void ContigDocument::deleteTrackPos(seqStruct& r, int t, std::vector<std::pair<int32_t, char>>* removed) {
  r.editTrack.edit().erase(size_t(t) - 1, 1);
  r.trackQualities.edit().erase(size_t(t), 1);
  const int n = readsIn(r);
  for (int j = 0; j < n; ++j) {
    int32_t& s = r.paddedStart[size_t(j)];
    int32_t& e = r.paddedEnd[size_t(j)];
    if (t < s) {
      --s;
      --e;
    } else if (t <= e) {
      docs::KeptText& text = r.readSeqs[size_t(j)];
      const size_t at = size_t(t - s);
      if (at < text.size()) {
        if (removed) removed->emplace_back(j, text.view()[at]);
        text.edit().erase(at, 1);
      }
      --e;
    }
  }
}

void ContigDocument::ShiftQualities(int row, int first, int newLength, int oldLength, int count, int mode) {
  if (!validRow(row)) return;
  seqStruct& r = this->row(row);
  if (!r.isContigRow() || newLength < 0 || count < 0) return;
  const SharedText old = r.columnQualities;
  auto oldAt = [&](int i) { return i >= 0 && i <= oldLength ? char(qualityAt(old, size_t(i))) : char(kNoQuality); };
  std::string q(size_t(newLength) + 1, char(kNoQuality));
  q[0] = old.empty() ? char(0) : old[0];
  for (int j = 1; j <= newLength; ++j) {
    if (j < first) q[size_t(j)] = oldAt(j);
    else if (mode == 0) q[size_t(j)] = oldAt(j + count);
    else if (j >= first + count) q[size_t(j)] = oldAt(j - count);
  }
  r.columnQualities = std::move(q);
}

void ContigDocument::InsertGapColumns(int row, int column, int count) {
  if (!validRow(row) || count < 1 || column < 1) return;
  auto& text = this->row(row).seqData.sequence;
  const int oldLength = int(text.size());
  column = std::min(column, oldLength + 1);
  text.edit().insert(size_t(column) - 1, size_t(count), '~');
  ShiftQualities(row, column, oldLength + count, oldLength, count, 1);
  ShiftAnnotations(row, ShiftInsert, count, column);
}

void ContigDocument::CutGapColumns(int row, int first, int count) {
  if (!validRow(row) || count < 1) return;
  const int L = int(this->row(row).seqData.sequence.size());
  if (first < 1 || first > L) return;
  cutColumns(row, first, std::min(count, L - first + 1));
}

void ContigDocument::insertColumn(int row, int column, char ch) {
  auto& text = this->row(row).seqData.sequence;
  const int oldLength = int(text.size());
  text.edit().insert(size_t(column) - 1, 1, ch);
  ShiftQualities(row, column, oldLength + 1, oldLength, 1, 1);
  ShiftAnnotations(row, ShiftInsert, 1, column);
}

void ContigDocument::cutColumns(int row, int first, int count) {
  auto& text = this->row(row).seqData.sequence;
  const int oldLength = int(text.size());
  text.edit().erase(size_t(first) - 1, size_t(count));
  ShiftQualities(row, first, oldLength - count, oldLength, count, 0);
  ShiftAnnotations(row, ShiftDelete, count, first);
}

void ContigDocument::setEditedQuality(seqStruct& r, int t, int column, bool convert) {
  if (!convert) return;
  const char q = char(editQuality & 0xFF);
  if (t >= 1 && size_t(t) < r.trackQualities.size()) r.trackQualities.edit()[size_t(t)] = q;
  if (column >= 1 && size_t(column) < r.columnQualities.size()) r.columnQualities.edit()[size_t(column)] = q;
}

UndoRecord ContigDocument::overwrite(int row, int column, char ch, bool convert, UndoRecord rec, bool withUndo) {
  if (!validRow(row)) return rec;
  seqStruct& r = this->row(row);
  const int L = int(r.seqData.sequence.size());
  if (column < 1 || column > L) return rec;
  if (rec && rec->kind != ContigUndoRecord::RowState) return nullptr;
  if (r.isConsensus) {
    if (!withUndo) return rec;
    rec = entry(std::move(rec), row);
    RefreshTraceWindowsOfRow(row);
    return rec;
  }
  if (r.isStandard) {
    if (!withUndo || !askStandardChange()) return rec;
    rec = entry(std::move(rec), row);
    r.seqData.sequence.edit()[size_t(column) - 1] = ch;
    return rec;
  }
  fitQualities(r.columnQualities, size_t(L));
  fitQualities(r.trackQualities, r.editTrack.size());
  const bool chGap = isGapChar(ch);
  const auto text = r.seqData.sequence.view();
  const char q = char(editQuality & 0xFF);
  if (isGapChar(text[size_t(column) - 1])) {
    if (chGap) return rec;
    const int k = basesUpTo(text, column - 1);
    int t = 1;
    if (k > 0) {
      const int p = trackPosOfBase(r.editTrack.view(), k);
      t = p ? p + 1 : int(r.editTrack.size()) + 1;
    }
    const char slot = t <= int(r.editTrack.size()) ? r.editTrack[size_t(t) - 1] : '\0';
    if (slot == '^' || (slot == '*' && withUndo)) {
      if (withUndo) rec = entry(std::move(rec), row);
      r.editTrack.edit()[size_t(t) - 1] = slot == '*' ? storedForm(ch) : plainChar(ch);
      setEditedQuality(r, t, column, convert);
    } else {
      if (withUndo) rec = entry(std::move(rec), row, t + 1, 1);
      insertTrackPos(r, t, storedForm(ch), convert ? static_cast<unsigned char>(q) : kNoQuality);
      if (convert) r.columnQualities.edit()[size_t(column)] = q;
    }
    r.seqData.sequence.edit()[size_t(column) - 1] = ch;
  } else {
    const int t = trackPosOfBase(r.editTrack.view(), basesUpTo(text, column));
    if (t == 0) return rec;  // the row's track has fewer bases than its text
    const char held = r.editTrack[size_t(t) - 1];
    if (isEditedByte(held)) {
      if (chGap) {
        if (withUndo) rec = entry(std::move(rec), row, t, -1);
        deleteTrackPos(r, t, withUndo ? removedLog(rec.get(), row) : nullptr);
        r.columnQualities.edit()[size_t(column)] = char(kNoQuality);
      } else {
        if (withUndo) rec = entry(std::move(rec), row);
        r.editTrack.edit()[size_t(t) - 1] = storedForm(ch);
        setEditedQuality(r, t, column, convert);
      }
    } else {
      if (withUndo) rec = entry(std::move(rec), row);
      if (chGap) {
        r.editTrack.edit()[size_t(t) - 1] = '^';
        r.trackQualities.edit()[size_t(t)] = char(kNoQuality);
        r.columnQualities.edit()[size_t(column)] = char(kNoQuality);
      } else {
        r.editTrack.edit()[size_t(t) - 1] = plainChar(ch);
        setEditedQuality(r, t, column, convert);
      }
    }
    r.seqData.sequence.edit()[size_t(column) - 1] = ch;
  }
  if (withUndo) RefreshTraceWindowsOfRow(row);
  return rec;
}

UndoRecord ContigDocument::OverwriteBase(int row, int column, char ch, bool convert, UndoRecord rec) {
  return overwrite(row, column, ch, convert, std::move(rec), true);
}

void ContigDocument::OverwriteBaseNoUndo(int row, int column, char ch, bool convert) {
  overwrite(row, column, ch, convert, nullptr, false);
}

UndoRecord ContigDocument::InsertBase(int row, int column, char ch, bool convert, UndoRecord rec) {
  if (!validRow(row)) return rec;
  seqStruct& r = this->row(row);
  const int L = int(r.seqData.sequence.size());
  if (column < 1 || column > L + 1) return rec;
  if (rec && rec->kind != ContigUndoRecord::RowState) return nullptr;
  if (r.isConsensus) {
    rec = entry(std::move(rec), row);
    RefreshTraceWindowsOfRow(row);
    return rec;
  }
  if (r.isStandard) {
    if (!askStandardChange()) return rec;
    rec = entry(std::move(rec), row);
    insertColumn(row, column, ch);
    return rec;
  }
  fitQualities(r.columnQualities, size_t(L));
  fitQualities(r.trackQualities, r.editTrack.size());
  const char q = char(editQuality & 0xFF);
  if (isGapChar(ch)) {
    rec = entry(std::move(rec), row);
    insertColumn(row, column, ch);
  } else {
    const int k = basesUpTo(r.seqData.sequence.view(), column - 1);
    int t = 1;
    if (k > 0) {
      const int p = trackPosOfBase(r.editTrack.view(), k);
      t = p ? p + 1 : int(r.editTrack.size()) + 1;
    }
    const char slot = t <= int(r.editTrack.size()) ? r.editTrack[size_t(t) - 1] : '\0';
    if (slot == '^') {
      rec = entry(std::move(rec), row);
      r.editTrack.edit()[size_t(t) - 1] = plainChar(ch);
      insertColumn(row, column, ch);
      setEditedQuality(r, t, column, convert);
    } else {
      rec = entry(std::move(rec), row, t + 1, 1);
      insertTrackPos(r, t, storedForm(ch), convert ? static_cast<unsigned char>(q) : kNoQuality);
      insertColumn(row, column, ch);
      if (convert) r.columnQualities.edit()[size_t(column)] = q;
    }
  }
  RefreshTraceWindowsOfRow(row);
  return rec;
}

UndoRecord ContigDocument::deleteColumns(int row, int first, int count, UndoRecord rec, DeleteUndo mode) {
  const bool withUndo = mode != DeleteUndo::None;
  // Into a caller's record: the row's first entry holds its text and track; later ones are only
  // needed where reads change (an inserted base's position goes).
  const auto rowHasEntry = [&] { return rec && !rec->rowIndex.empty() && rec->rowIndex.back() == row; };
  if (!validRow(row) || count < 1) return rec;
  seqStruct& r = this->row(row);
  const int L = int(r.seqData.sequence.size());
  if (first < 1 || first > L || count > L - first + 1) return rec;
  if (rec && rec->kind != ContigUndoRecord::RowState) return nullptr;
  if (!r.isContigRow()) {
    if (withUndo && !(mode == DeleteUndo::Into && rowHasEntry())) rec = entry(std::move(rec), row);
    cutColumns(row, first, count);
    if (withUndo) RefreshTraceWindowsOfRow(row);
    return rec;
  }
  fitQualities(r.columnQualities, size_t(L));
  fitQualities(r.trackQualities, r.editTrack.size());
  std::vector<int> marks;  // assembled bases that become '^' when the range is cut
  int range = 0;           // columns first..first+range-1 are still to be cut
  bool lastWasInserted = false;
  auto flush = [&]() {
    if (withUndo && !(mode == DeleteUndo::Into && rowHasEntry())) rec = entry(std::move(rec), row);
    if (!marks.empty()) {
      std::string& track = r.editTrack.edit();
      for (int p : marks) track[size_t(p) - 1] = '^';
    }
    cutColumns(row, first, range);
    marks.clear();
    range = 0;
  };
  const int k0 = basesUpTo(r.seqData.sequence.view(), first - 1);
  int p = nextTrackBase(r.editTrack.view(), k0 ? trackPosOfBase(r.editTrack.view(), k0) + 1 : 1);
  for (int i = 0; i < count; ++i) {
    const int column = first + range;
    lastWasInserted = false;
    if (isGapChar(r.seqData.sequence[size_t(column) - 1]) || p == 0) {
      ++range;
      continue;
    }
    if (!isEditedByte(r.editTrack[size_t(p) - 1])) {
      marks.push_back(p);
      ++range;
      p = nextTrackBase(r.editTrack.view(), p + 1);
      continue;
    }
    // A base the user inserted: its track position goes, so it has its own record.
    if (range > 0) {
      flush();
      if (mode == DeleteUndo::Push) PushUndo(std::move(rec));
    }
    if (withUndo) rec = entry(std::move(rec), row, p, -1);
    deleteTrackPos(r, p, withUndo ? removedLog(rec.get(), row) : nullptr);
    if (mode == DeleteUndo::Push) PushUndo(std::move(rec));
    cutColumns(row, first, 1);
    p = nextTrackBase(r.editTrack.view(), p);
    lastWasInserted = true;
  }
  if (range > 0) flush();
  if (withUndo) RefreshTraceWindowsOfRow(row);
  if (lastWasInserted && mode == DeleteUndo::Push) return nullptr;
  return rec;
}

UndoRecord ContigDocument::DeleteColumns(int row, int first, int count, UndoRecord rec) {
  return deleteColumns(row, first, count, std::move(rec), DeleteUndo::Push);
}

UndoRecord ContigDocument::DeleteColumnsIntoRecord(int row, int first, int count, UndoRecord rec) {
  return deleteColumns(row, first, count, std::move(rec), DeleteUndo::Into);
}

void ContigDocument::DeleteColumnsNoUndo(int row, int first, int count) {
  deleteColumns(row, first, count, nullptr, DeleteUndo::None);
}

UndoRecord ContigDocument::EditBaseFromTrace(const seqStruct* record, int trackPos, int ch, bool convert,
                                             UndoRecord rec) {
  const int row = indexOf(record);
  if (row < 0) return rec;
  seqStruct& r = this->row(row);
  const int T = int(r.editTrack.size());
  if (!r.isContigRow() || trackPos < 1 || trackPos > T) return rec;
  if (rec && rec->kind != ContigUndoRecord::RowState) return nullptr;
  const int L = int(r.seqData.sequence.size());
  fitQualities(r.columnQualities, size_t(L));
  fitQualities(r.trackQualities, size_t(T));
  const int t = trackPos;
  const char held = r.editTrack[size_t(t) - 1];
  const int k = trackBasesUpTo(r.editTrack.view(), t);
  if (k == 0) return rec;  // a pad before the row's first base
  int c = columnOfBase(r.seqData.sequence.view(), k);
  if (c == 0) return rec;  // the track has more bases than the text
  const bool del = isDeleteCode(ch);
  if (!del && !(ch > 0 && ch < 128 && isBaseLetter(char(ch)))) return rec;  // only a base goes into the row
  const char base = char(ch);
  if (isTrackPad(held) && c < L && isGapChar(r.seqData.sequence[size_t(c)])) ++c;
  const auto fill = [&](char was) { return was == '*' ? storedForm(base) : plainChar(base); };
  if (isTrackPad(held)) {
    if (del) return rec;
    rec = entry(std::move(rec), row);
    if (isGapChar(r.seqData.sequence[size_t(c) - 1])) {
      r.seqData.sequence.edit()[size_t(c) - 1] = base;
    } else {
      ++c;
      insertColumn(row, c, base);
    }
    r.editTrack.edit()[size_t(t) - 1] = fill(held);
    setEditedQuality(r, t, c, convert);
  } else if (isEditedByte(held)) {
    if (del) {
      rec = entry(std::move(rec), row, t, -1);
      deleteTrackPos(r, t, removedLog(rec.get(), row));
      cutColumns(row, c, 1);
    } else {
      rec = entry(std::move(rec), row);
      r.seqData.sequence.edit()[size_t(c) - 1] = base;
      r.editTrack.edit()[size_t(t) - 1] = storedForm(base);
      setEditedQuality(r, t, c, convert);
    }
  } else {
    rec = entry(std::move(rec), row);
    if (del) {
      cutColumns(row, c, 1);
      r.trackQualities.edit()[size_t(t)] = char(kNoQuality);
      r.editTrack.edit()[size_t(t) - 1] = '^';
    } else {
      r.seqData.sequence.edit()[size_t(c) - 1] = base;
      r.editTrack.edit()[size_t(t) - 1] = plainChar(base);
      setEditedQuality(r, t, c, convert);
    }
  }
  // A base typed in a review window is a user's change of the contig, as one typed here.
  r.changed = true;
  modified = true;
  updateAlignmentLength();
  UpdateConsensusRange(c, c);
  UpdateSummaryRows(row, row);
  RefreshTraceWindowsOfRow(row);
  return rec;
}

int ContigDocument::ReadPosToColumn(const seqStruct* record, int row, int trackPos) const {
  if (record) row = indexOf(record);
  if (!validRow(row)) return -1;
  const seqStruct& r = this->row(row);
  if (!r.isContigRow()) return -1;
  const int T = int(r.editTrack.size());
  if (T == 0) return 0;
  const int p = std::clamp(trackPos, 1, T);
  if (isTrackPad(r.editTrack[size_t(p) - 1])) return -1;
  return std::max(columnOfBase(r.seqData.sequence.view(), trackBasesUpTo(r.editTrack.view(), p)), 1);
}

int ContigDocument::ColumnToTrackPos(int row, int column) const {
  if (!validRow(row)) return -1;
  const seqStruct& r = this->row(row);
  const int T = int(r.editTrack.size());
  if (!r.isContigRow() || T == 0) return -1;
  const auto text = r.seqData.sequence.view();
  const int k = basesUpTo(text, column);
  const bool onBase = column >= 1 && column <= int(text.size()) && !isGapChar(text[size_t(column) - 1]);
  int t = trackPosOfBase(r.editTrack.view(), onBase ? k : k + 1);
  if (t == 0) t = T;
  return std::clamp(t, 1, T);
}

int ContigDocument::ColumnToReadPos(int row, int column) const { return ColumnToTrackPos(row, column); }

int ContigDocument::ColumnToConsensusPos(int row, int column) const {
  const int t = ColumnToTrackPos(row, column);
  if (t < 0) return -1;
  const seqStruct& r = this->row(row);
  int n = 0;
  for (int i = 0; i < t; ++i) {
    const char c = r.editTrack[size_t(i)];
    n += (c != '*' && !isEditedByte(c)) ? 1 : 0;
  }
  return std::clamp(n, 1, int(r.editTrack.size()));
}

// ---------------------------------------------------------------- consensus

// The smallest count whose share of `total` reaches the threshold (total + 1 when none
// does), worked out with the same division the rule is stated in.
int32_t ContigDocument::leastWinningCount(int32_t total) const {
  if (total <= 0) return 1;
  if (leastThreshold_ != consensusThreshold) {
    leastWinning_.clear();
    leastThreshold_ = consensusThreshold;
  }
  if (size_t(total) >= leastWinning_.size()) {
    size_t t = leastWinning_.size();
    leastWinning_.resize(size_t(total) + 1);
    for (; t < leastWinning_.size(); ++t) {
      int32_t k = 0;
      while (k <= int32_t(t) && !(t > 0 && double(k) / double(t) >= consensusThreshold)) ++k;
      leastWinning_[t] = k;
    }
  }
  return leastWinning_[size_t(total)];
}

char ContigDocument::consensusColumn(int column) {
  syncCounts();
  const int s = findStandard();
  return consensusAt(column, s >= 0 ? &row(s).seqData.sequence : nullptr);
}

char ContigDocument::consensusAt(int column, const SharedText* standard) const {
  char c = nonConsensusChar;
  if (column >= 1) consensusInto(&c, column, column, standard);
  return c;
}

// The column rule over columns first..last, written to out[0..last-first].
void ContigDocument::consensusInto(char* out, int first, int last, const SharedText* standard) const {
  static constexpr char letters[5] = {'A', 'G', 'C', 'T', '-'};
  // Candidate of a standard's character: A, G, C, T, any gap; -1 for others.
  static const auto candidateOf = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int b = 0; b < 256; ++b) {
      const char c = upper(plainChar(char(b)));
      const char* at = std::char_traits<char>::find(letters, 4, c);
      if (at) t[size_t(b)] = int8_t(at - letters);
      if (isGapChar(c)) t[size_t(b)] = 4;
    }
    return t;
  }();
  const int candidates = includeGapsInConsensus ? 5 : 4;
  leastWinningCount(rowCount());  // sizes the table for every total below
  const int32_t* least = leastWinning_.data();
  const auto& columns = counts_->columns;
  const std::string_view stdText = standard ? standard->view() : std::string_view();
  for (int col = first; col <= last; ++col) {
    const size_t i = size_t(col) - 1;
    char result = nonConsensusChar;
    if (i < columns.size()) {
      const int16_t* n = columns[i].n;
      const int reach = n[Counts::Reach];
      const int total = countGapsForConsensus ? reach : reach - n[Counts::Gap];
      if (total > 0) {
        const int need = total < int(leastWinning_.size()) ? least[total] : leastWinningCount(total);
        int w = -1, winner = -1;
        for (int j = 0; j < candidates; ++j) {
          const int c = n[j];
          const bool better = (c >= need) & (c > w);
          w = better ? c : w;
          winner = better ? j : winner;
        }
        if (winner >= 0) {
          result = letters[winner];
          // Among tied winners the standard's base wins.
          if (i < stdText.size()) {
            const int sc = candidateOf[static_cast<unsigned char>(stdText[i])];
            if (sc >= 0 && sc < candidates && n[sc] == w) result = letters[sc];
          }
        }
      }
    }
    out[col - first] = result;
  }
}

void ContigDocument::ComputeConsensus() {
  syncCounts();
  int L = 0;
  for (auto& r : rows_) L = std::max(L, int(r->seqData.sequence.size()));
  const int s = findStandard();
  const SharedText* standard = s >= 0 ? &row(s).seqData.sequence : nullptr;
  std::string text(size_t(L), ' ');
  if (L > 0) consensusInto(text.data(), 1, L, standard);
  if (!addSequence("consensus", std::move(text), "DNA", 1, false)) return;
  seqStruct& cons = row(rowCount() - 1);
  cons.isConsensus = true;
  cons.joinLevel = 1;
  if (rowCount() > 2 && rows_[0]->isStandard) moveRow(rowCount() - 1, 1);
}

void ContigDocument::UpdateConsensusRange(int first, int last) {
  const int ci = findConsensus();
  if (ci < 0) {
    ComputeConsensus();
    return;
  }
  syncCounts();
  first = std::max(first, 1);
  if (last >= first) {
    const int s = findStandard();
    const SharedText* standard = s >= 0 ? &row(s).seqData.sequence : nullptr;
    std::string& text = row(ci).seqData.sequence.edit();
    // Columns past the text's end are appended to it.
    const int inText = std::min(last, int(text.size()));
    if (first <= inText) consensusInto(text.data() + first - 1, first, inText, standard);
    if (last > inText) {
      std::string tail(size_t(last - std::max(first, inText + 1) + 1), ' ');
      consensusInto(tail.data(), std::max(first, inText + 1), last, standard);
      text += tail;
    }
  }
  if (host_) host_->refreshRow(ci);
}

// ---------------------------------------------------------------- summary figures

namespace {

// Byte classes of the figure scans, looked up instead of tested one by one.
struct FigureTables {
  std::array<uint8_t, 256> counted{};   // a track byte that counts as a base
  std::array<uint8_t, 256> inserted{};  // a typed base other than '?'
  std::array<uint8_t, 256> gap{};
  std::array<uint8_t, 256> unknown{};   // '?' plain or typed
  std::array<char, 256> upperPlain{};   // the upper-cased plain character
  FigureTables() {
    for (int b = 0; b < 256; ++b) {
      const char c = char(b);
      counted[size_t(b)] = !(c == '*' || c == '^' || c == '?' || b == kStoredQuestion);
      inserted[size_t(b)] = isEditedByte(c) && b != kStoredQuestion;
      gap[size_t(b)] = isGapChar(c);
      unknown[size_t(b)] = c == '?' || b == kStoredQuestion;
      upperPlain[size_t(b)] = upper(plainChar(c));
    }
  }
};
const FigureTables& tables() {
  static const FigureTables t;
  return t;
}
inline uint8_t u8(char c) { return static_cast<uint8_t>(c); }

}  // namespace

// Length, typed insertions, deletions and the average quality in one pass over the track.
ContigDocument::TrackFigures ContigDocument::trackFigures(int row) const {
  TrackFigures f;
  const seqStruct& r = this->row(row);
  const auto track = r.editTrack.view();
  const auto q = r.trackQualities.view();
  const auto& t = tables();
  int64_t sum = 0;
  int qualities = 0;
  for (size_t i = 0; i < track.size(); ++i) {
    const uint8_t c = u8(track[i]);
    const uint8_t qi = i + 1 < q.size() ? u8(q[i + 1]) : kNoQuality;
    const int counted = t.counted[c];
    f.length += counted;
    f.insertions += t.inserted[c];
    f.deletions += c == '^';
    const int take = counted & (qi < 128);
    sum += take * qi;
    qualities += take;
  }
  f.averageQuality = qualities ? double(sum) / qualities : std::nan("");
  return f;
}

int ContigDocument::SummaryLength(int row) const {
  if (!validRow(row) || !this->row(row).isContigRow()) return kNoFigure;
  return trackFigures(row).length;
}

double ContigDocument::AverageQuality(int row) const {
  if (!validRow(row) || !this->row(row).isContigRow()) return kNoFigure;
  return trackFigures(row).averageQuality;
}

int ContigDocument::SummaryChanges(int row) const {
  if (!validRow(row) || !this->row(row).isContigRow()) return kNoFigure;
  const auto E = this->row(row).editTrack.view();
  const auto C = this->row(row).assemblyConsensus.view();
  const auto& t = tables();
  size_t i = 0, j = 0;
  int changes = 0;
  while (i < E.size() && j < C.size()) {
    while (i < E.size()) {
      const char b = E[i];
      if (b == '*' || isEditedByte(b)) {
        ++i;
      } else if (b == '^') {
        if (j < C.size()) ++j;
        ++i;
      } else {
        break;
      }
    }
    if (i < E.size() && j < C.size()) changes += t.upperPlain[u8(E[i])] != t.upperPlain[u8(C[j])];
    ++i;
    ++j;
  }
  return changes;
}

int ContigDocument::SummaryInsertions(int row) const {
  if (!validRow(row) || !this->row(row).isContigRow()) return kNoFigure;
  return trackFigures(row).insertions;
}

int ContigDocument::SummaryDeletions(int row) const {
  if (!validRow(row) || !this->row(row).isContigRow()) return kNoFigure;
  return trackFigures(row).deletions;
}

int ContigDocument::ApparentInsertions(int row) const {
  const int s = findStandard();
  if (!validRow(row) || !this->row(row).isContigRow() || s < 0) return kNoFigure;
  const auto R = this->row(row).seqData.sequence.view();
  const auto S = this->row(s).seqData.sequence.view();
  const auto& t = tables();
  auto insertedAt = [&](size_t i) {
    return i < R.size() && t.gap[u8(S[i])] && !t.gap[u8(R[i])] && !t.unknown[u8(R[i])];
  };
  size_t i = 0;
  while (i < S.size() && t.gap[u8(S[i])]) ++i;
  int n = 0;
  while (i < S.size()) {
    if (insertedAt(i)) {
      ++n;
      while (i < S.size() && insertedAt(i)) ++i;
    }
    ++i;  // the column after a run is passed over
  }
  return n;
}

int ContigDocument::ApparentDeletions(int row) const {
  const int s = findStandard();
  if (!validRow(row) || !this->row(row).isContigRow() || s < 0) return kNoFigure;
  const auto R = this->row(row).seqData.sequence.view();
  const auto S = this->row(s).seqData.sequence.view();
  const auto& t = tables();
  auto deletedAt = [&](size_t i) { return t.gap[u8(R[i])] && i < S.size() && !t.gap[u8(S[i])]; };
  size_t i = 0;
  while (i < S.size() && t.gap[u8(S[i])]) ++i;
  int n = 0;
  while (i < R.size()) {
    if (deletedAt(i)) {
      ++n;
      while (i < R.size() && deletedAt(i)) ++i;
      while (i < R.size() && t.gap[u8(R[i])]) ++i;
    } else {
      ++i;
    }
  }
  return n;
}

namespace {

// One column of the identity rule, reference byte x against row byte y: bit 0 when the
// column counts, bit 1 when it is also identical. Byte arithmetic instead of table lookups,
// so the compiler runs many columns at a time.
inline uint8_t identityColumn(uint8_t x, uint8_t y) {
  const uint8_t gapX = (x == '-') | (x == '~') | (x == '.');
  const uint8_t skipY = (y == '-') | (y == '~') | (y == '.') | (y == '?') | (y == kStoredQuestion);
  uint8_t px = x >= 128 ? uint8_t(256 - x) : x, py = y >= 128 ? uint8_t(256 - y) : y;
  px = uint8_t(px - (uint8_t(px - 'a') < 26 ? 32 : 0));
  py = uint8_t(py - (uint8_t(py - 'a') < 26 ? 32 : 0));
  const uint8_t counts = uint8_t(1 ^ (gapX & skipY));
  return uint8_t(counts | (counts & (px == py)) << 1);
}

}  // namespace

double ContigDocument::identityTo(int row, int reference) const {
  if (!validRow(row) || !this->row(row).isContigRow() || reference < 0) return kNoFigure;
  const auto A = this->row(reference).seqData.sequence.view();
  const auto B = this->row(row).seqData.sequence.view();
  const auto& t = tables();
  const auto* a = reinterpret_cast<const uint8_t*>(A.data());
  const auto* b = reinterpret_cast<const uint8_t*>(B.data());
  const size_t m = std::min(A.size(), B.size());
  int64_t compared = 0, identical = 0;
  constexpr size_t kRun = 32;  // byte counters of a run cannot overflow
  size_t i = 0;
  for (; i + kRun <= m; i += kRun) {
    uint8_t differ = 0;
    for (size_t k = 0; k < kRun; ++k) differ |= a[i + k] ^ b[i + k];
    if (!differ) {
      // Equal bytes count, and match, unless they are gaps.
      int gaps = 0;
      for (size_t k = 0; k < kRun; ++k) gaps += isGapChar(char(a[i + k]));
      compared += int(kRun) - gaps;
      identical += int(kRun) - gaps;
      continue;
    }
    uint8_t runCompared = 0, runIdentical = 0;
    for (size_t k = 0; k < kRun; ++k) {
      const uint8_t v = identityColumn(a[i + k], b[i + k]);
      runCompared = uint8_t(runCompared + (v & 1));
      runIdentical = uint8_t(runIdentical + (v >> 1));
    }
    compared += runCompared;
    identical += runIdentical;
  }
  for (; i < m; ++i) {
    const uint8_t v = identityColumn(a[i], b[i]);
    compared += v & 1;
    identical += v >> 1;
  }
  const auto longer = A.size() > B.size() ? A : B;
  for (size_t k = m; k < longer.size(); ++k) compared += !t.gap[u8(longer[k])];
  return compared ? double(identical) / double(compared) * 100.0 : std::nan("");
}

double ContigDocument::IdentityToStandard(int row) const { return identityTo(row, findStandard()); }
double ContigDocument::IdentityToConsensus(int row) const { return identityTo(row, findConsensus()); }

std::string formatFigure(double value) {
  if (std::isnan(value)) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", std::round(value * 10.0) / 10.0);
  return buf;
}

void ContigDocument::UpdateSummaryRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, rowCount() - 1);
  for (int i = first; i <= last; ++i) {
    auto& labels = row(i).summaryLabels;
    auto setInt = [&](int at, int v) {
      if (v != kNoFigure) labels[size_t(at)] = std::to_string(v);
    };
    auto setReal = [&](int at, double v) {
      if (v != kNoFigure) labels[size_t(at)] = formatFigure(v);
    };
    if (row(i).isContigRow()) {
      const TrackFigures f = trackFigures(i);
      setInt(0, f.length);
      setInt(4, SummaryChanges(i));
      setInt(5, f.insertions);
      setInt(6, f.deletions);
      setInt(7, ApparentInsertions(i));
      setInt(8, ApparentDeletions(i));
      setReal(1, f.averageQuality);
    }
    setReal(2, IdentityToStandard(i));
    setReal(3, IdentityToConsensus(i));
  }
}

// ---------------------------------------------------------------- feature positions

void ContigDocument::AlignPosFromTruePos(int row) {
  if (!validRow(row)) return;
  featureColumnsFromTrue(this->row(row).seqData.sequence.view(), this->row(row).annotations);
}

void ContigDocument::TruePosFromAlignPos(int row) {
  if (!validRow(row)) return;
  featureTrueFromColumns(this->row(row).seqData.sequence.view(), this->row(row).annotations);
}

void ContigDocument::ShiftAnnotations(int row, int kind, int count, int column) {
  if (!validRow(row)) return;
  seqStruct& r = this->row(row);
  if (r.isConsensus || r.annotations.empty()) return;
  bool reached = false;
  for (auto& f : r.annotations) reached = reached || f.alignStart >= column || f.alignEnd >= column;
  shiftFeatureColumns(r.annotations, kind, count, column);
  // A base inserted before a feature moves its residue numbers as well as its columns.
  if (reached) TruePosFromAlignPos(row);
}

}  // namespace contig
