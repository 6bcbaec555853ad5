/*
 * Carries out the steps that analysis commands have in common, from picking a row to reporting a
 * failed search. The functions keep no state between calls: settings are read from Velmora.ini
 * each time, so a changed preference counts from the next command. Checks that refuse show their
 * own message, which leaves the caller only to stop.
 */
#include "aligneditor/analysislaunch.h"

#include "aligneditor/alignmainwindow.h"
#include "blast/TLBForm.h"
#include "blast/localblast.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QMenu>

namespace analysislaunch {

// The scan goes on after the first hit, since only a second one tells a single choice from a
// refusal. With rows 2 and 5 selected, chosen becomes 2, then row 5 brings the message and
// kRefused.
int oneSelectedRow(const seqwin::Rows& rows) {
  int chosen = kNoRow;
  for (int i = 0; i < rows.count; ++i) {
    if (!rows.selected(i)) continue;
    if (chosen >= 0) {
      plat::showMessage(rows.tooMany);
      return kRefused;
    }
    chosen = i;
  }
  return chosen;
}

void showLocalBlast(const seqwin::Place& at, const std::string& title, int residueClass, const std::string& query) {
  // Not modal: the search it starts leaves every window usable.
  auto* dlg = new blast::TLBForm(at.window);
  dlg->programDir = at.programDir;
  dlg->tempDir = at.tempDir;
  // Null when the main frame does not also implement BlastHost.
  dlg->mainWindow = dynamic_cast<blast::BlastHost*>(at.main);
  dlg->setQuery("");
  if (residueClass >= 0) {
    dlg->selectProgram(residueClass == 1 ? "blastn" : "blastp");
    dlg->queryTitle = title;
    dlg->setQuery(query);
    if (at.window) dlg->queryDocument = plat::toDocText(at.window->windowTitle());
  }
  // Folders, host and query are all set before this call, so the dialog starts from complete data.
  dlg->FormShow();
  plat::showModeless(dlg);
}

orfsearch::Settings orfSettings() {
  plat::IniFile ini("Velmora.ini");
  return orfsearch::settingsFrom(settings::readString(ini, settings::keys::OrfStartCodon),
                                 settings::readString(ini, settings::keys::OrfStopCodons),
                                 settings::readInt(ini, settings::keys::OrfMinimumSize));
}

// The settings serve only to quote the minimum size, so pass the ones the search ran with.
bool orfFound(const orfsearch::Result& found, const orfsearch::Settings& s) {
  if (found.kind == orfsearch::Result::NothingSelected) {
    plat::showMessage("No sequences to search are selected!");
    return false;
  }
  if (found.kind == orfsearch::Result::NotFound) {
    plat::showMessage("No ORFs of at least " + std::to_string(s.minimum) +
                      " found beyond current selection\nin currently selected sequences\n"
                      "Check ORF parameters under Preferences in the Options menu");
    return false;
  }
  return true;
}

analysis::ConsensusSettings consensusSettings() {
  plat::IniFile ini("Velmora.ini");
  analysis::ConsensusSettings s;
  s.threshold = settings::readInt(ini, settings::keys::ConsensusThreshold);
  const std::string non = settings::readString(ini, settings::keys::ConsensusNonConsensusCharacter);
  // Only the first character of the setting counts: "xn" gives 'x'.
  s.nonConsensus = non.empty() ? ' ' : non[0];
  s.includeGaps = settings::readBool(ini, settings::keys::ConsensusIncludeGaps);
  return s;
}

// Matches by object name, not caption, so a repeated call returns the existing submenu instead of
// adding a second one.
QMenu* subMenu(QMenu* parent, const char* caption, const char* name) {
  for (QAction* a : parent->actions())
    if (QMenu* m = a->menu(); m && m->objectName() == name) return m;
  QMenu* m = parent->addMenu(plat::captionText(caption));
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  return m;
}

QAction* addCommand(QMenu* menu, const char* caption, const char* name, std::function<void()> handler) {
  // The closure owns the handler, which therefore lives on after this call returns.
  return plat::addMenuItem(menu, plat::menuItem(caption, name, [handler = std::move(handler)] { plat::guard(handler); }));
}

// Only describes the submenu; the caller adds the returned declaration to a menu.
plat::MenuDecl blastMenu(std::function<void()> localBlast, std::function<void()> proteinDatabase,
                         std::function<void()> nucleotideDatabase) {
  auto item = [](const char* caption, const char* name, std::function<void()> fn) {
    return plat::menuItem(caption, name, [fn = std::move(fn)] { plat::guard(fn); });
  };
  plat::MenuDecl blast;
  blast.caption = "BLAST";
  blast.name = "BLAST1";
  blast.items = {item("Local BLAST", "LocalBLAST1", std::move(localBlast)),
                 item("Create a local protein database file", "Createalocaldatabasefile1", std::move(proteinDatabase)),
                 item("Create a local nucleotide database file", "Createalocalnucleotidedatabasefile1",
                      std::move(nucleotideDatabase))};
  return blast;
}

}  // namespace analysislaunch
