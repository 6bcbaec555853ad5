// The Accessory menu's BLAST commands: the local search dialog with the selected
// sequences as its query, and the two database commands.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/analysislaunch.h"
#include "blast/localblast.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

// Joins the Accessory menu's BLAST entries to the alignment window's click handlers. The search
// handler gathers the selected rows into one FASTA text and passes it to the dialog; the two
// database handlers share one helper and differ just in a "T" or "F" flag. Rows and folders are
// read from the window at each click, so nothing is kept between commands.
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
  // Every selected nucleotide or protein sequence, as one batch when the user agrees.
  const seqwin::Rows rows = w.commandRows(1);
  std::vector<web::QueryEntry> entries;
  for (int i = 0; i < rows.count; ++i) {
    if (!rows.selected(i)) continue;
    // The list holds exactly one entry just when the second selected row is met, so the question
    // comes once: with three rows it is asked at the second and not at the third. Any answer but
    // Yes drops the whole command.
    if (entries.size() == 1 &&
        plat::messageBox("More than one sequence is selected.\nDo you want to do a batch job?\n"
                         "(Note:  all output will be in one file).",
                         "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    entries.push_back(rows.entry(i));
  }
  std::vector<blast::QueryRecord> query;
  for (const web::QueryEntry& e : entries) query.push_back({e.title, e.residues});
  // A title goes along for a single query only. A batch takes the residue class of its first row;
  // no selection gives class -1 and an empty query, and the dialog is still called.
  analysislaunch::showLocalBlast(w.commandPlace(), entries.size() == 1 ? entries.front().title : std::string(),
                                 entries.empty() ? -1 : entries.front().residueClass,
                                 query.empty() ? std::string() : blast::queryFasta(query));
}

void alignform::LaunchCommands::Createalocaldatabasefile1Click(QObject*) {
  CreateLocalBlastDatabase(alignform::formOf(this), "T");
}

void alignform::LaunchCommands::Createalocalnucleotidedatabasefile1Click(QObject*) {
  CreateLocalBlastDatabase(alignform::formOf(this), "F");
}
