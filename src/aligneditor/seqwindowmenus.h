#pragma once
// The menus and web commands the alignment and contig windows share: World Wide Web, Help,
// Accessory Application and Window, and the form pages, browser and internet BLAST behind them.
#include "aligneditor/seqwindowrows.h"
#include "platform/menus.h"

#include <functional>
#include <string>
#include <vector>

namespace seqwin {

// Menu entries as both windows declare them: an item, a named separator, and an item whose
// command comes with later work (it stands disabled).
plat::MenuDecl decl(const char* caption, std::string name, std::function<void()> handler = {});
plat::MenuDecl sep(const char* name);
plat::MenuDecl later(const char* caption, const char* name);

// The View menu's first entries, both windows alike: type and colour, font, the colours of
// background, sequences and titles, and the four view modes. The view code wires them.
std::vector<plat::MenuDecl> viewMenuHead();
// The Edit menu's mouse modes, from separator N30 to "Change Titles by clicking selected titles".
std::vector<plat::MenuDecl> editModeItems();

// "NCBI BLAST over the Internet" on every selected row; rows of different types get the
// type message instead.
void internetBlast(const Place& at, const Rows& rows);
// Form page `kind` (0 the restriction map, 1 to 6 BLAST to nnPredict) filled with the one
// selected row's letters, gaps dropped; with none the text area stays empty.
void openWebForm(const Place& at, const Rows& rows, int kind);

// What the shared menus read from their window.
struct MenuHooks {
  std::function<Place()> place;
  // The rows of a web command: kind -1 internet BLAST, 0 the restriction map, 1-6 the form pages.
  std::function<Rows(int kind)> rows;
  std::function<void()> clustalW;
  plat::MenuDecl blast;  // the window's BLAST submenu; internet BLAST goes in as its second item
  // The Sequence menu's copies of the form pages read "Blast search" and "PSI-Blast search".
  bool sequenceMenuBlastCase = false;
};

struct SharedMenus {
  plat::MenuDecl www;          // "World Wide We&b"
  plat::MenuDecl sequenceWww;  // "World Wide Web", the Sequence menu's form pages
  plat::MenuDecl help, accessory, window;
};
SharedMenus sharedMenus(const MenuHooks& hooks);

}  // namespace seqwin
