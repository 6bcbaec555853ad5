// What the shared World Wide Web, Help and Accessory menus and the launchers read from the
// contig window: its place (frame, folders) and its selected rows; the web commands are in
// aligneditor/seqwindowmenus.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/seqwindowmenus.h"
#include "contigwin/contiganalysis.h"
#include "platform/folders.h"

seqwin::MenuHooks TcontigAlignForm::sharedMenuHooks() {
  seqwin::MenuHooks h;
  h.place = [this] { return commandPlace(); };
  h.rows = [this](int) { return commandRows(); };
  h.clustalW = [this] { ClustalWMultiplealignment1Click(this); };
  h.blast = blastMenuDecl();
  h.sequenceMenuBlastCase = true;
  return h;
}

seqwin::Place TcontigAlignForm::commandPlace() {
  return {this, mainWindow, programDir, mainWindow ? mainWindow->tempFolder() : plat::privateTempFolder()};
}

// Every web command and launcher takes the rows whose titles are selected, whatever their type.
seqwin::Rows TcontigAlignForm::commandRows() {
  seqwin::Rows rows;
  rows.count = doc.rowCount();
  rows.selected = [this](int i) { return doc.row(i).titleSelected; };
  rows.entry = [this](int i) {
    // The letters as shown: bases the user typed come back as their letters.
    const auto& r = doc.row(i);
    std::string scratch;
    return web::QueryEntry{r.title, std::string(contiganalysis::plainText(r, scratch)), r.seqType};
  };
  return rows;
}

void TcontigAlignForm::NCBIBLASTovertheInternet1Click(QObject*) { seqwin::internetBlast(commandPlace(), commandRows()); }
