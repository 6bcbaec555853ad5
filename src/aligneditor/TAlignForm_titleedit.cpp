// Editing titles in place in the names panel.
#include "aligneditor/TAlignForm.h"

void TAlignForm::StartTitleEdit(int index) {}
void TAlignForm::nameEditExit(QObject* sender) {}
