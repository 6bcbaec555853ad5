#pragma once
// The row control of the contig window: a windowless label that shows the visible slice
// of the standard row, the consensus row or a contig row. Everything else it needs (view
// modes, quality levels, dot view, features) it reads at paint time from the window's
// view state and the shared colour table; the selection is part of what it paints, so a
// repaint never leaves a stale inversion behind.
#include "contigwin/contigpaint.h"
#include "platform/windowless.h"

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

class TColorTable;

class TSeqLabel2 : public plat::Windowless {
 public:
  TSeqLabel2(const contigview::ContigViewState* owner, const TColorTable* colorTable, int residueClass,
             bool inColor, int visibleColumns, int scrollPos);

  void Paint(plat::Canvas& canvas) override;
  // Columns from 0 within the view; invertNow shows the highlight at once.
  void SetSelection(int first0, int last0, bool invertNow, int scrollPos);
  void ClearSelection();
  // The rectangle of paintedSelStart..paintedSelEnd, empty when nothing shows.
  QRect highlightRectOf(int first, int last) const;

  const contigview::ContigViewState* ownerWindow;
  const TColorTable* colorTable;
  std::string text;  // the visible slice of the row's aligned text
  int rowIndex = 0;
  int seqClass = 1;  // colour-table row: 0 amino acids, 1 nucleotides
  bool inColor = false;
  bool hasResidueSelection = false;
  int selStart = 0, selEnd = 0;                // absolute columns from 1
  int visibleSelStart = 0, visibleSelEnd = 0;  // visible columns from 1
  int paintedSelStart = 0, paintedSelEnd = 0;
  int scrollPos = 0, selScrollPos = 0;
  int visibleColumns = 0;
  int textTop = -2;
  QRect highlightRect;
  bool hasColumnShading = false;
  std::vector<uint8_t> columnShading;  // one code per visible column: 2 identity, 3 similarity
  bool dotView = false;
  bool showHint = true;
};
