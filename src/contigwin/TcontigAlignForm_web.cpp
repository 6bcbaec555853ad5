// What the shared World Wide Web, Help and Accessory menus read from the contig window:
// its place (frame, folders) and its selected rows; the commands are in aligneditor/seqwindowmenus.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/seqwindowmenus.h"
#include "contigwin/contiganalysis.h"
#include "platform/folders.h"

seqwin::MenuHooks TcontigAlignForm::sharedMenuHooks() {
  seqwin::MenuHooks h;
  h.place = [this] { return webPlace(); };
  h.rows = [this](int) { return webRows(); };
  h.clustalW = [this] { ClustalWMultiplealignment1Click(this); };
  h.blast = blastMenuDecl();
  h.sequenceMenuBlastCase = true;
  return h;
}

seqwin::WebPlace TcontigAlignForm::webPlace() {
  return {this, mainWindow, programDir, mainWindow ? mainWindow->tempFolder() : plat::privateTempFolder()};
}

// Every web command takes the rows whose titles are selected, whatever their type.
seqwin::WebRows TcontigAlignForm::webRows() {
  seqwin::WebRows rows;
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

void TcontigAlignForm::NCBIBLASTovertheInternet1Click(QObject*) { seqwin::internetBlast(webPlace(), webRows()); }
