// Gap editing with the mouse: gap clicks, anchors and flags, slides and grab-and-drag.
#include "aligneditor/TAlignForm.h"

void TAlignForm::SeqRightClick(int x, int y, bool shift) {}
void TAlignForm::SeqDragMove(int index, int x, int y, bool shift) {}
void TAlignForm::SlidePress(int index, int x, int y) {}
void TAlignForm::SlideMove(bool shift, int x, int y) {}
void TAlignForm::SlideRelease(int x, int y, bool shift, bool ctrl) {}
bool TAlignForm::MarkerAnchorRelease(int x, int y) { return false; }
