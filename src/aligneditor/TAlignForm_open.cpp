// Reading a file into a fresh window by its format label, the masks found among the
// records, the recent-file list, and the window's close handling and dynamic menu items.
#include "aligneditor/TAlignForm.h"

#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/tempfile.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include "documents/genbank.h"
#include "documents/projectfile.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <vector>

namespace {

std::string_view untilNul(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// The GenBank and project readers name the masks themselves; their labels show the titles.
void showMaskTitles(TAlignForm& w) {
  const docs::AlignDocument& d = w.doc;
  if (d.seqMaskIndex >= 0 && d.seqMaskIndex < d.seqCount())
    w.maskLabel->setText(plat::fromDocText(d[d.seqMaskIndex].title));
  if (d.numberingMaskIndex >= 0 && d.numberingMaskIndex < d.seqCount())
    w.mask2Label->setText(plat::fromDocText(d[d.numberingMaskIndex].title));
}

}  // namespace

namespace {

void openAsImported(TAlignForm& win);
void FindMaskSequence(TAlignForm& w);

// After a read that did not complete: untitled, code 0, and a message with the count read.
void openAsImported(TAlignForm& win) {
  // A read that did not complete must not let Save replace the file with what was read:
  // the document becomes untitled and imported, as a converted file opens.
  const std::string file = win.doc.fileName;
  int untitled = 0;
  std::vector<const TAlignForm*> others;
  if (win.mainWindow && win.mainWindow->frameWidget())
    for (const TAlignForm* w : win.mainWindow->frameWidget()->findChildren<TAlignForm*>())
      if (w != (&win) && !w->isSplitPartner) others.push_back(w);
  for (const TAlignForm* w : others)
    if (w->doc.fileName.compare(0, 8, "Untitled") == 0) ++untitled;
  // A name an open window has already goes on to the next number none has.
  const auto named = [](int i) { return i == 0 ? std::string("Untitled") : "Untitled" + std::to_string(i); };
  const auto taken = [&](const std::string& name) {
    for (const TAlignForm* w : others)
      if (w->doc.fileName == name) return true;
    return plat::captionTaken(&win, plat::fromDocText(name));
  };
  while (taken(named(untitled))) ++untitled;
  win.doc.fileName = named(untitled);
  win.doc.formatCode = docs::FormatNone;
  win.setWindowTitle(plat::fromDocText(win.doc.fileName));
  const int n = win.doc.seqCount();
  plat::showMessage("The file " + file + " was not read completely: " + std::to_string(n) +
                    (n == 1 ? " record was" : " records were") +
                    " read. The document opens untitled, so saving it cannot overwrite the file.");
}

void FindMaskSequence(TAlignForm& w) {
  for (int i = 0; i < w.doc.seqCount(); ++i) {
    if (plat::upper(w.doc[i].title) != "MASK") continue;
    w.doc.seqMaskIndex = w.doc.numberingMaskIndex = i;
    w.maskLabel->setText(plat::fromDocText(w.doc[i].title));
    w.mask2Label->setText(plat::fromDocText(w.doc[i].title));
    return;
  }
}

}  // namespace

void TAlignForm::OpenByFormat(const char* source, const std::string& label, int32_t code) {
  // Path labels take the text as it stands; content labels stop at the first NUL.
  OpenByFormat(untilNul(source), label, code);
}

void TAlignForm::OpenByFormat(std::string_view source, const std::string& label, int32_t code) {
  doc.formatCode = code;
  doc.readStopped = false;
  // Only the path labels take the text as a path; content is never copied.
  auto path = [&] { return std::string(source); };
  // Every reader that lets the user interface run returns false when the user closed the
  // window meanwhile: the window is going, so nothing here may touch it.
  bool stays = true;
  try {
    if (label == "GenBank") {
      stays = docs::readGenBank(doc, source);
    } else if (label == "PIR") {
      stays = docs::readPir(doc, source);
    } else if (label == "Fasta") {
      stays = docs::readFasta(doc, source);
    } else if (label == "Phylip3") {
      stays = docs::readPhylip3(doc, source);
    } else if (label == "Phylip4") {
      stays = docs::readPhylip4(doc, source);
    } else if (label == "Tervala") {
      const docs::ProjectRead r = docs::readProject(doc, path());
      stays = r != docs::ProjectRead::Closed;
      if (r == docs::ProjectRead::Refused) doc.readStopped = true;
    } else if (label == "Clustal") {
      stays = docs::readClustal(doc, path());
    } else if (label == "GCG") {
      stays = docs::readGcg(doc, source);
    } else if (label == "raw") {
      docs::readRaw(doc, path());
    }
  } catch (const docs::FileChanged&) {
    throw;  // the window goes with what was read
  } catch (...) {
    docs::throwIfChanged(source);  // a file that changed meanwhile: that is what went wrong
    openAsImported(*this);
    throw;
  }
  if (!stays) return;
  // The content readers copy from a mapped file as they go: one that changed meanwhile gave
  // them zeros or another file's bytes.
  docs::throwIfChanged(source);
  if (doc.readStopped) openAsImported(*this);
  if (label != "GenBank" && label != "Tervala") FindMaskSequence(*this);
  else showMaskTitles(*this);
  if (label != "Tervala") FindStructureMask();
  CheckSavedShadingMatrix();
  RefreshTreeMenus();
  // An imported document (code 0: a converted or temporary file) has no file of its own
  // to come back to, so it does not enter the recent files.
  if (doc.formatCode != docs::FormatNone) UpdateRecentFiles(this);
}

void TAlignForm::FindStructureMask() {
  for (int i = 0; i < doc.seqCount(); ++i) {
    const std::string t = plat::upper(doc[i].title);
    if (t == "STRUCTURE MASK" || t == "RNA STRUCTURE MASK" || t == "PAIRING MASK" || t == "RNA PAIRING MASK") {
      doc.structureMask = &doc[i];
      return;
    }
  }
}

void TAlignForm::UpdateRecentFiles(TAlignForm* starter) {
  if (isSplitPartner && splitMain) {
    splitMain->UpdateRecentFiles(starter);
    return;
  }
  // A temporary file goes when its command ends: it is no file to come back to.
  if (plat::isTemporaryFile(doc.fileName)) return;
  const std::string name = plat::upper(doc.fileName);
  for (int k = 0; k < 3; ++k)
    if (plat::upper(recentFiles[size_t(k)]) == name) return;
  for (int k = kRecentFiles - 1; k > 0; --k) recentFiles[size_t(k)] = recentFiles[size_t(k - 1)];
  recentFiles[0] = doc.fileName;
  makeRecentFileItems();
  {
    plat::IniFile ini("Velmora.ini");
    for (int k = 0; k < kRecentFiles; ++k) settings::write(ini, settings::keys::RecentFile[k], recentFiles[size_t(k)]);
  }
  if (mainWindow) mainWindow->refreshRecentFiles();
  if (hasSplitPartner && splitPartnerPane) {
    splitPartnerPane->recentFiles = recentFiles;
    splitPartnerPane->makeRecentFileItems();
  }
}

bool TAlignForm::commandMessage(int id) {
  if (isSplitPartner && splitMain) {
    // The partner's dynamic items stand at the same places as the main pane's.
    for (int k = 0; k < kRecentFiles; ++k)
      if (recentFileItems[size_t(k)] && plat::commandId(recentFileItems[size_t(k)]) == id && splitMain->recentFileItems[size_t(k)])
        return splitMain->commandMessage(plat::commandId(splitMain->recentFileItems[size_t(k)]));
  }
  for (int k = 0; k < kRecentFiles; ++k)
    if (recentFileItems[size_t(k)] && plat::commandId(recentFileItems[size_t(k)]) == id) {
      const std::string name = recentFiles[size_t(k)];
      if (mainWindow) plat::guard([&] { mainWindow->openFileByContent(name, false, 0); });
      return true;
    }
  for (int i = 0; i < bookmarkCount; ++i)
    if (plat::commandId(bookmarkItems[size_t(i)]) == id) {
      const std::string address = bookmarkAddresses[size_t(i)];
      if (mainWindow) plat::guard([&] { mainWindow->openUrl(address); });
      return true;
    }
  for (int j = 0; j < accessoryCount; ++j)
    if (plat::commandId(accessoryItems[size_t(j)]) == id) {
      const std::string name = plat::toDocText(plat::declaredCaption(accessoryItems[size_t(j)]));
      // The application works on the selected titles: with none, on all of them.
      bool any = false;
      for (int i = 0; i < doc.seqCount() && !any; ++i) any = doc[i].selected;
      if (!any) SelectAll1Click(this);
      if (mainWindow) plat::guard([&] { mainWindow->startAccessory(name, this); });
      return true;
    }
  return false;
}

void TAlignForm::userCommand(int id) { commandMessage(id); }

QWidget* TAlignForm::splitPartner() const { return splitPartnerPane; }

bool TAlignForm::closeQuery() {
  // A running analysis reads the document; the window closes after it.
  if (mutualInfo.running || (splitMain && splitMain->mutualInfo.running) ||
      (splitPartnerPane && splitPartnerPane->mutualInfo.running))
    return false;
  if (doc.loading) {
    // The reader stops after its current record and closes the window itself.
    doc.loading = false;
    plat::showMessage("Loading terminated by user");
    return false;
  }
  return true;
}

std::string TAlignForm::busyWith() const {
  for (const TAlignForm* w : {static_cast<const TAlignForm*>(this), static_cast<const TAlignForm*>(splitMain),
                              static_cast<const TAlignForm*>(splitPartnerPane)})
    if (w && w->mutualInfo.running) return std::string("calculating ") + w->mutualInfo.analysis;
  if (doc.loading) return "reading its file";
  return {};
}

// A second pane shows the document its primary holds: the primary asks.
bool TAlignForm::hasUnsavedWork() const { return !isSplitPartner && doc.modified; }

// Cancel, or a save that did not happen, keeps the window and its changes.
bool TAlignForm::askSaveWork() { return AskSaveChanges(); }

void TAlignForm::formClose() {
  if (released_) return;
  released_ = true;
  // Closing the window takes its second pane with it; a second pane closed by its own
  // close box leaves the primary standing alone with the whole document.
  closing = true;
  if (hasSplitPartner) RemoveSplitPane();
  else if (isSplitPartner) dropSplitLinks();
  if (!isSplitPartner && slotIndex >= 0 && mainWindow) mainWindow->releaseSlot(slotIndex);
}

void TAlignForm::closeForm() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TAlignForm::showSequenceCount(const std::string& caption) { numSeqsLabel->setText(plat::fromDocText(caption)); }

void TAlignForm::processMessages() { plat::processMessages(); }

void TAlignForm::closeWindow() { closeForm(); }
