#pragma once
// What the analysis commands and outside-program launchers of the alignment and contig
// windows share: the one selected row a command takes, the local BLAST dialog, the ORF and
// consensus settings with their messages, and the steps that add the commands' menu items.
// Each window hands over its rows and place (seqwindowrows.h); the rules stay its own.
#include "aligneditor/model/orfsearch.h"
#include "aligneditor/seqwindowrows.h"
#include "analysis/consensus.h"
#include "platform/menus.h"

#include <functional>
#include <string>

class QAction;
class QMenu;

namespace analysislaunch {

constexpr int kNoRow = -1;    // no row takes part
constexpr int kRefused = -2;  // more than one does: the message has been shown

// The one row of `rows` that counts. At a second such row `rows.tooMany` shows and
// kRefused comes back; kNoRow when none does.
int oneSelectedRow(const seqwin::Rows& rows);

// The local BLAST dialog of the window at `at`, its databases listed, with `query` (FASTA)
// as its query under `title`; a nucleotide query (residueClass 1) searches with blastn,
// any other with blastp; with residueClass < 0 the dialog keeps its own program.
void showLocalBlast(const seqwin::Place& at, const std::string& title, int residueClass, const std::string& query);

// The ORF search settings of the preferences.
orfsearch::Settings orfSettings();
// True when the search found an ORF; else its message has been shown.
bool orfFound(const orfsearch::Result& found, const orfsearch::Settings& s);

// The consensus settings of the preferences: threshold, the non-consensus character (a
// blank when none is set) and whether gaps count. The residue sets are the caller's.
analysis::ConsensusSettings consensusSettings();

// The submenu `name` of `parent`, made at its end with `caption` when there is none yet.
QMenu* subMenu(QMenu* parent, const char* caption, const char* name);
// Adds an item at the end of `menu` whose handler runs guarded; returns it.
QAction* addCommand(QMenu* menu, const char* caption, const char* name, std::function<void()> handler);

// The Accessory menu's "BLAST" submenu: Local BLAST and the two database commands, each
// handler run guarded.
plat::MenuDecl blastMenu(std::function<void()> localBlast, std::function<void()> proteinDatabase,
                         std::function<void()> nucleotideDatabase);

}  // namespace analysislaunch
