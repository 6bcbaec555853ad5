// What the shared World Wide Web, Help and Accessory menus read from the alignment window:
// its place (frame, folders) and its selected sequences; the commands are in seqwindowmenus.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/seqwindowmenus.h"

seqwin::MenuHooks TAlignForm::sharedMenuHooks() {
  seqwin::MenuHooks h;
  h.place = [this] { return webPlace(); };
  h.rows = [this](int kind) { return webRows(kind); };
  h.clustalW = [this] { ClustalWMultiplealignment1Click(this); };
  h.blast = blastMenuDecl();
  return h;
}

seqwin::WebPlace TAlignForm::webPlace() { return {this, mainWindow, programDir, tempDir}; }

// Internet BLAST takes every selected sequence, the restriction map one nucleotide
// sequence, the other form pages one nucleotide or protein sequence.
seqwin::WebRows TAlignForm::webRows(int kind) {
  seqwin::WebRows rows;
  rows.count = doc.seqCount();
  rows.selected = [this, kind](int i) {
    if (!doc[i].selected) return false;
    if (kind == 0) return doc[i].data.residueClass == docs::ClassNucleotide;
    return kind < 0 || doc[i].data.residueClass < 2;
  };
  rows.entry = [this](int i) {
    return web::QueryEntry{doc[i].title, doc[i].data.residues.str(), doc[i].data.residueClass};
  };
  if (kind == 0) rows.tooMany = "More than one nucleic acid sequence selected!";
  return rows;
}

void TAlignForm::NCBIBLASTovertheInternet1Click(QObject*) { seqwin::internetBlast(webPlace(), webRows(-1)); }
void TAlignForm::RestrictionMapping1Click(QObject*) { seqwin::openWebForm(webPlace(), webRows(0), 0); }
void TAlignForm::NCBIBLASTontheWeb1Click(QObject*) { seqwin::openWebForm(webPlace(), webRows(1), 1); }
void TAlignForm::NCBIPSIBLAST1Click(QObject*) { seqwin::openWebForm(webPlace(), webRows(2), 2); }
