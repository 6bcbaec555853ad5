#pragma once
// Reading a matrix data table: title lines, a header of column numbers, then labelled
// rows of values. Two passes find the layout (header and row labels) so the user can
// choose a range; the value pass then fills only that range. Window-free.
#include "analysis/matrixtable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mplot {

// What the header and row-label passes found.
struct TableLayout {
  std::vector<int32_t> columnNumbers;
  std::vector<int32_t> rowLabels;
  size_t dataStart = 0;   // the character after the header's line end
  bool mutualInformation = false;
  std::string secondLine;  // the title's second line when the file is a mutual-information table
  // Where rows probably start, a few hundred spread over the text: the line start of a
  // counted label and that label's index. The value pass splits the text there to read the
  // parts on several threads, and checks each guess against what the part before found.
  struct RowStart {
    size_t at;
    int row;
  };
  std::vector<RowStart> rowStarts;
};

enum class ReadStatus { Ok, NotATable, BadNumber, TooLarge, NoMemory, Stopped };

// What the plotter says when the value pass ends with this status; empty for Ok and
// Stopped, which the window reports in its own way.
std::string valueStatusMessage(ReadStatus status);

// The file's separators: blank, tab and, unless the decimal separator is a comma, the comma.
inline bool isSeparator(char c, char decimalSeparator) {
  return c == ' ' || c == '\t' || (c == ',' && decimalSeparator != ',');
}

// The header and row-label passes. NotATable when the header has fewer than two
// column numbers; BadNumber when a column number or a row label is not a whole number.
// The row labels of a big text are read in parts on several threads, with the same result;
// `parts` overrides the choice (1 reads in one go).
ReadStatus scanLayout(std::string_view text, char decimalSeparator, TableLayout& out, size_t parts = 0);

struct PlotRange {
  int firstColumn = 1, firstRow = 1, lastColumn = 1, lastRow = 1;
};
// The range dialog's rule: 1 <= first <= last <= count for rows and columns.
bool rangeValid(const PlotRange& r, int rowCount, int columnCount);

// The value pass over the chosen range, into `out` (replaced; left empty unless Ok).
// progress(k) is called at each whole percent of the rows read (k counting from 0), on the
// calling thread; returning false stops the pass. A big text is read in parts on several
// threads, with the same values, status and progress calls as one reading from the start;
// `parts` overrides the choice (1 reads in one go).
ReadStatus readValues(std::string_view text, const TableLayout& layout, const PlotRange& range, char decimalSeparator,
                      analysis::MatrixTable& out, const std::function<bool(int)>& progress = {}, size_t parts = 0);

// The largest table the plotter allocates, in cells with their margin.
constexpr size_t kMaxCells = size_t(1) << 27;

// The largest picture the plotter draws, in pixels; it holds two of them (4 bytes a pixel).
constexpr int64_t kMaxPlotPixels = int64_t(1) << 28;
// The plot's picture for a cell size and plotted counts: the cells and an 80-pixel margin.
// False when it is larger than kMaxPlotPixels.
bool plotPictureFits(int cellSize, int columns, int rows, int& width, int& height);
// The message of a picture too large to draw.
std::string plotTooLargeMessage(int cellSize, int columns, int rows);

}  // namespace mplot
