#pragma once
// The pointer's state between a press and its release in the alignment window: the
// sequence-area gestures (TAlignForm_mouse.cpp, TAlignForm_gapedit.cpp), the ruler drag
// (TAlignForm_ruler.cpp) and the names panel's points (TAlignForm_names.cpp). The fields
// that tests read stay members of the window.
#include "platform/canvas.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;
class TAlignForm;

struct AlignPointerState {
  bool newSelection = false, selectionMade = false;
  int pressX = 0, pressY = 0;  // relative to the sequence area
  int curX = 0, curY = 0, curCol = 0, curRow = 0;
  int scrollShift = 0;  // columns scrolled since the press of a slide (right lowers it)
  int lastReadCol = -1, lastReadRow = -1;
  // The band being drawn.
  struct Band {
    QRect rect;          // window coordinates
    QRect snapshotRect;  // the sequence area at the press
    QWidget* outlineLayer = nullptr;
  } band;
  // The ruler drag's columns (0-based).
  struct RulerDrag {
    int selStart = 0, selEnd = 0;
  } rulerDrag;
  // The names panel: press and release points in names-list pixels, and the last title click.
  int namesPressX = 0, namesReleaseX = 0, namesReleaseY = 0;
  int64_t lastTitleClick = 0;
};

namespace alignform {
// Outlines drawn over the display area (a band, dragged titles, a slide's blocks), in
// window coordinates; drawing new ones erases the old ones exactly.
void showOutlines(TAlignForm& w, const std::vector<QRect>& frames, plat::WinColor colour);
void clearOutlines(TAlignForm& w);
void setPosLabel(TAlignForm& w, const QString& text);
void AutoScrollRight(TAlignForm& w);
void AutoScrollLeft(TAlignForm& w);
void mirrorSelection(TAlignForm& w, int k);
}  // namespace alignform
