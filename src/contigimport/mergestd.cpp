#include "contigimport/mergestd.h"

#include "contigimport/workdocument.h"
#include "contigimport/contigtexts.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <vector>

namespace calign {

namespace {

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// The standards' identity test: equal once gaps are dropped, marks restored and case
// ignored. Read in step, without building either stripped text.
bool sameStandard(std::string_view a, std::string_view b) {
  auto next = [](std::string_view s, size_t& k) -> int {
    while (k < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[k++]);
      if (c > 127) c = static_cast<unsigned char>(256 - c);
      if (isGap(char(c))) continue;
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      return c;
    }
    return -1;
  };
  size_t i = 0, j = 0;
  for (;;) {
    const int x = next(a, i), y = next(b, j);
    if (x != y) return false;
    if (x < 0) return true;
  }
}

// Puts '-' at each of the ascending positions (1-based, in the text as it grows); a text
// that is shorter than a position gets the '-' at its end instead. One pass per row, in
// place: the row's characters move once, from the back.
void openColumns(docs::SharedText& text, const std::vector<int>& at) {
  if (at.empty()) return;
  const size_t count = at.size();
  const size_t n0 = text.size();
  if (size_t(at.back()) - count > n0) {
    // Some '-' fall past the end: the plain walk.
    std::string_view src = text.view();
    std::string out;
    out.reserve(n0 + count);
    size_t s = 0;
    for (int k : at) {
      const size_t before = size_t(k) - 1;
      if (out.size() < before) {
        const size_t take = std::min(before - out.size(), src.size() - s);
        out.append(src.substr(s, take));
        s += take;
      }
      out += '-';
    }
    out.append(src.substr(s));
    text = std::move(out);
    return;
  }
  std::string& str = text.edit();
  str.resize(n0 + count);
  char* d = str.data();
  size_t srcEnd = n0;
  for (size_t t = count; t-- > 0;) {
    const size_t gapAt = size_t(at[t]) - 1;  // final index of this '-'
    const size_t from = gapAt - t;           // source characters before it
    std::memmove(d + gapAt + 1, d + from, srcEnd - from);
    d[gapAt] = '-';
    srcEnd = from;
  }
}

}  // namespace

void PendingColumns::defer(int r) {
  if (r < 0 || deferred(r)) return;
  if (since_.size() <= size_t(r)) since_.resize(size_t(r) + 1, -1);
  since_[size_t(r)] = int(batches_.size());
}

void PendingColumns::settle(TAlignForm2& work) {
  const int m = int(batches_.size());
  std::vector<std::vector<int>> rowsFrom(static_cast<size_t>(m));
  for (size_t r = 0; r < since_.size(); ++r)
    if (since_[r] >= 0 && since_[r] < m && int(r) < work.rowCount()) rowsFrom[size_t(since_[r])].push_back(int(r));
  // From the last batch back: `after` holds the columns batches k.. opened, in the final
  // text; batch k's own columns are placed among the final positions the later batches
  // left, i.e. the p-th of them is the p-th final position not in `after`.
  std::vector<int> after, placed, merged;
  for (int k = m - 1; k >= 0; --k) {
    placed.clear();
    size_t j = 0;
    for (int p : batches_[size_t(k)]) {
      int f = p + int(j);
      while (j < after.size() && after[j] <= f) {
        ++j;
        ++f;
      }
      placed.push_back(f);
    }
    merged.clear();
    std::merge(after.begin(), after.end(), placed.begin(), placed.end(), std::back_inserter(merged));
    after.swap(merged);
    for (int r : rowsFrom[size_t(k)]) openColumns(work.row(r).data.residues, after);
  }
  batches_.clear();
  since_.clear();
}

MergeReport MergePairThroughStandard(TAlignForm2& work, int masterRow, int copyRow, int firstNewRow,
                                     AlignProgress& progress, PendingColumns* pending) {
  MergeReport report;
  if (pending && pending->deferred(masterRow)) pending->settle(work);
  const bool identical = sameStandard(work.row(masterRow).data.residues.view(), work.row(copyRow).data.residues.view());
  if (!identical) {
    if (!progress.confirm("Warning, the two selected sequences are not identical.\nWould you like to use them anyway?",
                          "Confirmation")) {
      work.UnselectAll1Click();
      for (int r = firstNewRow; r < work.rowCount(); ++r) work.SelectSequence(r);
      work.DeleteSequences1Click();
      report.outcome = MergeReport::Declined;
      return report;
    }
    report.outcome = MergeReport::MergedKeptCopy;
  }

  // The walk on the two standards alone gives where columns open; the rows then take them
  // in one pass each. The walk reads both standards as they would be with the columns
  // opened so far, without building them: position k is the next unread character of each,
  // or a '-' just opened there.
  const std::string_view M = work.row(masterRow).data.residues.view();
  const std::string_view P = work.row(copyRow).data.residues.view();
  std::vector<int> inOlder, inNew;
  size_t im = 0, ip = 0;
  for (int k = 1; im < M.size() || ip < P.size(); ++k) {
    const bool hasM = im < M.size(), hasP = ip < P.size();
    if (hasM && hasP && isGap(M[im]) && !isGap(P[ip])) {
      inNew.push_back(k);  // the copy's k is the new '-'; its character moves on
      ++im;
    } else if (hasM && hasP && isGap(P[ip]) && !isGap(M[im])) {
      inOlder.push_back(k);
      ++ip;
    } else {
      im += hasM;
      ip += hasP;
    }
  }
  // A row as long as the master (every row merged before, once padded) can wait for its
  // columns; any other older row takes them now.
  const size_t masterLength = M.size();
  for (int r = 0; r < work.rowCount(); ++r) {
    if (pending && r < firstNewRow && r != masterRow &&
        (pending->deferred(r) || work.row(r).data.residues.size() == masterLength)) {
      pending->defer(r);
      continue;
    }
    openColumns(work.row(r).data.residues, r < firstNewRow ? inOlder : inNew);
  }
  const int openedLength = int(masterLength + inOlder.size());
  report.columnsOpenedInOlder = int(inOlder.size());
  report.columnsOpenedInNew = int(inNew.size());

  if (identical && work.row(copyRow).title == work.row(masterRow).title) {
    work.UnselectAll1Click();
    work.SelectSequence(copyRow);
    work.DeleteSequences1Click();
  }
  work.UpdateAlignmentLength();
  const size_t length = size_t(work.alignmentLength());
  for (int r = 0; r < work.rowCount(); ++r) {
    if (pending && pending->deferred(r)) continue;
    docs::SharedText& t = work.row(r).data.residues;
    if (t.size() < length) t.edit().resize(length, '-');
  }
  if (pending) {
    // The deferred rows stood as the master did: they take its columns and its padding.
    std::vector<int> batch = std::move(inOlder);
    for (int k = openedLength + 1; k <= int(length); ++k) batch.push_back(k);
    pending->record(std::move(batch));
  }
  return report;
}

ContigAlignSettings ContigAlignSettings::fromIni() { return {AlignScores::fromIni(), BandSettings::fromIni()}; }

ContigPlacement AlignContigToStandard(TAlignForm2& work, const std::string& contigText, const std::string& title,
                                      bool complemented, bool testOrientation, int windowLength,
                                      AlignProgress& progress, bool merge, const ContigAlignSettings& settings,
                                      PendingColumns* pending) {
  ContigPlacement out;
  const std::string S = work.rowCount() ? RestoreMarksAndStripGaps(work.row(0).data.residues.view()) : std::string();
  const std::string X = complemented ? ReverseComplementSequence(contigText) : contigText;
  const std::string Xr = ReverseComplementSequence(X);
  bool useReverse = false;
  int testEnd = kAlignmentMode;
  if (testOrientation) {
    const int h = int(X.size() / 2);
    const int start = std::max(h - windowLength / 2, 1);
    const size_t from = std::min(size_t(start) - 1, X.size());
    const size_t count = size_t(std::max(windowLength, 0));
    AlignmentResult fwd, rev;
    progress.stepCaption("Testing forward alignment for " + title);
    const int fwdEnd = BandedGlobalAlign(S, std::string_view(X).substr(from, count), fwd, settings.scores, false,
                                         progress, true, kAlignmentMode, settings.band);
    if (fwdEnd == kOutOfMemory || fwdEnd == kCancelled) return {fwdEnd};
    progress.stepCaption("Testing reverse alignment for " + title);
    const int revEnd = BandedGlobalAlign(S, std::string_view(Xr).substr(from, count), rev, settings.scores, false,
                                         progress, true, kAlignmentMode, settings.band);
    if (revEnd == kOutOfMemory || revEnd == kCancelled) return {revEnd};
    // Equal scores choose the reverse complement.
    useReverse = !(fwd.score > rev.score);
    out.reversed = useReverse;
    testEnd = useReverse ? revEnd : fwdEnd;
  }
  progress.stepCaption("Aligning and merging " + title);
  const std::string& Y = useReverse ? Xr : X;
  out.textTurned = complemented != useReverse;
  if (!merge) {
    if (work.AddSequence(title, Y, "DNA", 1) != TAlignForm2::AddStatus::Added) return {kWorkDocumentFull};
    out.row = work.rowCount() - 1;
    return out;
  }
  AlignmentResult pair;
  const int code = BandedGlobalAlign(S, Y, pair, settings.scores, true, progress, false, testEnd, settings.band);
  if (code == kOutOfMemory || code == kCancelled) return {code, out.reversed};
  if (work.AddSequence("standard", pair.alignedText1, "DNA", 1) != TAlignForm2::AddStatus::Added) return {kWorkDocumentFull};
  if (work.AddSequence(title, pair.alignedText2, "DNA", 1) != TAlignForm2::AddStatus::Added) {
    work.UnselectAll1Click();
    work.SelectSequence(work.rowCount() - 1);
    work.DeleteSequences1Click();
    return {kWorkDocumentFull};
  }
  const int copyRow = work.rowCount() - 2;
  out.merge = MergePairThroughStandard(work, 0, copyRow, copyRow, progress, pending);
  switch (out.merge.outcome) {
    case MergeReport::Merged: out.row = work.rowCount() - 1; break;
    case MergeReport::MergedKeptCopy: out.row = work.rowCount() - 1; break;
    case MergeReport::Declined: out.row = -1; break;
  }
  return out;
}

}  // namespace calign
