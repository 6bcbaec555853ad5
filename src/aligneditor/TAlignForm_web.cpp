// The World Wide Web menu (form pages, browser, bookmarks), Help > Contents and the
// internet BLAST command of the alignment window.
#include "aligneditor/TAlignForm.h"

#include "platform/dialogs.h"
#include "web/blastclient.h"
#include "web/blastquery.h"
#include "web/webform.h"
#include "web/webhost.h"

namespace {

QWidget* frameOf(AlignMainWindow* m) { return m ? m->frameWidget() : nullptr; }

}  // namespace

void TAlignForm::NCBIBLASTovertheInternet1Click(QObject*) {
  std::vector<web::QueryEntry> selected;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].selected) selected.push_back({doc[i].title, doc[i].data.residues.str(), doc[i].data.residueClass});
  web::Query q = web::buildQuery(selected);
  if (!q.sameType) {
    plat::showMessage(web::kTypeMismatch);
    return;
  }
  web::internetBlastCommand(this, frameOf(mainWindow), programDir, tempDir, q.text, q.program);
}

void TAlignForm::RestrictionMapping1Click(QObject*) {
  int chosen = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected || doc[i].data.residueClass != docs::ClassNucleotide) continue;
    if (chosen >= 0) {
      plat::showMessage("More than one nucleic acid sequence selected!");
      return;
    }
    chosen = i;
  }
  std::string sequence = chosen >= 0 ? web::degapped(doc[chosen].data.residues.view()) : std::string();
  std::string title = chosen >= 0 ? doc[chosen].title : std::string();
  web::openWebForm(frameOf(mainWindow), programDir, tempDir, 0, sequence, title, chosen >= 0);
}

void TAlignForm::OpenWebForm(int kind, bool titleLine) {
  int chosen = -1;
  for (int i = 0; i < doc.seqCount(); ++i) {
    if (!doc[i].selected || doc[i].data.residueClass >= 2) continue;
    if (chosen >= 0) {
      plat::showMessage("More than one sequence selected!");
      return;
    }
    chosen = i;
  }
  std::string sequence = chosen >= 0 ? web::degapped(doc[chosen].data.residues.view()) : std::string();
  std::string title = chosen >= 0 ? doc[chosen].title : std::string();
  // Without a sequence there is no title for the title line: the text area stays empty.
  web::openWebForm(frameOf(mainWindow), programDir, tempDir, kind, sequence, title, titleLine && chosen >= 0);
}

void TAlignForm::NCBIBLASTontheWeb1Click(QObject*) { OpenWebForm(1, true); }
void TAlignForm::NCBIPSIBLAST1Click(QObject*) { OpenWebForm(2, true); }
void TAlignForm::PHIBlastsearch1Click(QObject*) { OpenWebForm(3, true); }
void TAlignForm::Prositeprofilescan1Click(QObject*) { OpenWebForm(4, false); }
void TAlignForm::Prositepatternscan1Click(QObject*) { OpenWebForm(5, false); }
void TAlignForm::nnPredictproteinsecondarystructureprediction1Click(QObject*) { OpenWebForm(6, false); }

void TAlignForm::WebBrowser1Click(QObject*) { web::openHomePage(frameOf(mainWindow), programDir); }

void TAlignForm::SpecifyExternalBrowser1Click(QObject*) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->changeExternalBrowser();
}

void TAlignForm::ViewBookmarks1Click(QObject*) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->viewBookmarks();
}

void TAlignForm::Contents1Click(QObject*) {
  if (mainWindow) mainWindow->helpContents();
}

void TAlignForm::OpenInBrowser(const std::string& address) {
  if (web::WebHost* host = web::webHost(frameOf(mainWindow))) host->launchBrowser(address);
}
