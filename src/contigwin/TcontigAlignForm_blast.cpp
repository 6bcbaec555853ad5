// The Accessory menu's BLAST commands of the contig window: the local search dialog with
// the selected row as its query, and the two database commands.
#include "aligneditor/analysislaunch.h"
#include "blast/localblast.h"
#include "contigwin/TcontigAlignForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

plat::MenuDecl TcontigAlignForm::blastMenuDecl() {
  return analysislaunch::blastMenu([this] { LocalBLAST1Click(nullptr); },
                                   [this] { Createalocaldatabasefile1Click(nullptr); },
                                   [this] { Createalocalnucleotidedatabasefile1Click(nullptr); });
}

void TcontigAlignForm::LocalBLAST1Click(QObject*) {
  const seqwin::Rows rows = commandRows();
  const int chosen = analysislaunch::oneSelectedRow(rows);
  if (chosen == analysislaunch::kRefused) return;
  if (chosen < 0) {
    analysislaunch::showLocalBlast(commandPlace(), "", -1, "");
    return;
  }
  const web::QueryEntry r = rows.entry(chosen);
  analysislaunch::showLocalBlast(commandPlace(), r.title, r.residueClass, blast::contigQuery(r.title, r.residues));
}

void TcontigAlignForm::Createalocaldatabasefile1Click(QObject*) { CreateLocalBlastDatabase("T"); }

void TcontigAlignForm::Createalocalnucleotidedatabasefile1Click(QObject*) { CreateLocalBlastDatabase("F"); }

void TcontigAlignForm::CreateLocalBlastDatabase(const std::string& proteinFlag) {
  // The configured database folder, so the search dialog lists what is made here.
  if (!mainWindow) return;
  blast::CreateLocalBlastDatabase(proteinFlag == "T", mainWindow->databaseFolder(), mainWindow->tempFolder(),
                                  programDir);
}
