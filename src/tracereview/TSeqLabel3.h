#pragma once
// The contig strip of a trace review window: the row's edit track one cell per position
// from the window's contig bar position, shaded by quality, with one marked position.
#include "contig/contigrow.h"

#include <QPointer>
#include <QWidget>

namespace tracereview {

class ReviewHost;
class TtraceSummaryForm;

// Positions that fit a strip `width` pixels wide.
inline int visibleCellsFor(int width, int cellWidth) { return cellWidth > 0 ? width / cellWidth : 0; }
// Position under strip x, clamped to 1..length: cell centres lie at i * cellWidth.
int stripPositionAt(int x, int cellWidth, int32_t first, int32_t length);

class TSeqLabel3 : public QWidget {
  Q_OBJECT
 public:
  TSeqLabel3(QWidget* parent, ReviewHost* host);
  QPointer<TtraceSummaryForm> summaryWindow;
  const contig::seqStruct* contigRow = nullptr;
  ReviewHost* host = nullptr;
  int cellWidth = 11;
  int32_t markedPosition = -1;
  bool marked = false;
  int visibleCells = 500;

  void MarkPosition(int32_t position, bool draw);
  void ClearMark();
  int32_t firstPosition() const;

 signals:
  void released(int x, int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace tracereview
