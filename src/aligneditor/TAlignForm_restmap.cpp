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

void TAlignForm::wireRestMapCommands() {
  if (QMenu* na = menu("NucleicAcid1"))
    items_["RestrictionMap1"] = analysislaunch::addCommand(na, "Restriction &Map", "RestrictionMap1",
                                                           [this] { RestrictionMap1Click(); });
  if (QAction* a = item("ViewRestrictionEnzymesbyCompany1"))
    plat::setHandler(a, [this] { plat::guard([this] { ViewRestrictionEnzymesbyCompany1Click(); }); });
}

void TAlignForm::RestrictionMap1Click(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->RestrictionMap1Click(splitMain);
    return;
  }
  const int chosen = analysislaunch::oneSelectedRow(
      doc.seqCount(), [this](int i) { return doc[i].selected && doc[i].data.residueClass < 2; });
  if (chosen == analysislaunch::kRefused) return;
  if (chosen < 0) {
    plat::showMessage("No sequence is selected");
    return;
  }
  const docs::seqStruct& r = doc[chosen];
  if (r.data.residueClass == 0) {
    plat::showMessage("This sequence type is " + r.typeText);
    return;
  }
  if (mainWindow) mainWindow->openRestrictionMap(this, r.title, std::string(r.data.residues.view()), doc.fileName, true);
}

void TAlignForm::ViewRestrictionEnzymesbyCompany1Click(QObject*) {
  if (mainWindow) mainWindow->viewEnzymesByCompany();
}
