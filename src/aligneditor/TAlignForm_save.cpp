// Saving the document (Save, Save As with its remembered type and folder), the question
// about unsaved changes on close, toggled translations put back before writing, and
// Revert to Saved.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/savetypes.h"

#include "documents/filekind.h"
#include "documents/genbank.h"
#include "documents/projectfile.h"
#include "documents/textformats.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "settings/prefkeys.h"

#include <QAction>
#include <QToolButton>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Lets the user interface run while a revert reads, and stops the read when the user
// closes the window meanwhile (the window's loading flag is cleared by its close handler).
class RevertHost : public docs::DocumentHost {
 public:
  RevertHost(TAlignForm& form, docs::AlignDocument& fresh) : form_(form), fresh_(fresh) {}
  void processMessages() override {
    plat::processMessages();
    if (!form_.doc.loading) fresh_.loading = false;
  }
  void closeWindow() override { stopped = true; }
  void showSequenceCount(const std::string& caption) override { form_.showSequenceCount(caption); }
  bool stopped = false;

 private:
  TAlignForm& form_;
  docs::AlignDocument& fresh_;
};

// Before a save in a format that cannot hold features: asks once, when a record that would
// be written has features, whether to go on without them; false on No.
bool featuresQuestion(const docs::AlignDocument& doc) {
  const bool any = std::any_of(doc.seqs.begin(), doc.seqs.end(),
                               [](const auto& s) { return !s->consensusRow && !s->annotations.empty(); });
  if (!any) return true;
  return plat::messageBox(
             "This document contains sequence features.\n"
             "This format cannot hold them: the features will not be saved.\n"
             "To keep the features, save in Tervala Project format (or GenBank).\n"
             "Continue with save?",
             "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

}  // namespace

TAlignForm::SaveHooks& TAlignForm::saveHooks() {
  static SaveHooks hooks;
  return hooks;
}

void TAlignForm::wireSaveCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
  };
  wire("FileSave", &TAlignForm::Save1Click);
  wire("FileSaveAs", &TAlignForm::FileSaveAsClick);
  wire("RevertToSaved1", &TAlignForm::ReverttoSaved1Click);
  wire("ExportReadseq1", &TAlignForm::Export1Click);
  if (saveHooks().printAsText) {
    wire("PrintAlignmentasText1", &TAlignForm::PrintAlignmentasText1Click);
    if (QToolButton* b = button("PrintButton")) {
      b->setCheckable(false);
      b->setEnabled(true);
      connect(b, &QToolButton::clicked, this, [this] { plat::guard([this] { PrintAlignmentasText1Click(); }); });
    }
  }
}

// ---- Save ---------------------------------------------------------------------------

void TAlignForm::Save1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->Save1Click(sender);
    return;
  }
  FileSaveClick(sender);
}

void TAlignForm::FileSaveClick(QObject*) { SaveDocument(); }

void TAlignForm::FileSaveAsClick(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->FileSaveAsClick();
    return;
  }
  SaveAlignmentAs();
}

bool TAlignForm::SaveDocument() {
  bool written = false;
  switch (doc.formatCode) {
    case docs::FormatNone:
      written = SaveAlignmentAs();
      break;
    case docs::FormatClustal:
    case docs::FormatGcg:
    case docs::FormatRaw:
      // No writer for these: the user picks a format.
      RevertToggledTranslations();
      written = SaveAlignmentAs();
      break;
    default: {
      RevertToggledTranslations();
      if (plat::fileExists(doc.fileName) && !writeTest(doc.fileName)) return false;
      plat::BusyCursor busy;
      written = writeByCode(doc.formatCode, doc.fileName);
      if (written)
        if (QAction* undo = item("EditUndo")) {
          undo->setEnabled(false);
          undo->setText(QStringLiteral("Undo last change"));
        }
    }
  }
  // A cancelled dialog or a failed write leaves the marks and recent files as they were.
  if (!written) return false;
  afterWrite();
  UpdateRecentFiles(this);
  return true;
}

bool TAlignForm::SaveAlignmentAs() {
  for (;;) {
    plat::FileRequest r;
    {
      plat::IniFile ini("Velmora.ini");
      r.title = "Save Alignment ...";
      r.filter = savetypes::filter();
      r.filterIndex = settings::readInt(ini, settings::keys::SaveFileFilter);
      // A document read from a folder is saved beside itself unless the user goes elsewhere.
      const std::string own = plat::folderOf(doc.fileName);
      r.initialDir = !own.empty() && own != doc.fileName && plat::folderExists(own)
                         ? own
                         : settings::dialogFolder(ini, settings::keys::SaveFileDirectory);
      r.fileName = savetypes::nameForType(plat::fileNameOf(doc.fileName), r.filterIndex);
    }
    const plat::FileAnswer a = plat::dialogs().saveFile(r);
    if (a.files.empty()) return false;
    RevertToggledTranslations();
    const std::string chosen = a.files.front();
    {
      plat::IniFile ini("Velmora.ini");
      settings::write(ini, settings::keys::SaveFileFilter, a.filterIndex);
      settings::write(ini, settings::keys::SaveFileDirectory, plat::folderOf(chosen));
    }
    const int filter = a.filterIndex;
    if (filter < 1 || filter >= savetypes::kAllFilesFilter) {
      plat::showMessage(savetypes::kChooseType);
      continue;
    }
    const std::string renamed = savetypes::nameForType(chosen, filter);
    const std::string name = savetypes::completeName(renamed, filter);
    if (name.empty()) return false;
    // The dialog asked about replacing the name chosen there, not this one.
    if (renamed != chosen && plat::fileExists(name) &&
        plat::messageBox(name + " already exists.\nDo you want to replace it?", "Confirm Save As", plat::Yes | plat::No,
                         plat::Icon::Warning) != plat::Yes)
      continue;
    if (plat::fileExists(name) && !writeTest(name)) return false;
    // GenBank (1) and the project file (7) keep the features; the others cannot.
    if (filter > 1 && filter < 7 && !featuresQuestion(doc)) return false;
    if (!writeByFilter(doc, filter, name)) return false;
    // The caption names the file only once it holds the document.
    setWindowTitle(plat::fromDocText(name));
    if (QAction* undo = item("EditUndo")) {
      undo->setEnabled(false);
      undo->setText(QStringLiteral("Undo last change"));
    }
    afterWrite();
    return true;
  }
}

bool TAlignForm::writeByCode(int32_t code, const std::string& path) {
  if (code != docs::FormatGenBank && code != docs::FormatProject && !featuresQuestion(doc)) return false;
  switch (code) {
    case docs::FormatGenBank: return docs::writeGenBank(doc, path);
    case docs::FormatPhylip4: return docs::writePhylip4(doc, path);
    case docs::FormatPhylip3: return docs::writePhylip3(doc, path);
    case docs::FormatFasta: return docs::writeFasta(doc, path);
    case docs::FormatPir: return docs::writePir(doc, path);
    case docs::FormatProject: return docs::writeProject(doc, path);
    default: return false;
  }
}

bool TAlignForm::writeByFilter(docs::AlignDocument& d, int filterIndex, const std::string& path) {
  return savetypes::writeAlignment(this, d, filterIndex, path);
}

std::string TAlignForm::saveTypesFilter() { return savetypes::filter(); }

std::string TAlignForm::completeSaveName(const std::string& name, int filterIndex) {
  return savetypes::completeName(name, filterIndex);
}

bool TAlignForm::WriteFormattedText(const std::string& path) {
  return writeByFilter(doc, savetypes::kTextFilter, path);
}

bool TAlignForm::writeTest(const std::string& path) { return savetypes::openableForWriting(path); }

void TAlignForm::afterWrite() {
  for (auto& s : doc.seqs) s->changed = false;
  // The second pane shows the same document: only its caption follows the new name.
  if (hasSplitPartner && splitPartnerPane && !splitSideBySide)
    splitPartnerPane->setWindowTitle("Bottom pane for " + plat::fromDocText(doc.fileName));
}

// ---- Unsaved changes ----------------------------------------------------------------

bool TAlignForm::AskSaveChanges() {
  if (!doc.modified) return true;
  const plat::Button b = plat::messageBox("Save Changes to file " + doc.fileName + "?", "Confirmation",
                                          plat::Yes | plat::No | plat::Cancel, plat::Icon::Question);
  if (b == plat::No) return true;
  if (b == plat::Yes) {
    // Only a document that reached its file may go; otherwise its changes stay on screen.
    bool saved = false;
    plat::guard([&] { saved = SaveDocument(); });
    return saved;
  }
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->setWindowState(Qt::WindowNoState);
  return false;
}

// ---- Toggled translations -----------------------------------------------------------

void TAlignForm::RevertToggledTranslations() {
  std::vector<int> toggled;
  for (int i = 0; i < doc.seqCount(); ++i)
    if (doc[i].data.residueClass == docs::ClassProtein && !doc[i].data.savedResidues.empty()) toggled.push_back(i);
  if (toggled.empty()) return;
  // Exactly the toggled records selected, then the toggle turns them back: gaps put into
  // the protein while it was shown come back into the nucleotides.
  UnselectAll1Click(this);
  for (int i : toggled) SelectSequence(i, this);
  RunTranslation(true, 1, true, false, false);
}

// ---- Revert to Saved ----------------------------------------------------------------

void TAlignForm::ReverttoSaved1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->ReverttoSaved1Click(sender);
    return;
  }
  {
    plat::IniFile ini("Velmora.ini");
    if (settings::readBool(ini, settings::keys::VerifyRevertToSaved) &&
        plat::messageBox("Are you sure you want to revert to your last saved copy of this file?", "Confirmation",
                         plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
  }
  revertFromFile();
}

bool TAlignForm::revertFromFile() {
  // An untitled or imported document has no file of its own to go back to.
  if (doc.formatCode == docs::FormatNone) return false;
  const std::string path = doc.fileName;
  std::error_code ec;
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
      plat::showMessage("File not found");
      return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      plat::showMessage("File not found");
      return false;
    }
  }

  // Read into a fresh document; the window's own changes only go once the file is in.
  docs::AlignDocument fresh;
  RevertHost host(*this, fresh);
  fresh.setHost(&host);
  const int oldV = VerticalBar ? VerticalBar->value() : 0;
  const int oldH = HorizontalBar ? HorizontalBar->value() : 0;
  const docs::FileKind kind = docs::detectFileKind(bytes);
  std::string_view text(bytes.data(), std::min(bytes.size(), bytes.find('\0')));
  bool read = true;
  doc.loading = true;  // a close meanwhile stops the read instead of freeing the window under it
  try {
    using K = docs::FileKind;
    switch (kind) {
      case K::Project: read = docs::readProject(fresh, path) == docs::ProjectRead::Read; break;
      case K::Clustal: docs::readClustal(fresh, path); break;
      case K::GenBank: read = docs::readGenBank(fresh, text); break;
      case K::Pir: docs::readPir(fresh, text); break;
      case K::Fasta: docs::readFasta(fresh, text); break;
      case K::Phylip3: docs::readPhylip3(fresh, text); break;
      case K::Phylip4: docs::readPhylip4(fresh, text); break;
      case K::Gcg: read = docs::readGcg(fresh, text); break;
      case K::Raw: docs::readRaw(fresh, path); break;
      default:
        doc.loading = false;
        plat::showMessage("Unknown file format");
        return false;
    }
  } catch (...) {
    doc.loading = false;
    fresh.setHost(nullptr);
    throw;
  }
  const bool closeAsked = !doc.loading || host.stopped;
  doc.loading = false;
  fresh.setHost(nullptr);
  if (closeAsked) {
    // The user closed the window during the read: the document stays as it was and the
    // close goes on, with its question about unsaved changes.
    closeForm();
    return false;
  }
  if (!read || fresh.readStopped) return false;  // a partial read never replaces the document

  // The document before the revert stays one Undo away, as after deleting every record.
  doc.saveUndo();
  const bool project = doc.formatCode == docs::FormatProject;
  doc.seqs = std::move(fresh.seqs);
  doc.alignLength = fresh.alignLength;
  doc.seqMaskIndex = fresh.seqMaskIndex;
  doc.numberingMaskIndex = fresh.numberingMaskIndex;
  doc.structureMask = fresh.structureMask;
  doc.cursorPlaced = false;
  if (project) {
    // A project file keeps its own groups, markers, anchors and trees.
    doc.groups = std::move(fresh.groups);
    doc.markers = std::move(fresh.markers);
    doc.anchors = std::move(fresh.anchors);
    doc.trees = std::move(fresh.trees);
    RefreshTreeMenus();
  }
  doc.rebuildGroupMembers();
  if (doc.seqMaskIndex >= 0 && doc.seqMaskIndex < doc.seqCount())
    maskLabel->setText(plat::fromDocText(doc[doc.seqMaskIndex].title));
  if (doc.numberingMaskIndex >= 0 && doc.numberingMaskIndex < doc.seqCount())
    mask2Label->setText(plat::fromDocText(doc[doc.numberingMaskIndex].title));
  // As after every read into an open window, the document counts as changed.
  doc.modified = true;
  doc.showSequenceCount();
  doc.updateAlignmentLength();
  ResiduesChanged();
  RepaintSequences();
  if (VerticalBar) VerticalBar->setValue(std::min(oldV, VerticalBar->maximum()));
  if (HorizontalBar) HorizontalBar->setValue(std::min(oldH, HorizontalBar->maximum()));
  partnerRepaints();
  return true;
}
