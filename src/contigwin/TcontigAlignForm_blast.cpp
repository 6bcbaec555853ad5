// The Accessory menu's BLAST commands of the contig window: the local search dialog with
// the selected row as its query, and the two database commands.
#include "blast/TLBForm.h"
#include "blast/localblast.h"
#include "contigwin/TcontigAlignForm.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

plat::MenuDecl TcontigAlignForm::blastMenuDecl() {
  plat::MenuDecl blast;
  blast.caption = "BLAST";
  blast.name = "BLAST1";
  auto item = [this](const char* caption, const char* name, void (TcontigAlignForm::*fn)(QObject*)) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.handler = [this, fn] { plat::guard([&] { (this->*fn)(nullptr); }); };
    return d;
  };
  blast.items = {item("Local BLAST", "LocalBLAST1", &TcontigAlignForm::LocalBLAST1Click),
                 item("Create a local protein database file", "Createalocaldatabasefile1",
                      &TcontigAlignForm::Createalocaldatabasefile1Click),
                 item("Create a local nucleotide database file", "Createalocalnucleotidedatabasefile1",
                      &TcontigAlignForm::Createalocalnucleotidedatabasefile1Click)};
  return blast;
}

void TcontigAlignForm::LocalBLAST1Click(QObject*) {
  int chosen = -1;
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!doc.row(i).titleSelected) continue;
    if (chosen >= 0) {
      plat::showMessage("More than one sequence selected!");
      return;
    }
    chosen = i;
  }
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
