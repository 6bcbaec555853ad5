// Temporary bodies of the display methods so the window links before its painting
// lands; the display files replace this file.
#include "aligneditor/TAlignForm.h"

void TAlignForm::RepaintSequences() {}
void TAlignForm::UpdateLayout() {}
void TAlignForm::FormResize() {}
void TAlignForm::UpdateAlignmentLength() { doc.updateAlignmentLength(); }
void TAlignForm::ApplyViewSettings() {}
void TAlignForm::RefreshRow(int) {}
void TAlignForm::Inversebackgroundcolored1Click(QObject*) {
  inverseShading = true;
  strengthShading = strengthInverseShading = false;
}
void TAlignForm::StrengthofAlignment1Click(QObject*) {
  strengthShading = true;
  inverseShading = strengthInverseShading = false;
}
void TAlignForm::StrengthofAlignmetInverse1Click(QObject*) {
  strengthInverseShading = true;
  inverseShading = strengthShading = false;
}
