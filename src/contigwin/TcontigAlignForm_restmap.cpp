// The contig window's restriction map commands: the selected row (or an empty map) goes to a
// new restriction map window, and the Options menu opens the main frame's enzyme browser.
#include "contigwin/TcontigAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/analysislaunch.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

void TcontigAlignForm::wireRestMapCommands() {
  // The Nucleic Acid submenu of the Sequence menu, made by the analysis commands.
  QMenu* na = nullptr;
  if (QMenu* seq = menu("Sequence1"))
    for (QAction* a : seq->actions())
      if (a->menu() && a->menu()->objectName() == "NucleicAcid1") na = a->menu();
  if (na)
    items_["RestrictionMap1"] = analysislaunch::addCommand(na, "Restriction &Map", "RestrictionMap1",
                                                           [this] { RestrictionMap1Click(); });
  if (QAction* a = item("ViewRestrictionEnzymesbyCompany1"))
    plat::setHandler(a, [this] { plat::guard([this] { ViewRestrictionEnzymesbyCompany1Click(); }); });
}

void TcontigAlignForm::RestrictionMap1Click(QObject*) {
  const seqwin::Rows rows = commandRows();
  const int chosen = analysislaunch::oneSelectedRow(rows);
  if (chosen == analysislaunch::kRefused) return;
  // A window without rows has no row 0 to test: nothing to map.
  if (chosen < 0 && doc.rowCount() == 0) return;
  const contig::seqStruct& tested = doc.row(chosen >= 0 ? chosen : 0);
  if (tested.seqType == 0) {
    plat::showMessage("This sequence type is " + tested.typeName);
    return;
  }
  if (!mainWindow) return;
  if (chosen < 0 || tested.seqData.type == 0) {
    // The map window opens empty; a row not taken for nucleic acid says why.
    if (!mainWindow->openRestrictionMap(this, "", "", fileName, false)) return;
    if (chosen >= 0)
      plat::showMessage("Not detected as nucleic acid\n(If this is wrong, change the sequence type\n"
                        "in the squence editing box");
    return;
  }
  const web::QueryEntry r = rows.entry(chosen);
  mainWindow->openRestrictionMap(this, r.title, r.residues, fileName, true);
}

void TcontigAlignForm::ViewRestrictionEnzymesbyCompany1Click(QObject*) {
  if (mainWindow) mainWindow->viewEnzymesByCompany();
}
