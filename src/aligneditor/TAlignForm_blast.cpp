// The Accessory menu's BLAST commands: the local search dialog with the selected
// sequences as its query, and the two database commands.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/analysislaunch.h"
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

plat::MenuDecl alignform::LaunchCommands::blastMenuDecl() {
  auto& w = alignform::formOf(this);
  return analysislaunch::blastMenu([&w = w] { w.LocalBLAST1Click(nullptr); },
                                   [&w = w] { w.Createalocaldatabasefile1Click(nullptr); },
                                   [&w = w] { w.Createalocalnucleotidedatabasefile1Click(nullptr); });
}

void alignform::LaunchCommands::LocalBLAST1Click(QObject*) {
  auto& w = alignform::formOf(this);
  std::vector<blast::QueryRecord> query;
  int firstClass = -1;
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    const docs::seqStruct& s = w.doc[i];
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
  blast::TLBForm dlg(&w);
  dlg.programDir = w.programDir;
  dlg.tempDir = w.tempDir;
  dlg.mainWindow = dynamic_cast<blast::BlastHost*>(w.mainWindow);
  dlg.setQuery("");
  if (!query.empty()) {
    dlg.selectProgram(firstClass == docs::ClassNucleotide ? "blastn" : "blastp");
    dlg.queryTitle = query.size() == 1 ? query.front().title : std::string();
    dlg.setQuery(blast::queryFasta(query));
  }
  dlg.showModal();
}

void alignform::LaunchCommands::Createalocaldatabasefile1Click(QObject*) {
  CreateLocalBlastDatabase(alignform::formOf(this), "T");
}

void alignform::LaunchCommands::Createalocalnucleotidedatabasefile1Click(QObject*) {
  CreateLocalBlastDatabase(alignform::formOf(this), "F");
}
