#pragma once
// The contig window's shading and view-mode work as functions over its view state, the
// contig document and the shared colour table, so the window's handlers stay short and
// tests run them without a window: quality levels, calculation characters, the
// similarity matrix, strength shades, identity/similarity codes, view modes, Toggle
// Color and the push of the window's mode into the shared table.
#include "contigwin/contigpaint.h"

#include <string>
#include <vector>

class TColorTable;
class TSeqLabel2;
namespace contig {
class ContigDocument;
}

namespace contigview {

// Every row's aligned text and residue class, for the shared column statistics.
alignview::RowTexts rowTexts(const contig::ContigDocument& doc);

// The ten quality shading levels of "phrap contig editor" in Velmora.ini.
void LoadQualityShading(ContigViewState& s);
// "Nucleotide/Amino acid characters included in calculations" of "General", each as
// includedSet makes it; drops the cached counts.
void LoadCalculationCharacters(ContigViewState& s);
// The matrix named by "Similarity Matrix" of "phrap contig editor" (default "Blosum62"),
// from the tables folder; false (all scores 0) when it cannot be read.
bool LoadSimilarityMatrix(ContigViewState& s, const std::string& programDir);
// What the window's constructor reads for its painters: the levels, the high-quality
// threshold and colours, "Id/Sim CutOff", the calculation characters and the matrix.
void loadPaintSettings(ContigViewState& s, const std::string& programDir);

// Text colour on a chosen background (black, the complement or white).
WinColor ContrastColor(WinColor background);

// Cached counts, shades and codes are stale: the rows' texts changed in place.
void invalidateShading(ContigViewState& s);

// Strength-of-alignment shades of columns first .. first + n - 1 into the state and the
// shared table. Letter counts are divided by the number of rows.
void ComputeStrengthShading(ContigViewState& s, TColorTable& table, int first, int n);
// Identity/similarity codes of columns first .. first + n - 1 for the painters of rows
// topRow .. topRow + rows - 1 (painter k shows row topRow + k); every painter's codes are
// sized to the n visible columns and marked as shading.
void ComputeColumnShading(ContigViewState& s, int first, int n, int topRow, int rows,
                          const std::vector<TSeqLabel2*>& painters);

ViewMode viewMode(const ContigViewState& s);
// The flag part of the view-mode commands and the phrap button: the other modes cleared,
// this one set, the shared table's flags and background made to match. The phrap mode
// also switches identity/similarity shading off, with every painter's codes.
void setViewMode(ContigViewState& s, TColorTable& table, ViewMode mode, const std::vector<TSeqLabel2*>& painters);
// Pushes the window's mode, background and strength shades into the shared table and
// hands the painters that table; the window then refreshes its rows. Run when the window
// comes forward, since every window paints through the one table.
void ApplyViewMode(const ContigViewState& s, TColorTable& table, const std::vector<TSeqLabel2*>& painters);
// Turns identity/similarity shading on or off with every painter's flag. Returns true
// when the quality view was on while switching it on: the window then runs its normal
// view command.
bool toggleIdSimShading(ContigViewState& s, const std::vector<TSeqLabel2*>& painters);

// Toggle Color: every selected row (title selected) has its colour flag inverted.
// Returns the rows changed, for the window to refresh.
std::vector<int> ToggleColor(contig::ContigDocument& doc);

}  // namespace contigview
