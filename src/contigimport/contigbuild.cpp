/*
 * Merges a batch of contigs into an alignment form and reshapes single rows around such merges.
 * AlignContigs passes one shared PendingColumns through each merge and settles it when the batch
 * ends. The other functions share no state and work on one row or text. MarkOldGaps and
 * RestoreOldRow are a pair, for the text going into a merge and the text coming out. Quality
 * strings count from 1, so text[k - 1] belongs with q[k].
 */
#include "contigimport/contigbuild.h"

#include "contig/contigrow.h"
#include "contigimport/contigtexts.h"

#include <algorithm>

namespace cbuild {

// Stops at the first nonzero code; contigs placed before it stay in the result, and failedAt is
// the 0-based index of the one that failed.
BatchResult AlignContigs(TAlignForm2& work, const std::vector<ContigInput>& contigs, bool merge, int windowLength,
                         BatchProgress& progress, const calign::ContigAlignSettings& settings) {
  BatchResult out;
  // The rows merged before take the columns each merge opens once, at the end; also when an
  // error ends the batch, as the caller still copies the older rows back.
  calign::PendingColumns pending;
  // Declared after pending, so it is destroyed first and can still use it. It runs on normal
  // returns too, after the explicit settle. An exception leaving a destructor would end the
  // program, hence the catch-all.
  struct SettleOnError {
    TAlignForm2& work;
    calign::PendingColumns& pending;
    ~SettleOnError() {
      try {
        pending.settle(work);
      } catch (...) {
      }
    }
  } settleOnError{work, pending};
  for (size_t k = 0; k < contigs.size(); ++k) {
    const ContigInput& c = contigs[k];
    const calign::ContigPlacement p = calign::AlignContigToStandard(work, c.text, c.title, c.complemented, true,
                                                                    windowLength, progress, merge, settings, &pending);
    if (p.code != 0) {
      pending.settle(work);
      out.failCode = p.code;
      out.failedAt = int(k);
      return out;
    }
    // A negative row with code 0 does not end the batch; the entry is still added, so
    // out.contigs[k] matches contigs[k].
    out.contigs.push_back({p.row >= 0, p.textTurned, p.row});
    progress.contigDone(int(k) + 1, int(contigs.size()));
  }
  pending.settle(work);
  return out;
}

// Turns the row's reads, clip ranges and base qualities to the other strand; seqData and
// columnQualities are left untouched.
void TurnContigRow(contig::seqStruct& row, size_t lengthBefore) {
  row.complemented = !row.complemented;
  row.editTrack = ReverseComplementSequence(row.editTrack.view());
  row.assemblyConsensus = ReverseComplementSequence(row.assemblyConsensus.view());
  const int32_t Lc = int32_t(row.editTrack.size());
  // The shortest array sets the limit, so no index below runs past any of them; a negative
  // readCount counts as 0.
  const size_t reads = std::min({size_t(std::max(row.readCount, 0)), row.readSeqs.size(), row.readComplemented.size(),
                                 row.paddedStart.size(), row.paddedEnd.size(), row.alignClipStart.size(),
                                 row.alignClipEnd.size(), row.qualClipStart.size(), row.qualClipEnd.size()});
  // Positions are 1-based and inclusive: in length 10, 2..4 becomes 7..9. A start of -1 becomes an
  // end of 12, so overhangs survive.
  auto mirror = [](int32_t& start, int32_t& end, int32_t length) {
    const int32_t s = start;
    start = length - end + 1;
    end = length - s + 1;
  };
  for (size_t i = 0; i < reads; ++i) {
    row.readSeqs[i] = ReverseComplementSequence(row.readSeqs[i]);
    const int32_t Lr = int32_t(row.readSeqs[i].size());
    row.readComplemented[i] = row.readComplemented[i] ? 0 : 1;
    mirror(row.paddedStart[i], row.paddedEnd[i], Lc);
    mirror(row.alignClipStart[i], row.alignClipEnd[i], Lr);
    mirror(row.qualClipStart[i], row.qualClipEnd[i], Lr);
  }
  // Entries 1..lengthBefore, as far as the array goes.
  if (row.baseQualities.size() > 1) {
    std::string& q = row.baseQualities.edit();
    const size_t last = std::min(lengthBefore, q.size() - 1);
    if (last > 1) std::reverse(q.begin() + 1, q.begin() + ptrdiff_t(last) + 1);
  }
}

// Packs the row's letters outside the standard's first and last letters against those edges,
// moving qualities along.
void CompactOverhangs(std::string_view standard, contig::seqStruct& row, bool addForm) {
  const size_t L = standard.size();
  auto leadingGap = [&](char c) { return addForm ? contig::isGapChar(c) : c == '-'; };
  size_t F = 0, E = 0;
  for (size_t k = 1; k <= L && !F; ++k)
    if (!leadingGap(standard[k - 1])) F = k;
  for (size_t k = L; k >= 1 && !E; --k)
    if (standard[k - 1] != '-') E = k;
  // A standard that is empty or all '-' has no right edge; this value keeps the right-hand packing
  // from running.
  if (!E) E = L + 1;
  std::string text = row.seqData.sequence.str();
  const size_t n = text.size();
  std::string q = row.columnQualities.str();
  if (q.size() < n + 1) q.resize(n + 1, char(contig::kNoQuality));
  bool changed = false;
  auto move = [&](size_t from, size_t to) {
    text[to - 1] = text[from - 1];
    q[to] = q[from];
    text[from - 1] = '-';
    q[from] = char(contig::kNoQuality);
    changed = true;
  };
  if (F > 1) {
    size_t t = std::min(F, n);  // a shorter row packs against its own end
    // With F = 4, "A-C-" becomes "--AC". Going outward from the edge, t is never left of k, so no
    // unread letter is overwritten.
    for (size_t k = std::min(F, n); k >= 1; --k) {
      if (text[k - 1] == '-') continue;
      if (k != t) move(k, t);
      --t;
    }
  }
  if (E < L) {
    size_t t = E;
    for (size_t k = E; k <= L && k <= n; ++k) {
      if (text[k - 1] == '-') continue;
      if (k != t) move(k, t);
      ++t;
    }
  }
  if (!changed) return;
  row.seqData.sequence = std::move(text);
  row.columnQualities = std::move(q);
}

// The mark tells gaps the row already had from those the merge adds as '-'.
std::string MarkOldGaps(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '-', '\x01');
  return out;
}

void RestoreOldRow(contig::seqStruct& row, std::string_view mergedText) {
  const docs::SharedText old = row.columnQualities;
  std::string text(mergedText);
  std::string q(text.size() + 1, char(contig::kNoQuality));
  size_t next = 1;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '-') continue;
    // Old gaps use up a quality entry, new ones do not: for "A-\x01C" old entries 1, 2, 3 go to
    // columns 1, 3, 4.
    q[k + 1] = char(contig::qualityAt(old, next++));
    if (text[k] == '\x01') text[k] = '-';
  }
  row.seqData.sequence = std::move(text);
  row.columnQualities = std::move(q);
}

// Any code other than kOutOfMemory is worded as a cancellation; lastAddedTitle is ignored when
// firstContig is set.
std::string FailureReport(int code, bool firstContig, const std::string& lastAddedTitle,
                          const std::vector<std::string>& unfinishedTitles) {
  const bool memory = code == calign::kOutOfMemory;
  std::string s = memory ? "I had to shut down the current alignment midstream.\nTo continue would risk crashing memory "
                           "and losing the already completed data."
                         : "User cancellation midstream.";
  if (firstContig) {
    s += memory ? "\nThe memory ran out before finishing the first contig." : "No contigs were added.";
  } else {
    s += (memory ? "\nThe last contig to be successfully added was " : "\nThe last contig to be added was ") +
         lastAddedTitle;
    const auto k = std::count(unfinishedTitles.begin(), unfinishedTitles.end(), lastAddedTitle);
    if (k >= 2)
      s += "\nHowever, there are " + std::to_string(k) +
           " unfinished contigs with the same name,\nso you probably want to re-run that one" + (memory ? " too." : ".");
    else if (k == 1)
      s += "\nHowever, there is 1 unfinished contig with the same name,\nso you probably want to re-run that one.";
  }
  s += "\nI'm going to try to exit now, clean up remaining memory, and finish what was successfully aligned.";
  s += "\nThere were " + std::to_string(unfinishedTitles.size()) +
       (memory ? " remaining contigs that were not successfully added" : " remaining contigs that were not added");
  return s;
}

}  // namespace cbuild
