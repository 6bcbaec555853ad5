/*
 * Draws a row's edit track as shaded letter cells and turns clicks into signals. The horizontal
 * bar of the summary window supplies the first position for each paint, so the strip keeps no
 * scroll state. Marking stores a position, passes it to that window and requests a repaint, which
 * inverts the marked cell.
 */
#include "tracereview/TSeqLabel3.h"

#include "tracereview/TtraceSummaryForm.h"
#include "tracereview/reviewhost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tracereview {

namespace {
// The low byte is red, so 0x0000FF gives pure red.
QColor fromWindows(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace

// With cells 11 wide and first 100, x = 20 gives (20 - 5) / 11 = 1, hence 101. A zero length still
// yields 1.
int stripPositionAt(int x, int cellWidth, int32_t first, int32_t length) {
  if (cellWidth <= 0) return std::max(1, std::min<int32_t>(first, std::max(length, 1)));
  const int64_t p = int64_t((x - cellWidth / 2) / cellWidth) + first;
  // a click past the row's end marks its last position
  return int32_t(std::clamp<int64_t>(p, 1, std::max<int32_t>(length, 1)));
}

TSeqLabel3::TSeqLabel3(QWidget* parent, ReviewHost* h) : QWidget(parent), host(h) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f("Times New Roman");
  f.setPixelSize(13);
  setFont(f);
}

// Falls back to 1 while there is no window or bar.
int32_t TSeqLabel3::firstPosition() const {
  return summaryWindow && summaryWindow->fullHorizBar ? summaryWindow->fullHorizBar->value() : 1;
}

void TSeqLabel3::MarkPosition(int32_t position, bool draw) {
  if (marked) ClearMark();
  marked = true;
  markedPosition = position;
  if (summaryWindow) summaryWindow->SetCurrentColumn(position);
  if (draw) update();
}

void TSeqLabel3::ClearMark() {
  markedPosition = -1;
  marked = false;
  update();
}

void TSeqLabel3::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), Qt::white);
  if (!summaryWindow || !contigRow || !host) return;
  const int cw = std::max(1, cellWidth);
  // Recomputed at each paint, so the initial 500 lasts only until the first one.
  visibleCells = visibleCellsFor(width(), cw);
  const int32_t first = firstPosition();
  const std::string_view track = contigRow->editTrack;
  const QFontMetrics fm(font());
  int shown = 0;
  for (int i = 1; i <= visibleCells; ++i) {
    const int64_t p = int64_t(first) + i - 1;
    // Cells outside the track stay white.
    if (p < 1 || p > int64_t(track.size())) continue;
    shown = i;
    const char c = contig::plainChar(track[size_t(p - 1)]);
    uint32_t bg = 0xFFFFFF, fg = host->baseColour(static_cast<unsigned char>(c));
    host->qualityShade(contig::qualityAt(contigRow->trackQualities, size_t(p)), bg, fg);
    const QRect cell(i * cw - cw / 2, 0, cw, height());
    g.fillRect(cell, fromWindows(bg));
    g.setPen(fromWindows(fg));
    g.drawText(i * cw - fm.horizontalAdvance(QChar(c)) / 2, fm.ascent() - 2, QString(QChar(c)));
  }
  (void)shown;
  // Inverting keeps the letter readable. With first 100, mark 103 is cell 4; a cell cut by either
  // edge gets no inversion.
  if (marked && markedPosition > 0) {
    const int i = markedPosition - first + 1;
    const QRect cell(i * cw - cw / 2, 0, cw, height());
    if (cell.left() >= 0 && cell.right() < width()) {
      g.setCompositionMode(QPainter::RasterOp_NotDestination);
      g.fillRect(cell, Qt::black);
    }
  }
}

void TSeqLabel3::mouseReleaseEvent(QMouseEvent* e) {
  emit released(int(e->position().x()), int(e->position().y()));
}

}  // namespace tracereview
