/*
 * Asks for files to import through the platform's open dialog, starting from the folder and filter
 * read from the ini file; the chosen list goes back unchanged and nothing is stored here.
 */
#include "aligneditor/importfiles.h"

#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "settings/prefkeys.h"

namespace importfiles {

namespace {

const char* const kImportFilter =
    "GenBank Files (*.gbk, *.gen, *.gb, *.gnk)|*.gbk; *.gen; *.gb; *.gnk|"
    "Fasta Files (*.fas, *.fasta, *.fa, *.fst, *.fsa)|*.fas; *.fasta; *.fa; *.fst; *.fsa|"
    "NBRF/PIR Files (*.pir, *.nbr)|*.pir; *.nbr|"
    "Phylip Files (*.phy)|*.phy|"
    "Text files (*.txt*, *.rtf)|*.txt*; *.rtf|"
    "Plasmid Files (*.pmd)|*.pmd|"
    "Tervala Project (*.tvl)|*.tvl|"
    "Clustal Files (*.aln)|*.aln|"
    "ABI Files (*.abi)|*.abi;*.ab1|"
    "Sequence/Alignment files|*.fas;*.fasta;*.fa;*.fst;*.fsa;*.gb;*.gbk;*.gen;*.gnk;*.pir;*.nbr;*.phy;*.tvl;*.abi;"
    "*.aln;*.ab1|"
    "All Files (*.*)|*.*";

}  // namespace

std::vector<std::string> askImportFiles() {
  plat::FileRequest r;
  {
    plat::IniFile ini("Velmora.ini");
    // The filter is kept as a position among kImportFilter's caption|pattern pairs, so reordering
    // or inserting entries changes what a saved value selects.
    r.filterIndex = settings::openDialogFilter(ini);
    r.initialDir = settings::dialogFolder(ini, settings::keys::OpenFileDirectory);
  }
  r.title = "Open File ...";
  r.filter = kImportFilter;
  r.multiSelect = true;
  return plat::dialogs().openFile(r).files;
}

}  // namespace importfiles
