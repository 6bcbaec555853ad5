#pragma once
// The row control of the alignment window: a windowless label that shows the visible
// slice of one sequence, one character per residue cell. Everything a row looks like is
// decided at paint time from the window's paint state (SeqPaintContext) and the shared
// colour table, so a change of view mode needs no more than a repaint.
#include "aligneditor/cellpaint.h"
#include "aligneditor/shading.h"
#include "platform/windowless.h"

#include <QFont>
#include <array>
#include <vector>
#include <string>

class TColorTable;
class TAlignForm;
namespace docs {
class AlignDocument;
struct seqStruct;
}  // namespace docs

// What a row reads from its window at every paint. The window refreshes it once per
// paint pass (it is cheap) instead of each row asking the window for every value.
struct SeqPaintContext {
  const docs::AlignDocument* doc = nullptr;
  int crunchFactor = 1;
  double lineSpacing = 0.85;
  bool dotIdentity = false;
  int referenceSeq = 0;
  plat::WinColor windowColor = 0xFFFFFF;
  bool featSeq = false;    // sequences and graphical features
  bool featOnly = false;   // graphical features only
  bool basePair = false;   // colour by base pairs
  std::string dotChar = ".";
  QFont seqFont;
  plat::WinColor textColor = 0;  // the font colour of the rows
  int hpos = 0, vpos = 0;
  alignview::IncludedChars calc;  // residue characters included in calculations
  bool directCells = true;        // copy cached cells into image targets
  mutable long cellsPainted = 0;  // residue cells drawn by the rows, for measurements

  // Font metrics and cell pictures; prepare() brings them in step with seqFont.
  void prepare();
  alignview::CellMetrics metrics;
  int rowHeight = 1;
  alignview::CellCache upright, slanted;  // residue rows and the opposite slant for masks
};

class TSeqLabel : public plat::Windowless {
 public:
  TSeqLabel(const SeqPaintContext* owner, int hpos, int visibleCols, bool inColor, int residueClass,
            const TColorTable* colorTable);

  void Paint(plat::Canvas& canvas) override;
  // Cells are 0-based from the left edge; invertNow shows the highlight at once.
  void SelectCells(int firstCell, int lastCell, int hpos, bool invertNow);
  void UnselectCells();

  const SeqPaintContext* ownerWindow;
  TAlignForm* form = nullptr;  // the window itself, for its gesture handlers
  std::string text;            // the visible residue slice
  int seqIndex = 0;
  int residueClass = 1;
  const TColorTable* colorTable;
  bool inColor = false;
  double lineSpacing = 0.9;
  int cellCount = 0;
  int textTop = -2;
  bool showHint = true;
  bool selected = false;
  int selFirstCol = 0, selLastCol = 0;
  int selFirstCell = 0, selLastCell = 0;
  int selScrollPos = 0, selScrollPos2 = 0;
  int invFirstCell = 0, invLastCell = 0;
  QRect invRect;
  bool idSimShading = false;
  std::vector<uint8_t> shadeCodes;  // one per visible cell
  bool dotIdentity = false;
  std::array<int, 127> baseCode{};
  std::array<plat::WinColor, 17> pairColors{};
  std::array<char, 128> bracketPartner{};
  plat::WinColor singleStrandColor = 0;

  // Sets the pair colours from the four RNA base-pair settings (Watson-Crick, wobble,
  // mismatch, unknown) and the single-strand colour.
  void setPairColors(const std::array<plat::WinColor, 5>& colours);
  // The rectangle the selection inverts, empty when none (row coordinates).
  QRect selectionRect() const;
  // Text colour of the base at slice cell m under the base-pair view, or -1 to keep.
  int64_t basePairColor(int m, plat::WinColor current) const;
};
