#pragma once
// Identity and similarity shading: the similarity matrix files of the tables folder and
// the per-column computation of the shade codes. Window-free so it can be tested alone.
#include "aligneditor/shading.h"
#include "settings/prefkeys.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docs {
class AlignDocument;
}

namespace alignview {

// Scores of the letters a matrix file's header names; every other character maps to 26.
struct SimMatrix {
  static constexpr int kSize = 27;
  std::array<uint8_t, 127> index{};
  std::array<std::array<int, kSize>, kSize> score{};
  SimMatrix() { clear(); }
  void clear();
  int indexOf(unsigned char c) const { return c < 127 ? index[c] : 26; }
  int at(unsigned char a, unsigned char b) const { return score[size_t(indexOf(a))][size_t(indexOf(b))]; }
};

// How a reader treats the points where the alignment window and the graphic view differ.
struct SimMatrixReading {
  // The view keeps every score and index a new file does not set (its index table is reset
  // only when its rows are prepared).
  bool clearFirst = true;
  // The view skips '#' lines only before the header; after it every line is a row.
  bool commentsAnywhere = true;
  // The window stores 0 for a lone '-' and moves to the next column; the view reads it as
  // no number at all.
  bool loneMinusIsZero = true;
};
inline constexpr SimMatrixReading kGraphicViewMatrixReading{false, false, false};

// Reads a matrix file's text into m, cleared first. A number is stored only when a blank
// or tab ends it, so the last number of a line without a trailing blank is dropped.
void parseSimMatrix(std::string_view text, SimMatrix& m, const SimMatrixReading& how = {});
// The matrix names the menus offer, in menu order.
extern const char* const kMatrixNames[9];
using settings::matrixNameAllowed;
// Reads the named file of the tables folder (settings::similarityMatrixFile); false (m
// cleared) when the name is refused or the file cannot be read.
// With how.clearFirst false a refused or unreadable file leaves m as it was.
bool loadSimMatrix(const std::string& tablesDir, const std::string& name, SimMatrix& m,
                   const SimMatrixReading& how = {});

// Per-column character counts of the residue rows for the shading, kept in blocks that
// are filled on first use and dropped when the document or the included set changes.
struct IdSimColumn {
  std::array<uint32_t, 127> counts{};  // included characters, letters folded to upper case
  uint32_t included = 0;               // N without the non-included characters
  uint32_t others = 0;                 // non-included characters of residue rows
  std::string ignored;                 // listed non-included characters, in document order
};

class IdSimStats {
 public:
  static constexpr int kBlock = 64;
  // nucleotideMode picks the included set applied to every residue row.
  void sync(const RowTexts& rows, const IncludedChars& included, bool nucleotideMode);
  void invalidate();
  const IdSimColumn& column(const RowTexts& rows, int j);  // 1-based
  int blocksBuilt() const { return built_; }

 private:
  void buildBlock(const RowTexts& rows, int block);
  RowPrints prints_;
  std::array<bool, 256> set_{};
  bool nucleotide_ = false;
  std::vector<IdSimColumn> cols_;
  std::vector<uint8_t> ready_;
  IdSimColumn empty_{};
  int built_ = 0;
};

// True when any sequence is nucleotide: then only identities are shaded.
bool nucleotideDocument(const RowTexts& rows);
bool nucleotideDocument(const docs::AlignDocument& doc);

struct IdSimRequest {
  int first = 1;          // leftmost visible column, 1-based
  int columns = 0;        // visible columns
  int topRow = 0;         // first sequence on screen
  int rows = 0;           // rows on screen (clipped to the sequence count)
  int cutoff = 50;        // percent
  bool countNonIncluded = true;
  bool shadeGaps = false;  // gap characters may be shaded when they are included
};

// Shade codes of the rows on screen: codes[row * columns + k] is 1 (plain), 2 (identity)
// or 3 (similarity); 0 where the row's text ends before the column. ignored receives the
// listed non-included characters in order of discovery, each once.
void idSimCodes(const RowTexts& rows, IdSimStats& stats, const IncludedChars& included,
                const SimMatrix& matrix, const IdSimRequest& req, std::vector<uint8_t>& codes,
                std::string& ignored);

}  // namespace alignview
