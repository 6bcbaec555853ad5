// The Accessory menu's BLAST commands: the local search dialog with the selected
// sequences as its query, and the two database commands.
#include "aligneditor/TAlignForm.h"
#include "blast/TLBForm.h"
#include "blast/localblast.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

void CreateLocalBlastDatabase(TAlignForm& w, const std::string& proteinFlag);

void CreateLocalBlastDatabase(TAlignForm& w, const std::string& proteinFlag) {
  blast::CreateLocalBlastDatabase(proteinFlag == "T", w.databaseDir, w.tempDir, w.programDir);
}

}  // namespace

plat::MenuDecl TAlignForm::blastMenuDecl() {
  plat::MenuDecl blast;
  blast.caption = "BLAST";
  blast.name = "BLAST1";
  auto item = [this](const char* caption, const char* name, void (TAlignForm::*fn)(QObject*)) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    d.handler = [this, fn] { plat::guard([&] { (this->*fn)(nullptr); }); };
    return d;
  };
  blast.items = {item("Local BLAST", "LocalBLAST1", &TAlignForm::LocalBLAST1Click),
                 item("Create a local protein database file", "Createalocaldatabasefile1",
                      &TAlignForm::Createalocaldatabasefile1Click),
                 item("Create a local nucleotide database file", "Createalocalnucleotidedatabasefile1",
                      &TAlignForm::Createalocalnucleotidedatabasefile1Click)};
  return blast;
}

void TAlignForm::LocalBLAST1Click(QObject*) {
  std::vector<blast::QueryRecord> query;
  int firstClass = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    const docs::seqStruct& s = doc[i];
    const int cls = s.data.residueClass;
    if (!s.selected || (cls != docs::ClassProtein && cls != docs::ClassNucleotide)) continue;
    if (query.size() == 1 &&
        plat::messageBox("More than one sequence is selected.\nDo you want to do a batch job?\n"
                         "(Note:  all output will be in one file).",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    if (query.empty()) firstClass = cls;
    query.push_back({s.title, s.data.residues.view()});
  }
  blast::TLBForm dlg(this);
  dlg.programDir = programDir;
  dlg.tempDir = tempDir;
  dlg.mainWindow = dynamic_cast<blast::BlastHost*>(mainWindow);
  dlg.setQuery("");
  if (!query.empty()) {
    dlg.selectProgram(firstClass == docs::ClassNucleotide ? "blastn" : "blastp");
    dlg.queryTitle = query.size() == 1 ? query.front().title : std::string();
    dlg.setQuery(blast::queryFasta(query));
  }
  dlg.showModal();
}

void TAlignForm::Createalocaldatabasefile1Click(QObject*) { CreateLocalBlastDatabase(*this, "T"); }

void TAlignForm::Createalocalnucleotidedatabasefile1Click(QObject*) { CreateLocalBlastDatabase(*this, "F"); }

