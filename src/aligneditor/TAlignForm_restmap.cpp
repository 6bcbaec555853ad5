// The alignment window's restriction map commands: one selected nucleic-acid sequence goes to
// a new restriction map window, and the Options menu opens the main frame's enzyme browser.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/analysislaunch.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

// Connects the restriction map command and the enzyme browser command to their menu items. The map
// command moves to the first pane of a split view, settles on one selected row that is not a
// protein, and passes its title and residues to the main window, which opens the map. Without a
// main window neither command opens anything.
void alignform::MapCommands::wireRestMapCommands() {
  auto& w = alignform::formOf(this);
  if (QMenu* na = w.menu("NucleicAcid1"))
    w.items_["RestrictionMap1"] =
        analysislaunch::addCommand(na, "Restriction &Map", "RestrictionMap1", [&w = w] { w.RestrictionMap1Click(); });
  if (QAction* a = w.item("ViewRestrictionEnzymesbyCompany1"))
    plat::setHandler(a, [&w = w] { plat::guard([&w = w] { w.ViewRestrictionEnzymesbyCompany1Click(); }); });
}

void alignform::MapCommands::RestrictionMap1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->RestrictionMap1Click(w.splitMain);
    return;
  }
  const seqwin::Rows rows = w.commandRows(1);
  const int chosen = analysislaunch::oneSelectedRow(rows);
  // kRefused ends the command without a message from here and is tested before the sign, since
  // other negative values mean that nothing is selected.
  if (chosen == analysislaunch::kRefused) return;
  if (chosen < 0) {
    plat::showMessage("No sequence is selected");
    return;
  }
  if (w.doc[chosen].data.residueClass == docs::ClassProtein) {
    plat::showMessage("This sequence type is " + w.doc[chosen].typeText);
    return;
  }
  if (w.mainWindow) {
    // The same number indexes the document above and picks the entry here, so rows must keep the
    // document's numbering.
    const web::QueryEntry r = rows.entry(chosen);
    w.mainWindow->openRestrictionMap(&w, r.title, r.residues, w.sourceName(), true);
  }
}

void alignform::MapCommands::ViewRestrictionEnzymesbyCompany1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.mainWindow) w.mainWindow->viewEnzymesByCompany();
}
