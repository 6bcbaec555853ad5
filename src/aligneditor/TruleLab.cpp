#include "aligneditor/TruleLab.h"

void TruleLab::drawCells(plat::Canvas& canvas, std::string_view s) {
  auto m = alignview::CellMetrics::of(font);
  // Cell width from "AWQM", as the rows measure "AWMQ": the same four letters.
  cache_.configure(font, m.cellWidth, std::max(1, height), 0);
  alignview::RowCells cells(canvas, cache_, width);
  for (int i = 0; i < int(s.size()); ++i) cells.cell(i, s.substr(size_t(i), 1), fontColor, color);
}

void TruleLab::Paint(plat::Canvas& canvas) {
  if (ownerWindow && ownerWindow->contig) {
    contigAlignPaint(canvas);
    return;
  }
  std::string_view t = text;
  if (ownerWindow && ownerWindow->featOnly && ownerWindow->crunchFactor != 1) {
    std::string moved = "'" + text;
    drawCells(canvas, std::string_view(moved).substr(0, t.size()));
    return;
  }
  // A fixed-pitch font is written in one call on Windows; cell by cell gives the same
  // picture and keeps the marks on the grid when advances are fractional.
  drawCells(canvas, t);
}

void TruleLab::contigAlignPaint(plat::Canvas& canvas) {
  if (ownerWindow->featOnly && ownerWindow->crunchFactor != 1 && !text.empty() &&
      (text[0] == '\'' || text[0] == '|')) {
    canvas.fillRect(QRect(0, 0, width, height), ownerWindow->windowColor);
    return;
  }
  drawCells(canvas, text);
}
