// "Edit Color table": the editor writes color.tab; afterwards the shared table is read
// again and every open alignment window repaints with it.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTabForm.h"
#include "aligneditor/TColorTable.h"
#include "app/TAlignMainForm.h"

void TAlignMainForm::Colortable1Click(QObject*) {
  {
    TColorTabForm editor(this, programDir);
    editor.showModal();
  }
  // Reloaded whether the user saved or cancelled: the file is the one source of the colours.
  colorTable->LoadColorTable();
  for (int k = 0; k < kSlots; ++k)
    if (slotUsed[size_t(k)])
      if (TAlignForm* w = alignWindow(k)) w->ApplyViewSettings();
}
