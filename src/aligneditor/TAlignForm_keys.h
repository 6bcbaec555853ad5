#pragma once
// Cursor and keyboard editing in the alignment window (TAlignForm_keys.cpp): the repaint and
// position readout that the residue commands of TAlignForm_edit.cpp share with the keys.
#include <QString>

class TAlignForm;

namespace alignform {
void showPosition(TAlignForm& w, const QString& text);
void refreshChanged(TAlignForm& w, int firstRow, int lastRow, bool lengthChanged);
}  // namespace alignform
