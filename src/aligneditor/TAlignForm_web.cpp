// What the shared World Wide Web, Help and Accessory menus and the launchers read from the
// alignment window: its place (frame, folders) and its selected sequences; the web commands
// are in seqwindowmenus.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/seqwindowmenus.h"

seqwin::MenuHooks alignform::WebCommands::sharedMenuHooks() {
  auto& w = alignform::formOf(this);
  seqwin::MenuHooks h;
  h.place = [&w = w] { return w.commandPlace(); };
  h.rows = [&w = w](int kind) { return w.commandRows(kind); };
  h.clustalW = [&w = w] { w.ClustalWMultiplealignment1Click(&w); };
  h.blast = w.blastMenuDecl();
  return h;
}

seqwin::Place alignform::WebCommands::commandPlace() {
  auto& w = alignform::formOf(this);
  return {&w, w.mainWindow, w.programDir, w.tempDir};
}

// Internet BLAST takes every selected sequence, the restriction map page one nucleotide
// sequence; the other form pages, local BLAST and the restriction map window take
// nucleotide or protein sequences.
seqwin::Rows alignform::WebCommands::commandRows(int kind) {
  auto& w = alignform::formOf(this);
  seqwin::Rows rows;
  rows.count = w.doc.seqCount();
  rows.selected = [&w = w, kind](int i) {
    if (!w.doc[i].selected) return false;
    if (kind == 0) return w.doc[i].data.residueClass == docs::ClassNucleotide;
    return kind < 0 || w.doc[i].data.residueClass < 2;
  };
  rows.entry = [&w = w](int i) {
    return web::QueryEntry{w.doc[i].title, w.doc[i].data.residues.str(), w.doc[i].data.residueClass};
  };
  if (kind == 0) rows.tooMany = "More than one nucleic acid sequence selected!";
  return rows;
}

void alignform::WebCommands::NCBIBLASTovertheInternet1Click(QObject*) {
  seqwin::internetBlast(commandPlace(), commandRows(-1));
}
void alignform::WebCommands::RestrictionMapping1Click(QObject*) { seqwin::openWebForm(commandPlace(), commandRows(0), 0); }
void alignform::WebCommands::NCBIBLASTontheWeb1Click(QObject*) { seqwin::openWebForm(commandPlace(), commandRows(1), 1); }
void alignform::WebCommands::NCBIPSIBLAST1Click(QObject*) { seqwin::openWebForm(commandPlace(), commandRows(2), 2); }
