#pragma once
// Identity and similarity marks of every cell of a graphic view, from per-column counts of
// the counted residues against a similarity matrix file of the tables folder.
#include "aligneditor/shading.h"
#include "aligneditor/simshading.h"
#include "graphicview/viewcolors.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace graphicview {

struct ViewRows;
struct ViewSettings;

// 'A' to 'Z' and 'a' to 'z' give 0 to 25, every other code 26.
inline int letterIndex(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return 26;
}

// Reads tables/<name> of the program folder over m: scores and indexes the file does not
// set keep their values, and a file that cannot be read changes nothing. Before the first
// read of a view, m's indexes are all 26 (a fresh SimMatrix).
bool readSimilarityMatrix(const std::string& programDir, const std::string& name, alignview::SimMatrix& m);

enum Mark : uint8_t { kPlain = 1, kIdentical = 2, kSimilar = 3 };

struct ShadingOptions {
  bool countNonIncluded = true;
  int threshold = 50;  // percent
};

struct Shading {
  int rows = 0;
  int stride = 0;                  // longestRow + 1: columns are 1-based
  std::vector<uint8_t> cellMarks;  // rows x stride; 0 in column 0
  std::string ignored;             // non-included characters met, column by column, row by row
  std::array<WinColor, 4> markTextColor{};   // by mark 1 to 3
  std::array<WinColor, 4> markShadeColor{};
  uint8_t mark(int row, int column) const { return cellMarks[size_t(row) * size_t(stride) + size_t(column)]; }
};

// Marks of every cell from the padded rows. For proteins a residue is similar when enough of
// its column scores above 0 against it; nucleotides are only ever marked identical. Rows of
// class 2 and above are never counted but get marks from their characters.
void ComputeShading(const ViewRows& rows, const alignview::SimMatrix& matrix, const alignview::IncludedChars& included,
                    const ShadingOptions& opt, Shading& out);

// The mark colours the page drawing uses, taken from the settings when the shading is computed.
void setMarkColors(const ViewSettings& s, Shading& out);

}  // namespace graphicview
