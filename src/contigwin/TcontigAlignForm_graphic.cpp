// "&Graphic View" of the contig window: the rows whose titles are selected (all of them when
// none is) laid out as printed pages in a graphic view.
#include "contigwin/TcontigAlignForm.h"
#include "graphicview/TgrViewForm.h"
#include "graphicview/viewrows.h"
#include "platform/errors.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

void TcontigAlignForm::wireGraphicCommands() {
  QMenu* exports = menu("Export1");
  if (!exports) return;
  plat::MenuDecl d;
  d.caption = "&Graphic View";
  d.name = "GraphicPrintofAlignment1";
  d.handler = [this] { plat::guard([this] { GraphicPrintofAlignment1Click(nullptr); }); };
  items_[d.name] = plat::addMenuItem(exports, d);
}

void TcontigAlignForm::GraphicPrintofAlignment1Click(QObject*) {
  bool any = false;
  for (int i = 0; i < doc.rowCount() && !any; ++i) any = doc.row(i).titleSelected;
  if (!any) SelectAll1Click();
  graphicView = TgrViewForm::open(this, mainWindow, "Graphic Print: " + fileName, graphicview::contigGraphicRows(doc),
                                  programDir, &paint.calc, documentFile());
}
