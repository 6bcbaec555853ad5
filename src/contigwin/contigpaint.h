#pragma once
// What the contig row painters read at paint time: the window's view settings, the
// quality levels, the residues included in calculations, the similarity matrix and the
// shading caches. The window fills one of these and keeps it current; tests fill it
// without a window.
#include "aligneditor/cellpaint.h"
#include "aligneditor/shading.h"
#include "aligneditor/simshading.h"
#include "platform/canvas.h"

#include <QFont>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contig {
class ContigDocument;
}

namespace contigview {

using plat::WinColor;

// The ten quality shading levels; level n (1..10) sits at index n - 1.
struct QualityLevels {
  std::array<int32_t, 10> thresholds{};
  std::array<WinColor, 10> colours{};
  std::array<WinColor, 10> fontColours{};
  QualityLevels() { colours.fill(0xFFFFFF); }
};

// Cell colours of one base under quality colouring.
struct QualityCell {
  WinColor back;
  WinColor font;
};

// The view modes; all flags clear is the normal view.
enum class ViewMode { Normal, Inverse, Strength, StrengthInverse, Phrap };

struct ContigViewState {
  const contig::ContigDocument* doc = nullptr;
  bool busy = false;  // painters draw nothing while set
  int hpos = 0;       // horizontal scroll position: the first visible column is hpos + 1
  bool featSeq = false;   // "Show features and sequence" is down
  bool featOnly = false;  // "Show features only (not sequence text)" is down
  WinColor windowColor = 0xFFFFFF;
  WinColor textColor = 0;  // the sequence font's colour
  QFont seqFont{QStringLiteral("Courier New"), 11};
  std::string dotChar = ".";  // the whole text of the dot character box
  bool dotConsensus = false;
  int referenceRow = 0;

  bool inverseView = false, strengthView = false, strengthInverseView = false;
  bool phrapColoring = false;
  bool idSimShading = false;
  int idSimCutoff = 50;  // percent

  QualityLevels qualityLevels;
  int highQualityThreshold = 99;
  WinColor highQualityBackColor = 0xFFFFFF;
  WinColor highQualityFontColor = 0;

  // Residues included in calculations, as stored text becomes them (see includedSet).
  std::string nucleotideCalcChars = "AGCTagct";
  std::string aminoAcidCalcChars = "ACDEFGHIKLMPQRSTVWYacdefghiklmpqrstvwy";
  alignview::IncludedChars calc = alignview::IncludedChars::from(aminoAcidCalcChars, nucleotideCalcChars);
  std::string similarityMatrixName = "Blosum62";
  alignview::SimMatrix matrix;

  // Strength shades of the visible columns, kept so the window can push them into the
  // shared colour table again when it comes forward.
  std::array<WinColor, 400> shades{};
  std::array<WinColor, 400> inverseShades{};

  // Shading caches: column counts are kept until an edit (invalidateShading); the shades
  // and codes are computed once per scroll position.
  alignview::ColumnStats strengthStats;
  alignview::IdSimStats idSimStats;
  std::vector<uint8_t> idSimCodes;  // rows × columns of the last computation
  struct ShadingKey {
    int first = -1, n = -1, topRow = -1, rows = -1, cutoff = -1;
    bool operator==(const ShadingKey&) const = default;
  };
  ShadingKey strengthKey, idSimKey;
  int shadingComputations = 0;  // how often codes or shades were really computed

  // Metrics and cell pictures of the sequence font; prepare() brings them in step.
  // The painters' height is always the font height times 0.85.
  static constexpr double kLineSpacing = 0.85;
  void prepare();
  alignview::CellMetrics metrics;
  int rowHeight = 1;
  alignview::CellCache cells;
  bool directCells = true;         // copy cached cells into image targets
  mutable long cellsPainted = 0;   // cells drawn, for measurements
};

// The colours quality colouring gives a cell of quality byte q (read as signed: 255 is an
// inserted gap); `plain` is the glyph colour before any level applies.
QualityCell qualityColours(const ContigViewState& s, unsigned char q, WinColor plain);

}  // namespace contigview
