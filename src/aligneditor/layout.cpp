/*
 * Works out how many cells and rows fit a window, the scroll ranges that follow, and the ruler's
 * tick and number texts. Nothing is kept between calls; the string edits change the line they are
 * given. Outside crunched views tickLine and numberLine share the rule that cell h shows number
 * hpos + h - 1 + rulerStart, so a change to one needs the same in the other.
 */
#include "aligneditor/layout.h"

#include <algorithm>

namespace alignview {

void insertAt(std::string& s, const std::string& what, int pos) {
  if (pos < 1) pos = 1;
  if (pos > int(s.size()) + 1) pos = int(s.size()) + 1;
  s.insert(size_t(pos - 1), what);
}

void deleteAt(std::string& s, int pos, int count) {
  if (pos < 1 || pos > int(s.size()) || count <= 0) return;
  s.erase(size_t(pos - 1), size_t(std::min(count, int(s.size()) - pos + 1)));
}

std::string rulerTickPattern() {
  std::string t;
  t.reserve(765);
  for (int i = 0; i < 153; ++i) t += "''''|";
  return t;
}

std::string tickLine(int rulerStart, int hpos, const std::string& rulerTicks) {
  // The lead runs up to a multiple of 10: rulerStart 4 gives n = 7, with ticks at columns 2 and 7,
  // whose numbers are 5 and 10.
  int n = 10 - modTrunc(rulerStart - 1, 10);
  std::string lead(size_t(n), '\'');
  for (int i = 0; i < n; ++i)
    if (i % 5 == 0) lead[size_t(i)] = '|';
  std::reverse(lead.begin(), lead.end());
  std::string all = lead + rulerTicks;
  int from = modTrunc(hpos, 10);  // 0-based start
  if (from < 0) from = 0;
  if (from >= int(all.size())) return {};
  return all.substr(size_t(from), 250);
}

void placeNumber(std::string& line, int n, int h, int moves) {
  std::string text = std::to_string(n);
  insertAt(line, text, h);
  // Removing as many cells after the text restores the line's length; the later cuts pull the
  // number left, so 100 at h = 10 fills cells 9 to 11.
  deleteAt(line, h + int(text.size()), int(text.size()));
  if (n >= 100 || n <= -10) deleteAt(line, h - 2, 1);
  if (moves >= 2 && (n >= 10000 || n <= -1000)) deleteAt(line, h - 3, 1);
  if (moves >= 3 && (n >= 1000000 || n <= -100000)) deleteAt(line, h - 4, 1);
}

std::string numberLine(int hpos, int rulerStart, int initialLength, int crunch) {
  std::string line(size_t(std::max(0, initialLength)), ' ');
  // Ascending order matters: placing a number shifts what stands to its right, which must still be
  // blank.
  for (int h = 1; h <= 200; ++h) {
    if (crunch > 1) {
      long long s = (long long)(hpos + h - 1) * crunch;
      if (s > 0 && s % (10LL * crunch) == 0) placeNumber(line, int(s), h);
    } else {
      int n = hpos + h - 1 + rulerStart;
      if (n % 10 == 0) placeNumber(line, n, h);
    }
  }
  return line;
}

LayoutResult computeLayout(const LayoutInput& in) {
  LayoutResult r;
  int areaWidth = in.clientWidth - in.namesWidth;
  if (in.verticalBarShown) areaWidth -= in.verticalBarWidth + 1;
  int areaHeight = in.clientHeight - in.rowsTop - in.namesBarHeight - 1;
  int cw = std::max(1, in.cellWidth), rh = std::max(1, in.rowHeight);
  // Only whole cells count: 800 wide less 150 for names and 16 + 1 for the bar leaves 633, or 63
  // cells of 10 pixels.
  r.visibleCols = std::max(0, areaWidth / cw);
  // The pools hold 500 row pairs: a taller view shows no more rows than that.
  r.visibleRows = std::clamp(areaHeight / rh, 0, kMaxRowPairs);

  if (r.visibleCols < in.alignLength) {
    r.horizontal.visible = true;
    r.horizontal.max = in.alignLength - r.visibleCols;
  }
  if (in.featOnly && in.crunchFactor > 0) r.horizontal.max = r.horizontal.max / in.crunchFactor;
  r.horizontal.position = r.horizontal.visible ? clampPosition(in.hpos, r.horizontal.max) : 0;

  if (r.visibleRows < in.seqCount) {
    r.vertical.visible = true;
    r.vertical.max = in.seqCount - r.visibleRows;
  }
  r.vertical.position = r.vertical.visible ? clampPosition(in.vpos, r.vertical.max) : 0;
  return r;
}

ScrollSteps speedScrollSteps(int speed) {
  int s = std::clamp(speed, 1, 100);
  // Integer division steps the factor from 40 down to 7: speed 10 gives 10 and 370, speed 100
  // gives 100 and 700.
  return {s, (40 - (s - 1) / 3) * s};
}

}  // namespace alignview
