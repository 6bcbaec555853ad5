#pragma once
// Layout rules of the contig window that differ from the alignment grid's, as plain
// functions so the window and its tests share them: the ruler's number line (which may
// count the standard row's bases), the title texts of joined rows and the summary label
// placing. Columns are 1-based; hpos counts the columns scrolled out on the left.
#include <string>
#include <string_view>

namespace contigview {

// The number line for the 200 cells from column hpos + 1, starting as initialLength
// blanks. standard: the standard row's text when standard numbering is on and there is a
// standard row (nullptr: columns are numbered). With a standard, a number stands only
// over a column where the standard has a base, and it counts the standard's bases.
std::string numberLine(int hpos, int initialLength, const std::string_view* standard);

// The title as the names panel shows it: " (joined)" for a row joined into another,
// " (new join n)" for the rows that joins made.
std::string shownTitle(const std::string& title, int joinLevel);

// The rows whose summary labels show: [first, end) with first the vertical position.
struct ShownRange {
  int first = 0, end = 0;
};
ShownRange summaryRange(int vpos, int visibleRows, int rowCount);

// A stored "Spacing" below the spin button's floor would give rows of no height.
double usableSpacing(double stored);

}  // namespace contigview
