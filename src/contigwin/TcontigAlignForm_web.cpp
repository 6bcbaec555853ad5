// The World Wide Web menu (form pages, browser, bookmarks), Help > Contents and the
// internet BLAST command of the contig window.
#include "contigwin/TcontigAlignForm.h"

#include "contigwin/contiganalysis.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "web/blastclient.h"
#include "web/blastquery.h"
#include "web/webform.h"
#include "web/webhost.h"

namespace {

QWidget* frameOf(AlignMainWindow* m) { return m ? m->frameWidget() : nullptr; }

std::string tempFolderOf(AlignMainWindow* m) { return m ? m->tempFolder() : plat::privateTempFolder(); }

// A row's letters as shown: bases the user typed come back as their letters.
std::string rowText(const contig::seqStruct& r) {
  std::string scratch;
  return std::string(contiganalysis::plainText(r, scratch));
}

}  // namespace

void TcontigAlignForm::NCBIBLASTovertheInternet1Click(QObject*) {
  std::vector<web::QueryEntry> selected;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const auto& r = doc.row(i);
    if (r.titleSelected) selected.push_back({r.title, rowText(r), r.seqType});
  }
  web::Query q = web::buildQuery(selected);
  if (!q.sameType) {
    plat::showMessage(web::kTypeMismatch);
    return;
  }
  web::internetBlastCommand(this, frameOf(mainWindow), programDir, tempFolderOf(mainWindow), q.text, q.program);
}

void TcontigAlignForm::OpenWebForm(int kind, bool titleLine) {
  int chosen = -1;
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!doc.row(i).titleSelected) continue;
    if (chosen >= 0) {
      plat::showMessage("More than one sequence selected!");
      return;
    }
    chosen = i;
  }
  std::string sequence = chosen >= 0 ? web::degapped(rowText(doc.row(chosen))) : std::string();
  std::string title = chosen >= 0 ? doc.row(chosen).title : std::string();
  // Without a row there is no title for the title line: the text area stays empty.
  web::openWebForm(frameOf(mainWindow), programDir, tempFolderOf(mainWindow), kind, sequence, title,
                   chosen >= 0 && (titleLine || kind == 0));
}

void TcontigAlignForm::RestrictionMapping1Click(QObject*) { OpenWebForm(0, false); }
void TcontigAlignForm::NCBIBLASTontheWeb1Click(QObject*) { OpenWebForm(1, true); }
void TcontigAlignForm::NCBIPSIBLAST1Click(QObject*) { OpenWebForm(2, true); }
void TcontigAlignForm::PHIBlastsearch1Click(QObject*) { OpenWebForm(3, true); }
void TcontigAlignForm::Prositeprofilescan1Click(QObject*) { OpenWebForm(4, false); }
void TcontigAlignForm::Prositepatternscan1Click(QObject*) { OpenWebForm(5, false); }
void TcontigAlignForm::nnPredictproteinsecondarystructureprediction1Click(QObject*) { OpenWebForm(6, false); }

void TcontigAlignForm::WebBrowser1Click(QObject*) { web::openHomePage(frameOf(mainWindow), programDir); }

void TcontigAlignForm::SpecifyExternalBrowser1Click(QObject*) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->changeExternalBrowser();
}

void TcontigAlignForm::ViewBookmarks1Click(QObject*) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->viewBookmarks();
}

void TcontigAlignForm::Contents1Click(QObject*) {
  if (mainWindow) mainWindow->helpContents();
}

void TcontigAlignForm::OpenInBrowser(const std::string& address) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->launchBrowser(address);
}
