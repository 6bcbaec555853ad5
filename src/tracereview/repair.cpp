#include "tracereview/repair.h"

#include "contigimport/workdocument.h"

#include <algorithm>
#include <string_view>

namespace tracereview {

namespace {

// The work-document text of a read that keeps its old placement: its characters at the
// columns of its old track positions in the standard row as it stands now (the standard's
// original characters are never '-'; '-' there is a column another read opened).
std::string keptRowText(const std::string& standardRow, std::string_view padded, int32_t start) {
  std::vector<size_t> columnOf;  // old track position (from 1) -> column index
  columnOf.push_back(0);
  for (size_t c = 0; c < standardRow.size(); ++c)
    if (standardRow[c] != '-') columnOf.push_back(c);
  std::string out(standardRow.size(), '-');
  const int32_t L = int32_t(columnOf.size()) - 1;
  for (size_t j = 0; j < padded.size(); ++j) {
    const int64_t p = int64_t(start) + int64_t(j);
    if (p < 1 || p > L) continue;  // past the track: nothing to hold it in the work document
    out[columnOf[size_t(p)]] = padded[j] == '*' ? '-' : padded[j];
  }
  return out;
}

}  // namespace

RepairResult RepairRowPlacements(contig::seqStruct& row, const std::function<std::optional<std::string>(int)>& readText,
                                 calign::AlignProgress& progress, const calign::ContigAlignSettings& settings,
                                 WorkMainWindow* mainWindow, const std::function<void(int)>& afterRead) {
  RepairResult result;
  TAlignForm2 work(mainWindow);
  work.AddSequence("standard", std::string(row.editTrack), "DNA", 1);
  std::vector<int> rowOf(size_t(row.readCount), -1);
  std::vector<bool> kept(size_t(row.readCount), false);
  for (int i = 0; i < row.readCount; ++i) {
    const size_t k = size_t(i);
    std::optional<std::string> text = readText(i);
    calign::ContigPlacement p;
    if (text && !text->empty() && !progress.cancelRequested())
      p = calign::AlignContigToStandard(work, *text, row.readNames[k], false, false, 0, progress, true, settings);
    else
      p.code = -1;
    if (p.code == 0 && p.row > 0 && p.merge.outcome != calign::MergeReport::Declined) {
      rowOf[k] = p.row;
    } else {
      if (p.code == -10) result.cancelled = true;
      // keep the old placement, carried into the work document so later merges pad it too
      kept[k] = true;
      result.keptReads.push_back(row.readNames[k]);
      const std::string standardRow = work.row(0).data.residues.str();
      work.AddSequence(row.readNames[k], keptRowText(standardRow, row.readSeqs[k], row.paddedStart[k]), "DNA", 1);
      rowOf[k] = work.rowCount() - 1;
    }
    if (afterRead) afterRead(i);
  }
  const std::string standard = work.row(0).data.residues.str();
  // Track qualities: the old values in order, 255 at every column a read opened.
  contig::SharedText quals = contig::qualityArray(standard.size(), contig::kNoQuality);
  {
    std::string& q = quals.edit();
    size_t next = 1;
    for (size_t c = 0; c < standard.size(); ++c)
      if (standard[c] != '-') q[c + 1] = char(contig::qualityAt(row.trackQualities, next++));
  }
  for (int i = 0; i < row.readCount; ++i) {
    const size_t k = size_t(i);
    std::string t = work.row(rowOf[k]).data.residues.str();
    t.resize(standard.size(), '-');
    size_t last = t.size();
    while (last > 1 && t[last - 1] == '-') --last;
    size_t first = 0;
    while (last - first > 1 && t[first] == '-') ++first;
    std::string trimmed = t.substr(first, last - first);
    std::replace(trimmed.begin(), trimmed.end(), '-', '*');
    row.readSeqs[k] = trimmed;
    row.paddedStart[k] = int32_t(first) + 1;
    row.paddedEnd[k] = int32_t(last);
    row.alignClipStart[k] = 1;
    row.alignClipEnd[k] = int32_t(trimmed.size());
  }
  std::string track = standard;
  std::replace(track.begin(), track.end(), '-', '*');
  row.editTrack = contig::SharedText(track);
  row.trackQualities = quals;
  return result;
}

}  // namespace tracereview
