// Export > "Rich Text with current shaded view settings": the graphic view's rich-text export
// run over every row on a view that the user does not see.
#include "contigwin/TcontigAlignForm.h"
#include "graphicview/TgrViewForm.h"
#include "graphicview/viewrows.h"

void TcontigAlignForm::RichTextwithcurrentshadedviewsettingspreferences1Click(QObject*) {
  SelectAll1Click();
  TgrViewForm::exportHidden(this, mainWindow, "Graphic Print: " + fileName, graphicview::contigGraphicRows(doc),
                            programDir, &paint.calc, documentFile());
}
