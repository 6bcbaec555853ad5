// "Create Plasmid from Sequence": the one selected nucleic-acid sequence becomes a new
// plasmid map window.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/charthost.h"
#include "plasmid/TvecMapForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

namespace {

// Adds a submenu command that opens a plasmid map from one selected sequence. The click handler
// moves to the first pane of a split view, counts the selected rows, refuses none, several or a
// wrong type with a message, and otherwise keeps the new map window in plasmidWindow.
void CreatePlasmidfromSequence1Click(TAlignForm& w, QObject* sender = nullptr);

void CreatePlasmidfromSequence1Click(TAlignForm& w, QObject*) {
  if (w.isSplitPartner && w.splitMain) {
    CreatePlasmidfromSequence1Click(*w.splitMain, w.splitMain);
    return;
  }
  // Selected rows of class 2 or higher are passed over, so with nothing else selected the message
  // is that no sequence is selected. Class 0 rows do count here: one of class 0 and one of class 1
  // are refused as more than one.
  int found = -1, counted = 0;
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].selected && w.doc[i].data.residueClass < 2) {
      ++counted;
      if (found < 0) found = i;
    }
  if (counted > 1) {
    plat::showMessage("More than one sequence is selected!");
    return;
  }
  if (counted == 0) {
    plat::showMessage("No sequence is selected!");
    return;
  }
  const docs::seqStruct& r = w.doc[found];
  if (r.data.residueClass == 0) {
    plat::showMessage("This sequence type is " + r.typeText);
    return;
  }
  w.plasmidWindow = TvecMapForm::CreateFromSequence(r.data.residues.view(), r.title, chartHost(w.mainWindow),
                                                    w.programDir, plat::settingsFolder());
}

}  // namespace

void alignform::MapCommands::wirePlasmidCommands() {
  auto& w = alignform::formOf(this);
  QMenu* na = w.menu("NucleicAcid1");
  if (!na) return;
  plat::MenuDecl d;
  d.caption = "Create Plasmid from Sequence";
  d.name = "CreatePlasmidfromSequence1";
  d.handler = [&w = w] { plat::guard([&w = w] { CreatePlasmidfromSequence1Click(w, nullptr); }); };
  w.items_[d.name] = plat::addMenuItem(na, d);
}

