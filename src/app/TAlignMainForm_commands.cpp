// Small commands of the main frame that other windows reuse.
#include "app/TAlignMainForm.h"
#include "app/TBottomDlg.h"
#include "app/textwindow.h"
#include "app/TPrefsForm.h"
#include "analysis/codontable.h"
#include "aligneditor/TAlignForm.h"
#include "documents/recordcopy.h"
#include "maps/enzymes.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/richtext.h"
#include "platform/tempfile.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QToolBar>
#include <QMenu>

namespace {
constexpr const char* kIni = "Velmora.ini";
}

void TAlignMainForm::wireWindowCommands() {
  wire("CodonTable1", &TAlignMainForm::CodonTable1Click);
  wire("ViewCodonTable1", &TAlignMainForm::ViewCodonTable1Click);
  wire("ViewRestrictionEnzymeFile1", &TAlignMainForm::ViewRestrictionEnzymeFile1Click);
  wire("NewText1", &TAlignMainForm::NewText1Click);
  wire("NewfromClipboard1", &TAlignMainForm::NewfromClipboard1Click);
  wire("ViewBookmarks1", &TAlignMainForm::ViewBookmarks1Click);
  wire("ViewColorTable1", &TAlignMainForm::ViewColorTable1Click);
  wire("Colortable1", &TAlignMainForm::Colortable1Click);
  wire("Preferences2", &TAlignMainForm::Preferences2Click);
  wire("NCBIBLASTovertheInternet1", &TAlignMainForm::NCBIBLASTovertheInternet1Click);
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
  // Opened as a temporary file: untitled and imported, so its name never enters the recent files.
  openByContent(tmp, false, 0, true);
  int slot = -1;
  for (int k = 0; k < kSlots; ++k)
    if (slotUsed[size_t(k)] != before[size_t(k)]) slot = k;
  if (slot >= 0) SetAlignmentWindowCaption(slot, "Untitled from Clipboard", 1);
}
void TAlignMainForm::Preferences2Click(QObject*) {
  TPrefsForm prefs(this, this);
  prefs.showModal();
}

std::map<std::string, std::string> TAlignMainForm::preferenceValues(const std::string& section, QWidget* owner) {
  // Built and never shown, so the dialog's loading rules decide what the analyses get.
  TPrefsForm prefs(this, owner ? owner : this);
  return prefs.sectionValues(section);
}

void TAlignMainForm::showReportFile(const std::string& caption, const std::string& path) {
  auto* w = new TMainForm(nullptr, this);
  w->setWindowTitle(plat::fromDocText(caption));
  if (w->RichEdit1->wordWrap()) w->WordWrap1Click();
  w->RichEdit1->loadFromFile(path);  // a missing file raises the error the caller reports
  w->RichEdit1->setModified(false);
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
  w->setWindowTitle(plat::fromDocText(title));
  // A table that cannot be read is reported; the window stays, empty and read-only.
  try {
    w->RichEdit1->loadFromFile(path);
  } catch (const std::exception& e) {
    plat::showMessage(e.what());
  }
  w->RichEdit1->setReadOnly(true);
  for (const char* name : {"FileSave2", "FileSaveAs2"})
    if (QAction* a = w->item(name)) a->setEnabled(false);
  w->RichEdit1->setModified(false);
}

void TAlignMainForm::ViewColorTable1Click(QObject*) {
  showTableFile("Color Table File", plat::joinPath(programDir, "tables/color.tab"));
}

void TAlignMainForm::ViewRestrictionEnzymeFile1Click(QObject*) {
  // The user's own table wins over one placed in the program folder, which may be read-only.
  const std::string settings = plat::settingsFolder();
  const std::string found = maps::findEnzymeTable(settings, programDir);
  if (found.empty()) {
    plat::showMessage(maps::missingEnzymeTableMessage(settings, programDir));
    return;
  }
  showTableFile("Restriction Enzyme File", found);
}

void TAlignMainForm::CodonTable1Click(QObject*) {
  plat::IniFile ini(kIni);
  const std::string chosen = analysis::askCodonTablePath();
  if (!chosen.empty()) settings::write(ini, settings::keys::CodonTable, chosen);
}

void TAlignMainForm::ViewCodonTable1Click(QObject*) {
  const std::optional<std::string> P =
      analysis::locateCodonTable(programDir, [this] { return askYesNo("Codon Table not found", "Locate the codon table?"); });
  if (P) showTableFile("Codon File", *P);
}

bool TAlignMainForm::askYesNo(const std::string& caption, const std::string& text) {
  TBottomDlg ask(this);
  ask.setWindowTitle(plat::fromDocText(caption));
  ask.Label1->setText(plat::fromDocText(text));
  ask.fitWidthToLabels();
  ask.showModal();
  return ask.accepted != 0;
}

void TAlignMainForm::showTextReport(const std::string& caption, const std::string& text) {
  auto* w = new TMainForm(nullptr, this);
  w->RichEdit1->setText(text);
  w->setWindowTitle(plat::fromDocText(caption));
  // A fresh report holds nothing the user changed: closing it asks nothing.
  w->RichEdit1->setModified(false);
}

bool TAlignMainForm::openAlignmentText(const std::string& data, const std::string& label, int code,
                                      const std::string& title) {
  return NewAlignmentWindow(data, label, code, title) != -1;
}

std::string TAlignMainForm::ReadClipboardText() { return plat::services().clipboardText(); }

void TAlignMainForm::FormActivate(QObject*) {
  if (speedBar_) speedBar_->show();
}

bool TAlignMainForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return plat::MdiFrame::event(e);
}

void TAlignMainForm::SetAlignmentWindowCaption(int slot, const std::string& caption, unsigned char markModified) {
  TAlignForm* w = alignWindow(slot);
  if (!w) return;
  // A document named here has no file: its name is one no other open window has ("Untitled
  // from Clipboard (2)"), so that its save question tells it apart.
  const std::string name = markModified ? plat::toDocText(plat::uniqueCaption(w, plat::fromDocText(caption))) : caption;
  w->setWindowTitle(plat::fromDocText(name));
  w->doc.modified = markModified != 0;
  if (markModified) {
    w->doc.formatCode = docs::FormatNone;
    w->doc.fileName = name;
  }
}

void TAlignMainForm::SortSequencesByNumericName(int slot) {
  TAlignForm* w = alignWindow(slot);
  if (!w) return;
  if (std::optional<std::string> bad = docs::sortByNumericTitle(w->doc))
    throw plat::Error("'" + *bad + "' is not a valid integer value");
}

int TAlignMainForm::CopySequenceHeaders(int sourceSlot, int sourceIndex, int targetSlot, int targetIndex) {
  TAlignForm* from = alignWindow(sourceSlot);
  TAlignForm* to = alignWindow(targetSlot);
  if (!from || !to || !docs::copyRecordHeader(from->doc, sourceIndex, to->doc, targetIndex)) return -1;
  to->RepaintSequences();
  return 0;
}

void TAlignMainForm::CopySequenceGroups(int sourceSlot, int targetSlot) {
  TAlignForm* from = alignWindow(sourceSlot);
  TAlignForm* to = alignWindow(targetSlot);
  if (!from || !to) return;
  docs::copyGroups(from->doc, to->doc);
  to->RepaintSequences();
}
