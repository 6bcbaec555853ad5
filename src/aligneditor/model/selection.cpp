/*
 * Converts between view offsets, alignment columns and residue numbers, and gathers which rows and
 * columns are selected. Offsets count from 0 and columns from 1; '-', '~' and '.' take up a column
 * but get no residue number.
 */
#include "aligneditor/model/selection.h"

#include <algorithm>

namespace aledit {

namespace {
bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }
}  // namespace

// The document range includes the scroll position, the view range does not: offsets 4..9 at scroll
// 20 give columns 25..30 and view columns 5..10.
void setResidueSelection(docs::seqStruct& rec, int firstOffset, int lastOffset, int scroll) {
  auto& d = rec.data;
  d.selStart = scroll + firstOffset + 1;
  d.selEnd = scroll + lastOffset + 1;
  d.selViewStart = d.hitViewStart = firstOffset + 1;
  d.selViewEnd = d.hitViewEnd = lastOffset + 1;
  d.selScroll = scroll;
  d.hasSelection = true;
}

// In "AC--GT" column 5 is residue 3; a column on a gap gives the residue before it, so column 4
// gives 2.
int columnToTruePos(std::string_view text, int column) {
  column = std::clamp(column, 0, int(text.size()));
  int gaps = 0;
  for (int c = 0; c < column; ++c) gaps += isGap(text[size_t(c)]);
  return column - gaps;
}

// In "AC--GT" residue 3 is at column 5. An empty text gives 0.
int truePosToColumn(std::string_view text, int residue) {
  int count = 0, c = 0;
  for (; c < int(text.size()); ++c) {
    if (!isGap(text[size_t(c)])) ++count;
    if (count >= residue) return c + 1;
  }
  return c;
}

Band growBandToSelections(const docs::AlignDocument& doc, Band b) {
  return growBandToSelections(b, doc.seqCount(), [&doc](int i) -> const RowSelection {
    const auto& d = doc[i].data;
    return {d.hasSelection, d.selStart, d.selEnd};
  });
}

Band growBandToSelections(Band b, int count, const std::function<RowSelection(int)>& selectionOf) {
  // Rows must be settled first, because the columns below are taken from every selected row inside
  // the grown range, including rows between the outermost ones.
  for (int i = 0; i < count; ++i)
    if (selectionOf(i).has) {
      b.firstSeq = std::min(b.firstSeq, i);
      b.lastSeq = std::max(b.lastSeq, i);
    }
  for (int i = std::max(0, b.firstSeq); i <= b.lastSeq && i < count; ++i) {
    const RowSelection d = selectionOf(i);
    if (!d.has) continue;
    b.firstCol = std::min(b.firstCol, d.start);
    b.lastCol = std::max(b.lastCol, d.end);
  }
  return b;
}

std::vector<int> selectedSequences(const docs::AlignDocument& doc) {
  std::vector<int> v;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) v.push_back(i);
  return v;
}

bool positionsToColumns(std::string_view text, int from, int to, bool truePositions, int& first, int& last) {
  const int len = int(text.size());
  if (!truePositions) {
    first = from;
    last = std::min(to, len);
    return true;
  }
  if (len == 0) return false;
  // A start of 0 or less stays 0 here, since truePosToColumn would turn it into column 1.
  first = from <= 0 ? 0 : truePosToColumn(text, from);
  last = truePosToColumn(text, std::min(to, len));
  return true;
}

}  // namespace aledit
