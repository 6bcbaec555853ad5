// "Create Plasmid from Sequence" of the contig window: the one selected row becomes a new
// plasmid map window.
#include "aligneditor/charthost.h"
#include "contigwin/TcontigAlignForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/menus.h"

#include <QAction>
#include <QMenu>

// Puts the same command in two places of the Sequence menu, both leading to one handler that opens
// the selected row as a plasmid map. The submenu entry is added only if that submenu already
// exists, so the analyses have to make their menus first; without a Sequence menu neither entry is
// made. The handler counts the selected titles, turns away none or several, then turns away a row
// whose seqType is 0, and only after that passes residues and title on.
void TcontigAlignForm::wirePlasmidCommands() {
  auto add = [this](QMenu* m, const std::string& name) {
    plat::MenuDecl d;
    d.caption = "Create Plasmid from Sequence";
    d.name = name;
    d.handler = [this] { plat::guard([this] { CreatePlasmidfromSequence1Click(nullptr); }); };
    items_[name] = plat::addMenuItem(m, d);
  };
  QMenu* seq = menu("Sequence1");
  if (!seq) return;
  add(seq, "CreatePlasmidfromSequence2");
  // The Sequence menu's own Nucleic Acid submenu, which the analyses made.
  if (auto* na = seq->findChild<QMenu*>("NucleicAcid1", Qt::FindDirectChildrenOnly)) add(na, "CreatePlasmidfromSequence1");
}

void TcontigAlignForm::CreatePlasmidfromSequence1Click(QObject*) {
  int chosen = -1, selected = 0;
  for (int i = 0; i < doc.rowCount(); ++i)
    if (doc.row(i).titleSelected) {
      ++selected;
      chosen = i;
    }
  if (selected > 1) {
    plat::showMessage("More than one sequence is selected!");
    return;
  }
  if (selected == 0) {
    plat::showMessage("No sequence is selected!");
    return;
  }
  // The count is exactly 1 here, so chosen is a real row index and not the -1 it started with.
  const seqStruct& r = doc.row(chosen);
  if (r.seqType == 0) {
    plat::showMessage("This sequence type is " + r.typeName);
    return;
  }
  plasmidWindow = TvecMapForm::CreateFromSequence(r.sequence().view(), r.title, chartHost(mainWindow), programDir,
                                                  plat::settingsFolder());
}
