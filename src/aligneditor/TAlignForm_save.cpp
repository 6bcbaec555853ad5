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
#include "platform/startfolder.h"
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

// Before a save in a format that cannot hold features (Save As type `filterIndex`): asks,
// when a record that would be written has features, whether to go on without them; false
// on No. Yes holds for the document in that format: later saves go on without asking.
bool featuresQuestion(docs::AlignDocument& doc, int filterIndex) {
  const uint32_t bit = filterIndex > 0 && filterIndex < 32 ? 1u << filterIndex : 0;
  if (doc.savedWithoutFeatures & bit) return true;
  const bool any = std::any_of(doc.seqs.begin(), doc.seqs.end(),
                               [](const auto& s) { return !s->consensusRow && !s->annotations.empty(); });
  if (!any) return true;
  if (plat::messageBox(
          "This document contains sequence features.\n"
          "This format cannot hold them: the features will not be saved.\n"
          "To keep the features, save in Tervala Project format (or GenBank).\n"
          "Continue with save?",
          "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return false;
  doc.savedWithoutFeatures |= bit;
  return true;
}

}  // namespace

alignform::SaveCommands::SaveHooks& alignform::SaveCommands::saveHooks() {
  static SaveHooks hooks;
  return hooks;
}

void alignform::SaveCommands::wireSaveCommands() {
  auto& w = alignform::formOf(this);
  auto wire = [&w = w](const char* name, void (SaveCommands::*handler)(QObject*)) {
    if (QAction* a = w.item(name)) plat::setHandler(a, [&w = w, handler] { (w.*handler)(nullptr); });
  };
  wire("FileSave", &TAlignForm::Save1Click);
  wire("FileSaveAs", &TAlignForm::FileSaveAsClick);
  wire("RevertToSaved1", &TAlignForm::ReverttoSaved1Click);
  wire("ExportReadseq1", &TAlignForm::Export1Click);
  if (saveHooks().printAsText) {
    wire("PrintAlignmentasText1", &TAlignForm::PrintAlignmentasText1Click);
    if (QToolButton* b = w.button("PrintButton")) {
      b->setCheckable(false);
      b->setEnabled(true);
      QObject::connect(b, &QToolButton::clicked, &w,
                       [&w = w] { plat::guard([&w = w] { w.PrintAlignmentasText1Click(); }); });
    }
  }
}

// ---- Save ---------------------------------------------------------------------------

void alignform::SaveCommands::Save1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->Save1Click(sender);
    return;
  }
  FileSaveClick(sender);
}

void alignform::SaveCommands::FileSaveClick(QObject*) { SaveDocument(); }

void alignform::SaveCommands::FileSaveAsClick(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->FileSaveAsClick();
    return;
  }
  SaveAlignmentAs();
}

bool alignform::SaveCommands::SaveDocument() {
  auto& w = alignform::formOf(this);
  bool written = false;
  switch (w.doc.formatCode) {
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
      if (plat::fileExists(w.doc.fileName) && !writeTest(w.doc.fileName)) return false;
      plat::BusyCursor busy;
      written = writeByCode(w.doc.formatCode, w.doc.fileName);
      if (written)
        if (QAction* undo = w.item("EditUndo")) {
          undo->setEnabled(false);
          undo->setText(QStringLiteral("Undo last change"));
        }
    }
  }
  // A cancelled dialog or a failed write leaves the marks and recent files as they were.
  if (!written) return false;
  afterWrite();
  w.UpdateRecentFiles(&w);
  return true;
}

bool alignform::SaveCommands::SaveAlignmentAs() {
  auto& w = alignform::formOf(this);
  // A document read from a folder is saved beside itself unless the user goes elsewhere,
  // offered in its own format when it has one; a typed extension chooses the format.
  const auto a = savetypes::askSaveTarget(plat::documentFolder(w.doc.fileName), plat::fileNameOf(w.doc.fileName),
                                          [this] { RevertToggledTranslations(); },
                                          savetypes::filterForFormat(w.doc.formatCode));
  if (!a) return false;
  const std::string& name = a->files.front();
  const int filter = a->filterIndex;
  if (name.empty()) return false;
  if (plat::fileExists(name) && !writeTest(name)) return false;
  // GenBank (1) and the project file (7) keep the features; the others cannot.
  if (filter > 1 && filter < 7 && !featuresQuestion(w.doc, filter)) return false;
  if (!writeByFilter(w.doc, filter, name)) return false;
  // The caption names the file only once it holds the document.
  w.setWindowTitle(plat::fromDocText(name));
  if (QAction* undo = w.item("EditUndo")) {
    undo->setEnabled(false);
    undo->setText(QStringLiteral("Undo last change"));
  }
  afterWrite();
  return true;
}

bool alignform::SaveCommands::writeByCode(int32_t code, const std::string& path) {
  auto& w = alignform::formOf(this);
  if (code != docs::FormatGenBank && code != docs::FormatProject &&
      !featuresQuestion(w.doc, savetypes::filterForFormat(code)))
    return false;
  switch (code) {
    case docs::FormatGenBank: return docs::writeGenBank(w.doc, path);
    case docs::FormatPhylip4: return docs::writePhylip4(w.doc, path);
    case docs::FormatPhylip3: return docs::writePhylip3(w.doc, path);
    case docs::FormatFasta: return docs::writeFasta(w.doc, path);
    case docs::FormatPir: return docs::writePir(w.doc, path);
    case docs::FormatProject: return docs::writeProject(w.doc, path);
    default: return false;
  }
}

bool alignform::SaveCommands::writeByFilter(docs::AlignDocument& d, int filterIndex, const std::string& path) {
  auto& w = alignform::formOf(this);
  return savetypes::writeAlignment(&w, d, filterIndex, path);
}

std::string alignform::SaveCommands::completeSaveName(const std::string& name, int filterIndex) {
  return savetypes::completeName(name, filterIndex);
}

bool alignform::SaveCommands::WriteFormattedText(const std::string& path) {
  auto& w = alignform::formOf(this);
  return writeByFilter(w.doc, savetypes::kTextFilter, path);
}

bool alignform::SaveCommands::writeTest(const std::string& path) { return savetypes::openableForWriting(path); }

void alignform::SaveCommands::afterWrite() {
  auto& w = alignform::formOf(this);
  for (auto& s : w.doc.seqs) s->changed = false;
  // The second pane shows the same document: only its caption follows the new name.
  if (w.hasSplitPartner && w.splitPartnerPane && !w.splitSideBySide)
    w.splitPartnerPane->setWindowTitle("Bottom pane for " + plat::fromDocText(w.doc.fileName));
}

// ---- Unsaved changes ----------------------------------------------------------------

bool alignform::SaveCommands::AskSaveChanges() {
  auto& w = alignform::formOf(this);
  if (!w.doc.modified) return true;
  // Only a document that reached its file may go; otherwise its changes stay on screen.
  return plat::askSaveChanges("file " + w.doc.fileName, [&w] { return w.SaveDocument(); }, [&w] {
    if (w.hasSplitPartner && w.splitPartnerPane) w.splitPartnerPane->setWindowState(Qt::WindowNoState);
  });
}

// ---- Toggled translations -----------------------------------------------------------

void alignform::SaveCommands::RevertToggledTranslations() {
  auto& w = alignform::formOf(this);
  std::vector<int> toggled;
  for (int i = 0; i < w.doc.seqCount(); ++i)
    if (w.doc[i].data.residueClass == docs::ClassProtein && !w.doc[i].data.savedResidues.empty()) toggled.push_back(i);
  if (toggled.empty()) return;
  // Exactly the toggled records selected, then the toggle turns them back: gaps put into
  // the protein while it was shown come back into the nucleotides.
  w.UnselectAll1Click(&w);
  for (int i : toggled) w.SelectSequence(i, &w);
  w.RunTranslation(true, 1, true, false, false);
}

// ---- Revert to Saved ----------------------------------------------------------------

void alignform::SaveCommands::ReverttoSaved1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) {
    w.splitMain->ReverttoSaved1Click(sender);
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

bool alignform::SaveCommands::revertFromFile() {
  auto& w = alignform::formOf(this);
  // An untitled or imported document has no file of its own to go back to.
  if (w.doc.formatCode == docs::FormatNone) return false;
  const std::string path = w.doc.fileName;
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
  RevertHost host(w, fresh);
  fresh.setHost(&host);
  const int oldV = w.VerticalBar ? w.VerticalBar->value() : 0;
  const int oldH = w.HorizontalBar ? w.HorizontalBar->value() : 0;
  const docs::FileKind kind = docs::detectFileKind(bytes);
  std::string_view text(bytes.data(), std::min(bytes.size(), bytes.find('\0')));
  bool read = true;
  w.doc.loading = true;  // a close meanwhile stops the read instead of freeing the window under it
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
        w.doc.loading = false;
        plat::showMessage("Unknown file format");
        return false;
    }
  } catch (...) {
    w.doc.loading = false;
    fresh.setHost(nullptr);
    throw;
  }
  const bool closeAsked = !w.doc.loading || host.stopped;
  w.doc.loading = false;
  fresh.setHost(nullptr);
  if (closeAsked) {
    // The user closed the window during the read: the document stays as it was and the
    // close goes on, with its question about unsaved changes.
    w.closeForm();
    return false;
  }
  if (!read || fresh.readStopped) return false;  // a partial read never replaces the document

  // The document before the revert stays one Undo away, as after deleting every record.
  w.doc.saveUndo();
  const bool project = w.doc.formatCode == docs::FormatProject;
  w.doc.seqs = std::move(fresh.seqs);
  w.doc.alignLength = fresh.alignLength;
  w.doc.seqMaskIndex = fresh.seqMaskIndex;
  w.doc.numberingMaskIndex = fresh.numberingMaskIndex;
  w.doc.structureMask = fresh.structureMask;
  w.doc.cursorPlaced = false;
  if (project) {
    // A project file keeps its own groups, markers, anchors and trees.
    w.doc.groups = std::move(fresh.groups);
    w.doc.markers = std::move(fresh.markers);
    w.doc.anchors = std::move(fresh.anchors);
    w.doc.trees = std::move(fresh.trees);
    w.RefreshTreeMenus();
  }
  w.doc.rebuildGroupMembers();
  if (w.doc.seqMaskIndex >= 0 && w.doc.seqMaskIndex < w.doc.seqCount())
    w.maskLabel->setText(plat::fromDocText(w.doc[w.doc.seqMaskIndex].title));
  if (w.doc.numberingMaskIndex >= 0 && w.doc.numberingMaskIndex < w.doc.seqCount())
    w.mask2Label->setText(plat::fromDocText(w.doc[w.doc.numberingMaskIndex].title));
  // As after every read into an open window, the document counts as changed.
  w.doc.modified = true;
  w.doc.showSequenceCount();
  w.doc.updateAlignmentLength();
  w.ResiduesChanged();
  w.RepaintSequences();
  if (w.VerticalBar) w.VerticalBar->setValue(std::min(oldV, w.VerticalBar->maximum()));
  if (w.HorizontalBar) w.HorizontalBar->setValue(std::min(oldH, w.HorizontalBar->maximum()));
  w.partnerRepaints();
  return true;
}
