// Small commands of the main frame that other windows reuse.
#include "app/TAlignMainForm.h"
#include "app/TMainForm.h"
#include "app/TPrefsForm.h"
#include "aligneditor/TAlignForm.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/richtext.h"
#include "platform/tempfile.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>

void TAlignMainForm::wireWindowCommands() {
  wire("NewText1", &TAlignMainForm::NewText1Click);
  wire("NewfromClipboard1", &TAlignMainForm::NewfromClipboard1Click);
  wire("ViewBookmarks1", &TAlignMainForm::ViewBookmarks1Click);
  wire("ViewColorTable1", &TAlignMainForm::ViewColorTable1Click);
  wire("Colortable1", &TAlignMainForm::Colortable1Click);
  wire("Preferences2", &TAlignMainForm::Preferences2Click);
}

void TAlignMainForm::NewText1Click(QObject*) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle("Untitled Text");
  w->RichEdit1->setModified(false);
}

void TAlignMainForm::NewfromClipboard1Click(QObject*) {
  // A private folder of its own: nothing else can read, replace or race for the file.
  plat::PrivateTempFile file(tempDir, "~out.tmp");
  if (!file.write(plat::services().clipboardText()))
    throw plat::Error("Cannot create a temporary file for the clipboard text");
  const std::string& tmp = file.path();
  auto before = slotUsed;
  OpenFileByContent(tmp, false, 0);
  int slot = -1;
  for (int k = 0; k < kSlots; ++k)
    if (slotUsed[size_t(k)] != before[size_t(k)]) slot = k;
  if (slot >= 0) {
    SetAlignmentWindowCaption(slot, "Untitled from Clipboard");
    if (TAlignForm* w = alignWindow(slot)) w->doc.modified = true;
  }
}
void TAlignMainForm::Preferences2Click(QObject*) {
  TPrefsForm prefs(this, this);
  prefs.showModal();
}

void TAlignMainForm::ViewBookmarks1Click(QObject*) {
  std::string file = bookmarkFile();
  if (!plat::canOpenForReading(file)) {
    if (plat::messageBox("The WWW bookmark file is missing or renamed\nCreate a new default bookmark file?",
                         "Bookmarks not found", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    WriteDefaultBookmarks();
  }
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle("Velmora World Wide Web BookMarks");
  w->RichEdit1->setPlainTextMode(true);
  w->SpeedBar->hide();
  w->Ruler->hide();
  for (const char* name : {"FileNew2", "FileSaveAs2", "FilePrint", "N4", "N3", "EditMenu", "Options1"})
    if (QAction* a = w->item(name)) a->setVisible(false);
  // A file that still cannot be read leaves the window empty after the error report.
  w->RichEdit1->loadFromFile(file);
  w->fileName = file;
  w->SaveDialog.filterIndex = 2;
  w->RichEdit1->setModified(false);
}

// The table viewers: a read-only text window on one of the program's tables.
void TAlignMainForm::showTableFile(const std::string& title, const std::string& path) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromCp1252(title));
  w->RichEdit1->loadFromFile(path);
  w->RichEdit1->setReadOnly(true);
  for (const char* name : {"FileSave2", "FileSaveAs2"})
    if (QAction* a = w->item(name)) a->setEnabled(false);
  w->RichEdit1->setModified(false);
}

void TAlignMainForm::ViewColorTable1Click(QObject*) {
  showTableFile("Color Table File", plat::joinPath(programDir, "tables/color.tab"));
}
