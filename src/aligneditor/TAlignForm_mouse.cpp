// Mouse dispatch and the residue and title gestures of the alignment window.
#include "aligneditor/TAlignForm.h"

bool TAlignForm::MouseDispatch(int message, int keys, int x, int y) { return true; }
void TAlignForm::SeqMouseDown(int x, int y, bool ctrl) {}
void TAlignForm::SeqMouseMove(bool shift, int x, int y) {}
void TAlignForm::SeqMouseUp(int x, int y, bool shift, bool ctrl) {}
void TAlignForm::NamesMouseDown(int x, int y, bool shiftOrCtrl) {}
void TAlignForm::NamesMouseMove(int x, int y) {}
void TAlignForm::NamesMouseUp(int x, int y, bool shift, bool ctrl) {}
void TAlignForm::NamesDblClick(int x, int y) {}
void TAlignForm::NamesRightClick(int x, int y) {}
