#include "contigwin/contiglayout.h"

#include "aligneditor/layout.h"

#include <algorithm>

namespace contigview {

namespace {

bool isGap(char c) { return c == '-' || c == '~' || c == '.'; }

// A number moves left at most two cells: longer numbers move no further.
void placeNumber(std::string& line, int n, int h) { alignview::placeNumber(line, n, h, 2); }

}  // namespace

std::string numberLine(int hpos, int initialLength, const std::string_view* standard) {
  std::string line(size_t(std::max(0, initialLength)), ' ');
  if (!standard) {
    for (int h = 1; h <= 200; ++h) {
      const int n = hpos + h;
      if (n % 10 == 0 && n != 0) placeNumber(line, n, h);
    }
    return line;
  }
  const std::string_view s = *standard;
  // Bases of the standard before the first shown column.
  int count = 0;
  const size_t before = std::min(s.size(), size_t(std::max(0, hpos)));
  for (size_t i = 0; i < before; ++i)
    if (!isGap(s[i])) ++count;
  for (int h = 1; h <= 200; ++h) {
    const size_t c = size_t(hpos + h);  // 1-based column
    if (c > s.size()) break;            // no base of the standard beyond its end
    if (isGap(s[c - 1])) continue;
    ++count;
    if (count % 10 == 0) placeNumber(line, count, h);
  }
  return line;
}

std::string shownTitle(const std::string& title, int joinLevel) {
  if (joinLevel == 2) return title + " (joined)";
  if (joinLevel >= 3) return title + " (new join " + std::to_string(joinLevel - 2) + ")";
  return title;
}

ShownRange summaryRange(int vpos, int visibleRows, int rowCount) {
  ShownRange r;
  r.first = std::max(0, vpos);
  r.end = rowCount >= visibleRows ? r.first + visibleRows : rowCount;
  r.end = std::min(r.end, rowCount);
  return r;
}

double usableSpacing(double stored) { return stored < 0.45 ? 0.45 : stored; }

}  // namespace contigview
