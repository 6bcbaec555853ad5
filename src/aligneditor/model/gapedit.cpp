/*
 * Edits the gaps of alignment rows: clicks add or remove one gap at a column, and slides or drags
 * move a selected block sideways. A free move right inserts gaps before the block and takes
 * unlocked gaps after it; a free move left takes gaps before it and puts them back behind it.
 * moveRightInRow and moveLeftInRow rewrite the rows and shift their features, while their callers
 * decide how far a row may go. slideSelection looks at no anchors, so checkSlide must come first;
 * dragStep checks them itself.
 */
#include "aligneditor/model/gapedit.h"

#include "aligneditor/model/annotations.h"

#include <algorithm>
#include <climits>
#include <string>

namespace aledit {

// Keeps each row once and the lowest column reported. A firstColumn of 0 means that nothing was
// added yet, so a column below 1 is raised to 1 first.
void Changed::add(int row, int column) {
  if (!has(row)) rows.push_back(row);
  column = std::max(1, column);
  firstColumn = firstColumn == 0 ? column : std::min(firstColumn, column);
}

bool Changed::has(int row) const { return std::find(rows.begin(), rows.end(), row) != rows.end(); }

// Both characters are unlocked gaps, so a later move can take back the gaps an earlier one made.
char createdGap(int residueClass) { return residueClass == docs::ClassStructureMask ? '.' : '~'; }

// Scans the whole list, so the anchors need no order. The result 0 stands for no anchor, and
// callers test it as false.
int anchorAtOrAfter(const docs::AlignDocument& doc, int column) {
  int best = 0;
  for (const auto& a : doc.anchors)
    if (a.anchoredColumn >= column && (best == 0 || a.anchoredColumn < best)) best = a.anchoredColumn;
  return best;
}

int anchorAfter(const docs::AlignDocument& doc, int column) { return anchorAtOrAfter(doc, column + 1); }

int anchorBefore(const docs::AlignDocument& doc, int column) {
  int best = 0;
  for (const auto& a : doc.anchors)
    if (a.anchoredColumn < column && a.anchoredColumn > best) best = a.anchoredColumn;
  return best;
}

bool anchorWithin(const docs::AlignDocument& doc, int first, int last) {
  return std::any_of(doc.anchors.begin(), doc.anchors.end(),
                     [&](const docs::Anchor& a) { return a.anchoredColumn >= first && a.anchoredColumn <= last; });
}

namespace {

int textLength(const docs::seqStruct& rec) { return int(rec.data.residues.size()); }

// Unlocked gaps among columns from..to (to clamped to the text), at most `stop` of them.
int countRight(std::string_view text, int from, int to, int stop) {
  to = std::min(to, int(text.size()));
  int n = 0;
  for (int c = std::max(1, from); c <= to && n < stop; ++c) n += isUnlockedGap(text[size_t(c) - 1]) ? 1 : 0;
  return n;
}

// The same walking left from `from` down to `to`.
int countLeft(std::string_view text, int from, int to, int stop) {
  from = std::min(from, int(text.size()));
  int n = 0;
  for (int c = from; c >= std::max(1, to) && n < stop; --c) n += isUnlockedGap(text[size_t(c) - 1]) ? 1 : 0;
  return n;
}

void moveSelection(docs::seqStruct& rec, int by) {
  auto& d = rec.data;
  d.selStart += by;
  d.selEnd += by;
  d.selViewStart += by;
  d.selViewEnd += by;
  d.hitViewStart = d.selViewStart;
  d.hitViewEnd = d.selViewEnd;
}

// Inserts `insert` gap characters before column `first` after taking up to `want` unlocked
// gaps in runs from column `from` on (columns below `limit` only, at most maxRuns runs).
// Features follow each deletion and the insertion. Returns whether the text changed.
bool moveRightInRow(docs::seqStruct& rec, int first, int insert, int from, int limit, int want, int maxRuns,
                    char gap) {
  const int len = textLength(rec);
  if (first < 1 || first > len) return false;  // nothing of the row in the block
  std::string_view text = rec.data.residues.view();
  using Run = GapRun;
  // With first 2, insert and want 2 and from 4, ACG~T~~A gives runs of one gap at columns 4 and 6.
  // The block ~~CGT then replaces columns 2 to 6 and leaves A~~CGT~A, so the last column stays
  // where it was.
  const std::vector<Run> runs = freeRunsRight(text, first, from, limit, want, maxRuns);
  if (insert <= 0 && runs.empty()) return false;

  // The block from `first` to the last gap taken is rewritten: new gaps first, then the
  // block's characters less the gaps taken. The rest of the row moves only when the two
  // counts differ.
  const int blockEnd = runs.empty() ? first - 1 : runs.back().start + runs.back().length - 1;
  std::string block(size_t(insert), gap);
  block.reserve(size_t(insert + blockEnd - first + 1));
  int c = first;
  for (const Run& r : runs) {
    block.append(text.substr(size_t(c) - 1, size_t(r.start - c)));
    c = r.start + r.length;
  }
  if (c <= blockEnd) block.append(text.substr(size_t(c) - 1, size_t(blockEnd - c + 1)));

  if (!rec.annotations.empty() && !rec.consensusRow) {
    int deleted = 0;
    for (const Run& r : runs) {
      // Each deletion moves the later runs left, so runs at columns 4 and 6 are deleted at 4 and
      // 5. No run starts left of first, so the insertion needs no such correction.
      shiftAnnotations(rec, ShiftDelete, r.length, r.start - deleted);
      deleted += r.length;
    }
    shiftAnnotations(rec, ShiftInsert, insert, first);
  }
  rec.data.residues.edit().replace(size_t(first) - 1, size_t(blockEnd - first + 1), block);
  // Counts residues in the new text, so it has to follow the replacement. Inserted gaps alone
  // leave the residue numbers as they were.
  if (!runs.empty()) truePosFromAlignPos(rec);
  return true;
}

// Takes up to `allowance` unlocked gaps walking left from column first - 1; the selection
// (and in a locked block the rest of the row) moves left by the count taken. A free move
// puts the taken gaps back right after the selection. Returns the count taken.
int moveLeftInRow(docs::seqStruct& rec, int first, int last, int allowance, bool lockedBlock, char gap) {
  const int len = textLength(rec);
  if (allowance <= 0 || first < 2 || len == 0) return 0;
  std::string_view text = rec.data.residues.view();
  const std::vector<int> taken = freeGapsLeft(text, first, allowance);  // descending columns
  if (taken.empty()) return 0;
  const int t = int(taken.size());
  const int low = taken.back();
  // Moving GT in A~C~GT left by 2 takes columns 4 and 2, so low is 2 and high 6. A free move
  // writes CGT~~ there and gives ACGT~~; a locked block writes CGT alone and the row gets 2
  // shorter.
  const int high = std::max(low, std::min(last, len));  // the block ends with the selection, within the text

  std::string block;
  block.reserve(size_t(high - low + 1));
  for (int c = low, k = t - 1; c <= high; ++c) {
    if (k >= 0 && taken[size_t(k)] == c) {
      --k;
      continue;
    }
    block += text[size_t(c) - 1];
  }
  if (!lockedBlock) block.append(size_t(t), gap);

  if (!rec.annotations.empty() && !rec.consensusRow) {
    // Deleting from right to left keeps the columns still to come valid. The gaps put back fill
    // the last t columns of the block, 5 and 6 for high 6 and t 2.
    for (int c : taken) shiftAnnotations(rec, ShiftDelete, 1, c);
    if (!lockedBlock) shiftAnnotations(rec, ShiftInsert, t, high - t + 1);
  }
  rec.data.residues.edit().replace(size_t(low) - 1, size_t(high - low + 1), block);
  truePosFromAlignPos(rec);
  return t;
}

// One member with locked gaps holds up the whole group, but only if the group locks its alignment.
// A row whose group index is out of range is not held up.
bool groupBlocked(const docs::AlignDocument& doc, const docs::seqStruct& rec) {
  const int g = rec.groupIndex;
  if (g < 0 || g >= int(doc.groups.size()) || !doc.groups[size_t(g)].lockAlignment) return false;
  const auto& m = doc.groups[size_t(g)].members;
  return std::any_of(m.begin(), m.end(), [](const docs::seqStruct* s) { return s->gapsLocked; });
}

}  // namespace

// A row shorter than leftLimit loses the missing columns from its allowance: with e 5 and
// leftLimit 100, a row of 97 may take 2 gaps and a row of 90 none.
int allowanceFor(int e, int len, int leftLimit) { return std::max(0, len < leftLimit ? e - (leftLimit - len) : e); }

// A run is cut short once want is reached: in ACG~T~~A from column 4, a want of 2 takes only the
// first of the two gaps at 6. If fewer gaps than want turn up, a row moved right grows by the
// difference.
std::vector<GapRun> freeRunsRight(std::string_view text, int first, int from, int limit, int want, int maxRuns) {
  std::vector<GapRun> runs;
  const int len = int(text.size());
  int taken = 0;
  const int end = std::min(len, limit - 1);
  for (int c = std::max(from, first); c <= end && taken < want && int(runs.size()) < maxRuns;) {
    if (!isUnlockedGap(text[size_t(c) - 1])) {
      ++c;
      continue;
    }
    GapRun r{c, 0};
    while (c <= end && taken < want && isUnlockedGap(text[size_t(c) - 1])) {
      ++r.length;
      ++taken;
      ++c;
    }
    runs.push_back(r);
  }
  return runs;
}

// Walks over residues and locked gaps without stopping, so the gaps taken need not adjoin.
// moveLeftInRow relies on the descending order.
std::vector<int> freeGapsLeft(std::string_view text, int first, int allowance) {
  std::vector<int> taken;
  for (int c = std::min(first - 1, int(text.size())); c >= 1 && int(taken.size()) < allowance; --c)
    if (isUnlockedGap(text[size_t(c) - 1])) taken.push_back(c);
  return taken;
}

// ---- Gap clicks ---------------------------------------------------------------------------

Changed insertGap(docs::AlignDocument& doc, int row, int column) {
  Changed ch;
  if (row < 0 || row >= doc.seqCount()) return ch;
  auto& rec = doc[row];
  if (column < 1 || column > textLength(rec)) return ch;
  rec.data.residues.edit().insert(size_t(column) - 1, 1, '~');
  shiftAnnotations(rec, ShiftInsert, 1, column);
  ch.add(row, column);
  return ch;
}

Changed insertGapInOthers(docs::AlignDocument& doc, int row, int column) {
  Changed ch;
  if (column < 1) return ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (i == row) continue;
    auto& rec = doc[i];
    std::string& text = rec.data.residues.edit();
    // A text too short for the column gets the gap at its end: ACG with column 6 becomes ACG~, and
    // column 4 is reported.
    text.insert(std::min(size_t(column) - 1, text.size()), 1, '~');
    shiftAnnotations(rec, ShiftInsert, 1, column);
    ch.add(i, std::min(column, int(text.size())));
  }
  return ch;
}

namespace {
bool deleteGapAt(docs::seqStruct& rec, int column) {
  // A click also removes a locked '-', which slides and drags pass over.
  if (column < 1 || column > textLength(rec) || !isGap(rec.data.residues[size_t(column) - 1])) return false;
  rec.data.residues.edit().erase(size_t(column) - 1, 1);
  shiftAnnotations(rec, ShiftDelete, 1, column);
  truePosFromAlignPos(rec);
  return true;
}
}  // namespace

Changed deleteGap(docs::AlignDocument& doc, int row, int column) {
  Changed ch;
  if (row >= 0 && row < doc.seqCount() && deleteGapAt(doc[row], column)) ch.add(row, column);
  return ch;
}

Changed deleteGapInOthers(docs::AlignDocument& doc, int row, int column) {
  Changed ch;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (i != row && deleteGapAt(doc[i], column)) ch.add(i, column);
  return ch;
}

// ---- Slides -------------------------------------------------------------------------------

SlideRefusal checkSlide(const docs::AlignDocument& doc, int distance, bool lockedBlock) {
  SlideRefusal r;
  if (doc.anchors.empty() || distance == 0) return r;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const auto& rec = doc[i];
    if (!rec.data.hasSelection) continue;
    const int first = rec.data.selStart, last = rec.data.selEnd;
    // R is sought rightwards from first and L leftwards from last, so that they also show anchors
    // inside the selection: with columns 5 to 9 selected, a lone anchor at 9 is found as R and one
    // at 5 as L.
    const int R = anchorAfter(doc, first), L = anchorBefore(doc, last);
    r.row = i;
    if ((R && R >= first && R <= last) || (L && L >= first && L <= last)) {
      r.kind = SlideRefusal::SpansAnchor;
      return r;
    }
    // The rest of the row moves with a locked block in either direction, so an anchor to the right
    // refuses the slide whatever gaps there are.
    if (lockedBlock && R) {
      r.kind = SlideRefusal::LockedBlockAnchor;
      r.anchor = R;
      return r;
    }
    std::string_view text = rec.data.residues.view();
    if (distance > 0 && R) {
      const int n = countRight(text, last + 1, R - 1, distance);
      if (n < distance) {
        r = {SlideRefusal::TooFewGaps, i, R, n, last};
        return r;
      }
    }
    // Also a locked block takes the gaps on its left: none may come from beyond the anchor.
    if (distance < 0 && L > 0) {
      const int n = countLeft(text, first - 1, L + 1, -distance);
      if (n < -distance) {
        r = {SlideRefusal::TooFewGaps, i, L, n, first};
        return r;
      }
    }
  }
  // A fresh value, because r already holds the index of the last selected row checked.
  return SlideRefusal{};
}

bool slideRowRight(docs::seqStruct& rec, int first, int last, int d, bool lockedBlock, int maxRuns) {
  const char gap = createdGap(rec.data.residueClass);
  // With a want of 0 no gaps are taken, so everything from first on moves right and the row grows
  // by d.
  if (lockedBlock) return moveRightInRow(rec, first, d, 0, 0, 0, 0, gap);
  return moveRightInRow(rec, first, d, last + 1, INT_MAX, d, maxRuns, gap);
}

int slideRowLeft(docs::seqStruct& rec, int first, int last, int allowance, bool lockedBlock) {
  return moveLeftInRow(rec, first, last, allowance, lockedBlock, createdGap(rec.data.residueClass));
}

Changed slideSelection(docs::AlignDocument& doc, int distance, bool lockedBlock, int leftLimit) {
  Changed ch;
  if (distance == 0) return ch;
  for (int i = 0; i < doc.seqCount(); ++i) {
    auto& rec = doc[i];
    if (!rec.data.hasSelection || rec.gapsLocked) continue;
    const int first = rec.data.selStart, last = rec.data.selEnd;
    if (distance > 0) {
      if (groupBlocked(doc, rec)) continue;
      if (slideRowRight(rec, first, last, distance, lockedBlock, kSlideRuns)) ch.add(i, first);
      // The selection moves by the full distance even if the row's text ends before the block and
      // stays unchanged. A move left goes only as far as gaps were taken.
      moveSelection(rec, distance);
    } else {
      const int e = -distance;
      const int t = slideRowLeft(rec, first, last, allowanceFor(e, textLength(rec), leftLimit), lockedBlock);
      if (t > 0) {
        moveSelection(rec, -t);
        ch.add(i, first - t);
      }
    }
  }
  return ch;
}

// ---- Grab-and-drag ------------------------------------------------------------------------

DragResult dragStep(docs::AlignDocument& doc, int row, int distance, bool lockedBlock, bool ignoreAnchors,
                    int leftLimit) {
  DragResult out;
  if (distance == 0 || row < 0 || row >= doc.seqCount()) return out;
  auto& rec = doc[row];
  if (!rec.data.hasSelection || rec.gapsLocked || groupBlocked(doc, rec)) return out;

  // The other members of a locked group move with the grabbed row.
  std::vector<docs::seqStruct*> others;
  // Kept in step with others: index k stands for the same row in both.
  std::vector<int> otherRows;
  if (rec.groupIndex >= 0 && rec.groupIndex < int(doc.groups.size()) && doc.groups[size_t(rec.groupIndex)].lockAlignment)
    for (int i = 0; i < doc.seqCount(); ++i)
      if (i != row && doc[i].groupIndex == rec.groupIndex) {
        others.push_back(&doc[i]);
        otherRows.push_back(i);
      }

  const int first = rec.data.selStart, last = rec.data.selEnd;
  int L = 0, R = 0;
  if (!ignoreAnchors) {
    if (anchorWithin(doc, first, last)) {
      out.beep = true;
      return out;
    }
    // Both stay 0 when anchors are ignored, which switches off the anchor limits below.
    L = anchorBefore(doc, first);
    R = anchorAfter(doc, last);
  }
  const int len = textLength(rec);
  const char gap = createdGap(rec.data.residueClass);
  auto beepOnce = [&out] { out.beep = true; };

  if (distance > 0) {
    int d = distance;
    // With 3 unlocked gaps before the anchor, a drag by 5 beeps and moves 3. A row that ends
    // before the anchor has no text there to keep in place and goes the full distance.
    if (R && R <= len) {
      const int avail = countRight(rec.data.residues.view(), last + 1, R - 1, d);
      if (avail < d) {
        beepOnce();
        d = avail;
      }
    }
    const int limit = R ? R : INT_MAX;
    if (!lockedBlock) {
      if (moveRightInRow(rec, first, d, last + 1, limit, d, kDragRuns, gap)) out.changed.add(row, first);
      for (size_t k = 0; k < others.size(); ++k) {
        auto& m = *others[k];
        // Each member starts from the full distance and is held back by its own gaps alone, so it
        // can move further or less far than the grabbed row.
        int own = distance;
        if (R && textLength(m) >= R) {
          own = countRight(m.data.residues.view(), last + 1, R - 1, distance);
          if (own < distance) beepOnce();
        }
        if (moveRightInRow(m, first, own, last + 1, limit, own, kDragRuns, gap)) out.changed.add(otherRows[k], first);
      }
    } else {
      // Pushing the rest of the row would shift the text at the anchor, so the drag ends here and
      // the other members stay put too.
      if (R && R <= len) {
        beepOnce();
        return out;
      }
      if (moveRightInRow(rec, first, d, 0, 0, 0, 0, gap)) out.changed.add(row, first);
      for (size_t k = 0; k < others.size(); ++k) {
        auto& m = *others[k];
        if (R && textLength(m) >= R) {  // its rest would cross the anchor
          beepOnce();
          continue;
        }
        if (moveRightInRow(m, first, d, 0, 0, 0, 0, gap)) out.changed.add(otherRows[k], first);
      }
    }
    moveSelection(rec, d);
    out.moved = d;
    return out;
  }

  const int full = -distance;
  if (lockedBlock && R && R <= len) {
    beepOnce();
    return out;
  }
  int e = full;
  if (L > 0) {
    // moveLeftInRow knows no anchor. It takes the gaps nearest to the selection first, so holding
    // e to the number found right of L keeps it from reaching past the anchor.
    const int avail = countLeft(rec.data.residues.view(), first - 1, L + 1, e);
    if (avail < e) {
      beepOnce();
      e = avail;
    }
  }
  const int t = moveLeftInRow(rec, first, last, allowanceFor(e, len, leftLimit), lockedBlock, gap);
  if (t > 0) out.changed.add(row, first - t);
  for (size_t k = 0; k < others.size(); ++k) {
    auto& m = *others[k];
    const int mlen = textLength(m);
    if (lockedBlock && R && mlen >= R) {  // its rest would cross the anchor
      beepOnce();
      continue;
    }
    int own = full;
    if (L > 0) {
      own = countLeft(m.data.residues.view(), first - 1, L + 1, full);
      if (own < full) beepOnce();
    }
    const int mt = moveLeftInRow(m, first, last, allowanceFor(own, mlen, leftLimit), lockedBlock, gap);
    if (mt > 0) out.changed.add(otherRows[k], first - mt);
  }
  // The selection follows the gaps really taken from the grabbed row. With a distance of -5, 4
  // gaps right of L and a row 1 column short of leftLimit, e is 4, the allowance 3 and moved
  // becomes -3.
  moveSelection(rec, -t);
  out.moved = -t;
  return out;
}

}  // namespace aledit
