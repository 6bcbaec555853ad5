#pragma once
// The alignment window's painting parts, kept out of TAlignForm.h so that the window's
// header stays light.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "aligneditor/layout.h"
#include "aligneditor/shading.h"
#include "aligneditor/simshading.h"

#include <memory>
#include <vector>

// Everything besides the scroll position that the picture of the rows and the ruler
// depends on; a scroll moves the picture only while it stays the same.
struct ShiftKey {
  QFont seqFont, tickFont, numberFont;
  double spacing = 0;
  int crunch = 0, referenceSeq = 0, visibleColumns = 0, visibleRows = 0, rowPairCount = 0, seqCount = 0,
      alignLength = 0, rulerStart = 0, cellWidth = 0, rowHeight = 0;
  plat::WinColor windowColor = 0, sequenceColor = 0;
  bool inverse = false, strength = false, strengthInverse = false, dotIdentity = false, basePair = false;
  std::string dotChar;
  const TColorTable* table = nullptr;
  QSize rowArea, rulerArea;
  bool operator==(const ShiftKey&) const = default;
};

struct TAlignForm::ScrollShot {
  struct Row {
    int seqIndex = 0, residueClass = 0, selFirstCell = 0, selLastCell = 0;
    bool inColor = false, selected = false, visible = false, idSim = false;
    QRect bounds;
    std::string text;
    std::vector<uint8_t> codes;  // identity/similarity shade codes of the visible cells
  };
  bool ok = false;
  int h = 0, v = 0, shownRows = 0;
  ShiftKey key;
  std::vector<Row> rows;
  std::string tick, numbers;
  QRect tickBounds, numberBounds;
  std::array<colortab::Colour, colortab::kShadeColumns> shades{}, inverseShades{};
};

struct TAlignForm::DisplayParts {
  SeqPaintContext ctx;
  RulerOwner rulerOwner;
  alignview::ColumnStats stats;
  alignview::IdSimStats idStats;  // identity/similarity counts
  alignview::SimMatrix matrix;
  std::vector<uint8_t> idCodes;
  bool warnQueued = false, warnShowing = false;
  std::unique_ptr<TColorTable> ownTable;  // a window without a main frame (tests)
  std::vector<std::unique_ptr<TSeqLabel>> rows;
  std::vector<std::unique_ptr<TitleLabel>> titles;
  std::unique_ptr<TruleLab> tick, numbers;
  bool connected = false;
  // This window's strength shades; the shared table holds those of the window painting.
  std::array<colortab::Colour, colortab::kShadeColumns> shades{}, inverseShades{};
  // The scroll position the rows' slices were last made for; -1 once a row left it.
  int shownH = -1, shownV = -1;
};
