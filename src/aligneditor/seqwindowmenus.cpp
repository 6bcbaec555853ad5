/*
 * Builds the menu declarations that the alignment and contig windows share, and runs the web
 * commands behind them. The sharedMenus function assembles the trees from a window's MenuHooks.
 * Its handlers keep copies of the hook functions and call them only when an item is chosen, so
 * place and rows are those of that moment. A form page item then goes through openWebForm and the
 * internet item through internetBlast; both turn the chosen rows into query text and hand it to
 * the web code together with the frame and folders.
 */
#include "aligneditor/seqwindowmenus.h"

#include "aligneditor/alignmainwindow.h"
#include "aligneditor/analysislaunch.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/mdiframe.h"
#include "web/blastclient.h"
#include "web/blastquery.h"
#include "web/webform.h"
#include "web/webhost.h"

#include <vector>

namespace seqwin {

// Without a handler d.handler stays empty, which is how the submenu titles below are declared;
// their entries go into items afterwards.
plat::MenuDecl decl(const char* caption, std::string name, std::function<void()> handler) {
  plat::MenuDecl d;
  d.caption = caption;
  d.name = std::move(name);
  d.handler = std::move(handler);
  return d;
}

// The caption "-" is what makes the entry a separator; it still carries a name but has no handler.
plat::MenuDecl sep(const char* name) { return decl("-", name); }

plat::MenuDecl later(const char* caption, const char* name) { return plat::unwiredItem(caption, name); }

std::vector<plat::MenuDecl> viewMenuHead() {
  return {later("Sequences in &Color", "Color1"),
          later("Sequences in &Monochrome", "BlackWhite1"),
          later("&Bold", "Bold1"),
          later("&Font", "Font1"),
          sep("N19"),
          later("&Background Color", "BackgroundColor1"),
          later("&Sequence Color", "SequenceColor1"),
          later("&Titles Background", "TitlesBackground1"),
          later("Tit&le Color", "TitleColor1"),
          sep("N20"),
          later("Normal View", "NormalView1"),
          later("Inverse (Background Colored)", "Inversebackgroundcolored1"),
          later("Strength of Alignment", "StrengthofAlignment1"),
          later("Strength of Alignment - Inverse", "StrengthofAlignmetInverse1")};
}

// In Qt menu text a single & marks the shortcut letter, so "Grab && Drag" doubles it to show one
// ampersand.
std::vector<plat::MenuDecl> editModeItems() {
  return {sep("N30"),
          later("Select / Slide Residues", "SlideResidues1"),
          later("Edit Residues", "EditResidues1"),
          later("Grab && Drag", "GrabDrag1"),
          sep("N31"),
          later("Reverse mouse buttons for sequence manipulation", "ReverseMouseButtonsforSequenceManipulation1"),
          later("Insert gap with right mouse click", "Insertgapwithrightmouseclick1"),
          later("Delete gap with right mouse click", "Deletegapwithrightmouseclick1"),
          later("Insert gap in all other sequences with right mouse click",
                "Insertgapinallothersequenceswithrightmouseclick1"),
          later("Delete gap in all other sequences with right mouse click",
                "Deletegapinallothersequenceswithrightmouseclick1"),
          later("Move downstream sequence as a locked block", "Movedownstreamsequenceasalockedblock1"),
          later("Slide selected residues freely", "Slideselectedresiduesfreely1"),
          sep("N32"),
          later("Change Titles by clicking selected titles", "ChangeTitlesbyclickingselectedtitles1")};
}

namespace {

// Gives null when the window has no main frame, so callers either test the result or pass the null
// on.
QWidget* frameOf(const Place& at) { return at.main ? at.main->frameWidget() : nullptr; }

// An item whose command runs with the window's place at the time.
plat::MenuDecl placeItem(const MenuHooks& hooks, const char* caption, std::string name,
                         std::function<void(const Place&)> command) {
  // The hook is captured by copy because the hooks reference may be gone by the time the item is
  // chosen. Reading the place happens inside the guard too, so an exception from either call ends
  // up there.
  return decl(caption, std::move(name), [place = hooks.place, command] { plat::guard([&] { command(place()); }); });
}

plat::MenuDecl formItem(const MenuHooks& hooks, const char* caption, std::string name, int kind) {
  return decl(caption, std::move(name), [place = hooks.place, rows = hooks.rows, kind] {
    // The kind is used twice, to ask the window for the rows that suit the page and to pick the
    // page. C++ may evaluate place() and rows(kind) in either order, so neither hook may depend on
    // the other having run first.
    plat::guard([&] { openWebForm(place(), rows(kind), kind); });
  });
}

// BLAST to nnPredict; `suffix` names the Sequence menu's copies.
std::vector<plat::MenuDecl> formPages(const MenuHooks& hooks, const std::string& suffix, bool blastCase) {
  // The suffix keeps the item names of the two copies apart: "NCBIBLASTontheWeb1" in one menu is
  // "NCBIBLASTontheWeb1a" in the other. blastCase changes only the first two captions, and the
  // last argument is the page kind that openWebForm receives.
  return {formItem(hooks, blastCase ? "Blast search" : "BLAST search", "NCBIBLASTontheWeb1" + suffix, 1),
          formItem(hooks, blastCase ? "PSI-Blast search" : "PSI-BLAST search", "NCBIPSIBLAST1" + suffix, 2),
          formItem(hooks, "PHI-Blast search", "PHIBlastsearch1" + suffix, 3),
          formItem(hooks, "Prosite profile scan", "Prositeprofilescan1" + suffix, 4),
          formItem(hooks, "Prosite pattern scan", "Prositepatternscan1" + suffix, 5),
          formItem(hooks, "nnPredict protein secondary structure prediction ",
                   "nnPredictproteinsecondarystructureprediction1" + suffix, 6)};
}

web::WebHost* hostOf(const Place& at) { return web::webHost(frameOf(at)); }

}  // namespace

void internetBlast(const Place& at, const Rows& rows) {
  std::vector<web::QueryEntry> selected;
  // Rows are gathered in index order. With none selected the empty list still goes to buildQuery,
  // and sameType alone decides whether the command goes on.
  for (int i = 0; i < rows.count; ++i)
    if (rows.selected(i)) selected.push_back(rows.entry(i));
  web::Query q = web::buildQuery(selected);
  if (!q.sameType) {
    plat::showMessage(web::kTypeMismatch);
    return;
  }
  web::internetBlastCommand(at.window, frameOf(at), at.programDir, at.tempDir, q.text, q.program);
}

void openWebForm(const Place& at, const Rows& rows, int kind) {
  // Three outcomes are told apart here: kRefused ends the command, an index from 0 up names the
  // row, and another negative value means no row, in which case the page still opens.
  const int chosen = analysislaunch::oneSelectedRow(rows);
  if (chosen == analysislaunch::kRefused) return;
  // Stays default-built when there is no row, so entry is not called with a negative index and the
  // title passed on is empty.
  web::QueryEntry row;
  if (chosen >= 0) row = rows.entry(chosen);
  const std::string sequence = chosen >= 0 ? web::degapped(row.residues) : std::string();
  // The restriction map and the three BLAST pages start with a title line; without a row
  // there is none and the text area stays empty.
  const bool titleLine = kind <= 3 && chosen >= 0;
  web::openWebForm(frameOf(at), at.programDir, at.tempDir, kind, sequence, row.title, titleLine);
}

SharedMenus sharedMenus(const MenuHooks& hooks) {
  SharedMenus m;
  m.www = decl("World Wide We&b", "Internet1");
  m.www.groupIndex = 3;
  m.www.items = {placeItem(hooks, "View Bookmarks", "ViewBookmarks2",
                           [](const Place& at) {
                             // The host can be null, and the item then does nothing.
                             if (web::WebHost* host = hostOf(at)) host->viewBookmarks();
                           }),
                 sep("N42"), formItem(hooks, "Webcutter Restriction Map", "RestrictionMapping1", 0)};
  // The restriction map, kind 0, was placed by hand above; kinds 1 to 6 follow it here, before the
  // browser entries. The list is a temporary, so its entries can be moved out.
  for (plat::MenuDecl& d : formPages(hooks, "", false)) m.www.items.push_back(std::move(d));
  m.www.items.insert(m.www.items.end(),
                     {sep("N43"),
                      placeItem(hooks, "Open Web Browser", "WebBrowser1",
                                [](const Place& at) { web::openHomePage(frameOf(at), at.programDir); }),
                      sep("N44"), sep("N40"),
                      placeItem(hooks, "Specify External Browser", "SpecifyBrowser1", [](const Place& at) {
                        if (web::WebHost* host = hostOf(at)) host->changeExternalBrowser();
                      })});
  m.sequenceWww = decl("World Wide Web", "WorldWideWeb1");
  // The Sequence menu gets kinds 1 to 6 only, since formPages does not include the restriction
  // map.
  m.sequenceWww.items = formPages(hooks, "a", hooks.sequenceMenuBlastCase);

  m.help = decl("&Help", "Help1");
  m.help.groupIndex = 5;
  m.help.items = {placeItem(hooks, "Contents", "Contents1",
                            [](const Place& at) {
                              if (at.main) at.main->helpContents();
                            }),
                  sep("N45"), placeItem(hooks, "&About...", "About1", [](const Place& at) {
                    if (at.main) at.main->showAbout();
                  })};

  // Alt+A is the Alignment menu's, in both windows.
  m.accessory = decl("A&ccessory Application", "Accessory1");
  m.accessory.groupIndex = 3;
  // A copy, because the hooks are const and the insertion below must not change the window's own
  // declaration.
  plat::MenuDecl blast = hooks.blast;
  // Position begin() + 1 requires the window's submenu to hold at least one item already; the
  // items from the second on move down by one.
  blast.items.insert(blast.items.begin() + 1,
                     decl("NCBI BLAST over the Internet", "NCBIBLASTovertheInternet1",
                          [place = hooks.place, rows = hooks.rows] {
                            plat::guard([&] { internetBlast(place(), rows(-1)); });
                          }));
  m.accessory.items = {decl("Add / Modify / Remove an Accessory Application", "AddModifyRemoveanAccessoryApplication1",
                            [place = hooks.place] {
                              // Read once, so the frame that is tested and the window that is
                              // passed on belong to the same place.
                              const Place at = place();
                              if (at.main) at.main->accessorySetup(at.window);
                            }),
                       sep("NAccSetup"), blast, sep("NBlast1"),
                       decl("ClustalW &Multiple alignment", "ClustalWMultiplealignment1",
                            [clustalW = hooks.clustalW] { plat::guard(clustalW); }),
                       sep("NClustal1")};

  // The frame's Tile and Cascade; while the window is active its list of windows goes here.
  auto arrange = [place = hooks.place](bool tile) {
    // The outer call fixes the choice and returns the handler, so Tile1 and Cascade1 share one
    // body. The place is read only when the handler runs.
    return [place, tile] {
      const Place at = place();
      // The cast gives null both for a missing frame and for a frame widget that is not an
      // MdiFrame, so one test covers both.
      auto* frame = qobject_cast<plat::MdiFrame*>(frameOf(at));
      if (!frame) return;
      if (tile)
        frame->tile();
      else
        frame->cascade();
    };
  };
  m.window = decl("&Window", "Window1");
  m.window.groupIndex = 4;
  m.window.items = {decl("Tile", "Tile1", arrange(true)), decl("Cascade", "Cascade1", arrange(false))};
  return m;
}

}  // namespace seqwin
