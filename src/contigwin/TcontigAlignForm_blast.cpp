// The Accessory menu's BLAST commands of the contig window: the local search dialog with
// the selected row as its query, and the two database commands.
#include "aligneditor/analysislaunch.h"
#include "blast/TLBForm.h"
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
  const int chosen = analysislaunch::oneSelectedRow(doc.rowCount(), [this](int i) { return doc.row(i).titleSelected; });
  if (chosen == analysislaunch::kRefused) return;
  blast::TLBForm dlg(this);
  dlg.programDir = programDir;
  dlg.tempDir = mainWindow ? mainWindow->tempFolder() : programDir;
  dlg.mainWindow = dynamic_cast<blast::BlastHost*>(mainWindow);
  dlg.setQuery("");
  if (chosen >= 0) {
    const contig::seqStruct& r = doc.row(chosen);
    dlg.queryTitle = r.title;
    dlg.selectProgram(r.seqType == 1 ? "blastn" : "blastp");
    // Bases the user typed are stored marked; the query takes them as the letters they are.
    std::string letters(r.sequence().view());
    for (char& c : letters) c = contig::plainChar(c);
    dlg.setQuery(blast::contigQuery(r.title, letters));
  }
  dlg.FormShow();
  dlg.showModal();
}

void TcontigAlignForm::Createalocaldatabasefile1Click(QObject*) { CreateLocalBlastDatabase("T"); }

void TcontigAlignForm::Createalocalnucleotidedatabasefile1Click(QObject*) { CreateLocalBlastDatabase("F"); }

void TcontigAlignForm::CreateLocalBlastDatabase(const std::string& proteinFlag) {
  // The configured database folder, so the search dialog lists what is made here.
  if (!mainWindow) return;
  blast::CreateLocalBlastDatabase(proteinFlag == "T", mainWindow->databaseFolder(), mainWindow->tempFolder(),
                                  programDir);
}
