#include "app/documentfolder.h"

#include "aligneditor/TAlignForm.h"
#include "app/textwindow.h"
#include "contigwin/TcontigAlignForm.h"
#include "graphicview/TgrViewForm.h"
#include "matrixplot/TdPlotForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/forms.h"
#include "platform/startfolder.h"
#include "platform/tempfile.h"
#include "traces/TABIForm.h"
#include "treeview/TtreeForm.h"

namespace {

std::string fileOf(QWidget* w) {
  if (auto* a = qobject_cast<TAlignForm*>(w)) return a->doc.fileName;
  if (auto* c = qobject_cast<TcontigAlignForm*>(w)) return c->documentFile();
  if (auto* t = qobject_cast<TABIForm*>(w)) return t->trace.fileName;
  // A file opened as text keeps no name of its own, but its save dialog offers it.
  if (auto* t = qobject_cast<TMainForm*>(w)) return t->fileName != "Untitled" ? t->fileName : t->SaveDialog.fileName;
  if (auto* m = qobject_cast<TvecMapForm*>(w)) return m->fileName;
  if (auto* t = qobject_cast<TtreeForm*>(w)) return t->treePath;
  if (auto* g = qobject_cast<TgrViewForm*>(w)) return g->documentFile;
  // An editor of another window's document (the sequence editor of an alignment).
  if (auto* f = qobject_cast<plat::ChildForm*>(w); f && f->closesWith()) return fileOf(f->closesWith());
  return {};
}

}  // namespace

std::string documentFolderOf(QWidget* child) {
  if (auto* p = qobject_cast<TdPlotForm*>(child)) return p->dialogFolder();
  const std::string f = fileOf(child);
  return plat::isTemporaryFile(f) ? std::string() : plat::documentFolder(f);
}
