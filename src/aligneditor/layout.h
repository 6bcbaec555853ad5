#pragma once
// Layout arithmetic of the alignment grid and the ruler texts, as plain functions so the
// window and its tests share one rule set. Columns are 1-based; scroll positions count
// the columns (rows) scrolled out on the left (top).
#include <string>

namespace alignview {

// Delphi-style 1-based string edits the ruler rules are written in.
void insertAt(std::string& s, const std::string& what, int pos);   // pos clipped to 1..len+1
void deleteAt(std::string& s, int pos, int count);                 // nothing when pos is outside

// Rounds toward zero like the original integer divisions and remainders.
inline int divTrunc(int a, int b) { return a / b; }
inline int modTrunc(int a, int b) { return a % b; }

// The 765-character tick pattern the window keeps: "''''|" 153 times.
std::string rulerTickPattern();

// Tick line for the first visible column hpos + 1: 250 characters with "|" over the
// columns whose ruler numbers are multiples of 5.
std::string tickLine(int rulerStart, int hpos, const std::string& rulerTicks);

// Places the text of n at cell h of a number line (its spaces taken in its place) and moves
// it left so its middle stands over the cell: one cell from three characters, one more
// from five and from seven, up to `moves` cells.
void placeNumber(std::string& line, int n, int h, int moves = 3);

// Number line for the 200 cells from column hpos + 1. initialLength: the count of
// spaces it starts from ((visibleCols div 10 + 1) * 20 in a full refresh, 200 when only
// the horizontal position changed). crunch > 1 (features-only view) numbers residue
// offsets instead of columns and ignores rulerStart.
std::string numberLine(int hpos, int rulerStart, int initialLength, int crunch = 1);

// Scroll bar state of one direction.
struct ScrollRange {
  bool visible = false;
  int max = 0;
  int position = 0;
};

struct LayoutInput {
  int clientWidth = 0, clientHeight = 0;
  int namesWidth = 0;
  int rowsTop = 0;                 // y of the first row (the ruler band's bottom)
  int namesBarHeight = 0;
  int verticalBarWidth = 0;        // counted only while the vertical bar shows
  bool verticalBarShown = false;
  int cellWidth = 1, rowHeight = 1;
  int alignLength = 0, seqCount = 0;
  int hpos = 0, vpos = 0;
  bool featOnly = false;
  int crunchFactor = 1;
};

struct LayoutResult {
  int visibleCols = 0, visibleRows = 0;
  ScrollRange horizontal, vertical;
};

// Visible cells and rows and both scroll ranges. Positions are clamped to 0..max, so a
// shortened document never leaves the view scrolled past its end or below zero.
LayoutResult computeLayout(const LayoutInput& in);

// The most rows a window shows: the size of its row-control pools.
constexpr int kMaxRowPairs = 500;

// Keeps a scroll position within 0..max.
inline int clampPosition(int pos, int max) { return pos < 0 ? 0 : (max < 0 ? 0 : (pos > max ? max : pos)); }

// Small and large horizontal steps for the scroll-speed control (1..100).
struct ScrollSteps {
  int small = 1, large = 40;
};
ScrollSteps speedScrollSteps(int speed);

}  // namespace alignview
