// Save and Save As of the multiple-contig file, and the shown translations put back first.
#include "contigwin/TcontigAlignForm.h"

#include "aligneditor/savetypes.h"
#include "contig/contigfile.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/startfolder.h"
#include "platform/folders.h"
#include "platform/text.h"

// A file not there yet is no obstacle: it is made by the write.
bool TcontigAlignForm::writeTest(const std::string& path) {
  return !plat::fileExists(path) || savetypes::openableForWriting(path);
}

void TcontigAlignForm::Save1Click(QObject* sender) { FileSaveClick(sender); }

void TcontigAlignForm::FileSaveClick(QObject*) { FileSave(); }

void TcontigAlignForm::FileSaveAsClick(QObject*) { SaveContigAlignmentAs(); }

bool TcontigAlignForm::FileSave() {
  bool saved = false;
  if (fileName == "Untitled") {
    saved = SaveContigAlignmentAs();
  } else {
    UntoggleTranslations();
    if (!writeTest(fileName)) return false;
    plat::BusyCursor busy;
    saved = WriteMultiplePhrapFile(fileName);
  }
  // Only a name that now holds the document goes into the recent files.
  if (saved) AddToRecentFiles();
  return saved;
}

std::string TcontigAlignForm::documentFile() const { return fileName != "Untitled" ? fileName : importedFrom; }

std::string TcontigAlignForm::dialogFolder() const { return plat::documentFolder(documentFile()); }

bool TcontigAlignForm::SaveContigAlignmentAs() {
  plat::FileRequest r;
  r.title = "Save Contig Alignment As";
  r.filter = "Contig Alignment Files (*.caf)|*.caf|All Files (*.*)|*.*";
  if (fileName != "Untitled") r.fileName = fileName;
  r.initialDir = dialogFolder();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return false;
  UntoggleTranslations();
  plat::BusyCursor busy;
  return WriteMultiplePhrapFile(a.files.front());
}

bool TcontigAlignForm::WriteMultiplePhrapFile(const std::string& path) {
  doc.setDialogs(&plat::dialogs());
  if (!contig::WriteMultiplePhrapFile(path, doc)) return false;
  fileName = path;
  setWindowTitle(plat::fromDocText(plat::fileNameOf(path)));
  // What the file holds is what the window shows: closing now asks nothing.
  doc.modified = false;
  return true;
}
