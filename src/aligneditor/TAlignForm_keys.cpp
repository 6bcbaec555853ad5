// Edit modes, the cursor and keyboard editing of the alignment window.
#include "aligneditor/TAlignForm.h"

void TAlignForm::PlaceCursor(int index, int column) {}
